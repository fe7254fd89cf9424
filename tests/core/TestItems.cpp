/*
 * Implements data objects that record what the object framework does to them. TTestItem notes each
 * initialisation step in Steps, sets up slots for every kind of property and creates a TTestSub
 * and a TTestPersistent of its own. A test can make its creation fail halfway and use the count of
 * living TTestSub objects to see whether the parts were freed. RegisterTestItems puts the three
 * classes into the class registry.
 */
#include "tests/core/TestItems.h"

#include "core/objects/ClassRegistry.h"
#include "core/objects/DBActions.h"
#include "platform/exceptions/Exceptions.h"

IMPLEMENT_PERSISTENT_CLASS(TTestPersistent, TBasicPersistent, "TestModule")
IMPLEMENT_PERSISTENT_CLASS(TTestSub, TDatabaseItem, "TestModule")
IMPLEMENT_PERSISTENT_CLASS(TTestItem, TDatabaseItem, "TestModule")

static_assert(TTestItem::byteCount == TTestItem::Count && TTestItem::intCount == TTestItem::Count &&
              TTestItem::int64Count == TTestItem::Count && TTestItem::boolCount == TTestItem::Count &&
              TTestItem::curCount == TTestItem::Count && TTestItem::floatCount == TTestItem::Count &&
              TTestItem::dtCount == TTestItem::Count && TTestItem::strCount == TTestItem::Count &&
              TTestItem::varCount == TTestItem::Count);

// Creating a TTestItem raises this by one through itemSub, so a return to the earlier value shows
// that the sub item was freed.
int TTestSub::Alive = 0;
// Static, because it must be set before the item exists; a test that sets it has to reset it for
// later ones.
bool TTestItem::FailInCreateProperties = false;

// A null pointer or an object of another class fails the cast and counts as unequal.
bool TTestPersistent::IsEqual(const TBasicPersistent *Obj) const
{
    const auto *other = dynamic_cast<const TTestPersistent *>(Obj);
    return other && other->Value == Value;
}

void TTestPersistent::Assign(const TBasicPersistent *Source)
{
    if (const auto *other = dynamic_cast<const TTestPersistent *>(Source)) {
        Value = other->Value;
        return;
    }
    // A source of another class, or null, is left to the base class to deal with.
    TBasicPersistent::Assign(Source);
}

void TTestSub::InitPropertyArrays()
{
    SetPropertyArrayLength(diptString, strCount);
    SetPropertyArrayLength(diptInteger, intCount);
    SetPropertyArrayLength(diptObjectList, listCount);
}

void TTestSub::CreateProperties()
{
    CreateObjectList(TTestSub::StaticClass(), listChildren);
}

void TTestItem::AfterCreate(const TCreateArgs &aArgs)
{
    // Kept before the base class does its part of the creation.
    ReceivedParams = aArgs.Params;
    TDatabaseItem::AfterCreate(aArgs);
}

void TTestItem::InitPropertyArrays()
{
    Steps << "InitPropertyArrays";
    SafeSetPropertyArrayLength(diptByte, byteCount);
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptInt64, int64Count);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptCurrency, curCount);
    SafeSetPropertyArrayLength(diptFloat, floatCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptVariant, varCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptPersistent, persCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TTestItem::CreateProperties()
{
    Steps << "CreateProperties";
    SafeCreateDatabaseItemProperty(TTestSub::StaticClass(), itemSub, this);
    CreatePersistentProperty(TTestPersistent::StaticClass(), persValue);
    // Placed between the parts on purpose: the sub item and the persistent value exist by now, the
    // list does not, so the exception meets a half-built item.
    if (FailInCreateProperties)
        throw Exception("CreateProperties failed");
    SafeCreateObjectList(TTestSub::StaticClass(), listSubs);
}

void TTestItem::CreateDBActions()
{
    Steps << "CreateDBActions";
    SetDBActions(std::make_unique<TDBActions>(this));
}

void TTestItem::InitPropertyValues()
{
    Steps << "InitPropertyValues";
    SetStringLength(strLimited, 10);
    SetIntegerProperty(intPreset, 7);
}

void TTestItem::PropertyChanging(TDatabaseItemPropertyType aKind, int aIndex, const Variant &, const Variant &)
{
    // Changes of other kinds are ignored, so the list holds integer indexes alone.
    if (aKind == diptInteger)
        IntegerChanges << aIndex;
}

void RegisterTestItems()
{
    RegisterClass(TTestPersistent::StaticClass());
    RegisterClass(TTestSub::StaticClass());
    RegisterClass(TTestItem::StaticClass());
}
