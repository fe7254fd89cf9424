#pragma once

#include "shell/update/UpdateManifest.h"
#include "update/service/FolderAccess.h"
#include "update/service/UpdateLog.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <optional>

#include <sys/types.h>

// What a run installs: the program, the update folder opened when it was named, and the manifest
// whose signature verified.
struct TUpdateRun
{
    QString Program;    // the canonical path of the program to update
    QString FolderName; // the update folder as named, for the log
    TFd Folder;         // the update folder
    TUpdateManifest Manifest;
    QByteArray ManifestText;
    QByteArray SignatureText;
    // The user who asked for the run, when the service knows it.
    std::optional<uid_t> AskingUid;
};

// One update run. Every file of the update is first read through the open update folder, checked
// against the manifest while it is copied into a temporary file beside its target, and given the
// manifest's mode; only when every file matched are the running programs the update concerns
// stopped (those of the asking user's, and every one whose executable the new files replace) and
// the temporary files renamed over their targets. A mismatch anywhere installs nothing and stops
// nothing. The service's own program is never replaced. The log is saved as
// "update_log.txt" in the update folder. The service owns the thread and never frees it while it
// runs; a run, once started, always runs to its end.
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

    TUpdateThread(TUpdateRun aRun, TTimings aTimings);
    ~TUpdateThread() override;

    bool Running() const { return fRunning.load(); }
    void MarkRunning() { fRunning.store(true); }
    // Whether the run ended well: every file verified and installed.
    bool Succeeded() const { return FSucceeded.load(); }

    // Ends every process whose executable is exactly aProgram and that aUid runs (any user's
    // when aUid is not given), and every process of any user whose executable is one of
    // aReplaced (SIGTERM, then SIGKILL after aGrace); answers how many ended.
    static int KillTasks(const QString &aProgram, std::optional<uid_t> aUid, const QStringList &aReplaced,
                         std::chrono::milliseconds aGrace);

protected:
    void run() override;

private:
    TUpdateRun FRun;
    TTimings FTimings;
    std::atomic<bool> fRunning{false};
    std::atomic<bool> FSucceeded{false};
};
