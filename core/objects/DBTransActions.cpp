/*
 * Gives table-backed actions their default answers and derives the owner's id through OwnerItem().
 */
#include "core/objects/DBTransActions.h"

#include "core/objects/BasicClasses.h"

bool TDBTransActions::ReadDatabaseItemsFromDatabase(TObject *, TdmMain *)
{
    return false;
}

int TDBTransActions::Owner_ID() const
{
    const TDatabaseItem *item = OwnerItem();
    return item ? item->Id() : -1;
}

QString TDBTransActions::StrOwner_ID() const
{
    return QString::number(Owner_ID());
}

bool TDBTransActions::TransSimpleScript(const QString &, const QString &, TdmMain *)
{
    return true;
}

bool TDBTransActions::GetSaveToDatabaseFromVP(const TVariantArray &AParams)
{
    // Emptiness is tested first because front() needs an element; [] and [false] give true, [true]
    // gives false.
    return AParams.empty() || !AParams.front().AsBoolean();
}
