/*
 * Builds the driver group item: sizes its property arrays, attaches its actions object and copies
 * it through Assign, while the read and the delete by id answer False without asking those
 * actions.
 */
#include "residents/model/PersonGroup.h"

IMPLEMENT_PERSISTENT_CLASS(TPersonGroup, TDatabaseItem, "PersonGroup")

void TPersonGroup::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
}

void TPersonGroup::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPersonGroup>(this));
}

std::unique_ptr<TPersonGroup> TPersonGroup::Duplicate() const
{
    std::unique_ptr<TPersonGroup> copy = Create<TPersonGroup>();
    copy->Assign(this);
    return copy;
}

bool TPersonGroup::ReadFromDatabase(int)
{
    return false;
}

bool TPersonGroup::DeleteFromDatabase(int, const QString &, TdmMain *)
{
    return false;
}
