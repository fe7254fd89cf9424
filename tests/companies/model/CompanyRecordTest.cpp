// The company record on its own: its one main address, clearing and copying, the category array,
// the lookups answered without the server, the parameter entries, the documents and their files,
// the JSON it is read from and the body of its save.
#include "companies/model/Companies.h"
#include "companies/model/CompaniesObjectFromJSON.h"
#include "companies/model/CompanyEntries.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/DataModuleCalls.h"
#include "core/users/HTTPUser.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Checks the in-memory behaviour of the company record and its entries: fresh and cleared state,
// copying, lookups, deletion marks and the trip through JSON. The fixture's constructor registers
// the territory, user, attachment and company classes; gtest builds a new fixture for each test,
// so these registrations run again before every test body and have to bear repetition. Objects are
// made through Create and held in unique_ptr, while owners and attachment holders are passed as
// plain pointers. The installed data module is the one piece of shared state a test swaps, and
// that test puts it back at its end.
class CompanyModel : public ::testing::Test
{
protected:
    CompanyModel()
    {
        RegisterTerritorialDivisionClasses();
        RegisterHTTPUserClasses();
        RegisterFileAttachmentClasses();
        RegisterCompaniesClasses();
    }
};

TEST_F(CompanyModel, ANewOrClearedCompanyHasOneMainAddressAndKeepsItsOffice)
{
    std::unique_ptr<TCompany> company = Create<TCompany>();
    ASSERT_EQ(company->CompanyAddress()->Count(), 1);
    TAddress *main = company->Address();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->AddressType()->Id(), 1);
    EXPECT_EQ(main->AddressType()->Name(), QStringLiteral("Główny"));
    EXPECT_EQ(main->Owner(), company.get());
    EXPECT_EQ(company->MailingAddress(), nullptr);
    EXPECT_EQ(company->ControlStaionAddress(), nullptr);
    // Setting up the main address during creation must not count as an edit, or a fresh company
    // would look as if it needed saving.
    EXPECT_FALSE(company->Changed());
    EXPECT_EQ(company->GetPropertyArrayLength(diptObjectList), 8);
    // Code that asks for object lists by index has to expect null, since this index has no list
    // behind it.
    EXPECT_EQ(company->GetObjectListProperty(TCustomCompany::listUnused), nullptr);

    // Fills one value of each sort, a text, the office id, a list entry and the category array, so
    // that the checks after Clear show which of them survive.
    company->SetName(QStringLiteral("PKS"));
    company->SetCompanyGov_ID(7);
    company->CompanyDocuments()->Add(Create<TCompanyDocument>(static_cast<TDatabaseItem *>(company.get())));
    company->SetCategoryCount(2);
    company->Clear();
    // The office id is the exception to Clear: 7 stays, while name, documents and categories go
    // back to empty.
    EXPECT_EQ(company->CompanyGov_ID(), 7);
    EXPECT_EQ(company->Name(), QString());
    EXPECT_EQ(company->CompanyDocuments()->Count(), 0);
    EXPECT_EQ(company->CategoryCount(), 0);
    // The count is 1 rather than 0, so code may use Address() right after Clear without adding an
    // address first.
    EXPECT_EQ(company->CompanyAddress()->Count(), 1);
    EXPECT_FALSE(company->Changed());
}

TEST_F(CompanyModel, TextsAreCutToTheirLimits)
{
    std::unique_ptr<TCompany> company = Create<TCompany>();
    const struct
    {
        int index;
        int limit;
    } cases[] = {{TCustomCompany::strName, 1000},
                 {TCustomCompany::strCompanyCode, 20},
                 {TCustomCompany::strTicketControlName, 12},
                 {TCustomCompany::strNIP, 50},
                 {TCustomCompany::strChangeDesc, 150}};
    for (const auto &c : cases) {
        // Each text is five characters over its limit, so a NIP of 55 characters must come back as
        // 50: the setter shortens silently instead of refusing.
        company->SetStringProperty(c.index, QString(c.limit + 5, QLatin1Char('x')));
        EXPECT_EQ(company->GetStringProperty(c.index).size(), c.limit) << c.index;
    }
    // Notices pass through a setter without such a cut, at least up to these 5000 characters.
    company->SetNotices(QString(5000, QLatin1Char('n')));
    EXPECT_EQ(company->Notices().size(), 5000);
}

// Everything but digits is dropped before comparing, and the order of the digits counts. Texts
// without digits are therefore equal to each other: "abc" matches "", so a caller looking for
// duplicates must treat a missing NIP separately.
TEST_F(CompanyModel, NIPsCompareByTheirDigits)
{
    const struct
    {
        const char *a;
        const char *b;
        bool equal;
    } cases[] = {{"123-456-78-90", "1234567890", true},
                 {"123 456 78 90", "123-456-78-90", true},
                 {"", "", true},
                 {"abc", "", true},
                 {"1234567890", "1234567891", false},
                 {"12", "21", false}};
    for (const auto &c : cases)
        EXPECT_EQ(TCustomCompany::NIPsAreEqual(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.equal)
            << c.a << " / " << c.b;
}

TEST_F(CompanyModel, AssignKeepsTheTargetsLogoWhenTheSourceHasNoneAndCopiesCategories)
{
    std::unique_ptr<TCompany> target = Create<TCompany>();
    target->SetLogo("PNG-target");
    std::unique_ptr<TCompany> source = Create<TCompany>();
    source->SetName(QStringLiteral("Źródło"));
    // The array is sized before it is filled, because SetCategory does not grow it.
    source->SetCategoryCount(2);
    source->SetCategory(0, 5);
    source->SetCategory(1, 105);
    target->Assign(source.get());
    EXPECT_EQ(target->Name(), QStringLiteral("Źródło"));
    // An empty logo in the source means nothing to copy, so Assign alone cannot be used to remove
    // a logo from the target.
    EXPECT_EQ(target->Logo(), QByteArray("PNG-target"));
    EXPECT_EQ(target->CategoryCount(), 2);
    EXPECT_TRUE(target->InCategory(105));

    // The same pair is assigned again, now with a logo in the source, to show that the target's
    // logo is replaced as soon as there is one to copy.
    source->SetLogo("PNG-source");
    target->Assign(source.get());
    EXPECT_EQ(target->Logo(), QByteArray("PNG-source"));
}

// Reading and writing differ at the bounds: with one category only index 0 is valid, reading at -1
// or 1 gives 0, and writing at 1 raises EListError.
TEST_F(CompanyModel, CategoriesOutsideTheArrayReadZero)
{
    std::unique_ptr<TCompany> company = Create<TCompany>();
    company->SetCategoryCount(1);
    company->SetCategory(0, 3);
    EXPECT_TRUE(company->Changed());
    EXPECT_EQ(company->Category(-1), 0);
    EXPECT_EQ(company->Category(0), 3);
    EXPECT_EQ(company->Category(company->CategoryCount()), 0);
    EXPECT_THROW(company->SetCategory(1, 4), EListError);
    // The rejected write must leave no trace of category 4.
    EXPECT_FALSE(company->InCategory(4));
}

// The count is the position after the last entry not marked deleted. With false, true, false it is
// 3, since the deleted entry in the middle still occupies its index; with false, false, true, true
// it is 2. Looping up to this count can thus still meet deleted entries.
TEST_F(CompanyModel, TicketExchangeCountLeavesOutOnlyTheDeletedEntriesAtTheEnd)
{
    const struct
    {
        std::vector<bool> deleted;
        int count;
    } cases[] = {
        {{}, 0}, {{false, false, true, true}, 2}, {{false, true, false}, 3}, {{true, true}, 0}, {{true, false}, 2}};
    for (const auto &c : cases) {
        std::unique_ptr<TCompany> company = Create<TCompany>();
        for (const bool deleted : c.deleted) {
            std::unique_ptr<TDatabaseItem> entry =
                Create<TCompanyTicketExchange>(static_cast<TDatabaseItem *>(company.get()));
            entry->SetDeleted(deleted);
            // The list takes over the entry, so the deletion mark is set before the move;
            // afterwards the local pointer is empty.
            company->CompanyTicketExchange()->Add(std::move(entry));
        }
        EXPECT_EQ(company->CompanyTicketExchangeCount(), c.count) << c.deleted.size();
    }
}

TEST_F(CompanyModel, TheLookupsWithFixedAnswersCallNoServer)
{
    // No data module is installed: a lookup that called the server would raise.
    const IDataModuleCalls *none = SetDataModuleCalls(nullptr);
    EXPECT_FALSE(TCustomCompany::IsDeleted(5, nullptr));
    EXPECT_FALSE(TCustomCompany::CompanyIsBranch(5, nullptr));
    EXPECT_EQ(TCustomCompany::CompanyINumberFromId(5, nullptr), 0);
    EXPECT_EQ(TCustomCompany::CompanyINumberBranchFromId(5, nullptr), 0);
    TStringList strings;
    // The entry put in beforehand shows that a FillStrings answering false leaves the caller's
    // list as it was, neither cleared nor extended.
    strings.Add(QStringLiteral("stays"));
    EXPECT_FALSE(TCustomCompany::FillStrings("dbo", "proc", "Name", "", &strings));
    EXPECT_EQ(strings.Count(), 1);
    // Without a data module these answer their defaults.
    EXPECT_EQ(TCustomCompany::HasChildren(5, nullptr), 0);
    EXPECT_EQ(TCustomCompany::IsInLineOrRides(5, nullptr), 0);
    EXPECT_EQ(TCustomCompany::ParentNameFromId(5, nullptr), QString());
    std::unique_ptr<TCompany> company = Create<TCompany>();
    // Starts with old text to prove that a permitted deletion also empties the message, so a
    // caller does not show a stale reason.
    QString message = QStringLiteral("old");
    EXPECT_TRUE(company->CanDeleteFromDatabase(5, nullptr, message));
    EXPECT_EQ(message, QString());
    EXPECT_FALSE(company->ReadBaseFromDatabase(5));
    SetDataModuleCalls(const_cast<IDataModuleCalls *>(none));
}

// Add returns the position of the entry, whether new or already there. A repeated name, compared
// without regard to case, changes nothing: adding AKTYWNA returns 0, and its description and the
// number 9 are dropped.
TEST_F(CompanyModel, ParameterEntriesAreAddedOncePerNameWhateverTheCase)
{
    std::unique_ptr<TCompanyParamValues> values = Create<TCompanyParamValues>(TVariantArray{Variant(2)});
    EXPECT_EQ(values->Add(QStringLiteral("Aktywna"), QStringLiteral("działa"), 1), 0);
    EXPECT_EQ(values->Add(QStringLiteral("Zawieszona"), QString(), 2), 1);
    EXPECT_EQ(values->Add(QStringLiteral("AKTYWNA"), QStringLiteral("inny opis"), 9), 0);
    EXPECT_EQ(values->CompanyParamValuesList()->Count(), 2);
    EXPECT_EQ(values->IndexOf(QStringLiteral("zawieszona")), 1);
    // The integer overload searches by the number given as Add's last argument, not by position or
    // kind. Here 2 is also the kind of the whole list, yet the answer is 1, the position of
    // Zawieszona.
    EXPECT_EQ(values->IndexOf(2), 1);
    EXPECT_EQ(values->IndexOf(9), -1);
    EXPECT_EQ(values->IndexOf(QStringLiteral("brak")), -1);
    // Entries take their kind from the list that creates them, here the 2 passed to Create.
    EXPECT_EQ(values->Entry(0)->Kind(), 2);
    EXPECT_EQ(values->Entry(0)->Description(), QStringLiteral("działa"));

    // The company's own kinds are sized; kind 7 and above are not.
    std::unique_ptr<TCompanyParamValue> sized = Create<TCompanyParamValue>(TVariantArray{Variant(3)});
    sized->SetName(QString(100, QLatin1Char('n')));
    EXPECT_EQ(sized->Name().size(), 80);
    std::unique_ptr<TCompanyParamValue> free = Create<TCompanyParamValue>(TVariantArray{Variant(7)});
    free->SetName(QString(100, QLatin1Char('n')));
    EXPECT_EQ(free->Name().size(), 100);
    EXPECT_FALSE(free->ReadFromDatabase(1));
}

// A positive document type makes the entry a document, even when a category is set too, as in 2/3.
// Otherwise a set category makes it a category entry, as in 0/3 and -1/4. With both at zero it is
// neither, so one test being false does not imply the other.
TEST_F(CompanyModel, DocumentAndCategoryEntriesAreToldApartByTheirIds)
{
    const struct
    {
        int type;
        int category;
        bool document;
        bool categoryEntry;
    } cases[] = {
        {0, 3, false, true}, {2, 3, true, false}, {2, 0, true, false}, {0, 0, false, false}, {-1, 4, false, true}};
    for (const auto &c : cases) {
        std::unique_ptr<TCompanyDocument> entry = Create<TCompanyDocument>();
        entry->SetCompanyDocumentType_ID(c.type);
        entry->SetCompanyDocCategoryType_ID(c.category);
        EXPECT_EQ(entry->IsDocument(), c.document) << c.type << "/" << c.category;
        EXPECT_EQ(entry->IsCategory(), c.categoryEntry) << c.type << "/" << c.category;
    }
}

TEST_F(CompanyModel, EntriesAreNeverWrittenOnTheirOwn)
{
    std::unique_ptr<TCompanyDocument> document = Create<TCompanyDocument>();
    int index = 0;
    EXPECT_FALSE(document->WriteToDatabase());
    EXPECT_FALSE(document->WriteToDatabase(index, QString()));
    EXPECT_FALSE(document->ReadFromDatabase(4));
    EXPECT_FALSE(document->DeleteFromDatabase(4, nullptr));
    std::unique_ptr<TCompanyTicketExchange> cooperation = Create<TCompanyTicketExchange>();
    EXPECT_FALSE(cooperation->WriteToDatabase(index, QString()));
    // An unset start date reads as a null variant, so it must be tested with IsNull before being
    // used as a date.
    EXPECT_TRUE(cooperation->GetVariantProperty(TCompanyTicketExchange::varCooperationStartDate).IsNull());
}

// The attachment managers of both holders: a never-saved file leaves at once, a saved one stays
// marked deleted until the company's save; the reference type is the holder's.
TEST_F(CompanyModel, AttachmentManagersDropNewFilesAndMarkSavedOnes)
{
    std::unique_ptr<TCompanyDocument> document = Create<TCompanyDocument>();
    std::unique_ptr<TCompanyWarning> warning = Create<TCompanyWarning>();
    // The managers work on the holders through plain pointers. Declaring the holders first makes
    // them outlive the managers, since locals are destroyed in reverse order.
    TCompanyDocumentFileAttachmentManager documents(document.get());
    TCompanyWarningFileAttachmentManager warnings(warning.get());
    for (TFileAttachmentManager *manager : std::initializer_list<TFileAttachmentManager *>{&documents, &warnings}) {
        TFileAttachment *saved = manager->Add(QStringLiteral("/tmp/zapisany.pdf"));
        // A non-zero id is what marks the file as saved; the second file gets none and so counts
        // as new.
        saved->SetId(40);
        manager->Add(QStringLiteral("/tmp/nowy.pdf"));
        ASSERT_EQ(manager->Count(), 2);
        // The new file at index 1 goes first, so the saved one keeps index 0 for the next call.
        manager->Delete(1);
        EXPECT_EQ(manager->Count(), 1);
        manager->Delete(0);
        // The count stays at 1 because the saved file is only marked. Code that lists attachments
        // has to look at Deleted() as well as Count().
        EXPECT_EQ(manager->Count(), 1);
        EXPECT_TRUE(manager->GetItem(0)->Deleted());
        EXPECT_THROW(manager->Delete(3), EListError);
    }
    EXPECT_EQ(document->FileAttachments()->Attachment(0)->RefType(), 1);
    EXPECT_EQ(warning->FileAttachments()->Attachment(0)->RefType(), 110);
    // ClearDeleted removes the marked files for good, which takes the count from 1 to 0.
    document->ClearDeleted();
    EXPECT_EQ(document->FileAttachmentCount(), 0);
}

// Of three files, the one with id 11 is live, b.pdf is deleted without an id and c.pdf is deleted
// with id 12. Only b.pdf is left out, as nothing saved corresponds to it; c.pdf has to travel so
// that its deletion mark reaches the reader.
TEST_F(CompanyModel, TheDocumentsJSONLeavesOutANewDeletedFileAndReadsBack)
{
    std::unique_ptr<TCompanyDocument> document = Create<TCompanyDocument>();
    document->SetCompanyDocumentType_ID(2);
    document->SetDescription(QStringLiteral("Licencja"));
    document->AddFileAttachment(QStringLiteral("/tmp/a.pdf"))->SetId(11);
    document->AddFileAttachment(QStringLiteral("/tmp/b.pdf"))->SetDeleted(true);
    TFileAttachment *savedDeleted = document->AddFileAttachment(QStringLiteral("/tmp/c.pdf"));
    savedDeleted->SetId(12);
    savedDeleted->SetDeleted(true);
    const QJsonObject json = document->SaveToJSON();
    EXPECT_EQ(json.value("FileAttachmentList").toArray().size(), 2);
    EXPECT_EQ(document->FileAttachmentCount(), 3) << "the document itself is not changed";

    std::unique_ptr<TCompanyDocument> read =
        TCompanyDocument::CreateFromJSON(QString::fromUtf8(QJsonDocument(json).toJson()));
    EXPECT_EQ(read->Description(), QStringLiteral("Licencja"));
    // The type was set through its id alone, and the reader finds it in the type object, so both
    // give the same value.
    EXPECT_EQ(read->CompanyDocumentType()->Id(), 2);
    ASSERT_EQ(read->FileAttachmentCount(), 2);
    EXPECT_EQ(read->FileAttachments()->Attachment(1)->Id(), 12);
    EXPECT_TRUE(read->FileAttachments()->Attachment(1)->Deleted());
    // Valid JSON is not enough: a text whose root is an array instead of an object raises.
    EXPECT_ANY_THROW(TCompanyDocument::CreateFromJSON(QStringLiteral("[1]")));
}

// Document types added to the manager work as exclusions: 5 is visible until it is added. The
// brand goes the other way, hidden in an empty manager and shown after the three additions, so the
// two answers must not be read alike.
TEST_F(CompanyModel, AnEmptyDocumentTypeManagerShowsEverythingButTheBrand)
{
    std::unique_ptr<TCompanyTypeXCompanyDocTypeMgr> manager = Create<TCompanyTypeXCompanyDocTypeMgr>();
    EXPECT_FALSE(manager->IsBrandVisible());
    EXPECT_TRUE(manager->IsDocTypeVisible(5));
    EXPECT_TRUE(manager->IsCombustionStdVisible());
    EXPECT_TRUE(manager->IsTicketRegisterVisible());
    EXPECT_TRUE(manager->IsBucPCVisible());
    EXPECT_TRUE(manager->IsTabServiceVisible());
    EXPECT_TRUE(manager->IsTabDocsVisible());
    EXPECT_TRUE(manager->IsXXXResVisible());
    manager->AddDocType(-4);
    manager->AddDocType(-10);
    manager->AddDocType(5);
    EXPECT_TRUE(manager->IsBrandVisible());
    EXPECT_FALSE(manager->IsTabDocsVisible());
    EXPECT_FALSE(manager->IsDocTypeVisible(5));
}

// What the server sends: keys it leaves out keep a new company's values; a member of the wrong type
// fails the read.
TEST_F(CompanyModel, TheCompanyIsReadFromItsObjectJSONWithDefaultsForMissingKeys)
{
    // Values in the property arrays are matched by position, not by key: the first string is the
    // name, the first integer the INumber, the first item the company type. Reordering the
    // property indexes would therefore change what existing JSON means.
    std::unique_ptr<TCompany> read = CompanyFromObjectJSON(
        QStringLiteral(R"({"FId":9,"fStringProperties":["MPK","MPK sp. z o.o."],"fIntegerProperties":[12],)"
                       R"("fDatabaseItemProperties":[{"FId":10}],"FLogo":"UE5H","fCategories":[3,104]})"));
    EXPECT_EQ(read->Id(), 9);
    EXPECT_EQ(read->Name(), QStringLiteral("MPK"));
    EXPECT_EQ(read->INumber(), 12);
    // The integer array holds a single value, so the later positions keep their defaults.
    EXPECT_EQ(read->CompanyGov_ID(), 0);
    EXPECT_EQ(read->CompanyType()->Id(), 10);
    // The logo travels as base64: UE5H decodes to the three bytes PNG.
    EXPECT_EQ(read->Logo(), QByteArray("PNG"));
    EXPECT_TRUE(read->InCategory(104));
    // The JSON has no addresses, and the main address made at creation is still there.
    EXPECT_EQ(read->CompanyAddress()->Count(), 1);

    // Covers a string for an array, text for an id, an object for an array, a number for an item,
    // an array as root and text that is no JSON. Any exception type will do here, so callers
    // should not rely on a particular one.
    for (const char *bad : {R"({"fStringProperties":"MPK"})", R"({"FId":"dziewięć"})", R"({"fCategories":{}})",
                            R"({"fDatabaseItemProperties":[7]})", R"([])", "nie JSON"})
        EXPECT_ANY_THROW(CompanyFromObjectJSON(QString::fromUtf8(bad))) << bad;
}

TEST_F(CompanyModel, TheSaveBodyHoldsItsKeysInOrderWithEveryEntry)
{
    std::unique_ptr<TCompany> company = Create<TCompany>();
    company->SetName(QStringLiteral("PKS"));
    company->SetLogo("logo");
    std::unique_ptr<TCompanyDocument> document = Create<TCompanyDocument>(static_cast<TDatabaseItem *>(company.get()));
    document->SetCompanyDocumentType_ID(1);
    document->SetDeleted(true);
    company->CompanyDocuments()->Add(std::move(document));
    const QString body = TCompanyObjectFromJSON::CompanySaveJSON(*company);
    const QStringList keys{"\"Addresses\":", "\"Documents\":", "\"HttpUsers\":", "\"Company\":"};
    // Order is checked on the raw text because QJsonObject does not preserve the order of keys.
    // Starting from -1 also catches a missing key: indexOf then returns -1, which is not greater
    // than the last position.
    qsizetype at = -1;
    for (const QString &key : keys) {
        const qsizetype next = body.indexOf(key);
        EXPECT_GT(next, at) << key.toStdString();
        at = next;
    }
    const QJsonObject json = QJsonDocument::fromJson(body.toUtf8()).object();
    // No address was added by the test; the one sent is the main address the company was created
    // with.
    EXPECT_EQ(json.value("Addresses").toArray().size(), 1);
    ASSERT_EQ(json.value("Documents").toArray().size(), 1) << "a deleted entry travels marked deleted";
    EXPECT_TRUE(json.value("Documents").toArray().at(0).toObject().value("fToDelete").toBool());
    const QJsonObject sent = json.value("Company").toObject();
    // Base64 of the four bytes "logo", the reverse of the decoding done when a company is read.
    EXPECT_EQ(sent.value("FLogo").toString(), QStringLiteral("bG9nbw=="));
    EXPECT_EQ(sent.value("fDatabaseItemProperties").toArray().size(), 5);
}

// Unlike CompanyFromObjectJSON, which raises on bad input, the import answers false for empty
// text, an array, an object without Company and a Company that is no object. The name must survive
// each attempt, so the check comes before anything is changed.
TEST_F(CompanyModel, AnImportThatIsNoCompanyWritesNothing)
{
    std::unique_ptr<TCompany> company = Create<TCompany>();
    company->SetName(QStringLiteral("zostaje"));
    for (const char *bad : {"", "[]", "{}", R"({"Company":[]})", R"({"Company":"PKS"})"})
        EXPECT_FALSE(company->WriteToDatabaseFromJSON(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(company->Name(), QStringLiteral("zostaje"));
}

} // namespace
