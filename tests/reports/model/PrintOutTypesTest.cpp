// Print-out types against the project's server: the three files into the print-out streams,
// downloads only of files that exist, the write of a changed type, the privileges, and the
// dictionary lists with their "_wybierz" entry.
#include "core/app/Globals.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "core/rest/ServerContext.h"
#include "platform/seam/Seam.h"
#include "platform/strings/StringList.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "reports/model/ApplicationPrintOutTypeObjectFromJSON.h"
#include "reports/model/DBDictionaryClasses.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/PrintOutTypes.h"
#include "server/methods/Procedures.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Reads, writes and tries to delete print-out types against a test server that the fixture fills
// with types 101 and 200. A test grants privileges first and then goes through Read, which loads
// one type and fills three streams that belong to no single object, so their content depends on
// the last read. What went over the wire is checked from the harness's journal, which a test
// clears just before the step it measures. The dictionary test stands apart: it registers its own
// list procedure and reads its rows back with and without the extra first entry.
const QString PrintOutTypeGuid101 = QStringLiteral("{11111111-0000-4000-8000-000000000101}");

class PrintOutTypes : public TServerGlobalsFixture
{
protected:
    // The order matters: classes and seams are in place before the file manager is created, and
    // the cache directory is emptied so that files left by an earlier test cannot affect the
    // download counts or the contents compared later.
    PrintOutTypes()
    {
        RegisterFileAttachmentClasses();
        RegisterApplicationPrintOutTypeClasses();
        InstallServerSeams(FSeams, [] {});
        QDir(AttachmentCacheDir()).removeRecursively();
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        // Type 101 carries all three files, each with different bytes, so a stream filled from the
        // wrong file shows up. Its empty description is relied on too: the clerk test expects it
        // unchanged after a refused write.
        server::putPrintOutType(
            Harness.Server(), 101, QStringLiteral("Karta 1"), QString(), 1,
            {PrintOutTypeGuid101, QStringLiteral("layout.fr3"), "<layout 101/>"},
            {QStringLiteral("{11111111-0000-4000-8000-000000001101}"), QStringLiteral("master.fr3"), "<master 101/>"},
            {QStringLiteral("{11111111-0000-4000-8000-000000002101}"), QStringLiteral("tlo.bmp"), "BM picture 101"},
            Harness.UserId());
        // The empty braces stand in the picture's place. Type 200 therefore has only two files to
        // fetch, which the download count of 2 depends on.
        server::putPrintOutType(
            Harness.Server(), 200, QStringLiteral("Potwierdzenie"), QString(), 2,
            {QStringLiteral("{11111111-0000-4000-8000-000000000200}"), QStringLiteral("layout.fr3"), "<layout 200/>"},
            {QStringLiteral("{11111111-0000-4000-8000-000000001200}"), QStringLiteral("master.fr3"), "<master 200/>"},
            {}, Harness.UserId());
    }
    // The body runs before FSeams and the base class are destroyed, so the file manager goes while
    // the harness it was pointed at still exists.
    ~PrintOutTypes() override { FreeHttpFileManager(); }

    void Grant(const QList<int> &aTags)
    {
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), aTags);
    }

    // An id the server does not have also counts as a successful read: the result is then a type
    // with Id 0, so callers check the id and not only the pointer. Besides returning the object,
    // the call replaces what the print-out streams hold.
    static std::unique_ptr<TApplicationPrintOutTypeAttachment> Read(int aId)
    {
        std::unique_ptr<TApplicationPrintOutTypeAttachment> type = Create<TApplicationPrintOutTypeAttachment>();
        EXPECT_TRUE(type->ReadFromDatabase(aId));
        return type;
    }

    int Downloads() const { return static_cast<int>(Requests(QStringLiteral("DownloadFile")).size()); }

private:
    TSeamGuards FSeams;
};

TEST_F(PrintOutTypes, ReadingFillsTheStreamsWithOnlyTheLastTypesFiles)
{
    Grant({server::ResidentsTag});
    const auto first = Read(101);
    EXPECT_EQ(first->Name(), QStringLiteral("Karta 1"));
    EXPECT_EQ(first->PrintType(), 1);
    EXPECT_EQ(*PrintOutLayoutStream(), QByteArray("<layout 101/>"));
    EXPECT_EQ(*PrintOutLayoutMasterStream(), QByteArray("<master 101/>"));
    EXPECT_EQ(*PrintOutPictureStream(), QByteArray("BM picture 101"));

    // Type 200 has no picture: its id 0 makes no download, and nothing of 101 is left behind.
    Harness.ClearJournal();
    const auto second = Read(200);
    EXPECT_EQ(second->PictureAttachment()->Id(), 0);
    // One download for the layout and one for the master, none for the missing picture.
    EXPECT_EQ(Downloads(), 2);
    EXPECT_EQ(*PrintOutLayoutStream(), QByteArray("<layout 200/>"));
    EXPECT_EQ(*PrintOutLayoutMasterStream(), QByteArray("<master 200/>"));
    // An empty stream here means that reading clears the picture even when there is no file to put
    // in its place; otherwise the picture of 101 would be printed with type 200.
    EXPECT_TRUE(PrintOutPictureStream()->isEmpty());
}

TEST_F(PrintOutTypes, AnUnknownTypeLeavesEverythingEmptyButAFailedCallSaysWhy)
{
    Grant({server::ResidentsTag});
    // Fills the streams beforehand, since the emptiness checks after reading 999 would prove
    // nothing on streams that were never filled.
    Read(101);
    const auto none = Read(999);
    EXPECT_EQ(none->Id(), 0);
    EXPECT_TRUE(PrintOutLayoutStream()->isEmpty());
    EXPECT_TRUE(PrintOutPictureStream()->isEmpty());

    // A failed call: its reason, not a type without a layout.
    Harness.AddFault(server::Fault::respond("GET", "GetObject", 500, "Internal Server Error"));
    std::unique_ptr<TApplicationPrintOutTypeAttachment> type = Create<TApplicationPrintOutTypeAttachment>();
    EXPECT_THROW(static_cast<void>(type->ReadFromDatabase(101)), Exception);

    // A reply that is no JSON object.
    Harness.AddFault(server::Fault::respond("GET", "GetObject", 200, "OK", R"({"result":["{not json"]})"));
    // The status is 200 and the outer reply is valid JSON; only the text inside the result array
    // is broken. The exception must therefore come from reading that inner text, not from the
    // transfer.
    EXPECT_THROW(static_cast<void>(type->ReadFromDatabase(101)), Exception);
}

TEST_F(PrintOutTypes, WritingUploadsAChangedLayoutAndKeepsAnEmptyOneAsItWas)
{
    Grant({server::ResidentsTag, server::ParametersTag});
    auto type = Read(101);

    // Changed but empty: nothing uploaded, the type still written, the old layout kept.
    Harness.ClearJournal();
    type->SetDescription(QStringLiteral("Nowy opis"));
    type->LayoutAttachment()->SetChanged(true);
    // Has to come after the read, which needs the files. Without the local copy, the layout marked
    // as changed has no content to upload.
    QDir(AttachmentCacheDir()).removeRecursively();
    ASSERT_TRUE(type->WriteAttachment());
    EXPECT_TRUE(Requests(QStringLiteral("UploadFile")).isEmpty());
    EXPECT_EQ(Requests(QStringLiteral("SetApplicationPrintOutTypeAttachment")).size(), 1);
    // A fresh object shows what the server stored, not what the written object still has in
    // memory.
    auto again = Read(101);
    EXPECT_EQ(again->Description(), QStringLiteral("Nowy opis"));
    EXPECT_EQ(*PrintOutLayoutStream(), QByteArray("<layout 101/>"));

    // An unchanged type is not sent at all.
    Harness.ClearJournal();
    // True here means that nothing went wrong, not that something was sent: with no change the
    // call succeeds without a request.
    ASSERT_TRUE(again->WriteAttachment());
    EXPECT_TRUE(Requests(QStringLiteral("SetApplicationPrintOutTypeAttachment")).isEmpty());

    // Deleting is refused, by the program and by the server.
    EXPECT_FALSE(again->DeleteFromDatabase(101, nullptr));
    // Calls the client object directly, past the refusal in DeleteFromDatabase, so that the
    // server's own answer is tested as well.
    EXPECT_FALSE(
        CurrentUserClient<TApplicationPrintOutTypeAttachmentObjectFromJSON>()->DelApplicationPrintOutType(101));
    EXPECT_EQ(Read(101)->Name(), QStringLiteral("Karta 1"));
}

TEST_F(PrintOutTypes, AClerkMayReadButNotWrite)
{
    // The tests' user arranges layouts too: here only "Mieszkańcy" is left.
    Harness.Server().database().query(
        QStringLiteral(
            "DELETE FROM privileges WHERE user_id = ?1 AND json_extract(json, '$.fIntegerProperties[2]') = ?2"),
        {Harness.UserId(), qint64(server::ParametersTag)});
    Grant({server::ResidentsTag});
    auto type = Read(101);
    type->SetDescription(QStringLiteral("zmiana"));
    // A refused write is reported by the return value and an error message, not by an exception,
    // so callers have to look at the result.
    EXPECT_FALSE(type->WriteAttachment());
    EXPECT_TRUE(Messages.Errors.contains(QStringLiteral("Błąd zapisu parametrów!")));
    // The null string compares equal to an empty one in Qt, so this holds for the empty
    // description the fixture stored.
    EXPECT_EQ(Read(101)->Description(), QString());
}

TEST_F(PrintOutTypes, DictionaryListsStartWithTheChoiceEntryWhenAsked)
{
    Grant({server::ResidentsTag});
    Harness.Server().procedures().add(
        QStringLiteral("TEST_DictionaryTwoRows"),
        [](const server::ProcCall &) -> server::ProcResult {
            // The ids 7 and 9 are neither consecutive nor equal to a row's position, so an index
            // mistaken for an id would be noticed.
            server::ResultTable table;
            table.columns = {{QStringLiteral("ID"), server::FieldKind::Integer},
                             {QStringLiteral("NAME"), server::FieldKind::String, 50}};
            table.rows = {{qint64(7), QStringLiteral("Pierwszy")}, {qint64(9), QStringLiteral("Drugi")}};
            return table;
        },
        [](const server::ProcCall &) { return true; });
    // The procedure needs an entry in the access rules under the same name, made before the first
    // list is requested.
    Harness.Server().access().listProcedure(QStringLiteral("TEST_DictionaryTwoRows"), server::Gate::ownRule());
    for (const bool withChoice : {true, false}) {
        TStringList list(true);
        TDBDictionaryActions::GetDictionaryList(QStringLiteral("TEST_DictionaryTwoRows"), list, DataModule.get(),
                                                QString(), withChoice);
        const QStringList expected =
            withChoice ? QStringList{"_wybierz", "Pierwszy", "Drugi"} : QStringList{"Pierwszy", "Drugi"};
        // Stops the test on a wrong count, because the loop and the Count() - 1 below index into
        // the list.
        ASSERT_EQ(list.Count(), expected.size());
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list[i], expected[i]);
        // The last entry is at index 2 with the choice entry and at index 1 without it, and has id
        // 9 both times: the extra entry moves names and objects together.
        EXPECT_EQ(static_cast<TDictionaryDatabaseItem *>(list.Objects(list.Count() - 1))->Id(), 9);
    }
}

} // namespace
