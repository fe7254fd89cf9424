// Tessaria starts and quits: without "params.xni" it says so and ends, with one it reaches the
// login (quitting there in the smoke-test mode); logging on through its login dialog, it loads
// the HTTP library with the first request, not before; the crypto and ZIP libraries are not there
// while the log-on dialog shows.
#include "server/demo/DemoSeed.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ServerHarness.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct TRun
{
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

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
}

TEST(TessariaSmoke, TheHttpLibraryComesWithTheFirstRequestNotBefore)
{
    TServerHarness harness;
    server::registerUserAccounts(harness.Server());
    server::registerDemoProcedures(harness.Server());
    server::seedDemoDatabase(harness.Server());
    server::seedDemoUserAccounts(harness.Server(), server::DemoAccount::CompanyCode);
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
    for (const char *library : {"libcrypto", "libzip", "libbz2", "an image format plugin", "the PC/SC library"})
        EXPECT_NE(at(("Tessaria: " + std::string(library) + " loaded at the log-on dialog: no\n").c_str()),
                  std::string::npos)
            << output;
    EXPECT_NE(at("Tessaria: logged on as "), std::string::npos) << output;
}

} // namespace
