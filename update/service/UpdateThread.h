#pragma once

#include "update/service/UpdateLog.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>

// One update run: stop the running program, copy the new files over the program's folder and
// save the run's log into the update folder. The service owns the thread and never frees it
// while it runs; a run, once started, always runs to its end.
class TUpdateThread : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY(TUpdateThread)

public:
    struct TTimings
    {
        // The pause before the run, so that the client's polls see it running.
        std::chrono::milliseconds StartDelay{1000};
        // How long a program asked to end may take before it is killed.
        std::chrono::milliseconds KillGrace{5000};
    };

    // aFileName: the canonical path of the program; aUpdateFolder: the checked folder.
    TUpdateThread(const QString &aFileName, const QString &aUpdateFolder, TTimings aTimings);
    ~TUpdateThread() override;

    bool Running() const { return fRunning.load(); }
    void MarkRunning() { fRunning.store(true); }
    // Whether the run ended well: something copied and nothing failed.
    bool Succeeded() const { return FSucceeded.load(); }

    // Ends every process whose executable is exactly aProgram (SIGTERM, then SIGKILL after
    // aGrace); answers how many ended.
    static int KillTasks(const QString &aProgram, std::chrono::milliseconds aGrace);
    // Copies the regular files of aSources (all below aUpdateFolder) to the same relative places
    // below aTargetFolder, each through a temporary file renamed over the target. Answers the
    // number copied; aErrors counts the files refused or failed, each logged.
    static int CopyFiles(const QStringList &aSources, const QString &aUpdateFolder, const QString &aTargetFolder,
                         TUpdateLog &aLog, int &aErrors);
    // Every entry below aFolder, without following links; links and other non-regular files are
    // listed too, for CopyFiles to refuse.
    static QStringList ListFiles(const QString &aFolder);

protected:
    void run() override;

private:
    QString fFileName;
    QString fUpdateFolder;
    TTimings FTimings;
    std::atomic<bool> fRunning{false};
    std::atomic<bool> FSucceeded{false};
};
