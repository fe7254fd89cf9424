// Basic dictionaries against the server: reading and saving entries and lists, usage checks and
// both caches.
#include "core/app/Globals.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/dictionaries/DBClassesBasic.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/exceptions/Exceptions.h"
#include "server/methods/BasicParams.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/ExceptionMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Fixture whose server starts with three known entries. The tests compare three views of the same
// data: the objects in memory, the two entry caches, and the server's journal of requests, which
// shows whether an answer came from a cache.
class BasicParamPersistence : public TServerGlobalsFixture
{
protected:
    BasicParamPersistence()
    {
        // The numbers at the end are the ids, and the flag before them is the read-only mark, set
        // for entry 20 alone. New entries are expected to get ids above 21, the highest one used
        // here.
        server::putBasicParam(Harness.Server(), bpkFarePriceReductionGroup, QStringLiteral("Uczniowie"),
                              QStringLiteral("Ulga szkolna"), false, 7);
        server::putBasicParam(Harness.Server(), bpkPaymentType, QStringLiteral("Gotówka"), QStringLiteral("W kasie"),
                              true, 20);
        server::putBasicParam(Harness.Server(), bpkPaymentType, QStringLiteral("Przelew"),
                              QStringLiteral("Na rachunek"), false, 21);
    }

    static QJsonObject Body(const server::JournalEntry &aEntry)
    {
        // A body that is not a JSON object gives an empty object, so later lookups yield defaults
        // such as 0 or "" and the comparison fails instead of the parsing.
        return QJsonDocument::fromJson(aEntry.body).object();
    }

    std::unique_ptr<TBasicParamList> ReadList(TBasicParamKind aKind)
    {
        std::unique_ptr<TBasicParamList> list = TBasicParamList::New(aKind);
        // The function returns a value, so a failed read is recorded without stopping the test,
        // and the caller still gets the list.
        EXPECT_TRUE(list->ReadFromDatabase(0));
        return list;
    }

    static std::unique_ptr<TBasicParam> NewEntry(TBasicParamKind aKind, const QString &aName)
    {
        // The entry has no id yet; the server assigns one on the first save.
        std::unique_ptr<TBasicParam> entry = TBasicParam::New(aKind);
        entry->SetName(aName);
        entry->SetDescription(aName + QStringLiteral(" - opis"));
        return entry;
    }
};

} // namespace

TEST_F(BasicParamPersistence, ReadingAnEntryTwiceSendsOneRequest)
{
    for (int i = 0; i < 2; ++i) {
        // A new object is used in each pass, so the second one can get its values from nowhere but
        // the cache.
        const std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkFarePriceReductionGroup);
        ASSERT_TRUE(entry->ReadFromDatabase(7));
        EXPECT_EQ(entry->Id(), 7);
        EXPECT_EQ(entry->Name(), "Uczniowie");
        EXPECT_EQ(entry->Description(), "Ulga szkolna");
        EXPECT_EQ(entry->Kind(), bpkFarePriceReductionGroup);
        EXPECT_FALSE(entry->Changed());
    }
    const QList<server::JournalEntry> requests = Requests(QStringLiteral("GetBasicParam"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().verb, "POST");
    EXPECT_EQ(Body(requests.first()), (QJsonObject{{"id", "7"}, {"kind", "20"}})) << "both as decimal text";
    EXPECT_NE(FindBasicParam(7, bpkFarePriceReductionGroup), nullptr);
    EXPECT_EQ(FindCachedBasicParam(7, bpkFarePriceReductionGroup), nullptr) << "kind 20 needs MemoryRead";
    EXPECT_EQ(FindBasicParam(7, bpkPaymentType), nullptr) << "entries are cached by id and kind";
}

TEST_F(BasicParamPersistence, AFailedReadAnswersFalseAndCachesNothing)
{
    const std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkPaymentType);
    // The old name is set so that the checks below can show that a failed read clears the object
    // instead of leaving stale values in it.
    entry->SetName(QStringLiteral("stara wartość"));
    // No entry has id 99, so here the server is reachable but has nothing to return.
    EXPECT_FALSE(entry->ReadFromDatabase(99));
    EXPECT_EQ(entry->Id(), 0);
    EXPECT_EQ(entry->Name(), "");
    EXPECT_EQ(BasicParamCache()->Count(), 0);
    EXPECT_EQ(CachedBasicParamCount(), 0);

    Harness.Server().stopListening();
    EXPECT_FALSE(entry->ReadFromDatabase(20));
    Harness.Server().resumeListening();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << "socket errors are not shown";
    ASSERT_TRUE(entry->ReadFromDatabase(20)) << "the next read asks again";
    EXPECT_EQ(entry->Name(), "Gotówka");
    EXPECT_TRUE(entry->ReadOnly());
    // The two are the reads of 99 and of 20 after the restart. The attempt made while the server
    // was down never reached its journal.
    EXPECT_EQ(Requests(QStringLiteral("GetBasicParam")).size(), 2);

    // The total number of requests is compared, not just those for GetBasicParam, so a call of
    // another kind would be noticed too.
    const int before = Harness.RequestCount();
    ASSERT_TRUE(entry->ReadFromDatabase(0));
    EXPECT_EQ(Harness.RequestCount(), before) << "id 0 needs no server";
}

TEST_F(BasicParamPersistence, SavingAnEntryTwice)
{
    const std::unique_ptr<TBasicParam> entry = NewEntry(bpkPaymentType, QStringLiteral("BLIK"));
    ASSERT_TRUE(entry->WriteToDatabase());
    const int id = entry->Id();
    EXPECT_GT(id, 21);
    // The second save must update the same server entry: the id stays, and the caches have to take
    // over the new name.
    entry->SetName(QStringLiteral("BLIK mobilny"));
    ASSERT_TRUE(entry->WriteToDatabase()) << "the entry keeps its actions";
    EXPECT_EQ(entry->Id(), id);
    const QList<server::JournalEntry> saves = Requests(QStringLiteral("SetObject/BasicParam.TBasicParam"));
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(Body(saves.last()).value("fKind").toInt(), bpkPaymentType);

    // Both caches hold the saved entry: reading it needs no request.
    ASSERT_NE(FindBasicParam(id, bpkPaymentType), nullptr);
    EXPECT_EQ(FindBasicParam(id, bpkPaymentType)->Name(), "BLIK mobilny");
    // A fresh object is read because the saved one already holds the name. The empty GetBasicParam
    // journal then proves that the value came from a cache.
    const std::unique_ptr<TBasicParam> read = TBasicParam::New(bpkPaymentType);
    ASSERT_TRUE(read->ReadFromDatabase(id));
    EXPECT_EQ(read->Name(), "BLIK mobilny");
    EXPECT_TRUE(Requests(QStringLiteral("GetBasicParam")).isEmpty());

    // The server has it too.
    const std::unique_ptr<TBasicParamList> list = ReadList(bpkPaymentType);
    ASSERT_NE(list->ItemByID(id), nullptr);
    EXPECT_EQ(list->ItemByID(id)->Name(), "BLIK mobilny");

    // The refusal arrives with HTTP status 200 and is carried by the -1 in the result alone, so a
    // good status does not mean that the save succeeded.
    Harness.AddFault(server::Fault::respond("POST", "SetObject", 200, "OK", R"({"result":[-1]})"));
    entry->SetName(QStringLiteral("odrzucona"));
    EXPECT_FALSE(entry->WriteToDatabase());
    EXPECT_EQ(entry->Id(), id);
    EXPECT_EQ(FindBasicParam(id, bpkPaymentType)->Name(), "BLIK mobilny") << "a refused save changes no cache";
}

TEST_F(BasicParamPersistence, ReadingAList)
{
    // The list holds the entries of its own kind, so entry 7 of the other kind is absent and the
    // count is 2.
    const std::unique_ptr<TBasicParamList> list = ReadList(bpkPaymentType);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(0)->Id(), 20);
    EXPECT_EQ(list->GetItem(0)->Name(), "Gotówka");
    EXPECT_EQ(list->GetItem(0)->Description(), "W kasie");
    EXPECT_TRUE(list->GetItem(0)->ReadOnly());
    EXPECT_FALSE(list->GetItem(1)->ReadOnly());
    EXPECT_FALSE(list->GetItem(1)->Created().IsZero());
    EXPECT_FALSE(list->GetItem(1)->Changed());
    EXPECT_EQ(list->GetItem(1)->Kind(), bpkPaymentType);
    const QList<server::JournalEntry> requests = Requests(QStringLiteral("GetDataSet"));
    ASSERT_EQ(requests.size(), 1);
    // The list's kind selects the table named in the parameters, while the stored procedure gets
    // that table as an argument. The key "stroredprocname" is spelled as it is sent.
    EXPECT_EQ(Body(requests.first()).value("params").toString(), "@tbl=[dbo].[SLS_PaymentType]");
    EXPECT_EQ(Body(requests.first()).value("stroredprocname").toString(), "BasicParam_GetAll");

    // A failed read leaves the list empty and shows the data module's message.
    Harness.AddFault(server::Fault::respond("POST", "GetDataSet", 500, "Internal Server Error", R"({"error":"x"})"));
    // The same list object is read again, so a count of 0 shows that the two entries from the
    // first read were dropped.
    EXPECT_FALSE(list->ReadFromDatabase(0));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(Messages.Errors, QStringList({"Błąd podczas pobierania danych z serwera!"}));

    const std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkPaymentType);
    // Raises before it has an answer.
    EXPECT_EQ(MessageOf([&] { static_cast<void>(TDBBasicParamList().ReadFromDatabase(entry.get(), 0)); }),
              "BŁĄD: TDBBasicParamList.ReadFromDatabase - podany parametr nie jest TBasicParamList.");
}

TEST_F(BasicParamPersistence, SavingAListWithTwoNewAndOneRemoved)
{
    const TBasicParamKind kind = bpkFarePriceReductionGroup;
    std::unique_ptr<TBasicParamList> list = ReadList(kind);
    ASSERT_EQ(list->Count(), 1);
    // Entry 7 is read on its own to put it into the cache; otherwise its absence after the save
    // would prove nothing.
    const std::unique_ptr<TBasicParam> cached = TBasicParam::New(kind);
    ASSERT_TRUE(cached->ReadFromDatabase(7));
    ASSERT_NE(FindBasicParam(7, kind), nullptr);

    // Delete takes an index, not an id. The removed entry is remembered by the list, because the
    // save has to tell the server about it.
    ASSERT_TRUE(list->Delete(list->GetIndexOfID(7)));
    list->Add(NewEntry(kind, QStringLiteral("Kombatanci")));
    list->Add(NewEntry(kind, QStringLiteral("Honorowi dawcy krwi")));
    ASSERT_TRUE(list->WriteToDatabase());

    const QList<server::JournalEntry> saves = Requests(QStringLiteral("SetBasicParamList"));
    // Additions and the removal travel in one request, the new entries under "Items" and the
    // removed one under "Deleted".
    ASSERT_EQ(saves.size(), 1);
    const QJsonObject body = Body(saves.first());
    EXPECT_EQ(body.value("Kind").toInt(), kind);
    ASSERT_EQ(body.value("Items").toArray().size(), 2);
    ASSERT_EQ(body.value("Deleted").toArray().size(), 1);
    EXPECT_EQ(body.value("Deleted").toArray().at(0).toObject().value("FId").toInt(), 7);
    const QJsonArray secondStrings =
        body.value("Items").toArray().at(1).toObject().value("fStringProperties").toArray();
    EXPECT_EQ(secondStrings.at(TBasicParam::strName).toString(), "Honorowi dawcy krwi");
    // isNull is false for a missing key, so this requires the FDBActions key to be present with
    // the value null.
    EXPECT_TRUE(body.value("Items").toArray().at(0).toObject().value("FDBActions").isNull());

    // The server's ids, in order; the removed entries are gone and the caches follow.
    EXPECT_EQ(list->DeletedCount(), 0);
    const int first = list->GetItem(0)->Id();
    EXPECT_GT(first, 21);
    EXPECT_EQ(list->GetItem(1)->Id(), first + 1);
    EXPECT_EQ(FindBasicParam(7, kind), nullptr) << "the removed entry left the cache";
    EXPECT_NE(FindBasicParam(first + 1, kind), nullptr);

    // Saved again at once: the entries kept their actions, nothing is added twice.
    ASSERT_TRUE(list->WriteToDatabase());
    // The list is read anew from the server, so an entry stored twice by the second save would
    // show up as an extra name.
    list = ReadList(kind);
    QStringList names;
    for (int i = 0; i < list->Count(); ++i)
        names << list->GetItem(i)->Name();
    EXPECT_EQ(names, QStringList({"Kombatanci", "Honorowi dawcy krwi"}));
}

TEST_F(BasicParamPersistence, TheReplysIdsAreAssignedInOrder)
{
    // First and Second are the ids expected on the two new entries after the save, and Ok is the
    // expected result of WriteToDatabase.
    struct Case
    {
        const char *Reply;
        int First;
        int Second;
        bool Ok;
    };
    // An "Id" array is enough for success, even when it is short or holds unusable values: 0, -5
    // and the text "33" leave an entry at id 0, and [31] leaves the second entry without one. If
    // "Id" is no array, or "Id" or "result" is missing, the save fails and both ids stay 0.
    const Case cases[] = {
        {R"({"result":[{"Id":[31,32]}]})", 31, 32, true},
        {R"({"result":[{"Id":[0,32]}]})", 0, 32, true},
        {R"({"result":[{"Id":[31]}]})", 31, 0, true},
        {R"({"result":[{"Id":[-5,"33"]}]})", 0, 0, true},
        {R"({"result":[{"Id":7}]})", 0, 0, false},
        {R"({"result":[{}]})", 0, 0, false},
        {R"({"x":[]})", 0, 0, false},
    };
    for (const Case &c : cases) {
        Harness.AddFault(server::Fault::respond("POST", "SetBasicParamList", 200, "OK", c.Reply));
        // A new list in each pass starts with both ids at 0, so an id from an earlier reply cannot
        // hide a missing assignment.
        const std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkVatRate);
        list->Add(NewEntry(bpkVatRate, QStringLiteral("5%")));
        list->Add(NewEntry(bpkVatRate, QStringLiteral("0%")));
        EXPECT_EQ(list->WriteToDatabase(), c.Ok) << c.Reply;
        EXPECT_EQ(list->GetItem(0)->Id(), c.First) << c.Reply;
        EXPECT_EQ(list->GetItem(1)->Id(), c.Second) << c.Reply;
    }
}

TEST_F(BasicParamPersistence, UsageChecks)
{
    const std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkPaymentType);
    ASSERT_TRUE(entry->ReadFromDatabase(21));
    EXPECT_FALSE(entry->IsUses());
    server::putBasicParamUse(Harness.Server(), bpkPaymentType, 21, 0);
    // Both uses, recorded with 0 and 3, are in place before the next check, so neither is tried
    // alone.
    server::putBasicParamUse(Harness.Server(), bpkPaymentType, 21, 3);
    EXPECT_TRUE(entry->IsUses());
    const QList<server::JournalEntry> checks = Requests(QStringLiteral("GetDataSet"));
    // Each check asks the server again. A remembered answer would have missed the uses added
    // between the two calls.
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(Body(checks.last()).value("params").toString(), "@id=21\r\n@tbl=[dbo].[SLS_PaymentType]");

    const std::unique_ptr<TBasicParam> unused = TBasicParam::New(bpkFarePriceReductionGroup);
    // The id and the kind are enough for a usage check; the entry does not have to be read first.
    unused->SetId(7);
    EXPECT_FALSE(unused->IsUses());
    Harness.Server().stopListening();
    EXPECT_TRUE(unused->IsUses()) << "an entry whose use cannot be checked counts as used";
    Harness.Server().resumeListening();
    // The failed usage check shows a message, unlike the failed read of a single entry, which
    // stays silent on a socket error.
    EXPECT_EQ(Messages.Errors, QStringList({"Błąd podczas pobierania danych z serwera!"}));

    const std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkPaymentType);
    EXPECT_EQ(MessageOf([&] { TDBBasicParam().IsUses(list.get()); }),
              "BŁĄD: TDBBasicParam.IsUses - podany parametr nie jest TBasicParam.");
}

TEST_F(BasicParamPersistence, AReadOnlyRowOfTheServersListRefusesDeletion)
{
    TObjectFromJSON client(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    // The rows come straight from the stored procedure through a separate client, so the test
    // works on the server's own field names and values.
    const std::unique_ptr<TDatasetSimpleObj> rows =
        client.updateGetDataSet("dbo", "BasicParam_GetAll", "@tbl=[dbo].[SLS_PaymentType]");
    ASSERT_NE(rows, nullptr);
    TClientDataSet dataSet;
    rows->ToClientDataSet(dataSet);
    // The entry is never loaded, so the answer has to come from the current row of the data set.
    const std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkPaymentType);
    dataSet.First();
    ASSERT_TRUE(dataSet.FieldByName("READONLY").AsBoolean());
    EXPECT_FALSE(entry->CanDeleteFromDatabase(&dataSet));
    EXPECT_EQ(Messages.Errors, QStringList({"Nie można usuwać rekordów TYLKO DO ODCZYTU!"}));
    // Moving from the read-only row to the next one changes the answer, although the entry is the
    // same.
    dataSet.Next();
    EXPECT_TRUE(entry->CanDeleteFromDatabase(&dataSet));
}
