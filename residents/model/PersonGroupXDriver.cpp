/*
 * Implements a resident's group membership as a persistent item whose loading goes through its
 * actions object. A read by id fills a separate instance first and is assigned to this one only on
 * success. The remaining operations hand over to the actions and answer False when there are none.
 */
#include "residents/model/PersonGroupXDriver.h"

#include "core/objects/DBActions.h"
#include "core/objects/DBTransActions.h"
#include "residents/model/DBClassesPersonGroupXDriver.h"

IMPLEMENT_PERSISTENT_CLASS(TPersonGroupXDriver, TDatabaseItem, "PersonGroupXDriver")

void TPersonGroupXDriver::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    // Only a membership created with an owner takes over that owner's data module; one created any
    // other way has to be given it separately.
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

std::unique_ptr<TPersonGroupXDriver> TPersonGroupXDriver::CreateFromJSON(const QString &aText, TDatabaseItem *aOwner)
{
    std::unique_ptr<TPersonGroupXDriver> membership =
        aOwner ? Create<TPersonGroupXDriver>(aOwner) : Create<TPersonGroupXDriver>();
    membership->FromJsonStr(aText);
    return membership;
}

bool TPersonGroupXDriver::ReadFromDatabase(int Id)
{
    // Reading into a second instance keeps this membership's values intact when the actions are
    // missing or the read fails.
    std::unique_ptr<TPersonGroupXDriver> read = Create<TPersonGroupXDriver>();
    read->SetChanged(false);
    read->SetdmMain(dmMain());
    if (ReadParams().Contains(rpNoList))
        read->SetReadParams(rpNoList);
    TDBActions *actions = read->DBActions();
    if (!actions || !actions->ReadFromDatabase(read.get(), Id))
        return false;
    Assign(read.get());
    return true;
}

bool TPersonGroupXDriver::DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain)
{
    // Uses a temporary actions object without owner, so neither this membership's values nor its
    // own actions play a part.
    return TDBPersonGroupXDriver(nullptr).DeleteFromDatabase(Id, Guid, dmMain);
}

bool TPersonGroupXDriver::ReadDatabaseItemsFromDatabase()
{
    auto *actions = dynamic_cast<TDBTransActions *>(DBActions());
    return actions && actions->ReadDatabaseItemsFromDatabase(this, dmMain());
}

bool TPersonGroupXDriver::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    TDBActions *actions = DBActions();
    return actions && actions->WriteToDatabase(this, ResultIndex, Guid);
}
