#pragma once

#include "platform/object/Object.h"

#include <memory>
#include <vector>

class TDatabaseItem;

// A list of data items that (by default) owns them: removing an item frees it, unless the list
// was made with aOwnsObjects false; such a list takes its items by reference (AddRef) only.
class TDatabaseItemList : public TObject
{
public:
    explicit TDatabaseItemList(bool aOwnsObjects = true) : FOwnsObjects(aOwnsObjects) {}
    ~TDatabaseItemList() override;

    bool OwnsObjects() const { return FOwnsObjects; }
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // Raise EListError "List index out of bounds (N)".
    TDatabaseItem *Items(int aIndex) const;
    TDatabaseItem *operator[](int aIndex) const { return Items(aIndex); }
    TDatabaseItem *First() const { return Items(0); }
    TDatabaseItem *Last() const { return Items(Count() - 1); }

    // Owning lists only: a list that does not own its items raises EListError.
    int Add(std::unique_ptr<TDatabaseItem> aItem);
    void Insert(int aIndex, std::unique_ptr<TDatabaseItem> aItem);
    // How a list that does not own its items takes them.
    int AddRef(TDatabaseItem *aItem);
    // Removes and (when owning) frees.
    void Delete(int aIndex);
    int Remove(TDatabaseItem *aItem);
    // Removes without freeing and hands the item to the caller.
    std::unique_ptr<TDatabaseItem> Extract(int aIndex);
    void Clear();
    int IndexOf(const TDatabaseItem *aItem) const;
    void Exchange(int aIndex1, int aIndex2);
    void Move(int aCurIndex, int aNewIndex);

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    void CheckIndex(int aIndex) const;
    void CheckOwning() const;
    void Free(TDatabaseItem *aItem) const;

    std::vector<TDatabaseItem *> FItems;
    bool FOwnsObjects;
};
