#pragma once

#include "platform/variant/Variant.h"
#include "ui/editors/EditorBrowser.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

// The messages an editor window posts to itself for its browsers' events (the numbers of the
// window messages the map frames were written against).
enum TEditorMapEventMessage : int
{
    emMapClick = 0x8101,
    emMapBoundsChanged = 0x8102,
    emMapZoomChanged = 0x8103,
    emTilesLoaded = 0x8104,
    emRoadPointAdd = 0x8105,
    emMapDirectionsChanged = 0x8106,
    emRoadPointMarkerDragEnd = 0x8107,
    emRoadPointMarkerDblClick = 0x8108,
    emRoadPointMarkerClick = 0x8109,
    emLoadOK = 0x810A,
    emBrowser2Created = 0x810C,
    emBrowser2Closed = 0x810D,
    emMapBoundsChanged2 = 0x810E,
    emMarkerClick2 = 0x810F,
    emLoadOK2 = 0x8110,
    emMapZoomChanged2 = 0x8111,
    emTilesLoaded2 = 0x8112,
    emBrowser3Created = 0x8113,
    emBrowser3Closed = 0x8114,
    emMapBoundsChanged3 = 0x8115,
    emMarkerClick3 = 0x8116,
    emLoadOK3 = 0x8117,
    emMapZoomChanged3 = 0x8118,
    emTilesLoaded3 = 0x8119,
    emBrowser1Created = 0x8A03,
    emBrowser1Closed = 0x8A06,
};

// What a posted map event carries.
struct TMySendData
{
    QString MessageText;
    int idr = 0;
    double lat = 0;
    double lon = 0;
    double NElat = 0;
    double NElon = 0;
    double SWlat = 0;
    double SWlon = 0;
    int CurrentZoom = 0;
    bool FirstMap = false; // the first tiles-loaded event since the browser's tiles flag was cleared
    QString json;
};

using TOnMapClick = std::function<void(double lat, double Lng)>;
using TOnMapBoundsChanged = std::function<void(const Variant &NorthEastLat, const Variant &NorthEastLng,
                                               const Variant &SouthWestLat, const Variant &SouthWestLng, int aWait)>;
using TOnMapZoomChanged = std::function<void(int Zoom)>;
using TOnMapDirectionsChanged = std::function<void(const QString &jasonobj)>;
using TOnRoadPointEvent = std::function<void(int Id, double lat, double Lng)>;
using TOnMapNotify = std::function<void()>; // road point added, tiles loaded, first page, first map, page loaded

// The map events an editor window offers the frames that host maps in it.
struct TEditorMapEvents
{
    TOnMapClick OnMapClick;
    TOnMapBoundsChanged OnMapBoundsChanged, OnMapBoundsChanged2, OnMapBoundsChanged3;
    TOnMapZoomChanged OnMapZoomChanged;
    TOnMapDirectionsChanged OnMapDirectionsChanged;
    TOnRoadPointEvent OnRoadPointMarkerDragEnd, OnRoadPointMarkerDblClick, OnRoadPointMarkerClick;
    TOnRoadPointEvent OnMarkerClick2, OnMarkerClick3;
    TOnMapNotify OnRoadPointAdd;
    TOnMapNotify OnTilesLoaded, OnTilesLoaded2, OnTilesLoaded3;
    TOnMapNotify OnFirstPageLoad, OnFirstPageLoad2, OnFirstPageLoad3;
    TOnMapNotify OnFirstMapLoaded, OnFirstMapLoaded2, OnFirstMapLoaded3;
    TOnMapNotify OnLoadOK, OnLoadOK2, OnLoadOK3;

    void ClearMapEvents() { *this = TEditorMapEvents(); }
};

// The message a page's message from browser aBrowser (1..3) becomes: browser 1 relays ten names,
// browsers 2 and 3 five; nullopt for any other.
std::optional<TEditorMapEventMessage> MapEventMessageFor(int aBrowser, const QString &aName);

// The up to three browsers of an editor window: creates them when the window shows (retrying
// while the engine cannot make one yet), turns each page message into a payload posted to
// itself, calls the window's map events when the posted message is handled, frees each window
// parent once its browser has closed, and closes the browsers before the window closes.
class TEditorBrowserRelay final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TEditorBrowserRelay)

public:
    static constexpr int BrowserCount = 3;
    static constexpr int RetryInterval = 600; // ms between attempts to create a browser

    // aEvents: the window's events (outlive the relay). aBrowserClosed(n): browser n finished
    // closing.
    TEditorBrowserRelay(QObject *aParent, TEditorMapEvents &aEvents, std::function<void(int)> aBrowserClosed);
    ~TEditorBrowserRelay() override;

    // Browser aBrowser is 1..3 in every call.
    // The widget the hosting frame gives the browser to sit in; freed when the browser closed.
    void SetWindowParent(int aBrowser, QWidget *aWindowParent);
    QWidget *WindowParent(int aBrowser) const;
    // Whether the browser is made for a message's preview (the factory's message browser) rather
    // than for a map page; set before the browser is created.
    void SetMessageBrowser(int aBrowser, bool aValue);
    bool MessageBrowser(int aBrowser) const;
    // The page the browser shows; kept until the browser exists.
    void LoadURL(int aBrowser, const QString &aURL);
    bool Created(int aBrowser) const;
    // The browser itself once created; nullptr before and after.
    IEditorBrowser *Browser(int aBrowser) const;
    // False: the next tiles-loaded event is reported as the first map.
    bool TilesLoaded(int aBrowser) const;
    void SetTilesLoaded(int aBrowser, bool aValue);

    void CreateBrowser(int aBrowser);
    // Instead of a blank place where the map would be: the message that the map page's server
    // does not answer (label "lblMapUnavailable" in the window parent).
    void ShowUnavailable(int aBrowser);
    // Asks every browser in use to close; one never created counts as closed at once.
    void CloseBrowsers(const std::array<bool, BrowserCount> &aInUse);

    // A page message from browser aBrowser: a recognised one is posted as its map event.
    void ProcessMessageReceived(int aBrowser, const TBrowserProcessMessage &aMessage);
    // Posts a map event to be handled on the GUI thread once control returns to the loop.
    void Post(TEditorMapEventMessage aMessage, std::unique_ptr<TMySendData> aData = nullptr);

protected:
    bool event(QEvent *aEvent) override;

private:
    struct TSlot
    {
        QPointer<QWidget> WindowParent;
        std::unique_ptr<IEditorBrowser> Browser;
        QString URL;
        QTimer *Timer = nullptr;
        bool TilesLoaded = false;
        bool Message = false;
    };

    TSlot &Slot(int aBrowser);
    const TSlot &Slot(int aBrowser) const;
    void Handle(TEditorMapEventMessage aMessage, const TMySendData *aData);
    void BrowserCreated(int aBrowser);
    void BrowserClosed(int aBrowser);

    TEditorMapEvents &FEvents;
    std::function<void(int)> FBrowserClosed;
    std::array<TSlot, BrowserCount> FSlots;
};
