// The whole company against the project's server over real sockets: read with its lists, changed,
// saved in one request and read back; its versions and their restore; the web logins of the types
// that have them; the managers written and deleted one by one after the company; the saves and reads
// that fail; the lookups, uniqueness answers, branch lists and the server's refusals.
#include "companies/model/Companies.h"
#include "companies/model/CompaniesObjectFromJSON.h"
#include "companies/model/CompanyEntries.h"
#include "companies/model/DBClassesCompanies.h"
#include "core/app/ObjectHistoryData.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/ClassRegistry.h"
#include "core/rest/ServerContext.h"
#include "core/users/HTTPUser.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "platform/strings/StringList.h"
#include "residents/model/Person.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using server::Fault;

// Carries whole companies through their life against a server in the same process: built in
// memory, saved, read back, changed, restored, refused and deleted. NewCompany gives each test the
// same starting shape, with two addresses and two documents, so the tests can address entries by
// position. Read always builds a new object, which keeps stored state apart from what a test holds
// in memory. Failures come from planted faults, from privileges taken away or from rows written by
// SQL, and counts taken before and after show what was stored. The last test needs no server and
// checks only how an answer's text is understood.
class CompanyServer : public TServerGlobalsFixture
{
protected:
    CompanyServer()
    {
        // The model classes are registered before any company is made, since its lists create
        // their items by registered class.
        RegisterTerritorialDivisionClasses();
        RegisterHTTPUserClasses();
        RegisterFileAttachmentClasses();
        RegisterPersonClasses();
        RegisterCompaniesClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        // Residents' rights are granted along with company rights because managers are saved as
        // persons; a test below takes them away to make just that part fail.
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ResidentsTag, server::CompaniesTag});
        // Kept in a member, so the seams last until the fixture goes.
        InstallServerSeams(FSeams, [] {});
    }

    // Direct access for planting rows and checking results without sending a request.
    server::Database &Db() { return Harness.Server().database(); }

    // The first value of the answer as a number; some tests read a single column with it, such as
    // parent_id or deleted.
    qint64 Count(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Db().scalar(aSql, aParams));
    }

    // A company of that type with a document holding a file, a second address and a manager.
    std::unique_ptr<TCompany> NewCompany(int aType, const QString &aName)
    {
        std::unique_ptr<TCompany> company = Create<TCompany>();
        company->SetName(aName);
        // Every company built here has the same tax number, which the uniqueness checks rely on to
        // find it taken.
        company->SetNIP(QStringLiteral("525-000-11-22"));
        company->CompanyType()->SetId(aType);
        company->Address()->SetStreet(QStringLiteral("Główna 1"));
        // The company is passed as the owner when the entry is created; the list takes the entry
        // over only with the Add below.
        std::unique_ptr<TAddress> mailing = Create<TAddress>(static_cast<TDatabaseItem *>(company.get()));
        mailing->AddressType()->SetId(2);
        mailing->SetStreet(QStringLiteral("Skrytka 7"));
        company->CompanyAddress()->Add(std::move(mailing));
        std::unique_ptr<TCompanyDocument> document =
            Create<TCompanyDocument>(static_cast<TDatabaseItem *>(company.get()));
        // This document comes first in the list and the category second. The tests reach them as
        // Document(0) and Document(1), so the order matters.
        document->SetCompanyDocumentType_ID(2);
        document->SetDescription(QStringLiteral("Licencja"));
        company->CompanyDocuments()->Add(std::move(document));
        std::unique_ptr<TDatabaseItem> category = Create<TCompanyDocument>(static_cast<TDatabaseItem *>(company.get()));
        static_cast<TCompanyDocument *>(category.get())->SetCompanyDocCategoryType_ID(103);
        company->CompanyDocuments()->Add(std::move(category));
        return company;
    }

    // Nothing is stored until the company is saved. A failed ASSERT leaves only this helper, not
    // the calling test.
    void AddManager(TCompany &aCompany, const QString &aLastName)
    {
        std::unique_ptr<TDatabaseItem> manager =
            aCompany.CreateOwnedObjectListItem(TCustomCompany::listCompanyManagers);
        auto *person = dynamic_cast<TPerson *>(manager.get());
        ASSERT_NE(person, nullptr) << "the manager list holds the registered person class";
        person->SetPersonType(TCustomCompany::ManagerPersonType);
        person->SetFirstName(QStringLiteral("Jan"));
        person->SetLastName(aLastName);
        aCompany.CompanyManagers()->Add(std::move(manager));
    }

    // A file the user sent, to be tied to a document by the save.
    TFileAttachment *AddFile(TCompanyDocument &aDocument, const QString &aGuid, const QString &aName)
    {
        // The content must be on the server before the company is saved: the save sends no file,
        // it only ties the stored one to the document by this guid.
        EXPECT_TRUE(server::storeAttachment(Harness.Server(), aGuid, QString(), aName, "pdf", Harness.UserId()));
        // The document holds the attachment; the returned pointer is only borrowed and must not
        // outlive it.
        TFileAttachment *file = aDocument.AddFileAttachment(aName);
        file->SetGuid(aGuid);
        return file;
    }

    // Each call creates a new object, so comparisons see the server's state. A failed read is
    // recorded, but the object is still returned.
    std::unique_ptr<TCompany> Read(int aId)
    {
        std::unique_ptr<TCompany> company = Create<TCompany>();
        EXPECT_TRUE(company->ReadFromDatabase(aId));
        return company;
    }

private:
    TSeamGuards FSeams;
};

// Keeps the list's order, so a comparison also checks that the main address comes back before the
// added one.
QStringList Streets(const TCustomCompany &aCompany)
{
    QStringList streets;
    for (TDatabaseItem *address : *aCompany.CompanyAddress())
        streets << static_cast<TAddress *>(address)->Street();
    return streets;
}

// Joins each description with the number of its files. "Licencja/1" is a document with one file,
// and "/0" is the category entry, which has neither a description nor a file.
QStringList Descriptions(const TCustomCompany &aCompany)
{
    QStringList texts;
    for (TDatabaseItem *document : *aCompany.CompanyDocuments())
        texts << static_cast<TCompanyDocument *>(document)->Description() +
                     QStringLiteral("/%1").arg(static_cast<TCompanyDocument *>(document)->FileAttachmentCount());
    return texts;
}

// Each step starts from a fresh read, so the test covers both directions: what the save sends and
// what the read puts together again.
TEST_F(CompanyServer, ACompanyIsSavedReadBackChangedAndRestoredFromItsHistory)
{
    std::unique_ptr<TCompany> company = NewCompany(2, QStringLiteral("Przewozy Sp. z o.o."));
    AddFile(*company->Document(0), QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000C001}"),
            QStringLiteral("licencja.pdf"));
    AddManager(*company, QStringLiteral("Kowalski"));
    ASSERT_TRUE(company->WriteToDatabase());
    ASSERT_GT(company->Id(), 0);
    // The save writes the new ids back into the object in memory. Without them a second save of
    // the same object could not tell its stored entries from new ones.
    EXPECT_GT(company->Document(0)->Id(), 0) << "the id tree reached the entries";
    EXPECT_GT(company->Document(0)->FileAttachments()->Attachment(0)->Id(), 0);
    EXPECT_GT(company->CompanyManagers()->Items(0)->Id(), 0);
    // Documents, addresses and files travel inside the company's own request, so one SetCompany is
    // enough.
    EXPECT_EQ(Requests(QStringLiteral("SetCompany")).size(), 1);

    std::unique_ptr<TCompany> read = Read(company->Id());
    EXPECT_EQ(read->Name(), QStringLiteral("Przewozy Sp. z o.o."));
    EXPECT_EQ(read->CompanyType()->Id(), 2);
    EXPECT_EQ(Streets(*read), (QStringList{"Główna 1", "Skrytka 7"}));
    EXPECT_EQ(Descriptions(*read), (QStringList{"Licencja/1", "/0"}));
    // The entry was stored with a category type and no document type, and it must come back as a
    // category.
    EXPECT_TRUE(read->Document(1)->IsCategory());
    ASSERT_EQ(read->CompanyManagers()->Count(), 1);
    EXPECT_EQ(static_cast<TPerson *>(read->CompanyManagers()->Items(0))->LastName(), QStringLiteral("Kowalski"));

    // One address and one document changed, the document with a new file.
    static_cast<TAddress *>(read->CompanyAddress()->Items(1))->SetStreet(QStringLiteral("Skrytka 9"));
    read->Document(0)->SetDescription(QStringLiteral("Licencja 2"));
    // The first file stays, so the document now has two; this is the 2 in the expected "Licencja
    // 2/2".
    AddFile(*read->Document(0), QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000C002}"), QStringLiteral("aneks.pdf"));
    ASSERT_TRUE(read->WriteToDatabase());
    std::unique_ptr<TCompany> again = Read(company->Id());
    EXPECT_EQ(Streets(*again), (QStringList{"Główna 1", "Skrytka 9"}));
    EXPECT_EQ(Descriptions(*again), (QStringList{"Licencja 2/2", "/0"}));

    // The version kept by the second save holds the first state; restored and saved, it is back.
    TClientDataSet *history = OpenObjectHistory(*DataModule, *again, false);
    ASSERT_NE(history, nullptr);
    // Two saves leave one version: the first save had no earlier state to keep, and the second
    // kept what it replaced.
    ASSERT_EQ(history->RecordCount(), 1);
    history->First();
    const int version = history->FieldByName(QStringLiteral("ID")).AsInteger();
    // The version has an id of its own and points to the live company through its master id.
    EXPECT_EQ(history->FieldByName(QStringLiteral("MASTERID")).AsInteger(), company->Id());
    std::unique_ptr<TCompany> restored = Create<TCompany>();
    restored->Restore(version);
    // The restored object takes the live company's id and no master. Saving it therefore
    // overwrites the live company instead of changing the version or adding a company.
    EXPECT_EQ(restored->Id(), company->Id());
    EXPECT_EQ(restored->CompanyMaster_ID(), 0);
    ASSERT_TRUE(restored->WriteToDatabase());
    std::unique_ptr<TCompany> back = Read(company->Id());
    // Both changes are undone together: the old street is back, and the document has its old
    // description and only its first file.
    EXPECT_EQ(Streets(*back), (QStringList{"Główna 1", "Skrytka 7"}));
    EXPECT_EQ(Descriptions(*back), (QStringList{"Licencja/1", "/0"}));
    // The manager is still there, and only once, after the company was overwritten with its
    // earlier state.
    ASSERT_EQ(back->CompanyManagers()->Count(), 1);
    EXPECT_EQ(static_cast<TPerson *>(back->CompanyManagers()->Items(0))->LastName(), QStringLiteral("Kowalski"));
}

// Sends the same login for four types. Only types 10 and 14 store it; for 2 and 19 the save
// succeeds and the login is left out.
TEST_F(CompanyServer, WebLoginsComeOnlyWithTheTypesThatHaveThem)
{
    for (const int type : {10, 14, 2, 19}) {
        std::unique_ptr<TCompany> company = NewCompany(type, QStringLiteral("Typ %1").arg(type));
        std::unique_ptr<THttpUser> user = Create<THttpUser>(static_cast<TDatabaseItem *>(company.get()));
        user->SetLogin(QStringLiteral("login%1").arg(type));
        user->SetPassword(QStringLiteral("tajne%1").arg(type));
        user->SetSendPassword(true);
        company->CompanyHttpUsers()->Add(std::move(user));
        ASSERT_TRUE(company->WriteToDatabase()) << type;
        // For these two types the expected numbers below are one login after the first save and
        // two once another is planted; for the others they are none and one.
        const bool kept = type == 10 || type == 14;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM company_http_users WHERE company_id = ?1"),
                        {qint64(company->Id())}),
                  kept ? 1 : 0)
            << type;
        // A login of another type shown nowhere: stored directly, it stays and is not read.
        Db().query(QStringLiteral("INSERT INTO company_http_users (company_id, login) VALUES (?1, ?2)"),
                   {company->Id(), QStringLiteral("zewnetrzny%1").arg(type)});
        // For a type without logins the planted row exists but must not be shown, so the list is
        // empty although the table holds one row.
        std::unique_ptr<TCompany> read = Read(company->Id());
        EXPECT_EQ(read->CompanyHttpUsers()->Count(), kept ? 2 : 0) << type;
        ASSERT_TRUE(read->WriteToDatabase());
        // The second save was made from a list that did not show the planted row. For types
        // without logins it must leave the row in place, so one remains and not none.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM company_http_users WHERE company_id = ?1"),
                        {qint64(company->Id())}),
                  kept ? 2 : 1)
            << type;
    }
    // The stored value must be neither empty nor the typed password, so the row is found only if
    // the password was transformed before storing.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM company_http_users WHERE login = 'login10' AND"
                                   " password_hash <> '' AND password_hash <> 'tajne10'")),
              1);
}

// Removing a manager is a request of its own for the person, sent while the company is saved, and
// not part of the company's data.
TEST_F(CompanyServer, AManagerMarkedDeletedIsDeletedThroughThePersonClass)
{
    std::unique_ptr<TCompany> company = NewCompany(2, QStringLiteral("Zarząd"));
    AddManager(*company, QStringLiteral("Nowak"));
    AddManager(*company, QStringLiteral("Wiśniewski"));
    ASSERT_TRUE(company->WriteToDatabase());
    // The id is noted from the saved object, so the later checks can name the person after the row
    // is gone.
    const int gone = company->CompanyManagers()->Items(0)->Id();
    std::unique_ptr<TCompany> read = Read(company->Id());
    ASSERT_EQ(read->CompanyManagers()->Count(), 2);
    read->CompanyManagers()->Items(0)->SetDeleted(true);
    ASSERT_TRUE(read->WriteToDatabase());
    EXPECT_EQ(Read(company->Id())->CompanyManagers()->Count(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM persons WHERE id = ?1"), {qint64(gone)}), 0);
    // The row could also have vanished as a side effect of the company save; the journal shows
    // that a delete was sent for this very person.
    EXPECT_FALSE(Requests(QStringLiteral("DelObject/Person.TPerson/%1").arg(gone)).isEmpty());
}

// Saves that fail change nothing: no manager is written, the company keeps its unsaved state.
TEST_F(CompanyServer, AFailedOrEmptySaveAnswersFalseAndWritesNoManager)
{
    // Four answers that give no usable id: a server error, an empty id, an object without a result
    // and a result that is an empty object. The last three come with status 200, so the status
    // alone must not count as success.
    const struct
    {
        int status;
        QByteArray body;
    } replies[] = {{500, "boom"}, {200, R"({"result":[""]})"}, {200, "{}"}, {200, R"({"result":[{}]})"}};
    for (const auto &reply : replies) {
        std::unique_ptr<TCompany> company = NewCompany(2, QStringLiteral("Nieudana"));
        AddManager(*company, QStringLiteral("Zieliński"));
        // The numbers are taken again in each pass, so one pass does not depend on what another
        // left.
        const qint64 persons = Count(QStringLiteral("SELECT COUNT(*) FROM persons"));
        const qint64 companies = Count(QStringLiteral("SELECT COUNT(*) FROM companies"));
        // The fault answers instead of the real handler, so the company is not stored and any new
        // person row could only come from the client going on.
        Harness.AddFault(Fault::respond("POST", "SetCompany", reply.status, "Odpowiedz", reply.body));
        EXPECT_FALSE(company->WriteToDatabase()) << reply.body.toStdString();
        // The id stays 0 and the object stays changed, so the company can still be saved later as
        // a new one.
        EXPECT_EQ(company->Id(), 0);
        EXPECT_TRUE(company->IsChanged());
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM persons")), persons);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM companies")), companies);
    }
}

// A company shown without one of its lists would lose it with the next save: such a read fails.
TEST_F(CompanyServer, AReadWhoseListFailsFailsWholeAndLeavesTheCompany)
{
    // Type 10 has web logins, so reading it also asks for that list and gives the login fault a
    // request to meet.
    std::unique_ptr<TCompany> saved = NewCompany(10, QStringLiteral("Szkoła Jazdy"));
    ASSERT_TRUE(saved->WriteToDatabase());
    const struct
    {
        // Some requests are told apart by their path alone. The id list request needs the class
        // method named in its body as well.
        const char *path;
        const char *body;
    } failing[] = {{"ADMIN_CompanyDocument_GetAll", ""},         {"ADMIN_CompanyAddress_GetAll", ""},
                   {"ADMIN_CompanyManager_GetAll", ""},          {"GetIdList", "ADMIN_HTTPUser_GetAll"},
                   {"GetObject/Companies.TCompanyDocument", ""}, {"LPC_FileAttachmentGetAll", ""}};
    for (const auto &[path, body] : failing) {
        std::unique_ptr<TCompany> company = Create<TCompany>();
        // The name is a marker: if the read filled the object before all lists had arrived, it
        // would be replaced by the stored name.
        company->SetName(QStringLiteral("przed"));
        Fault fault = Fault::respond("", path, 500, "Internal Server Error");
        fault.bodyContains = body;
        Harness.AddFault(fault);
        EXPECT_FALSE(company->ReadFromDatabase(saved->Id())) << path;
        // The failed read must leave the object as it was, so a later save cannot send half of
        // another state.
        EXPECT_EQ(company->Name(), QStringLiteral("przed")) << path;
        // Clears the fault so that it cannot reach into the next pass, where a different request
        // is meant to fail.
        Harness.Server().faults().clear();
    }
    // An id that no company has gives a failed read too, not an empty company.
    std::unique_ptr<TCompany> missing = Create<TCompany>();
    EXPECT_FALSE(missing->ReadFromDatabase(99999));
}

TEST_F(CompanyServer, TheServerRefusesABrokenSaveAndStoresNothing)
{
    std::unique_ptr<TCompany> other = NewCompany(2, QStringLiteral("Cudza"));
    ASSERT_TRUE(other->WriteToDatabase());
    // The id of a document that belongs to another company, used below to try to take it over.
    const int foreignDocument = other->Document(0)->Id();
    const qint64 companies = Count(QStringLiteral("SELECT COUNT(*) FROM companies"));
    std::unique_ptr<TCompany> company = NewCompany(2, QString());
    // The request body is made now, while the name is still empty; the changes that follow go only
    // into the second body.
    const QByteArray nameless = TCompanyObjectFromJSON::CompanySaveJSON(*company).toUtf8();
    company->SetName(QStringLiteral("Własna"));
    // The company is new, but its first document claims an id that is stored under the other
    // company.
    company->Document(0)->SetId(foreignDocument);
    const QByteArray stealing = TCompanyObjectFromJSON::CompanySaveJSON(*company).toUtf8();
    // Two bodies have the wrong form and two are well formed but break a rule: a company without a
    // name, and a document of another company.
    for (const QByteArray &body : {QByteArray(R"({"Addresses":[]})"), QByteArray("[]"), nameless, stealing}) {
        const auto client = CurrentUserClient<TCompanyObjectFromJSON>();
        // It does not matter here whether the client throws or returns on a refusal; the status is
        // read from LastOutcome afterwards either way.
        try {
            static_cast<void>(client->Update(QStringLiteral("SetCompany"), QString::fromUtf8(body)));
        } catch (const std::exception &) {
        }
        EXPECT_EQ(client->LastOutcome().HttpStatus(), 400) << body.left(60).toStdString();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM companies")), companies);
    // The foreign document is still with its own company and keeps its text, so the refused body
    // changed nothing on the other side.
    EXPECT_EQ(Read(other->Id())->Document(0)->Description(), QStringLiteral("Licencja"));
}

TEST_F(CompanyServer, LookupsUniquenessBranchesAndDeletion)
{
    std::unique_ptr<TCompany> parent = NewCompany(2, QStringLiteral("Centrala"));
    parent->SetCompanyCode(QStringLiteral("CEN"));
    ASSERT_TRUE(parent->WriteToDatabase());
    TdmMain *dm = DataModule.get();
    TStringList branches;
    // The result counts the leading "_brak" entry, so a company without branches gives 1 and not
    // 0.
    EXPECT_EQ(TDBCompany::CompanyBranchNames(parent->Id(), branches, dm), 1);
    EXPECT_EQ(branches.Strings(0), QStringLiteral("_brak"));
    // The leading entry carries no id, which is how a caller can tell it from a branch.
    EXPECT_EQ(branches.Objects(0), nullptr);

    std::unique_ptr<TCompany> branch = NewCompany(2, QStringLiteral("Oddział Północ"));
    branch->SetParentID(parent->Id());
    ASSERT_TRUE(branch->WriteToDatabase());
    EXPECT_EQ(TDBCompany::CompanyBranchNames(parent->Id(), branches, dm), 2);
    EXPECT_EQ(branches.Strings(1), QStringLiteral("Oddział Północ"));
    // The object slot holds the branch's id as a number in pointer form. It must be converted back
    // and never followed as an address.
    EXPECT_EQ(reinterpret_cast<quintptr>(branches.Objects(1)), quintptr(branch->Id()));
    // The lookup takes the id of the branch, not of the parent, and answers with the name of the
    // company above it.
    EXPECT_EQ(TCustomCompany::ParentNameFromId(branch->Id(), dm), QStringLiteral("Centrala"));
    EXPECT_EQ(TCustomCompany::CompanyCodeFromId(parent->Id(), dm), QStringLiteral("CEN"));

    // The branch message comes first even when lines use the company too.
    Db().query(QStringLiteral("UPDATE companies SET has_line = 1 WHERE id = ?1"), {qint64(parent->Id())});
    QString message;
    // Both reasons now hold, and the message must be the one about branches.
    EXPECT_FALSE(parent->CanDeleteFromDatabase(parent->Id(), dm, message));
    EXPECT_EQ(message, QStringLiteral("Firma posiada oddziały i nie może być usunięta!"));
    EXPECT_TRUE(branch->CanDeleteFromDatabase(branch->Id(), dm, message));
    // The message still held the earlier refusal, so an allowed delete has to clear it.
    EXPECT_EQ(message, QString());
    // The delete is refused by itself, even for a caller who did not ask CanDeleteFromDatabase
    // first.
    EXPECT_FALSE(parent->DeleteFromDatabase(parent->Id(), dm)) << "refused while a branch refers to it";
    EXPECT_TRUE(branch->DeleteFromDatabase(branch->Id(), dm));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM companies WHERE id = ?1"), {qint64(branch->Id())}), 0);

    // Uniqueness: the server's count; the Boolean is False only for a taken value.
    EXPECT_FALSE(parent->NIPUnique(QStringLiteral("525-000-11-22"), 2));
    EXPECT_TRUE(parent->NIPUnique(QStringLiteral("111-111-11-11"), 2));
    EXPECT_EQ(TDBCompany::NIPUnique(dm, QStringLiteral("525-000-11-22"), 0).Kind, TCompanyUniqueAnswer::Taken);
    // A value with a line break raises an error instead of giving an answer, so it cannot pass as
    // a unique or a taken number.
    EXPECT_THROW(TDBCompany::NIPUnique(dm, QStringLiteral("1\r\n@x=2"), 0), EConvertError);
}

// The reason the last save of the company was refused, as its window shows it.
QString WriteError(const TCompany &aCompany)
{
    // Gives an empty text when the company works through another actions class, and also after a
    // save that succeeded.
    const auto *actions = dynamic_cast<const TDBCompany *>(aCompany.DBActions());
    return actions ? actions->LastWriteError() : QString();
}

// Builds a small tree, tries parents that would form a loop or break the levels, and compares the
// whole tree afterwards. Allowed moves at the end show that the rules do not simply refuse every
// change.
TEST_F(CompanyServer, AParentThatWouldBreakTheTreeIsRefusedAndTheTreeStays)
{
    // Saves a unit at the given level under the given parent; parent 0 makes it a top unit. The
    // parent has to be saved first, because its id is needed here.
    const auto unit = [this](int aType, int aLevel, const QString &aName, int aParent) {
        std::unique_ptr<TCompany> company = NewCompany(aType, aName);
        company->CompanyHierarchy()->SetId(aLevel);
        company->SetParentID(aParent);
        EXPECT_TRUE(company->WriteToDatabase()) << aName.toStdString() << " " << WriteError(*company).toStdString();
        return company;
    };
    // Levels 1, 2 and 3 are the firm, its branch and the cash desk below it. The second firm and
    // the office of another type serve as further targets.
    std::unique_ptr<TCompany> firm = unit(19, 1, QStringLiteral("Firma Główna"), 0);
    std::unique_ptr<TCompany> branch = unit(19, 2, QStringLiteral("Oddział Wschód"), firm->Id());
    std::unique_ptr<TCompany> desk = unit(19, 3, QStringLiteral("Kasa Wschód"), branch->Id());
    std::unique_ptr<TCompany> otherFirm = unit(19, 1, QStringLiteral("Firma Druga"), 0);
    std::unique_ptr<TCompany> office = unit(6, 1, QStringLiteral("Starostwo"), 0);
    // Flattens the tree into id and parent pairs in id order, with a missing parent as 0, so two
    // states can be compared as plain lists.
    const auto parents = [this]() {
        QList<qint64> all;
        for (const server::SqlRow &row :
             Db().query(QStringLiteral("SELECT id, COALESCE(parent_id, 0) FROM companies ORDER BY id")).Rows)
            all << server::toInt64(row.value(0)) << server::toInt64(row.value(1));
        return all;
    };
    const QList<qint64> before = parents();
    const qint64 companies = Count(QStringLiteral("SELECT COUNT(*) FROM companies"));

    // A case either moves a unit that exists or, with no company given, tries to create one. Level
    // and Type are used only for a new unit.
    struct TCase
    {
        const char *What;
        TCompany *Company; // nullptr: a new unit
        int Level;
        int Type;
        int Parent;
        const char *Reason;
    };
    // The first four cases would close a loop. For example, the firm under its own cash desk would
    // run from desk to branch to firm and back to the desk. The next two name no existing parent,
    // and the rest break the order of levels or types.
    const TCase cases[] = {
        {"itself", firm.get(), 1, 19, firm->Id(), "swoją własną jednostką nadrzędną"},
        {"its own branch", firm.get(), 1, 19, branch->Id(), "należy do tej firmy"},
        {"its own cash desk", firm.get(), 1, 19, desk->Id(), "należy do tej firmy"},
        {"a branch under its cash desk", branch.get(), 2, 19, desk->Id(), "należy do tej firmy"},
        {"an unknown firm", branch.get(), 2, 19, 999999, "Nie ma firmy nadrzędnej o identyfikatorze 999999"},
        {"a negative id", branch.get(), 2, 19, -3, "Niepoprawny identyfikator jednostki nadrzędnej"},
        {"a branch under an office", nullptr, 2, 19, office->Id(), "nie może być jednostką nadrzędną"},
        {"a branch under a branch", nullptr, 2, 19, branch->Id(), "nie może być jednostką nadrzędną"},
        {"a cash desk under a cash desk", nullptr, 3, 19, desk->Id(), "nie może być jednostką nadrzędną"},
        {"a firm of its own under another", otherFirm.get(), 1, 19, firm->Id(), "nie może być jednostką nadrzędną"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TCompany> fresh;
        TCompany *company = c.Company;
        if (!company) {
            fresh = NewCompany(c.Type, QStringLiteral("Nowa jednostka"));
            fresh->CompanyHierarchy()->SetId(c.Level);
            company = fresh.get();
        }
        // The cases share the same objects, so the old parent is put back after the refusal;
        // otherwise the next case would start from a parent that was never stored.
        const int kept = company->ParentID();
        company->SetParentID(c.Parent);
        EXPECT_FALSE(company->WriteToDatabase());
        // The text is compared as well as the refusal, so a case cannot pass because another rule
        // refused it first.
        EXPECT_TRUE(WriteError(*company).contains(QString::fromUtf8(c.Reason))) << WriteError(*company).toStdString();
        company->SetParentID(kept);
    }
    EXPECT_EQ(parents(), before) << "the tree is as it was";
    // The count includes kept versions, so a refused save must not have stored the earlier state
    // before it failed.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM companies")), companies) << "no version kept either";

    // Moves the tree allows: the branch to another firm, the cash desk straight under a firm.
    branch->SetParentID(otherFirm->Id());
    EXPECT_TRUE(branch->WriteToDatabase()) << WriteError(*branch).toStdString();
    // A cash desk may hang directly under a firm; the level between them is not required.
    desk->SetParentID(firm->Id());
    EXPECT_TRUE(desk->WriteToDatabase()) << WriteError(*desk).toStdString();
    // Checked in the table, since the object in memory would show the new parent even if it had
    // not been stored.
    EXPECT_EQ(Count(QStringLiteral("SELECT parent_id FROM companies WHERE id = ?1"), {qint64(branch->Id())}),
              otherFirm->Id());
}

// The company and its manager need different rights. With only one of them the save stops halfway,
// and the object has to stay usable for another try.
TEST_F(CompanyServer, AManagerThatCannotBeWrittenFailsTheSaveWithTheReasonAndIsKept)
{
    std::unique_ptr<TCompany> company = NewCompany(2, QStringLiteral("Bez zarządu"));
    AddManager(*company, QStringLiteral("Kowalski"));
    // The user may save companies but not residents' records.
    Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"
                              " AND json_extract(json, '$.fIntegerProperties[2]') = ?2"),
               {Harness.UserId(), qint64(server::ResidentsTag)});
    // False means that the save as a whole is not complete, although the company itself has been
    // stored by then.
    EXPECT_FALSE(company->WriteToDatabase());
    EXPECT_TRUE(WriteError(*company).contains(QStringLiteral("nie udało się zapisać zarządu (Jan Kowalski)")))
        << WriteError(*company).toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM persons WHERE last_name = 'Kowalski'")), 0);
    // The typed manager is still the company's, and the company has its id for the next save.
    ASSERT_EQ(company->CompanyManagers()->Count(), 1);
    // The id matters for the next save: without it the company would be stored a second time as a
    // new one.
    EXPECT_GT(company->Id(), 0);

    // With the privilege back, saving again writes the manager under the same company.
    server::grantPrivileges(Db(), Harness.UserId(), {server::ResidentsTag});
    // The same object is saved again, which now has just the manager left to write.
    EXPECT_TRUE(company->WriteToDatabase()) << WriteError(*company).toStdString();
    EXPECT_EQ(WriteError(*company), QString());
    EXPECT_EQ(Read(company->Id())->CompanyManagers()->Count(), 1);
    // One live row with this name shows that the second save updated the company and did not add
    // another.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM companies WHERE name = 'Bez zarządu'"
                                   " AND company_master_id = 0")),
              1);
}

TEST_F(CompanyServer, DeletingACompanyRemovesItsDocumentsFilesAndSparesWhatOthersName)
{
    // Files of the company's documents: one of the live document, one a later save let go (a
    // version still shows it), each kept in the server's folder.
    std::unique_ptr<TCompany> company = NewCompany(2, QStringLiteral("Do usunięcia"));
    // The shared beginning of the guids ends in D001 to D003, so a single pattern can count the
    // files of this test at the end.
    AddFile(*company->Document(0), QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000D001}"), QStringLiteral("a.pdf"));
    AddFile(*company->Document(0), QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000D002}"), QStringLiteral("b.pdf"));
    ASSERT_TRUE(company->WriteToDatabase());
    std::unique_ptr<TCompany> read = Read(company->Id());
    ASSERT_EQ(read->Document(0)->FileAttachmentCount(), 2);
    // The file is let go by the next save, but the version kept by that save still refers to it.
    read->Document(0)->FileAttachments()->Attachment(1)->SetDeleted(true);
    ASSERT_TRUE(read->WriteToDatabase());
    // Another company's file stays whatever happens to this one.
    std::unique_ptr<TCompany> other = NewCompany(2, QStringLiteral("Sąsiad"));
    AddFile(*other->Document(0), QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000D003}"), QStringLiteral("c.pdf"));
    ASSERT_TRUE(other->WriteToDatabase());
    const QDir folder(Harness.Server().config().attachmentsDirectory);
    // Counts the stored files on disk at each call, since rows and files have to agree after a
    // delete.
    const auto files = [&folder]() { return folder.entryList(QDir::Files).size(); };
    // All three are still there: the file let go by the save is kept for the version that shows
    // it.
    ASSERT_EQ(files(), 3);

    // The user works for the neighbour: the company to delete names no user of the program.
    Db().query(QStringLiteral("UPDATE users SET company_id = ?1 WHERE id = ?2"),
               {qint64(other->Id()), Harness.UserId()});
    // Named by a verification device: refused with the reason, and the device keeps its company.
    Db().query(QStringLiteral("INSERT INTO bus_pcs (BusPCSN, CompanyOwner_ID) VALUES ('SN-DEL-1', ?1)"),
               {qint64(company->Id())});
    Messages.Errors.clear();
    // The files are counted after the refusal too, because a file taken from disk would not come
    // back when the delete is refused.
    EXPECT_FALSE(company->DeleteFromDatabase(company->Id(), DataModule.get()));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM companies WHERE id = ?1"), {qint64(company->Id())}), 1);
    EXPECT_EQ(files(), 3);
    // The first delete gives only true or false; this one goes through the client so that the
    // server's reason can be read.
    const auto client = CurrentUserClient<TCompanyObjectFromJSON>();
    EXPECT_FALSE(client->DelCompany(company->Id()));
    EXPECT_TRUE(client->LastOutcome().ServerReason().contains(QStringLiteral("urządzenia weryfikujące")))
        << client->LastOutcome().ServerReason().toStdString();

    // Without the device the company goes, with its versions, documents and their files.
    Db().query(QStringLiteral("DELETE FROM bus_pcs WHERE BusPCSN = 'SN-DEL-1'"));
    EXPECT_TRUE(company->DeleteFromDatabase(company->Id(), DataModule.get()));
    // The condition covers the live row and the versions that point to it, since a version left
    // behind would have no company.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM companies WHERE id = ?1 OR company_master_id = ?1"),
                    {qint64(company->Id())}),
              0);
    // The underscore stands for one character, so the pattern matches D001, D002 and D003, and
    // only the neighbour's row may remain.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM file_attachments WHERE guid LIKE '%D00_}'")), 1);
    EXPECT_EQ(files(), 1);
    // The neighbour's document must still have its file, not just any one file left in the folder.
    EXPECT_EQ(Read(other->Id())->Document(0)->FileAttachmentCount(), 1);
}

// The question before a delete and the delete itself follow different rules here: a branch marked
// deleted no longer counts for the first but still blocks the second.
TEST_F(CompanyServer, BranchesOnlyMarkedDeletedNoLongerHoldTheirCompany)
{
    std::unique_ptr<TCompany> parent = NewCompany(2, QStringLiteral("Centrala Wschód"));
    ASSERT_TRUE(parent->WriteToDatabase());
    std::unique_ptr<TCompany> branch = NewCompany(2, QStringLiteral("Oddział Zamknięty"));
    branch->SetParentID(parent->Id());
    ASSERT_TRUE(branch->WriteToDatabase());
    QString message;
    // With a live branch the answer is no, so the change of answer below comes from the mark
    // alone.
    EXPECT_FALSE(parent->CanDeleteFromDatabase(parent->Id(), DataModule.get(), message));
    EXPECT_EQ(message, QStringLiteral("Firma posiada oddziały i nie może być usunięta!"));

    // The branch soft-deleted: the company may be deleted (softly, as its branch still names it).
    branch->SetBooleanProperty(TCustomCompany::boolDeleted, true);
    ASSERT_TRUE(branch->WriteToDatabase());
    EXPECT_TRUE(parent->CanDeleteFromDatabase(parent->Id(), DataModule.get(), message));
    EXPECT_EQ(message, QString());
    // The branch's row still names this company as its parent, so removing the company's row would
    // leave that reference without a target.
    EXPECT_FALSE(parent->DeleteFromDatabase(parent->Id(), DataModule.get()));
    parent->SetBooleanProperty(TCustomCompany::boolDeleted, true);
    EXPECT_TRUE(parent->WriteToDatabase()) << WriteError(*parent).toStdString();
    // The row is still there and carries the mark, which tells this way of deleting from the
    // refused one.
    EXPECT_EQ(Count(QStringLiteral("SELECT deleted FROM companies WHERE id = ?1"), {qint64(parent->Id())}), 1);
}

TEST(CompanyUniqueAnswer, ANonNumberIsUnknownButNotTaken)
{
    // An empty text and "abc" are not numbers, so the answer is unknown but does not stop the
    // user. "0" means that nobody has the value, and " 2 " shows that spaces around the number are
    // allowed.
    const struct
    {
        const char *answer;
        TCompanyUniqueAnswer::TKind kind;
        bool unique;
    } cases[] = {{"", TCompanyUniqueAnswer::Unknown, true},
                 {"0", TCompanyUniqueAnswer::Unique, true},
                 {"abc", TCompanyUniqueAnswer::Unknown, true},
                 {"1", TCompanyUniqueAnswer::Taken, false},
                 {" 2 ", TCompanyUniqueAnswer::Taken, false}};
    for (const auto &c : cases) {
        const TCompanyUniqueAnswer answer = TCompanyUniqueAnswer::FromText(QString::fromUtf8(c.answer));
        EXPECT_EQ(answer.Kind, c.kind) << c.answer;
        // Kind and IsUnique are checked apart, because Unknown and Unique give the same Boolean
        // and only the kind tells them apart.
        EXPECT_EQ(answer.IsUnique(), c.unique) << c.answer;
    }
}

} // namespace
