/*
 * Describes which table columns are editable for an interface kind, as a list object holding one
 * item per column. The property arrays are sized from the enum counts, so a new index must stand
 * before its count member. Database reads are passed on to the actions object made in
 * CreateDBActions.
 */
#include "core/dictionaries/BasicInterfaceEnable.h"

#include "core/dictionaries/DBClassesBasic.h"
#include "core/objects/DatabaseItemList.h"

IMPLEMENT_PERSISTENT_CLASS(TBasicInterfaceEnable, TDatabaseItem, "BasicParam")
IMPLEMENT_PERSISTENT_CLASS(TBasicInterfaceEnableList, TDatabaseItem, "BasicParam")

void TBasicInterfaceEnable::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptString, strCount);
}

void TBasicInterfaceEnable::InitPropertyValues()
{
    SetStringLength(strTableName, 30);
    SetStringLength(strColumnName, 30);
}

void TBasicInterfaceEnableList::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    // The first creation parameter, when given, is the kind as an integer.
    if (!aArgs.Params.empty())
        SetKind(static_cast<TBasicInterfaceEnableKind>(aArgs.Params.front().AsInteger()));
    // Comes last, so that setting the kind above does not leave a new list marked as changed.
    SetChanged(false);
}

void TBasicInterfaceEnableList::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TBasicInterfaceEnableList::CreateProperties()
{
    SafeCreateObjectList(TBasicInterfaceEnable::StaticClass(), listItems);
}

void TBasicInterfaceEnableList::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBasicInterfaceEnableList>(this));
}

TBasicInterfaceEnable *TBasicInterfaceEnableList::Find(const QString &aTableName, const QString &aColumnName) const
{
    // A missing list and items of another class are passed over, so both end in nullptr.
    if (const TDatabaseItemList *items = Items())
        for (TDatabaseItem *item : *items)
            if (auto *entry = dynamic_cast<TBasicInterfaceEnable *>(item))
                if (entry->TableName() == aTableName && entry->ColumnName() == aColumnName)
                    return entry;
    return nullptr;
}

bool TBasicInterfaceEnableList::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

QString TBasicInterfaceEnableList::GetTableNameByKind(TBasicInterfaceEnableKind aKind)
{
    return aKind == biekReduction ? QStringLiteral("[dbo].[TCK_FarePriceReductionEdit]") : QString();
}
