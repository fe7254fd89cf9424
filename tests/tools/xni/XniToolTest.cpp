/*
 * Runs the xni command-line program as a child process and checks its exit codes, its output and
 * the files it leaves. RunXni feeds the standard input and gathers the results, ReadAll fetches a
 * file's bytes, and each test works in a temporary directory of its own.
 */
#include "core/config/XniFile.h"
#include "tests/support/TestBuildPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun
{
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

TRun RunXni(const QStringList &aArguments, const QByteArray &aInput = {})
{
    QProcess process;
    process.start(QString::fromUtf8(TestBuildPaths::XniToolProgram), aArguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    process.write(aInput);
    // Closing the channel gives the tool its end of input. A tool that reads to the end would
    // otherwise wait until the limit below runs out.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray ReadAll(const QString &aFileName)
{
    QFile file(aFileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(XniTool, WriteThenShowRoundTripsAParamsFile)
{
    QTemporaryDir dir;
    const QString params = dir.filePath("params.xni");
    const QByteArray ini = "[Connection]\n"
                           "URL=http://127.0.0.1:8211/isapissl/DEMODEMO/VQISAPI%s.dll/datasnap/vq/THttpTessaria/\n"
                           "\n"
                           "[User]\n"
                           "CompanyCode=GMINA-Łódź\n"
                           "\n"
                           "[Updater]\n"
                           "UserName=aktualizacje\n"
                           "Password=tajne hasło\n"
                           "\n";
    const TRun written = RunXni({"write", params}, ini);
    ASSERT_EQ(written.ExitCode, 0) << written.Err.toStdString();
    EXPECT_FALSE(ReadAll(params).contains("CompanyCode")); // not readable at a glance

    // Opens the file through the TXniFile class with its key, so the result does not rest on the
    // tool's own show command alone.
    const TXniFile xni(params, XniFileKey());
    EXPECT_EQ(xni.ReadString("User", "CompanyCode", ""), QStringLiteral("GMINA-Łódź"));

    const TRun shown = RunXni({"show", params});
    ASSERT_EQ(shown.ExitCode, 0) << shown.Err.toStdString();
    // Compared byte for byte: section order, blank lines and the UTF-8 letters must all come back
    // as they went in.
    EXPECT_EQ(shown.Out, ini);
}

TEST(XniTool, WritesUnderTheXniNameAndRefusesInputWithoutSections)
{
    QTemporaryDir dir;
    // The extension is replaced, so settings.ini as the argument yields settings.xni. The input
    // has CRLF line ends, which must be accepted too.
    EXPECT_EQ(RunXni({"write", dir.filePath("settings.ini")}, "[S]\r\nK=v\r\n").ExitCode, 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("settings.xni")));
    EXPECT_FALSE(QFile::exists(dir.filePath("settings.ini")));

    // Kept to show that a refused write leaves the existing file as it was.
    const QByteArray before = ReadAll(dir.filePath("settings.xni"));
    const TRun empty = RunXni({"write", dir.filePath("settings.xni")}, "");
    EXPECT_EQ(empty.ExitCode, 1);
    EXPECT_EQ(ReadAll(dir.filePath("settings.xni")), before);

    EXPECT_EQ(RunXni({"show", dir.filePath("missing.xni")}).ExitCode, 1);
    // An unknown command gives 2, apart from the 1 of a known command that fails.
    EXPECT_EQ(RunXni({"frobnicate", "x"}).ExitCode, 2);
}
