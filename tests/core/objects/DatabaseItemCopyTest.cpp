/*
 * Exercises clearing, copying, comparing and cloning of data items, mostly on TTestItem objects
 * and the TTestSub items they hold. The common thread is ownership: a sub-item or data object is
 * either owned and freed with its item, or borrowed and left to the caller. TTestSub::Alive counts
 * live sub-items; the fixture sets it to 0 before a test and expects 0 again afterwards, so a leak
 * or a double free fails the test that caused it. Because AddSub returns a sub-item with Changed
 * off, later change checks see what the test itself did.
 */
#include "tests/core/TestItems.h"

#include "platform/exceptions/Exceptions.h"
#include "tests/support/RecordingUserMessages.h"

#include <gtest/gtest.h>

namespace {

class DatabaseItemCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestItems();
        TTestSub::Alive = 0;
    }
    // Runs after the test body has returned, when its local items are gone. An item kept as a
    // fixture member would still be alive here and fail the check.
    void TearDown() override { EXPECT_EQ(TTestSub::Alive, 0) << "sub-items leaked or freed twice"; }
};

// A class with fewer string properties than TTestItem, to copy from.
class TShortItem : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TShortItem)
public:
    enum TStringIndex
    {
        strFirst,
        strCount
    };

protected:
    TShortItem() = default;
    void InitPropertyArrays() override { SetPropertyArrayLength(diptString, strCount); }
};
IMPLEMENT_PERSISTENT_CLASS(TShortItem, TDatabaseItem, "TestModule")

class TFailingPersistent : public TTestPersistent
{
    DECLARE_PERSISTENT_CLASS(TFailingPersistent)
public:
    // Raises from within the Clear of the item that holds it, to show what the item does with such
    // a failure.
    void Clear() override { throw Exception("boom"); }

protected:
    TFailingPersistent() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TFailingPersistent, TTestPersistent, "TestModule")

TTestSub *AddSub(TDatabaseItemList *aList, TDatabaseItem *aOwner, const QString &aName, int aId = 0)
{
    // A null aOwner leads to creation without an owner; in both cases the list takes over the
    // object.
    auto sub = aOwner ? Create<TTestSub>(aOwner) : Create<TTestSub>();
    sub->SetName(aName);
    sub->SetId(aId);
    // SetName marks the sub-item as changed; resetting that here keeps it out of later IsChanged
    // and IsEqual results.
    sub->SetChanged(false);
    TTestSub *raw = sub.get();
    aList->Add(std::move(sub));
    return raw;
}

} // namespace

TEST_F(DatabaseItemCopy, ClearKeepsTheProtectedIntegerAndTheBytes)
{
    auto item = Create<TTestItem>();
    // Gives a distinct value per index: intPreset is 2, so it holds 12, the figure expected to
    // survive Clear.
    for (int i = 0; i < TTestItem::Count; ++i)
        item->SetIntegerProperty(i, 10 + i);
    item->SetByteProperty(TTestItem::byteFirst, 9);
    item->SetStringProperty(TTestItem::strFirst, "x");
    item->SetVariantProperty(TTestItem::varFirst, Variant(1));
    item->Subs()->Add(item->CreateObjectListItem(TTestItem::listSubs));
    item->SetDeleted(true);
    item->SetProtectIntPropertyIndex(TTestItem::intPreset);
    item->Clear();
    EXPECT_EQ(item->GetIntegerProperty(TTestItem::intFirst), 0);
    EXPECT_EQ(item->GetIntegerProperty(TTestItem::intSecond), 0);
    EXPECT_EQ(item->GetIntegerProperty(TTestItem::intPreset), 12);
    EXPECT_EQ(item->GetByteProperty(TTestItem::byteFirst), 9);
    EXPECT_EQ(item->GetStringProperty(TTestItem::strFirst), QString());
    EXPECT_TRUE(item->GetVariantProperty(TTestItem::varFirst).IsUnassigned());
    EXPECT_EQ(item->Subs()->Count(), 0);
    EXPECT_FALSE(item->Changed());
    EXPECT_FALSE(item->Deleted());
    EXPECT_EQ(item->GetStringLength(TTestItem::strLimited), 10); // maximum lengths stay

    item->SetIntegerProperty(TTestItem::intPreset, 5);
    // Passing -1 switches the protection off, so the same property is now cleared like the others.
    item->SetProtectIntPropertyIndex(-1);
    item->Clear();
    EXPECT_EQ(item->GetIntegerProperty(TTestItem::intPreset), 0);

    // One past the last valid index. Clear checks this before it resets anything and raises to the
    // caller, which is why the id is still 3 afterwards.
    item->SetProtectIntPropertyIndex(TTestItem::intCount);
    item->SetId(3);
    try {
        item->Clear();
        FAIL() << "expected the uninitialised-object message";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TTestItem: Possible the object hs been not initilaized (.InitClass did "
                                              "not executed)! All constructors are using \"inherited\"?"));
    }
    EXPECT_EQ(item->Id(), 3); // nothing changed
}

TEST_F(DatabaseItemCopy, AssignCopiesOwnedSubItemsAndSharesSharedOnes)
{
    auto source = Create<TTestItem>();
    source->Sub()->SetName("owned");
    auto receiver = Create<TTestItem>();
    // The owned sub-item is duplicated: the receiver's slot holds another object with the same
    // name, owned by the receiver.
    receiver->Assign(source.get());
    EXPECT_NE(receiver->Sub(), source->Sub());
    EXPECT_TRUE(receiver->IsDatabaseItemPropertyOwned(TTestItem::itemSub));
    EXPECT_EQ(receiver->Sub()->Name(), QStringLiteral("owned"));
    EXPECT_EQ(receiver->Sub()->Owner(), receiver.get());

    auto shared = Create<TTestSub>();
    shared->SetName("shared");
    // The last argument, false, lends the object: the local pointer remains its owner, and Assign
    // passes on the bare address with the same borrowed state.
    source->ReplaceDatabaseItemProperty(TTestItem::itemSpare, shared.get(), false);
    receiver->Assign(source.get());
    EXPECT_EQ(receiver->GetDatabaseItemProperty(TTestItem::itemSpare), shared.get());
    EXPECT_FALSE(receiver->IsDatabaseItemPropertyOwned(TTestItem::itemSpare));

    // Assigning again never writes into the shared object: the receiver gets its own copy.
    source->ReplaceDatabaseItemProperty(TTestItem::itemSpare, Create<TTestSub>().release(), true);
    source->GetDatabaseItemProperty(TTestItem::itemSpare)->SetId(77);
    // The receiver's slot still points at shared here. Copying the new sub-item into that object
    // would set its id to 77 behind the caller's back, so a separate one is created.
    receiver->Assign(source.get());
    EXPECT_EQ(shared->Id(), 0);
    EXPECT_EQ(shared->Name(), QStringLiteral("shared"));
    EXPECT_TRUE(receiver->IsDatabaseItemPropertyOwned(TTestItem::itemSpare));
    EXPECT_EQ(receiver->GetDatabaseItemProperty(TTestItem::itemSpare)->Id(), 77);
}

TEST_F(DatabaseItemCopy, ItemsSharingASubItemCanBeDestroyedInEitherOrder)
{
    for (const bool sourceFirst : {true, false}) {
        auto sub = Create<TTestSub>();
        auto a = Create<TTestItem>();
        auto b = Create<TTestItem>();
        // Replacing frees the sub-item that was created with a. Assign does the same to the one in
        // b, which is why just one TTestSub is alive at the end.
        a->ReplaceDatabaseItemProperty(TTestItem::itemSub, sub.get(), false);
        b->Assign(a.get());
        EXPECT_EQ(b->Sub(), sub.get());
        if (sourceFirst) {
            a.reset();
            b.reset();
        } else {
            b.reset();
            a.reset();
        }
        EXPECT_EQ(TTestSub::Alive, 1);
    }
}

TEST_F(DatabaseItemCopy, AssignFromAShorterItemEmptiesTheRest)
{
    auto source = Create<TShortItem>();
    source->SetStringProperty(TShortItem::strFirst, "a");
    auto receiver = Create<TTestItem>();
    receiver->SetStringProperty(TTestItem::strLimited, "b");
    receiver->SetStringProperty(TTestItem::strThird, "c");
    // The source has one text, so "a" is copied and the slots behind it are emptied; the array
    // keeps its length instead of shrinking to 1.
    receiver->Assign(source.get());
    EXPECT_EQ(receiver->GetStringProperty(TTestItem::strFirst), QStringLiteral("a"));
    EXPECT_EQ(receiver->GetStringProperty(TTestItem::strLimited), QString());
    EXPECT_EQ(receiver->GetPropertyArrayLength(diptString), TTestItem::Count);
}

TEST_F(DatabaseItemCopy, AssignCopesWithFreedListsAndNonItems)
{
    auto source = Create<TTestItem>();
    AddSub(source->Subs(), nullptr, "x");
    // After this the source has no sub-items to offer; the receiver has to drop its "old" one and
    // not keep it.
    source->FreeList();
    auto receiver = Create<TTestItem>();
    AddSub(receiver->Subs(), nullptr, "old");
    receiver->Assign(source.get());
    EXPECT_EQ(receiver->Subs()->Count(), 0);
    const auto persistent = Create<TTestPersistent>();
    EXPECT_THROW(receiver->Assign(persistent.get()), EConvertError);
}

TEST_F(DatabaseItemCopy, IsEqualComparesWhatMatters)
{
    auto a = Create<TTestItem>();
    auto b = Create<TTestItem>();
    // Tag, master id and byte properties take no part in the comparison. Changed does, which is
    // why it is reset after the setters.
    a->SetTag(1);
    a->SetMasterId(2);
    a->SetByteProperty(TTestItem::byteFirst, 3);
    a->SetChanged(false);
    EXPECT_TRUE(a->IsEqual(b.get()));
    a->SetChanged(true);
    EXPECT_FALSE(a->IsEqual(b.get()));
    a->SetChanged(false);
    const auto persistent = Create<TTestPersistent>();
    EXPECT_FALSE(a->IsEqual(persistent.get()));
    EXPECT_FALSE(a->IsEqual(nullptr));
    // Empty slots: both absent is equal, one absent is not.
    a->FreeAndNilDatabaseItemProperties(TTestItem::itemSub);
    EXPECT_FALSE(a->IsEqual(b.get()));
    b->FreeAndNilDatabaseItemProperties(TTestItem::itemSub);
    EXPECT_TRUE(a->IsEqual(b.get()));
    // Lists compare item by item.
    AddSub(a->Subs(), nullptr, "x");
    EXPECT_FALSE(a->IsEqual(b.get()));
    AddSub(b->Subs(), nullptr, "x");
    EXPECT_TRUE(a->IsEqual(b.get()));
    b->Subs()->Items(0)->SetStringProperty(TTestSub::strName, "y");
    b->Subs()->Items(0)->SetChanged(false);
    EXPECT_FALSE(a->IsEqual(b.get()));
    // Different array lengths are unequal.
    auto shorter = Create<TShortItem>();
    auto longer = Create<TShortItem>();
    longer->SetPropertyArrayLength(diptString, TShortItem::strCount + 1);
    EXPECT_FALSE(shorter->IsEqual(longer.get()));
}

TEST_F(DatabaseItemCopy, IsChangedLooksThroughListsUnlessTheItemIsNotWritten)
{
    auto item = Create<TTestItem>();
    AddSub(item->Subs(), nullptr, "1");
    AddSub(item->Subs(), nullptr, "2");
    TTestSub *third = AddSub(item->Subs(), nullptr, "3");
    EXPECT_FALSE(item->IsChanged());
    third->SetName("changed");
    EXPECT_TRUE(item->IsChanged());
    // Now the answer is false for the whole item, though third is still changed.
    item->SetWriteParams(TWriteParams{wpNoWrite});
    EXPECT_FALSE(item->IsChanged());
    // wpNoWrite counts only on the item asked.
    item->SetWriteParams({});
    third->SetWriteParams(TWriteParams{wpNoWrite});
    EXPECT_TRUE(item->IsChanged());
}

TEST_F(DatabaseItemCopy, CloneWithOwnerCarriesExactlyTheSourceFlags)
{
    auto owner = Create<TTestItem>();
    auto item = Create<TTestItem>();
    auto copy = item->Clone(owner.get());
    EXPECT_FALSE(copy->Changed());
    EXPECT_FALSE(copy->Deleted());
    EXPECT_EQ(copy->Owner(), owner.get());
    item->SetDeleted(true);
    auto deletedCopy = item->Clone(owner.get());
    EXPECT_TRUE(deletedCopy->Deleted());
    // SetDeleted has marked the source as changed too, and the copy takes over both flags.
    EXPECT_TRUE(deletedCopy->Changed());
    auto plain = item->Clone();
    EXPECT_TRUE(plain->IsEqual(item.get()));
    EXPECT_EQ(plain->ClassName(), QStringLiteral("TTestItem"));
}

TEST_F(DatabaseItemCopy, ClearIDMarksEveryStoredItemChanged)
{
    auto item = Create<TTestItem>();
    item->SetId(1);
    TTestSub *a = AddSub(item->Subs(), item.get(), "a", 2);
    TTestSub *b = AddSub(item->Subs(), item.get(), "b", 3);
    // Clears the marks left by SetId and the list additions, so that whatever is changed below
    // stems from ClearID.
    item->SetChanged(false);
    item->Sub()->SetChanged(false);
    item->ClearID();
    for (TDatabaseItem *i :
         {static_cast<TDatabaseItem *>(item.get()), static_cast<TDatabaseItem *>(a), static_cast<TDatabaseItem *>(b)}) {
        EXPECT_EQ(i->Id(), 0);
        EXPECT_TRUE(i->Changed());
    }
    EXPECT_FALSE(item->Sub()->Changed()); // its id was already 0
}

TEST_F(DatabaseItemCopy, ClearObjectListDeletedKeepsTheOthersInOrder)
{
    auto item = Create<TTestItem>();
    // Marks "2" and "4" as deleted, so "1" and "3" remain, in that order.
    for (int i = 1; i <= 4; ++i)
        AddSub(item->Subs(), nullptr, QString::number(i))->SetDeleted(i % 2 == 0);
    item->ClearObjectListDeleted(TTestItem::listSubs);
    ASSERT_EQ(item->Subs()->Count(), 2);
    EXPECT_EQ(static_cast<TTestSub *>(item->Subs()->Items(0))->Name(), QStringLiteral("1"));
    EXPECT_EQ(static_cast<TTestSub *>(item->Subs()->Items(1))->Name(), QStringLiteral("3"));
    EXPECT_THROW(item->ClearObjectListDeleted(TTestItem::listCount), Exception);
}

TEST_F(DatabaseItemCopy, ListPositionsBecomeTagsAtEveryDepth)
{
    auto item = Create<TTestItem>();
    AddSub(item->Subs(), nullptr, "a");
    TTestSub *b = AddSub(item->Subs(), nullptr, "b");
    AddSub(b->Children(), nullptr, "b0");
    AddSub(b->Children(), nullptr, "b1");
    AddSub(item->Sub()->Children(), nullptr, "s0");
    // Walks lists and sub-items alike: b is second in its list and gets 1, b1 is second among the
    // children of b and gets 1 too. Writing a tag this way does not mark b as changed.
    item->SetListPositionToTag();
    EXPECT_EQ(b->Tag(), 1);
    EXPECT_EQ(b->Children()->Items(1)->Tag(), 1);
    EXPECT_EQ(item->Sub()->Children()->Items(0)->Tag(), 0);
    EXPECT_FALSE(b->Changed());
}

TEST_F(DatabaseItemCopy, TrimStringPropertiesLeavesChangedAlone)
{
    auto item = Create<TTestItem>();
    item->SetStringProperty(TTestItem::strFirst, " \t Jan Kowalski \r\n");
    item->SetChanged(false);
    item->TrimStringProperties();
    EXPECT_EQ(item->GetStringProperty(TTestItem::strFirst), QStringLiteral("Jan Kowalski"));
    EXPECT_FALSE(item->Changed());
}

TEST_F(DatabaseItemCopy, AThreeLevelGraphFreesExactlyWhatItOwns)
{
    auto shared = Create<TTestSub>();
    {
        auto root = Create<TTestItem>();
        for (int i = 0; i < 3; ++i) {
            TTestSub *level2 = AddSub(root->Subs(), root.get(), QString::number(i));
            for (int k = 0; k < 3; ++k)
                AddSub(level2->Children(), level2, QString::number(k));
        }
        root->ReplaceDatabaseItemProperty(TTestItem::itemSpare, shared.get(), false);
        auto copy = root->Clone();
        EXPECT_TRUE(copy->IsEqual(root.get()));
        EXPECT_EQ(copy->GetDatabaseItemProperty(TTestItem::itemSpare), shared.get());
        // In the copy, list items have the copy as owner, although the originals were created with
        // root.
        EXPECT_EQ(copy->GetObjectListProperty(TTestItem::listSubs)->Items(2)->Owner(), copy.get());
        // One shared sub-item plus two graphs of 13: the sub-item each TTestItem creates for
        // itself, 3 in the list and 9 below them, 27 in all. Duplicating the shared one would make
        // it 28.
        EXPECT_EQ(TTestSub::Alive, 1 + 2 * (1 + 3 + 9));
    }
    EXPECT_EQ(TTestSub::Alive, 1);
}

TEST_F(DatabaseItemCopy, TheDataObjectIsFreedOnlyByItsOwner)
{
    // Counts its live instances: a second free or a leak shows in the count (and under ASan).
    struct TAttached : public TObject
    {
        explicit TAttached(int &aAlive) : Alive(aAlive) { ++Alive; }
        ~TAttached() override { --Alive; }
        int &Alive;
    };
    // Declared ahead of the objects that hold a reference to it, so it outlives them.
    int alive = 0;

    // Attached by address: the caller keeps it, freeing or clearing the item only lets go.
    auto borrowed = std::make_unique<TAttached>(alive);
    auto item = Create<TTestItem>();
    item->SetDataObject(borrowed.get());
    item->FreeDataObject();
    EXPECT_EQ(item->DataObject(), nullptr);
    EXPECT_EQ(alive, 1);
    item->SetDataObject(borrowed.get());
    item->Clear();
    EXPECT_EQ(item->DataObject(), nullptr);
    EXPECT_EQ(alive, 1);

    // Handed over: the item owns it; a copy made by Assign only borrows it.
    auto owned = std::make_unique<TAttached>(alive);
    TObject *ownedAddress = owned.get();
    item->SetDataObject(std::move(owned));
    auto copy = Create<TTestItem>();
    copy->Assign(item.get());
    EXPECT_EQ(copy->DataObject(), ownedAddress);
    copy->FreeDataObject();
    EXPECT_EQ(copy->DataObject(), nullptr);
    // Borrowed and owned are both alive: freeing through the copy dropped its pointer and nothing
    // else.
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(item->DataObject(), ownedAddress);
    copy->Assign(item.get());
    copy.reset();
    EXPECT_EQ(alive, 2);

    // Setting the owned object's own address again keeps it; anything else frees it.
    item->SetDataObject(ownedAddress);
    EXPECT_EQ(alive, 2);
    // Replacing an owned object with a borrowed one frees the owned one, taking the count from 2
    // to 1.
    item->SetDataObject(borrowed.get());
    EXPECT_EQ(alive, 1);
    item->SetDataObject(std::make_unique<TAttached>(alive));
    item->Clear();
    EXPECT_EQ(alive, 1);
    item->SetDataObject(std::make_unique<TAttached>(alive));
    item.reset();
    EXPECT_EQ(alive, 1);
}

TEST_F(DatabaseItemCopy, AFailureInsideClearIsShownNotRaised)
{
    TRecordingUserMessages messages;
    auto item = Create<TTestItem>();
    item->CreatePersistentProperty(TFailingPersistent::StaticClass(), TTestItem::persValue);
    item->SetId(4);
    item->SetDeleted(true);
    item->Clear();
    // The text is prefixed with the class of the item, and Clear returns normally.
    EXPECT_EQ(messages.Errors, QStringList({"TTestItem: boom"}));
    EXPECT_TRUE(item->Changed()); // the operation stopped before resetting the flags
    EXPECT_TRUE(item->Deleted());
    // ClearItems meets the same failing object and reports it as well, which brings the count to
    // 2.
    item->ClearItems();
    EXPECT_EQ(messages.Errors.size(), 2);
}
