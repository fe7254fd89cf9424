// Person documents with their attachments: the photograph's one current file, the save JSON, the
// attachment manager's rules, and the files saved with the person and read back from the
// project's server with their bytes.
#include "core/attachments/FileAttachmentClasses.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/app/ProgramSeams.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/model/PersonDocumentFileAttachmentManager.h"
#include "residents/model/PersonDocumentObjectFromJSON.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Runs the client's document classes against the harness's server, with real uploads and
// downloads. The test user holds the residents privilege from the start, and the last test takes
// it away.
class PersonDocuments : public TServerGlobalsFixture
{
protected:
    PersonDocuments()
    {
        RegisterPersonClasses();
        RegisterFileAttachmentClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        InstallServerSeams(FSeams, [] {});
        // The cache folder is not part of the fixture's own temporary folder. Files left there by
        // an earlier test could be loaded without a download, so it is emptied first.
        QDir(AttachmentCacheDir()).removeRecursively();
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    }
    // The destructor body runs before the members and the base are destroyed, so the file manager
    // goes while the fixture's server is still there.
    ~PersonDocuments() override { FreeHttpFileManager(); }

    // The document has no holder. The tests use type 5 as one without the photograph's rule of a
    // single current file.
    static std::unique_ptr<TPersonDocument> Document(int aType)
    {
        std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
        document->SetPersonDocumentActionType_ID(aType);
        return document;
    }

    // An attachment that the server already holds (a stored id).
    static TFileAttachment *AddStored(TPersonDocument &aDocument, int aId)
    {
        TFileAttachment *attachment = aDocument.AddFileAttachment(QStringLiteral("zapisany%1.pdf").arg(aId));
        // The id is what marks an attachment as known to the server: with it a deletion is kept
        // and saved, without it the file is simply dropped. The document keeps the attachment, and
        // the caller only borrows the pointer.
        attachment->SetId(aId);
        return attachment;
    }

    QString LocalFile(const QString &aName, const QByteArray &aBytes)
    {
        const QString path = FLocal.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return path;
    }

    // Reads from the stream's present position to its end. An attachment with no stream gives
    // empty bytes, which then fail the comparison with what was sent.
    static QByteArray Bytes(TFileAttachment &aAttachment)
    {
        QFile *stream = aAttachment.FileStream();
        return stream ? stream->readAll() : QByteArray();
    }

private:
    TSeamGuards FSeams;
    QTemporaryDir FLocal;
};

// Adding a second photograph does not remove the first but marks it deleted, so both are still
// counted until ClearDeleted takes the marked one out and the count falls from 2 to 1. Code that
// wants the current file must look at Deleted and not only at the count.
TEST_F(PersonDocuments, APhotographKeepsOneCurrentFileAndOtherDocumentsKeepThemAll)
{
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    std::unique_ptr<TPersonDocument> photo = Create<TPersonDocument>(static_cast<TDatabaseItem *>(person.get()));
    photo->SetPersonDocumentActionType_ID(TPersonDocument::PhotographActionType);
    // Cleared so that the next check proves a change in the document's files reaches the person
    // holding it.
    person->SetChanged(false);
    TFileAttachment *first = photo->AddFileAttachment(QStringLiteral("stare.jpg"));
    EXPECT_TRUE(person->Changed());
    TFileAttachment *second = photo->AddFileAttachment(QStringLiteral("nowe.jpg"));
    ASSERT_EQ(photo->FileAttachmentCount(), 2);
    EXPECT_TRUE(first->Deleted());
    EXPECT_FALSE(second->Deleted());
    EXPECT_EQ(second->RefType(), TPersonDocument::AttachmentRefType);
    EXPECT_EQ(second->Owner(), photo.get());
    photo->ClearDeleted();
    ASSERT_EQ(photo->FileAttachmentCount(), 1);
    EXPECT_EQ(photo->FileAttachment(0)->Name(), QStringLiteral("nowe.jpg"));

    const std::unique_ptr<TPersonDocument> certificate = Document(5);
    certificate->AddFileAttachment(QStringLiteral("a.pdf"));
    certificate->AddFileAttachment(QStringLiteral("b.pdf"));
    EXPECT_EQ(certificate->FileAttachmentCount(), 2);
    EXPECT_FALSE(certificate->FileAttachment(0)->Deleted());
}

// Both files are marked deleted, but only number 11 has an id. It stays in the JSON with its
// Deleted flag so that the server hears of it; the new file has nothing there to delete.
TEST_F(PersonDocuments, TheSaveJsonLeavesOutFilesThatNeverReachedTheServer)
{
    const std::unique_ptr<TPersonDocument> document = Document(5);
    AddStored(*document, 11)->SetDeleted(true);
    document->AddFileAttachment(QStringLiteral("nowy.pdf"))->SetDeleted(true);
    const QJsonArray list = document->SaveToJSON().value(QStringLiteral("FileAttachmentList")).toArray();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).toObject().value(QStringLiteral("ID")).toInteger(), 11);
    EXPECT_TRUE(list.at(0).toObject().value(QStringLiteral("Deleted")).toBool());

    // Read back, a list that is missing or no array adds nothing.
    QJsonObject json = document->SaveToJSON();
    // The null value stands for a missing key and is turned into a removal below. The string "[]"
    // looks like an empty array but is text, and must be passed over like the object.
    for (const QJsonValue &other : {QJsonValue(), QJsonValue(QStringLiteral("[]")), QJsonValue(QJsonObject())}) {
        if (other.isNull())
            json.remove(QStringLiteral("FileAttachmentList"));
        else
            json.insert(QStringLiteral("FileAttachmentList"), other);
        const std::unique_ptr<TPersonDocument> read =
            TPersonDocument::CreateFromJSON(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
        EXPECT_EQ(read->FileAttachmentCount(), 0);
        // The type still arrives, so a bad attachment list does not cost the rest of the document.
        EXPECT_EQ(read->PersonDocumentActionType_ID(), 5);
    }
}

// Delete does two things by the kind of file: at index 1 the new file without an id leaves the
// list at once, while at index 0 the stored one stays counted and is only marked.
TEST_F(PersonDocuments, TheManagerDropsUnsavedFilesAndMarksSavedOnes)
{
    const std::unique_ptr<TPersonDocument> document = Document(TPersonDocument::PhotographActionType);
    AddStored(*document, 21);
    document->SetChanged(false);
    // Document and attachment each carry a changed flag. Both are cleared here, so the check after
    // the manager is made shows that making it changes nothing.
    document->FileAttachment(0)->SetChanged(false);
    TPersonDocumentFileAttachmentManager manager(document.get());
    EXPECT_FALSE(document->AnyChanged());

    // Added through the manager, the photograph's rule holds: the stored file is marked deleted.
    EXPECT_EQ(manager.Add(QStringLiteral("nowe.jpg"))->Name(), QStringLiteral("nowe.jpg"));
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_TRUE(manager.Get_FileAttachment(0)->Deleted());

    manager.Delete(1);
    EXPECT_EQ(manager.Count(), 1);
    // Adding the new photograph had already marked this file, so the mark is taken off to let the
    // next Delete prove that it sets it.
    manager.Get_FileAttachment(0)->SetDeleted(false);
    manager.Delete(0);
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_TRUE(manager.Get_FileAttachment(0)->Deleted());
    // With one file left, 0 is the only valid index; reading or deleting past it throws.
    EXPECT_ANY_THROW(manager.Get_FileAttachment(1));
    EXPECT_ANY_THROW(manager.Delete(5));

    // An unchanged document whose only file is marked deleted has changed.
    document->SetChanged(false);
    EXPECT_TRUE(document->AnyChanged());
}

TEST_F(PersonDocuments, TheAttachmentQueryJoinsItsParametersWithABareComma)
{
    const std::unique_ptr<TPersonDocument> document = Document(5);
    document->SetId(17);
    // Drops the requests made so far, so that the count below covers AddAttachment alone.
    Harness.ClearJournal();
    CurrentUserClient<TPersonDocumentObjectFromJSON>()->AddAttachment(*document);
    QStringList asked;
    for (const server::JournalEntry &entry : Harness.Journal())
        if (entry.target.contains("/GetIdList/"))
            asked.append(QUrl::fromPercentEncoding(entry.target));
    ASSERT_EQ(asked.size(), 1);
    const QString &target = asked.first();
    // The document's id 17 goes in as the reference. The target was percent-decoded above, so this
    // compares the parameters themselves: no blank may follow the comma.
    EXPECT_TRUE(target.endsWith(QStringLiteral("/dbo/LPC_FileAttachmentGetAll/@Reference_Id=17,@RefType=6")))
        << target.toStdString();
    // The server has no files for document 17, and its empty answer adds none.
    EXPECT_EQ(document->FileAttachmentCount(), 0);
}

// The order matters: each file is uploaded and finished first, then the person is written together
// with the document, and only then is the document read into new objects.
TEST_F(PersonDocuments, ADocumentSavedWithTwoFilesReadsBackWithBothAndTheirBytes)
{
    const QByteArray scan = "%PDF-1.4 skan dowodu";
    // 70000 bytes of i * 7 cut to one byte: 37 gives 259, stored as 3. As 7 is odd, each 256 bytes
    // in a row hold every value, zeros included, so a transfer that treats the data as text would
    // spoil it.
    QByteArray photo(70000, '\0');
    for (int i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>(i * 7);

    const std::unique_ptr<TPerson> person = Create<TPerson>();
    person->SetPersonType(TPerson::ptResident);
    person->SetFirstName(QStringLiteral("Anna"));
    person->SetLastName(QStringLiteral("Nowak"));
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>(static_cast<TDatabaseItem *>(person.get()));
    document->SetPersonDocumentActionType_ID(5);
    document->SetDocumentNumber(QStringLiteral("ABC123456"));
    for (TFileAttachment *attachment : {document->AddFileAttachment(LocalFile(QStringLiteral("dowod.pdf"), scan)),
                                        document->AddFileAttachment(LocalFile(QStringLiteral("zdjecie.bin"), photo))}) {
        EXPECT_EQ(attachment->UploadAttachment(true, true), hfsTranferOk);
        // The upload goes on after UploadAttachment returns, so the result must be waited for. No
        // longer in progress can also mean failed, hence the separate check that it is done.
        ASSERT_TRUE(WaitUntil([&]() { return !attachment->IsTransferInProgress(); }));
        ASSERT_TRUE(attachment->IsTransferDone());
    }
    // The person's list takes the document over and the local pointer is empty from here on, so
    // the saved document is fetched from the list again.
    person->PersonDocumentList()->Add(std::move(document));
    ASSERT_TRUE(person->WriteToDatabase());
    const auto *saved = static_cast<const TPersonDocument *>(person->PersonDocumentList()->First());
    ASSERT_GT(saved->Id(), 0);
    // Noted as copies before the cache is emptied and the document read again; they show that each
    // file returns under its own identifier and in the same order.
    const QStringList guids{saved->FileAttachment(0)->Guid(), saved->FileAttachment(1)->Guid()};

    // A new machine: nothing in the cache.
    QDir(AttachmentCacheDir()).removeRecursively();
    const std::unique_ptr<TPersonDocument> read = Create<TPersonDocument>();
    ASSERT_TRUE(read->ReadFromDatabase(saved->Id()));
    EXPECT_EQ(read->DocumentNumber(), QStringLiteral("ABC123456"));
    ASSERT_EQ(read->FileAttachmentCount(), 2);
    const QList<QByteArray> expected{scan, photo};
    for (int i = 0; i < 2; ++i) {
        TFileAttachment *attachment = read->FileAttachment(i);
        EXPECT_GT(attachment->Id(), 0);
        EXPECT_EQ(attachment->Guid(), guids.at(i));
        EXPECT_EQ(attachment->RefType(), TPersonDocument::AttachmentRefType);
        EXPECT_EQ(attachment->Owner(), read.get());
        EXPECT_FALSE(attachment->Deleted());
        EXPECT_EQ(attachment->LoadAttachment(false, true, true), hfsTranferOk);
        EXPECT_EQ(Bytes(*attachment), expected.at(i)) << i;
    }
    // One download for each file, which proves that the bytes compared above came from the server.
    EXPECT_EQ(Requests(QStringLiteral("DownloadFile")).size(), 2);

    // A document of the person read again keeps its holder; one the server does not have comes
    // back empty.
    auto *held = static_cast<TPersonDocument *>(person->PersonDocumentList()->First());
    // This is the same object as saved, since both are the first in the person's list. After the
    // read of 999 below, saved is empty as well and its id can no longer be used.
    ASSERT_TRUE(held->ReadFromDatabase(saved->Id()));
    EXPECT_EQ(held->Owner(), person.get());
    EXPECT_EQ(held->FileAttachmentCount(), 2);
    // A missing document is no failure: the read answers true, and only the id of 0 tells that
    // nothing was found.
    EXPECT_TRUE(held->ReadFromDatabase(999));
    EXPECT_EQ(held->Id(), 0);
    EXPECT_EQ(held->FileAttachmentCount(), 0);
    EXPECT_EQ(held->Owner(), person.get());

    // The person's own read finds the same two.
    const std::unique_ptr<TPerson> again = Create<TPerson>();
    // A new person is read from the server, so the document emptied above in the old object does
    // not affect the count.
    ASSERT_TRUE(again->ReadFromDatabase(person->Id()));
    ASSERT_EQ(again->PersonDocumentList()->Count(), 1);
    EXPECT_EQ(static_cast<TPersonDocument *>(again->PersonDocumentList()->First())->FileAttachmentCount(), 2);
}

TEST_F(PersonDocuments, OnlyHoldersOfTheResidentsPrivilegeListADocumentsFiles)
{
    const QString guid = QStringLiteral("{A1B2C3D4-0000-4000-8000-0000000000D1}");
    // The file is put straight into the server's store and then tied to document 3, so the test
    // needs neither an upload nor a saved document.
    ASSERT_TRUE(server::storeAttachment(Harness.Server(), guid, QString(), QStringLiteral("skan.pdf"), "pdf",
                                        Harness.UserId()));
    ASSERT_TRUE(server::tieAttachmentToOwner(Harness.Server(), guid, server::AttachmentOwnerKind::PersonDocument, 3));
    // Makes a new document for each call, so files found earlier cannot be counted again. Anything
    // but exactly one file gives an empty string.
    const auto files = [this]() {
        const std::unique_ptr<TPersonDocument> document = Document(5);
        document->SetId(3);
        CurrentUserClient<TPersonDocumentObjectFromJSON>()->AddAttachment(*document);
        return document->FileAttachmentCount() == 1 ? document->FileAttachment(0)->Guid() : QString();
    };
    EXPECT_EQ(files(), guid);
    // Taken away in the database while the same client stays signed in. The next query already
    // comes back without files, so the privilege is checked when the list is asked for.
    Harness.Server().database().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    EXPECT_EQ(files(), QString());
}

} // namespace
