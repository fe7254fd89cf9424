#pragma once

#include "core/objects/BasicClasses.h"

#include <QString>

// The interface kinds whose editable columns are listed per table.
enum TBasicInterfaceEnableKind
{
    biekReduction,
};

// One editable column: its table and column name (at most 30 characters each).
class TBasicInterfaceEnable : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBasicInterfaceEnable)

public:
    enum TStringIndex
    {
        strTableName,
        strColumnName,
        strCount
    };

    QString TableName() const { return GetStringProperty(strTableName); }
    void SetTableName(const QString &aValue) { SetStringProperty(strTableName, aValue); }
    QString ColumnName() const { return GetStringProperty(strColumnName); }
    void SetColumnName(const QString &aValue) { SetStringProperty(strColumnName, aValue); }

protected:
    TBasicInterfaceEnable() = default;
    void InitPropertyArrays() override;
    void InitPropertyValues() override;
};

// The editable columns of one interface kind. The feature that uses the list fills it; reading
// from the server answers false.
class TBasicInterfaceEnableList : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBasicInterfaceEnableList)

public:
    enum TIntegerIndex
    {
        intKind,
        intCount
    };
    enum TObjectListIndex
    {
        listItems,
        listCount
    };

    TBasicInterfaceEnableKind Kind() const
    {
        return static_cast<TBasicInterfaceEnableKind>(GetIntegerProperty(intKind));
    }
    void SetKind(TBasicInterfaceEnableKind aValue) { SetIntegerProperty(intKind, aValue); }
    TDatabaseItemList *Items() const { return GetObjectListProperty(listItems); }

    // The first item with both names equal (case-sensitive); nullptr when none.
    TBasicInterfaceEnable *Find(const QString &aTableName, const QString &aColumnName) const;
    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    // "[dbo].[TCK_FarePriceReductionEdit]" for biekReduction; empty for other kinds.
    static QString GetTableNameByKind(TBasicInterfaceEnableKind aKind);

protected:
    TBasicInterfaceEnableList() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};
