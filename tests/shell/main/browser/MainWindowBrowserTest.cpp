// The program with its browser: beside "NoChromiumOnStart.ini" the real program starts no engine;
// otherwise the main window's start page shows its page, closing the window waits until the
// browser has closed, and then the program ends.
#include "core/app/Globals.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/UserAccounts.h"
#include "tests/shell/main/MainWindowFixture.h"
#include "tests/support/EngineProcesses.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/TestBuildPaths.h"
#include "ui/browser/BrowserView.h"
#include "ui/browser/StartFrameChromium.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

constexpr auto PageTimeout = std::chrono::seconds(60);

TEST(NoChromiumOnStart, TheProgramStartsNoEngineBesideTheMarker)
{
    // Nothing is asked of the server: the smoke test ends before the login.
    const TProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(folder.PutNoChromiumMarker());
    QProcess program;
    folder.Start(program, {QStringLiteral("--smoke-test")});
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
    EXPECT_FALSE(QFileInfo::exists(folder.FilePath(QStringLiteral("XDG_CACHE_HOME/Corvanti"))));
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
    const TProgramFolder folder(harness.BaseUrl());
    ASSERT_TRUE(folder.IsValid());
    QProcessEnvironment environment = folder.Environment();
    environment.insert(QStringLiteral("TESSARIA_START_PAGE_URL"),
                       QUrl::fromLocalFile(QString::fromUtf8(TestBuildPaths::StartPageFixture)).toString());
    QProcess program;
    folder.StartSmokeLogin(program, server::DemoAccount::Login, server::DemoAccount::Password, environment);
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
        qputenv("TESSARIA_START_PAGE_URL",
                QUrl::fromLocalFile(QString::fromUtf8(TestBuildPaths::StartPageFixture)).toString().toUtf8());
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
            return view->url() == QUrl::fromLocalFile(QString::fromUtf8(TestBuildPaths::StartPageFixture)) &&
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
