#pragma once

// The resident groups ("Grupy mieszkańców") and their types ("Typy grup mieszkańców"). Unit
// "PersonGroups": the class paths are "PersonGroups.TPersonGroupType" and
// "PersonGroups.TPersonGroup". Not the driver group a person names (PersonGroup.h, class path
// "PersonGroup.TPersonGroup"), which only shares the class name: code that sees both names them
// by namespace.
//
// Both are read through a process-wide cache: a read of an id the cache holds asks the server
// nothing; a read or save of a stored item puts a copy into it. Nothing leaves the cache while
// the program runs, so changes made elsewhere show after a restart.
#include "core/objects/BasicClasses.h"

#include <QString>

#include <map>
#include <memory>

class TClientDataSet;
class TFilterList;

namespace PersonGroups {

class TPersonGroupType : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPersonGroupType)

public:
    enum TStringIndex
    {
        strName,
        strDescription,
        strCount
    };
    enum TBooleanIndex
    {
        boolReadOnly,
        boolCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    // A protected type: shown, never edited nor deleted.
    bool ReadOnly() const { return GetBooleanProperty(boolReadOnly); }
    void SetReadOnly(bool aValue) { SetBooleanProperty(boolReadOnly, aValue); }

    static std::unique_ptr<TPersonGroupType> CreateFromJSON(const QString &aText);
    virtual std::unique_ptr<TPersonGroupType> Duplicate() const;
    virtual QString Caption() const { return QStringLiteral("Typ Grupy"); }
    using TDatabaseItem::DisplayTypeName;
    QString DisplayTypeName() override { return QStringLiteral("Typy grup mieszkańców"); }

    // The cache first, then "GetObject"; True also for an id the server does not have (the item
    // is then empty and not cached).
    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    // "SetPersonGroupType" when changed; a stored item's copy in the cache is refreshed.
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    // The list's row test: see RowMayBeDeleted.
    using TDatabaseItem::CanDeleteFromDatabase;
    bool CanDeleteFromDatabase(TObject *ASource) override;
    // Cleared first.
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;

protected:
    TPersonGroupType() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

class TPersonGroup : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPersonGroup)

public:
    enum TIntegerIndex
    {
        intGroupType_ID,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strDescription,
        strCount
    };
    enum TBooleanIndex
    {
        boolReadOnly,
        boolTopOfList,
        boolCount
    };

    int GroupType_ID() const { return GetIntegerProperty(intGroupType_ID); }
    void SetGroupType_ID(int aValue) { SetIntegerProperty(intGroupType_ID, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    bool ReadOnly() const { return GetBooleanProperty(boolReadOnly); }
    void SetReadOnly(bool aValue) { SetBooleanProperty(boolReadOnly, aValue); }
    // "Strona analityczna - pokaż na początku listy": the list shows the group first.
    bool TopOfList() const { return GetBooleanProperty(boolTopOfList); }
    void SetTopOfList(bool aValue) { SetBooleanProperty(boolTopOfList, aValue); }

    static std::unique_ptr<TPersonGroup> CreateFromJSON(const QString &aText);
    virtual std::unique_ptr<TPersonGroup> Duplicate() const;
    virtual QString Caption() const { return QStringLiteral("Grupa"); }
    using TDatabaseItem::DisplayTypeName;
    QString DisplayTypeName() override { return QStringLiteral("Grupy mieszkańców"); }

    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    using TDatabaseItem::CanDeleteFromDatabase;
    bool CanDeleteFromDatabase(TObject *ASource) override;
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;
    // The group filter tree (aParams unused).
    using TDatabaseItem::Filters;
    void Filters(TFilterList *AFilter, const TVariantArray &aParams, TdmMain *dmMain) override;

    // The name of the type, read from the server (not through the cache); empty when none.
    static QString GetGroupTypeName(int aGroupTypeId, TdmMain *dmMain);
    // The group's members ("GeAllInGroup": PersonID, FirstName, LastName, PESEL); the server's
    // failure reaches the caller.
    static std::unique_ptr<TClientDataSet> GetAllInGroup(int aPersonGroup_ID, TdmMain *dmMain);

protected:
    TPersonGroup() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

// The list's row test: False for a row marked "ReadOnly"; otherwise True when the rows have no
// "_Count" column, else only when it is 0. False without a data set.
bool RowMayBeDeleted(TObject *ASource);

// A process-wide cache of items by id: each entry an owned copy.
template <class T> class TItemCache
{
public:
    bool Contains(int aId) const { return FItems.count(aId) > 0; }
    const T *Find(int aId) const
    {
        const auto found = FItems.find(aId);
        return found == FItems.end() ? nullptr : found->second.get();
    }
    // The entry of aItem's id assigns aItem, or a copy of it is added.
    void Put(const T &aItem)
    {
        std::unique_ptr<T> &entry = FItems[aItem.Id()];
        if (!entry)
            entry = Create<T>();
        entry->Assign(&aItem);
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::map<int, std::unique_ptr<T>> FItems;
};

TItemCache<TPersonGroupType> &PersonGroupTypeCache();
TItemCache<TPersonGroup> &PersonGroupCache();
// Empties both (the program's end; tests).
void ClearPersonGroupCaches();

} // namespace PersonGroups
