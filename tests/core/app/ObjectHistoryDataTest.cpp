// The history the server keeps, read by the program over real sockets: versions made by the
// program's saves with who and when, older versions read back, and the privilege that guards a
// history.
#include "core/app/ObjectHistoryData.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/http/HttpSession.h"
#include "server/methods/BasicParams.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"

#include <QDateTime>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// 2025-03-14 10:15:00 and a day and a half later, in milliseconds since 1970 (UTC).
constexpr qint64 FirstSave = 1741947300000;
// The product is 129,600,000, which still fits an int before it is widened for the sum, so
// SecondSave is 1742076900000, or 2025-03-15 22:15:00 UTC.
constexpr qint64 SecondSave = FirstSave + 36 * 3600 * 1000;

// A plain copy of one history row, so that a test can go on comparing after the dataset has moved
// on or another history is opened. Rows() fills it by position, so the field order here must match
// the order of the values there.
struct TVersionRow
{
    // The version's own id, the one ReadObjectVersion() and the generic read take; it differs from
    // the id of the object the version belongs to.
    int Id = 0;
    // The id of the object whose history this row is part of.
    int MasterId = 0;
    QString UserName;
    QDateTime Created;
    QString ChangeDesc;
};

// Copies the rows in the dataset's order, which the tests read as oldest first. A null dataset,
// which is how a refused history comes back, gives the same empty list as a history without
// versions, so a test about refusal has to check the pointer itself.
QList<TVersionRow> Rows(TClientDataSet *aDataSet)
{
    QList<TVersionRow> rows;
    if (!aDataSet)
        return rows;
    // First() rewinds a dataset that may have been read before; the loop leaves the cursor at the
    // end.
    for (aDataSet->First(); !aDataSet->Eof(); aDataSet->Next())
        rows.append({aDataSet->FieldByName(QStringLiteral("ID")).AsInteger(),
                     aDataSet->FieldByName(QStringLiteral("MASTERID")).AsInteger(),
                     aDataSet->FieldByName(QStringLiteral("UserName")).AsString(),
                     aDataSet->FieldByName(QStringLiteral("CREATED")).AsDateTime().ToQDateTime(),
                     aDataSet->FieldByName(QStringLiteral("ChangeDesc")).AsString()});
    return rows;
}

class ObjectHistoryData : public ::testing::Test, public TDataModuleFixture
{
protected:
    // The cached dictionary entries are reached through a free function and are not part of this
    // fixture, so they are cleared both here and in the destructor. Otherwise entries of one test
    // could answer for those of the next, whose server starts with its own data.
    ObjectHistoryData()
    {
        RegisterBasicParamClasses();
        ClearCachedBasicParams();
    }
    ~ObjectHistoryData() override { ClearCachedBasicParams(); }

    // The server's clock stays at this moment until the next call, so a test calls it just before
    // the save it wants to date; the CREATED value of a version is compared with it.
    void At(qint64 aUnixMs) { Harness.Server().setFixedNow(aUnixMs); }
    // Saves through the generic object save, as the company and person saves reach the server.
    qint64 Save(const QString &aClass, const TDatabaseItem &aItem)
    {
        // Returns the id the server answers with. For a new object the caller has to put it into
        // the item, or a second save would not reach the same object; for a stored object it
        // equals the id sent.
        return CurrentUserClient<TObjectFromJSON>()->SetObject(aClass, aItem);
    }
    // The stored object's JSON as the generic read answers it ("" when it may not be read).
    QJsonObject Read(const QString &aClass, int aId)
    {
        // Parsing an empty answer gives a null document, whose object() is an empty object, so a
        // refused read shows up as isEmpty() and needs no error handling here.
        return QJsonDocument::fromJson(CurrentUserClient<TObjectFromJSON>()->GetObject(aClass, aId).toUtf8()).object();
    }
    std::unique_ptr<TCompany> Company(const QString &aName)
    {
        // The company is not saved yet and has no stored id; Save() supplies one.
        std::unique_ptr<TCompany> company = Create<TCompany>();
        company->SetName(aName);
        return company;
    }
};

// Three saves, but two versions: one for the added entry, one for the changed name. The rest of
// the test reads the first version back and checks that it stays apart from the current entry and
// from other kinds.
TEST_F(ObjectHistoryData, EachChangeOfAnEntryLeavesAVersionWithWhoAndWhen)
{
    std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkPaymentType);
    entry->SetName(QStringLiteral("Przelew"));
    At(FirstSave);
    ASSERT_TRUE(entry->WriteToDatabase());
    At(SecondSave);
    entry->SetName(QStringLiteral("Przelew bankowy"));
    // A description given before the save replaces the default text of a change, "Zmiana rekordu",
    // which the tests below see when none is set.
    entry->SetChangeDescription(QStringLiteral("Pełna nazwa"));
    ASSERT_TRUE(entry->WriteToDatabase());
    // A save that changes nothing is no change.
    ASSERT_TRUE(entry->WriteToDatabase());

    const QList<TVersionRow> rows = Rows(OpenObjectHistory(*DataModule, *entry, false));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].UserName, TServerHarness::UserLogin);
    EXPECT_EQ(rows[1].UserName, TServerHarness::UserLogin);
    // QDateTime compares the moment, not its representation, so the time zones of the two sides
    // need not agree.
    EXPECT_EQ(rows[0].Created, QDateTime::fromMSecsSinceEpoch(FirstSave));
    EXPECT_EQ(rows[1].Created, QDateTime::fromMSecsSinceEpoch(SecondSave));
    // The first save set no description, so the row carries the default text for an added record.
    EXPECT_EQ(rows[0].ChangeDesc, "Dodanie rekordu");
    EXPECT_EQ(rows[1].ChangeDesc, "Pełna nazwa");
    EXPECT_EQ(rows[0].MasterId, entry->Id());
    EXPECT_NE(rows[0].Id, entry->Id());

    // The caller owns the version read back. It has the class of the entry passed in, which the
    // cast below relies on.
    const std::unique_ptr<TDatabaseItem> old = ReadObjectVersion(*entry, rows[0].Id);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(static_cast<TBasicParam &>(*old).Name(), "Przelew");
    EXPECT_EQ(old->MasterId(), entry->Id());
    EXPECT_EQ(old->Created().ToQDateTime(), QDateTime::fromMSecsSinceEpoch(FirstSave));
    // The version is no entry: the dictionary still lists one, under its new name.
    std::unique_ptr<TBasicParam> current = TBasicParam::New(bpkPaymentType);
    // Without this, a cached entry could answer for the stored one and the check of the new name
    // would prove nothing about the server.
    ClearCachedBasicParams();
    ASSERT_TRUE(current->ReadFromDatabase(entry->Id()));
    EXPECT_EQ(current->Name(), "Przelew bankowy");
    // Another object's version, and an entry's version under another kind, are not this one's.
    std::unique_ptr<TBasicParam> other = TBasicParam::New(bpkVatRate);
    // The same id under the VAT kind, so nothing but the kind can be the reason for the null
    // answer.
    other->SetId(entry->Id());
    EXPECT_EQ(ReadObjectVersion(*other, rows[0].Id), nullptr);
}

// Three entries are sent in one list save: "Gotówka" with one version already, "Karta" with none,
// and the new "BLIK". Afterwards the counts must be 1, 0 and 1.
TEST_F(ObjectHistoryData, AnEditedListSavesVersionsOnlyOfTheEntriesItChanged)
{
    std::unique_ptr<TBasicParam> first = TBasicParam::New(bpkPaymentType);
    first->SetName(QStringLiteral("Gotówka"));
    ASSERT_TRUE(first->WriteToDatabase());
    // Stored before any history was kept, as the demo's dictionaries are.
    std::unique_ptr<TBasicParam> seeded = TBasicParam::New(bpkPaymentType);
    // Written by the server's own function and not by a save of the program, so the entry starts
    // with an empty history.
    seeded->SetId(
        static_cast<int>(server::putBasicParam(Harness.Server(), bpkPaymentType, QStringLiteral("Karta"), {}, false)));
    // The list sends every entry again: those it did not change gain no version.
    std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkPaymentType);
    ASSERT_TRUE(list->ReadFromDatabase(0));
    std::unique_ptr<TBasicParam> added = TBasicParam::New(bpkPaymentType);
    added->SetName(QStringLiteral("BLIK"));
    // The list takes ownership and `added` is null from here on, so the new id has to be fetched
    // from the list after the save.
    list->Add(std::move(added));
    ASSERT_TRUE(list->WriteToDatabase());
    std::unique_ptr<TBasicParam> blik = TBasicParam::New(bpkPaymentType);
    // The two entries read from the server take positions 0 and 1, so the appended one is at 2,
    // and the save has given it its id.
    blik->SetId(list->GetItem(2)->Id());
    const QList<TVersionRow> rows = Rows(OpenObjectHistory(*DataModule, *blik, false));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].ChangeDesc, "Dodanie rekordu");
    // The one version comes from the entry's own save above; being sent again in the list added no
    // second.
    EXPECT_EQ(Rows(OpenObjectHistory(*DataModule, *first, false)).size(), 1);
    EXPECT_TRUE(Rows(OpenObjectHistory(*DataModule, *seeded, false)).isEmpty());
}

// One save by the program yields two rows here: the state found on the server is kept first, then
// the change itself.
TEST_F(ObjectHistoryData, TheFirstChangeOfAnEntryStoredWithoutHistoryKeepsItsEarlierState)
{
    At(FirstSave);
    const int id = static_cast<int>(server::putBasicParam(Harness.Server(), bpkPaymentType, QStringLiteral("Karta"),
                                                          QStringLiteral("W kasie"), false));
    At(SecondSave);
    std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkPaymentType);
    // Reading first gives the entry its stored id and description, so the save below counts as a
    // change of "Karta" and not as a new entry.
    ASSERT_TRUE(entry->ReadFromDatabase(id));
    entry->SetName(QStringLiteral("Karta płatnicza"));
    ASSERT_TRUE(entry->WriteToDatabase());

    const QList<TVersionRow> rows = Rows(OpenObjectHistory(*DataModule, *entry, false));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ChangeDesc, "Wersja początkowa");
    // The server has no record of who stored the entry, so the name is left empty instead of
    // naming the user who made the later change.
    EXPECT_EQ(rows[0].UserName, QString());
    // The row is made by the second save but dated with the moment the entry was stored.
    EXPECT_EQ(rows[0].Created, QDateTime::fromMSecsSinceEpoch(FirstSave));
    EXPECT_EQ(rows[1].ChangeDesc, "Zmiana rekordu");
    EXPECT_EQ(rows[1].UserName, TServerHarness::UserLogin);
    const std::unique_ptr<TDatabaseItem> old = ReadObjectVersion(*entry, rows[0].Id);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(static_cast<TBasicParam &>(*old).Name(), "Karta");
    EXPECT_EQ(static_cast<TBasicParam &>(*old).Description(), "W kasie");
}

TEST_F(ObjectHistoryData, ACompanysOlderVersionReadsBackWithItsOldValues)
{
    // Privilege 43016 guards companies and their history; the next test shows a user without it
    // being refused.
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {43016});
    std::unique_ptr<TCompany> company = Company(QStringLiteral("Przewozy Sp. z o.o."));
    At(FirstSave);
    company->SetId(static_cast<int>(Save(QStringLiteral("Companies.TCompany"), *company)));
    ASSERT_GT(company->Id(), 0);
    At(SecondSave);
    company->SetName(QStringLiteral("Przewozy Miejskie S.A."));
    // Same id in and out: the current state keeps the company's id, while the versions get ids of
    // their own.
    ASSERT_EQ(Save(QStringLiteral("Companies.TCompany"), *company), company->Id());

    const QList<TVersionRow> rows = Rows(OpenObjectHistory(*DataModule, *company, false));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ChangeDesc, "Dodanie rekordu");
    EXPECT_EQ(rows[1].ChangeDesc, "Zmiana rekordu");
    const QJsonObject old = Read(QStringLiteral("Companies.TCompany"), rows[0].Id);
    // The company's name is the first of its string properties.
    EXPECT_EQ(old.value("fStringProperties").toArray().at(0).toString(), "Przewozy Sp. z o.o.");
    EXPECT_EQ(old.value("FMasterId").toInteger(), company->Id());
    // The version can also be asked for under the class name TCustomCompany and gives the same
    // JSON.
    EXPECT_EQ(Read(QStringLiteral("Companies.TCustomCompany"), rows[0].Id), old);
    EXPECT_EQ(Read(QStringLiteral("Companies.TCompany"), company->Id()).value("fStringProperties").toArray().at(0),
              "Przewozy Miejskie S.A.");
    // A new company never takes an id a version holds.
    const qint64 next = Save(QStringLiteral("Companies.TCompany"), *Company(QStringLiteral("Nowa")));
    // Versions and companies draw their ids from one range, so the new id must lie above that of
    // the newest version.
    EXPECT_GT(next, rows[1].Id);
}

// The harness user, who holds both privileges, prepares a company and a person; the clerk then
// asks for both. The person's history opening shows that the refusal comes from the missing
// privilege and not from the new session.
TEST_F(ObjectHistoryData, AClerkWithoutTheObjectsPrivilegeIsRefused)
{
    // A clerk who holds "Mieszkańcy" but not "Firmy".
    const QString clerk = QStringLiteral("urzednik");
    server::grantPrivileges(Harness.Server().database(), Harness.Server().addUser(clerk, clerk), {43001});
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {43001, 43016});
    std::unique_ptr<TCompany> company = Company(QStringLiteral("Przewozy"));
    company->SetId(static_cast<int>(Save(QStringLiteral("Companies.TCompany"), *company)));
    company->SetName(QStringLiteral("Przewozy Miejskie"));
    ASSERT_EQ(Save(QStringLiteral("Companies.TCompany"), *company), company->Id());
    const QString person = QStringLiteral(R"({"FId":0,"fStringProperties":["","Jan","Kowalski"]})");
    const qint64 personId = CurrentUserClient<TObjectFromJSON>()->SetObject(QStringLiteral("Person.TPerson"), person);
    ASSERT_GT(personId, 0);
    // value(0) gives a default row with Id 0 when the list is empty, so a missing history fails
    // the next assertion instead of reading past the end.
    const int companyVersion = Rows(OpenObjectHistory(*DataModule, *company, false)).value(0).Id;
    ASSERT_GT(companyVersion, 0);

    // The clerk logs on in a session of its own.
    SetSessionPragma(QString());
    // Requests made through CurrentUserClient() and the data module run as the clerk from here on.
    SetCurrentUser(NewUser(clerk, clerk));
    EXPECT_EQ(OpenObjectHistory(*DataModule, *company, false), nullptr);
    // A refusal must also leave the dataset closed, so that no earlier rows can be shown.
    EXPECT_FALSE(DataModule->cdsCompanyHistory->Active());
    // Knowing a version's id does not help: the generic read checks the privilege of the object
    // behind the version too.
    EXPECT_TRUE(Read(QStringLiteral("Companies.TCompany"), companyVersion).isEmpty());
    ASSERT_TRUE(DataModule->DataSetOpen(DataModule->cdsPersonHistory, QString::number(personId), false));
    const QList<TVersionRow> rows = Rows(DataModule->cdsPersonHistory);
    ASSERT_EQ(rows.size(), 1);
    // The name is that of the user who saved the person, not of the clerk who reads the history.
    EXPECT_EQ(rows[0].UserName, TServerHarness::UserLogin);
    EXPECT_EQ(Read(QStringLiteral("Person.TPerson"), rows[0].Id).value("FMasterId").toInteger(), personId);
}

} // namespace
