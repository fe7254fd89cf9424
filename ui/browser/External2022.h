#pragma once

#include "ui/editors/EditorBrowser.h"

#include <QJsonArray>
#include <QObject>

#include <optional>

class QWebEngineScript;

// The JavaScript extension of the map pages: a global object external2022 whose members
// (onMapClick, onMapBoundsChanged, onGoogleMapZoomChanged, onRoadPointAdd, onTilesLoaded,
// onMapDirectionsChanged, onRoadPointMarkerDragEnd, onRoadPointMarkerDblClick,
// onRoadPointMarkerClick, onLoadOK) hand their arguments, as given, to one native handler over
// the page's web channel and answer "My Value!" for a call that is handled. The handler turns
// each call into the message its receiver reads.

// A number as the program writes it by default: up to 15 significant digits, the decimal
// separator of the user's locale, an exponent as "E" and its value ("1E-5", "1,5E20").
QString FloatToStr(double aValue);

// The message a call of native function aFunction with aArguments becomes; nothing for a name
// not handled ("OnRoadPointAdd" among them) and for "OnMapClick" with fewer than two arguments.
// Arguments missing from the call read as 0 or an empty text.
std::optional<TBrowserProcessMessage> External2022Message(const QString &aFunction, const QJsonArray &aArguments);

// The native side of the extension: the object the page's script calls over the web channel.
class TMyV8Handler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TMyV8Handler)

public:
    // The name the script finds the handler under on the channel.
    static constexpr const char *ChannelName = "TMyV8Handler";

    explicit TMyV8Handler(QObject *aParent = nullptr) : QObject(aParent) {}

    // Called by the page for every member of external2022.
    Q_INVOKABLE void Execute(const QString &aFunction, const QJsonArray &aArguments);

signals:
    // A handled call; receivers connect with a queued connection.
    void ProcessMessage(const TBrowserProcessMessage &aMessage);
};

// The page script that defines external2022 (with Qt's qwebchannel.js before it), run in the
// page's own world when each document is created, in the main frame only.
QWebEngineScript External2022Script();
