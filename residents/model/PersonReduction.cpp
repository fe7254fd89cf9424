#include "residents/model/PersonReduction.h"

#include "residents/model/DBClassesPersonReduction.h"

IMPLEMENT_PERSISTENT_CLASS(TPersonReduction, TDatabaseItem, "PersonReduction")

void TPersonReduction::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    if (aArgs.Kind == TCreateKind::Owner && aArgs.Owner)
        SetdmMain(aArgs.Owner->dmMain());
}

void TPersonReduction::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SetStringLength(strDescription, 500);
}

void TPersonReduction::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPersonReduction>(this));
}

bool TPersonReduction::DeleteFromDatabase(int, const QString &, TdmMain *)
{
    return false;
}
