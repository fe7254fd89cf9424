/*
 * Runs up to three embedded browsers for an editor window and turns what they report into calls of
 * the window's event handlers. A page's message is mapped by its name and browser number to a map
 * event, its arguments are unpacked into a TMySendData, and both are posted to this object, so the
 * handler runs from the event loop and not inside the browser's callback. A browser's creation and
 * the going of its window take the same queue, but the end of closing is told at once through
 * FBrowserClosed. CreateBrowser needs a window parent set beforehand and repeats on a timer while
 * the factory has no browser to give.
 */
#include "ui/editors/EditorBrowserRelay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// One map event on its way from a browser's message to the window's handler.
class TMapEvent final : public QEvent
{
public:
    // The event owns its data, so the data is freed with it, whether Qt delivers the event or
    // discards it along with its receiver.
    TMapEvent(TEditorMapEventMessage aMessage, std::unique_ptr<TMySendData> aData)
        : QEvent(Type()), Message(aMessage), Data(std::move(aData))
    {
    }
    // Registered once, on first use: the constructor and the test in event() must see the same
    // number.
    static QEvent::Type Type()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    const TEditorMapEventMessage Message;
    const std::unique_ptr<TMySendData> Data;
};

// One page function and the event it becomes for each browser. An empty Browser2 or Browser3 means
// that the message is dropped when it comes from that browser.
struct TRelayed
{
    const char *Name;
    TEditorMapEventMessage Browser1;
    std::optional<TEditorMapEventMessage> Browser2, Browser3;
};

// The names are compared case sensitively with what the pages send.
// OnGoogleMapRoadPointMarkerClick from browser 2 becomes emMarkerClick2, while OnMapClick from
// browser 2 becomes nothing.
const TRelayed Relayed[] = {
    {"OnMapClick", emMapClick, {}, {}},
    {"OnGoogleMapBoundsChanged", emMapBoundsChanged, emMapBoundsChanged2, emMapBoundsChanged3},
    {"OnGoogleMapZoomChanged", emMapZoomChanged, emMapZoomChanged2, emMapZoomChanged3},
    {"OnGoogleMapTilesLoaded", emTilesLoaded, emTilesLoaded2, emTilesLoaded3},
    {"OnRoadPointAdd", emRoadPointAdd, {}, {}},
    {"OnGoogleMapDirectionsChanged", emMapDirectionsChanged, {}, {}},
    {"OnGoogleMapRoadPointMarkerDragEnd", emRoadPointMarkerDragEnd, {}, {}},
    {"OnGoogleMapRoadPointMarkerDblClick", emRoadPointMarkerDblClick, {}, {}},
    {"OnGoogleMapRoadPointMarkerClick", emRoadPointMarkerClick, emMarkerClick2, emMarkerClick3},
    {"OnLoadOK", emLoadOK, emLoadOK2, emLoadOK3},
};

// Indexed by browser number less one, so the order matters: browser 2 finds emBrowser2Created at
// index 1.
constexpr std::array<TEditorMapEventMessage, 3> CreatedMessage{emBrowser1Created, emBrowser2Created, emBrowser3Created};
constexpr std::array<TEditorMapEventMessage, 3> ClosedMessage{emBrowser1Closed, emBrowser2Closed, emBrowser3Closed};

// An argument that is absent or cannot be converted reads as 0, so a short message still gives an
// event; ArgInt does the same, and ArgText gives an empty text.
double ArgDouble(const TBrowserProcessMessage &aMessage, int aIndex)
{
    return aIndex < aMessage.Arguments.size() ? aMessage.Arguments.at(aIndex).toDouble() : 0;
}

int ArgInt(const TBrowserProcessMessage &aMessage, int aIndex)
{
    return aIndex < aMessage.Arguments.size() ? aMessage.Arguments.at(aIndex).toInt() : 0;
}

QString ArgText(const TBrowserProcessMessage &aMessage, int aIndex)
{
    return aIndex < aMessage.Arguments.size() ? aMessage.Arguments.at(aIndex).toString() : QString();
}

// Events are called through copies: a handler may clear or replace the window's events.
void Call(const TOnMapNotify aEvent)
{
    if (aEvent)
        aEvent();
}

void CallBounds(const TOnMapBoundsChanged aEvent, const TMySendData &aData)
{
    // The map frames wait this long before they read the new bounds' objects.
    constexpr int BoundsWait = 1000;
    if (aEvent)
        aEvent(Variant(aData.NElat), Variant(aData.NElon), Variant(aData.SWlat), Variant(aData.SWlon), BoundsWait);
}

void CallRoadPoint(const TOnRoadPointEvent aEvent, const TMySendData &aData)
{
    if (aEvent)
        aEvent(aData.idr, aData.lat, aData.lon);
}

// The first map's handler goes ahead of the tiles handler, which runs for each tiles event. Both
// copies are taken before either call, so the first handler may replace the events without
// changing which second one runs.
void CallTiles(const TOnMapNotify aFirstMap, const TOnMapNotify aTiles, const TMySendData &aData)
{
    if (aData.FirstMap)
        Call(aFirstMap);
    Call(aTiles);
}

} // namespace

// Answers nothing for an unknown name, for a browser number outside 1 to 3 and for a name that
// this browser does not relay; ProcessMessageReceived drops the message in all three cases.
std::optional<TEditorMapEventMessage> MapEventMessageFor(int aBrowser, const QString &aName)
{
    for (const TRelayed &relayed : Relayed) {
        if (aName != QLatin1String(relayed.Name))
            continue;
        switch (aBrowser) {
        case 1:
            return relayed.Browser1;
        case 2:
            return relayed.Browser2;
        case 3:
            return relayed.Browser3;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

TEditorBrowserRelay::TEditorBrowserRelay(QObject *aParent, TEditorMapEvents &aEvents,
                                         std::function<void(int)> aBrowserClosed)
    : QObject(aParent), FEvents(aEvents), FBrowserClosed(std::move(aBrowserClosed))
{
    for (int i = 1; i <= BrowserCount; ++i) {
        TSlot &slot = Slot(i);
        slot.Timer = new QTimer(this);
        slot.Timer->setInterval(RetryInterval);
        // One timeout makes one try; CreateBrowser starts the timer again when that try fails, so
        // tries do not pile up.
        slot.Timer->setSingleShot(true);
        connect(slot.Timer, &QTimer::timeout, this, [this, i]() { CreateBrowser(i); });
    }
}

TEditorBrowserRelay::~TEditorBrowserRelay() = default;

// Browsers are numbered from 1, slots from 0. A number without a slot makes at() throw, 0
// included, since -1 becomes a huge size_t.
TEditorBrowserRelay::TSlot &TEditorBrowserRelay::Slot(int aBrowser)
{
    return FSlots.at(static_cast<size_t>(aBrowser - 1));
}

const TEditorBrowserRelay::TSlot &TEditorBrowserRelay::Slot(int aBrowser) const
{
    return FSlots.at(static_cast<size_t>(aBrowser - 1));
}

void TEditorBrowserRelay::SetWindowParent(int aBrowser, QWidget *aWindowParent)
{
    Slot(aBrowser).WindowParent = aWindowParent;
}

// CreateBrowser picks the factory's method by this flag, so it counts for the next creation and
// leaves an existing browser as it is.
void TEditorBrowserRelay::SetMessageBrowser(int aBrowser, bool aValue)
{
    Slot(aBrowser).Message = aValue;
}

bool TEditorBrowserRelay::MessageBrowser(int aBrowser) const
{
    return Slot(aBrowser).Message;
}

QWidget *TEditorBrowserRelay::WindowParent(int aBrowser) const
{
    return Slot(aBrowser).WindowParent;
}

// The address is kept even before there is a browser: CreateBrowser loads the latest one, so an
// early call is not lost.
void TEditorBrowserRelay::LoadURL(int aBrowser, const QString &aURL)
{
    TSlot &slot = Slot(aBrowser);
    slot.URL = aURL;
    if (slot.Browser)
        slot.Browser->LoadURL(aURL);
}

bool TEditorBrowserRelay::Created(int aBrowser) const
{
    return Slot(aBrowser).Browser != nullptr;
}

IEditorBrowser *TEditorBrowserRelay::Browser(int aBrowser) const
{
    return Slot(aBrowser).Browser.get();
}

bool TEditorBrowserRelay::TilesLoaded(int aBrowser) const
{
    return Slot(aBrowser).TilesLoaded;
}

// Setting false makes the browser's next tiles message count as its first map again.
void TEditorBrowserRelay::SetTilesLoaded(int aBrowser, bool aValue)
{
    Slot(aBrowser).TilesLoaded = aValue;
}

// Only a nullptr from the factory leads to another try. With a browser already there, no factory
// or no window parent, the call ends without starting the timer, and somebody has to call again.
void TEditorBrowserRelay::CreateBrowser(int aBrowser)
{
    TSlot &slot = Slot(aBrowser);
    // A direct call replaces a waiting retry, which would otherwise fire after it.
    slot.Timer->stop();
    IEditorBrowserFactory *factory = EditorBrowserFactory();
    if (slot.Browser || !factory || !slot.WindowParent)
        return;
    TEditorBrowserEvents events;
    // Posted because the factory may report this from within its own call, before slot.Browser is
    // assigned; by the time the event is handled the slot is filled.
    events.AfterCreated = [this, aBrowser]() { Post(CreatedMessage.at(static_cast<size_t>(aBrowser - 1))); };
    events.ProcessMessageReceived = [this, aBrowser](const TBrowserProcessMessage &aMessage) {
        ProcessMessageReceived(aBrowser, aMessage);
    };
    events.Closed = [this, aBrowser]() { Post(ClosedMessage.at(static_cast<size_t>(aBrowser - 1))); };
    // Not posted, unlike the other reports: the window's callback runs inside the browser's own
    // call.
    events.BeforeClose = [this, aBrowser]() { BrowserClosed(aBrowser); };
    slot.Browser = slot.Message ? factory->CreateMessageBrowser(slot.WindowParent, std::move(events))
                                : factory->CreateBrowser(slot.WindowParent, std::move(events));
    if (!slot.Browser) {
        slot.Timer->start();
        return;
    }
    if (!slot.URL.isEmpty())
        slot.Browser->LoadURL(slot.URL);
}

void TEditorBrowserRelay::ShowUnavailable(int aBrowser)
{
    QWidget *parent = Slot(aBrowser).WindowParent;
    // The label's object name doubles as the sign that the notice is already there, so repeated
    // calls add no second one.
    if (!parent || parent->findChild<QLabel *>(QStringLiteral("lblMapUnavailable")))
        return;
    // A layout the parent already has is used as it is, since a widget takes only one.
    if (!parent->layout()) {
        auto *layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto *label = new QLabel(QStringLiteral("Mapa jest niedostępna: serwer mapy nie odpowiada.\n"
                                            "Proszę sprawdzić połączenie z serwerem i otworzyć okno ponownie."),
                             parent);
    label->setObjectName(QStringLiteral("lblMapUnavailable"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    parent->layout()->addWidget(label);
}

// aInUse counts from 0: {true, false, true} closes browsers 1 and 3. For a slot with a browser the
// FBrowserClosed call comes from its BeforeClose, for an empty one straight from here.
void TEditorBrowserRelay::CloseBrowsers(const std::array<bool, BrowserCount> &aInUse)
{
    for (int i = 1; i <= BrowserCount; ++i) {
        if (!aInUse.at(static_cast<size_t>(i - 1)))
            continue;
        TSlot &slot = Slot(i);
        // A retry still waiting could otherwise make a new browser while the window is closing.
        slot.Timer->stop();
        if (slot.Browser)
            slot.Browser->CloseBrowser();
        else
            // A browser that never came up has nothing to close: waiting for it would keep the
            // window open for ever.
            BrowserClosed(i);
    }
}

void TEditorBrowserRelay::BrowserClosed(int aBrowser)
{
    if (FBrowserClosed)
        FBrowserClosed(aBrowser);
}

// The values start at argument 1; argument 0 is not read. OnMapClick with the arguments (x, 50.1,
// 19.9) gives lat 50.1 and lon 19.9. All is copied into data here, so the posted event does not
// depend on aMessage.
void TEditorBrowserRelay::ProcessMessageReceived(int aBrowser, const TBrowserProcessMessage &aMessage)
{
    const std::optional<TEditorMapEventMessage> message = MapEventMessageFor(aBrowser, aMessage.Name);
    if (!message)
        return;
    auto data = std::make_unique<TMySendData>();
    switch (*message) {
    case emMapClick:
        data->lat = ArgDouble(aMessage, 1);
        data->lon = ArgDouble(aMessage, 2);
        break;
    case emMapBoundsChanged:
    case emMapBoundsChanged2:
    case emMapBoundsChanged3:
        data->NElat = ArgDouble(aMessage, 1);
        data->NElon = ArgDouble(aMessage, 2);
        data->SWlat = ArgDouble(aMessage, 3);
        data->SWlon = ArgDouble(aMessage, 4);
        break;
    case emMapZoomChanged:
    case emMapZoomChanged2:
    case emMapZoomChanged3:
        data->CurrentZoom = ArgInt(aMessage, 1);
        break;
    case emTilesLoaded:
    case emTilesLoaded2:
    case emTilesLoaded3: {
        TSlot &slot = Slot(aBrowser);
        // Taken before the flag is set: the first tiles message carries true and later ones false.
        // Deciding on receipt, not in Handle, keeps two messages waiting in the queue from both
        // counting as the first.
        data->FirstMap = !slot.TilesLoaded;
        slot.TilesLoaded = true;
        break;
    }
    case emMapDirectionsChanged:
        data->json = ArgText(aMessage, 1);
        break;
    // The marker events share one layout: idr, then lat, then lon.
    case emRoadPointMarkerDragEnd:
    case emRoadPointMarkerDblClick:
    case emRoadPointMarkerClick:
    case emMarkerClick2:
    case emMarkerClick3:
        data->idr = ArgInt(aMessage, 1);
        data->lat = ArgDouble(aMessage, 2);
        data->lon = ArgDouble(aMessage, 3);
        break;
    case emRoadPointAdd:
    case emLoadOK:
    case emLoadOK2:
    case emLoadOK3:
        data.reset(); // nothing to carry
        break;
    case emBrowser1Created:
    case emBrowser2Created:
    case emBrowser3Created:
    case emBrowser1Closed:
    case emBrowser2Closed:
    case emBrowser3Closed:
        return; // never a page's message
    }
    Post(*message, std::move(data));
}

// postEvent takes over the event, and events of equal priority arrive in the order they were
// posted. Those still waiting when the relay is destroyed are discarded by Qt, so none reaches a
// dead object.
void TEditorBrowserRelay::Post(TEditorMapEventMessage aMessage, std::unique_ptr<TMySendData> aData)
{
    QCoreApplication::postEvent(this, new TMapEvent(aMessage, std::move(aData)));
}

bool TEditorBrowserRelay::event(QEvent *aEvent)
{
    // This test has to come before the cast below, as only events of this type are TMapEvent; the
    // rest belong to QObject.
    if (aEvent->type() != TMapEvent::Type())
        return QObject::event(aEvent);
    const auto *event = static_cast<TMapEvent *>(aEvent);
    // The event keeps owning the data and is deleted after delivery, so Handle may use the pointer
    // only during the call.
    Handle(event->Message, event->Data.get());
    return true;
}

// Works in two steps: the browsers' creation and closing are dealt with first, whether or not a
// factory is installed, and only then the map events, which need one.
void TEditorBrowserRelay::Handle(TEditorMapEventMessage aMessage, const TMySendData *aData)
{
    switch (aMessage) {
    case emBrowser1Created:
        return BrowserCreated(1);
    case emBrowser2Created:
        return BrowserCreated(2);
    case emBrowser3Created:
        return BrowserCreated(3);
    case emBrowser1Closed:
    case emBrowser2Closed:
    case emBrowser3Closed: {
        const int browser = aMessage == emBrowser1Closed ? 1 : aMessage == emBrowser2Closed ? 2 : 3;
        // Frees the window parent once control is back in the event loop. The browser object stays
        // in its slot, so Created still answers true afterwards.
        if (QWidget *parent = Slot(browser).WindowParent)
            parent->deleteLater();
        return;
    }
    default:
        break;
    }
    // A map event that comes after the program dropped its browser engine has nobody to tell.
    if (!EditorBrowserFactory())
        return;
    // Stands in for events posted without data, so the branches below need no null test.
    const TMySendData empty;
    const TMySendData &data = aData ? *aData : empty;
    switch (aMessage) {
    case emMapClick:
        if (const TOnMapClick event = FEvents.OnMapClick)
            event(data.lat, data.lon);
        break;
    case emMapBoundsChanged:
        CallBounds(FEvents.OnMapBoundsChanged, data);
        break;
    case emMapBoundsChanged2:
        CallBounds(FEvents.OnMapBoundsChanged2, data);
        break;
    case emMapBoundsChanged3:
        CallBounds(FEvents.OnMapBoundsChanged3, data);
        break;
    case emMapZoomChanged:
        if (const TOnMapZoomChanged event = FEvents.OnMapZoomChanged)
            event(data.CurrentZoom);
        break;
    case emMapZoomChanged2:
    case emMapZoomChanged3:
        break; // the second and third maps offer no zoom event
    case emTilesLoaded:
        CallTiles(FEvents.OnFirstMapLoaded, FEvents.OnTilesLoaded, data);
        break;
    case emTilesLoaded2:
        CallTiles(FEvents.OnFirstMapLoaded2, FEvents.OnTilesLoaded2, data);
        break;
    case emTilesLoaded3:
        CallTiles(FEvents.OnFirstMapLoaded3, FEvents.OnTilesLoaded3, data);
        break;
    case emRoadPointAdd:
        // Needs both handlers: if either is missing, neither runs. They are copied before the
        // first call, because firstMap may change the events.
        if (FEvents.OnFirstMapLoaded && FEvents.OnRoadPointAdd) {
            const TOnMapNotify firstMap = FEvents.OnFirstMapLoaded;
            const TOnMapNotify roadPointAdd = FEvents.OnRoadPointAdd;
            firstMap();
            roadPointAdd();
        }
        break;
    case emMapDirectionsChanged:
        if (const TOnMapDirectionsChanged event = FEvents.OnMapDirectionsChanged)
            event(data.json);
        break;
    case emRoadPointMarkerDragEnd:
        CallRoadPoint(FEvents.OnRoadPointMarkerDragEnd, data);
        break;
    case emRoadPointMarkerDblClick:
        CallRoadPoint(FEvents.OnRoadPointMarkerDblClick, data);
        break;
    case emRoadPointMarkerClick:
        CallRoadPoint(FEvents.OnRoadPointMarkerClick, data);
        break;
    case emMarkerClick2:
        CallRoadPoint(FEvents.OnMarkerClick2, data);
        break;
    case emMarkerClick3:
        CallRoadPoint(FEvents.OnMarkerClick3, data);
        break;
    case emLoadOK:
        Call(FEvents.OnLoadOK);
        break;
    case emLoadOK2:
        Call(FEvents.OnLoadOK2);
        break;
    case emLoadOK3:
        Call(FEvents.OnLoadOK3);
        break;
    case emBrowser1Created:
    case emBrowser2Created:
    case emBrowser3Created:
    case emBrowser1Closed:
    case emBrowser2Closed:
    case emBrowser3Closed:
        break; // handled above
    }
}

void TEditorBrowserRelay::BrowserCreated(int aBrowser)
{
    // The window parent lays its browser out itself; the frame hears that the page may load.
    switch (aBrowser) {
    case 1:
        return Call(FEvents.OnFirstPageLoad);
    case 2:
        return Call(FEvents.OnFirstPageLoad2);
    // Stands for browser 3, the only other number Handle passes.
    default:
        return Call(FEvents.OnFirstPageLoad3);
    }
}
