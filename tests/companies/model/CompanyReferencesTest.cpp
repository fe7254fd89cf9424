// What names a company or a dictionary entry, against the project's server over real sockets: an
// entry a stored record names is reported in use and its removal refused with the list left as it
// was, an unused one goes; a company named by another table's record is refused with the reason
// and kept; a save whose manager failed completes on the next save, a manager already gone counting
// as removed.
#include "companies/model/Companies.h"
#include "companies/model/CompaniesObjectFromJSON.h"
#include "companies/model/CompanyEntries.h"
#include "companies/model/DBClassesCompanies.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/dictionaries/DBClassesBasic.h"
#include "core/rest/ServerContext.h"
#include "core/users/HTTPUser.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "server/faults/Faults.h"
#include "server/methods/BasicParams.h"
#include "server/methods/DictionaryUses.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/methods/UserAccounts.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <gtest/gtest.h>

namespace {

// Drives companies and dictionary entries through the client classes against a server in the same
// process, then checks the result in the server's own tables. The helpers build unsaved objects or
// re-read stored ones, and a test changes them in memory until WriteToDatabase or a delete sends
// the requests. Rows that the model has no part in are planted and removed by direct SQL. Each
// refusal is checked twice: the call answers false with its reason, and a fresh read or count
// shows that the stored data stayed. The constructor has to register classes, handlers and
// privileges before a test makes its first object or request.
class CompanyReferences : public TServerGlobalsFixture
{
protected:
    CompanyReferences()
    {
        // The registrations come before any object is made: AddManager, for one, expects the
        // company's manager list to create a TPerson.
        RegisterTerritorialDivisionClasses();
        RegisterHTTPUserClasses();
        RegisterFileAttachmentClasses();
        RegisterPersonClasses();
        RegisterCompaniesClasses();
        // The handlers are added to the running server here, so the tests can send company,
        // resident and user account requests from their first line.
        server::registerResidentsAndCompanies(Harness.Server());
        server::registerUserAccounts(Harness.Server());
        // Both tags are needed because one company save touches two areas: the company itself, and
        // its managers, which are stored as residents' records.
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ResidentsTag, server::CompaniesTag});
        // The user works for an office of its own, none of the companies the tests make.
        Db().query(QStringLiteral("INSERT INTO companies (id, code, name) VALUES (990000, 'URZ', 'Urząd')"));
        // A users row that names a company blocks the deletion of that company, so the signed-in
        // user must not point at one a test means to delete.
        Db().query(QStringLiteral("UPDATE users SET company_id = 990000 WHERE id = ?1"), {Harness.UserId()});
        // The guards go into a member, so the seams stay in place for as long as the fixture
        // lives.
        InstallServerSeams(FSeams, [] {});
    }

    // Reaches the database beneath the request handlers, so a test can plant or count rows without
    // the model or the user's privileges having a say.
    server::Database &Db() { return Harness.Server().database(); }

    // Reads the first value of the answer as a number. The tests use it for ids as well as for
    // counts, for example with SELECT MIN(id).
    qint64 Count(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Db().scalar(aSql, aParams));
    }

    // Fills in a type, a name and a main address but saves nothing, so the company has no stored
    // row until the caller writes it.
    std::unique_ptr<TCompany> NewCompany(const QString &aName)
    {
        std::unique_ptr<TCompany> company = Create<TCompany>();
        company->SetName(aName);
        company->CompanyType()->SetId(2);
        // The main address becomes a stored row of its own, which is why a company built here
        // reads back with one entry in its address list.
        company->Address()->SetStreet(QStringLiteral("Główna 1"));
        return company;
    }

    // Adds the manager in memory only; the company's next save writes it. The ASSERT needs a void
    // function and leaves just this helper, so the test itself goes on after a failure here.
    void AddManager(TCompany &aCompany, const QString &aLastName)
    {
        // The company creates the item itself, so the manager gets the class and the owner that
        // its list expects.
        std::unique_ptr<TDatabaseItem> manager =
            aCompany.CreateOwnedObjectListItem(TCustomCompany::listCompanyManagers);
        auto *person = dynamic_cast<TPerson *>(manager.get());
        ASSERT_NE(person, nullptr);
        person->SetPersonType(TCustomCompany::ManagerPersonType);
        person->SetFirstName(QStringLiteral("Jan"));
        person->SetLastName(aLastName);
        // Ownership passes to the list, so neither manager nor person may be used after this line.
        aCompany.CompanyManagers()->Add(std::move(manager));
    }

    // Builds a new object from the server's answer, so what a test compares is the stored state
    // and not what it left in memory. A failed read marks the test as failed but still returns the
    // object.
    std::unique_ptr<TCompany> Read(int aId)
    {
        std::unique_ptr<TCompany> company = Create<TCompany>();
        EXPECT_TRUE(company->ReadFromDatabase(aId));
        return company;
    }

    // Re-reads the company and sorts the last names, so comparisons do not depend on the order in
    // which the server lists the managers.
    QStringList ManagerNames(int aCompany)
    {
        QStringList names;
        const std::unique_ptr<TCompany> company = Read(aCompany);
        for (TDatabaseItem *manager : *company->CompanyManagers())
            names << static_cast<TPerson *>(manager)->LastName();
        names.sort();
        return names;
    }

    // The list of the kind as the dialog reads it, with the entry of that name removed.
    std::unique_ptr<TBasicParamList> ListWithout(TBasicParamKind aKind, const QStringList &aNames)
    {
        // The list starts from the stored entries, and the removals below stay in memory until the
        // caller writes it. A name that is not found is passed over in silence.
        std::unique_ptr<TBasicParamList> list = TBasicParamList::New(aKind);
        list->SetdmMain(DataModule.get());
        EXPECT_TRUE(list->ReadFromDatabase(0));
        for (const QString &name : aNames)
            for (int i = 0; i < list->Count(); ++i)
                if (list->GetItem(i)->Name() == name) {
                    // The inner loop stops right after the removal, so it never goes on over a
                    // list it has just changed. One entry at most goes for each name.
                    EXPECT_TRUE(list->Delete(i));
                    break;
                }
        return list;
    }

    // The requests that deleted a person.
    qsizetype PersonDeletes() const
    {
        // Looks only at the request targets in the journal, so a delete counts whatever the server
        // answered. That makes a repeated delete visible even when it changes no row.
        qsizetype count = 0;
        for (const server::JournalEntry &entry : Harness.Journal())
            count += entry.target.contains("DelObject/Person.TPerson/") ? 1 : 0;
        return count;
    }

    // Looks the entry up by id alone; the entries of all the kinds used here lie in the one table
    // basic_params.
    bool Stored(qint64 aId)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM basic_params WHERE id = ?1"), {aId}) > 0;
    }

    // The entry needs only its kind and id for the question: it is not read first, and its name
    // stays unset.
    bool InUse(TBasicParamKind aKind, qint64 aId)
    {
        const std::unique_ptr<TBasicParam> entry = TBasicParam::New(aKind);
        entry->SetdmMain(DataModule.get());
        entry->SetId(static_cast<int>(aId));
        return entry->IsUses();
    }

private:
    TSeamGuards FSeams;
};

// The reason of the last refused save of the list.
QString ListError(const TBasicParamList &aList)
{
    // Yields an empty text when the list works through another actions class, so the comparison
    // fails with a readable difference instead of a crash.
    const auto *actions = dynamic_cast<const TDBBasicParamList *>(aList.DBActions());
    return actions ? actions->LastWriteError() : QString();
}

// The same for a company. Assertions also print it, so a save that fails unexpectedly shows the
// server's reason in the test log.
QString CompanyError(const TCompany &aCompany)
{
    const auto *actions = dynamic_cast<const TDBCompany *>(aCompany.DBActions());
    return actions ? actions->LastWriteError() : QString();
}

// Three statuses cover the cases: one named by two companies, one named by a single company and
// one named by none. The test then takes the references away and shows that the same removal
// succeeds.
TEST_F(CompanyReferences, AStatusTwoCompaniesNameIsInUseAndItsRemovalIsRefusedWithTheListKept)
{
    server::MethodHost &host = Harness.Server();
    // The entries are put in through the server's own method rather than a client list, and the
    // returned ids are what the companies and the checks refer to.
    const qint64 active = server::putBasicParam(host, bpkCompanyStatus, QStringLiteral("Aktywna"), QString(), false);
    const qint64 suspended =
        server::putBasicParam(host, bpkCompanyStatus, QStringLiteral("Zawieszona"), QString(), false);
    const qint64 closed = server::putBasicParam(host, bpkCompanyStatus, QStringLiteral("Likwidacja"), QString(), false);
    for (const QString &name : {QStringLiteral("Przewozy Zawieszone"), QStringLiteral("Autobusy Wstrzymane")}) {
        std::unique_ptr<TCompany> company = NewCompany(name);
        company->CompanyStatus()->SetId(static_cast<int>(suspended));
        ASSERT_TRUE(company->WriteToDatabase()) << CompanyError(*company).toStdString();
    }
    // This company keeps a status that is not being removed, so a later read can show that the
    // refused list left it alone.
    std::unique_ptr<TCompany> other = NewCompany(QStringLiteral("Działająca"));
    other->CompanyStatus()->SetId(static_cast<int>(active));
    ASSERT_TRUE(other->WriteToDatabase());

    // The answers must differ by entry within one kind: two used statuses and an unused one, all
    // of them in the same dictionary.
    EXPECT_TRUE(InUse(bpkCompanyStatus, suspended));
    EXPECT_TRUE(InUse(bpkCompanyStatus, active));
    EXPECT_FALSE(InUse(bpkCompanyStatus, closed));

    // Removing the used one with the unused one: the whole list is refused with the reason.
    std::unique_ptr<TBasicParamList> list =
        ListWithout(bpkCompanyStatus, {QStringLiteral("Zawieszona"), QStringLiteral("Likwidacja")});
    EXPECT_FALSE(list->WriteToDatabase());
    // The reason names the entry that is in use and not the unused one that was removed along with
    // it.
    EXPECT_EQ(ListError(*list), QStringLiteral("Nie można usunąć wpisu \"Zawieszona\" ponieważ jest on używany."));
    EXPECT_TRUE(Stored(suspended));
    // This entry could have gone by itself, so its presence shows that no part of the refused list
    // was applied.
    EXPECT_TRUE(Stored(closed));
    EXPECT_EQ(Read(other->Id())->CompanyStatus()->Id(), active);

    // The unused one alone goes.
    list = ListWithout(bpkCompanyStatus, {QStringLiteral("Likwidacja")});
    // The list was read anew, so it again holds the used status and differs from the stored one by
    // the single unused entry.
    EXPECT_TRUE(list->WriteToDatabase()) << ListError(*list).toStdString();
    EXPECT_FALSE(Stored(closed));
    EXPECT_TRUE(Stored(suspended));

    // Once no company names it (one changed, one deleted), it goes too.
    EXPECT_TRUE(InUse(bpkCompanyStatus, suspended));
    // The condition company_master_id = 0 picks the live row, since a kept version carries its
    // company's id there. Both ids are fetched before the loop body changes anything.
    for (const int id : {static_cast<int>(Count(QStringLiteral("SELECT id FROM companies WHERE name = ?1"
                                                               " AND company_master_id = 0"),
                                                {QStringLiteral("Przewozy Zawieszone")})),
                         static_cast<int>(Count(QStringLiteral("SELECT id FROM companies WHERE name = ?1"
                                                               " AND company_master_id = 0"),
                                                {QStringLiteral("Autobusy Wstrzymane")}))}) {
        std::unique_ptr<TCompany> company = Read(id);
        company->CompanyStatus()->SetId(static_cast<int>(active));
        ASSERT_TRUE(company->WriteToDatabase());
        // Its earlier version still names the status: deleting the company takes its versions.
        ASSERT_TRUE(company->DeleteFromDatabase(id, DataModule.get()));
    }
    // The same question answered true just before the loop, so the change comes from the loop
    // alone.
    EXPECT_FALSE(InUse(bpkCompanyStatus, suspended));
    list = ListWithout(bpkCompanyStatus, {QStringLiteral("Zawieszona")});
    EXPECT_TRUE(list->WriteToDatabase()) << ListError(*list).toStdString();
    EXPECT_FALSE(Stored(suspended));
}

// Each dictionary a company's record carries: named by a saved company, in use and kept.
TEST_F(CompanyReferences, TheEntriesACompanysDocumentsAddressesAndBrandNameAreInUse)
{
    // One company names an entry of five different dictionaries, which lie in different places: on
    // the company, on its documents and on an address. Each entry must be found from where it is
    // stored.
    server::MethodHost &host = Harness.Server();
    const struct
    {
        TBasicParamKind kind;
        const char *name;
    } kinds[] = {{bpkCompanyDocumentType, "Licencja przewozowa"},
                 {bpkCompanyDocCategoryType, "Kategoria B"},
                 {bpkAddressType, "Oddział terenowy"},
                 {bpkCompanyAddressOwnerType, "Dzierżawca"},
                 {bpkBrand, "Marka Własna"}};
    // The ids are kept by kind, so the setters below and the checks at the end find the same entry
    // without relying on the order of the table.
    QHash<int, qint64> ids;
    for (const auto &kind : kinds)
        ids.insert(kind.kind, server::putBasicParam(host, kind.kind, QString::fromUtf8(kind.name), QString(), false));
    std::unique_ptr<TCompany> company = NewCompany(QStringLiteral("Z dokumentami"));
    company->Brand()->SetId(static_cast<int>(ids.value(bpkBrand)));
    // Two separate documents are needed: the first carries a document type, the second a document
    // category.
    std::unique_ptr<TCompanyDocument> document = Create<TCompanyDocument>(static_cast<TDatabaseItem *>(company.get()));
    document->SetCompanyDocumentType_ID(static_cast<int>(ids.value(bpkCompanyDocumentType)));
    company->CompanyDocuments()->Add(std::move(document));
    std::unique_ptr<TCompanyDocument> category = Create<TCompanyDocument>(static_cast<TDatabaseItem *>(company.get()));
    category->SetCompanyDocCategoryType_ID(static_cast<int>(ids.value(bpkCompanyDocCategoryType)));
    company->CompanyDocuments()->Add(std::move(category));
    // A second address beside the main one from NewCompany; it carries both address dictionaries
    // at once, its type and its owner type.
    std::unique_ptr<TAddress> branch = Create<TAddress>(static_cast<TDatabaseItem *>(company.get()));
    branch->AddressType()->SetId(static_cast<int>(ids.value(bpkAddressType)));
    branch->CompanyAddressOwnerType()->SetId(static_cast<int>(ids.value(bpkCompanyAddressOwnerType)));
    branch->SetStreet(QStringLiteral("Boczna 2"));
    company->CompanyAddress()->Add(std::move(branch));
    ASSERT_TRUE(company->WriteToDatabase()) << CompanyError(*company).toStdString();

    // Each pass expects a refusal, so nothing stored changes and the passes do not depend on one
    // another.
    for (const auto &kind : kinds) {
        const qint64 id = ids.value(kind.kind);
        EXPECT_TRUE(InUse(kind.kind, id)) << kind.name;
        std::unique_ptr<TBasicParamList> list = ListWithout(kind.kind, {QString::fromUtf8(kind.name)});
        EXPECT_FALSE(list->WriteToDatabase()) << kind.name;
        EXPECT_EQ(ListError(*list), QStringLiteral("Nie można usunąć wpisu \"%1\" ponieważ jest on używany.")
                                        .arg(QString::fromUtf8(kind.name)));
        EXPECT_TRUE(Stored(id)) << kind.name;
    }
}

// Every column a use is counted in has its index, and the count goes through it.
TEST_F(CompanyReferences, EveryUseIsCountedThroughAnIndex)
{
    // Counts the columns seen, so that the check at the end can tell whether the loops tested
    // anything.
    int columns = 0;
    // Walks kinds 1 to 67 and takes just the table and the column of each use. The entry id passed
    // along plays no part in the plan that is checked.
    for (int kind = 1; kind < 68; ++kind)
        for (const server::DictionaryUse &use : server::dictionaryEntryUses(Db(), kind, 1)) {
            ++columns;
            QStringList plan;
            // EXPLAIN QUERY PLAN describes the query without running it. Table and column names
            // cannot be bound as parameters, so they are put into the text.
            for (const server::SqlRow &row :
                 Db().query(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM %1 WHERE %2 = 1")
                                .arg(use.table, use.column))
                     .Rows)
                plan << server::toText(row.value(3));
            // The fourth column of an SQLite plan row is its text. A lookup such as "SEARCH t
            // USING INDEX i (c=?)" passes, while a plain "SCAN t" fails and is printed with the
            // column's name.
            EXPECT_TRUE(plan.join(QLatin1Char(' ')).contains(QStringLiteral("INDEX")))
                << use.table.toStdString() << "." << use.column.toStdString() << ": "
                << plan.join(QLatin1Char(' ')).toStdString();
        }
    // The company's own dictionaries, its documents and addresses at the least.
    EXPECT_GE(columns, 8);
}

// A record of every table that names a company keeps it: the delete is refused with the reason and
// the company reads back whole; without the record the company goes.
TEST_F(CompanyReferences, ACompanyNamedByAnotherRecordIsRefusedAndKept)
{
    // The company has a manager and an address, so that "whole" can be checked: a refused delete
    // must not have taken these first.
    std::unique_ptr<TCompany> company = NewCompany(QStringLiteral("Wskazywana"));
    AddManager(*company, QStringLiteral("Zarządca"));
    ASSERT_TRUE(company->WriteToDatabase());
    const qint64 id = company->Id();
    // One holder below names the company's address instead of the company, so the address id is
    // needed as well.
    const qint64 address = Count(
        QStringLiteral("SELECT MIN(id) FROM addresses WHERE owner_class = 'Companies.TCompany' AND owner_id = ?1"),
        {id});
    // In the statements ?1 is the company and ?2 its address. Each undo must take back exactly
    // what its insert did, or the leftover row would block the next pass and give the wrong
    // reason. It also lets the passes share the id 990001.
    const struct
    {
        const char *table;
        const char *insert;
        const char *undo;
        const char *reason;
    } holders[] = {
        {"companies", "UPDATE companies SET is_owner = 1 WHERE id = ?1",
         "UPDATE companies SET is_owner = 0 WHERE id = ?1", "firmą urzędu"},
        {"persons", "INSERT INTO persons (id, company_id, person_type_id) VALUES (990001, ?1, 60)",
         "DELETE FROM persons WHERE id = 990001", "mieszkańców"},
        {"persons", "INSERT INTO persons (id, company_gov_id, person_type_id) VALUES (990001, ?1, 60)",
         "DELETE FROM persons WHERE id = 990001", "mieszkańców"},
        {"users", "INSERT INTO users (id, login, password, name, company_id) VALUES (990001, 'u990001', 'x', 'U', ?1)",
         "DELETE FROM users WHERE id = 990001", "użytkowników programu"},
        {"user_profiles", "INSERT INTO user_profiles (user_id, company_gov_id) VALUES (990001, ?1)",
         "DELETE FROM user_profiles WHERE user_id = 990001", "użytkowników programu"},
        {"companies", "INSERT INTO companies (id, code, name, company_reg_id) VALUES (880001, 'R', 'Rejestrowana', ?1)",
         "DELETE FROM companies WHERE id = 880001", "zarejestrowano inne firmy"},
        {"company_http_users",
         "INSERT INTO company_http_users (company_id, company_gov_id, login) VALUES (0, ?1, 'w1')",
         "DELETE FROM company_http_users WHERE login = 'w1'", "użytkowników WWW"},
        {"company_cooperations", "INSERT INTO company_cooperations (company_id, cooperator_id) VALUES (0, ?1)",
         "DELETE FROM company_cooperations WHERE cooperator_id = ?1", "współpracuje"},
        {"buses", "INSERT INTO buses (company_id) VALUES (?1)", "DELETE FROM buses WHERE company_id = ?1", "pojazdy"},
        {"bus_pcs", "INSERT INTO bus_pcs (BusPCSN, CompanySeller_ID) VALUES ('SN-990001', ?1)",
         "DELETE FROM bus_pcs WHERE BusPCSN = 'SN-990001'", "urządzenia weryfikujące"},
        {"fare_price_reductions",
         "INSERT INTO fare_price_reductions (id, name, valid_from, company_id) VALUES (990001, 'U', '2020-01-01', ?1)",
         "DELETE FROM fare_price_reductions WHERE id = 990001", "ulgi"},
        {"fare_price_reduction_numbering",
         "INSERT INTO fare_price_reduction_numbering (reduction_id, company_id) VALUES (990001, ?1)",
         "DELETE FROM fare_price_reduction_numbering WHERE reduction_id = 990001", "numerację ulg"},
        {"em_cards", "INSERT INTO em_cards (ID, Company_ID) VALUES (990001, ?1)",
         "DELETE FROM em_cards WHERE ID = 990001", "karty"},
        {"em_card_x_passanger", "INSERT INTO em_card_x_passanger (Driver_ID, TicketCompany_ID) VALUES (990001, ?1)",
         "DELETE FROM em_card_x_passanger WHERE Driver_ID = 990001", "przypisaniach kart"},
        {"em_card_x_passanger", "INSERT INTO em_card_x_passanger (Driver_ID, CompanyAddress_ID) VALUES (990001, ?2)",
         "DELETE FROM em_card_x_passanger WHERE Driver_ID = 990001", "przypisaniach kart"},
        {"driver_actions", "INSERT INTO driver_actions (Driver_ID, Company_ID) VALUES (990001, ?1)",
         "DELETE FROM driver_actions WHERE Driver_ID = 990001", "zatrudnieniu osób"},
        {"tt_ride_designations", "INSERT INTO tt_ride_designations (id, company_id) VALUES (990001, ?1)",
         "DELETE FROM tt_ride_designations WHERE id = 990001", "linii lub kursów"},
    };
    // The client is called directly because the test needs the status and the server's reason from
    // LastOutcome, which a plain true or false would not give.
    const auto client = CurrentUserClient<TCompanyObjectFromJSON>();
    for (const auto &holder : holders) {
        SCOPED_TRACE(holder.insert);
        // A missing table is reported here by name, before the insert into it is tried.
        ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1"),
                        {QString::fromLatin1(holder.table)}),
                  1);
        const QString insert = QString::fromLatin1(holder.insert);
        // The number of values has to match the statement: SQLite numbers ?2 as the second
        // parameter even when ?1 does not occur, so such an insert gets both ids.
        Db().query(insert, insert.contains(QLatin1String("?2")) ? QList<server::SqlValue>{id, address}
                                                                : QList<server::SqlValue>{id});
        EXPECT_FALSE(client->DelCompany(static_cast<int>(id)));
        EXPECT_EQ(client->LastOutcome().HttpStatus(), 400);
        EXPECT_TRUE(client->LastOutcome().ServerReason().contains(QString::fromUtf8(holder.reason)))
            << client->LastOutcome().ServerReason().toStdString();
        // A fresh read, made while the blocking row is still there, shows what the refused delete
        // left behind.
        const std::unique_ptr<TCompany> kept = Read(static_cast<int>(id));
        EXPECT_EQ(kept->Name(), QStringLiteral("Wskazywana"));
        EXPECT_EQ(kept->CompanyManagers()->Count(), 1);
        EXPECT_EQ(kept->CompanyAddress()->Count(), 1);
        // Some undo statements find their row by a fixed id and others by the company, so the id
        // is passed only to those that use it.
        const QString undo = QString::fromLatin1(holder.undo);
        Db().query(undo, undo.contains(QLatin1String("?1")) ? QList<server::SqlValue>{id} : QList<server::SqlValue>{});
    }

    // The page asks first: a ride designation naming it reads as a line or a ride.
    Db().query(QStringLiteral("INSERT INTO tt_ride_designations (id, company_id) VALUES (990001, ?1)"), {id});
    QString message;
    // This is the question put before a delete, and it answers with its own text in message. The
    // row planted above makes it answer false, and removing that row is enough to turn the answer.
    EXPECT_FALSE(company->CanDeleteFromDatabase(static_cast<int>(id), DataModule.get(), message));
    EXPECT_EQ(message, QStringLiteral("Odział przypisany jest do linii lub kursów i nie może być usunięty!"));
    Db().query(QStringLiteral("DELETE FROM tt_ride_designations WHERE id = 990001"));
    EXPECT_TRUE(company->CanDeleteFromDatabase(static_cast<int>(id), DataModule.get(), message));

    // Its own cooperations, managers and addresses go with it.
    Db().query(QStringLiteral("INSERT INTO company_cooperations (company_id, cooperator_id) VALUES (?1, 0)"), {id});
    // The company now stands on the company_id side of a cooperation. On the cooperator_id side,
    // as in the table above, such a row blocked the delete.
    EXPECT_TRUE(client->DelCompany(static_cast<int>(id)));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM companies WHERE id = ?1"), {id}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM company_cooperations WHERE company_id = ?1"), {id}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM persons WHERE company_id = ?1"), {id}), 0);
}

// A save runs in steps: the company goes first, then its managers one by one. This follows a save
// that stops partway, its repetition, and a removal that someone else has already made.
TEST_F(CompanyReferences, ASaveWhoseManagerFailedCompletesOnTheNextSave)
{
    std::unique_ptr<TCompany> saved = NewCompany(QStringLiteral("Z zarządem"));
    AddManager(*saved, QStringLiteral("Odchodzący"));
    AddManager(*saved, QStringLiteral("Zostający"));
    ASSERT_TRUE(saved->WriteToDatabase());
    const int id = saved->Id();

    // One manager removed, one added; the server refuses the new one once.
    std::unique_ptr<TCompany> company = Read(id);
    // Marking only flags the manager in memory; the delete request is sent by the save.
    for (TDatabaseItem *manager : *company->CompanyManagers())
        if (static_cast<TPerson *>(manager)->LastName() == QStringLiteral("Odchodzący"))
            manager->SetDeleted(true);
    AddManager(*company, QStringLiteral("Nowy"));
    // The fault answers in place of the person handler. The text condition ties it to the new
    // manager, so a write of another person would go through.
    server::Fault refused = server::Fault::respond("POST", "SetPerson", 400, "Bad Request",
                                                   R"({"error":"Osoba nie może zostać zapisana."})");
    refused.bodyContains = "Nowy";
    Harness.AddFault(refused);
    // The answer is false although the company was stored and one manager removed; the error text
    // has to tell these outcomes apart.
    EXPECT_FALSE(company->WriteToDatabase());
    const QString error = CompanyError(*company);
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("Firma została zapisana, ale nie udało się zapisać zarządu (Jan Nowy)")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Usunięto z zarządu: Jan Odchodzący."))) << error.toStdString();
    // No manager was written in this save, so the message must not have a part that lists saved
    // ones.
    EXPECT_FALSE(error.contains(QStringLiteral("Zapisano w zarządzie"))) << error.toStdString();
    // The removal took effect and the refused manager is absent, so the stored list lies between
    // the old state and the wanted one.
    EXPECT_EQ(ManagerNames(id), QStringList({QStringLiteral("Zostający")}));

    // Saving again completes the save: the removed manager is not deleted a second time.
    const qsizetype deletes = PersonDeletes();
    // With no delete in the journal, the equality after the second save would prove nothing.
    ASSERT_GT(deletes, 0);
    // The same object is saved again without being read anew, so it must remember by itself which
    // manager is already gone and which is still to be written.
    EXPECT_TRUE(company->WriteToDatabase()) << CompanyError(*company).toStdString();
    EXPECT_EQ(CompanyError(*company), QString());
    EXPECT_EQ(PersonDeletes(), deletes);
    EXPECT_EQ(ManagerNames(id), QStringList({QStringLiteral("Nowy"), QStringLiteral("Zostający")}));

    // A manager another user removed meanwhile counts as removed.
    std::unique_ptr<TCompany> stale = Read(id);
    // Stays 0 if the manager is not found, which the assertion after the loop catches before the
    // id is used.
    int goneId = 0;
    for (TDatabaseItem *manager : *stale->CompanyManagers())
        if (static_cast<TPerson *>(manager)->LastName() == QStringLiteral("Nowy")) {
            manager->SetDeleted(true);
            goneId = manager->Id();
        }
    ASSERT_GT(goneId, 0);
    // A second copy of the same company plays the other user. Its save runs first, so the stale
    // copy asks to delete a person who no longer exists.
    std::unique_ptr<TCompany> elsewhere = Read(id);
    for (TDatabaseItem *manager : *elsewhere->CompanyManagers())
        if (manager->Id() == goneId)
            manager->SetDeleted(true);
    ASSERT_TRUE(elsewhere->WriteToDatabase());
    // The wanted state is already reached, so the save must succeed instead of reporting the
    // missing person.
    EXPECT_TRUE(stale->WriteToDatabase()) << CompanyError(*stale).toStdString();
    EXPECT_EQ(ManagerNames(id), QStringList({QStringLiteral("Zostający")}));
}

} // namespace
