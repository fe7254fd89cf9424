// The attachment transfer queue against the project's server over real sockets: queue order, the
// GUID an upload makes, the download body, the reply's reading, cancelling, the session's end,
// and the server's own checks of who reaches which file.
#include "core/attachments/HTTPFileTransfer.h"
#include "platform/http/HttpSession.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "tests/support/ServerHarness.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

#include <gtest/gtest.h>

namespace {

using server::Fault;

// Runs the real queue against a server of its own for each test. Tests queue files, wait for their
// end states, and then compare what the callbacks reported with the requests in the server's
// journal.
class TransferQueue : public ::testing::Test
{
protected:
    // A fatal assertion can't be used in a constructor, hence EXPECT.
    TransferQueue() { EXPECT_TRUE(FDir.isValid()); }
    // Ends whatever still runs before the harness and the folder with the uploaded files are
    // destroyed.
    ~TransferQueue() override { FreeHttpFileManager(); }

    // Puts a manager for this login in place as the shared one. The reference and every THttpFile
    // of it hold until FreeHttpFileManager(), which tests call themselves when they play a
    // log-out.
    THttpFileManager &Manager(const QString &aLogin = TServerHarness::UserLogin,
                              const QString &aPassword = TServerHarness::UserPassword)
    {
        return *CreateHttpFileManager(Harness.BaseUrl(), aLogin, aPassword);
    }

    // Writing a name again replaces the earlier content, so a loop can use the same name in each
    // round.
    QString LocalFile(const QString &aName, const QByteArray &aBytes)
    {
        const QString path = FDir.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return path;
    }

    // The three states a file does not leave again; waiting and in progress are the ones before
    // them.
    static bool Finished(const THttpFile *aFile)
    {
        const THttpFileState state = aFile->State();
        return state == hfsTranferOk || state == hfsCancel || state == hfsError;
    }

    // Gives up after 30 seconds and returns false, so callers assert the result. Files that failed
    // or were cancelled count as finished too, and the test has to check the state itself.
    static bool WaitFor(const QList<THttpFile *> &aFiles)
    {
        return WaitUntil(
            [&]() { return std::all_of(aFiles.begin(), aFiles.end(), [](THttpFile *f) { return Finished(f); }); },
            std::chrono::seconds(30));
    }

    // Looks for the text anywhere in the request's target, so a method name with a parameter, such
    // as "GetCurrentUserId/kasjer", works as well. The entries keep the journal's order.
    QList<server::JournalEntry> Requests(const QByteArray &aMethod) const
    {
        QList<server::JournalEntry> found;
        for (const server::JournalEntry &entry : Harness.Journal())
            if (entry.target.contains(aMethod))
                found.append(entry);
        return found;
    }

    TServerHarness Harness;
    QTemporaryDir FDir;
};

// An upload, a download and another upload are queued together. The recorded states must not
// overlap: each file ends before the next begins, whatever its direction.
TEST_F(TransferQueue, QueuedFilesTransferInQueueOrderWithOneFinishedCallbackEach)
{
    const QString stored = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000B}");
    ASSERT_TRUE(
        server::storeAttachment(Harness.Server(), stored, QString(), QStringLiteral("b.txt"), "bee", Harness.UserId()));
    THttpFileManager &manager = Manager();
    QStringList finished;
    QStringList states;
    manager.OnFileTransferFinished = [&](THttpFileManager *aSender, THttpFile *aFile) {
        EXPECT_EQ(aSender, &manager);
        // An upload carries its full local path and a download a bare name; taking the last part
        // makes them comparable.
        finished.append(QFileInfo(aFile->FileName()).fileName());
    };
    // Given to each file as its own callback, while the finished callback above belongs to the
    // manager.
    const auto recordState = [&](THttpFile *aFile, THttpFileState aState) {
        states.append(QFileInfo(aFile->FileName()).fileName() + QLatin1Char('=') + QString::number(aState));
    };
    bool allFinished = false;
    manager.OnAllFileTransfersFinished = [&]() { allFinished = true; };

    QBuffer received;
    received.open(QIODevice::ReadWrite);
    THttpFile *a = manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("a.txt"), "ay"), QString(),
                                           QString(), nullptr, recordState);
    THttpFile *b =
        manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("b.txt"), QString(), stored, nullptr, recordState);
    // Set after queueing but before the test waits, so the download finds it when its turn comes.
    // The buffer must live until the transfer has ended.
    b->SetStream(&received);
    THttpFile *c = manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("c.txt"), "cee"), QString(),
                                           QString(), nullptr, recordState);
    ASSERT_TRUE(WaitFor({a, b, c}));
    // Waited for separately, because the last file may reach its end state before the manager
    // reports that all are done.
    ASSERT_TRUE(WaitUntil([&]() { return allFinished; }));

    EXPECT_EQ(finished, (QStringList{"a.txt", "b.txt", "c.txt"}));
    // 1 is in progress and 2 is transferred. The initial waiting state is not reported, so each
    // file gives exactly two entries.
    EXPECT_EQ(states, (QStringList{"a.txt=1", "a.txt=2", "b.txt=1", "b.txt=2", "c.txt=1", "c.txt=2"}));
    EXPECT_EQ(received.data(), QByteArray("bee"));
    const QList<server::JournalEntry> uploads = Requests("UploadFile");
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_TRUE(uploads[0].body.contains("filename=\"a.txt\""));
    EXPECT_TRUE(uploads[1].body.contains("filename=\"c.txt\""));
    // Finished files stay in the manager, under the zero-based position in which they were queued.
    EXPECT_EQ(manager.Count(), 3);
    EXPECT_EQ(manager.GetHttpFile(1), b);
}

// The GUID made for the upload must be the one in the request and the one the file reports
// afterwards, since it is the only key under which the stored file can be found again.
TEST_F(TransferQueue, AnUploadWithoutGuidSendsANewBracedGuidThatTheFileKeeps)
{
    THttpFileManager &manager = Manager();
    THttpFile *file = manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("skan.pdf"), "%PDF-1.4"),
                                              QStringLiteral("dokumenty"), QString(), nullptr, {});
    ASSERT_TRUE(WaitFor({file}));
    EXPECT_EQ(file->State(), hfsTranferOk);
    // canonicalGuid() gives no value for text the server would not take as a GUID.
    ASSERT_TRUE(server::canonicalGuid(file->Guid()).has_value()) << file->Guid().toStdString();
    // Comparing the text with its upper-case form shows that it has no small letters.
    EXPECT_EQ(file->Guid(), file->Guid().toUpper());

    const QList<server::JournalEntry> uploads = Requests("UploadFile");
    ASSERT_EQ(uploads.size(), 1);
    const QByteArray body = uploads[0].body;
    EXPECT_TRUE(uploads[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
    // Gives the position of a text in the request body, so that the order of the form's parts can
    // be compared.
    const auto at = [&](const QByteArray &aText) { return body.indexOf(aText); };
    // GUID, then SubDir, then the file, as the server reads them.
    EXPECT_LT(at("name=\"GUID\"\r\n\r\n" + file->Guid().toUtf8() + "\r\n"), at("name=\"SubDir\"\r\n\r\ndokumenty\r\n"));
    // The part carries the bare file name without the local folder, and a content type that fits
    // the extension.
    EXPECT_LT(at("name=\"SubDir\""), at("name=\"FileName\"; filename=\"skan.pdf\"\r\nContent-Type: application/pdf"));

    // The server keeps the file under that GUID.
    QBuffer back;
    back.open(QIODevice::ReadWrite);
    THttpFile *download = manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("skan.pdf"),
                                                    QStringLiteral("dokumenty"), file->Guid(), nullptr, {});
    // With a stream of the test's own the downloaded bytes can be compared without going through a
    // file.
    download->SetStream(&back);
    ASSERT_TRUE(WaitFor({download}));
    EXPECT_EQ(download->State(), hfsTranferOk);
    EXPECT_EQ(back.data(), QByteArray("%PDF-1.4"));
}

// An upload can make up a GUID, but a download can't: there would be no file to name. The queue
// ends it in error before any request.
TEST_F(TransferQueue, ADownloadWithoutGuidSendsNothingAndFails)
{
    THttpFileManager &manager = Manager();
    THttpFile *file =
        manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("x.txt"), QString(), QString(), nullptr, {});
    ASSERT_TRUE(WaitFor({file}));
    EXPECT_EQ(file->State(), hfsError);
    EXPECT_TRUE(Requests("DownloadFile").isEmpty());
}

// HTTP success alone is not enough. The reply must be an object whose "result" is an array
// beginning with the number 1: [1,0] passes, while "1" as text, true, a bare 1 and an empty array
// fail.
TEST_F(TransferQueue, TheUploadReplyDecidesTheOutcome)
{
    struct Case
    {
        QByteArray reply;
        THttpFileState state;
    };
    const QList<Case> cases{
        {R"({"result":[0]})", hfsError},
        {R"({"result":[1]})", hfsTranferOk},
        {"", hfsError},
        {R"({"result":[]})", hfsError},
        {R"({"result":["1"]})", hfsError},
        {R"({"result":[true]})", hfsError},
        {R"({"error":"x"})", hfsError},
        {"[1]", hfsError},
        {R"({"result":[1,0]})", hfsTranferOk},
        {R"({"result":1})", hfsError},
        {"not json", hfsError},
    };
    // Parsed as it is, and as the worker reads it from a reply of the server.
    for (const Case &c : cases)
        EXPECT_EQ(UploadReplyState(c.reply), c.state) << c.reply.toStdString();
    THttpFileManager &manager = Manager();
    // The first three cases, 0, 1 and an empty body, also go through a real transfer. The status
    // is 200 each time, so the body alone decides.
    for (const Case &c : cases.first(3)) {
        // A fault answers one request, so it is added anew before each upload.
        Harness.AddFault(Fault::respond("POST", "UploadFile", 200, "OK", c.reply));
        THttpFile *file = manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("r.txt"), "r"), QString(),
                                                  QString(), nullptr, {});
        ASSERT_TRUE(WaitFor({file}));
        EXPECT_EQ(file->State(), c.state) << c.reply.toStdString();
    }
}

// One upload and one download, each cancelled by the first packet event it raises.
TEST_F(TransferQueue, CancellingFromThePacketEventStopsTheTransfer)
{
    // 48 MiB, or 50,331,648 bytes, so that one packet is a small part of the whole and an early
    // stop can be told from a complete transfer.
    const QByteArray big(48 * 1024 * 1024, 'z');
    const QString guid = QStringLiteral("{0A1B2C3D-0000-4000-8000-0000000000CC}");
    ASSERT_TRUE(
        server::storeAttachment(Harness.Server(), guid, QString(), QStringLiteral("duzy.bin"), big, Harness.UserId()));
    THttpFileManager &manager = Manager();
    qint64 begun = -1;
    int packets = 0;
    // Overwritten by each file that begins. The download is second in the queue, so the value left
    // at the end is the size announced for it.
    manager.OnFileTransferBegin = [&](THttpFileManager *, THttpFile *, qint64 aValue, bool &) { begun = aValue; };
    manager.OnFileTransferPacket = [&](THttpFileManager *, THttpFile *, qint64, bool &aCancel) {
        ++packets;
        aCancel = true;
    };
    THttpFile *upload = manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("duzy.bin"), big),
                                                QString(), QString(), nullptr, {});
    THttpFile *download =
        manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("duzy.bin"), QString(), guid, nullptr, {});
    ASSERT_TRUE(WaitFor({upload, download}));
    EXPECT_EQ(upload->State(), hfsCancel);
    EXPECT_EQ(download->State(), hfsCancel);
    // One packet for each file: setting the flag lets no further packet event through.
    EXPECT_EQ(packets, 2);
    EXPECT_EQ(begun, big.size());
    // Stopped early: the download's own temporary file holds less than the whole.
    ASSERT_NE(download->Stream(), nullptr);
    EXPECT_TRUE(download->OwnStream());
    EXPECT_LT(download->Stream()->size(), big.size());
}

TEST_F(TransferQueue, FilesQueuedBeforeALogOutAreGoneAfterTheNextLogOn)
{
    // Keeps the first upload running long enough for the log-out to come in the middle of it.
    Harness.AddFault(Fault::delay("POST", "UploadFile", 300));
    THttpFileManager &before = Manager();
    THttpFileState endedAs = hfsWaiting;
    // The callback writes to a local variable, because the file itself can't be asked any more
    // once the manager is freed.
    THttpFile *running =
        before.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("1.txt"), "1"), QString(), QString(),
                               nullptr, [&](THttpFile *, THttpFileState aState) { endedAs = aState; });
    // The log-out has to meet one running and one waiting file, so the test does not go on before
    // the first has started.
    ASSERT_TRUE(WaitUntil([&]() { return running->State() == hfsInProgress; }));
    before.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("2.txt"), "2"), QString(), QString(), nullptr,
                           {});
    // From here on `before` and `running` refer to objects that no longer belong to a live queue
    // and must not be used.
    FreeHttpFileManager();
    EXPECT_EQ(GetHttpFileManager(), nullptr);

    THttpFileManager &after = Manager();
    EXPECT_EQ(after.Count(), 0);
    // The log-out did not wait for the running upload: it was stopped (perhaps before it reached
    // the server) and its owner told so; the waiting one was never sent.
    EXPECT_EQ(endedAs, hfsCancel);
    const QList<server::JournalEntry> uploads = Requests("UploadFile");
    // Zero or one: the stop may come before or after the request reached the server, and both are
    // right.
    EXPECT_LE(uploads.size(), 1);
    for (const server::JournalEntry &entry : uploads)
        EXPECT_TRUE(entry.body.contains("filename=\"1.txt\""));
}

// A server that reads the request and then stays silent for a minute, far past every wait here.
constexpr int StallMs = 60000;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, which a change of the system time does not disturb.
qint64 MillisecondsSince(Clock::time_point aStart)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - aStart).count();
}

// Runs once with a stalled upload and once with a stalled download, each with one more upload and
// one more download waiting behind it.
TEST_F(TransferQueue, ALogOutDuringAStalledTransferReturnsAtOnceAndEveryFileEndsCancelled)
{
    for (const QByteArray &method : {QByteArray("UploadFile"), QByteArray("DownloadFile")}) {
        SCOPED_TRACE(method.toStdString());
        // Each round counts its own requests, so those of the round before are dropped.
        Harness.ClearJournal();
        Harness.AddFault(Fault::delay("POST", method, StallMs));
        THttpFileManager &manager = Manager();
        QStringList told;
        QStringList finished;
        const auto record = [&](THttpFile *aFile, THttpFileState aState) {
            told.append(QFileInfo(aFile->FileName()).fileName() + QLatin1Char('=') + QString::number(aState));
        };
        // The manager's callback is recorded apart from the files' own, since both must report
        // every file on a log-out.
        manager.OnFileTransferFinished = [&](THttpFileManager *, THttpFile *aFile) {
            finished.append(QFileInfo(aFile->FileName()).fileName());
        };
        // Nothing is stored under this GUID, which does not matter: no download here gets as far
        // as an answer.
        const QString guid = QStringLiteral("{0A1B2C3D-0000-4000-8000-0000000000F1}");
        if (method == "UploadFile")
            manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("a.txt"), "a"), QString(), QString(),
                                    nullptr, record);
        else
            manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("a.txt"), QString(), guid, nullptr, record);
        manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("b.txt"), "b"), QString(), QString(),
                                nullptr, record);
        manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("c.txt"), QString(), guid, nullptr, record);
        // The request must have arrived, or the log-out might hit a file that is not yet waiting
        // for the silent server.
        ASSERT_TRUE(WaitUntil([&]() { return Requests(method).size() == 1; }));

        const Clock::time_point start = Clock::now();
        FreeHttpFileManager();
        // Two seconds against a stall of sixty: returning in time means that the running request
        // was broken off and not waited for.
        EXPECT_LT(MillisecondsSince(start), 2000);

        // Told on the log-out itself, the running file first, each once; nothing more was sent.
        EXPECT_EQ(told, (QStringList{"a.txt=1", "a.txt=3", "b.txt=3", "c.txt=3"}));
        EXPECT_EQ(finished, (QStringList{"a.txt", "b.txt", "c.txt"}));
        // Just the stalled request; b.txt and c.txt caused none.
        EXPECT_EQ(Harness.RequestCount(), 1);
        // Faults left on the server would otherwise reach into the next round.
        Harness.Server().faults().clear();
    }
}

// Cancelling one file must leave the rest of the queue working: the next download still completes,
// and a file cancelled while waiting is passed over.
TEST_F(TransferQueue, CancellingAStalledTransferEndsItCancelledAtOnceAndTheQueueGoesOn)
{
    const QString guid = QStringLiteral("{0A1B2C3D-0000-4000-8000-0000000000F2}");
    ASSERT_TRUE(
        server::storeAttachment(Harness.Server(), guid, QString(), QStringLiteral("d.txt"), "dee", Harness.UserId()));
    for (const QByteArray &method : {QByteArray("UploadFile"), QByteArray("DownloadFile")}) {
        SCOPED_TRACE(method.toStdString());
        // The delay applies to the first request of this method. In the download round the second
        // request goes to the same method and is answered normally.
        Harness.AddFault(Fault::delay("POST", method, StallMs));
        THttpFileManager &manager = Manager();
        THttpFile *stalled =
            method == "UploadFile"
                ? manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("s.txt"), "s"), QString(),
                                          QString(), nullptr, {})
                : manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("d.txt"), QString(), guid, nullptr, {});
        QBuffer back;
        back.open(QIODevice::ReadWrite);
        THttpFile *next =
            manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("d.txt"), QString(), guid, nullptr, {});
        // The buffer belongs to this round of the loop, which is why the manager is freed at the
        // end of the round, before the buffer goes.
        next->SetStream(&back);
        // A waiting file cancelled before its turn is never sent.
        THttpFile *dropped = manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("x.txt"), "x"),
                                                     QString(), QString(), nullptr, {});
        manager.CancelFile(dropped);
        // Both are needed: the state can change before the request is with the server, and the
        // test wants to cancel a transfer that is waiting for the reply.
        ASSERT_TRUE(WaitUntil([&]() { return stalled->State() == hfsInProgress && Requests(method).size() == 1; }));

        const Clock::time_point start = Clock::now();
        manager.CancelFile(stalled);
        ASSERT_TRUE(WaitFor({stalled}));
        EXPECT_LT(MillisecondsSince(start), 2000);
        EXPECT_EQ(stalled->State(), hfsCancel);
        // Waiting for both shows that the queue went on after the cancelled file without a new
        // manager or a restart.
        ASSERT_TRUE(WaitFor({next, dropped}));
        EXPECT_EQ(next->State(), hfsTranferOk);
        EXPECT_EQ(back.data(), QByteArray("dee"));
        EXPECT_EQ(dropped->State(), hfsCancel);
        // The journal is read after this, when no transfer can add to it any more.
        FreeHttpFileManager();
        for (const server::JournalEntry &entry : Requests("UploadFile"))
            EXPECT_FALSE(entry.body.contains("filename=\"x.txt\""));
        Harness.ClearJournal();
    }
}

// The manager is freed while one of its own callbacks is still on the stack. Its deletion must
// wait until that callback has returned, while the waiting files are cancelled and a new manager
// can work in the meantime.
TEST_F(TransferQueue, FreeingTheManagerFromInsideAModalCallbackReturns)
{
    // The idle log-out firing while "Błąd. Nie przesłano pliku." is open: the handler's modal box
    // is a nested event loop in which the manager is freed.
    Harness.AddFault(Fault::respond("POST", "UploadFile", 200, "OK", R"({"result":[0]})"));
    THttpFileManager &manager = Manager();
    // Becomes null when the manager is really destroyed, which the last line waits for.
    const QPointer<THttpFileManager> watched = &manager;
    THttpFileState waitingEndedAs = hfsWaiting;
    bool freed = false;
    bool loggedOnAgain = false;
    QString nameAfterwards;
    THttpFileState failingState = hfsWaiting;
    manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("zly.txt"), "z"), QString(), QString(), nullptr,
                            [&](THttpFile *aFile, THttpFileState aState) {
                                // The callback is also told when the transfer starts; the box
                                // belongs to the failure alone.
                                if (aState != hfsError)
                                    return;
                                QEventLoop modal;
                                // Runs as soon as the loop below starts, so everything in it
                                // happens while this callback is still active. With the loop as
                                // its context, the timer can't fire after the loop is gone.
                                QTimer::singleShot(0, &modal, [&]() {
                                    FreeHttpFileManager();
                                    freed = true;
                                    // The next log-on gets a working queue while the box is still open.
                                    THttpFileManager &next = Manager();
                                    THttpFile *again = next.AddFileToUpload(Harness.BaseUrl(),
                                                                            LocalFile(QStringLiteral("ok.txt"), "ok"),
                                                                            QString(), QString(), nullptr, {});
                                    // Waits in yet another nested loop. The state is read only if
                                    // the wait succeeded.
                                    loggedOnAgain = WaitFor({again}) && again->State() == hfsTranferOk;
                                    modal.quit();
                                });
                                modal.exec();
                                // Back in the handler: its file is still there to read.
                                nameAfterwards = QFileInfo(aFile->FileName()).fileName();
                                failingState = aFile->State();
                            });
    manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("czeka.txt"), "c"), QString(), QString(),
                            nullptr, [&](THttpFile *, THttpFileState aState) { waitingEndedAs = aState; });
    // The name is filled in after the box has closed, so both conditions together mean that the
    // handler has come to its end.
    ASSERT_TRUE(WaitUntil([&]() { return freed && !nameAfterwards.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(loggedOnAgain);
    EXPECT_EQ(nameAfterwards, QStringLiteral("zly.txt"));
    EXPECT_EQ(failingState, hfsError) << "the file kept the outcome its handler was told";
    // The waiting file was cancelled by the log-out inside the box and was told so, though the
    // queue was busy with the failing file.
    EXPECT_EQ(waitingEndedAs, hfsCancel);
    // Gone once the handler returned.
    EXPECT_TRUE(WaitUntil([&]() { return watched.isNull(); }));
}

// Quotes and a backslash have a meaning both in the upload's form header and in the download's
// JSON, so the name and the folder must be escaped in each and come back unchanged.
TEST_F(TransferQueue, ANameWithQuotesAndBackslashesDownloadsTheRightFile)
{
    THttpFileManager &manager = Manager();
    const QString name = QStringLiteral("umowa \"nowa\" \\ zł.txt");
    THttpFile *upload = manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(name, "treść"), QStringLiteral("a\"b"),
                                                QString(), nullptr, {});
    ASSERT_TRUE(WaitFor({upload}));
    ASSERT_EQ(upload->State(), hfsTranferOk);

    QBuffer back;
    back.open(QIODevice::ReadWrite);
    // The folder in front of the name is cut off before sending; the expected body below has the
    // last part alone.
    THttpFile *download = manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("/tmp/") + name,
                                                    QStringLiteral("a\"b"), upload->Guid(), nullptr, {});
    download->SetStream(&back);
    ASSERT_TRUE(WaitFor({download}));
    EXPECT_EQ(download->State(), hfsTranferOk);
    EXPECT_EQ(back.data(), QByteArray("treść"));

    const QList<server::JournalEntry> requests = Requests("DownloadFile");
    ASSERT_EQ(requests.size(), 1);
    const QByteArray expected = "{\"GUID\":\"" + upload->Guid().toUtf8() +
                                "\",\"SubDir\":\"a\\\"b\",\"FileName\":\"umowa \\\"nowa\\\" \\\\ zł.txt\"}";
    EXPECT_EQ(requests[0].body, expected);
    // Reading the body as JSON gives the original name back, so the escaping lost nothing.
    EXPECT_EQ(QJsonDocument::fromJson(requests[0].body).object().value("FileName").toString(), name);
}

// Three requests by a user without privileges must fail: reading another's file, writing over it,
// and using a GUID that is none. A privilege granted afterwards opens the first.
TEST_F(TransferQueue, TheServerRefusesOtherOwnersFilesAndGuidsThatAreNoGuids)
{
    const QString guid = QStringLiteral("{0A1B2C3D-0000-4000-8000-0000000000DD}");
    ASSERT_TRUE(server::storeAttachment(Harness.Server(), guid, QString(), QStringLiteral("dowod.jpg"), "jpeg",
                                        Harness.UserId()));
    // Once tied to a person's document, the file is reached through the privilege for that kind of
    // owner, as the end of the test shows.
    ASSERT_TRUE(server::tieAttachmentToOwner(Harness.Server(), guid, server::AttachmentOwnerKind::PersonDocument, 7));
    const qint64 clerk = Harness.Server().addUser(QStringLiteral("kasjer"), QStringLiteral("kasjer1"));
    // Drops the session kept from the harness user, so that the requests below are made as the new
    // user.
    SetSessionPragma(QString());
    THttpFileManager &manager = Manager(QStringLiteral("kasjer"), QStringLiteral("kasjer1"));

    THttpFile *foreign =
        manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("dowod.jpg"), QString(), guid, nullptr, {});
    // Uses the GUID of the stored file, so accepting it would replace the other user's bytes.
    THttpFile *overwrite = manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("dowod.jpg"), "mine"),
                                                   QString(), guid, nullptr, {});
    THttpFile *hostile = manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("x"), QStringLiteral(".."),
                                                   QStringLiteral("../x"), nullptr, {});
    ASSERT_TRUE(WaitFor({foreign, overwrite, hostile}));
    EXPECT_EQ(foreign->State(), hfsError);
    EXPECT_EQ(overwrite->State(), hfsError);
    EXPECT_EQ(hostile->State(), hfsError);

    // The refused download logs on again with the user's own login.
    EXPECT_EQ(Requests("GetCurrentUserId/kasjer").size(), 1);

    // With the resident desk's privilege the same file opens, and the stored bytes are unchanged.
    server::grantPrivileges(Harness.Server().database(), clerk, {server::ResidentsTag});
    QBuffer back;
    back.open(QIODevice::ReadWrite);
    // Goes through the same manager and log-on as the refused one: the server looks at the
    // privileges on each request, so the grant takes effect without a new login.
    THttpFile *allowed =
        manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("dowod.jpg"), QString(), guid, nullptr, {});
    allowed->SetStream(&back);
    ASSERT_TRUE(WaitFor({allowed}));
    EXPECT_EQ(allowed->State(), hfsTranferOk);
    // Still the bytes stored at the start and not "mine", which also proves that the refused
    // upload changed nothing.
    EXPECT_EQ(back.data(), QByteArray("jpeg"));
}

// A handler can add fields of its own before each transfer. They go first, and one with the name
// of a standard field takes its place instead of appearing twice.
TEST_F(TransferQueue, FormFieldsAddedBeforeTheTransferComeFirstAndReplaceTheFilesOwn)
{
    const QString guid = QStringLiteral("{0A1B2C3D-0000-4000-8000-0000000000EE}");
    THttpFileManager &manager = Manager();
    manager.OnBeforeFileTransfer = [&](THttpFileManager *aSender, THttpFile *, TStringList &aFields) {
        EXPECT_EQ(aSender, &manager);
        EXPECT_EQ(aFields.Count(), 0) << "cleared for every file";
        // Each entry is one field in the form name=value.
        aFields.Add(QStringLiteral("Rodzaj=skan"));
        aFields.Add(QStringLiteral("GUID=") + guid);
    };
    // The GUID given here must lose against the one from the handler.
    THttpFile *upload = manager.AddFileToUpload(Harness.BaseUrl(), LocalFile(QStringLiteral("f.txt"), "pola"),
                                                QStringLiteral("akta"), QStringLiteral("{IGNORED}"), nullptr, {});
    QBuffer back;
    back.open(QIODevice::ReadWrite);
    // Has no GUID at all and would fail without a request if the handler's field were not taken
    // into account.
    THttpFile *download = manager.AddFileToDownload(Harness.BaseUrl(), QStringLiteral("f.txt"), QStringLiteral("akta"),
                                                    QString(), nullptr, {});
    download->SetStream(&back);
    ASSERT_TRUE(WaitFor({upload, download}));
    EXPECT_EQ(upload->State(), hfsTranferOk);
    EXPECT_EQ(download->State(), hfsTranferOk) << "the GUID came from the fields";
    EXPECT_EQ(back.data(), QByteArray("pola"));

    const QByteArray form = Requests("UploadFile").first().body;
    // One GUID part, so the file's own was left out and not merely put behind the handler's.
    EXPECT_EQ(form.count("name=\"GUID\""), 1);
    EXPECT_FALSE(form.contains("{IGNORED}"));
    EXPECT_LT(form.indexOf("name=\"Rodzaj\""), form.indexOf("name=\"GUID\""));
    EXPECT_LT(form.indexOf("name=\"GUID\""), form.indexOf("name=\"SubDir\""));
    // The download's JSON follows the same order as the form: the added fields, then SubDir and
    // FileName. The standard GUID key is absent because the handler has already supplied it.
    EXPECT_EQ(Requests("DownloadFile").first().body,
              "{\"Rodzaj\":\"skan\",\"GUID\":\"" + guid.toUtf8() + "\",\"SubDir\":\"akta\",\"FileName\":\"f.txt\"}");
}

// Users read these texts in message boxes; the attachment tests expect the texts for cancel and
// error word for word, so a change here affects them too.
TEST(TransferStateText, EveryStateHasItsText)
{
    EXPECT_EQ(HttpFileStateText(hfsWaiting), QStringLiteral("Przesyłanie pliku jeszcze się nie rozpoczęło."));
    EXPECT_EQ(HttpFileStateText(hfsInProgress), QStringLiteral("Trwa przesyłanie pliku."));
    EXPECT_EQ(HttpFileStateText(hfsCancel), QStringLiteral("Przesyłanie pliku przerwane przez użytkownika."));
    EXPECT_EQ(HttpFileStateText(hfsError), QStringLiteral("Błąd. Nie przesłano pliku."));
    EXPECT_EQ(HttpFileStateText(hfsTranferOk), QStringLiteral("Plik przesłano z powodzeniem."));
}

} // namespace
