/*
 * Stores the owner item and returns the TdmMain last set, null at first.
 */
#include "core/DBActions.h"

TDBActions::TDBActions(TDatabaseItem *aOwner) : FOwner(aOwner) {}

TdmMain *TDBActions::dmMain() const
{
    return FdmMain;
}
