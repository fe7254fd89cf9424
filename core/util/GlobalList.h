#pragma once

#include "core/util/ObjectList.h"

#include <memory>

// Finding and reusing data items in process-wide object lists (caches). Items are matched by
// value (their Id, and for dictionary entries also their kind), never by reference. The lists
// belong to their callers; a missing list (nullptr) finds nothing and takes nothing.

// The first item aMatch accepts; nullptr when none or no list.
template <class T, class Match> T *FindItemBy(const TObjectList<T> *AList, Match aMatch)
{
    if (!AList)
        return nullptr;
    for (const std::unique_ptr<T> &item : *AList)
        if (item && aMatch(*item))
            return item.get();
    return nullptr;
}

// AOwnsItem set: the list's matching item, AItem being freed; otherwise the list takes AItem over
// (AItem is left empty) and it is returned. Without a list AItem stays with the caller.
template <class T, class Match> T *AddOrReuseItemBy(TObjectList<T> *AList, std::unique_ptr<T> &AItem, Match aMatch)
{
    if (!AList || !AItem)
        return AItem.get();
    if (T *found = FindItemBy(AList, aMatch)) {
        AItem.reset();
        return found;
    }
    T *item = AItem.get();
    AList->Add(std::move(AItem));
    return item;
}

// AOwnsItem clear: the list's matching item; otherwise a copy of AItem is appended and AItem
// itself (not the copy) is returned.
template <class T, class Match> T *AddOrReuseItemBy(TObjectList<T> *AList, T *AItem, Match aMatch)
{
    if (!AList || !AItem)
        return AItem;
    if (T *found = FindItemBy(AList, aMatch))
        return found;
    AList->Add(std::unique_ptr<T>(static_cast<T *>(AItem->Clone().release())));
    return AItem;
}

template <class T> T *FindItemById(const TObjectList<T> *AList, int AId)
{
    return FindItemBy(AList, [AId](const T &aItem) { return aItem.Id() == AId; });
}

template <class T> T *AddOrReuseItem(TObjectList<T> *AList, std::unique_ptr<T> &AItem)
{
    const int id = AItem ? AItem->Id() : 0;
    return AddOrReuseItemBy(AList, AItem, [id](const T &aItem) { return aItem.Id() == id; });
}

template <class T> T *AddOrReuseItem(TObjectList<T> *AList, T *AItem)
{
    const int id = AItem ? AItem->Id() : 0;
    return AddOrReuseItemBy(AList, AItem, [id](const T &aItem) { return aItem.Id() == id; });
}
