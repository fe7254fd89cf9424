/*
 * Keeps an ordered list of raw item pointers whose lifetime depends on the ownership flag set at
 * construction. Owned items enter as unique_ptr and are released into the vector; from then on
 * Free is what deletes them, and it does nothing in a non-owning list. Index checks raise before
 * the vector is touched.
 */
#include "core/objects/DatabaseItemList.h"

#include "core/objects/BasicClasses.h"
#include "platform/exceptions/Exceptions.h"

TDatabaseItemList::~TDatabaseItemList()
{
    Clear();
}

void TDatabaseItemList::CheckIndex(int aIndex) const
{
    // On an empty list First() fails here with index 0 and Last() with index -1.
    if (aIndex < 0 || aIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
}

void TDatabaseItemList::Free(TDatabaseItem *aItem) const
{
    if (FOwnsObjects)
        delete aItem;
}

TDatabaseItem *TDatabaseItemList::Items(int aIndex) const
{
    CheckIndex(aIndex);
    return FItems[static_cast<size_t>(aIndex)];
}

void TDatabaseItemList::CheckOwning() const
{
    // A list that does not own its items would keep the address of an item its argument frees.
    if (!FOwnsObjects)
        throw EListError(QStringLiteral("A list that does not own its items takes them only by reference"));
}

int TDatabaseItemList::Add(std::unique_ptr<TDatabaseItem> aItem)
{
    CheckOwning();
    FItems.push_back(aItem.release());
    return Count() - 1;
}

int TDatabaseItemList::AddRef(TDatabaseItem *aItem)
{
    FItems.push_back(aItem);
    return Count() - 1;
}

void TDatabaseItemList::Insert(int aIndex, std::unique_ptr<TDatabaseItem> aItem)
{
    CheckOwning();
    // Count() itself is accepted and appends, so CheckIndex would be too strict here.
    if (aIndex < 0 || aIndex > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    FItems.insert(FItems.begin() + aIndex, aItem.release());
}

void TDatabaseItemList::Delete(int aIndex)
{
    CheckIndex(aIndex);
    TDatabaseItem *item = FItems[static_cast<size_t>(aIndex)];
    // The slot goes before the item is freed, so code run by its destructor cannot find a dangling
    // pointer here.
    FItems.erase(FItems.begin() + aIndex);
    Free(item);
}

int TDatabaseItemList::Remove(TDatabaseItem *aItem)
{
    // Only the first occurrence is removed; -1 means nothing was found.
    const int index = IndexOf(aItem);
    if (index >= 0)
        Delete(index);
    return index;
}

std::unique_ptr<TDatabaseItem> TDatabaseItemList::Extract(int aIndex)
{
    CheckIndex(aIndex);
    TDatabaseItem *item = FItems[static_cast<size_t>(aIndex)];
    FItems.erase(FItems.begin() + aIndex);
    // A non-owning list still drops the entry but returns nullptr, since a unique_ptr would delete
    // an item the list does not own.
    return FOwnsObjects ? std::unique_ptr<TDatabaseItem>(item) : nullptr;
}

void TDatabaseItemList::Clear()
{
    // The list is already empty while the destructors run.
    std::vector<TDatabaseItem *> items;
    items.swap(FItems);
    for (TDatabaseItem *item : items)
        Free(item);
}

int TDatabaseItemList::IndexOf(const TDatabaseItem *aItem) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)] == aItem)
            return i;
    return -1;
}

void TDatabaseItemList::Exchange(int aIndex1, int aIndex2)
{
    CheckIndex(aIndex1);
    CheckIndex(aIndex2);
    std::swap(FItems[static_cast<size_t>(aIndex1)], FItems[static_cast<size_t>(aIndex2)]);
}

void TDatabaseItemList::Move(int aCurIndex, int aNewIndex)
{
    CheckIndex(aCurIndex);
    CheckIndex(aNewIndex);
    TDatabaseItem *item = FItems[static_cast<size_t>(aCurIndex)];
    FItems.erase(FItems.begin() + aCurIndex);
    // aNewIndex counts positions after the removal: with A B C D, Move(0, 2) leaves B C D, then
    // gives B C A D.
    FItems.insert(FItems.begin() + aNewIndex, item);
}
