#pragma once

#include "platform/set/Set.h"

#include <QString>

// Field kinds of the client data set. Types 9 and 10 of the data packet both read as strings
// (ftString for single-byte, ftWideString for UTF-16); the other kinds follow the packet's mapping.
// BCD values are Currency (ftBCD) where every value fits it exactly, else exact decimals
// (ftFMTBcd); a nested data set is an ftDataSet field whose rows open as a data set of their own.
enum class TFieldType
{
    ftUnknown,
    ftString,
    ftInteger,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftMemo,
    ftWideString,
    ftLargeint,
    ftWideMemo,
    ftFMTBcd,
    ftDataSet,
};

// Bit n of a packet's field attributes is the member with ordinal n.
enum class TFieldAttribute
{
    faHiddenCol,
    faReadonly,
    faRequired,
    faLink,
};
using TFieldAttributes = TSet<TFieldAttribute>;

enum class TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
};

// "Integer", "String" ...: the names conversion errors and tools print.
QString FieldTypeName(TFieldType aType);
bool IsStringFieldType(TFieldType aType); // ftString, ftWideString, ftMemo, ftWideMemo
