/*
 * Lets a map page's script call the program through an object named external2022. The injected
 * script gives the page that object, whose members send a function name and arguments over the web
 * channel to TMyV8Handler::Execute(). External2022Message() turns each call into a message with a
 * readable text and typed values, or into nothing when the call is not handled, and ProcessMessage
 * carries it on. The same translation is tried out while the script is built, so that the members
 * can answer the page at once, without waiting for the program.
 */
#include "ui/browser/External2022.h"

#include <QFile>
#include <QLocale>
#include <QWebEngineScript>

#include <cmath>

namespace {

// Member of external2022 -> native function it calls.
const char *const Members[][2] = {
    {"onMapClick", "OnMapClick"},
    {"onMapBoundsChanged", "OnGoogleMapBoundsChanged"},
    {"onGoogleMapZoomChanged", "OnGoogleMapZoomChanged"},
    {"onRoadPointAdd", "OnRoadPointAdd"},
    {"onTilesLoaded", "OnGoogleMapTilesLoaded"},
    {"onMapDirectionsChanged", "OnGoogleMapDirectionsChanged"},
    {"onRoadPointMarkerDragEnd", "OnGoogleMapRoadPointMarkerDragEnd"},
    {"onRoadPointMarkerDblClick", "OnGoogleMapRoadPointMarkerDblClick"},
    {"onRoadPointMarkerClick", "OnGoogleMapRoadPointMarkerClick"},
    {"onLoadOK", "OnLoadOK"},
};

// The page may pass fewer arguments than expected or other types: a missing one counts as 0, and
// so does one that is not a number, even the text "5".
double ArgDouble(const QJsonArray &aArguments, int aIndex)
{
    return aIndex < aArguments.size() ? aArguments.at(aIndex).toDouble(0) : 0;
}

// A script number read as an integer drops its fraction.
int ArgInt(const QJsonArray &aArguments, int aIndex)
{
    const double value = ArgDouble(aArguments, aIndex);
    // Converting a double outside the range of int is undefined in C++, so such values become 0.
    // The test also turns away -2147483648, which would fit; 2147483647.5 passes and becomes
    // 2147483647.
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0)
        return 0;
    return static_cast<int>(value);
}

// A missing argument or one that is not text gives an empty string; numbers are not converted.
QString ArgText(const QJsonArray &aArguments, int aIndex)
{
    return aIndex < aArguments.size() ? aArguments.at(aIndex).toString() : QString();
}

TBrowserProcessMessage Message(const QString &aName, QVariantList aArguments)
{
    return TBrowserProcessMessage{aName, std::move(aArguments)};
}

// The fewest arguments with which a call of aFunction is handled; -1 when it never is. Lets the
// page's members answer at once what the handler will make of the call.
int FewestHandledArguments(const QString &aFunction)
{
    constexpr int MostArguments = 4;
    QJsonArray arguments;
    // Asking the real translation keeps the rule in one place. OnMapClick refuses zero and one
    // argument, so the answer is 2; OnLoadOK reads a missing argument as 0, so the answer is 0;
    // OnRoadPointAdd has no branch there, so it gets -1. The zeros passed are mere fillers: a
    // branch that judged values or types, or needed more than four arguments, would be misjudged
    // here.
    for (int count = 0; count <= MostArguments; ++count) {
        if (External2022Message(aFunction, arguments))
            return count;
        arguments.append(0);
    }
    return -1;
}

} // namespace

// Writes up to 15 significant digits with the decimal sign of the program's default locale. Where
// that is a comma, 52.25 becomes "52,25".
QString FloatToStr(double aValue)
{
    if (std::isnan(aValue))
        return QStringLiteral("NAN");
    if (std::isinf(aValue))
        return aValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(aValue, 'g', 15);
    QString exponent;
    // The exponent is cut off and written again without a plus sign or leading zeros: "1e-07"
    // becomes "1E-7" and "1e+20" becomes "1E20".
    if (const qsizetype e = text.indexOf(QLatin1Char('e')); e >= 0) {
        const int power = text.mid(e + 1).toInt();
        exponent = QStringLiteral("E") + QString::number(power);
        text.truncate(e);
    }
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text + exponent;
}

// The first value of a message is a readable text, and the typed values follow in the order the
// page passed them. Where the decimal sign is a comma, OnMapClick with 52.5 and 21 gives "lat:
// 52,5; lon: 21", 52.5 and 21. Tiles loaded carries its text alone, and changed directions carry
// the same JSON text twice. An unknown name gives nothing.
std::optional<TBrowserProcessMessage> External2022Message(const QString &aFunction, const QJsonArray &aArguments)
{
    const QJsonArray &a = aArguments;
    if (aFunction == QLatin1String("OnMapClick")) {
        // The only branch that insists on a number of arguments; the others fill missing ones with
        // 0 or empty text.
        if (a.size() < 2)
            return std::nullopt;
        const double lat = ArgDouble(a, 0), lon = ArgDouble(a, 1);
        return Message(
            aFunction,
            {QStringLiteral("lat: ") + FloatToStr(lat) + QStringLiteral("; lon: ") + FloatToStr(lon), lat, lon});
    }
    if (aFunction == QLatin1String("OnGoogleMapBoundsChanged")) {
        const double neLat = ArgDouble(a, 0), neLon = ArgDouble(a, 1), swLat = ArgDouble(a, 2), swLon = ArgDouble(a, 3);
        return Message(aFunction, {QStringLiteral("NElat: ") + FloatToStr(neLat) + QStringLiteral("; NElon: ") +
                                       FloatToStr(neLon) + QStringLiteral("; SWlat: ") + FloatToStr(swLat) +
                                       QStringLiteral("; SWlon: ") + FloatToStr(swLon),
                                   neLat, neLon, swLat, swLon});
    }
    if (aFunction == QLatin1String("OnGoogleMapZoomChanged")) {
        const int zoom = ArgInt(a, 0);
        return Message(aFunction, {QStringLiteral("CurrentZoom: ") + QString::number(zoom), zoom});
    }
    if (aFunction == QLatin1String("OnGoogleMapTilesLoaded"))
        return Message(aFunction, {QStringLiteral("YES")});
    if (aFunction == QLatin1String("OnGoogleMapDirectionsChanged")) {
        const QString json = ArgText(a, 0);
        return Message(aFunction, {json, json});
    }
    // The three marker events share one form. Their text has no space after the semicolons, unlike
    // that of OnMapClick: "idr: 7;lat: 52,5;lon: 21".
    if (aFunction == QLatin1String("OnGoogleMapRoadPointMarkerDragEnd") ||
        aFunction == QLatin1String("OnGoogleMapRoadPointMarkerDblClick") ||
        aFunction == QLatin1String("OnGoogleMapRoadPointMarkerClick")) {
        const int id = ArgInt(a, 0);
        const double lat = ArgDouble(a, 1), lon = ArgDouble(a, 2);
        return Message(aFunction, {QStringLiteral("idr: ") + QString::number(id) + QStringLiteral(";lat: ") +
                                       FloatToStr(lat) + QStringLiteral(";lon: ") + FloatToStr(lon),
                                   id, lat, lon});
    }
    if (aFunction == QLatin1String("OnLoadOK")) {
        const int result = ArgInt(a, 0);
        return Message(aFunction, {QStringLiteral("LoadOK : ") + QString::number(result), result});
    }
    return std::nullopt;
}

// The page's script reaches this through the channel. A call that is not handled ends here without
// a signal.
void TMyV8Handler::Execute(const QString &aFunction, const QJsonArray &aArguments)
{
    if (const std::optional<TBrowserProcessMessage> message = External2022Message(aFunction, aArguments))
        emit ProcessMessage(*message);
}

QWebEngineScript External2022Script()
{
    // This file defines QWebChannel, which the script below uses, so it has to come first in the
    // source.
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString source;
    if (channelScript.open(QIODevice::ReadOnly))
        source = QString::fromUtf8(channelScript.readAll());
    // Calls made before the channel is up wait for it, in order.
    source += QStringLiteral(R"JS(
;(function () {
    if (window.external2022)
        return;
    var handler = null;
    var waiting = [];
    function send(name, args) {
        args = Array.prototype.slice.call(args);
        if (handler)
            handler.Execute(name, args);
        else
            waiting.push([name, args]);
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
        handler = channel.objects.%1;
        waiting.forEach(function (call) { handler.Execute(call[0], call[1]); });
        waiting = [];
    });
    function handled(args, fewest) {
        return fewest >= 0 && args.length >= fewest ? "My Value!" : undefined;
    }
    var external2022 = {};
)JS")
                  .arg(QLatin1String(TMyV8Handler::ChannelName));
    // A handled call answers "My Value!", any other nothing.
    for (const auto &member : Members)
        source += QStringLiteral("    external2022.%1 = function () { send(\"%2\", arguments); "
                                 "return handled(arguments, %3); };\n")
                      .arg(QLatin1String(member[0]), QLatin1String(member[1]))
                      .arg(FewestHandledArguments(QLatin1String(member[1])));
    // The object is published after its members are set, and this line closes the function opened
    // in the first piece. A later run in the same window finds external2022 there and leaves it
    // alone.
    source += QStringLiteral("    window.external2022 = external2022;\n})();\n");

    QWebEngineScript script;
    script.setName(QStringLiteral("external2022"));
    script.setSourceCode(source);
    // Injected at document creation, the object is there before the page's own scripts run and may
    // call it.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's scripts see only objects of their own world, and TBrowserView sets the channel up
    // in this same one.
    script.setWorldId(QWebEngineScript::MainWorld);
    // Only the top document gets the object; frames inside it do not.
    script.setRunsOnSubFrames(false);
    return script;
}
