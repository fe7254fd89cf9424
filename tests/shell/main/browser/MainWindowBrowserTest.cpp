// The program with its browser: beside "NoChromiumOnStart.ini" the real program starts no engine;
// otherwise the main window's start page shows its page, closing the window waits until the
// browser has closed, and then the program ends.
#include "core/app/Globals.h"
#include "core/config/XniFile.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/UserAccounts.h"
#include "tests/shell/main/MainWindowFixture.h"
#include "tests/support/EngineProcesses.h"
#include "tests/support/ServerHarness.h"
#include "ui/browser/BrowserView.h"
#include "ui/browser/StartFrameChromium.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

constexpr auto PageTimeout = std::chrono::seconds(60);

TEST(NoChromiumOnStart, TheProgramStartsNoEngineBesideTheMarker)
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("start")));
    {
        // Nothing is asked of this server: the smoke test ends before the login.
        TXniFile params(root.filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"),
                           QStringLiteral("http://127.0.0.1:1/isapissl/X/VQISAPI%s.dll/datasnap/vq/THttpTessaria/"));
        params.WriteString(QStringLiteral("User"), QStringLiteral("CompanyCode"), QStringLiteral("DEMO"));
        params.UpdateFile();
    }
    QFile marker(root.filePath(QStringLiteral("start/NoChromiumOnStart.ini")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly)); // empty: only its presence counts
    marker.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESSARIA_PROGRAM_DIR"), folder.path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QLatin1String(name), root.filePath(QLatin1String(name)));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root.filePath(QStringLiteral("start")));
    program.start(QStringLiteral(TESSARIA_EXECUTABLE), {QStringLiteral("--smoke-test")});
    ASSERT_TRUE(program.waitForStarted());
    // Looked at for as long as the program runs, up to the end of its start.
    QStringList engineSeen;
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    while (!program.waitForFinished(5) && !deadline.hasExpired())
        engineSeen << EngineChildren(program.processId());
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QByteArray output = program.readAllStandardOutput();
    EXPECT_TRUE(output.contains("Tessaria: started against"));
    EXPECT_TRUE(output.contains("Tessaria: browser engine loaded: no\n")) << output.toStdString();
    EXPECT_EQ(engineSeen, QStringList());
    // The engine's profile empties and makes its cache folder the moment it is made.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("XDG_CACHE_HOME/Corvanti"))));
}

// The program as a person runs it: logged on through its login dialog, the start page's browser
// up, then "System" -> "Zamknij". The window hides while the browser closes; then the process ends
// and its server session with it.
TEST(ProgramClose, AfterZamknijTheProcessEndsAndTheServerSessionCloses)
{
    TServerHarness harness;
    server::registerUserAccounts(harness.Server());
    server::registerDemoProcedures(harness.Server());
    server::seedDemoDatabase(harness.Server());
    server::seedDemoUserAccounts(harness.Server(), server::DemoAccount::CompanyCode);
    QTemporaryDir folder;
    const QDir root(folder.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("start")));
    {
        TXniFile params(root.filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), harness.BaseUrl());
        params.WriteString(QStringLiteral("User"), QStringLiteral("CompanyCode"), QStringLiteral("DEMO"));
        params.UpdateFile();
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESSARIA_PROGRAM_DIR"), folder.path());
    environment.insert(QStringLiteral("TESSARIA_SMOKE_PASSWORD"), server::DemoAccount::Password);
    environment.insert(QStringLiteral("TESSARIA_START_PAGE_URL"),
                       QUrl::fromLocalFile(QStringLiteral(START_PAGE_FIXTURE)).toString());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QLatin1String(name), root.filePath(QLatin1String(name)));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root.filePath(QStringLiteral("start")));
    program.start(QStringLiteral(TESSARIA_EXECUTABLE), {QStringLiteral("--smoke-login"), server::DemoAccount::Login});
    ASSERT_TRUE(program.waitForStarted());
    // The server answers from this process's event loop while the program runs.
    const bool ended = WaitUntil([&program]() { return program.state() == QProcess::NotRunning; }, PageTimeout);
    const QByteArray output = program.readAllStandardOutput();
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program did not end: " << output.toStdString();
    EXPECT_TRUE(output.contains("Tessaria: logged on as " + server::DemoAccount::Login.toUtf8()))
        << output.toStdString() << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    bool sessionClosed = false;
    for (const server::JournalEntry &entry : harness.Journal())
        sessionClosed = sessionClosed || entry.target.contains("CloseSession/");
    EXPECT_TRUE(sessionClosed);
}

class StartPageBrowser : public MainWindowFixture
{
protected:
    StartPageBrowser()
    {
        qputenv("TESSARIA_START_PAGE_URL", QUrl::fromLocalFile(QStringLiteral(START_PAGE_FIXTURE)).toString().toUtf8());
        SetNoChromiumOnStart(false);
        MainWindowFixture::StartPageBrowser = true;
    }
    ~StartPageBrowser() override { qunsetenv("TESSARIA_START_PAGE_URL"); }
};

TEST_F(StartPageBrowser, ShowsTheLocalPageAndTheWindowClosesOnlyAfterTheBrowser)
{
    Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());
    TframeStartChromium *frame = Window->StartPage();
    ASSERT_TRUE(frame->BrowserCreated());
    auto *view = qobject_cast<TBrowserView *>(frame->Browser());
    ASSERT_NE(view, nullptr);
    QString title;
    ASSERT_TRUE(WaitUntil(
        [&]() {
            title = view->title();
            return view->url() == QUrl::fromLocalFile(QStringLiteral(START_PAGE_FIXTURE)) &&
                   title == QStringLiteral("strona startowa");
        },
        PageTimeout))
        << title.toStdString();
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsStart"));
    EXPECT_FALSE(EngineChildren().isEmpty());

    bool browserClosed = false;
    bool windowClosedFirst = false;
    QObject::connect(frame, &TframeStartChromium::BrowserBeforeClose, frame, [&]() {
        browserClosed = true;
        windowClosedFirst = Window->ApplicationTerminating();
    });
    // The first close hides the window and asks the browser; the window stays until it has closed.
    EXPECT_FALSE(Window->close());
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(Window->ApplicationTerminating());
    ASSERT_TRUE(WaitUntil([&]() { return Window->ApplicationTerminating(); }, PageTimeout));
    EXPECT_TRUE(browserClosed);
    EXPECT_FALSE(windowClosedFirst);
    EXPECT_TRUE(WaitUntil([&]() { return !frame->BrowserCreated(); }));
}

} // namespace
