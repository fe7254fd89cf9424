#pragma once

#include "platform/dataset/FieldTypes.h"

#include <QString>

#include <memory>
#include <vector>

// One column's definition: name, kind, size (characters of a string; the decimal places of ftBCD
// and ftFMTBcd; 0 for other fixed kinds), precision (digits of ftBCD and ftFMTBcd, 0 when not
// known), the packet's attributes (hidden, read-only, required, link) and, for a nested data set,
// the definitions of its fields.
class TFieldDef
{
public:
    TFieldDef(const QString &aName, TFieldType aDataType, int aSize = 0, bool aRequired = false);

    const QString &Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    bool Required() const { return FAttributes.Contains(TFieldAttribute::faRequired); }
    TFieldAttributes Attributes() const { return FAttributes; }
    int Precision() const { return FPrecision; }
    const std::vector<TFieldDef> &ChildDefs() const;

    void SetName(const QString &aName) { FName = aName; }
    void SetDataType(TFieldType aDataType) { FDataType = aDataType; }
    void SetSize(int aSize) { FSize = aSize; }
    void SetRequired(bool aRequired);
    void SetAttributes(TFieldAttributes aAttributes) { FAttributes = aAttributes; }
    void SetPrecision(int aPrecision) { FPrecision = aPrecision; }
    void SetChildDefs(std::vector<TFieldDef> aDefs);

private:
    QString FName;
    TFieldType FDataType;
    int FSize;
    TFieldAttributes FAttributes;
    int FPrecision = 0;
    std::shared_ptr<const std::vector<TFieldDef>> FChildDefs; // shared: definitions are copied freely
};

// The field definitions of a data set, in column order. Names compare without case.
class TFieldDefs
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside the list.
    const TFieldDef &Items(int aIndex) const;
    TFieldDef &Items(int aIndex);

    // Raises EDatabaseError "Duplicate field name 'X'" when the name is taken.
    TFieldDef &Add(const QString &aName, TFieldType aDataType, int aSize = 0, bool aRequired = false);
    TFieldDef &Add(const TFieldDef &aDef);
    // Adds a definition whose name the caller knows to be new (no SameText look-up).
    TFieldDef &AddNew(const TFieldDef &aDef) { return FItems.emplace_back(aDef); }
    void Clear() { FItems.clear(); }
    int IndexOf(const QString &aName) const; // -1 when absent
    // Raises EDatabaseError "Field 'X' not found" when absent.
    const TFieldDef &Find(const QString &aName) const;

private:
    std::vector<TFieldDef> FItems;
};
