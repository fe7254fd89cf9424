#pragma once

#include "core/dictionaries/BasicParam.h"

#include <memory>
#include <vector>

class TStringList;

// The whole list of one dictionary kind as the server holds it, with the saved entries removed
// since the last read (they travel as deletions with the next save). The list owns its entries
// and its removed entries. Created with Create<TBasicParamList>(TVariantArray{kind[, owner]}); the
// plain constructor raises "Do not use this method!".
class TBasicParamList : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBasicParamList)

public:
    ~TBasicParamList() override;

    static std::unique_ptr<TBasicParamList> New(TBasicParamKind aKind);

    TBasicParamKind Kind() const { return fKind; }
    int Count() const { return static_cast<int>(fList.size()); }
    int DeletedCount() const { return static_cast<int>(fDel.size()); }
    // nullptr for an invalid index.
    TBasicParam *GetItem(int ix) const;
    TBasicParam *GetDelItem(int ix) const;
    // Replaces the entry at a valid index and hands the former one back; nothing for an invalid
    // index (Value is then handed back).
    std::unique_ptr<TBasicParam> SetItem(int ix, std::unique_ptr<TBasicParam> Value);

    int Add(std::unique_ptr<TBasicParam> aObject);
    // Only for 0 <= ix <= Count; aObject is taken over only then.
    bool Insert(std::unique_ptr<TBasicParam> &aObject, int ix);
    // Only when both indexes are valid.
    bool Move(int aFromIndex, int aToIndex);
    bool Exchange(int aIndex1, int aIndex2);
    // False for an invalid index and for a read-only entry already saved (id not 0). Otherwise the
    // entry leaves the list: a saved one (id above 0) moves to the removed entries (once), an
    // unsaved one is freed.
    bool Delete(int ix);
    bool Delete(const TBasicParam *aParam);
    // With ADeleteFromDatabase the entry class's DeleteFromDatabase decides first (it refuses);
    // then Delete at the position of AID.
    bool DeleteByID(int AID, TBasicParamKind aKind, bool ADeleteFromDatabase);
    int GetIndexOfID(int AID) const;
    TBasicParam *ItemByID(int AID) const;
    // Entries with FromId <= id (and id <= ToId unless ToId is 0), in list order, as Name
    // (NameAsCaption) or Description with the entry as the line's object.
    void ToStrings(TStringList &aStrings, bool NameAsCaption, int FromId, int ToId, bool ClearList) const;

    void Clear() override;
    void ClearDeleted();
    // The base copy; from another list also its kind and copies of its entries and removed entries.
    void Assign(const TBasicPersistent *Source) override;

    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] static bool DeleteFromDatabase(int aId, TBasicParamKind aKind);
    static QString GetTableNameByKind(TBasicParamKind aKind) { return TBasicParam::GetTableNameByKind(aKind); }
    static QString GetHistoryTableNameByKind(TBasicParamKind aKind)
    {
        return TBasicParam::GetHistoryTableNameByKind(aKind);
    }

protected:
    TBasicParamList() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateDBActions() override;

private:
    bool ValidIndex(int ix) const { return ix >= 0 && ix < Count(); }
    void MoveToDeleted(std::unique_ptr<TBasicParam> aEntry);

    TBasicParamKind fKind = bpkUnknown;
    std::vector<std::unique_ptr<TBasicParam>> fList;
    std::vector<std::unique_ptr<TBasicParam>> fDel;
};
