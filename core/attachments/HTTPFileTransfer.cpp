/*
 * Runs queued uploads and downloads one at a time on a worker thread and reports progress and
 * outcome on the manager's thread. The worker takes the first file still in hfsWaiting, sends its
 * request and stores the final state, which ReportFinal tells the handlers once. It calls handlers
 * through Synchronize, which blocks it until the manager's event loop has run the call.
 * ShutdownThread releases that wait, joins the worker and cancels unfinished files, so it has to
 * run before the files are freed.
 */
#include "core/attachments/HTTPFileTransfer.h"

#include "core/rest/CustomObjectFromJSON.h"
#include "platform/http/HttpExceptions.h"
#include "platform/http/MyIdHTTP.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUuid>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Longest single wait for work, after which run() looks at its interruption flag again; a newly
// queued file ends the wait sooner through fAdded.
constexpr int IdlePollMs = 200;
constexpr int UploadConnectTimeoutMs = 1000;
// The reply to an upload comes once the server has stored the file: as long as a download may take.
constexpr int UploadReadTimeoutMs = 60000;
constexpr int DownloadConnectTimeoutMs = 1000;
constexpr int DownloadReadTimeoutMs = 60000;
// Progress reaches the GUI thread at most this often (and always at the end of a transfer).
constexpr auto PacketInterval = std::chrono::milliseconds(40);

struct TManagerGlobals
{
    std::unique_ptr<THttpFileManager> Manager;
    bool Finalized = false;
};

TManagerGlobals &ManagerGlobals()
{
    static TManagerGlobals globals;
    return globals;
}

QString JsonString(const QString &aText)
{
    // The text is wrapped in a one-element array and the two brackets are cut off again, so quotes
    // and escapes come from Qt: ["a\"b"] leaves "a\"b" with its outer quotes.
    const QByteArray array = QJsonDocument(QJsonArray{aText}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString HttpFileStateText(THttpFileState AState)
{
    switch (AState) {
    case hfsWaiting:
        return QStringLiteral("Przesyłanie pliku jeszcze się nie rozpoczęło.");
    case hfsInProgress:
        return QStringLiteral("Trwa przesyłanie pliku.");
    case hfsCancel:
        return QStringLiteral("Przesyłanie pliku przerwane przez użytkownika.");
    case hfsError:
        return QStringLiteral("Błąd. Nie przesłano pliku.");
    case hfsTranferOk:
        return QStringLiteral("Plik przesłano z powodzeniem.");
    }
    return {};
}

THttpFileState UploadReplyState(const QByteArray &aReply)
{
    const QJsonDocument document = QJsonDocument::fromJson(aReply);
    if (!document.isObject())
        return hfsError;
    // {"result":[1]} passes; {"result":1}, {"result":[]} and a reply that is no JSON object all
    // count as errors.
    const QJsonValue result = document.object().value(QLatin1String("result"));
    if (!result.isArray() || result.toArray().isEmpty())
        return hfsError;
    const QJsonValue first = result.toArray().first();
    // The integer 1 only: not true, not "1", not 1.5.
    return first.isDouble() && first.toDouble() == 1.0 ? hfsTranferOk : hfsError;
}

QByteArray DownloadRequestBody(const QList<QPair<QString, QString>> &aMembers)
{
    // The members keep the order of the list, whereas a QJsonObject would sort them by name: b=1,
    // a=2 gives {"b":"1","a":"2"}.
    QStringList members;
    for (const auto &[name, value] : aMembers)
        members.append(JsonString(name) + QLatin1Char(':') + JsonString(value));
    return (QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
}

QString NewBracedGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// --- THttpFile ---

THttpFile::THttpFile(THttpFileKind aKind, const QString &aUrl, const QString &aFileName, const QString &aSubDir,
                     const QString &aGuid, void *aData, TFileTranferChangeStateEvent aOnChangeState)
    : fData(aData), fKind(aKind), fFileName(aFileName), fUrl(aUrl), fGuid(aGuid), fSubDir(aSubDir),
      fOnChangeState(std::move(aOnChangeState))
{
}

THttpFile::~THttpFile()
{
    SetStream(nullptr);
}

// A stream set here stays the caller's and has to outlive its use by the file. Only the temporary
// file that DownloadFileRequest makes is owned, and it is deleted when replaced or when the file
// is destroyed. Setting the current pointer again changes nothing, so an owned stream is not
// deleted while still in use.
void THttpFile::SetStream(QIODevice *aValue)
{
    if (aValue == fStream)
        return;
    if (fOwnStream)
        delete fStream;
    fStream = aValue;
    fOwnStream = false;
}

// --- the worker ---

class THttpFileTransferThread : public QThread
{
public:
    THttpFileTransferThread(THttpFileManager *aOwner)
        : fOwner(aOwner), fURL(aOwner->Url()), fUserName(aOwner->UserName()), fUserPassword(aOwner->UserPassword())
    {
    }

protected:
    void run() override;

private:
    THttpFileState Transfer();
    THttpFileState UploadFileRequest(TMyIdHTTP &aHttp);
    THttpFileState DownloadFileRequest(TMyIdHTTP &aHttp);
    bool OnProgress(const THttpProgress &aProgress);
    // The log-off or the file's own cancel asks the running transfer to stop.
    bool Stopped() const { return fOwner->fAborting.load() || fCurrentFile->fCancelRequested.load(); }
    // Calls a work event on the GUI thread and takes its cancel answer.
    void WorkEvent(const THttpFile_OnFileTransferWorkEvent THttpFileManager::*aEvent, qint64 aValue);
    QString CustomField(const QString &aName, bool &aFound) const;

    // The file run() is working on, null between transfers; Stopped() dereferences it, so it may
    // be called only while a file is current.
    THttpFile *fCurrentFile = nullptr;
    THttpFileManager *fOwner;
    qint64 fWorkCountMax = 0;
    qint64 fWorkCount = 0;
    bool fWorkBegun = false;
    Clock::time_point fLastPacket;
    // Name and value pairs that OnBeforeFileTransfer fills in for the current file. A GUID or
    // SubDir given here replaces the file's own.
    TStringList fCustomFormFields;
    QString fURL;
    QString fUserName;
    QString fUserPassword;
    // The cancel verdict for the current file, reset for each one. Once set it wins over whatever
    // Transfer() answers, even hfsTranferOk.
    bool fCancel = false;
};

void THttpFileTransferThread::run()
{
    bool transferred = false;
    bool idleAnnounced = false;
    while (!isInterruptionRequested()) {
        // Null means either a quiet interval or a shutdown; the loop condition tells the two
        // apart.
        THttpFile *file = fOwner->NextWaiting(IdlePollMs);
        if (!file) {
            // Once after each run of transfers, not at every poll.
            if (transferred && !idleAnnounced && !isInterruptionRequested()) {
                idleAnnounced = true;
                fOwner->Synchronize([this]() {
                    if (fOwner->OnAllFileTransfersFinished)
                        fOwner->OnAllFileTransfersFinished();
                });
            }
            continue;
        }
        fCancel = false;
        transferred = true;
        idleAnnounced = false;
        fCurrentFile = file;
        // The file leaves hfsWaiting before the handlers hear of it, so State() already agrees
        // with the state they are passed.
        file->fState = hfsInProgress;
        fCustomFormFields.Clear();
        // Unless a shutdown releases the worker, it waits here until both handlers have returned,
        // so the form fields are complete before Transfer() reads them.
        fOwner->Synchronize([this, file]() {
            if (file->fOnChangeState)
                file->fOnChangeState(file, hfsInProgress);
            if (fOwner->OnBeforeFileTransfer)
                fOwner->OnBeforeFileTransfer(fOwner, file, fCustomFormFields);
        });
        THttpFileState state = hfsError;
        // A cancel asked for while the file was still queued, or by one of the handlers just
        // called, ends it here without any request being sent.
        if (Stopped()) {
            fCancel = true;
        } else {
            try {
                state = Transfer();
            } catch (...) {
                state = hfsError;
            }
        }
        if (fCancel)
            state = hfsCancel;
        // Stored before the report because ReportFinal reads the state from the file.
        file->fState = state;
        // Once the manager shuts down, it tells the owner itself.
        fOwner->Synchronize([this, file]() { fOwner->ReportFinal(file); });
        fCurrentFile = nullptr;
    }
}

THttpFileState THttpFileTransferThread::Transfer()
{
    TCustomObjectFromJSON client(fURL, fUserName, fUserPassword);
    TMyIdHTTP &http = *client.IdHttp();
    http.SetRequestContentType(QString());
    http.SetRequestAccept(QStringLiteral("text/html, */*"));
    http.SetUseGZip(false);
    http.SetGzipThreshold(0);
    // Cleared for each request, so that the first progress of this file raises OnFileTransferBegin
    // again.
    fWorkBegun = false;
    fWorkCount = 0;
    fWorkCountMax = 0;
    http.SetProgressHandler([this](const THttpProgress &aProgress) { return OnProgress(aProgress); });
    // A request that was stopped may end here in any way: OnProgress has set fCancel first, and
    // run() turns the result into hfsCancel.
    try {
        return fCurrentFile->fKind == hfkUpload ? UploadFileRequest(http) : DownloadFileRequest(http);
    } catch (const std::exception &) {
        return hfsError;
    }
}

// Runs on the worker during the request; false asks the request to stop. The first call that knows
// a size or a byte count raises the begin event, later ones raise packet events as the count
// changes.
bool THttpFileTransferThread::OnProgress(const THttpProgress &aProgress)
{
    // Asked about every 100 ms even while the server is silent.
    if (Stopped()) {
        fCancel = true;
        return false;
    }
    const bool upload = fCurrentFile->fKind == hfkUpload;
    const qint64 total = upload ? aProgress.UploadTotal : aProgress.DownloadTotal;
    const qint64 done = upload ? aProgress.Uploaded : aProgress.Downloaded;
    if (!fWorkBegun) {
        // The size is known once the body starts (an upload) or the reply's head is in.
        if (total <= 0 && done <= 0)
            return true;
        fWorkBegun = true;
        fWorkCountMax = total;
        WorkEvent(&THttpFileManager::OnFileTransferBegin, total);
        if (fCancel)
            return false;
        // Put one interval into the past, so the first packet is not held back by the limit below.
        fLastPacket = Clock::now() - PacketInterval;
    }
    // The calls made while nothing moves bring the same count and raise no event.
    if (done == fWorkCount)
        return true;
    fWorkCount = done;
    const Clock::time_point now = Clock::now();
    // With a total of 1000 bytes, a count of 400 only 10 ms after the last packet is skipped,
    // while 1000 is reported however soon it comes.
    if (now - fLastPacket < PacketInterval && done != fWorkCountMax)
        return true;
    fLastPacket = now;
    WorkEvent(&THttpFileManager::OnFileTransferPacket, done);
    return !fCancel;
}

// The event is passed as a member pointer and looked up inside the synchronized call, so the
// worker never reads a handler that the manager's thread may be replacing.
void THttpFileTransferThread::WorkEvent(const THttpFile_OnFileTransferWorkEvent THttpFileManager::*aEvent,
                                        qint64 aValue)
{
    THttpFile *file = fCurrentFile;
    fOwner->Synchronize([this, file, aEvent, aValue]() {
        const THttpFile_OnFileTransferWorkEvent &event = fOwner->*aEvent;
        bool cancel = false;
        if (event)
            event(fOwner, file, aValue, cancel);
        // Only a handler sets the flag, and only here.
        if (cancel)
            fCancel = true;
    });
}

// aFound tells a field with an empty value from a missing one. The name must match in letter case,
// and the first match wins.
QString THttpFileTransferThread::CustomField(const QString &aName, bool &aFound) const
{
    for (int i = 0; i < fCustomFormFields.Count(); ++i) {
        if (fCustomFormFields.Names(i) == aName) {
            aFound = true;
            return fCustomFormFields.ValueFromIndex(i);
        }
    }
    aFound = false;
    return {};
}

THttpFileState THttpFileTransferThread::UploadFileRequest(TMyIdHTTP &aHttp)
{
    THttpFile *file = fCurrentFile;
    QList<THttpFormPart> parts;
    for (int i = 0; i < fCustomFormFields.Count(); ++i)
        parts.append(
            THttpFormPart::Field(fCustomFormFields.Names(i).toUtf8(), fCustomFormFields.ValueFromIndex(i).toUtf8()));
    bool found = false;
    CustomField(QStringLiteral("GUID"), found);
    if (!found) {
        QString guid = file->fGuid;
        // A file queued without a GUID gets one now. It is written on the manager's thread, where
        // the handlers read it, so that they can learn under which GUID the file was sent.
        if (guid.isEmpty()) {
            guid = NewBracedGuid();
            fOwner->Synchronize([file, guid]() { file->fGuid = guid; });
        }
        parts.append(THttpFormPart::Field("GUID", guid.toUtf8()));
    }
    CustomField(QStringLiteral("SubDir"), found);
    if (!found)
        parts.append(THttpFormPart::Field("SubDir", file->fSubDir.toUtf8()));
    // Checked before connecting: a missing file, a folder or an unreadable file fails without a
    // request.
    const QFileInfo info(file->fFileName);
    if (!info.isFile() || !info.isReadable())
        return hfsError;
    THttpFormPart filePart;
    filePart.Name = "FileName";
    filePart.FilePath = info.absoluteFilePath();
    filePart.FileName = info.fileName().toUtf8();
    // MatchExtension goes by the name alone and does not open the file; an unknown extension gives
    // application/octet-stream.
    filePart.ContentType = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name().toUtf8();
    parts.append(filePart);

    aHttp.SetConnectTimeout(UploadConnectTimeoutMs);
    aHttp.SetReadTimeout(UploadReadTimeoutMs);
    QByteArray reply;
    aHttp.PostForm(file->fUrl, parts, reply);
    return UploadReplyState(reply);
}

THttpFileState THttpFileTransferThread::DownloadFileRequest(TMyIdHTTP &aHttp)
{
    THttpFile *file = fCurrentFile;
    QList<QPair<QString, QString>> members;
    for (int i = 0; i < fCustomFormFields.Count(); ++i)
        members.append({fCustomFormFields.Names(i), fCustomFormFields.ValueFromIndex(i)});
    bool found = false;
    CustomField(QStringLiteral("GUID"), found);
    if (!found) {
        // Unlike an upload, a download cannot make up a GUID, since a new one would name no stored
        // file.
        if (file->fGuid.isEmpty())
            return hfsError;
        members.append({QStringLiteral("GUID"), file->fGuid});
    }
    CustomField(QStringLiteral("SubDir"), found);
    if (!found)
        members.append({QStringLiteral("SubDir"), file->fSubDir});
    members.append({QStringLiteral("FileName"), QFileInfo(file->fFileName).fileName()});

    if (!file->fStream) {
        // Never in memory: a temporary file of the file's own.
        auto temporary = std::make_unique<QTemporaryFile>();
        if (!temporary->open())
            return hfsError;
        file->fStream = temporary.release();
        file->fOwnStream = true;
    }
    QIODevice &stream = *file->fStream;
    // Old content is dropped first, or a shorter file would keep its tail: 60 new bytes over 100
    // old ones would leave 40 behind. A device of another kind is only rewound.
    if (auto *device = qobject_cast<QFileDevice *>(&stream))
        device->resize(0);
    else if (auto *buffer = qobject_cast<QBuffer *>(&stream))
        buffer->buffer().clear();
    stream.seek(0);

    aHttp.SetConnectTimeout(DownloadConnectTimeoutMs);
    aHttp.SetReadTimeout(DownloadReadTimeoutMs);
    const THttpResponse response = aHttp.PostToSink(file->fUrl, DownloadRequestBody(members), stream);
    // QFileDevice buffers its writes; flushing lets a reader that opens the file by name see all
    // the bytes.
    if (auto *device = qobject_cast<QFileDevice *>(&stream))
        device->flush();
    if (response.Status >= 200 && response.Status < 300)
        return hfsTranferOk;
    if (response.Status == 403) {
        // The whole program's session is dropped; asking who the user is logs on again, and
        // the caller starts the download anew.
        aHttp.ClearPragma();
        static const QRegularExpression method(QStringLiteral("DownloadFile"),
                                               QRegularExpression::CaseInsensitiveOption);
        QString url = file->fUrl;
        // An address ending in DownloadFile becomes one ending in GetCurrentUserId/ and the
        // encoded user name.
        url.replace(method, QStringLiteral("GetCurrentUserId/") + EncodePathArgument(fUserName));
        static_cast<void>(aHttp.Get(url));
    }
    return hfsError;
}

// --- THttpFileManager ---

THttpFileManager::THttpFileManager(const QString &aUrl, const QString &aUserName, const QString &aUserPassword)
    : fUrl(aUrl), fUserName(aUserName), fUserPassword(aUserPassword)
{
    // Started in the constructor's body, when all members exist, because the worker uses the
    // manager at once.
    fThread = std::make_unique<THttpFileTransferThread>(this);
    fThread->start();
}

THttpFileManager::~THttpFileManager()
{
    // The worker is joined and the last reports are made while the files still exist; clearing the
    // list first would leave both with dangling pointers.
    ShutdownThread();
    fThread.reset();
    std::lock_guard lock(fLock);
    fItems.clear();
}

// Only the outermost callback may free the manager: a handler that queues a file nests a second
// one, and leaving that brings the depth from 2 to 1. deleteLater keeps the object alive for the
// callers still on the stack.
void THttpFileManager::LeaveCallback()
{
    --fCallDepth;
    if (fCallDepth == 0 && fFreePending)
        deleteLater();
}

void THttpFileManager::ReportFinal(THttpFile *aFile)
{
    if (aFile->fFinalReported)
        return;
    // Set before the handlers run, so that a handler which shuts the manager down does not get the
    // same file reported twice.
    aFile->fFinalReported = true;
    const THttpFileState state = aFile->State();
    EnterCallback();
    try {
        if (aFile->fOnChangeState)
            aFile->fOnChangeState(aFile, state);
        if (OnFileTransferFinished)
            OnFileTransferFinished(this, aFile);
    } catch (...) {
        // A handler's failure stops neither the queue nor the log-off.
    }
    LeaveCallback();
}

// Only raises a flag. A running transfer sees it at its next progress call, a waiting file when
// its turn comes; a finished file keeps its state.
void THttpFileManager::CancelFile(THttpFile *aFile)
{
    if (aFile)
        aFile->fCancelRequested = true;
}

THttpFile *THttpFileManager::AddFile(THttpFileKind aKind, const QString &aUrl, const QString &aFileName,
                                     const QString &aSubDir, const QString &aGuid, void *aData,
                                     TFileTranferChangeStateEvent aOnChangeState)
{
    // The method name is appended directly, so aUrl has to end with its separator.
    const QString method = aKind == hfkUpload ? QStringLiteral("UploadFile") : QStringLiteral("DownloadFile");
    auto file =
        std::make_unique<THttpFile>(aKind, aUrl + method, aFileName, aSubDir, aGuid, aData, std::move(aOnChangeState));
    // Stays valid until the manager is destroyed: the list holds the files by pointer, and
    // finished ones stay in it.
    THttpFile *result = file.get();
    // Told before the worker can see the file.
    if (OnFileAddedToQueue) {
        EnterCallback();
        try {
            OnFileAddedToQueue(this, result);
        } catch (...) {
            // The depth is restored before the error goes on to the caller; the file was not
            // queued yet and is freed with its unique_ptr.
            LeaveCallback();
            throw;
        }
        LeaveCallback();
    }
    bool stopped = false;
    {
        std::lock_guard lock(fLock);
        // Read under the same lock as the insertion: if false, the file is in the list in time for
        // the shutdown's sweep; if true, it is ended below.
        stopped = fStopping;
        fItems.push_back(std::move(file));
    }
    if (stopped) {
        // Nothing runs it any more (the log-off came first): it ends here, not never.
        result->fState = hfsCancel;
        ReportFinal(result);
        return result;
    }
    fAdded.notify_all();
    return result;
}

THttpFile *THttpFileManager::AddFileToUpload(const QString &aUrl, const QString &aFileName, const QString &aSubDir,
                                             const QString &aGuid, void *aData,
                                             TFileTranferChangeStateEvent aOnChangeState)
{
    return AddFile(hfkUpload, aUrl, aFileName, aSubDir, aGuid, aData, std::move(aOnChangeState));
}

THttpFile *THttpFileManager::AddFileToDownload(const QString &aUrl, const QString &aFileName, const QString &aSubDir,
                                               const QString &aGuid, void *aData,
                                               TFileTranferChangeStateEvent aOnChangeState)
{
    return AddFile(hfkDownload, aUrl, aFileName, aSubDir, aGuid, aData, std::move(aOnChangeState));
}

// Files are taken in the order they were queued. The predicate is tested under the lock, so a file
// added just before the wait is not missed. During a shutdown the wait answers null even with
// files waiting, which ShutdownThread then cancels.
THttpFile *THttpFileManager::NextWaiting(int aIdleMs)
{
    std::unique_lock lock(fLock);
    const auto waiting = [this]() -> THttpFile * {
        for (const auto &file : fItems)
            if (file->State() == hfsWaiting)
                return file.get();
        return nullptr;
    };
    if (THttpFile *file = waiting())
        return file;
    fAdded.wait_for(lock, std::chrono::milliseconds(aIdleMs), [&]() { return fStopping || waiting() != nullptr; });
    return fStopping ? nullptr : waiting();
}

int THttpFileManager::Count() const
{
    std::lock_guard lock(fLock);
    return static_cast<int>(fItems.size());
}

THttpFile *THttpFileManager::GetHttpFile(int ix) const
{
    std::lock_guard lock(fLock);
    return ix >= 0 && ix < static_cast<int>(fItems.size()) ? fItems[static_cast<size_t>(ix)].get() : nullptr;
}

// Must not be called on the manager's own thread, which would then wait for its own event loop.
// Calls run in the order posted, so ticket 3 is done once fSyncRun reaches 3. False means the call
// had not finished when the shutdown released the wait; it may have been dropped or may still be
// running.
bool THttpFileManager::Synchronize(const std::function<void()> &aCall)
{
    unsigned long long ticket = 0;
    {
        std::lock_guard lock(fSyncLock);
        if (fSyncReleased)
            return false;
        fSyncCalls.push_back([aCall]() {
            try {
                aCall();
            } catch (...) {
                // A handler's failure never reaches the worker.
            }
        });
        ticket = ++fSyncPosted;
    }
    QMetaObject::invokeMethod(
        this, [this]() { RunSynchronized(); }, Qt::QueuedConnection);
    std::unique_lock lock(fSyncLock);
    fSyncDone.wait(lock, [&]() { return fSyncRun >= ticket || fSyncReleased; });
    return fSyncRun >= ticket;
}

void THttpFileManager::RunSynchronized()
{
    // One pass empties the queue, so a later queued invocation may find nothing left to do.
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(fSyncLock);
            if (fSyncCalls.empty())
                return;
            // Taken out under the lock but run without it, since a handler may start a nested
            // event loop or shut the manager down, and both need fSyncLock.
            call = std::move(fSyncCalls.front());
            fSyncCalls.pop_front();
        }
        EnterCallback();
        call();
        // Let go inside the call: this object lives on until the event loop deletes it.
        const bool freed = fCallDepth == 1 && fFreePending;
        LeaveCallback();
        {
            std::lock_guard lock(fSyncLock);
            // Counted only after the call has returned, because the worker goes on as soon as its
            // ticket is reached.
            ++fSyncRun;
        }
        fSyncDone.notify_all();
        if (freed)
            return;
    }
}

void THttpFileManager::ShutdownThread()
{
    // A second call does nothing, as when the destructor follows a shutdown made from inside a
    // callback.
    if (!fThread || fShutDown)
        return;
    fShutDown = true;
    fThread->requestInterruption();
    // Set before the worker is woken, so that a file it still picks up is stopped instead of sent.
    fAborting = true;
    {
        std::lock_guard lock(fLock);
        // Changed under the lock the worker's wait uses; otherwise the notification could fall
        // between its test and its sleep and be missed.
        fStopping = true;
    }
    fAdded.notify_all();
    // The worker waits for no call of this thread any more, not even one this thread is still
    // inside (the log-off may come from a handler's modal box): it only has to leave its
    // transfer, which its progress handler does within a tenth of a second.
    {
        std::lock_guard lock(fSyncLock);
        fSyncReleased = true;
        fSyncCalls.clear();
    }
    fSyncDone.notify_all();
    fThread->wait();
    std::vector<THttpFile *> unreported;
    {
        std::lock_guard lock(fLock);
        for (const auto &file : fItems) {
            if (file->fFinalReported)
                continue;
            const THttpFileState state = file->State();
            // A file that reached its end without being reported keeps that result: a finished
            // upload is still announced as hfsTranferOk.
            if (state == hfsWaiting || state == hfsInProgress)
                file->fState = hfsCancel;
            unreported.push_back(file.get());
        }
    }
    // Outside the lock: a handler may queue a file (it ends cancelled at once).
    for (THttpFile *file : unreported)
        ReportFinal(file);
}

// --- the session's manager ---

THttpFileManager *GetHttpFileManager()
{
    return ManagerGlobals().Manager.get();
}

THttpFileManager *CreateHttpFileManager(const QString &AUrl, const QString &AUserName, const QString &AUserPassword)
{
    // The old manager's files are cancelled and reported before the new manager exists.
    FreeHttpFileManager();
    if (!ManagerGlobals().Finalized)
        ManagerGlobals().Manager = std::make_unique<THttpFileManager>(AUrl, AUserName, AUserPassword);
    return GetHttpFileManager();
}

void FreeHttpFileManager()
{
    // Taken out of the global first, so that handlers called during the shutdown get null from
    // GetHttpFileManager. Outside a callback the manager is then destroyed on return, and its
    // destructor does the shutdown.
    std::unique_ptr<THttpFileManager> manager = std::move(ManagerGlobals().Manager);
    if (!manager)
        return;
    if (!manager->InCallback())
        return;
    // The callback that is running still uses the manager and its files after it returns.
    manager->ShutdownThread();
    // Ownership passes to the pending flag: the outermost LeaveCallback schedules the deletion.
    THttpFileManager *pending = manager.release();
    pending->fFreePending = true;
}

// After this CreateHttpFileManager answers null, as nothing resets Finalized.
void FinalizeHttpFileTransfer()
{
    FreeHttpFileManager();
    ManagerGlobals().Finalized = true;
}
