/*
 * Exercises, through the helper classes TTestItem, TTestSub and TTestPersistent, how database
 * items are built from the class registry, keep values in indexed slots by kind, track changes,
 * and either own or merely refer to their sub-items. The fixture registers the classes and zeroes
 * the TTestSub::Alive counter before a test body runs, then expects zero again once the body's
 * local objects are gone. Ownership is followed through that counter: the number of live sub-items
 * shows who freed what. Change tracking is usually checked by clearing the mark with
 * SetChanged(false), doing one write and reading Changed(). Many error cases compare the whole
 * message text obtained through MessageOf.
 */
#include "tests/core/TestItems.h"

#include "core/objects/ClassRegistry.h"
#include "core/objects/DBActions.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/exceptions/Exceptions.h"
#include "tests/support/ExceptionMessage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class DatabaseItem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before each test of the fixture, so registering the same classes repeatedly in one
        // process has to stay harmless.
        RegisterTestItems();
        // The counter is static and outlives a test; without the reset, one leaking test would
        // make the following ones fail too.
        TTestSub::Alive = 0;
    }
    // Runs after the test body has returned and its local smart pointers have been destroyed, so a
    // positive count means a leak and a negative one a double destruction.
    void TearDown() override { EXPECT_EQ(TTestSub::Alive, 0) << "sub-items leaked or freed twice"; }
};

// Gives a borrowed, typed view while the unique_ptr keeps ownership. The dynamic_cast yields null
// for an object of another class, which the callers must rule out before dereferencing.
TTestItem *AsTestItem(const std::unique_ptr<TBasicPersistent> &p)
{
    return dynamic_cast<TTestItem *>(p.get());
}

} // namespace

TEST_F(DatabaseItem, IsCreatedByNameThroughEveryConstructorWithItsStepsRun)
{
    // The plain and the module-qualified name, in whatever letter case, must lead to the same
    // metaclass object, hence the comparison of addresses rather than of names.
    const TMetaClass &bare = FindClass("TTestItem");
    ASSERT_EQ(&bare, &FindClass("TestModule.TTestItem"));
    EXPECT_EQ(&bare, &FindClass("testmodule.ttestitem"));
    auto owner = Create<TTestItem>();
    auto *dm = reinterpret_cast<TdmMain *>(owner.get()); // an opaque, never dereferenced marker

    // The checks below refer to these entries by position: 0 bare, 1 parameters, 2 owner and
    // parameters, 3 owner, 4 data module. Keep the order when adding a constructor. The array is
    // declared after owner, so the items are destroyed before the owner they point to.
    const std::unique_ptr<TBasicPersistent> made[] = {
        bare.Create(),
        bare.Create(TVariantArray{Variant(5), Variant("x")}),
        bare.Create(owner.get(), TVariantArray{Variant(6)}),
        bare.Create(owner.get()),
        bare.Create(dm),
    };
    for (const auto &p : made) {
        TTestItem *item = AsTestItem(p);
        // A fatal check, because the lines below and the indexed checks after the loop dereference
        // the result.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ClassName(), QStringLiteral("TTestItem"));
        // Comparing the whole list fixes the order of the steps and also catches one that is
        // skipped or run twice, whichever constructor was used.
        EXPECT_EQ(item->Steps,
                  QStringList({"InitPropertyArrays", "CreateProperties", "CreateDBActions", "InitPropertyValues"}));
        // Initialisation writes the preset 7 checked on the next line, yet a finished new item
        // must not look modified.
        EXPECT_FALSE(item->Changed());
        EXPECT_EQ(item->GetIntegerProperty(TTestItem::intPreset), 7);
        EXPECT_NE(item->Sub(), nullptr);
        EXPECT_NE(item->DBActions(), nullptr);
        EXPECT_TRUE(item->InheritsFrom(TDatabaseItem::StaticClass()));
    }
    EXPECT_EQ(AsTestItem(made[1])->ReceivedParams, (TVariantArray{Variant(5), Variant("x")}));
    EXPECT_EQ(AsTestItem(made[2])->Owner(), owner.get());
    EXPECT_EQ(AsTestItem(made[3])->Owner(), owner.get());
    EXPECT_EQ(AsTestItem(made[3])->OwnerID(), owner->Id());
    // Without an owner the ID is -1, not 0.
    EXPECT_EQ(AsTestItem(made[0])->OwnerID(), -1);
    // The data module reaches the actions object and the sub-items.
    TTestItem *withDm = AsTestItem(made[4]);
    EXPECT_EQ(withDm->dmMain(), dm);
    EXPECT_EQ(withDm->DBActions()->dmMain(), dm);
    EXPECT_EQ(withDm->Sub()->dmMain(), dm);
    // Clearing has to travel down to the sub-item as setting did, or the sub-item would keep a
    // pointer its parent has already dropped.
    withDm->ClearDmMain();
    EXPECT_EQ(withDm->Sub()->dmMain(), nullptr);
    // The two lookups differ on an unknown name: GetClass returns null, while FindClass throws
    // with the name in its message.
    EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
    EXPECT_EQ(MessageOf([] { FindClass("TNoSuchClass"); }), "Class TNoSuchClass not found");
}

TEST_F(DatabaseItem, AFailingInitialisationStepLeaksNothing)
{
    // A static switch shared by all tests. EXPECT_THROW records a failure and carries on, so the
    // reset below is reached even then; ASSERT_THROW could return early and leave the switch on
    // for later tests.
    TTestItem::FailInCreateProperties = true;
    EXPECT_THROW(Create<TTestItem>(), Exception);
    TTestItem::FailInCreateProperties = false;
    // TearDown checks that the sub-item created before the failure was freed.
}

TEST_F(DatabaseItem, EveryKindRoundTripsAndChangesOnlyOnADifferentValue)
{
    auto item = Create<TTestItem>();
    TTestItem &t = *item;
    // One row per property kind: setters for two distinct values A and B, and predicates that read
    // them back. The argument is the slot index, so the same row serves valid slots as well as
    // out-of-range ones. The name must match the kind's word in the error messages.
    struct Kind
    {
        const char *name;
        std::function<void(int)> setA;
        std::function<void(int)> setB;
        std::function<bool(int)> isA;
        std::function<bool(int)> isB;
    };
    const auto sub = Create<TTestSub>();
    sub->SetName("inner");
    const auto persistent = Create<TTestPersistent>();
    persistent->Value = "p";
    // The values sit at awkward spots: 255, the largest 32-bit and 64-bit integers, the fourth
    // decimal of a currency, a negative date, non-ASCII text and embedded quotes. The float row
    // crosses the Float and Double accessors on purpose: 0.1 and 1e300 must survive exactly, which
    // single precision could not manage. The variant row demands that integer 1 and floating-point
    // 1.0 count as different values.
    const Kind kinds[] = {
        {"byte", [&](int i) { t.SetByteProperty(i, 1); }, [&](int i) { t.SetByteProperty(i, 255); },
         [&](int i) { return t.GetByteProperty(i) == 1; }, [&](int i) { return t.GetByteProperty(i) == 255; }},
        {"integer", [&](int i) { t.SetIntegerProperty(i, -5); }, [&](int i) { t.SetIntegerProperty(i, 2147483647); },
         [&](int i) { return t.GetIntegerProperty(i) == -5; },
         [&](int i) { return t.GetIntegerProperty(i) == 2147483647; }},
        {"int64", [&](int i) { t.SetInt64Property(i, -1); },
         [&](int i) { t.SetInt64Property(i, 9223372036854775807LL); },
         [&](int i) { return t.GetInt64Property(i) == -1; },
         [&](int i) { return t.GetInt64Property(i) == 9223372036854775807LL; }},
        {"boolean", [&](int i) { t.SetBooleanProperty(i, true); }, [&](int i) { t.SetBooleanProperty(i, false); },
         [&](int i) { return t.GetBooleanProperty(i); }, [&](int i) { return !t.GetBooleanProperty(i); }},
        {"currency", [&](int i) { t.SetCurrencyProperty(i, Currency::FromString("123456789.1234")); },
         [&](int i) { t.SetCurrencyProperty(i, Currency::FromString("-0.0001")); },
         [&](int i) { return t.GetCurrencyProperty(i) == Currency::FromString("123456789.1234"); },
         [&](int i) { return t.GetCurrencyProperty(i) == Currency::FromString("-0.0001"); }},
        {"float", [&](int i) { t.SetFloatProperty(i, 0.1); }, [&](int i) { t.SetDoubleProperty(i, 1e300); },
         [&](int i) { return t.GetDoubleProperty(i) == 0.1; }, [&](int i) { return t.GetFloatProperty(i) == 1e300; }},
        {"datetime", [&](int i) { t.SetDateTimeProperty(i, TDateTime(45000.25)); },
         [&](int i) { t.SetDateTimeProperty(i, TDateTime(-3.5)); },
         [&](int i) { return t.GetDateTimeProperty(i) == TDateTime(45000.25); },
         [&](int i) { return t.GetDateTimeProperty(i) == TDateTime(-3.5); }},
        {"string", [&](int i) { t.SetStringProperty(i, "Zażółć"); }, [&](int i) { t.SetStringProperty(i, "\"q\""); },
         [&](int i) { return t.GetStringProperty(i) == "Zażółć"; },
         [&](int i) { return t.GetStringProperty(i) == "\"q\""; }},
        {"variant", [&](int i) { t.SetVariantProperty(i, Variant(1)); },
         [&](int i) { t.SetVariantProperty(i, Variant(1.0)); },
         [&](int i) { return t.GetVariantProperty(i) == Variant(1); },
         [&](int i) { return t.GetVariantProperty(i) == Variant(1.0); }},
    };
    for (const Kind &kind : kinds) {
        for (int i = 0; i < TTestItem::Count; ++i) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(i));
            // The first write only brings the slot to A; whether it marks a change depends on the
            // slot's earlier content, so the mark is cleared before the write that counts.
            kind.setA(i);
            t.SetChanged(false);
            kind.setA(i);
            EXPECT_FALSE(t.Changed()) << "same value";
            EXPECT_TRUE(kind.isA(i));
            kind.setB(i);
            EXPECT_TRUE(t.Changed()) << "different value";
            EXPECT_TRUE(kind.isB(i));
        }
        // Count is the first index past the end, here 3, and the getter throws before the
        // predicate can compare anything. The setter is tried below with -1, the other side of the
        // range.
        EXPECT_EQ(MessageOf([&] { kind.isA(TTestItem::Count); }),
                  QStringLiteral("TTestItem: Getting %1 property 3 out of range").arg(kind.name));
        EXPECT_EQ(MessageOf([&] { kind.setA(-1); }),
                  QStringLiteral("TTestItem: Setting %1 property -1 out of range").arg(kind.name));
    }
    // Sub-items and persistents: a value equal to the current one changes nothing.
    t.SetChanged(false);
    // Passing the slot its own current object must be harmless, with no change marked.
    t.SetDatabaseItemProperty(TTestItem::itemSub, t.Sub());
    EXPECT_FALSE(t.Changed());
    t.SetDatabaseItemProperty(TTestItem::itemSub, sub.get());
    EXPECT_TRUE(t.Changed());
    EXPECT_EQ(t.Sub()->Name(), QStringLiteral("inner"));
    // The name arrived but the pointer is different: the value was copied, and the caller still
    // owns sub.
    EXPECT_NE(t.Sub(), sub.get());
    t.SetChanged(false);
    t.SetPersistentProperty(TTestItem::persValue, persistent.get());
    EXPECT_TRUE(t.Changed());
    EXPECT_EQ(t.Persistent()->Value, QStringLiteral("p"));
    // These arrays have their own lengths, so each is probed with its own count: 2 sub-items, 1
    // persistent, 1 list.
    EXPECT_EQ(MessageOf([&] { t.GetDatabaseItemProperty(TTestItem::itemCount); }),
              "TTestItem: Getting databaseitem property 2 out of range");
    EXPECT_EQ(MessageOf([&] { t.GetPersistentProperty(TTestItem::persCount); }),
              "TTestItem: Getting persistent property 1 out of range");
    EXPECT_EQ(MessageOf([&] { t.GetObjectListProperty(TTestItem::listCount); }),
              "TTestItem: Getting objectlist property 1 out of range");
}

TEST_F(DatabaseItem, IntegerWritesReportTheChangeBeforeStoring)
{
    auto item = Create<TTestItem>();
    // The list records the index of each reported integer change. The preset written during
    // initialisation is already in it, so it is cleared before the test's own writes.
    EXPECT_EQ(item->IntegerChanges, QList<int>({TTestItem::intPreset})); // set during initialisation
    item->IntegerChanges.clear();
    // The slot already holds 0, so the write must be neither reported nor marked.
    item->SetIntegerProperty(TTestItem::intFirst, 0);
    EXPECT_TRUE(item->IntegerChanges.isEmpty());
    EXPECT_FALSE(item->Changed());
    item->SetIntegerProperty(TTestItem::intSecond, 3);
    // Exactly one entry: a second report for the same write would fail here.
    EXPECT_EQ(item->IntegerChanges, QList<int>({TTestItem::intSecond}));
    EXPECT_EQ(MessageOf([&] { item->SetIntegerProperty(-1, 1); }),
              "TTestItem: Setting integer property -1 out of range");
    EXPECT_EQ(MessageOf([&] { item->GetIntegerProperty(TTestItem::intCount); }),
              "TTestItem: Getting integer property 3 out of range");
}

TEST_F(DatabaseItem, StringsAreCutToTheirMaximumLength)
{
    auto item = Create<TTestItem>();
    // The limit belongs to the slot, not to the value; 10 here, while a length of 0 means no
    // limit.
    EXPECT_EQ(item->GetStringLength(TTestItem::strLimited), 10);
    item->SetStringProperty(TTestItem::strLimited, "0123456789ABC");
    EXPECT_EQ(item->GetStringProperty(TTestItem::strLimited), QStringLiteral("0123456789"));
    item->SetChanged(false);
    // The comparison has to use the shortened text: 0123456789XYZ becomes 0123456789, which is
    // already stored. Comparing before cutting would mark a change on each such write.
    item->SetStringProperty(TTestItem::strLimited, "0123456789XYZ"); // cuts to the stored value: no change
    EXPECT_FALSE(item->Changed());
    const QString longText(5000, QLatin1Char('x'));
    item->SetStringProperty(TTestItem::strFirst, longText); // length 0: never cut
    EXPECT_EQ(item->GetStringProperty(TTestItem::strFirst), longText);
}

TEST_F(DatabaseItem, SafeOperationsRefuseToOverrideWithTheirMessages)
{
    auto item = Create<TTestItem>();
    // The array may only grow: asking for the present length and asking for a shorter one are
    // refused with different messages. The texts are compared character by character, so any edit
    // to them must be made on both sides.
    EXPECT_EQ(MessageOf([&] { item->SafeSetPropertyArrayLength(diptString, TTestItem::strCount); }),
              "TTestItem.SafeSetPropertyArrayLength: Overrideing String array length!");
    EXPECT_EQ(MessageOf([&] { item->SafeSetPropertyArrayLength(diptString, TTestItem::strCount - 1); }),
              "TTestItem.SafeSetPropertyArrayLength: Decresing #String array length!");
    // The slot already holds a TTestSub. Offering the same class again is reported as duplicating,
    // another class as overriding; the list slot below draws the same distinction.
    EXPECT_EQ(MessageOf([&] { item->SafeCreateDatabaseItemProperty(TTestSub::StaticClass(), TTestItem::itemSub); }),
              "TTestItem.SafeCreateDatabaseItemProperty: duplicating class in DatabaseItem array at 0 index");
    EXPECT_EQ(MessageOf([&] { item->SafeCreateDatabaseItemProperty(TTestItem::StaticClass(), TTestItem::itemSub); }),
              "TTestItem.SafeCreateDatabaseItemProperty: overriding class in DatabaseItem array at 0 index");
    EXPECT_EQ(MessageOf([&] { item->SafeCreateObjectList(TTestSub::StaticClass(), TTestItem::listSubs); }),
              "TTestItem.SafeCreateObjectList: duplicating class in ObjectList array at 0 index");
    EXPECT_EQ(MessageOf([&] { item->SafeCreateObjectList(TTestItem::StaticClass(), TTestItem::listSubs); }),
              "TTestItem.SafeCreateObjectList: overriding class in ObjectList array at 0 index");
    // A type value outside the known kinds gives length 0 instead of an exception.
    EXPECT_EQ(item->GetPropertyArrayLength(static_cast<TDatabaseItemPropertyType>(40)), 0);
    // Growing by two is allowed; the index strCount + 1 checked below is the last of the new
    // slots.
    item->SafeSetPropertyArrayLength(diptString, TTestItem::strCount + 2);
    EXPECT_EQ(item->GetPropertyArrayLength(diptString), TTestItem::strCount + 2);
    EXPECT_EQ(item->GetStringLength(TTestItem::strCount + 1), 0); // a new slot has no maximum
}

TEST_F(DatabaseItem, SlotsFreeOnlyWhatTheyOwn)
{
    auto item = Create<TTestItem>();
    auto outside = Create<TTestSub>();
    // Unlike the getter, which throws for this index, the freeing call accepts it silently.
    item->FreeAndNilDatabaseItemProperties(TTestItem::itemCount); // the array length: nothing happens
    // The last argument is the ownership flag: with false the slot only refers to outside, which
    // the test goes on owning.
    item->ReplaceDatabaseItemProperty(TTestItem::itemSpare, outside.get(), false);
    EXPECT_FALSE(item->IsDatabaseItemPropertyOwned(TTestItem::itemSpare));
    item->FreeAndNilDatabaseItemProperties(TTestItem::itemSpare); // not owned: emptied, not freed
    EXPECT_EQ(item->GetDatabaseItemProperty(TTestItem::itemSpare), nullptr);
    // Two are alive: the item's own sub-item and outside. Had the spare slot freed its reference,
    // only one would remain.
    EXPECT_EQ(TTestSub::Alive, 2);
    item->FreeAndNilDatabaseItemProperties(TTestItem::itemSub); // owned: freed
    EXPECT_EQ(TTestSub::Alive, 1);
    // An empty slot receives an owned copy instead of a write through nothing.
    outside->SetName("copied");
    item->SetDatabaseItemProperty(TTestItem::itemSub, outside.get());
    EXPECT_TRUE(item->IsDatabaseItemPropertyOwned(TTestItem::itemSub));
    EXPECT_EQ(item->Sub()->Name(), QStringLiteral("copied"));
    // Replacing an owned sub-item frees it; the new one is owned as asked.
    item->ReplaceDatabaseItemProperty(TTestItem::itemSub, Create<TTestSub>().release(), true);
    EXPECT_EQ(TTestSub::Alive, 2);
    // Frees the owned sub-item; the one left is outside.
    item->FreeDatabaseItems();
    EXPECT_EQ(TTestSub::Alive, 1);
}

TEST_F(DatabaseItem, ASharedSubItemIsNeverTakenOverNorWrittenInto)
{
    auto item = Create<TTestItem>();
    auto outside = Create<TTestSub>();
    outside->SetName("outside");
    item->ReplaceDatabaseItemProperty(TTestItem::itemSpare, outside.get(), false);

    // Putting the same object in again changes nothing, whatever the flag says.
    item->SetChanged(false);
    // Asking for ownership of an object that is already there must not turn the flag on, because
    // outside still owns it and both would then free it.
    item->ReplaceDatabaseItemProperty(TTestItem::itemSpare, outside.get(), true);
    EXPECT_FALSE(item->Changed());
    // Kept in a variable so that a failed check does not end in a double free that would hide the
    // real result.
    const bool takenOver = item->IsDatabaseItemPropertyOwned(TTestItem::itemSpare);
    EXPECT_FALSE(takenOver);
    if (takenOver)
        (void)outside.release(); // the item frees it now; do not free it a second time here

    // An equal value writes nothing; another value goes into an owned copy, not into the shared one.
    auto value = Create<TTestSub>();
    value->SetName("outside");
    // value is a separate object with the same name. Equality goes by content, so the slot keeps
    // pointing at outside.
    item->SetDatabaseItemProperty(TTestItem::itemSpare, value.get());
    EXPECT_FALSE(item->Changed());
    EXPECT_EQ(item->GetDatabaseItemProperty(TTestItem::itemSpare), outside.get());
    value->SetName("new value");
    item->SetDatabaseItemProperty(TTestItem::itemSpare, value.get());
    EXPECT_TRUE(item->Changed());
    // Null only if the branch above had to release it.
    if (outside) {
        EXPECT_EQ(outside->Name(), QStringLiteral("outside"));
    }
    TDatabaseItem *const mine = item->GetDatabaseItemProperty(TTestItem::itemSpare);
    // Neither the shared object nor the argument: the slot now has a third object of its own, and
    // outside keeps its old name.
    EXPECT_NE(mine, outside.get());
    EXPECT_NE(mine, value.get());
    EXPECT_TRUE(item->IsDatabaseItemPropertyOwned(TTestItem::itemSpare));
    EXPECT_EQ(static_cast<TTestSub *>(mine)->Name(), QStringLiteral("new value"));
}

TEST_F(DatabaseItem, AListThatDoesNotOwnItsItemsTakesThemOnlyByReference)
{
    auto held = Create<TTestSub>();
    {
        TDatabaseItemList references(false);
        // The temporary is passed as a unique_ptr, so it must also be destroyed when the call
        // throws; the count after the block proves it.
        EXPECT_THROW(references.Add(Create<TTestSub>()), EListError);
        EXPECT_THROW(references.Insert(0, Create<TTestSub>()), EListError);
        EXPECT_EQ(references.Count(), 0);
        EXPECT_EQ(references.AddRef(held.get()), 0);
        // There is no ownership to hand over, so the result is null; returning the pointer in an
        // owning form would free held.
        EXPECT_EQ(references.Extract(0), nullptr);
        // Added again so that the list holds a reference when it is destroyed at the end of the
        // block.
        references.AddRef(held.get());
    }
    EXPECT_EQ(TTestSub::Alive, 1); // only the held one, not freed by the list
    EXPECT_EQ(held->Name(), QString());
}

TEST_F(DatabaseItem, ListsAreFreedAndRecreated)
{
    auto item = Create<TTestItem>();
    // Both calls create an item of the list's class; only the first makes this item its owner.
    // Subs() takes over the created objects either way.
    item->Subs()->Add(item->CreateOwnedObjectListItem(TTestItem::listSubs));
    item->Subs()->Add(item->CreateObjectListItem(TTestItem::listSubs));
    EXPECT_EQ(item->Subs()->Items(0)->Owner(), item.get());
    EXPECT_EQ(item->Subs()->Items(1)->Owner(), nullptr);
    item->FreeList();
    // FreeList removes the list itself, not just its entries, so Subs() is null until CreateList
    // builds an empty one.
    EXPECT_EQ(item->Subs(), nullptr);
    item->CreateList();
    ASSERT_NE(item->Subs(), nullptr);
    EXPECT_EQ(item->Subs()->Count(), 0);
    EXPECT_EQ(item->GetTObjectListItemType(TTestItem::listSubs), &TTestSub::StaticClass());
}

TEST_F(DatabaseItem, OwnValuesFollowTheirSetterRules)
{
    auto item = Create<TTestItem>();
    item->SetId(0);
    EXPECT_FALSE(item->Changed());
    item->SetId(5);
    EXPECT_TRUE(item->Changed());
    item->SetChanged(false);
    // The value is already false, so unlike SetId this setter does not compare before marking.
    item->SetDeleted(false); // always marks the change
    EXPECT_TRUE(item->Changed());
    item->SetFlag(3);
    item->SetFlag(31);
    EXPECT_TRUE(item->GetFlag(3));
    EXPECT_TRUE(item->GetFlag(31));
    item->ClearFlag(3);
    EXPECT_FALSE(item->GetFlag(3));
    item->BeginUpdate();
    EXPECT_TRUE(item->State().Contains(disUpdating));
    item->EndUpdate();
    EXPECT_FALSE(item->State().Contains(disUpdating));
    item->SetReadParams(rpNoList);
    // Read parameters are passed on to the sub-item, with rpAddList held back, as the next pair of
    // lines checks.
    EXPECT_TRUE(item->Sub()->ReadParams().Contains(rpNoList));
    item->SetReadParams(rpAddList);
    EXPECT_FALSE(item->Sub()->ReadParams().Contains(rpAddList));
    item->Messages().Add("m");
    EXPECT_EQ(item->Messages().Count(), 1);
    int notified = 0;
    item->SetOnNotifyDestroy([&](TDatabaseItem *) { ++notified; });
    // Destroyed explicitly while notified still exists: the callback holds a reference to it, and
    // as the later declaration it would otherwise go out of scope before item.
    item.reset();
    EXPECT_EQ(notified, 1);
}

TEST_F(DatabaseItem, ReferenceCountingIsOffUntilSwitchedOn)
{
    // Released from the unique_ptr because the reference count will free the object; keeping both
    // would free it twice.
    TTestPersistent *p = Create<TTestPersistent>().release();
    EXPECT_EQ(p->_AddRef(), -1);
    EXPECT_EQ(p->_Release(), -1);
    p->TurnOnAutoReferenceCounting();
    // Counting starts from 0 when switched on, and the earlier calls that returned -1 left no
    // trace. The sequence is 1, 2, 1, 0, and p must not be touched after reaching 0.
    EXPECT_EQ(p->_AddRef(), 1);
    EXPECT_EQ(p->_AddRef(), 2);
    EXPECT_EQ(p->_Release(), 1);
    EXPECT_EQ(TBasicPersistent::ReleaseRef(p), 0); // freed here (LeakSanitizer checks)
    // The static form accepts null and answers -1, as for an object that is not counted.
    EXPECT_EQ(TBasicPersistent::ReleaseRef(nullptr), -1);
}
