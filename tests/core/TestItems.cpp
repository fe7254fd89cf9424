#include "tests/core/TestItems.h"

#include "core/objects/ClassRegistry.h"
#include "core/objects/DBActions.h"
#include "platform/exceptions/Exceptions.h"

IMPLEMENT_PERSISTENT_CLASS(TTestPersistent, TBasicPersistent, "TestModule")
IMPLEMENT_PERSISTENT_CLASS(TTestSub, TDatabaseItem, "TestModule")
IMPLEMENT_PERSISTENT_CLASS(TTestItem, TDatabaseItem, "TestModule")

int TTestSub::Alive = 0;
bool TTestItem::FailInCreateProperties = false;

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
    TBasicPersistent::Assign(Source);
}

void TTestSub::InitPropertyArrays()
{
    SetPropertyArrayLength(diptString, 1);
    SetPropertyArrayLength(diptInteger, 1);
    SetPropertyArrayLength(diptObjectList, 1);
}

void TTestSub::CreateProperties()
{
    CreateObjectList(TTestSub::StaticClass(), 0);
}

void TTestItem::AfterCreate(const TCreateArgs &aArgs)
{
    ReceivedParams = aArgs.Params;
    TDatabaseItem::AfterCreate(aArgs);
}

void TTestItem::InitPropertyArrays()
{
    Steps << "InitPropertyArrays";
    for (int kind = diptByte; kind <= diptVariant; ++kind)
        SafeSetPropertyArrayLength(static_cast<TDatabaseItemPropertyType>(kind), Count);
    SafeSetPropertyArrayLength(diptDatabaseItem, 2);
    SafeSetPropertyArrayLength(diptPersistent, 1);
    SafeSetPropertyArrayLength(diptObjectList, 1);
}

void TTestItem::CreateProperties()
{
    Steps << "CreateProperties";
    SafeCreateDatabaseItemProperty(TTestSub::StaticClass(), 0, this);
    CreatePersistentProperty(TTestPersistent::StaticClass(), 0);
    if (FailInCreateProperties)
        throw Exception("CreateProperties failed");
    SafeCreateObjectList(TTestSub::StaticClass(), 0);
}

void TTestItem::CreateDBActions()
{
    Steps << "CreateDBActions";
    SetDBActions(std::make_unique<TDBActions>(this));
}

void TTestItem::InitPropertyValues()
{
    Steps << "InitPropertyValues";
    SetStringLength(1, 10);
    SetIntegerProperty(2, 7);
}

void TTestItem::PropertyChanging(TDatabaseItemPropertyType aKind, int aIndex, const Variant &, const Variant &)
{
    if (aKind == diptInteger)
        IntegerChanges << aIndex;
}

void RegisterTestItems()
{
    RegisterClass(TTestPersistent::StaticClass());
    RegisterClass(TTestSub::StaticClass());
    RegisterClass(TTestItem::StaticClass());
}
