/*
 * Sets up a person's history entry: the property arrays, the typed sub-item and the action object,
 * each through an override of a base class hook. The direct read, write and delete methods answer
 * false and do nothing else, while UserInsert passes its arguments on to the action object that
 * CreateDBActions installs.
 */
#include "residents/model/PersonAction.h"

#include "core/dictionaries/BasicParam.h"

IMPLEMENT_PERSISTENT_CLASS(TPersonAction, TDatabaseItem, "PersonAction")

void TPersonAction::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    // The data module is taken over only from an owner given at creation.
    if (aArgs.Kind == TCreateKind::Owner && aArgs.Owner)
        SetdmMain(aArgs.Owner->dmMain());
}

void TPersonAction::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SetStringLength(strDescription, 30);
    SetStringLength(strName, 500);
}

void TPersonAction::CreateProperties()
{
    CreateDatabaseItemProperty(TBasicParam::StaticClass(), itemPersonActionType,
                               TVariantArray{Variant(static_cast<int>(bpkBasicPersonActionType))});
}

void TPersonAction::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPersonAction>(this));
}

TBasicParam *TPersonAction::PersonActionType() const
{
    return static_cast<TBasicParam *>(GetDatabaseItemProperty(itemPersonActionType));
}

void TPersonAction::SetPersonActionType(const TBasicParam *aValue)
{
    // A null value is ignored, so the kind cannot be cleared here. The sub-item must already
    // exist, since IsEqual is called on it.
    if (aValue && !PersonActionType()->IsEqual(aValue))
        SetDatabaseItemProperty(itemPersonActionType, aValue);
}

bool TPersonAction::ReadFromDatabase(int)
{
    return false;
}

bool TPersonAction::WriteToDatabase(int &, const QString &)
{
    return false;
}

bool TPersonAction::DeleteFromDatabase(int, const QString &, TdmMain *)
{
    return false;
}

bool TPersonAction::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    return DBActions()->UserInsert(this, ATop, ALeft, AParams);
}
