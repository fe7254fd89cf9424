// Tessaria starts and quits: without "params.xni" it says so and ends, with one it reaches the
// login (quitting there in the smoke-test mode).
#include "core/config/XniFile.h"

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

} // namespace
