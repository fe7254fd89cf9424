#pragma once

#include "platform/strings/StringList.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The background transfer of attachment files: one manager per logged-on session keeps a queue of
// uploads ("UploadFile", multipart/form-data streamed from disk) and downloads ("DownloadFile",
// written to a stream as the bytes arrive); one worker thread takes the waiting files one at a
// time in queue order and reports every change to the GUI thread, where all callbacks run.

enum THttpFileState
{
    hfsWaiting = 0,
    hfsInProgress = 1,
    hfsTranferOk = 2,
    hfsCancel = 3,
    hfsError = 4,
};

enum THttpFileKind
{
    hfkUpload = 0,
    hfkDownload = 1,
};

class THttpFile;
class THttpFileManager;

using TFileTranferChangeStateEvent = std::function<void(THttpFile *HttpFile, THttpFileState State)>;
using THttpFile_OnBeforeFileTransfer =
    std::function<void(THttpFileManager *aSender, THttpFile *aFile, TStringList &aCustomFormFields)>;
using THttpFile_OnFileTransferEvent = std::function<void(THttpFileManager *aSender, THttpFile *aFile)>;
using THttpFile_OnFileTransferWorkEvent =
    std::function<void(THttpFileManager *aSender, THttpFile *aFile, qint64 aValue, bool &aCancel)>;

// The text of a state for the user.
QString HttpFileStateText(THttpFileState AState);
// The state an "UploadFile" reply gives: element 0 of "result" is the integer 1, else an error.
THttpFileState UploadReplyState(const QByteArray &aReply);
// The "DownloadFile" body: the members in order, every name and value JSON-escaped.
QByteArray DownloadRequestBody(const QList<QPair<QString, QString>> &aMembers);
// A new GUID in braced upper-case text form (38 characters).
QString NewBracedGuid();

// One queued transfer. Its state is written by the worker and read anywhere; the other fields
// belong to the GUI thread while the file waits and to the worker while it runs.
class THttpFile
{
public:
    THttpFile(THttpFileKind aKind, const QString &aUrl, const QString &aFileName, const QString &aSubDir,
              const QString &aGuid, void *aData, TFileTranferChangeStateEvent aOnChangeState);
    ~THttpFile();
    THttpFile(const THttpFile &) = delete;
    THttpFile &operator=(const THttpFile &) = delete;

    void *Data() const { return fData; }
    void SetData(void *aValue) { fData = aValue; }
    THttpFileKind Kind() const { return fKind; }
    int Error() const { return fError; }
    // For an upload the full local path, for a download the file name as stored.
    const QString &FileName() const { return fFileName; }
    void SetFileName(const QString &aValue) { fFileName = aValue; }
    const QString &Url() const { return fUrl; }
    void SetUrl(const QString &aValue) { fUrl = aValue; }
    const QString &Guid() const { return fGuid; }
    void SetGuid(const QString &aValue) { fGuid = aValue; }
    const QString &SubDir() const { return fSubDir; }
    void SetSubDir(const QString &aValue) { fSubDir = aValue; }
    THttpFileState State() const { return fState.load(); }
    // Where a download is written; without one the worker makes a temporary file the file owns.
    QIODevice *Stream() const { return fStream; }
    // Frees an owned previous stream; the new one is the caller's.
    void SetStream(QIODevice *aValue);
    bool OwnStream() const { return fOwnStream; }
    const TFileTranferChangeStateEvent &OnChangeState() const { return fOnChangeState; }
    void SetOnChangeState(TFileTranferChangeStateEvent aValue) { fOnChangeState = std::move(aValue); }

private:
    friend class THttpFileTransferThread;
    friend class THttpFileManager;

    void *fData = nullptr;
    THttpFileKind fKind;
    int fError = 0;
    QString fFileName;
    QString fUrl;
    QString fGuid;
    QString fSubDir;
    std::atomic<THttpFileState> fState{hfsWaiting};
    QIODevice *fStream = nullptr;
    bool fOwnStream = false;
    TFileTranferChangeStateEvent fOnChangeState;
    // Asked for on the GUI thread, read by the worker as the transfer goes.
    std::atomic<bool> fCancelRequested{false};
    // Its owner was told its final state (GUI thread only).
    bool fFinalReported = false;
};

class THttpFileTransferThread;

class THttpFileManager : public QObject
{
public:
    THttpFileManager(const QString &aUrl, const QString &aUserName, const QString &aUserPassword);
    ~THttpFileManager() override;

    const QString &Url() const { return fUrl; }
    const QString &UserName() const { return fUserName; }
    const QString &UserPassword() const { return fUserPassword; }

    // aUrl: the server's REST base URL ending in "/"; the method name is added to it.
    THttpFile *AddFileToUpload(const QString &aUrl, const QString &aFileName, const QString &aSubDir,
                               const QString &aGuid, void *aData, TFileTranferChangeStateEvent aOnChangeState);
    THttpFile *AddFileToDownload(const QString &aUrl, const QString &aFileName, const QString &aSubDir,
                                 const QString &aGuid, void *aData, TFileTranferChangeStateEvent aOnChangeState);
    // Stops the worker: the running transfer is aborted (the worker's progress handler stops it),
    // and every file that has not ended, the running one among them, ends cancelled: its owner is
    // told so on this thread once the worker has gone. Nothing waits for the server.
    void ShutdownThread();
    // Cancels one file (GUI thread): a waiting one ends cancelled when its turn comes, without a
    // request; the running one is stopped at once, also when the server has stalled.
    void CancelFile(THttpFile *aFile);
    // One of the manager's callbacks is running on the GUI thread (it may be showing a modal box).
    bool InCallback() const { return fCallDepth > 0; }

    // Every file queued, finished ones included, in queue order.
    int Count() const;
    THttpFile *GetHttpFile(int ix) const;

    std::function<void()> OnAllFileTransfersFinished;
    THttpFile_OnBeforeFileTransfer OnBeforeFileTransfer;
    THttpFile_OnFileTransferEvent OnFileAddedToQueue;
    THttpFile_OnFileTransferWorkEvent OnFileTransferBegin;
    THttpFile_OnFileTransferEvent OnFileTransferFinished;
    THttpFile_OnFileTransferWorkEvent OnFileTransferPacket;

private:
    friend class THttpFileTransferThread;

    THttpFile *AddFile(THttpFileKind aKind, const QString &aUrl, const QString &aFileName, const QString &aSubDir,
                       const QString &aGuid, void *aData, TFileTranferChangeStateEvent aOnChangeState);
    friend void FreeHttpFileManager();

    // The first waiting file, nullptr when none; waits up to aIdleMs for one to be added.
    THttpFile *NextWaiting(int aIdleMs);
    // Runs aCall on the GUI thread and waits for it (the worker's side). Once the manager shuts
    // down nothing more is run and no call is waited for, not even one the GUI thread is still
    // inside (a handler showing a modal box): false then.
    bool Synchronize(const std::function<void()> &aCall);
    // Runs the calls the worker waits for (the GUI thread's side).
    void RunSynchronized();
    // Tells a file's owner its final state, then the finished event (GUI thread, once per file).
    void ReportFinal(THttpFile *aFile);
    void EnterCallback() { ++fCallDepth; }
    // When the manager was let go inside a callback, it goes once the outermost one has returned.
    void LeaveCallback();

    mutable std::mutex fLock;
    std::condition_variable fAdded;
    std::vector<std::unique_ptr<THttpFile>> fItems;
    bool fStopping = false;
    // Read by the worker's progress handler: the log-off stops the running transfer with it.
    std::atomic<bool> fAborting{false};

    std::mutex fSyncLock;
    std::condition_variable fSyncDone;
    std::deque<std::function<void()>> fSyncCalls;
    unsigned long long fSyncPosted = 0;
    unsigned long long fSyncRun = 0;
    bool fSyncReleased = false;

    int fCallDepth = 0;
    bool fFreePending = false;
    bool fShutDown = false;

    QString fUrl;
    QString fUserName;
    QString fUserPassword;
    std::unique_ptr<THttpFileTransferThread> fThread;
};

// The one manager of the session: nullptr before the log-on and after the log-off.
THttpFileManager *GetHttpFileManager();
// Frees the previous manager, then makes a new one unless the program is ending; answers it.
THttpFileManager *CreateHttpFileManager(const QString &AUrl, const QString &AUserName, const QString &AUserPassword);
// Shuts the manager down and frees it; GetHttpFileManager answers nullptr at once. Called from
// inside one of its callbacks (the idle log-off firing while a handler's message box is open), the
// manager stops at once and is freed once that callback has returned.
void FreeHttpFileManager();
// After this no manager is made again (the program is ending).
void FinalizeHttpFileTransfer();
