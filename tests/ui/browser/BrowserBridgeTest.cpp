// The JavaScript bridge of the map pages, the engine's settings, the start page, and a program
// that must not start the engine at all.
#include "ui/browser/BrowserEngine.h"
#include "ui/browser/BrowserView.h"
#include "ui/browser/ChromiumSettings.h"
#include "ui/browser/External2022.h"
#include "ui/browser/StartFrameChromium.h"
#include "ui/editors/BaseEditorForm.h"

#include "tests/support/EngineProcesses.h"
#include "tests/support/ServerHarness.h"
#include "tests/ui/browser/BrowserTestPages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Drives the browser bridge from its pure parts up to real pages. The first tests call the message
// conversion and the settings lookup directly; the next two load local pages in a real view and
// wait in the event loop for what the page or the frame reports. The last pair works together: one
// test starts this same executable again with an environment variable set, and the other runs its
// checks only in that child. TPolishLocale switches the default locale for a test's scope, since
// the expected message texts carry decimal commas.
class TPolishLocale
{
public:
    // FSaved is initialised before this body runs, so it already holds the previous default when
    // the Polish one is set.
    TPolishLocale() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~TPolishLocale() { QLocale::setDefault(FSaved); }

private:
    // A default-constructed QLocale copies the default locale of that moment; no explicit save is
    // needed.
    QLocale FSaved;
};

TEST(External2022, MessagesOfTheNativeFunctions)
{
    const TPolishLocale polish;
    struct TCase
    {
        const char *Function;
        QJsonArray Arguments;
        // nullopt means that the call must produce no message at all, which differs from a message
        // with empty arguments.
        std::optional<QVariantList> Expected;
    };
    // The first argument of a message is its display text, the rest are the typed values. Whole
    // numbers are cut, not rounded: 7.9 gives the ID 7 in both the text and the value. Coordinates
    // stay doubles even when the page passes 52. Function names are case-sensitive, so the last
    // row gives nothing although it has two arguments.
    const TCase cases[] = {
        {"OnMapClick", {52.25, 21.01}, QVariantList{QStringLiteral("lat: 52,25; lon: 21,01"), 52.25, 21.01}},
        {"OnMapClick", {1}, std::nullopt},
        {"OnMapClick", {}, std::nullopt},
        {"OnRoadPointAdd", {}, std::nullopt},
        {"OnGoogleMapRoadPointMarkerDragEnd",
         {7, 52, 21},
         QVariantList{QStringLiteral("idr: 7;lat: 52;lon: 21"), 7, 52.0, 21.0}},
        {"OnGoogleMapRoadPointMarkerClick",
         {7.9, 52.5, -0.125},
         QVariantList{QStringLiteral("idr: 7;lat: 52,5;lon: -0,125"), 7, 52.5, -0.125}},
        {"OnGoogleMapBoundsChanged",
         {54.5, 24, 49, 14.125},
         QVariantList{QStringLiteral("NElat: 54,5; NElon: 24; SWlat: 49; SWlon: 14,125"), 54.5, 24.0, 49.0, 14.125}},
        {"OnGoogleMapZoomChanged", {12}, QVariantList{QStringLiteral("CurrentZoom: 12"), 12}},
        {"OnGoogleMapTilesLoaded", {}, QVariantList{QStringLiteral("YES")}},
        {"OnGoogleMapDirectionsChanged",
         {QStringLiteral("{\"a\":1}")},
         QVariantList{QStringLiteral("{\"a\":1}"), QStringLiteral("{\"a\":1}")}},
        {"OnLoadOK", {1}, QVariantList{QStringLiteral("LoadOK : 1"), 1}},
        // Missing arguments read as 0 (the page passed fewer than the member names).
        {"OnLoadOK", {}, QVariantList{QStringLiteral("LoadOK : 0"), 0}},
        {"onMapClick", {1, 2}, std::nullopt},
    };
    for (const TCase &c : cases) {
        const std::optional<TBrowserProcessMessage> message =
            External2022Message(QLatin1String(c.Function), c.Arguments);
        // An assertion, not an expectation: a message where none is expected would otherwise lead
        // to reading the empty Expected below.
        ASSERT_EQ(message.has_value(), c.Expected.has_value()) << c.Function;
        if (!message)
            continue;
        EXPECT_EQ(message->Name, QLatin1String(c.Function));
        EXPECT_EQ(message->Arguments, *c.Expected) << c.Function;
        // QVariant compares numbers by value, so an int 52 would equal the double 52.0 above. The
        // type of each argument is therefore checked separately.
        for (qsizetype i = 0; i < message->Arguments.size(); ++i)
            EXPECT_EQ(message->Arguments.at(i).typeId(), c.Expected->at(i).typeId()) << c.Function << " " << i;
    }
    // The exponent has no padding zeros and no plus sign, and the decimal separator follows the
    // default locale.
    EXPECT_EQ(FloatToStr(0.00001), "1E-5");
    EXPECT_EQ(FloatToStr(1.5e20), "1,5E20");
    EXPECT_EQ(FloatToStr(0.1), "0,1");
    // FloatToStr must follow a change of the default locale at once. The destructor of polish
    // still restores the locale from before the test.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FloatToStr(52.25), "52.25");
}

// Asks for the settings three times while the folders on disk and the file name change between the
// calls, so each call must look at the disk anew.
TEST(ChromiumSettings, SharedInstallationOrChromiumIniFoldersThatExist)
{
    QTemporaryDir root;
    const QString shared = root.filePath(QStringLiteral("Chromium101"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString existing = root.filePath(QStringLiteral("engine"));
    ASSERT_TRUE(QDir().mkpath(existing));
    const QString ini = root.filePath(QStringLiteral("Chromium.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The resources entry names a folder that is never created, while the other three name one
    // that exists. That entry alone must come back empty.
    file.write(QStringLiteral("[chromium]\r\nFrameworkDirPath=%1\r\nresourcesdirpath=%2/nothing\r\n"
                              "LocalesDirPath=%1\r\nRootCache=%1\r\n")
                   .arg(existing, root.path())
                   .toUtf8());
    // Closing flushes the text to disk before ChromiumSettings reads it.
    file.close();
    TChromiumFolders folders{shared, ini, root.filePath(QStringLiteral("cache")), QStringLiteral("Tessaria")};

    // The shared installation lacks "locales": "Chromium.ini" decides, folder by folder.
    TChromiumSettings settings = ChromiumSettings(folders);
    EXPECT_EQ(settings.FrameworkDirPath, existing);
    EXPECT_EQ(settings.ResourcesDirPath, QString());
    EXPECT_EQ(settings.LocalesDirPath, existing);
    EXPECT_EQ(settings.RootCache, existing);
    // Neither folder is named in the file: both are derived from RootCache.
    EXPECT_EQ(settings.Cache, existing + "/cache");
    EXPECT_EQ(settings.UserDataPath, existing + "/User Data");
    EXPECT_EQ(settings.Locale, "pl");

    // Without the file, the engine's own installation and a cache of its own.
    folders.IniFile.clear();
    settings = ChromiumSettings(folders);
    EXPECT_EQ(settings.FrameworkDirPath, QString());
    EXPECT_EQ(settings.RootCache, root.filePath(QStringLiteral("cache/Chromium101/Chromium_Cache")));

    // A shared installation with "locales" wins over the file.
    ASSERT_TRUE(QDir().mkpath(shared + "/locales"));
    // The file is offered again, with its valid entries, to show that it is now ignored, its
    // RootCache included.
    folders.IniFile = ini;
    settings = ChromiumSettings(folders);
    EXPECT_EQ(settings.FrameworkDirPath, shared);
    EXPECT_EQ(settings.ResourcesDirPath, shared);
    EXPECT_EQ(settings.LocalesDirPath, shared + "/locales");
    EXPECT_EQ(settings.RootCache, root.filePath(QStringLiteral("cache/Tessaria/Chromium_Cache")));
}

TEST(External2022, AMapPageCallsReachTheReceiverOnTheGuiThreadAndOnlyTheHandledOnes)
{
    const TPolishLocale polish;
    TBrowserView view(TBrowserView::bkMap, nullptr);
    std::vector<TBrowserProcessMessage> received;
    bool offThread = false;
    // Connected before the page loads, so that no early call is missed.
    QObject::connect(&view, &TBrowserView::ProcessMessageReceived, &view, [&](const TBrowserProcessMessage &aMessage) {
        offThread = offThread || QThread::currentThread() != qApp->thread();
        received.push_back(aMessage);
    });
    view.resize(200, 150);
    view.show();
    view.load(Page("map-calls.html"));
    // OnLoadOK serves as the end mark of the page's calls. The check for empty comes first because
    // back() needs at least one element.
    ASSERT_TRUE(WaitUntil([&]() { return !received.empty() && received.back().Name == "OnLoadOK"; }, PageTimeout));
    EXPECT_FALSE(offThread);
    ASSERT_EQ(received.size(), 3u); // onMapClick(1) and onRoadPointAdd() delivered nothing
    EXPECT_EQ(received[0].Name, "OnMapClick");
    EXPECT_EQ(received[0].Arguments, (QVariantList{QStringLiteral("lat: 52,25; lon: 21,01"), 52.25, 21.01}));
    EXPECT_EQ(received[1].Name, "OnGoogleMapRoadPointMarkerDragEnd");
    EXPECT_EQ(received[1].Arguments.at(0), QStringLiteral("idr: 7;lat: 52;lon: 21"));
    QString answers;
    // The result arrives later through the callback, so the test waits for it. JSON.stringify
    // turns an undefined array element into null, and even an empty array gives "[]", so a
    // non-empty text means that the answer is there.
    view.page()->runJavaScript(QStringLiteral("JSON.stringify(window.answers)"),
                               [&](const QVariant &aResult) { answers = aResult.toString(); });
    ASSERT_TRUE(WaitUntil([&]() { return !answers.isEmpty(); }, PageTimeout));
    EXPECT_EQ(answers, R"([null,null,"My Value!"])");
    // The engine runs in processes of its own, children of the program.
    EXPECT_FALSE(EngineChildren().isEmpty());
}

TEST(StartPage, ShowsTheLocalPageWithoutTheMapExtensionAndClosesOnRequest)
{
    // Set before the frame is built, since its URL is checked right after construction.
    qputenv("TESSARIA_START_PAGE_URL", Page("start.html").toString().toUtf8());
    TframeStartChromium frame(nullptr);
    EXPECT_EQ(frame.URL(), Page("start.html").toString());
    frame.resize(400, 300);
    frame.show();
    frame.CreateBrowser();
    // Gives null both for a missing browser and for a widget of another type.
    auto *view = qobject_cast<TBrowserView *>(frame.Browser());
    ASSERT_NE(view, nullptr);
    auto *info = frame.findChild<QLabel *>(QStringLiteral("lbInfo"));
    auto *refresh = frame.findChild<QToolButton *>(QStringLiteral("tbRefresh"));
    auto *stop = frame.findChild<QToolButton *>(QStringLiteral("tbStop"));
    QString whileLoading;
    // The label is empty again once the page has loaded, so its text is caught at the start of
    // loading. Qt calls slots in the order of connection, so slots connected during CreateBrowser
    // have already run.
    QObject::connect(view, &QWebEngineView::loadStarted, &frame, [&]() { whileLoading = info->text(); });
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, &frame, [&]() { loaded = true; });
    ASSERT_TRUE(WaitUntil([&]() { return loaded; }, PageTimeout));
    EXPECT_EQ(whileLoading, "Wczytywanie...");
    EXPECT_EQ(info->text(), "");
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(view->url(), Page("start.html"));

    QString kinds;
    // typeof gives "undefined" for a missing name instead of throwing, so the text is never empty
    // once it arrives. window.qt is where Qt WebEngine puts the web channel's transport.
    view->page()->runJavaScript(QStringLiteral("typeof window.external2022 + ' ' + typeof window.qt"),
                                [&](const QVariant &aResult) { kinds = aResult.toString(); });
    ASSERT_TRUE(WaitUntil([&]() { return !kinds.isEmpty(); }, PageTimeout));
    EXPECT_EQ(kinds, "undefined undefined");

    bool closed = false;
    // Connected before the request, so the signal counts even if it comes during CloseBrowser
    // itself.
    QObject::connect(&frame, &TframeStartChromium::BrowserBeforeClose, &frame, [&]() { closed = true; });
    frame.CloseBrowser();
    EXPECT_TRUE(WaitUntil([&]() { return closed; }, PageTimeout));
    // The variable belongs to the whole process and would reach later tests.
    qunsetenv("TESSARIA_START_PAGE_URL");
}

// Runs only in the child process the next test starts: a fresh process that has never made the
// engine.
TEST(NoChromiumOnStartChild, NoEngineProcessRuns)
{
    // In an ordinary run, earlier tests of the same process may already have made the engine, and
    // the checks below would mean nothing.
    if (qEnvironmentVariableIsEmpty("TESSARIA_TEST_NO_BROWSER"))
        GTEST_SKIP() << "run by NoChromiumOnStart.TheProgramStartsNoEngineProcess";
    // As the program does beside "NoChromiumOnStart.ini": the start page without its browser, no
    // editor browsers installed.
    TframeStartChromium start(nullptr);
    start.show();
    TfrmBaseEditor editor;
    auto *parent = new QWidget(&editor);
    // The editor is asked for a browser in full, with parent and address; only the factory that
    // would make one is not installed.
    editor.UseBrowser = true;
    editor.SetCEFWindowParentBase(1, parent);
    editor.LoadURL(1, Page("tiles.html").toString());
    editor.Initialize(nullptr, true, {});
    // Queued now and run by the modal loop; without it ShowModal would wait for a user.
    QTimer::singleShot(0, &editor, [&]() { editor.SetModalResult(mrCancel); });
    EXPECT_EQ(editor.ShowModal(), mrCancel);
    bool closed = false;
    QObject::connect(&start, &TframeStartChromium::BrowserBeforeClose, &start, [&]() { closed = true; });
    start.CloseBrowser();
    // No waiting here: without a browser the frame must report the close before CloseBrowser
    // returns.
    EXPECT_TRUE(closed);
    // Lets anything queued run first, so that a delayed start of the engine would still be
    // noticed.
    QApplication::processEvents();
    EXPECT_FALSE(BrowserEngineCreated());
    EXPECT_EQ(EngineChildren(), QStringList());
}

TEST(NoChromiumOnStart, TheProgramStartsNoEngineProcess)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Goes into a copy of the environment, so only the child sees it.
    environment.insert(QStringLiteral("TESSARIA_TEST_NO_BROWSER"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this very executable with a filter that leaves only the child's test.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=NoChromiumOnStartChild.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 alone is not enough: a skipped test or a filter that matches nothing gives it
    // too. The line with one passed test proves that the checks ran.
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
