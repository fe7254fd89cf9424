// Cold start of the program as a whole process: "Tessaria --smoke-test" (settings, globals,
// splash, the main window made and shown, no browser, ending just before the login) against a
// minimal Qt Widgets program that shows one empty QDialog and quits, the yardstick of the goal; and,
// for scale, the same dialog holding two labelled edits and a button (the font found, loaded and
// drawn, which every window with text pays and the empty dialog never does). All run in turn on the
// headless platform, after one warm-up each; the program prints each one's wall time, processor
// time (user and system, the kernel's accounting of the child, which a loaded machine's waits for a
// core leave out) and peak resident memory (median, min, max), the ratios of the medians and the
// medians of the pairwise ratios, and the load average.
//   bench_startup [RUNS]        (default 21)
#include "bench/LoadAverage.h"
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
    double CpuMs = 0;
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
    const auto ms = [](const timeval &aTime) { return aTime.tv_sec * 1e3 + aTime.tv_usec / 1e3; };
    run.CpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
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
    struct TSide
    {
        const char *Name;
        std::string Program;
        std::vector<std::string> Arguments;
        std::vector<double> Ms;
        std::vector<double> CpuMs;
        std::vector<long> Kb;
    };
    TSide sides[] = {{"Tessaria --smoke-test", tessaria, {"--smoke-test"}, {}, {}, {}},
                     {"one empty QDialog", dialog, {}, {}, {}, {}},
                     {"one QDialog with text", dialog, {"--text"}, {}, {}, {}}};
    // Warm-up: the libraries in the page cache for all.
    for (const TSide &side : sides) {
        if (RunOnce(side.Program, side.Arguments).ExitCode != 0) {
            std::fprintf(stderr, "%s did not start and end cleanly\n", side.Name);
            return 1;
        }
    }
    const double loadBefore = LoadAverage();
    std::vector<double> ratios, textRatios, cpuRatios, cpuTextRatios;
    for (int i = 0; i < runs; ++i) {
        for (TSide &side : sides) {
            const TRun run = RunOnce(side.Program, side.Arguments);
            if (run.ExitCode != 0) {
                std::fprintf(stderr, "run %d of %s failed (%d)\n", i, side.Name, run.ExitCode);
                return 1;
            }
            side.Ms.push_back(run.WallMs);
            side.CpuMs.push_back(run.CpuMs);
            side.Kb.push_back(run.PeakKb);
        }
        ratios.push_back(sides[0].Ms.back() / sides[1].Ms.back());
        textRatios.push_back(sides[0].Ms.back() / sides[2].Ms.back());
        cpuRatios.push_back(sides[0].CpuMs.back() / sides[1].CpuMs.back());
        cpuTextRatios.push_back(sides[0].CpuMs.back() / sides[2].CpuMs.back());
    }
    std::printf("cold start, %d runs each, in turn, headless platform, load average %.2f before, %.2f after\n", runs,
                loadBefore, LoadAverage());
    for (const TSide &side : sides)
        PrintRow((std::string(side.Name) + " wall").c_str(), "ms", side.Ms);
    for (const TSide &side : sides)
        PrintRow((std::string(side.Name) + " processor").c_str(), "ms", side.CpuMs);
    for (const TSide &side : sides)
        PrintRow((std::string(side.Name) + " peak RSS").c_str(), "kB", side.Kb);
    const auto memoryRatio = [&sides](const TSide &aYardstick) {
        return static_cast<double>(Median(sides[0].Kb)) / static_cast<double>(Median(aYardstick.Kb));
    };
    std::printf("  against the empty dialog: ratio of medians %.2fx, median of pairwise ratios %.2fx (goal <= 1.5x)\n",
                Median(sides[0].Ms) / Median(sides[1].Ms), Median(ratios));
    std::printf("  against the empty dialog: processor time ratio of medians %.2fx, median of pairwise ratios %.2fx "
                "(goal <= 1.5x)\n",
                Median(sides[0].CpuMs) / Median(sides[1].CpuMs), Median(cpuRatios));
    std::printf("  against the empty dialog: peak memory ratio %.2fx (goal <= 1.4x)\n", memoryRatio(sides[1]));
    std::printf("  against the dialog with text: ratio of medians %.2fx, median of pairwise ratios %.2fx, "
                "peak memory ratio %.2fx\n",
                Median(sides[0].Ms) / Median(sides[2].Ms), Median(textRatios), memoryRatio(sides[2]));
    std::printf("  against the dialog with text: processor time ratio of medians %.2fx, median of pairwise ratios "
                "%.2fx\n",
                Median(sides[0].CpuMs) / Median(sides[2].CpuMs), Median(cpuTextRatios));
    return 0;
}
