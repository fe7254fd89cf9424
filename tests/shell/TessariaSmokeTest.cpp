// Tessaria starts and quits: without "params.xni" it says so and ends, with one it reaches the
// login (quitting there in the smoke-test mode); logging on through its login dialog, it loads
// the HTTP library with the first request, not before; the crypto and ZIP libraries are not there
// while the log-on dialog shows, nor its screens library, which comes after the log-on (without
// it the program says so and ends). Closed with the start page's browser running, after a log-on
// or at the log-on dialog, it ends and leaves none of the engine's processes behind. Ended by
// SIGTERM while logged on, it runs its close and its server session is gone from the server's list.
#include "server/demo/DemoSeed.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/TestBuild.h"
#include "tests/support/TestBuildPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <set>

#include <gtest/gtest.h>

namespace {

struct TRun
{
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

// The demo's records and accounts on aHarness's server, so the program can log on with the demo
// account.
void SeedForLogOn(TServerHarness &aHarness)
{
    server::registerUserAccounts(aHarness.Server());
    server::registerDemoProcedures(aHarness.Server());
    server::seedDemoDatabase(aHarness.Server());
    server::seedDemoUserAccounts(aHarness.Server(), server::DemoAccount::CompanyCode);
}

TRun RunSmokeTest(const TProgramFolder &aFolder)
{
    QProcess process;
    QProcessEnvironment environment = aFolder.Environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    aFolder.Start(process, {QStringLiteral("--smoke-test")}, environment);
    TRun run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The processes descended from aPid now, read from the kernel's lists of each thread's children.
void AddDescendants(qint64 aPid, std::set<qint64> &aFound)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(aPid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : file.readAll().split(' ')) {
            bool ok = false;
            const qint64 pid = child.trimmed().toLongLong(&ok);
            if (ok && aFound.insert(pid).second)
                AddDescendants(pid, aFound);
        }
    }
}

// Whether aPid is a running (not ended, not a zombie) browser engine process.
bool EngineProcessRunning(qint64 aPid)
{
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(aPid));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(aPid));
    if (!command.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray state = stat.readAll();
    const qsizetype nameEnd = state.lastIndexOf(')');
    return command.readAll().contains("QtWebEngineProcess") && nameEnd >= 0 && state.mid(nameEnd + 2, 1) != "Z";
}

TEST(TessariaSmoke, WithoutParamsFileItSaysSoAndEnds)
{
    const TProgramFolder folder{QString()};
    ASSERT_TRUE(folder.IsValid());
    const TRun run = RunSmokeTest(folder);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Errors.contains(QStringLiteral("Brak pliku parametrów!"))) << run.Errors.toStdString();
}

TEST(TessariaSmoke, WithParamsFileItStartsAgainstTheConfiguredServer)
{
    const TProgramFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const TRun run = RunSmokeTest(folder);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("VQISAPI225.dll"))) << run.Output.toStdString();
    // No browser was made, so the engine's libraries were never loaded.
    EXPECT_TRUE(run.Output.contains(QStringLiteral("Tessaria: browser engine loaded: no\n")))
        << run.Output.toStdString();
    // Nor the screens: they come after the log-on.
    EXPECT_TRUE(run.Output.contains(QStringLiteral("Tessaria: screens library loaded: no\n")))
        << run.Output.toStdString();
}

TEST(TessariaSmoke, TheHttpLibraryComesWithTheFirstRequestNotBefore)
{
    TServerHarness harness;
    SeedForLogOn(harness);
    const TProgramFolder folder(harness.BaseUrl());
    ASSERT_TRUE(folder.IsValid());
    // No browser engine: this run is about the program's own libraries.
    ASSERT_TRUE(folder.PutNoChromiumMarker());
    QProcess program;
    QProcessEnvironment environment = folder.Environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    folder.StartSmokeLogin(program, server::DemoAccount::Login, server::DemoAccount::Password, environment);
    ASSERT_TRUE(program.waitForStarted());
    // The server answers from this process's event loop while the program runs.
    const bool ended =
        WaitUntil([&program]() { return program.state() == QProcess::NotRunning; }, std::chrono::seconds(60));
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const std::string output = program.readAllStandardOutput().toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(program.exitCode(), 0) << output << program.readAllStandardError().toStdString();
    const auto at = [&output](const char *aLine) { return output.find(aLine); };
    EXPECT_NE(at("Tessaria: HTTP library loaded before the log-on: no\n"), std::string::npos) << output;
    EXPECT_NE(at("Tessaria: HTTP library loaded after the log-on: yes\n"), std::string::npos) << output;
    for (const char *library : {"libcrypto", "libzip", "libbz2", "an image format plugin", "the PC/SC library",
                                "Qt's print support", "the screens library"})
        EXPECT_NE(at(("Tessaria: " + std::string(library) + " loaded at the log-on dialog: no\n").c_str()),
                  std::string::npos)
            << output;
    EXPECT_NE(at("Tessaria: logged on as "), std::string::npos) << output;
}

// A program folder without the screens library beside the program (a broken installation): the
// log-on is accepted by the server, then the program says in Polish what is missing and ends
// without a main window to work in.
TEST(TessariaSmoke, WithoutTheScreensLibraryTheLogOnEndsWithAMessage)
{
    TServerHarness harness;
    SeedForLogOn(harness);
    const TProgramFolder folder(harness.BaseUrl());
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(folder.PutNoChromiumMarker());
    // The program alone, copied into a folder of its own.
    ASSERT_TRUE(QDir(folder.Path()).mkpath(QStringLiteral("alone")));
    const QString program = folder.FilePath(QStringLiteral("alone/Tessaria"));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(TestBuildPaths::TessariaExecutable), program));
    QProcessEnvironment environment = folder.Environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESSARIA_SMOKE_PASSWORD"), server::DemoAccount::Password);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.StartFolder());
    process.start(program, {QStringLiteral("--smoke-login"), server::DemoAccount::Login});
    ASSERT_TRUE(process.waitForStarted());
    const bool ended =
        WaitUntil([&process]() { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(60));
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    const std::string output = process.readAllStandardOutput().toStdString();
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << output;
    EXPECT_TRUE(errors.contains(QStringLiteral("Nie można wczytać modułu ekranów programu (libtessaria_screens.so)")))
        << errors.toStdString();
    EXPECT_EQ(output.find("Tessaria: logged on as "), std::string::npos) << output;
}

// Logged on and closed, or the log-on dialog closed without a log-on: either way the program ends
// with the browser engine running, and its render processes do not outlive it.
TEST(TessariaSmoke, ClosedWithTheBrowserRunningItEndsAndLeavesNoEngineProcess)
{
    // The engine is not built with the sanitizers, and its own code frees objects through a base of
    // another size, which the sanitized program's allocator reports: as the browser tests, this one
    // runs in the normal build only.
    if (RunningUnderSanitizers())
        GTEST_SKIP() << "the browser engine runs in the normal build only";
    TServerHarness harness;
    SeedForLogOn(harness);
    const struct
    {
        QString Password;
        bool LoggedOn;
    } cases[] = {
        {server::DemoAccount::Password, true},
        // The smoke log-on closes the dialog after a refused password.
        {QStringLiteral("not-the-password"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.LoggedOn ? "logged on" : "log-on dialog closed");
        harness.ClearJournal();
        const TProgramFolder folder(harness.BaseUrl());
        ASSERT_TRUE(folder.IsValid());
        QProcess program;
        QProcessEnvironment environment = folder.Environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        folder.StartSmokeLogin(program, server::DemoAccount::Login, c.Password, environment);
        ASSERT_TRUE(program.waitForStarted());
        const qint64 pid = program.processId();
        // The engine's processes, gathered while the program runs (the server answers meanwhile).
        std::set<qint64> descendants;
        const bool ended = WaitUntil(
            [&]() {
                AddDescendants(pid, descendants);
                return program.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(60));
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        const std::string output = program.readAllStandardOutput().toStdString();
        ASSERT_TRUE(ended) << output;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // The smoke log-on answers 1 when it did not log on.
        EXPECT_EQ(program.exitCode(), c.LoggedOn ? 0 : 1) << output << program.readAllStandardError().toStdString();
        EXPECT_NE(output.find("Tessaria: browser engine loaded at the log-on dialog: yes\n"), std::string::npos)
            << output;
        EXPECT_EQ(output.find("Tessaria: logged on as ") != std::string::npos, c.LoggedOn) << output;
        bool closedSession = false;
        for (const server::JournalEntry &entry : harness.Journal())
            closedSession = closedSession || entry.target.contains("CloseSession/");
        EXPECT_EQ(closedSession, c.LoggedOn);
        // Left alone by the ended program, its render processes end as their channel to it closes.
        EXPECT_TRUE(WaitUntil(
            [&]() {
                return std::none_of(descendants.begin(), descendants.end(),
                                    [](qint64 aChild) { return EngineProcessRunning(aChild); });
            },
            std::chrono::seconds(10)));
    }
}

// The update service ends the program with SIGTERM (a desktop's log-out may too): logged on, with
// the start page's browser or without, the program runs its close, ends normally and in good time,
// and its session is gone from the server's sessions list rather than left to expire there.
TEST(TessariaSmoke, EndedBySigtermItClosesItsServerSession)
{
    TServerHarness harness;
    SeedForLogOn(harness);
    const auto sessionsOf = [&harness](const QString &aLogin) {
        const QList<server::SessionInfo> sessions = harness.Server().sessions().list();
        return std::count_if(sessions.begin(), sessions.end(),
                             [&aLogin](const server::SessionInfo &aSession) { return aSession.userName == aLogin; });
    };
    for (const bool browser : {false, true}) {
        SCOPED_TRACE(browser ? "with the start page's browser" : "without a browser");
        if (browser && RunningUnderSanitizers())
            continue; // the browser engine runs in the normal build only (see above)
        const TProgramFolder folder(harness.BaseUrl());
        ASSERT_TRUE(folder.IsValid());
        if (!browser) {
            ASSERT_TRUE(folder.PutNoChromiumMarker());
        }
        QProcessEnvironment environment = folder.Environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TESSARIA_SMOKE_PASSWORD"), server::DemoAccount::Password);
        QProcess program;
        folder.Start(program,
                     {QStringLiteral("--smoke-login"), server::DemoAccount::Login, QStringLiteral("--smoke-stay")},
                     environment);
        ASSERT_TRUE(program.waitForStarted());
        QByteArray output;
        const bool loggedOn = WaitUntil(
            [&]() {
                output += program.readAllStandardOutput();
                return output.contains("Tessaria: logged on as ") || program.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(60));
        const auto stop = [&program]() {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished();
            }
        };
        if (!loggedOn || program.state() != QProcess::Running) {
            stop();
            FAIL() << "not logged on and waiting: " << output.toStdString()
                   << program.readAllStandardError().toStdString();
        }
        EXPECT_EQ(sessionsOf(server::DemoAccount::Login), 1);

        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
        const bool ended =
            WaitUntil([&program]() { return program.state() == QProcess::NotRunning; }, std::chrono::seconds(30));
        stop();
        const std::string errors = program.readAllStandardError().toStdString();
        ASSERT_TRUE(ended) << "still running 30 s after SIGTERM: " << errors;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "killed by the signal: " << errors;
        EXPECT_EQ(program.exitCode(), 0) << errors;
        EXPECT_EQ(sessionsOf(server::DemoAccount::Login), 0) << "the session is closed, not left to expire";
    }
}

} // namespace
