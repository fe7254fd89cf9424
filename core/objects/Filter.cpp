/*
 * Implements a filter tree node that creates its child list at construction, so Children() can
 * dereference it unchecked.
 */
#include "core/objects/Filter.h"

#include "platform/exceptions/Exceptions.h"

TFilter::TFilter() : FChildren(std::make_unique<TFilterList>()) {}

TFilter::~TFilter() = default;

void TFilter::Clear()
{
    Caption.clear();
    Filter.clear();
    Id = -1;
    Group = 0;
    IsDefault = false;
    FChildren->Clear();
}

void TFilter::Assign(const TFilter *Source)
{
    if (!Source)
        throw EConvertError(QStringLiteral("Cannot assign a nil to a TFilter"));
    if (Source == this)
        return;
    Id = Source->Id;
    Caption = Source->Caption;
    Filter = Source->Filter;
    Group = Source->Group;
    IsDefault = Source->IsDefault;
    // Recurses: the list's Assign calls this method for each child, copying the whole subtree.
    FChildren->Assign(Source->FChildren.get());
}
