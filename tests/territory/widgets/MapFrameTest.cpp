// The road point on the map inside an editor window whose browser records the page's scripts:
// clicks and drags placing the point (only while editable), the search on every tiles-loaded event
// against the project's server's geocoder while the marker is placed once, the page's address and
// parameters, numbers and texts as the page receives them, the developer panel.
#include "core/objects/GeoPoint.h"
#include "server/http/Server.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/MapFrame.h"
#include "territory/widgets/MyGoogleMapFrame.h"
#include "tests/support/ServerHarness.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/EditorBrowser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TScriptBrowser final : public IEditorBrowser
{
public:
    void LoadURL(const QString &aURL) override { URLs.append(aURL); }
    void CloseBrowser() override {}
    void RunJavaScript(const QString &aScript, std::function<void(const QVariant &)>) override
    {
        Scripts.append(aScript);
    }
    QStringList Scripts;
    QStringList URLs;
};

class TScriptBrowserFactory final : public IEditorBrowserFactory
{
public:
    std::unique_ptr<IEditorBrowser> CreateBrowser(QWidget *, TEditorBrowserEvents aEvents) override
    {
        auto browser = std::make_unique<TScriptBrowser>();
        Browsers.push_back(browser.get());
        if (aEvents.AfterCreated)
            QMetaObject::invokeMethod(
                qApp, [created = aEvents.AfterCreated]() { created(); }, Qt::QueuedConnection);
        return browser;
    }
    bool InternetAvailable() override { return true; }
    std::vector<TScriptBrowser *> Browsers;
};

void DrainEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Collects the territory's warnings while it lives.
class TTerritoryLog
{
public:
    TTerritoryLog() : FPrevious(qInstallMessageHandler(&TTerritoryLog::Handler)) { Lines().clear(); }
    ~TTerritoryLog() { qInstallMessageHandler(FPrevious); }
    TTerritoryLog(const TTerritoryLog &) = delete;
    TTerritoryLog &operator=(const TTerritoryLog &) = delete;
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Handler(QtMsgType aType, const QMessageLogContext &aContext, const QString &aMessage)
    {
        if (aType == QtWarningMsg && QLatin1String(aContext.category) == QLatin1String("tessaria.territory"))
            Lines().append(aMessage);
    }
    QtMessageHandler FPrevious;
};

QStringList Matching(const QStringList &aScripts, const char *aPrefix)
{
    QStringList found;
    for (const QString &script : aScripts)
        if (script.startsWith(QLatin1String(aPrefix)))
            found.append(script);
    return found;
}

class MapFrame : public ::testing::Test
{
protected:
    MapFrame()
    {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        FPrevious = SetEditorBrowserFactory(&Factory);
        Harness.Server().database().query(QStringLiteral("INSERT INTO tt_places (name, zip_code, latitude, longitude) "
                                                         "VALUES ('Wieliczka', '32-020', 49.987, 20.065)"));
        qputenv("TESSARIA_PROGRAM_DIR", ProgramFolder.path().toUtf8());
    }
    ~MapFrame() override
    {
        SetEditorBrowserFactory(FPrevious);
        qunsetenv("TESSARIA_PROGRAM_DIR");
    }

    TMapSettings Settings() const
    {
        TMapSettings settings;
        settings.PageServer = Harness.Server().rootUrl();
        settings.GeocodeServer = Harness.Server().rootUrl();
        settings.ApiKey = QLatin1String(TMapSettings::DefaultApiKey);
        return settings;
    }

    // A map frame in a shown editor window with its browser made, the page loaded and its map in.
    struct TOpened
    {
        std::unique_ptr<TfrmBaseEditor> Window;
        TframeMap *Frame = nullptr;
        TScriptBrowser *Browser = nullptr;
        std::unique_ptr<TRoadPoint> Point;
    };
    TOpened Open(const Variant &aLatitude, const Variant &aLongitude, bool aReadOnly, const QString &aPlace)
    {
        TOpened opened;
        opened.Window = std::make_unique<TfrmBaseEditor>();
        auto *frame = new TframeMap();
        opened.Frame = frame;
        opened.Window->UseBrowser = true;
        opened.Window->SetCEFWindowParentBase(1, frame->MyGoogleMapFrame()->CEFWindowParentFrame());
        opened.Window->SetFrame(frame);
        opened.Point = Create<TRoadPoint>();
        opened.Point->SetId(41);
        opened.Point->GeoPoint()->SetLatitude(aLatitude);
        opened.Point->GeoPoint()->SetLongitude(aLongitude);
        opened.Window->SaveToDatabase = false;
        opened.Window->Initialize(opened.Point.get(), aReadOnly, TVariantArray{Variant(aPlace)});
        opened.Window->show();
        DrainEvents();
        EXPECT_EQ(Factory.Browsers.size(), 1u);
        opened.Browser = Factory.Browsers.empty() ? nullptr : Factory.Browsers.back();
        return opened;
    }

    // The program's default.ini: the page from the harness, the geocoder from aGeocoder.
    void WriteSettings(const QString &aGeocoder)
    {
        QFile ini(ProgramFolder.filePath(QStringLiteral("default.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Map]\r\nPageServer=%1\r\nGeocodeServer=%2\r\n")
                      .arg(Harness.Server().rootUrl(), aGeocoder)
                      .toUtf8());
    }

    int GeocoderRequests() const
    {
        int count = 0;
        for (const server::JournalEntry &entry : Harness.Journal())
            count += entry.target.contains("/maps/api/geocode/json") ? 1 : 0;
        return count;
    }

    TServerHarness Harness;
    TScriptBrowserFactory Factory;
    QTemporaryDir ProgramFolder;

private:
    IEditorBrowserFactory *FPrevious = nullptr;
};

} // namespace

TEST_F(MapFrame, TheFrameNeedsTheHarnessSettings)
{
    // The frame reads its addresses when made: the tests give the harness's own through default.ini.
    QFile ini(ProgramFolder.filePath(QStringLiteral("default.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral("[Map]\r\nPageServer=%1\r\nGeocodeServer=%1\r\n").arg(Harness.Server().rootUrl()).toUtf8());
    ini.close();
    TframeMyGoogleMap map(nullptr);
    EXPECT_EQ(map.Settings().MapPageAddress(), Harness.Server().rootUrl() + "/vq2023/gmap2023.html");
    EXPECT_TRUE(map.PanTools()->isHidden());

    QFile marker(ProgramFolder.filePath(QStringLiteral("DevTools.ini")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    TframeMyGoogleMap developers(nullptr);
    EXPECT_FALSE(developers.PanTools()->isHidden());
    EXPECT_EQ(developers.AddressEdt()->text(), Harness.Server().rootUrl() + "/vq2022/gmap2022.html");
}

TEST_F(MapFrame, AClickPlacesTheMarkerAndADragOfAnotherIdChangesNothing)
{
    QFile ini(ProgramFolder.filePath(QStringLiteral("default.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral("[Map]\r\nPageServer=%1\r\nGeocodeServer=%1\r\n").arg(Harness.Server().rootUrl()).toUtf8());
    ini.close();
    TOpened opened = Open(Variant::Null(), Variant::Null(), false, QStringLiteral("Wieliczka, małopolskie"));
    ASSERT_TRUE(opened.Browser);
    TframeMyGoogleMap *map = opened.Frame->MyGoogleMapFrame();
    map->OnFirstPageLoad(1);
    ASSERT_FALSE(opened.Browser->URLs.isEmpty());
    EXPECT_EQ(opened.Browser->URLs.last(),
              Harness.Server().rootUrl() + "/vq2023/gmap2023.html?context=roadpoint&readonly=false");
    opened.Frame->MapLoad();
    EXPECT_EQ(Matching(opened.Browser->Scripts, "clearRoadPoints"), QStringList{"clearRoadPoints()"});
    EXPECT_TRUE(Matching(opened.Browser->Scripts, "addRoadPoint").isEmpty()) << "no point yet";

    // The search reaches the page as showSearch with the server's result, beside the GUI.
    ASSERT_TRUE(WaitUntil([&]() {
        DrainEvents();
        return !Matching(opened.Browser->Scripts, "showSearch").isEmpty();
    }));
    EXPECT_TRUE(Matching(opened.Browser->Scripts, "showSearch").first().contains("49.987"));

    opened.Frame->MapClick(50.01, 20.1);
    EXPECT_EQ(Matching(opened.Browser->Scripts, "addRoadPoint").last(),
              "addRoadPoint(41, 50.01, 20.1, false, true, \"\", \"\")");
    opened.Frame->MarkerDragEnd(7, 1.0, 2.0);
    opened.Frame->MarkerDragEnd(41, 50.02, 20.2);
    opened.Frame->MapZoomChanged(11);
    EXPECT_EQ(opened.Frame->MapZoom(), 11);

    // OK: the window's road point holds the placed point.
    opened.Window->SetModalResult(mrOk);
    opened.Frame->GetValuesFromInterface(opened.Point.get());
    EXPECT_EQ(opened.Point->GeoPoint()->Latitude(), Variant(50.02));
    EXPECT_EQ(opened.Point->GeoPoint()->Longitude(), Variant(20.2));
}

TEST_F(MapFrame, EachTilesLoadedSearchesWhileTheMarkerIsPlacedOnce)
{
    TOpened opened = Open(52.5, 21.0, true, QString());
    TframeMyGoogleMap *map = opened.Frame->MyGoogleMapFrame();
    map->OnFirstPageLoad(1);
    EXPECT_TRUE(opened.Browser->URLs.last().endsWith("?context=roadpoint&readonly=true"));
    {
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        opened.Frame->MapLoad();
        opened.Frame->MapTilesLoaded();
        opened.Frame->MapTilesLoaded();
        QLocale::setDefault(previous);
    }
    EXPECT_EQ(Matching(opened.Browser->Scripts, "addRoadPoint"),
              QStringList{"addRoadPoint(41, 52.5, 21, true, true, \"\", \"\")"});
    EXPECT_EQ(Matching(opened.Browser->Scripts, "setMapCenter"),
              (QStringList{"setMapCenter(52.5, 21)", "setMapCenter(52.5, 21)"}));
    EXPECT_EQ(Matching(opened.Browser->Scripts, "setMapZoom"), QStringList{"setMapZoom(15)"});

    // Read-only: clicks and drags change nothing.
    opened.Frame->MapClick(1.0, 2.0);
    opened.Frame->MarkerDragEnd(41, 1.0, 2.0);
    EXPECT_EQ(opened.Frame->WorkingRoadPoint()->GeoPoint()->Latitude(), Variant(52.5));

    // A second OpenMap after the map loaded does nothing; an empty latitude sends nothing.
    const int loads = opened.Browser->URLs.size();
    map->OpenMap(QStringLiteral("context=other"));
    EXPECT_EQ(opened.Browser->URLs.size(), loads);
    const int sent = opened.Browser->Scripts.size();
    map->AddRoadPoint(3, Variant::Null(), 21.0, false, false, {}, {});
    EXPECT_EQ(opened.Browser->Scripts.size(), sent);
    // A page that closed its map takes no scripts.
    map->CloseMap();
    map->SetMapCenter(1, 2);
    EXPECT_EQ(opened.Browser->Scripts.size(), sent);
}

TEST_F(MapFrame, ClosingTheWindowDuringASearchOrAGeocoderThatIsGoneLeavesNoTrace)
{
    // A geocoder that keeps trickling and never finishes: the window closes in the middle of it.
    WriteSettings(Harness.Server().rootUrl());
    Harness.AddFault(server::Fault::stream("GET", "/maps/api/geocode/json", " ", 50));
    {
        TOpened opened = Open(Variant::Null(), Variant::Null(), false, QStringLiteral("Wieliczka"));
        ASSERT_TRUE(opened.Browser);
        opened.Frame->MyGoogleMapFrame()->OnFirstPageLoad(1);
        opened.Frame->MapLoad();
        ASSERT_TRUE(WaitUntil([&]() { return GeocoderRequests() == 1; }));
        QElapsedTimer closing;
        closing.start();
        opened.Window.reset();
        // Far below the request's own deadline: the search was stopped, not waited out.
        EXPECT_LT(closing.elapsed(), 5000);
        // An answer posted for the closed frame would run here.
        QCoreApplication::sendPostedEvents();
    }
    Harness.Server().faults().clear();
    Factory.Browsers.clear(); // the first window's browser went with it

    // No geocoder at its address: each tiles-loaded search fails, is logged, and the map keeps
    // what it has; the road point is still placed.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString gone = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    WriteSettings(gone);
    TTerritoryLog log;
    TOpened opened = Open(52.5, 21.0, false, QStringLiteral("Wieliczka"));
    ASSERT_TRUE(opened.Browser);
    opened.Frame->MyGoogleMapFrame()->OnFirstPageLoad(1);
    opened.Frame->MapLoad();
    opened.Frame->MapTilesLoaded();
    ASSERT_TRUE(WaitUntil([&]() { return !TTerritoryLog::Lines().isEmpty(); }, std::chrono::seconds(15)));
    EXPECT_TRUE(TTerritoryLog::Lines().first().contains(QLatin1String("Wieliczka")))
        << TTerritoryLog::Lines().first().toStdString();
    EXPECT_TRUE(Matching(opened.Browser->Scripts, "showSearch").isEmpty());
    EXPECT_EQ(Matching(opened.Browser->Scripts, "addRoadPoint").size(), 1);
}
