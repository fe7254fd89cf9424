#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

// The binary property stream the report engine's designer writes into `PropData` attributes (the
// report's data sets and variables up to the 4.x engines, pictures, rich text). Values keep their
// type tag and, where they are numbers, their bytes, so that a stream read and written back is the
// same stream.
enum class TPropValueType : unsigned char
{
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

struct TPropItem;

struct TPropValue
{
    TPropValueType Type = TPropValueType::vaNull;
    // Integers; Booleans as 0/1.
    qint64 Int = 0;
    // Strings and identifiers as their bytes (ANSI or UTF-8 as stored; wide strings as UTF-8),
    // binary data, and the raw bytes of floating-point values.
    QByteArray Bytes;
    // vaList: its values. vaSet: its names (as vaIdent values).
    std::vector<TPropValue> Items;
    // vaCollection: its items, each a property list, with the item's optional order value.
    struct TCollectionItem
    {
        bool HasOrder = false;
        std::unique_ptr<TPropValue> Order;
        std::vector<TPropItem> Properties;
    };
    std::vector<TCollectionItem> Collection;

    QString AsText() const;
    static TPropValue String(const QString &aText);
};

struct TPropItem
{
    QByteArray Name;
    TPropValue Value;
};

// Reads a property list (name/value pairs up to an empty name). Malformed or truncated data raise
// EPropStreamError; `aConsumed`, when given, receives the number of bytes the list took.
std::vector<TPropItem> ReadPropList(QByteArrayView aData, qsizetype *aConsumed = nullptr);
QByteArray WritePropList(const std::vector<TPropItem> &aItems);

const TPropItem *FindProp(const std::vector<TPropItem> &aItems, QByteArrayView aName);
TPropItem *FindProp(std::vector<TPropItem> &aItems, QByteArrayView aName);

// Uppercase hexadecimal as the engine writes it, and back (either case; odd length or other
// characters raise EPropStreamError).
QByteArray ToHex(QByteArrayView aData);
QByteArray FromHex(QByteArrayView aHex);
