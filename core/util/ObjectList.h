/*
 * Holds its items in a vector of unique_ptr, so callers get raw pointers that stay good only until
 * the item is deleted, cleared or the list dies. Methods that take an index check it before they
 * touch the vector, so a bad one raises EListError and leaves the list as it was. Growing or
 * shifting the vector moves the pointers and not the items, so an item keeps its address.
 */
#pragma once

#include "platform/exceptions/Exceptions.h"

#include <memory>
#include <vector>

// A typed list that owns its items (the process-wide caches: companies, users, places ...).
// Removing an item frees it; Extract hands it to the caller instead.
template <class T> class TObjectList
{
public:
    TObjectList() = default;
    TObjectList(const TObjectList &) = delete;
    TObjectList &operator=(const TObjectList &) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // Raise EListError "List index out of bounds (N)" for a bad index.
    T *Items(int aIndex) const
    {
        CheckIndex(aIndex);
        return FItems[static_cast<std::size_t>(aIndex)].get();
    }
    T *operator[](int aIndex) const { return Items(aIndex); }

    int Add(std::unique_ptr<T> aItem)
    {
        FItems.push_back(std::move(aItem));
        return Count() - 1;
    }
    void Insert(int aIndex, std::unique_ptr<T> aItem)
    {
        // Count() itself is allowed here, unlike in CheckIndex: with 3 items, index 3 appends and
        // 4 raises.
        if (aIndex < 0 || aIndex > Count())
            RangeError(aIndex);
        FItems.insert(FItems.begin() + aIndex, std::move(aItem));
    }
    void Delete(int aIndex)
    {
        CheckIndex(aIndex);
        FItems.erase(FItems.begin() + aIndex);
    }
    std::unique_ptr<T> Extract(int aIndex)
    {
        CheckIndex(aIndex);
        // The move leaves a null slot behind, so the erase below frees nothing.
        std::unique_ptr<T> item = std::move(FItems[static_cast<std::size_t>(aIndex)]);
        FItems.erase(FItems.begin() + aIndex);
        return item;
    }
    void Clear() { FItems.clear(); }
    int IndexOf(const T *aItem) const
    {
        // Compares addresses, not contents, so an equal copy of an item is not found.
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == aItem)
                return static_cast<int>(i);
        return -1;
    }

    // Loops see the unique_ptrs as const, though the items can be changed; adding or removing
    // inside a loop invalidates the iterators.
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    [[noreturn]] static void RangeError(int aIndex)
    {
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    }
    void CheckIndex(int aIndex) const
    {
        if (aIndex < 0 || aIndex >= Count())
            RangeError(aIndex);
    }

    std::vector<std::unique_ptr<T>> FItems;
};
