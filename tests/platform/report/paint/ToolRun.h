#pragma once

// A program the tests run (the report tool, poppler, zbar, LibreOffice): its exit code and output.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct TToolRun
{
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

inline TToolRun RunTool(const QString &aProgram, const QStringList &aArguments, const QString &aDir = {})
{
    QProcess process;
    if (!aDir.isEmpty())
        process.setWorkingDirectory(aDir);
    process.start(aProgram, aArguments);
    EXPECT_TRUE(process.waitForStarted(10000)) << aProgram.toStdString();
    EXPECT_TRUE(process.waitForFinished(180000)) << aProgram.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}
