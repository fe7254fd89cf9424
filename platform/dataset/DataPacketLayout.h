#pragma once

// The descriptive part of a data packet, for the record reader: a bounds-checked cursor, the field
// descriptors (a nested data set's fields as its children) and the data-set properties.

#include "platform/dataset/FieldDefs.h"

#include "platform/dataset/DataPacketFormat.h"

#include <QtEndian>
#include <QString>

#include <optional>
#include <vector>

namespace DataPacketLayout {

// Raises EDatabaseError "invalid data packet: " + aWhat.
using DataPacketFormat::Malformed;

// What a read is of, put into words only when the packet proves short or wrong: a text, a number,
// or a pattern whose %1 and %2 are other such descriptions. It refers to what it is made of and
// lives no longer than they.
class TWhat
{
public:
    TWhat(const QString &aText) : FText(&aText) {}
    explicit TWhat(qint64 aNumber) : FNumber(aNumber) {}
    TWhat(const char *aPattern, const TWhat &aFirst, const TWhat *aSecond = nullptr)
        : FPattern(aPattern), FFirst(&aFirst), FSecond(aSecond)
    {
    }
    QString Text() const;

private:
    const QString *FText = nullptr;
    qint64 FNumber = 0;
    const char *FPattern = nullptr;
    const TWhat *FFirst = nullptr;
    const TWhat *FSecond = nullptr;
};

// A bounds-checked cursor over the packet. Every read states what it reads so that a short packet
// is reported by name.
class TPacketCursor
{
public:
    TPacketCursor(const unsigned char *aBegin, const unsigned char *aEnd) : FBegin(aBegin), FPos(aBegin), FEnd(aEnd) {}

    std::size_t Remaining() const { return static_cast<std::size_t>(FEnd - FPos); }
    std::size_t Offset() const { return static_cast<std::size_t>(FPos - FBegin); }
    const unsigned char *Here() const { return FPos; }
    const unsigned char *End() const { return FEnd; }
    // Moves to aPos, which the caller has checked lies between here and the end.
    void MoveTo(const unsigned char *aPos) { FPos = aPos; }
    const unsigned char *Take(std::size_t aCount, const TWhat &aWhat);
    quint8 UInt8(const TWhat &aWhat) { return *Take(1, aWhat); }
    quint16 UInt16(const TWhat &aWhat) { return qFromLittleEndian<quint16>(Take(2, aWhat)); }
    quint32 UInt32(const TWhat &aWhat) { return qFromLittleEndian<quint32>(Take(4, aWhat)); }
    qint32 Int32(const TWhat &aWhat) { return qFromLittleEndian<qint32>(Take(4, aWhat)); }
    // An unsigned number of 1, 2 or 4 bytes.
    quint32 Unsigned(int aSize, const TWhat &aWhat);
    QString Name(const TWhat &aWhat);

private:
    const unsigned char *FBegin;
    const unsigned char *FPos;
    const unsigned char *FEnd;
};

// How one field's values are read from a record. The last three have values of varying size.
enum class TValueOp : quint8
{
    Int8,
    Int16,
    Int32,
    UInt8,
    UInt16,
    UInt32, // into Int64
    Int64,
    UInt64,
    Bool,
    Float32,
    Float64,
    Money,       // a float read as Currency
    BcdCurrency, // a BCD slot read as Currency, which must hold it exactly
    BcdDecimal,  // a BCD slot read as TDecimal
    Date,
    Time,
    DateTime,
    SqlTimeStamp, // also the one with an offset, whose last four bytes are the offset
    Varying,      // length prefix of Width bytes, then the bytes
    Fixed,        // Width bytes
    Nested,       // a record count, then the nested records
};

struct TFieldLayout
{
    QString Name;
    int Index = 0; // among all descriptors, in packet order
    TFieldType Type = TFieldType::ftUnknown;
    TValueOp Op = TValueOp::Int32;
    int Width = 0;         // bytes of a fixed value in a record, or of a varying value's length prefix
    bool Utf16 = false;    // the bytes are UTF-16LE: their length must be even
    bool CutAtNul = false; // a fixed-size string ends at its first NUL
    int Size = 0;          // the definition's size: characters of a string, places of a BCD
    int Precision = 0;     // digits of a BCD
    TFieldAttributes Attributes;
    std::vector<TFieldLayout> Children; // the fields of a nested data set
};

struct TPacketLayout
{
    std::vector<TFieldLayout> Fields; // the top level
    std::optional<quint32> Lcid;
    std::vector<qint32> ChangeLog; // triples: record, record it replaces, action
};

// Reads aFieldCount descriptors and the property lists that follow them. aDecimal names, by
// descriptor index, BCD fields to read as decimals although their declared precision and places
// would fit Currency (a value has shown that they do not).
TPacketLayout ReadLayout(TPacketCursor &aCursor, quint16 aFieldCount, const std::vector<bool> &aDecimal);

std::vector<TFieldDef> FieldDefsOf(const std::vector<TFieldLayout> &aFields);

} // namespace DataPacketLayout
