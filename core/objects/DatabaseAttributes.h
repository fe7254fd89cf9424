#pragma once

#include "core/objects/BasicClasses.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// pmRead: read from the server, never written (a name joined from another table); pmWrite:
// written, never read back (a password, an insert-only switch).
enum TPropertyMode
{
    pmRead,
    pmWrite,
    pmReadWrite,
};

enum TPropertyWriteMode
{
    pwmInsert,
    pwmUpdate,
    pwmInsertUpdate,
};

// Which typed array a property lives in, and how it travels.
class DatabasePropertyType
{
public:
    constexpr explicit DatabasePropertyType(TDatabaseItemPropertyType APropertyType) : FPropertyType(APropertyType) {}
    constexpr DatabasePropertyType(TDatabaseItemPropertyType APropertyType, TPropertyMode APropertyMode,
                                   TPropertyWriteMode APropertyWriteMode)
        : FPropertyMode(APropertyMode), FPropertyType(APropertyType), FPropertyWriteMode(APropertyWriteMode)
    {
    }

    constexpr TDatabaseItemPropertyType PropertyType() const { return FPropertyType; }
    constexpr TPropertyMode PropertyMode() const { return FPropertyMode; }
    constexpr TPropertyWriteMode PropertyWriteMode() const { return FPropertyWriteMode; }

private:
    TPropertyMode FPropertyMode = pmReadWrite;
    TDatabaseItemPropertyType FPropertyType;
    TPropertyWriteMode FPropertyWriteMode = pwmInsertUpdate;
};

// The data-set column that feeds a property; ParentKey: the column holds the owner's id.
class DatabaseFieldName
{
public:
    constexpr explicit DatabaseFieldName(const char *AFieldName, bool AParentKey = false)
        : FFieldName(AFieldName), FParentKey(AParentKey)
    {
    }

    QString FieldName() const { return QString::fromUtf8(FFieldName); }
    constexpr bool ParentKey() const { return FParentKey; }

private:
    const char *FFieldName;
    bool FParentKey;
};

// On an id property: the sub-item slot the id refers to, and whether that sub-item depends on
// the item. Carried for the entity writers.
class RefDatabaseItemProperty
{
public:
    constexpr RefDatabaseItemProperty(int APropertyIndex, const char *APropertyName, bool ADependent)
        : FPropertyIndex(APropertyIndex), FPropertyName(APropertyName), FDependent(ADependent)
    {
    }

    constexpr int PropertyIndex() const { return FPropertyIndex; }
    QString PropertyName() const { return QString::fromUtf8(FPropertyName); }
    constexpr bool Dependent() const { return FDependent; }

private:
    int FPropertyIndex;
    const char *FPropertyName;
    bool FDependent;
};

// One property of an attribute-mapped class: its name, its index in its kind's array and the
// attributes it carries. ZeroAsValue marks an integer whose 0 is a value, not "none".
struct TPropertyAttributes
{
    constexpr TPropertyAttributes(const char *aName, int aIndex, std::optional<DatabasePropertyType> aPropertyType,
                                  std::optional<DatabaseFieldName> aFieldName = std::nullopt,
                                  std::optional<RefDatabaseItemProperty> aRefProperty = std::nullopt,
                                  bool aZeroAsValue = false)
        : Name(aName), Index(aIndex), PropertyType(aPropertyType), FieldName(aFieldName), RefProperty(aRefProperty),
          ZeroAsValue(aZeroAsValue)
    {
    }

    const char *Name;
    int Index;
    std::optional<DatabasePropertyType> PropertyType;
    std::optional<DatabaseFieldName> FieldName;
    std::optional<RefDatabaseItemProperty> RefProperty;
    bool ZeroAsValue;
};

// A class's own table; a class without attributed properties of its own has none.
struct TAttributeTable
{
    const TPropertyAttributes *Items;
    std::size_t Count;
};

// Every attributed property of aClass, its ancestors' first.
std::vector<const TPropertyAttributes *> ClassProperties(const TMetaClass &aClass);
