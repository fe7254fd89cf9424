// The road point's map in an editor window with the real browser, the page, its tiles and the
// geocoder served by the project's server: the page loads, the place search moves the map, a click
// on the map comes back through external2022 and places the point; texts reach the page unchanged
// and the developer panel writes its files; without the page's server the window says so instead
// of showing a blank map.
#include "core/objects/GeoPoint.h"
#include "server/http/Server.h"
#include "territory/model/MapSettings.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/MapFrame.h"
#include "territory/widgets/MyGoogleMapFrame.h"
#include "tests/support/ServerHarness.h"
#include "ui/browser/BrowserEngine.h"
#include "ui/browser/EditorBrowserFactory.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/EditorBrowserRelay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

// The engine's first start on a loaded machine takes its time.
constexpr auto PageTimeout = std::chrono::seconds(60);

class MapBrowser : public ::testing::Test
{
protected:
    MapBrowser()
    {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        Harness.Server().database().query(QStringLiteral("INSERT INTO tt_places (name, zip_code, latitude, longitude) "
                                                         "VALUES ('Wieliczka', '32-020', 49.987, 20.065)"));
        qputenv("TESSARIA_PROGRAM_DIR", ProgramFolder.path().toUtf8());
        QFile ini(ProgramFolder.filePath(QStringLiteral("default.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[Map]\r\nPageServer=%1\r\nGeocodeServer=%1\r\n")
                          .arg(Harness.Server().rootUrl())
                          .toUtf8());
        FPrevious = SetEditorBrowserFactory(Factory.get());
    }
    ~MapBrowser() override
    {
        Window.reset();
        SetEditorBrowserFactory(FPrevious);
        qunsetenv("TESSARIA_PROGRAM_DIR");
    }

    // The road point's map window as the geo point panel opens it, shown.
    void Open(const QString &aPlace)
    {
        Window = std::make_unique<TfrmBaseEditor>();
        Frame = new TframeMap();
        Window->UseBrowser = true;
        Window->SetCEFWindowParentBase(1, Frame->MyGoogleMapFrame()->CEFWindowParentFrame());
        // The window's events bound as the geo point panel's map button binds them.
        TframeMyGoogleMap *map = Frame->MyGoogleMapFrame();
        TframeMap *frame = Frame;
        Window->OnFirstPageLoad = [map]() { map->OnFirstPageLoad(1); };
        Window->OnFirstMapLoaded = [map]() { map->OnFirstMapLoaded(1); };
        Window->OnMapClick = [frame](double lat, double lng) { frame->MapClick(lat, lng); };
        Window->OnRoadPointMarkerDragEnd = [frame](int id, double lat, double lng) {
            frame->MarkerDragEnd(id, lat, lng);
        };
        Window->OnTilesLoaded = [frame]() { frame->MapTilesLoaded(); };
        Window->OnMapZoomChanged = [frame](int zoom) { frame->MapZoomChanged(zoom); };
        Window->OnLoadOK = [frame]() { frame->MapLoad(); };
        Window->SetFrame(Frame);
        Point = Create<TRoadPoint>();
        Point->SetId(41);
        Window->SaveToDatabase = false;
        Window->Initialize(Point.get(), false, TVariantArray{Variant(aPlace)});
        Window->resize(900, 650);
        Window->show();
    }

    IEditorBrowser *Browser() const { return Window->BrowserRelay()->Browser(1); }

    // What a script yields in the page, waited for.
    QVariant Evaluate(const QString &aScript)
    {
        QVariant result;
        bool done = false;
        IEditorBrowser *browser = Browser();
        if (!browser)
            return result;
        browser->RunJavaScript(aScript, [&](const QVariant &aValue) {
            result = aValue;
            done = true;
        });
        WaitUntil([&]() { return done; }, PageTimeout);
        return result;
    }

    // The calls the page received, by name, with their arguments.
    QJsonArray Received(const QString &aName)
    {
        const QJsonArray log =
            QJsonDocument::fromJson(
                Evaluate(QStringLiteral("JSON.stringify(window.__mapLog || [])")).toString().toUtf8())
                .array();
        QJsonArray found;
        for (const QJsonValue &entry : log)
            if (entry.toObject().value(QStringLiteral("name")).toString() == aName)
                found.append(entry.toObject().value(QStringLiteral("args")));
        return found;
    }

    QJsonObject View()
    {
        return QJsonDocument::fromJson(
                   Evaluate(QStringLiteral("JSON.stringify(window.__mapView())")).toString().toUtf8())
            .object();
    }

    bool WaitForCall(const QString &aName, qsizetype aCount = 1)
    {
        return WaitUntil([&]() { return Received(aName).size() >= aCount; }, PageTimeout);
    }

    TServerHarness Harness;
    QTemporaryDir ProgramFolder;
    std::unique_ptr<IEditorBrowserFactory> Factory =
        NewEditorBrowserFactory([]() { return ReadMapSettings().MapPageAnswers(); });
    std::unique_ptr<TRoadPoint> Point;
    std::unique_ptr<TfrmBaseEditor> Window;
    TframeMap *Frame = nullptr;

private:
    IEditorBrowserFactory *FPrevious = nullptr;
};

} // namespace

TEST_F(MapBrowser, ThePageLoadsTheSearchMovesTheMapAndAClickPlacesThePoint)
{
    Open(QStringLiteral("Wieliczka"));
    ASSERT_TRUE(WaitUntil([&]() { return Browser() != nullptr; }, PageTimeout));
    EXPECT_FALSE(Frame->findChild<QLabel *>(QStringLiteral("lblMapUnavailable")));

    // The page came from the server and told the frame it loaded: the frame cleared its markers.
    const bool cleared = WaitForCall(QStringLiteral("clearRoadPoints"));
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(Frame->MyGoogleMapFrame()->MapLoaded());

    // The geocoder's answer for the place reached the page, and the map stands on the place.
    ASSERT_TRUE(WaitForCall(QStringLiteral("showSearch")));
    const QJsonArray results = Received(QStringLiteral("showSearch")).first().toArray().first().toArray();
    ASSERT_FALSE(results.isEmpty());
    EXPECT_EQ(results.first().toObject().value(QStringLiteral("formatted_address")).toString().section(',', 0, 0),
              QStringLiteral("Wieliczka"));
    ASSERT_TRUE(WaitUntil([&]() { return std::abs(View().value(QStringLiteral("lat")).toDouble() - 49.987) < 0.001; },
                          PageTimeout));
    const QJsonObject view = View();
    EXPECT_NEAR(view.value(QStringLiteral("lng")).toDouble(), 20.065, 0.001);
    EXPECT_GE(view.value(QStringLiteral("zoom")).toInt(), 12);
    EXPECT_TRUE(Point->GeoPoint()->Latitude().IsEmptyOrNull()) << "a search places no point";

    // Numbers reach the page with a point under a Polish locale too.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    Frame->MyGoogleMapFrame()->SetMapCenter(49.5, 20);
    QLocale::setDefault(previous);
    ASSERT_TRUE(WaitForCall(QStringLiteral("setMapCenter")));
    EXPECT_EQ(Received(QStringLiteral("setMapCenter")).last().toArray(), (QJsonArray{49.5, 20}));
    // The move loads other tiles, and each tiles-loaded event repeats the place search: the map goes
    // back to the place.
    ASSERT_TRUE(WaitUntil([&]() { return std::abs(View().value(QStringLiteral("lat")).toDouble() - 49.987) < 0.001; },
                          PageTimeout));

    // A click in the middle of the map, as the mouse gives it: the page reports it through
    // external2022, the frame moves the marker there and keeps the point.
    QWidget *browserView = Frame->MyGoogleMapFrame()->CEFWindowParentFrame()->findChild<QWidget *>();
    ASSERT_TRUE(browserView);
    QWidget *target = browserView->focusProxy() ? browserView->focusProxy() : browserView;
    const QJsonObject before = View();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    ASSERT_TRUE(WaitForCall(QStringLiteral("addRoadPoint")));
    const QJsonArray added = Received(QStringLiteral("addRoadPoint")).last().toArray();
    EXPECT_EQ(added.at(0).toInt(), 41);
    const Variant latitude = Frame->WorkingRoadPoint()->GeoPoint()->Latitude();
    const Variant longitude = Frame->WorkingRoadPoint()->GeoPoint()->Longitude();
    ASSERT_FALSE(latitude.IsEmptyOrNull());
    ASSERT_FALSE(longitude.IsEmptyOrNull());
    // The marker's script carries 15 significant digits of the point kept.
    EXPECT_NEAR(latitude.AsDouble(), added.at(1).toDouble(), 1e-9);
    EXPECT_NEAR(longitude.AsDouble(), added.at(2).toDouble(), 1e-9);
    // The spot clicked is where the map stood: its centre, give or take a few pixels.
    EXPECT_NEAR(latitude.AsDouble(), before.value(QStringLiteral("lat")).toDouble(), 0.05);
    EXPECT_NEAR(longitude.AsDouble(), before.value(QStringLiteral("lng")).toDouble(), 0.05);

    // OK hands the placed point to whoever opened the map.
    Frame->GetValuesFromInterface(Point.get());
    EXPECT_EQ(Point->GeoPoint()->Latitude(), latitude);
    EXPECT_EQ(Point->GeoPoint()->Longitude(), longitude);
}

TEST_F(MapBrowser, WithoutTheMapPagesServerTheWindowSaysSoAndMakesNoBrowser)
{
    Harness.Server().stopListening();
    Open(QStringLiteral("Wieliczka"));
    QLabel *label = nullptr;
    ASSERT_TRUE(WaitUntil([&]() {
        label = Frame->findChild<QLabel *>(QStringLiteral("lblMapUnavailable"));
        return label && label->isVisible();
    }));
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Mapa jest niedostępna")));
    EXPECT_EQ(Browser(), nullptr);
    Harness.Server().resumeListening();
}

TEST_F(MapBrowser, TextsReachThePageUnchangedAndTheDeveloperPanelWritesItsFiles)
{
    QFile marker(ProgramFolder.filePath(QStringLiteral("DevTools.ini")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // A place written as clerks write it, with a comma and blanks, is found.
    Open(QStringLiteral("Wieliczka, małopolskie"));
    ASSERT_TRUE(WaitForCall(QStringLiteral("showSearch")));
    const QJsonArray results = Received(QStringLiteral("showSearch")).first().toArray().first().toArray();
    ASSERT_FALSE(results.isEmpty());
    EXPECT_TRUE(results.first()
                    .toObject()
                    .value(QStringLiteral("formatted_address"))
                    .toString()
                    .startsWith(QStringLiteral("Wieliczka")));

    // Image addresses holding a quote, a backslash and a line break arrive as they were; a route
    // caption arrives HTML-escaped.
    TframeMyGoogleMap *map = Frame->MyGoogleMapFrame();
    const QString image = QStringLiteral("img/it's\\n\nline.png");
    map->AddRoadPoint(7, 50.0, 20.0, false, false, image, QStringLiteral("sel\\"));
    ASSERT_TRUE(WaitForCall(QStringLiteral("addRoadPoint")));
    const QJsonArray added = Received(QStringLiteral("addRoadPoint")).last().toArray();
    EXPECT_EQ(added.at(5).toString(), image);
    EXPECT_EQ(added.at(6).toString(), QStringLiteral("sel\\"));
    map->SetUsePopups(1);
    map->AddRoutePoint(8, 50.0, 20.0, false, false, {}, {}, QStringLiteral("Plac O'Neill <b>&"), true);
    ASSERT_TRUE(WaitForCall(QStringLiteral("addRoutePointPopup")));
    EXPECT_EQ(Received(QStringLiteral("addRoutePointPopup")).last().toArray().at(2).toString(),
              QStringLiteral("Plac O&#39;Neill &lt;b&gt;&amp;"));

    // The developer panel, there with the marker file: PDF and JPG write their files.
    ASSERT_FALSE(map->PanTools()->isHidden());
    QTemporaryDir out;
    map->AskFileName = [&out](const QString &aExtension, const QString &) {
        return out.filePath(QStringLiteral("map.") + aExtension);
    };
    // The test ends only once the engine says the PDF is written: a page taken down while it
    // still prints brings the engine down at exit.
    bool printed = false;
    for (QWebEnginePage *page : map->findChildren<QWebEnginePage *>())
        QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, map, [&printed]() { printed = true; });
    map->BtnPDF()->click();
    map->BtnJPG()->click();
    EXPECT_TRUE(WaitUntil([&]() { return printed; }, PageTimeout));
    EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("map.pdf"))).size(), 0);
    EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("map.jpg"))).size(), 0);
}

namespace {

// The map window with the developer panel, its page loaded and the place search answered.
class MapBrowserClosing : public MapBrowser
{
protected:
    void OpenWithPanel()
    {
        QFile marker(ProgramFolder.filePath(QStringLiteral("DevTools.ini")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        Open(QStringLiteral("Wieliczka"));
        ASSERT_TRUE(WaitForCall(QStringLiteral("showSearch")));
        Map = Frame->MyGoogleMapFrame();
        ASSERT_FALSE(Map->PanTools()->isHidden());
        Map->AskFileName = [this](const QString &aExtension, const QString &) {
            return Out.filePath(QStringLiteral("map.") + aExtension);
        };
    }

    // Starts what the panel and the frame leave pending in the engine and the geocoder: a print
    // (the PDF button's, or one with a result wanted; the engine prints one page at a time), a
    // JPG, a script with a result wanted and a place search. Each result counted once the window
    // is gone is a call into a dead frame.
    void StartEverything(bool aPdfButton = true)
    {
        if (aPdfButton)
            Map->BtnPDF()->click();
        else
            Map->SaveToPDF(Out.filePath(QStringLiteral("map.pdf")), [this](bool) {
                if (Gone)
                    ++LateCalls;
            });
        Map->BtnJPG()->click();
        Browser()->RunJavaScript(QStringLiteral("document.title"), [this](const QVariant &) {
            if (Gone)
                ++LateCalls;
        });
        Map->LocalSearch(QStringLiteral("Wieliczka"));
    }

    void DestroyWindow()
    {
        Gone = true;
        Window.reset();
        Frame = nullptr;
        Map = nullptr;
    }

    QTemporaryDir Out;
    TframeMyGoogleMap *Map = nullptr;
    bool Gone = false;
    int LateCalls = 0;
};

} // namespace

// A clerk closes the map window, or the editor window holding it is freed, while the engine still
// prints, grabs, runs a script and the geocoder still searches: the program goes on, the print is
// written without the window, and nothing reaches the freed frame.
TEST_F(MapBrowserClosing, FreeingTheWindowWhileThePanelsWorkIsPendingLeavesTheProgramSound)
{
    const struct
    {
        const char *Name;
        bool PdfButton;
        bool AskBrowserToClose; // the window's own close first asks its browser to close
    } cases[] = {
        {"PDF button, freed at once", true, false},
        {"PDF button, closed, then freed", true, true},
        {"print with a result wanted, freed at once", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Gone = false;
        LateCalls = 0;
        QFile::remove(Out.filePath(QStringLiteral("map.pdf")));
        ASSERT_NO_FATAL_FAILURE(OpenWithPanel());
        QPointer<QWidget> view = Map->CEFWindowParentFrame()->findChild<QWebEngineView *>();
        ASSERT_TRUE(view);
        StartEverything(c.PdfButton);
        if (c.AskBrowserToClose)
            Browser()->CloseBrowser();
        DestroyWindow();
        EXPECT_FALSE(view) << "the view goes with its window";
        // The program keeps running a while: the print is written without the window, and the
        // page left for it goes after.
        QObject *keeper = PrintingPagesKeeper();
        ASSERT_TRUE(keeper);
        EXPECT_TRUE(WaitUntil([&]() { return keeper->findChildren<QWebEnginePage *>().isEmpty(); }, PageTimeout));
        EXPECT_GT(QFileInfo(Out.filePath(QStringLiteral("map.pdf"))).size(), 0);
        // Nothing of the freed window's work answers later.
        EXPECT_FALSE(WaitUntil([&]() { return LateCalls > 0; }, std::chrono::seconds(1)));
        // A new map window still works after it.
        ASSERT_NO_FATAL_FAILURE(OpenWithPanel());
        EXPECT_FALSE(Evaluate(QStringLiteral("document.title")).isNull());
        DestroyWindow();
        EXPECT_TRUE(WaitUntil([&]() { return keeper->findChildren<QWebEnginePage *>().isEmpty(); }, PageTimeout));
    }
}

// Run in a program of its own by the test below: it leaves the engine printing for a window
// just freed and ends the program's event loop, as the program ends.
TEST_F(MapBrowserClosing, DISABLED_ExitWhilePrinting)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPanel());
    StartEverything();
    DestroyWindow();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
    EXPECT_GT(QFileInfo(Out.filePath(QStringLiteral("map.pdf"))).size(), 0) << "the print was written first";
}

// The program ends while the map of a window just closed still prints: it waits for the print
// and exits normally.
TEST(MapBrowserExit, TheProgramEndsNormallyWhileTheMapPrints)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=MapBrowserClosing.DISABLED_ExitWhilePrinting")});
    const bool finished = child.waitForFinished(180000);
    const QByteArray output = child.readAll();
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}
