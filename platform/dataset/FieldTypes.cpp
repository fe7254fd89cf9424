/*
 * Gives each field kind a printable name and tells which kinds hold text. Both are plain functions
 * of the enum value and keep no state.
 */
#include "platform/dataset/FieldTypes.h"

QString FieldTypeName(TFieldType aType)
{
    // There is no default branch, so a compiler that checks enum switches can report a kind added
    // without a name here.
    switch (aType) {
    case TFieldType::ftUnknown:
        return QStringLiteral("Unknown");
    case TFieldType::ftString:
        return QStringLiteral("String");
    case TFieldType::ftInteger:
        return QStringLiteral("Integer");
    case TFieldType::ftBoolean:
        return QStringLiteral("Boolean");
    case TFieldType::ftFloat:
        return QStringLiteral("Float");
    case TFieldType::ftCurrency:
        return QStringLiteral("Currency");
    case TFieldType::ftBCD:
        return QStringLiteral("BCD");
    case TFieldType::ftDate:
        return QStringLiteral("Date");
    case TFieldType::ftTime:
        return QStringLiteral("Time");
    case TFieldType::ftDateTime:
        return QStringLiteral("DateTime");
    case TFieldType::ftBlob:
        return QStringLiteral("Blob");
    case TFieldType::ftMemo:
        return QStringLiteral("Memo");
    case TFieldType::ftWideString:
        return QStringLiteral("WideString");
    case TFieldType::ftLargeint:
        return QStringLiteral("Largeint");
    case TFieldType::ftWideMemo:
        return QStringLiteral("WideMemo");
    case TFieldType::ftFMTBcd:
        return QStringLiteral("FMTBcd");
    case TFieldType::ftDataSet:
        return QStringLiteral("DataSet");
    }
    // Reached only by a value that matches no enumerator, for example one cast from an integer.
    return QStringLiteral("Unknown");
}

bool IsStringFieldType(TFieldType aType)
{
    // ftBlob is not among them: its content is bytes, which TField::AsBytes returns without a text
    // conversion.
    return aType == TFieldType::ftString || aType == TFieldType::ftWideString || aType == TFieldType::ftMemo ||
           aType == TFieldType::ftWideMemo;
}
