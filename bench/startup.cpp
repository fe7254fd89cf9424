// Cold start of the program as a whole process: "Tessaria --smoke-test" (settings, globals,
// splash, the main window made and shown, no browser, ending just before the login) against a
// minimal Qt Widgets program that shows one QDialog and quits. Both run in turn on the headless
// platform, after one warm-up each; the program prints each one's wall time and peak resident
// memory (median, min, max) and the ratio of the medians and the median of the pairwise ratios.
//   bench_startup [RUNS]        (default 21)
#include "core/config/XniFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TRun
{
    double WallMs = 0;
    long PeakKb = 0;
    int ExitCode = -1;
};

// Starts aProgram with aArguments and the environment, waits for it, and reads the kernel's
// accounting of that one child.
TRun RunOnce(const std::string &aProgram, const std::vector<std::string> &aArguments)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(aProgram.c_str()));
    for (const std::string &argument : aArguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execv(aProgram.c_str(), argv.data());
        _exit(127);
    }
    TRun run;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return run;
    run.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.PeakKb = usage.ru_maxrss;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

template <class T> T Median(std::vector<T> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

template <class T> void PrintRow(const char *aName, const char *aUnit, const std::vector<T> &aValues)
{
    std::printf("  %-34s median %9.1f  min %9.1f  max %9.1f %s\n", aName, static_cast<double>(Median(aValues)),
                static_cast<double>(*std::min_element(aValues.begin(), aValues.end())),
                static_cast<double>(*std::max_element(aValues.begin(), aValues.end())), aUnit);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QDir root(folder.path());
    {
        // Nothing is asked of this server: the smoke test ends before the login.
        TXniFile params(root.filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"),
                           QStringLiteral("http://127.0.0.1:1/isapissl/X/VQISAPI%s.dll/datasnap/vq/THttpTessaria/"));
        params.WriteString(QStringLiteral("User"), QStringLiteral("CompanyCode"), QStringLiteral("DEMO"));
        params.UpdateFile();
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TESSARIA_PROGRAM_DIR", qPrintable(folder.path()), 1);
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(name, qPrintable(root.filePath(QString::fromLatin1(name))), 1);

    const std::string tessaria = TESSARIA_EXECUTABLE;
    const std::string dialog = STARTUP_DIALOG_EXECUTABLE;
    // Warm-up: the libraries in the page cache for both.
    if (RunOnce(tessaria, {"--smoke-test"}).ExitCode != 0 || RunOnce(dialog, {}).ExitCode != 0) {
        std::fprintf(stderr, "a program did not start and end cleanly\n");
        return 1;
    }
    std::vector<double> tessariaMs, dialogMs, ratios;
    std::vector<long> tessariaKb, dialogKb;
    for (int i = 0; i < runs; ++i) {
        const TRun a = RunOnce(tessaria, {"--smoke-test"});
        const TRun b = RunOnce(dialog, {});
        if (a.ExitCode != 0 || b.ExitCode != 0) {
            std::fprintf(stderr, "run %d failed (%d, %d)\n", i, a.ExitCode, b.ExitCode);
            return 1;
        }
        tessariaMs.push_back(a.WallMs);
        dialogMs.push_back(b.WallMs);
        ratios.push_back(a.WallMs / b.WallMs);
        tessariaKb.push_back(a.PeakKb);
        dialogKb.push_back(b.PeakKb);
    }
    std::printf("cold start, %d runs each, in turn, headless platform\n", runs);
    PrintRow("Tessaria --smoke-test wall", "ms", tessariaMs);
    PrintRow("one QDialog wall", "ms", dialogMs);
    PrintRow("Tessaria --smoke-test peak RSS", "kB", tessariaKb);
    PrintRow("one QDialog peak RSS", "kB", dialogKb);
    std::printf("  ratio of medians %.2fx, median of pairwise ratios %.2fx (goal <= 1.5x)\n",
                Median(tessariaMs) / Median(dialogMs), Median(ratios));
    std::printf("  peak memory ratio %.2fx\n",
                static_cast<double>(Median(tessariaKb)) / static_cast<double>(Median(dialogKb)));
    return 0;
}
