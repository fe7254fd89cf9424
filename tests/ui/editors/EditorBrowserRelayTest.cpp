// The editor window's browser relay with browsers of a test factory: which page messages become
// which events, the first map, and the close that waits for every browser.
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ModalScript.h"
#include "ui/editors/EditorBrowserRelay.h"

#include "tests/support/ServerHarness.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace {

// A browser that only records what the window asks and reports what the test tells it to.
class TFakeBrowser final : public IEditorBrowser
{
public:
    // The window's callbacks are kept by the fake, so a test can invoke them whenever it wants to
    // play the part of the engine.
    explicit TFakeBrowser(TEditorBrowserEvents aEvents) : Events(std::move(aEvents)) {}
    void LoadURL(const QString &aURL) override { URL = aURL; }
    // A close request is only counted. The browser counts as closed once ReportClosed is called,
    // which lets a test hold the window between the two moments.
    void CloseBrowser() override { ++CloseRequests; }
    // The browser has closed, as the engine reports it.
    void ReportClosed() const
    {
        // Both notifications are sent, Closed first and BeforeClose after it, so one call stands
        // for the whole end of a browser.
        Events.Closed();
        Events.BeforeClose();
    }

    TEditorBrowserEvents Events;
    QString URL;
    int CloseRequests = 0;
};

// Ownership of each browser goes to the caller, while Browsers keeps plain pointers in order of
// creation. That order is not the browser number: with browsers 1 and 3 in use, index 1 is browser
// 3. A pointer is usable only as long as the window keeps its browser.
class TFakeFactory final : public IEditorBrowserFactory
{
public:
    std::unique_ptr<IEditorBrowser> CreateBrowser(QWidget *, TEditorBrowserEvents aEvents) override
    {
        // Each failed attempt uses up one unit and adds nothing to Browsers. Starting from 1000, a
        // value of 998 therefore means two attempts were refused.
        if (FailuresLeft > 0) {
            --FailuresLeft;
            return nullptr;
        }
        auto browser = std::make_unique<TFakeBrowser>(std::move(aEvents));
        // The pointer has to be taken before the return, which moves ownership out of this
        // function.
        Browsers.push_back(browser.get());
        return browser;
    }
    bool InternetAvailable() override { return Internet; }

    std::vector<TFakeBrowser *> Browsers;
    int FailuresLeft = 0;
    bool Internet = true;
};

// The relay defers its events, so a test has to call this before looking at what the handlers
// recorded. Posted events are delivered first, then the rest of what is pending is processed.
void Drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(EditorBrowserRelay, BrowserOneRelaysTenNamesTheOthersFive)
{
    struct TCase
    {
        int Browser;
        const char *Name;
        std::optional<TEditorMapEventMessage> Expected;
    };
    // The browser number counts from 1 and decides the result together with the name:
    // OnGoogleMapTilesLoaded gives emTilesLoaded for browser 1 and emTilesLoaded3 for browser 3.
    // Names are matched with case, so "onMapClick" gives nothing, just like an unknown name.
    const TCase cases[] = {
        {1, "OnMapClick", emMapClick},
        {1, "OnGoogleMapBoundsChanged", emMapBoundsChanged},
        {1, "OnGoogleMapTilesLoaded", emTilesLoaded},
        {1, "OnRoadPointAdd", emRoadPointAdd},
        {1, "OnGoogleMapDirectionsChanged", emMapDirectionsChanged},
        {1, "OnGoogleMapRoadPointMarkerDblClick", emRoadPointMarkerDblClick},
        {1, "OnLoadOK", emLoadOK},
        {2, "OnMapClick", std::nullopt},
        {2, "OnGoogleMapRoadPointMarkerDragEnd", std::nullopt},
        {2, "OnGoogleMapBoundsChanged", emMapBoundsChanged2},
        {2, "OnGoogleMapRoadPointMarkerClick", emMarkerClick2},
        {2, "OnGoogleMapZoomChanged", emMapZoomChanged2},
        {3, "OnLoadOK", emLoadOK3},
        {3, "OnGoogleMapTilesLoaded", emTilesLoaded3},
        {1, "onMapClick", std::nullopt},
        {1, "OnSomethingElse", std::nullopt},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MapEventMessageFor(c.Browser, QLatin1String(c.Name)), c.Expected) << c.Browser << " " << c.Name;
}

// Members are built before the constructor body runs, so the fake factory is already installed
// when MakeEditor is called. No browser is switched on here; each test sets the UseBrowser flags
// it needs before showing the window.
class TEditorBrowsers : public TEditorFixture
{
protected:
    TEditorBrowsers()
    {
        Card = StoredCard(QStringLiteral("Mapa"));
        MakeEditor();
        // All three places get a parent widget, whichever browsers a test uses later. Array index
        // 0 belongs to browser 1, hence the i + 1.
        for (int i = 0; i < 3; ++i) {
            Parents[i] = new QWidget(Frame);
            Editor->SetCEFWindowParentBase(i + 1, Parents[i]);
        }
        Editor->Initialize(Card.get(), femEdit, {});
    }
    // The index is the order of creation, not the browser number. A browser that was never made
    // raises an exception from at() instead of reading past the vector.
    TFakeBrowser &Browser(size_t aIndex) { return *Factory.Browsers.at(aIndex); }

    TFakeFactory Factory;
    // Declared after Factory because it holds its address: members are destroyed in reverse order,
    // so the guard goes first.
    TSeamGuard<IEditorBrowserFactory *> Installed{&SetEditorBrowserFactory, &Factory};
    std::unique_ptr<TTestCard> Card;
    // QPointer turns null when its widget is deleted, which is how a test sees that a parent has
    // gone together with its browser.
    std::array<QPointer<QWidget>, 3> Parents;
};

TEST_F(TEditorBrowsers, PageMessagesBecomeTheWindowsMapEventsOnlyAfterControlReturns)
{
    Editor->UseBrowser = true;
    Editor->UseBrowser2 = true;
    // The address is given before the window is shown, when no browser exists yet. It has to be
    // kept and handed to browser 1 once that is created, as the URL check after show() confirms.
    Editor->LoadURL(1, QStringLiteral("file:///mapa.html"));
    std::vector<QString> seen;
    Editor->OnMapClick = [&](double aLat, double aLon) {
        seen.push_back(QStringLiteral("click %1 %2").arg(aLat).arg(aLon));
    };
    Editor->OnFirstMapLoaded = [&]() { seen.push_back(QStringLiteral("first map")); };
    Editor->OnTilesLoaded = [&]() { seen.push_back(QStringLiteral("tiles")); };
    Editor->OnRoadPointAdd = [&]() { seen.push_back(QStringLiteral("road point")); };
    Editor->OnMarkerClick2 = [&](int aId, double aLat, double aLon) {
        seen.push_back(QStringLiteral("marker2 %1 %2 %3").arg(aId).arg(aLat).arg(aLon));
    };
    Editor->OnFirstPageLoad2 = [&]() { seen.push_back(QStringLiteral("page2")); };
    Editor->UseBrowser3 = true;
    Editor->OnMapBoundsChanged3 = [&](const Variant &aNELat, const Variant &aNELon, const Variant &aSWLat,
                                      const Variant &aSWLon, int aWait) {
        seen.push_back(QStringLiteral("bounds3 %1 %2 %3 %4 %5")
                           .arg(aNELat.AsDouble())
                           .arg(aNELon.AsDouble())
                           .arg(aSWLat.AsDouble())
                           .arg(aSWLon.AsDouble())
                           .arg(aWait));
    };
    Editor->show();
    ASSERT_EQ(Factory.Browsers.size(), 3u);
    EXPECT_EQ(Browser(0).URL, "file:///mapa.html");
    // Creation of browser 2 is what leads to "page2". It is deferred like the page messages, so it
    // too is missing from seen until Drain.
    Browser(1).Events.AfterCreated();
    const auto send = [&](size_t aBrowser, const char *aName, QVariantList aArguments) {
        Browser(aBrowser).Events.ProcessMessageReceived({QLatin1String(aName), std::move(aArguments)});
    };
    // The first argument is a readable text and is not what the handler gets; the coordinates come
    // from the numbers after it, here 52.25 and 21.01.
    send(0, "OnMapClick", {QStringLiteral("lat: 52,25; lon: 21,01"), 52.25, 21.01});
    send(0, "OnGoogleMapTilesLoaded", {QStringLiteral("YES")});
    send(0, "OnGoogleMapTilesLoaded", {QStringLiteral("YES")});
    // Browser 2 does not relay map clicks.
    send(1, "OnMapClick", {QStringLiteral("lat: 1; lon: 2"), 1.0, 2.0});
    send(1, "OnGoogleMapRoadPointMarkerClick", {QStringLiteral("idr: 7;lat: 52;lon: 21"), 7, 52.0, 21.0});
    // The second and third maps' zoom has no event; their bounds have.
    send(2, "OnGoogleMapZoomChanged", {QStringLiteral("CurrentZoom: 9"), 9});
    // The four numbers arrive as north-east latitude and longitude, then south-west latitude and
    // longitude. The 1000 the handler receives as its last argument is not in the message; the
    // window adds it.
    send(2, "OnGoogleMapBoundsChanged", {QStringLiteral("NElat: ..."), 54.5, 24.0, 49.0, 14.125});
    // Every message has been sent and has returned, yet no handler has run. A handler called from
    // inside the browser's callback would fail here.
    EXPECT_TRUE(seen.empty());
    Drain();
    // Events keep the order in which they were sent. The first tiles message yields both "first
    // map" and "tiles", the second only "tiles". The click from browser 2 and the zoom from
    // browser 3 leave no entry.
    const std::vector<QString> expected{QStringLiteral("page2"),
                                        QStringLiteral("click 52.25 21.01"),
                                        QStringLiteral("first map"),
                                        QStringLiteral("tiles"),
                                        QStringLiteral("tiles"),
                                        QStringLiteral("marker2 7 52 21"),
                                        QStringLiteral("bounds3 54.5 24 49 14.125 1000")};
    EXPECT_EQ(seen, expected);

    // An added road point is reported only with OnFirstMapLoaded assigned too, and then as both.
    seen.clear();
    // A copy of the handler is kept so that the same one can be put back after the check without
    // it.
    const TOnMapNotify firstMap = Editor->OnFirstMapLoaded;
    Editor->OnFirstMapLoaded = nullptr;
    send(0, "OnRoadPointAdd", {});
    Drain();
    EXPECT_TRUE(seen.empty());
    Editor->OnFirstMapLoaded = firstMap;
    send(0, "OnRoadPointAdd", {});
    Drain();
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("first map"), QStringLiteral("road point")}));

    // Clearing the tiles flag brings the first map back once.
    seen.clear();
    // With the flag of browser 1 cleared, the next tiles message counts as the first again.
    // OnTilesLoaded is removed so that only "first map" can be recorded: two messages, one entry.
    Editor->SetTilesLoaded(1, false);
    Editor->OnTilesLoaded = nullptr;
    send(0, "OnGoogleMapTilesLoaded", {});
    send(0, "OnGoogleMapTilesLoaded", {});
    Drain();
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("first map")});
    Editor->hide();
}

// The first pass hides the window and asks the browsers to close, while ShowModal keeps running.
// Only the last browser's report lets it return with the result of the button.
TEST_F(TEditorBrowsers, WithTwoBrowsersTheWindowClosesOnlyAfterBothHaveClosed)
{
    Editor->UseBrowser = true;
    Editor->UseBrowser3 = true;
    int clicks = 0;
    Editor->OnMapClick = [&](double, double) { ++clicks; };
    bool closedEarly = false;
    TModalScript script(*Editor, {[&]() {
                                      // Browsers 1 and 3 are in use, so in the steps below
                                      // Browser(0) is number 1 and Browser(1) is number 3.
                                      ASSERT_EQ(Factory.Browsers.size(), 2u);
                                      Click("bitbtnCancel");
                                  },
                                  [&]() {
                                      // First pass: hidden, both asked, the events cleared.
                                      EXPECT_TRUE(Editor->isHidden());
                                      EXPECT_EQ(Browser(0).CloseRequests, 1);
                                      EXPECT_EQ(Browser(1).CloseRequests, 1);
                                      EXPECT_FALSE(Editor->OnMapClick);
                                      // The browser created last reports first. Drain gives the
                                      // window the chance to react, so a close that waits for just
                                      // one browser would show up in closedEarly.
                                      Browser(1).ReportClosed();
                                      Drain();
                                      closedEarly = !Editor->IsInModalLoop();
                                      EXPECT_TRUE(Parents[0]);
                                      EXPECT_FALSE(Parents[2]); // its browser has gone
                                      // This is the last outstanding report; without it the modal
                                      // loop would not end and ShowModal would not return.
                                      Browser(0).ReportClosed();
                                  }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(clicks, 0);
}

// With a browser in use, Save writes nothing until that browser has closed. When the write is then
// refused, the same ShowModal call goes on and the user can save again.
TEST_F(TEditorBrowsers, SavingWithABrowserWritesInTheSecondPassAndARefusedWriteShowsTheWindowAgain)
{
    Editor->UseBrowser = true;
    // The first SetObject request gets the error and the next one succeeds, which is why two
    // writes are counted in the end for one stored change.
    Server.Harness.AddFault(server::Fault::respond("POST", "SetObject", 500, "Internal Server Error"));
    int tries = 0;
    TModalScript script(*Editor, {[&]() {
                                      Frame->edName->setText(QStringLiteral("Mapa 2"));
                                      Click("bitbtnSave");
                                  },
                                  [&]() {
                                      // The first pass has already run and the browser has been
                                      // asked to close, but the item must not have been sent yet.
                                      EXPECT_EQ(Writes(), 0);
                                      Browser(0).ReportClosed();
                                  },
                                  [&]() {
                                      // The write failed: the window is back and still open.
                                      ++tries;
                                      EXPECT_EQ(Writes(), 1);
                                      EXPECT_TRUE(Editor->isVisible());
                                      // No ReportClosed follows this second Save: the browser went
                                      // in the first attempt, so the close must finish without
                                      // waiting for it.
                                      Click("bitbtnSave");
                                  }});
    EXPECT_EQ(Editor->ShowModal(), mrOk);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(Writes(), 2);
    EXPECT_EQ(ReadBack(Card->Id())->Name(), "Mapa 2");
}

// Two windows are tried in turn: one where no browser may be made at all, and one where the
// factory keeps refusing. Neither has a browser that could report its end, so Cancel has to finish
// the close without one.
TEST_F(TEditorBrowsers, NoBrowsersWithoutAConnectionOrAFactoryAndABrowserThatNeverCameUpDoesNotHoldTheClose)
{
    // No connection: no browser is made and the close takes one pass.
    Factory.Internet = false;
    // This widget takes the place of the fixture's first parent, so the notice about the missing
    // map is looked for in it.
    QPointer<QWidget> offlineParent = new QWidget(Frame);
    Editor->SetCEFWindowParentBase(1, offlineParent);
    Editor->UseBrowser = true;
    TModalScript offline(*Editor, {[&]() {
        // The map's place says why it stays empty.
        auto *label = offlineParent->findChild<QLabel *>(QStringLiteral("lblMapUnavailable"));
        EXPECT_TRUE(label && label->isVisible());
        EXPECT_TRUE(label && label->text().startsWith(QStringLiteral("Mapa jest niedostępna")));
        Click("bitbtnCancel");
    }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_TRUE(offline.Finished());
    EXPECT_TRUE(Factory.Browsers.empty());

    // The engine cannot make the browser yet: the window keeps trying; closing does not wait for it.
    Factory.Internet = true;
    // Far more refusals than the test can use up, so no attempt succeeds while the window is open.
    Factory.FailuresLeft = 1000;
    // A fresh window is needed for the second part, and with it a new parent and another
    // Initialize, in the same order as in the fixture.
    MakeEditor();
    auto *parent = new QWidget(Frame);
    Editor->SetCEFWindowParentBase(1, parent);
    Editor->Initialize(Card.get(), femEdit, {});
    Editor->UseBrowser = true;
    TModalScript retrying(*Editor, {[&]() {
        // Two refusals prove a retry: the first attempt brings the count to 999, and only a
        // further one to 998.
        EXPECT_TRUE(WaitUntil([&]() { return Factory.FailuresLeft <= 998; }));
        Click("bitbtnCancel");
    }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_TRUE(retrying.Finished());
}

} // namespace
