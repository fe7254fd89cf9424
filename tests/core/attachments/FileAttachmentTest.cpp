// File attachments against the project's server: the machine's cache that spares downloads, the
// copy an upload leaves, GUIDs that must not make files elsewhere, opening through the desktop's
// handler, the record's JSON and the owners' lists.
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/FileAttachmentManager.h"
#include "core/util/VQWinSysUtils.h"
#include "platform/seam/Seam.h"
#include "server/methods/FileTransfer.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

#include <gtest/gtest.h>

namespace {

// Gives each test an empty cache, a transfer manager logged on as the harness user, and an opener
// that notes the file names it is given instead of starting a program. Tests judge by three
// things: the requests the server saw, the files on disk and the names in Opened.
class FileAttachments : public TServerGlobalsFixture
{
protected:
    FileAttachments()
    {
        RegisterFileAttachmentClasses();
        // The cache lives as long as the test program's folders: every test starts without one.
        QDir(AttachmentCacheDir()).removeRecursively();
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        // Returning true reports the file as opened. The function captures this fixture, so it
        // must not be called after the fixture is gone.
        FOpener.Install(&SetAttachmentOpener, TAttachmentOpener([this](const QString &aFileName) {
            Opened.append(aFileName);
            return true;
        }));
    }
    // The body runs before the members and the base class are destroyed, so transfers still
    // running are ended while their server and the lists they report to exist.
    ~FileAttachments() override { FreeHttpFileManager(); }

    // SetGuid() replaces the GUID a new attachment makes for itself, which lets a test know the
    // cache name and the stored file beforehand.
    std::unique_ptr<TFileAttachment> Attachment(const QString &aName, const QString &aGuid)
    {
        auto attachment = Create<TFileAttachment>();
        attachment->SetName(aName);
        attachment->SetGuid(aGuid);
        return attachment;
    }

    static void WriteFile(const QString &aPath, const QByteArray &aBytes)
    {
        QFile file(aPath);
        // A failed assertion leaves this helper but not the calling test, which goes on and fails
        // at its own checks.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    }

    static QByteArray ReadFile(const QString &aPath)
    {
        // A missing file and an empty one both give an empty array, so tests compare with the
        // expected bytes or check existence separately.
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every file below the user's cache and runtime folders and the test's own folder (the
    // machine's shared temporary folder changes under other programs).
    QStringList FilesAround() const
    {
        QStringList files;
        for (const QString &root : {QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                                    GetProgramTempRoot(), Local.path()}) {
            // Hidden files are included, since a stray file could have a name starting with a dot.
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
        }
        // Directory iteration has no fixed order; sorting makes two listings comparable.
        files.sort();
        return files;
    }

    static constexpr const char *Guid = "{5E1F0000-0000-4000-8000-0000000000A1}";
    QStringList Opened;
    QTemporaryDir Local;

private:
    // Declared after Opened and so destroyed before it: the recording opener's holder goes while
    // the list it appends to still exists.
    TSeamGuards FOpener;
};

// The file is put into the cache by hand and the server has nothing under this GUID, so success
// can only come from the local copy.
TEST_F(FileAttachments, ANonEmptyCacheFileIsOpenedWithoutARequest)
{
    auto attachment = Attachment(QStringLiteral("skan.pdf"), QString::fromLatin1(Guid));
    const QString cache = attachment->CacheFileName();
    // The name is built from the GUID and the extension alone; "skan" does not appear in it, so
    // two attachments with the same file name do not collide.
    EXPECT_EQ(cache, AttachmentCacheDir() + QString::fromLatin1(Guid) + QStringLiteral(".pdf"));
    WriteFile(cache, "%PDF");

    EXPECT_EQ(attachment->LoadAttachment(true, true, true), hfsTranferOk);
    EXPECT_EQ(Opened, QStringList{cache});
    EXPECT_TRUE(Requests(QStringLiteral("DownloadFile")).isEmpty());
    ASSERT_NE(attachment->FileStream(), nullptr);
    EXPECT_EQ(attachment->FileStream()->readAll(), QByteArray("%PDF"));
    // Qt keeps these permissions in one hex digit per group: owner, user, group, other. The masked
    // value must be 0x7700, so the folder is open to its owner and to nobody else.
    EXPECT_EQ(QFile::permissions(AttachmentCacheDir()) & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                                     QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// An existing file is not enough to count as a copy: with zero bytes it is treated as missing and
// fetched. The second half shows that the fetched file then does count.
TEST_F(FileAttachments, AnEmptyCacheFileIsDownloadedAgain)
{
    // GUID, folder and name must match what the attachment asks for below, or the download would
    // fail.
    ASSERT_TRUE(server::storeAttachment(Harness.Server(), QString::fromLatin1(Guid), QStringLiteral("akta"),
                                        QStringLiteral("skan.pdf"), "bytes from the server", Harness.UserId()));
    auto attachment = Attachment(QStringLiteral("skan.pdf"), QString::fromLatin1(Guid));
    attachment->SetSubdir(QStringLiteral("akta"));
    const QString cache = attachment->CacheFileName();
    WriteFile(cache, "");

    // Without waiting: answered at once, the file arrives later.
    EXPECT_EQ(attachment->LoadAttachment(false, true, false), hfsTranferOk);
    // The value returned above says merely that the transfer was started; the outcome has to be
    // read from TransferState() later.
    EXPECT_EQ(attachment->TransferState(), hfsInProgress);
    ASSERT_TRUE(WaitUntil([&]() { return attachment->TransferState() != hfsInProgress; }));
    EXPECT_EQ(attachment->TransferState(), hfsTranferOk);
    EXPECT_EQ(ReadFile(cache), QByteArray("bytes from the server"));
    // 0x0077 covers the group's and the others' bits, none of which may be set on the cached file.
    EXPECT_EQ(QFile::permissions(cache) & 0x0077, 0);
    // The download goes to the cache name itself, so there is no second temporary copy to look
    // after.
    EXPECT_EQ(attachment->TempFileName(), cache);
    EXPECT_FALSE(attachment->IsTransferUpload());
    EXPECT_EQ(Requests(QStringLiteral("DownloadFile")).size(), 1);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(' ').toStdString();
    EXPECT_TRUE(Opened.isEmpty());

    // A second load finds the copy.
    EXPECT_EQ(attachment->LoadAttachment(true, true, true), hfsTranferOk);
    // Still the one request from before: the count did not grow.
    EXPECT_EQ(Requests(QStringLiteral("DownloadFile")).size(), 1);
    EXPECT_EQ(Opened, QStringList{cache});
}

// Nothing is stored under this GUID, so the server has no file to send.
TEST_F(FileAttachments, AFailedDownloadWaitedForEndsInErrorWithItsMessage)
{
    auto attachment = Attachment(QStringLiteral("brak.pdf"), QString::fromLatin1(Guid));
    EXPECT_EQ(attachment->LoadAttachment(true, true, true), hfsError);
    EXPECT_TRUE(attachment->IsTransferError());
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd. Nie przesłano pliku.")});
    // No file may stay behind, or a later load could take it for a finished copy.
    EXPECT_FALSE(QFileInfo::exists(attachment->CacheFileName()));
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(FileAttachments, ALogOutEndsADownloadWaitedForBehindAStalledOneAsCancelled)
{
    // The server takes the first download and stays silent; the second waits in the queue behind
    // it while its caller waits for it. The log-out (here from a timer, as the idle log-out comes)
    // must end both, not leave the caller waiting for ever.
    Harness.AddFault(server::Fault::delay("POST", "DownloadFile", 60000));
    auto stalled = Attachment(QStringLiteral("pierwszy.pdf"), QString::fromLatin1(Guid));
    auto waiting = Attachment(QStringLiteral("drugi.pdf"), QStringLiteral("{5E1F0000-0000-4000-8000-0000000000A2}"));
    EXPECT_EQ(stalled->LoadAttachment(false, false, false), hfsTranferOk);
    // Until the server has seen the first request it is not certain that the second download waits
    // behind a stalled one.
    ASSERT_TRUE(WaitUntil([&]() { return Requests(QStringLiteral("DownloadFile")).size() == 1; }));
    // It has to be set before the next load, which blocks its caller: the timer fires inside that
    // wait. The fixture's destructor frees the manager once more, which must then do nothing.
    QTimer::singleShot(200, [] { FreeHttpFileManager(); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waiting->LoadAttachment(false, true, true), hfsCancel);
    // Far below the 60 seconds the server stays silent, so the end can't have come from its
    // answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(stalled->TransferState(), hfsCancel);
    // One message for two cancelled files: the stalled load passed false as its second argument,
    // the waiting one true.
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Przesyłanie pliku przerwane przez użytkownika.")});
    // The second download was never sent.
    EXPECT_EQ(Requests(QStringLiteral("DownloadFile")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(waiting->CacheFileName()));
}

TEST_F(FileAttachments, AnUploadLeavesACopySoThatOpeningNeedsNoDownload)
{
    const QString path = Local.filePath(QStringLiteral("umowa.odt"));
    WriteFile(path, "document");
    auto attachment = Create<TFileAttachment>();
    // For an upload the name is the full path of the file to read; the GUID is the one the
    // attachment made itself.
    attachment->SetName(path);
    // As with a load that does not wait, this result reports the start and not the end.
    EXPECT_EQ(attachment->UploadAttachment(true, false), hfsTranferOk);
    EXPECT_TRUE(attachment->IsTransferUpload());
    ASSERT_TRUE(WaitUntil([&]() { return attachment->TransferState() != hfsInProgress; }));
    EXPECT_TRUE(attachment->IsTransferDone());
    EXPECT_EQ(Requests(QStringLiteral("UploadFile")).size(), 1);

    const QString cache = attachment->CacheFileName();
    EXPECT_EQ(ReadFile(cache), QByteArray("document"));
    EXPECT_EQ(QFile::permissions(cache) & 0x0077, 0);
    // A separate record holding just the bare name and the GUID. Both lead to the same cache name,
    // because the folder part of the uploaded name plays no role in it.
    auto stored = Attachment(QStringLiteral("umowa.odt"), attachment->Guid());
    EXPECT_EQ(stored->LoadAttachment(true, true, true), hfsTranferOk);
    EXPECT_TRUE(Requests(QStringLiteral("DownloadFile")).isEmpty());
    EXPECT_EQ(Opened, QStringList{cache});
}

TEST_F(FileAttachments, HostileGuidsAndExtensionsMakeNoFileOutsideTheCache)
{
    // A real file, so that the first three cases have bytes to upload and can fail by their GUID
    // alone.
    const QString path = Local.filePath(QStringLiteral("a.txt"));
    WriteFile(path, "text");
    // Taken before any attempt, so whatever appears later was made by the cases below.
    const QStringList before = FilesAround();
    const struct
    {
        // The first three cases vary the GUID and climb out of a folder by "..", the second and
        // third behind a leading brace. The last three use a well-formed GUID and put a space, a
        // backslash or a line break into the extension.
        QString guid;
        QString name;
    } cases[] = {
        {QStringLiteral("../x"), path},
        {QStringLiteral("{..}/../"), path},
        {QStringLiteral("{..}/../../../../tmp/evil"), path},
        {QString::fromLatin1(Guid), Local.filePath(QStringLiteral("a.p df"))},
        {QString::fromLatin1(Guid), Local.filePath(QStringLiteral("a.p\\df"))},
        {QString::fromLatin1(Guid), Local.filePath(QStringLiteral("a.pdf\n"))},
    };
    for (const auto &c : cases) {
        auto attachment = Attachment(c.name, c.guid);
        EXPECT_EQ(attachment->CacheFileName(), QString()) << c.guid.toStdString() << c.name.toStdString();
        // Both directions are tried although there is no cache name, since each of them could
        // write a file.
        attachment->UploadAttachment(false, true);
        ASSERT_TRUE(WaitUntil([&]() { return attachment->TransferState() != hfsInProgress; }));
        attachment->LoadAttachment(false, false, true);
    }
    // The server refused each GUID, and nothing new lies outside the cache folder.
    QStringList added;
    for (const QString &file : FilesAround())
        if (!before.contains(file))
            added.append(file);
    for (const QString &file : added)
        EXPECT_TRUE(file.startsWith(AttachmentCacheDir())) << file.toStdString();
    // The system's temporary folder is not among those FilesAround() lists, so the target of the
    // third case is checked directly.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil")));
}

// Extension and content are both looked at: "skrypt.sh" is refused although its bytes are harmless
// text, and "dokument.pdf" although its name is fine, because it begins with "#!". The upper-case
// ".JPG" must still open.
TEST_F(FileAttachments, OpeningRefusesFilesThatWouldRun)
{
    const struct
    {
        QString name;
        // In the case named "program" the literal is split after \x7f, because a hex escape takes
        // in every hex digit that follows and would swallow the E of "ELF".
        QByteArray bytes;
        bool opens;
    } cases[] = {
        {QStringLiteral("skan.pdf"), "%PDF", true},
        {QStringLiteral("zdjecie.JPG"), "\xff\xd8\xff", true},
        {QStringLiteral("skrot.desktop"), "[Desktop Entry]", false},
        {QStringLiteral("skrypt.sh"), "echo", false},
        {QStringLiteral("dokument.pdf"), "#!/bin/sh\n", false},
        {QStringLiteral("program"),
         "\x7f"
         "ELF",
         false},
        {QStringLiteral("instalator.exe"), "MZ", false},
    };
    for (const auto &c : cases) {
        const QString path = Local.filePath(c.name);
        WriteFile(path, c.bytes);
        // Both lists are emptied for each case so that the sizes below count this case alone.
        Opened.clear();
        Messages.Errors.clear();
        EXPECT_EQ(OpenAttachmentFile(path), c.opens) << c.name.toStdString();
        EXPECT_EQ(Opened.size(), c.opens ? 1 : 0) << c.name.toStdString();
        EXPECT_EQ(Messages.Errors.size(), c.opens ? 0 : 1) << c.name.toStdString();
        // No file here has the executable bit, so the refusals can't be based on it.
        EXPECT_FALSE(QFileInfo(path).isExecutable());
    }
}

// Without a program for a file's type the clerk reads which type it is.
TEST(NoDesktopHandler, TheMessageNamesTheFilesType)
{
    // The first case shows the extension in lower case. The others have a dot in a folder's name:
    // it must not be taken for the extension, and a file without one is described by its MIME
    // type.
    const struct
    {
        const char *File;
        const char *Message;
    } cases[] = {
        {"/tmp/skan.PDF", "Brak programu do otwarcia plików typu .pdf."},
        {"/tmp/a.b/umowa.xyz", "Brak programu do otwarcia plików typu .xyz."},
        {"/tmp/a.b/bez-rozszerzenia", "Brak programu do otwarcia plików typu application/octet-stream."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoDesktopHandlerMessage(QString::fromUtf8(c.File)), QString::fromUtf8(c.Message)) << c.File;
}

// Three parts: the record's way through JSON, the rule for new GUIDs, and deleting from an owner's
// list, where an unsaved entry disappears at once and a saved one is just marked.
TEST_F(FileAttachments, TheRecordTravelsAsJsonAndOwnersDeleteByNameIgnoringCase)
{
    auto attachment = Create<TFileAttachment>();
    attachment->LoadFromJSON(
        QStringLiteral(R"({"Name":"Skan.PDF","Guid":"%1","Subdir":"akta","DocumentNumber":"AB1",)"
                       R"("ID":12,"ApplicationXPrint_ID":3,"RefType":1,"Deleted":false,"Changed":true})")
            .arg(QString::fromLatin1(Guid)));
    EXPECT_EQ(attachment->Id(), 12);
    EXPECT_EQ(attachment->Subdir(), QStringLiteral("akta"));
    EXPECT_EQ(attachment->DocumentNumber(), QStringLiteral("AB1"));
    EXPECT_TRUE(attachment->Changed());
    const QJsonObject json = attachment->SaveToJSON();
    EXPECT_EQ(json.value("Guid").toString(), QString::fromLatin1(Guid));
    EXPECT_EQ(json.value("RefType").toInt(), 1);
    EXPECT_EQ(json.value("ApplicationXPrint_ID").toInt(), 3);
    // The JSON read above has nine keys, and the saved one has one more. The count makes a field
    // that is added or lost show up here.
    EXPECT_EQ(json.size(), 10);

    // A stored id that changes gives a new GUID; a new attachment has one of its own.
    const QString guid = attachment->Guid();
    attachment->SetOldId(12);
    EXPECT_NE(attachment->Guid(), guid);
    // 32 hex digits, four hyphens and two braces.
    EXPECT_EQ(Create<TFileAttachment>()->Guid().size(), 38);

    // The number given to the list becomes the RefType of the entries added through its manager.
    TAttachmentsList list(1);
    TListFileAttachmentManager manager(nullptr, list);
    manager.Add(QStringLiteral("/tmp/Pierwszy.PDF"));
    TFileAttachment *second = manager.Add(QStringLiteral("/tmp/drugi.pdf"));
    EXPECT_EQ(second->RefType(), 1);
    // The whole path is compared without regard to case, on a file system that may itself tell the
    // two names apart.
    manager.Delete(QStringLiteral("/TMP/PIERWSZY.pdf"));
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.GetItem(0), second);
    // A name that is not in the list is ignored.
    manager.Delete(QStringLiteral("nie ma takiego"));
    EXPECT_EQ(manager.Count(), 1);
    // A saved entry stays, marked deleted, until its owner is saved.
    second->SetId(5);
    manager.Delete(second);
    ASSERT_EQ(manager.Count(), 1);
    // The pointer is still valid because the entry was not removed; its owner's save needs it to
    // pass the deletion on.
    EXPECT_TRUE(second->Deleted());
}

} // namespace
