/*
 * Supplies the defaults of a list page's entity object: a double click edits, CanDo refuses, and
 * the read-only state comes from CurrentActionReadOnly.
 */
#include "core/objects/BaseGUICommunication.h"

#include "core/objects/BasicClasses.h"
#include "core/util/VQPrivilagesUtil.h"

TBaseGUICommunication::TBaseGUICommunication() = default;

// Defined here because destroying the unique_ptr member needs the complete TDatabaseItem.
TBaseGUICommunication::~TBaseGUICommunication() = default;

void TBaseGUICommunication::SetActiveCompany(TDatabaseItem *aValue)
{
    if (aValue == FOwnedActiveCompany.get())
        return;
    FOwnedActiveCompany.reset();
    FActiveCompany = aValue;
}

void TBaseGUICommunication::SetActiveCompany(std::unique_ptr<TDatabaseItem> aValue)
{
    FOwnedActiveCompany = std::move(aValue);
    // Read from the member, since aValue is empty after the move.
    FActiveCompany = FOwnedActiveCompany.get();
}

void TBaseGUICommunication::ListDblClick()
{
    EditItem();
}

bool TBaseGUICommunication::CanDo()
{
    return false;
}

bool TBaseGUICommunication::IsReadOnly() const
{
    return CurrentActionReadOnly();
}
