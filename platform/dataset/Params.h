#pragma once

#include "platform/dataset/FieldTypes.h"
#include "platform/variant/Variant.h"

#include <QString>

#include <memory>
#include <vector>

enum class TParamType
{
    ptUnknown,
    ptInput,
    ptOutput,
    ptInputOutput,
    ptResult,
};

// One data-set parameter: a named value that travels with the data set (the data module keeps its
// "@Init" and "@Search" texts in these). A new parameter holds Null.
class TParam
{
public:
    TParam(const QString &aName, TFieldType aDataType, TParamType aParamType);

    const QString &Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    TParamType ParamType() const { return FParamType; }
    void SetDataType(TFieldType aDataType) { FDataType = aDataType; }

    const Variant &Value() const { return FValue; }
    void SetValue(const Variant &aValue) { FValue = aValue; }
    bool IsNull() const { return FValue.IsEmptyOrNull(); }
    void Clear() { FValue = Variant::Null(); }

    // Null reads as "" and 0; other conversions are the Variant's.
    QString AsString() const { return VarToStr(FValue); }
    qint32 AsInteger() const { return IsNull() ? 0 : FValue.AsInteger(); }
    void SetAsString(const QString &aValue);
    void SetAsInteger(qint32 aValue);

private:
    QString FName;
    TFieldType FDataType;
    TParamType FParamType;
    Variant FValue = Variant::Null();
};

// The parameters of a data set; names compare without case. Parameters are owned here and stay
// valid until removed by Clear.
class TParams
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TParam &Items(int aIndex) const; // raises EListError outside the list

    TParam &CreateParam(TFieldType aDataType, const QString &aName, TParamType aParamType);
    TParam *FindParam(const QString &aName) const; // nullptr when absent
    // Raises EDatabaseError "Parameter 'X' not found".
    TParam &ParamByName(const QString &aName) const;
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};
