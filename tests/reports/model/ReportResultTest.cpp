// Generated reports against the project's server: the prepared pages travelling as "0x" and
// hexadecimal pairs both ways, what the server refuses to delete, the answers that are no pages,
// the list of a definition's results with their flags, renaming, and the demo's results.
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/PreparedReport.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/model/ReportResultObjectFromJSON.h"
#include "server/demo/DemoReportResults.h"
#include "server/faults/Faults.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReportDefs.h"
#include "server/methods/ReportResults.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives the server one report type with two definitions, 71 and 72. The tests put results under
// them, reach them through the client's own calls and compare what was sent, what was stored and
// what came back.
class ReportResults : public TServerGlobalsFixture
{
protected:
    ReportResults()
    {
        RegisterReportResultClasses();
        // Both definitions name type 15, so the type is put in first.
        server::putReportType(Harness.Server(), 15, QStringLiteral("Wydruki mieszkańca"));
        server::putReportDef(Harness.Server(), 71, 15, QStringLiteral("Aktywne ulgi"), QString(),
                             QStringLiteral("PLAN_Report_ActiveDiscounts"), QByteArray("layout"));
        server::putReportDef(Harness.Server(), 72, 15, QStringLiteral("Karta"), QString(), QStringLiteral("X"),
                             QByteArray("layout"));
    }

    // The user holds exactly aTags from now on.
    void Grant(const QList<int> &aTags)
    {
        // The old rights are removed first, so a test that goes from ReportGeneratorTag to
        // ResidentsTag does not keep the former.
        Harness.Server().database().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"),
                                          {Harness.UserId()});
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), aTags);
    }

    // Stores the result on the server directly, past the client and its requests, and answers the
    // new id.
    qint64 Put(const server::StoredReportResult &aResult) { return server::putReportResult(Harness.Server(), aResult); }

    // The body of the newest request to the method, as an object. If none was sent the object is
    // empty, and a value looked up in it is empty as well.
    QJsonObject LastBody(const QString &aMethod) const
    {
        const auto requests = Requests(aMethod);
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
    }

    // The definition's results through the data module's data set, as the list opens it.
    TClientDataSet *ResultsOf(int aDefinitionId)
    {
        // This is one data set shared by every call: opening it for another definition replaces
        // the rows, so the pointer from an earlier call then shows the new ones. A failed open
        // gives nullptr, as it does for a user without the right.
        TClientDataSet *rows = DataModule->cdsStoredProcAdmin_ReportResultWhereReportTypeId;
        if (!DataModule->DataSetOpen(rows, QString::number(aDefinitionId), false))
            return nullptr;
        return rows;
    }
};

TEST_F(ReportResults, AResultIsWrittenWithItsPagesAsHexadecimalTextAndReadWithItsDefinition)
{
    Grant({server::ReportGeneratorTag});
    std::unique_ptr<TReportResult> fresh = Create<TReportResult>();
    // The blanks around the name are deliberate: the read below expects them unchanged, so nothing
    // on the way may trim them.
    fresh->SetNAME(QStringLiteral("  Ulgi marzec "));
    fresh->SetReportDef_ID(71);
    fresh->SetReportType_ID(15);
    fresh->SetReportOwnerId(1234);
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    fresh->Report() = QByteArray("\x00\x7F\xAB", 3);
    ASSERT_TRUE(fresh->WriteToDatabase());
    ASSERT_GT(fresh->Id(), 0);
    // Three bytes become "0x" and three upper-case pairs: 00, 7F and AB.
    EXPECT_EQ(LastBody(QStringLiteral("SetReportResult")).value(QLatin1String("ReportAsString")).toString(),
              QStringLiteral("0x007FAB"));
    EXPECT_EQ(TDBReportResultActions::GetReportAsString(*fresh), QStringLiteral("0x007FAB"));

    std::unique_ptr<TReportResult> read = Create<TReportResult>();
    ASSERT_TRUE(read->ReadFromDatabase(fresh->Id()));
    EXPECT_EQ(read->NAME(), QStringLiteral("  Ulgi marzec "));
    EXPECT_EQ(read->ReportDef_ID(), 71);
    EXPECT_EQ(read->ReportType_ID(), 15);
    EXPECT_EQ(read->ReportOwnerId(), 1234);
    EXPECT_EQ(read->ReportDef()->Name(), QStringLiteral("Aktywne ulgi"));
    EXPECT_EQ(read->ReportType()->NAME(), QStringLiteral("Wydruki mieszkańca"));
    // Reading a result does not bring its pages along. With neither bytes nor text the answer is
    // the word "null"; the pages are fetched by a call of their own.
    EXPECT_EQ(TDBReportResultActions::GetReportAsString(*read), QStringLiteral("null"));
    const auto pages = TDBReportResultActions::GetReportResultPrintLayout(fresh->Id(), nullptr);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->data(), QByteArray("\x00\x7F\xAB", 3));

    // Without pages and without a stored text the result sends an empty text: the server keeps
    // the pages it has.
    read->SetNAME(QStringLiteral("Nowa"));
    ASSERT_TRUE(read->WriteToDatabase());
    EXPECT_EQ(LastBody(QStringLiteral("SetReportResult")).value(QLatin1String("ReportAsString")).toString(), QString());
    EXPECT_EQ(TDBReportResultActions::GetReportResultPrintLayout(fresh->Id(), nullptr)->data(),
              QByteArray("\x00\x7F\xAB", 3));

    // A copy carries the text, not the bytes; the sub-items are read by their ids.
    std::unique_ptr<TReportResult> copy = Create<TReportResult>();
    // The source holds bytes and no text of its own, so the copy's text is made from them: the
    // same "0x007FAB" that was sent to the server.
    copy->Assign(fresh.get());
    EXPECT_TRUE(copy->Report().isEmpty());
    EXPECT_EQ(copy->ReportAsString(), QStringLiteral("0x007FAB"));
    EXPECT_TRUE(copy->ReadReportDefFromDatabase());
    EXPECT_EQ(copy->ReportDef()->Name(), QStringLiteral("Aktywne ulgi"));

    // A large page set of every byte value goes out as one dump and comes back byte for byte.
    QByteArray large;
    // Since 7 is odd, each run of 256 bytes holds every value once, and i / 256 shifts the pattern
    // by one from run to run: byte 0 is 0 and byte 256 is 1. A lost or repeated block would
    // therefore show in the comparison.
    for (int i = 0; i < 300000; ++i)
        large += static_cast<char>((i * 7 + i / 256) & 0xFF);
    fresh->Report() = large;
    ASSERT_TRUE(fresh->WriteToDatabase());
    const auto largePages = TDBReportResultActions::GetReportResultPrintLayout(fresh->Id(), nullptr);
    ASSERT_TRUE(largePages);
    EXPECT_EQ(largePages->data(), large);

    // An unknown id reads an empty result.
    std::unique_ptr<TReportResult> none = Create<TReportResult>();
    // An unknown id counts as a successful read, so a caller has to look at the id, which is 0, to
    // see that nothing was found.
    ASSERT_TRUE(none->ReadFromDatabase(99999));
    EXPECT_EQ(none->Id(), 0);
}

TEST_F(ReportResults, DeletingAnswersTheServersVerdictAndNeverRaises)
{
    Grant({server::ReportGeneratorTag});
    // The same result serves the first two cases, which therefore have to stay in this order: the
    // first deletes it and the second finds it gone.
    const qint64 deletable = Put({71, QStringLiteral("a"), QByteArray("p")});
    server::StoredReportResult kept{71, QStringLiteral("b"), QByteArray("p")};
    // This flag alone makes the server refuse; the result exists and the user holds the right.
    kept.canDelete = false;
    kept.canExportRelief = true;
    const qint64 refused = Put(kept);
    auto client = CurrentUserClient<TReportResultObjectFromJSON>();
    const struct
    {
        const char *name;
        qint64 id;
        bool deleted;
    } cases[] = {
        {"may be deleted", deletable, true},
        {"deleted already", deletable, false},
        {"CanDelete 0", refused, false},
        {"unknown id", 99999, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of what is expected. If the call threw, the value would stay
        // wrong and the comparison would fail too.
        bool deleted = !c.deleted;
        EXPECT_NO_THROW(deleted = client->DelReportResult(static_cast<int>(c.id)));
        EXPECT_EQ(deleted, c.deleted);
    }
    // The id travels as FId inside a ReportResult object. The last case is the unknown id, so it
    // was sent to the server and refused there, not held back by the client.
    EXPECT_EQ(LastBody(QStringLiteral("DelReportResult"))
                  .value(QLatin1String("ReportResult"))
                  .toObject()
                  .value(QLatin1String("FId")),
              99999);
    // A refused delete leaves the result whole: its pages can still be fetched.
    EXPECT_NE(TDBReportResultActions::GetReportResultPrintLayout(static_cast<int>(refused), nullptr), nullptr);

    // Through the item, and through the JSON a caller hands in.
    std::unique_ptr<TReportResult> item = Create<TReportResult>();
    // The JSON has the same shape as the request checked above, and the server's refusal comes
    // back as false here as well.
    EXPECT_FALSE(item->DeleteFromDatabaseFromJSON(
        QJsonObject{{QStringLiteral("ReportResult"), QJsonObject{{QStringLiteral("FId"), refused}}}}));
    // The item has nothing but its id set; deleting does not need it to be read first.
    item->SetId(static_cast<int>(Put({72, QStringLiteral("c"), QByteArray("p")})));
    EXPECT_TRUE(item->DeleteFromDatabase());

    // Without the report generator nothing is deleted, and that is no exception either.
    Grant({server::ResidentsTag});
    // Put goes straight to the server's store, so it works although the user has just lost the
    // right; the delete after it goes through the client and is refused.
    const qint64 other = Put({71, QStringLiteral("d"), QByteArray("p")});
    EXPECT_FALSE(client->DelReportResult(static_cast<int>(other)));
}

TEST_F(ReportResults, APagesAnswerThatIsNoPagesGivesNil)
{
    Grant({server::ReportGeneratorTag});
    const int id = static_cast<int>(Put({71, QStringLiteral("a"), QByteArray("\x01\x02", 2)}));
    // A result that exists but was stored without pages gives nullptr, the same answer as an id
    // that does not exist.
    const int empty = static_cast<int>(Put({71, QStringLiteral("bez stron"), QByteArray()}));
    EXPECT_EQ(TDBReportResultActions::GetReportResultPrintLayout(empty, nullptr), nullptr);
    EXPECT_EQ(TDBReportResultActions::GetReportResultPrintLayout(99999, nullptr), nullptr);
    const char *method = "ReportResultPrintLayout";
    // Closed on the kept connection and on the new one the request is sent once more over.
    server::Fault closed = server::Fault::closeWithoutReply("POST", method);
    closed.times = 2;
    // Each case spoils the answer in one way: the status, the connection, the JSON, the kind of
    // element or the text of the dump. "0x01A" has three digits, so its last byte is only half
    // there, and the whole dump is turned down instead of giving the byte 01.
    const struct
    {
        const char *name;
        server::Fault fault;
    } cases[] = {
        {"status 500", server::Fault::respond("POST", method, 500, "Internal Server Error")},
        {"connection closed", closed},
        {"empty result", server::Fault::respond("POST", method, 200, "OK", R"({"result":[]})")},
        {"odd length", server::Fault::respond("POST", method, 200, "OK", R"({"result":["0x01A"]})")},
        {"not hexadecimal", server::Fault::respond("POST", method, 200, "OK", R"({"result":["0x01ZZ"]})")},
        {"malformed JSON", server::Fault::respond("POST", method, 200, "OK", R"({"result":["0x0102"])")},
        {"no string", server::Fault::respond("POST", method, 200, "OK", R"({"result":[{"pages":"0x0102"}]})")},
        {"escaped non-digit", server::Fault::respond("POST", method, 200, "OK", R"({"result":["0x01GG"]})")},
        {"over the client's limit",
         server::Fault::misstatedLength("POST", method, R"({"result":["0x0102"]})", 600ll * 1024 * 1024)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Harness.AddFault(c.fault);
        std::unique_ptr<QBuffer> pages;
        // The variable is declared outside because the macro puts its statement in a block of its
        // own, and the result is needed after it.
        EXPECT_NO_THROW(pages = TDBReportResultActions::GetReportResultPrintLayout(id, nullptr));
        EXPECT_EQ(pages, nullptr);
    }
    // The same id reads well again, so the nullptr answers came from the faults and neither the
    // stored pages nor the connection suffered from them.
    EXPECT_NE(TDBReportResultActions::GetReportResultPrintLayout(id, nullptr), nullptr);

    // Every form of a whole dump the document reader would read gives its bytes.
    const struct
    {
        const char *name;
        QByteArray reply;
    } accepted[] = {
        {"lower case", R"({"result":["0x3c3f01"]})"},
        {"upper-case prefix", R"({"result":["0X3C3F01"]})"},
        {"escaped digits", R"({"result":["0x3C3F01"]})"},
        {"more elements and members", R"({ "x":[1,{"y":null}], "result" : [ "0x3C3F01", 5 ] })"},
        {"a member named twice", R"({"result":["0x00"],"result":["0x3C3F01"]})"},
    };
    for (const auto &c : accepted) {
        SCOPED_TRACE(c.name);
        Harness.AddFault(server::Fault::respond("POST", method, 200, "OK", c.reply));
        const std::unique_ptr<QBuffer> pages = TDBReportResultActions::GetReportResultPrintLayout(id, nullptr);
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->data(), QByteArray("<?\x01"));
        // The buffer is handed over at its start, so a reader can begin at once without seeking.
        EXPECT_EQ(pages->pos(), 0);
    }

    // A write the server refuses (pages text that is no dump, unknown definition) gives no id.
    std::unique_ptr<TReportResult> bad = Create<TReportResult>();
    bad->SetNAME(QStringLiteral("x"));
    bad->SetReportDef_ID(71);
    // The definition is a good one here, so the text alone causes the refusal: Z is no hexadecimal
    // digit.
    bad->SetReportAsString(QStringLiteral("0xZZ"));
    EXPECT_FALSE(bad->WriteToDatabase());
    // The bad text is taken out before the definition is changed to the unknown 555, so that the
    // second refusal has a single cause.
    bad->SetReportAsString(QString());
    bad->SetReportDef_ID(555);
    EXPECT_FALSE(bad->WriteToDatabase());
    // The id is set by a successful write only; after two refusals it is still 0.
    EXPECT_EQ(bad->Id(), 0);
}

TEST_F(ReportResults, ADefinitionsResultsAreListedNewestFirstWithTheirFlagsAndRenamedByTheFunction)
{
    Grant({server::ReportGeneratorTag});
    const qint64 day = 24 * 3600 * 1000LL;
    // Ages are counted from the server's own clock, so the test does not depend on the machine's
    // time.
    const qint64 now = Harness.Server().nowMs();
    server::StoredReportResult older{71, QStringLiteral("starszy"), QByteArray("p")};
    // The result made first is two days old and the other one day, so the later one has to be
    // listed on top.
    older.createdMs = now - 2 * day;
    older.canDelete = false;
    older.canExportRelief = true;
    server::StoredReportResult newer{71, QStringLiteral("nowszy"), QByteArray("p")};
    newer.createdMs = now - day;
    newer.canExport = false;
    const qint64 olderId = Put(older);
    const qint64 newerId = Put(newer);
    // Belongs to definition 72 and must not be counted: the list of 71 has to show two rows, not
    // three.
    Put({72, QStringLiteral("innej definicji"), QByteArray("p")});

    TClientDataSet *rows = ResultsOf(71);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->RecordCount(), 2);
    // An opened data set stands on its first row, so the newest result is read here without
    // calling First().
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ID")).AsInteger(), newerId);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("nowszy"));
    // Each result departs from the defaults in its own flags: the newer cannot be exported, while
    // the older cannot be deleted but can be exported as relief. Mixed-up columns or rows would
    // show.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("CanExport")).AsInteger(), 0);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("CanDelete")).AsInteger(), 1);
    rows->Next();
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ID")).AsInteger(), olderId);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("CanDelete")).AsInteger(), 0);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("CanExportRelief")).AsInteger(), 1);
    EXPECT_GT(rows->FieldByName(QStringLiteral("Created")).AsDateTime().Value(), 0);

    // The parameters are lines "@Name=value" separated by "\r\n", and the function answers "1" for
    // a name changed and "0" for none. A name of blanks only is refused.
    const struct
    {
        const char *name;
        QString params;
        QString answer;
    } cases[] = {
        {"renamed", QStringLiteral("@Name= Ulgi, marzec\r\n@Id=%1").arg(olderId), QStringLiteral("1")},
        {"blank name", QStringLiteral("@Name=   \r\n@Id=%1").arg(olderId), QStringLiteral("0")},
        {"unknown id", QStringLiteral("@Name=x\r\n@Id=99999"), QStringLiteral("0")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            DataModule->StoredFunc(QStringLiteral("dbo"), QStringLiteral("ADMIN_ReportResultName_Update"), c.params),
            c.answer);
    }
    // Reads the result back by its id into the general data set, so the list opened above plays no
    // part in the check.
    ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("Admin_ReportResult_GetSubItems"),
                                           QStringLiteral("@Id=%1").arg(olderId), GeneralDataSetTag, false));
    TClientDataSet *one = DataModule->CustomDataSet(GeneralDataSetTag);
    ASSERT_EQ(one->RecordCount(), 1);
    // The leading blank and the comma are kept, and the blank name tried after the good one has
    // not overwritten it.
    EXPECT_EQ(one->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral(" Ulgi, marzec"));

    // The resident desk alone reads no generated reports.
    Grant({server::ResidentsTag});
    // Without the right the open itself fails, so the answer is nullptr and not an empty list.
    EXPECT_EQ(ResultsOf(71), nullptr);
}

TEST_F(ReportResults, TheDemoKeepsPreparedResultsOfEachLetterWithTheOfficesRefusals)
{
    // The demo's data is seeded with just the report generator's right, which reading the results
    // requires.
    SeedDemo({server::ReportGeneratorTag});
    for (int definition : {71, 72, 73, 74}) {
        SCOPED_TRACE(definition);
        TClientDataSet *rows = ResultsOf(definition);
        ASSERT_TRUE(rows);
        ASSERT_GE(rows->RecordCount(), 1);
        const auto pages = TDBReportResultActions::GetReportResultPrintLayout(
            rows->FieldByName(QStringLiteral("ID")).AsInteger(), nullptr);
        ASSERT_TRUE(pages);
        TfrxPreparedReport prepared;
        // Loading parses the bytes, so damaged or foreign pages would throw here; the page count
        // then shows that there is something to print.
        EXPECT_NO_THROW(prepared.LoadFromBytes(pages->data()));
        EXPECT_GE(prepared.PageCount(), 1);
    }
    // Every stored letter reads as printed for the resident its name gives: no template's "%s" is
    // left in the pages.
    for (int definition : {71, 72, 73, 74}) {
        // Opening the list puts the cursor on the first row, so the loop needs no First(). A
        // failed open would give nullptr, but the loop before this one has already asserted that
        // the four lists open.
        for (TClientDataSet *rows = ResultsOf(definition); !rows->Eof(); rows->Next()) {
            const QString name = rows->FieldByName(QStringLiteral("Name")).AsString();
            SCOPED_TRACE(name.toStdString());
            const auto pages = TDBReportResultActions::GetReportResultPrintLayout(
                rows->FieldByName(QStringLiteral("ID")).AsInteger(), nullptr);
            ASSERT_TRUE(pages);
            TfrxPreparedReport prepared;
            prepared.LoadFromBytes(pages->data());
            QStringList texts;
            // A std::function and not a plain auto lambda, because the lambda calls itself. It
            // takes the text of the object and then of its children at every depth, so texts
            // inside bands are found too.
            const std::function<void(const TfrxComponent &)> gather = [&](const TfrxComponent &aObject) {
                texts.append(prepared.ObjectText(aObject));
                for (const auto &child : aObject.Children())
                    gather(*child);
            };
            for (int page = 0; page < prepared.PageCount(); ++page)
                gather(*prepared.Page(page));
            const QString all = texts.join(QLatin1Char('\n'));
            EXPECT_FALSE(all.contains(QStringLiteral("%s"))) << all.toStdString();
            // Takes what stands after the first " - " and before the next " (": "List - Jan Nowak
            // (2)" would give "Jan Nowak".
            const QString resident = name.section(QStringLiteral(" - "), 1).section(QStringLiteral(" ("), 0, 0);
            // Names that go on with "rozliczenie" name no resident at that place, so there is no
            // name to look for in the pages.
            if (!resident.startsWith(QStringLiteral("rozliczenie"))) {
                EXPECT_TRUE(all.contains(resident)) << all.toStdString();
            }
        }
    }
    // Counts the rows whose flag departs from the usual value: for CanExportRelief those with 1,
    // for any other column those with 0. The comparison on the right gives that 1 or 0.
    const auto flags = [this](int aDefinition, const char *aColumn) {
        int found = 0;
        for (TClientDataSet *rows = ResultsOf(aDefinition); !rows->Eof(); rows->Next())
            found +=
                rows->FieldByName(QLatin1String(aColumn)).AsInteger() == (QByteArray(aColumn) == "CanExportRelief");
        return found;
    };
    // One result of 71 may be exported as relief, and one of 74 may not be exported at all.
    EXPECT_EQ(flags(71, "CanExportRelief"), 1);
    EXPECT_EQ(flags(74, "CanExport"), 1);
}

} // namespace
