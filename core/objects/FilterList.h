#pragma once

#include "platform/object/Object.h"

#include <QString>

#include <memory>
#include <vector>

class TFilter;

// An owning, ordered list of filter entries: a level of a list's filter tree.
class TFilterList : public TObject
{
public:
    TFilterList();
    ~TFilterList() override;
    QString ClassName() const override { return QStringLiteral("TFilterList"); }
    TFilterList(const TFilterList &) = delete;
    TFilterList &operator=(const TFilterList &) = delete;

    // The Id of the entry the user selected last (-1 = none), to restore the selection when the
    // tree is rebuilt.
    int SelectId = -1;
    // The tree built from this list starts collapsed (on a child list: that one node).
    bool IsCollapse = false;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raise EListError "List index out of bounds (N)" for a bad index.
    TFilter *GetItem(int Index) const;
    TFilter *operator[](int Index) const { return GetItem(Index); }
    // Puts Value into the slot and hands the former entry back to the caller.
    std::unique_ptr<TFilter> SetItem(int Index, std::unique_ptr<TFilter> Value);
    int Add(std::unique_ptr<TFilter> AItem);
    void Insert(int Index, std::unique_ptr<TFilter> AItem);
    void Delete(int Index);
    // Frees every entry; SelectId -1, IsCollapse kept.
    void Clear();
    // Deep copy of the entries; SelectId and IsCollapse stay the receiver's.
    void Assign(const TFilterList *Source);
    // The first entry whose Caption is Value exactly; nullptr when none.
    TFilter *GetByName(const QString &Value) const;
    int IndexOf(const TFilter *Value) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    void CheckIndex(int Index) const;

    std::vector<std::unique_ptr<TFilter>> FItems;
};
