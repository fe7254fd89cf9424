// The person record on its own: construction, clearing, type names and the list operations.
#include "cards/model/EmCardXPassanger.h"
#include "core/objects/DatabaseItemList.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAction.h"
#include "residents/model/PersonDocument.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonReduction.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a fresh fixture for each test, so RegisterPersonClasses has run before any
// test body calls Create or asks a person for a new list item.
class PersonRecordModel : public ::testing::Test
{
protected:
    PersonRecordModel() { RegisterPersonClasses(); }

    // A person holding one stored item in each of its six lists, none changed.
    static std::unique_ptr<TPerson> PersonWithLists()
    {
        // The helper picks ptResident, which CloneAndAssignCarryTheSavedCountsAndLists relies on
        // when it compares the type of the copy.
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
        for (int list : {TPerson::listPersonDocumentList, TPerson::listPersonActionList, TPerson::listDuplicateList,
                         TPerson::listEmCardPassangerList, TPerson::listPersonReductionList,
                         TPerson::listPersonGroupXDriverList}) {
            // The item is made by the person itself from the list number, so each list gets the
            // class it is meant to hold and the helper needs no switch over types.
            std::unique_ptr<TDatabaseItem> item = person->CreateOwnedObjectListItem(list);
            // The id is non-zero, so the item passes for a stored one, and it differs from list to
            // list: the item of list 4 gets id 14.
            item->SetId(10 + list);
            item->SetChanged(false);
            person->GetObjectListProperty(list)->Add(std::move(item));
        }
        // The person's flag is cleared last, after all lists are filled, so that nothing done
        // while filling them can show up later as a change in AnyChanged.
        person->SetChanged(false);
        return person;
    }
};

TEST_F(PersonRecordModel, ANewPersonHasItsArraysItemsAndSixLists)
{
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    EXPECT_EQ(person->GetPropertyArrayLength(diptBoolean), 2);
    EXPECT_EQ(person->GetPropertyArrayLength(diptInteger), 19);
    EXPECT_EQ(person->GetPropertyArrayLength(diptDateTime), 7);
    EXPECT_EQ(person->GetPropertyArrayLength(diptString), 26);
    EXPECT_EQ(person->GetPropertyArrayLength(diptDatabaseItem), 4);
    // Seven slots are counted although only six hold a list; the next check shows that the
    // remaining one answers nullptr. Code that walks all slots by number must therefore check for
    // null.
    EXPECT_EQ(person->GetPropertyArrayLength(diptObjectList), 7);
    EXPECT_EQ(person->GetPropertyArrayLength(diptInt64), 0);
    EXPECT_EQ(person->GetObjectListProperty(TPerson::listUnused), nullptr);
    // Slot 3 is left out of the numbers because it is the one without a list.
    for (int list : {0, 1, 2, 4, 5, 6}) {
        // ASSERT stops the test here on a missing list, since the next line would dereference the
        // null pointer.
        ASSERT_NE(person->GetObjectListProperty(list), nullptr) << list;
        EXPECT_TRUE(person->GetObjectListProperty(list)->IsEmpty()) << list;
    }
    EXPECT_NE(person->Place(), nullptr);
    EXPECT_NE(person->MailPlace(), nullptr);
    EXPECT_NE(person->PersonGroup(), nullptr);
    EXPECT_NE(person->RoadPoint(), nullptr);
    EXPECT_EQ(person->GetPersonType(), 0);
    EXPECT_FALSE(person->Changed());
    EXPECT_FALSE(person->AutoGenerate_IDNumber());
    EXPECT_EQ(person->DBActions()->ClassName(), "TDBPerson");
}

TEST_F(PersonRecordModel, ThePersonTypeIsASevenBitCodeThatSurvivesClear)
{
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    person->SetPersonType(188);
    EXPECT_EQ(person->GetPersonType(), TPerson::ptResident);
    EXPECT_EQ(TPerson::CreateWithType(188 + 2)->GetPersonType(), TPerson::ptApplicant);
    // Giving the type at creation does not count as a change, so a new person of a given type
    // starts unmodified.
    EXPECT_FALSE(TPerson::CreateWithType(TPerson::ptApplicant)->Changed());
    const std::unique_ptr<TPerson> owner = Create<TPerson>();
    // The cast passes the owner as the base class pointer, and Owner must give back that same
    // object.
    EXPECT_EQ(Create<TPerson>(static_cast<TDatabaseItem *>(owner.get()))->Owner(), owner.get());

    // From here each field gets a value other than its default, so that a field Clear forgets, or
    // one it wrongly resets, is visible afterwards.
    person->SetAutoGenerate_IDNumber(true);
    person->SetSavedDocumentsCount(3);
    person->SetSavedDriverActionCount(1);
    person->SetSavedPersonGroupXDriverCount(2);
    person->SetSavedFarePriceReductionCount(4);
    person->SetSavedEmCardXPassangerCount(5);
    person->SetSavedDataShareCount(6);
    person->SetLastName(QStringLiteral("Nowak"));
    person->SetId(9);
    // Clear treats the fields in two ways: the person type and the automatic numbering flag stay,
    // while the id, the name and the six saved counts go back to zero or empty. The changed flag
    // is down as well, although the setters ran just before.
    person->Clear();
    EXPECT_EQ(person->GetPersonType(), TPerson::ptResident);
    EXPECT_TRUE(person->AutoGenerate_IDNumber());
    EXPECT_EQ(person->LastName(), QString());
    EXPECT_EQ(person->Id(), 0);
    EXPECT_FALSE(person->Changed());
    for (const int count :
         {person->SavedDocumentsCount(), person->SavedDriverActionCount(), person->SavedPersonGroupXDriverCount(),
          person->SavedFarePriceReductionCount(), person->SavedEmCardXPassangerCount(), person->SavedDataShareCount()})
        EXPECT_EQ(count, 0);
}

TEST_F(PersonRecordModel, TypeNamesSingularAndPlural)
{
    struct Row
    {
        int Code;
        const char *Singular;
        const char *Plural;
    };
    // The two columns differ on purpose. Codes 60, 62, 63 and 64 have a singular name but no
    // plural one, so the plural lookup falls back to "Nieznany". Codes 7 and -1 are unknown to
    // both lookups and get the same fallback instead of an error. Codes 1 and 100 share their
    // names.
    const Row rows[] = {
        {1, "Kierowca", "Kierowcy"},
        {100, "Kierowca", "Kierowcy"},
        {5, "Diagnosta", "Diagności"},
        {50, "Użytkownik", "Użytkownicy"},
        {60, "Mieszkaniec", "Nieznany"},
        {61, "Pasażer", "Pasażerowie"},
        {62, "Wnioskodawca", "Nieznany"},
        {63, "Odmowa wydania karty", "Nieznany"},
        {64, "Usunięto dane osobowe", "Nieznany"},
        {99, "Kierowca oś. rehablilitacji", "Kierowcy oś. rehablilitacji"},
        {7, "Nieznany", "Nieznany"},
        {-1, "Nieznany", "Nieznany"},
    };
    for (const Row &row : rows) {
        // The names hold Polish letters in plain char literals, so they must be decoded as UTF-8;
        // a Latin-1 conversion would make the comparison fail.
        EXPECT_EQ(TPerson::PersonType_Name(row.Code), QString::fromUtf8(row.Singular)) << row.Code;
        EXPECT_EQ(TPerson::PersonTypes_Name(row.Code), QString::fromUtf8(row.Plural)) << row.Code;
    }
    const std::unique_ptr<TPerson> resident = TPerson::CreateWithType(TPerson::ptResident);
    // Without an argument the person's own type is not looked up: a resident still answers
    // "Nieznany". The caller has to pass the code to get a real name.
    EXPECT_EQ(resident->DisplayTypeName(), QStringLiteral("Nieznany"));
    EXPECT_EQ(resident->DisplayTypeName(Variant(60)), QStringLiteral("Mieszkaniec"));
    // A match needs one listed code equal to the person's type. 316 matches as well, because its
    // low byte is 316 - 256 = 60, whereas 62 does not, and an empty list matches nobody.
    EXPECT_TRUE(resident->IsType({Variant(60)}));
    EXPECT_TRUE(resident->IsType({Variant(60 + 256)})); // compared as 8-bit values
    EXPECT_FALSE(resident->IsType({Variant(62)}));
    EXPECT_FALSE(resident->IsType({}));
}

TEST_F(PersonRecordModel, ClearDeletedDropsDeletedItemsExceptReductionsAndDuplicates)
{
    const std::unique_ptr<TPerson> person = PersonWithLists();
    // Each list holds exactly one item, so after this loop a count of 0 means dropped and 1 means
    // kept.
    for (int list : {0, 1, 2, 4, 5, 6})
        person->GetObjectListProperty(list)->First()->SetDeleted(true);
    // One call handles all lists, but the duplicates and the reductions keep their deleted item.
    // Whoever calls it must still expect items marked deleted in those two lists.
    person->ClearDeleted();
    struct Row
    {
        int List;
        int Count;
    };
    const Row rows[] = {{TPerson::listPersonDocumentList, 0},  {TPerson::listPersonActionList, 0},
                        {TPerson::listDuplicateList, 1},       {TPerson::listEmCardPassangerList, 0},
                        {TPerson::listPersonReductionList, 1}, {TPerson::listPersonGroupXDriverList, 0}};
    for (const Row &row : rows)
        EXPECT_EQ(person->GetObjectListProperty(row.List)->Count(), row.Count) << row.List;
}

TEST_F(PersonRecordModel, AnyChangedLooksAtThePersonActionsDocumentsAndMembershipsOnly)
{
    struct Row
    {
        const char *What;
        // Each row makes one change on a person whose flags are all down, so the answer of
        // AnyChanged can be put down to that change alone.
        std::function<void(TPerson &)> Change;
        bool Expected;
    };
    const Row rows[] = {
        {"nothing", [](TPerson &) {}, false},
        {"the person", [](TPerson &p) { p.SetFirstName(QStringLiteral("Anna")); }, true},
        {"an action", [](TPerson &p) { p.PersonActionList()->First()->SetChanged(true); }, true},
        {"a document", [](TPerson &p) { p.PersonDocumentList()->First()->SetChanged(true); }, true},
        {"a document's attachment deleted",
         [](TPerson &p) {
             // Adding the attachment may raise flags on the way up, so document, person and
             // attachment are reset before the deletion. The deleted mark on the attachment is
             // then all that is left to find, which shows that AnyChanged looks below the
             // documents too.
             auto *document = static_cast<TPersonDocument *>(p.PersonDocumentList()->First());
             document->AddFileAttachment(QStringLiteral("skan.pdf"));
             document->SetChanged(false);
             p.SetChanged(false);
             document->FileAttachments()->First()->SetChanged(false);
             document->FileAttachments()->First()->SetDeleted(true);
         },
         true},
        {"a membership", [](TPerson &p) { p.PersonGroupXDriverList()->First()->SetChanged(true); }, true},
        {"a card assignment", [](TPerson &p) { p.EmCardPassangerList()->First()->SetChanged(true); }, false},
        {"a reduction", [](TPerson &p) { p.PersonReductionList()->First()->SetChanged(true); }, false},
    };
    for (const Row &row : rows) {
        // A new person for every row keeps the change of one row from making the next one answer
        // true.
        const std::unique_ptr<TPerson> person = PersonWithLists();
        row.Change(*person);
        EXPECT_EQ(person->AnyChanged(), row.Expected) << row.What;
    }
}

TEST_F(PersonRecordModel, ActionPeriodsMustNotOverlapAnotherAction)
{
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    // The action goes straight into the list without any overlap check, so the test can lay out
    // the existing periods freely.
    const auto addAction = [&](int id, TDateTime from, TDateTime to) {
        std::unique_ptr<TPersonAction> action = Create<TPersonAction>(static_cast<TDatabaseItem *>(person.get()));
        action->SetId(id);
        action->SetDate(from);
        action->SetValidTo(to);
        person->PersonActionList()->Add(std::move(action));
    };
    addAction(1, TDateTime::EncodeDate(2024, 1, 1), TDateTime::EncodeDate(2024, 6, 30));
    // A default TDateTime as the end stands for a period that never ends, which is why a period in
    // 2030 still collides with action 2.
    addAction(2, TDateTime::EncodeDate(2025, 1, 1), TDateTime()); // open end
    struct Row
    {
        // The id of the action being checked: 0 for a new one, otherwise the action to skip in the
        // list. With id 1, February 2024 lies inside action 1 and is still accepted.
        int Id;
        TDateTime From;
        TDateTime To;
        int Conflict; // 0: none
    };
    // The first row fits exactly into the gap from 1 July to 31 December 2024. Both ends of a
    // period belong to it, so starting on 30 June, the last day of action 1, is already a
    // conflict. The last row is open-ended from 2023 and overlaps both actions; the one reported
    // is action 1, the first in the list.
    const Row rows[] = {
        {0, TDateTime::EncodeDate(2024, 7, 1), TDateTime::EncodeDate(2024, 12, 31), 0},
        {0, TDateTime::EncodeDate(2024, 6, 30), TDateTime::EncodeDate(2024, 7, 5), 1}, // one shared day
        {0, TDateTime::EncodeDate(2030, 1, 1), TDateTime::EncodeDate(2030, 2, 1), 2},
        {1, TDateTime::EncodeDate(2024, 2, 1), TDateTime::EncodeDate(2024, 3, 1), 0}, // itself
        {0, TDateTime::EncodeDate(2023, 1, 1), TDateTime(), 1},
    };
    for (const Row &row : rows) {
        // The pointer is reset for each row and must still be null when the range is accepted; on
        // a conflict it names the action in the way.
        TPersonAction *conflict = nullptr;
        EXPECT_EQ(person->CheckPersonActionDateRange(row.Id, row.From, row.To, conflict), row.Conflict == 0);
        EXPECT_EQ(conflict ? conflict->Id() : 0, row.Conflict);
    }
}

TEST_F(PersonRecordModel, CloneAndAssignCarryTheSavedCountsAndLists)
{
    const std::unique_ptr<TPerson> person = PersonWithLists();
    person->SetSavedDocumentsCount(1);
    person->SetSavedFarePriceReductionCount(1);
    person->SetPESEL(QStringLiteral("90010112345"));
    const std::unique_ptr<TDatabaseItem> clone = person->Clone();
    // Clone answers with the base class pointer, and the downcast holds because the object cloned
    // is a TPerson.
    const auto *copy = static_cast<const TPerson *>(clone.get());
    EXPECT_EQ(copy->GetPersonType(), TPerson::ptResident);
    EXPECT_EQ(copy->SavedDocumentsCount(), 1);
    EXPECT_EQ(copy->SavedFarePriceReductionCount(), 1);
    EXPECT_EQ(copy->PESEL(), QStringLiteral("90010112345"));
    EXPECT_EQ(copy->EmCardPassangerList()->Count(), 1);
    // The copied items must belong to the copy. If they kept the original as owner, they would
    // point to a person that may be gone before them.
    EXPECT_EQ(copy->PersonDocumentList()->First()->Owner(), copy);
    EXPECT_TRUE(copy->IsEqual(person.get()));
}

TEST_F(PersonRecordModel, DocumentByActionTypeAndTheUnsupportedFilters)
{
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    // Type 32 appears twice to show which document wins when several match.
    for (int type : {5, 32, 32}) {
        std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>(static_cast<TDatabaseItem *>(person.get()));
        document->SetPersonDocumentActionType_ID(type);
        // The number is the list's count before the add, so the documents are called "0", "1" and
        // "2" in order. The lookup of type 32 must give "1", the first match.
        document->SetDocumentNumber(QString::number(person->PersonDocumentList()->Count()));
        person->PersonDocumentList()->Add(std::move(document));
    }
    ASSERT_NE(person->DocumentByDocumentActionType(32), nullptr);
    EXPECT_EQ(person->DocumentByDocumentActionType(32)->DocumentNumber(), QStringLiteral("1"));
    EXPECT_EQ(person->DocumentByDocumentActionType(41), nullptr);
    // The exception is caught by hand rather than with EXPECT_THROW because its text is compared
    // too.
    try {
        person->Filters(nullptr, nullptr);
        ADD_FAILURE() << "Filters(Filter, dmMain) is not supported";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("No implementation for method Filters(AFilter) in TDBPerson"));
    }
    // These three static lookups are expected to answer 0, an empty string and false for the null
    // pointer given here.
    EXPECT_EQ(TPerson::IdFromColGUID(QStringLiteral("x"), nullptr), 0);
    EXPECT_EQ(TPerson::ColGUIDFromId(5, nullptr), QString());
    EXPECT_FALSE(TPerson::GetDeleted(nullptr, 5));
}

} // namespace
