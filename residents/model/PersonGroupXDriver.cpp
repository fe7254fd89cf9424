#include "residents/model/PersonGroupXDriver.h"

#include "residents/model/DBClassesPersonGroupXDriver.h"

IMPLEMENT_PERSISTENT_CLASS(TPersonGroupXDriver, TDatabaseItem, "PersonGroupXDriver")

void TPersonGroupXDriver::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    if (aArgs.Kind == TCreateKind::Owner && aArgs.Owner)
        SetdmMain(aArgs.Owner->dmMain());
}

void TPersonGroupXDriver::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
}

void TPersonGroupXDriver::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPersonGroupXDriver>(this));
}
