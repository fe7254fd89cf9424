// Tessaria starts and quits: without "params.xni" it says so and ends, with one it reaches the
// login (quitting there in the smoke-test mode); logging on through its login dialog, it loads
// the HTTP library with the first request, not before.
#include "core/config/XniFile.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/ServerHarness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun
{
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

TRun RunTessaria(const QString &aProgramDir)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESSARIA_PROGRAM_DIR"), aProgramDir);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), aProgramDir + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), aProgramDir + QStringLiteral("/data"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARIA_EXECUTABLE), {QStringLiteral("--smoke-test")});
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

TEST(TessariaSmoke, WithoutParamsFileItSaysSoAndEnds)
{
    QTemporaryDir folder;
    const TRun run = RunTessaria(folder.path());
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Errors.contains(QStringLiteral("Brak pliku parametrów!"))) << run.Errors.toStdString();
}

TEST(TessariaSmoke, WithParamsFileItStartsAgainstTheConfiguredServer)
{
    QTemporaryDir folder;
    {
        TXniFile params(folder.filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"),
                           QStringLiteral("http://127.0.0.1:1/isapissl/X/VQISAPI%s.dll/datasnap/vq/THttpTessaria/"));
        params.WriteString(QStringLiteral("User"), QStringLiteral("CompanyCode"), QStringLiteral("DEMO"));
        params.UpdateFile();
    }
    const TRun run = RunTessaria(folder.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("VQISAPI225.dll"))) << run.Output.toStdString();
    // No browser was made, so the engine's libraries were never loaded.
    EXPECT_TRUE(run.Output.contains(QStringLiteral("Tessaria: browser engine loaded: no\n")))
        << run.Output.toStdString();
}

TEST(TessariaSmoke, TheHttpLibraryComesWithTheFirstRequestNotBefore)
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
    // No browser engine: this run is about the program's own libraries.
    QFile marker(root.filePath(QStringLiteral("start/NoChromiumOnStart.ini")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESSARIA_PROGRAM_DIR"), folder.path());
    environment.insert(QStringLiteral("TESSARIA_SMOKE_PASSWORD"), server::DemoAccount::Password);
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QLatin1String(name), root.filePath(QLatin1String(name)));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root.filePath(QStringLiteral("start")));
    program.start(QStringLiteral(TESSARIA_EXECUTABLE), {QStringLiteral("--smoke-login"), server::DemoAccount::Login});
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
    EXPECT_NE(at("Tessaria: logged on as "), std::string::npos) << output;
}

} // namespace
