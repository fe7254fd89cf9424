/*
 * Stores one level of a filter tree as an ordered vector of owned entries, each of which carries
 * its own child list. Copying alternates between this class and TFilter until the leaves are
 * reached. Slots may hold null, so the copy and the caption search test each entry before using
 * it.
 */
#include "core/objects/FilterList.h"

#include "core/objects/Filter.h"
#include "platform/exceptions/Exceptions.h"

TFilterList::TFilterList() = default;

// Defined here, where TFilter is complete, because unique_ptr needs the full type to delete an
// entry.
TFilterList::~TFilterList() = default;

void TFilterList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

TFilter *TFilterList::GetItem(int Index) const
{
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].get();
}

std::unique_ptr<TFilter> TFilterList::SetItem(int Index, std::unique_ptr<TFilter> Value)
{
    CheckIndex(Index);
    // After the swap Value holds the former entry, so replacing it frees nothing here.
    std::swap(FItems[static_cast<size_t>(Index)], Value);
    return Value;
}

int TFilterList::Add(std::unique_ptr<TFilter> AItem)
{
    FItems.push_back(std::move(AItem));
    return Count() - 1;
}

void TFilterList::Insert(int Index, std::unique_ptr<TFilter> AItem)
{
    if (Index < 0 || Index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FItems.insert(FItems.begin() + Index, std::move(AItem));
}

void TFilterList::Delete(int Index)
{
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

void TFilterList::Clear()
{
    FItems.clear();
    SelectId = -1;
}

void TFilterList::Assign(const TFilterList *Source)
{
    if (!Source)
        throw EConvertError(QStringLiteral("Cannot assign a nil to a TFilterList"));
    if (Source == this)
        return;
    // Copies are finished before the old entries are freed, so Source may even be the child list
    // of an entry in this list, and an exception while copying leaves the old entries in place.
    std::vector<std::unique_ptr<TFilter>> copies;
    copies.reserve(Source->FItems.size());
    for (const std::unique_ptr<TFilter> &item : Source->FItems) {
        auto copy = std::make_unique<TFilter>();
        // A null slot becomes a default TFilter in the copy, which keeps the positions aligned.
        if (item)
            copy->Assign(item.get());
        copies.push_back(std::move(copy));
    }
    FItems = std::move(copies);
}

TFilter *TFilterList::GetByName(const QString &Value) const
{
    for (const std::unique_ptr<TFilter> &item : FItems)
        if (item && item->Caption == Value)
            return item.get();
    return nullptr;
}

int TFilterList::IndexOf(const TFilter *Value) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Value)
            return static_cast<int>(i);
    return -1;
}
