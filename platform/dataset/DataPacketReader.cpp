#include "platform/dataset/DataPacket.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/CodePages.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

using namespace DataPacketFormat;

void DataPacketFormat::Malformed(const QString &aWhat)
{
    throw EDatabaseError(QStringLiteral("invalid data packet: ") + aWhat);
}

namespace {

// How one field's values are read from a record.
enum class TValueOp : quint8
{
    Int8,
    Int16,
    Int32,
    UInt8,
    UInt16,
    UInt32,  // into Int64
    Int64,
    UInt64,
    Bool,
    Float32,
    Float64,
    Money,   // a float read as Currency
    BCD,
    Date,
    Time,
    DateTime,
    Varying,  // length prefix of Width bytes, then the bytes
    Fixed,    // Width bytes
};

struct TFieldLayout
{
    QString Name;
    TFieldType Type = TFieldType::ftUnknown;
    TValueOp Op = TValueOp::Int32;
    int Width = 0;       // fixed size, or the size of a varying field's length prefix
    bool Utf16 = false;  // the bytes are UTF-16LE: their length must be even
    bool CutAtNul = false;  // a fixed-size string ends at its first NUL
    int DeclaredWidth = 0;
    TFieldAttributes Attributes;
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
    const unsigned char *Take(std::size_t aCount, const QString &aWhat)
    {
        if (Remaining() < aCount)
            Malformed(QStringLiteral("the packet ends inside %1").arg(aWhat));
        const unsigned char *at = FPos;
        FPos += aCount;
        return at;
    }
    quint8 UInt8(const QString &aWhat) { return *Take(1, aWhat); }
    quint16 UInt16(const QString &aWhat) { return qFromLittleEndian<quint16>(Take(2, aWhat)); }
    quint32 UInt32(const QString &aWhat) { return qFromLittleEndian<quint32>(Take(4, aWhat)); }
    qint32 Int32(const QString &aWhat) { return qFromLittleEndian<qint32>(Take(4, aWhat)); }
    // An unsigned number of 1, 2 or 4 bytes.
    quint32 Unsigned(int aSize, const QString &aWhat)
    {
        switch (aSize) {
        case 1: return UInt8(aWhat);
        case 2: return UInt16(aWhat);
        case 4: return UInt32(aWhat);
        default: Malformed(QStringLiteral("%1 has the invalid length prefix size %2").arg(aWhat).arg(aSize));
        }
    }
    QString Name(const QString &aWhat)
    {
        const quint8 length = UInt8(aWhat);
        const unsigned char *name = Take(length, aWhat);
        return DecodeCp1250(QByteArrayView(name, length));
    }

private:
    const unsigned char *FBegin;
    const unsigned char *FPos;
    const unsigned char *FEnd;
};

struct TProperty
{
    QString Name;
    quint32 Number = 0;  // a fixed property of 1, 2 or 4 bytes
    QString Text;        // a varying property
};

TProperty ReadProperty(TPacketCursor &aCursor, const QString &aOwner)
{
    TProperty property;
    property.Name = aCursor.Name(QStringLiteral("a property name of %1").arg(aOwner));
    const QString what = QStringLiteral("property '%1' of %2").arg(property.Name, aOwner);
    const quint16 size = aCursor.UInt16(what);
    const quint16 type = aCursor.UInt16(what);
    if (type & ArrayFlag) {
        const quint32 count = aCursor.UInt32(what);
        const quint64 bytes = quint64(count) * size;
        if (bytes > aCursor.Remaining())
            Malformed(QStringLiteral("the %1 elements of %2 exceed the data").arg(count).arg(what));
        aCursor.Take(static_cast<std::size_t>(bytes), what);
    } else if (type & VaryingFlag) {
        const quint32 length = aCursor.Unsigned(size, what);
        const unsigned char *text = aCursor.Take(length, what);
        if ((type & TypeMask) == ptWideString)
            property.Text = QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length / 2);
        else
            property.Text = DecodeCp1250(QByteArrayView(text, length));
    } else {
        const unsigned char *value = aCursor.Take(size, what);
        if (size == 1)
            property.Number = value[0];
        else if (size == 2)
            property.Number = qFromLittleEndian<quint16>(value);
        else if (size == 4)
            property.Number = qFromLittleEndian<quint32>(value);
    }
    return property;
}

void CheckPropertyCount(const TPacketCursor &aCursor, quint16 aCount, const QString &aOwner)
{
    // A property takes at least its name length, size and type.
    if (std::size_t(aCount) * 5 > aCursor.Remaining())
        Malformed(QStringLiteral("the property count %1 of %2 exceeds the data").arg(aCount).arg(aOwner));
}

[[noreturn]] void BadSize(const TFieldLayout &aField, int aSize)
{
    Malformed(QStringLiteral("field '%1' has the invalid size %2 for its type").arg(aField.Name).arg(aSize));
}

void ChooseOp(TFieldLayout &aField, quint16 aType, int aSize, const QString &aSubType)
{
    const quint16 base = aType & TypeMask;
    const bool varying = (aType & VaryingFlag) != 0;
    if (aType & ArrayFlag)
        Malformed(QStringLiteral("field '%1' is an array field, which is not supported").arg(aField.Name));
    aField.Width = aSize;
    switch (base) {
    case ptSignedInt:
    case ptUnsignedInt: {
        const bool sign = base == ptSignedInt;
        switch (aSize) {
        case 1: aField.Op = sign ? TValueOp::Int8 : TValueOp::UInt8; aField.Type = TFieldType::ftInteger; break;
        case 2: aField.Op = sign ? TValueOp::Int16 : TValueOp::UInt16; aField.Type = TFieldType::ftInteger; break;
        // An unsigned 32-bit value does not fit an integer field: it keeps all its bits as a 64-bit one.
        case 4:
            aField.Op = sign ? TValueOp::Int32 : TValueOp::UInt32;
            aField.Type = sign ? TFieldType::ftInteger : TFieldType::ftLargeint;
            break;
        case 8: aField.Op = sign ? TValueOp::Int64 : TValueOp::UInt64; aField.Type = TFieldType::ftLargeint; break;
        default: BadSize(aField, aSize);
        }
        return;
    }
    case ptBoolean:
        if (aSize != 1 && aSize != 2 && aSize != 4)
            BadSize(aField, aSize);
        aField.Op = TValueOp::Bool;
        aField.Type = TFieldType::ftBoolean;
        return;
    case ptFloat:
        if (aSize != 4 && aSize != 8)
            BadSize(aField, aSize);
        if (aSubType.compare(QLatin1String("Money"), Qt::CaseInsensitive) == 0) {
            aField.Op = TValueOp::Money;
            aField.Type = TFieldType::ftCurrency;
        } else {
            aField.Op = aSize == 8 ? TValueOp::Float64 : TValueOp::Float32;
            aField.Type = TFieldType::ftFloat;
        }
        return;
    case ptBCD:
        if (aSize < 3 || aSize > BcdSize)
            BadSize(aField, aSize);
        aField.Op = TValueOp::BCD;
        aField.Type = TFieldType::ftBCD;
        return;
    case ptDate:
    case ptTime:
        if (aSize != 4)
            BadSize(aField, aSize);
        aField.Op = base == ptDate ? TValueOp::Date : TValueOp::Time;
        aField.Type = base == ptDate ? TFieldType::ftDate : TFieldType::ftTime;
        return;
    case ptDateTime:
        if (aSize != 8)
            BadSize(aField, aSize);
        aField.Op = TValueOp::DateTime;
        aField.Type = TFieldType::ftDateTime;
        return;
    case ptString:
    case ptWideString:
    case ptBytes: {
        if (varying && aSize != 1 && aSize != 2 && aSize != 4)
            Malformed(QStringLiteral("field '%1' has the invalid length prefix size %2").arg(aField.Name).arg(aSize));
        aField.Op = varying ? TValueOp::Varying : TValueOp::Fixed;
        const auto isSubType = [&aSubType](const char *aName) {
            return aSubType.compare(QLatin1String(aName), Qt::CaseInsensitive) == 0;
        };
        if (isSubType("WideText")) {
            aField.Type = TFieldType::ftWideMemo;
        } else if (isSubType("Text")) {
            aField.Type = base == ptWideString ? TFieldType::ftWideMemo : TFieldType::ftMemo;
        } else if (base == ptBytes || isSubType("Binary") || isSubType("Graphics")) {
            aField.Type = TFieldType::ftBlob;
        } else {
            aField.Type = base == ptWideString ? TFieldType::ftWideString : TFieldType::ftString;
            aField.CutAtNul = !varying;
        }
        aField.Utf16 = aField.Type == TFieldType::ftWideString || aField.Type == TFieldType::ftWideMemo;
        return;
    }
    default:
        Malformed(QStringLiteral("field '%1' has the unsupported type %2").arg(aField.Name).arg(base));
    }
}

TFieldLayout ReadFieldDescriptor(TPacketCursor &aCursor, int aIndex)
{
    TFieldLayout field;
    const QString where = QStringLiteral("the descriptor of field %1").arg(aIndex + 1);
    field.Name = aCursor.Name(where);
    const quint16 size = aCursor.UInt16(where);
    const quint16 type = aCursor.UInt16(where);
    field.Attributes = TFieldAttributes::FromInt(aCursor.UInt16(where) & 0x0F);
    const quint16 propertyCount = aCursor.UInt16(where);
    const QString owner = QStringLiteral("field '%1'").arg(field.Name);
    CheckPropertyCount(aCursor, propertyCount, owner);
    QString subType;
    for (int i = 0; i < propertyCount; ++i) {
        const TProperty property = ReadProperty(aCursor, owner);
        if (property.Name.compare(QLatin1String("SUBTYPE"), Qt::CaseInsensitive) == 0)
            subType = property.Text;
        else if (property.Name.compare(QLatin1String("WIDTH"), Qt::CaseInsensitive) == 0)
            field.DeclaredWidth = static_cast<int>(std::min<quint32>(property.Number, 0x7FFFFFFF));
    }
    ChooseOp(field, type, size, subType);
    return field;
}

// Reads the BCD record (precision, sign and places, packed digits) as Currency's raw value.
bool BcdToCurrencyRaw(const unsigned char *aBcd, int aSize, qint64 &aRaw)
{
    const int precision = aBcd[0];
    const int places = aBcd[1] & 0x3F;
    const bool negative = (aBcd[1] & 0x80) != 0;
    if (precision > (aSize - 2) * 2 || places > precision)
        return false;
    // Keep the digits down to the fourth decimal, round on the next one.
    const int kept = precision - places + std::min(places, 4);
    quint64 value = 0;
    bool roundUp = false;
    for (int i = 0; i < precision; ++i) {
        const unsigned char byte = aBcd[2 + i / 2];
        const int digit = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
        if (digit > 9)
            return false;
        if (i < kept) {
            if (value > (quint64(std::numeric_limits<qint64>::max()) - static_cast<quint64>(digit)) / 10)
                return false;
            value = value * 10 + static_cast<quint64>(digit);
        } else if (i == kept) {
            roundUp = digit >= 5;
        }
    }
    for (int i = places; i < 4; ++i) {
        if (value > quint64(std::numeric_limits<qint64>::max()) / 10)
            return false;
        value *= 10;
    }
    if (roundUp)
        ++value;
    if (value > quint64(std::numeric_limits<qint64>::max()))
        return false;
    aRaw = negative ? -static_cast<qint64>(value) : static_cast<qint64>(value);
    return true;
}

// Where one field's values go: the column's arrays, fixed for the whole read.
struct TFieldTarget
{
    const TFieldLayout *Layout;
    TValueOp Op;
    std::size_t Width;
    quint64 *Nulls;
    qint32 *Int32s;
    qint64 *Int64s;
    quint8 *Bools;
    double *Doubles;
    TSpan *Spans;
};

class TRecordReader
{
public:
    TRecordReader(TDataStore &aStore, const std::vector<TFieldLayout> &aFields, TPacketCursor &aCursor);

    // Reads aCount records; returns how many were kept.
    quint32 Read(quint32 aCount);

private:
    [[noreturn]] void Bad(quint32 aRecord, const TFieldTarget &aField, const QString &aWhat) const
    {
        Malformed(QStringLiteral("record %1: %2 of field '%3'").arg(aRecord + 1).arg(aWhat, aField.Layout->Name));
    }
    [[noreturn]] static void Truncated(quint32 aRecord)
    {
        Malformed(QStringLiteral("the packet ends inside record %1").arg(aRecord + 1));
    }
    void ReadBytes(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *&aPos,
                   const unsigned char *aEnd);
    void ReadConverted(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *aPos);

    TDataStore &FStore;
    std::vector<TFieldTarget> FTargets;
    TPacketCursor &FCursor;
    char *FPool = nullptr;
    std::size_t FPoolSize = 0;
};

TRecordReader::TRecordReader(TDataStore &aStore, const std::vector<TFieldLayout> &aFields, TPacketCursor &aCursor)
    : FStore(aStore), FCursor(aCursor)
{
    for (std::size_t i = 0; i < aFields.size(); ++i) {
        TColumn &column = aStore.Column(static_cast<int>(i));
        FTargets.push_back(TFieldTarget{&aFields[i], aFields[i].Op, static_cast<std::size_t>(aFields[i].Width),
                                        column.Nulls.data(), column.Int32s.data(), column.Int64s.data(),
                                        column.Bools.data(), column.Doubles.data(), column.Spans.data()});
    }
}

quint32 TRecordReader::Read(quint32 aCount)
{
    const std::size_t fieldCount = FTargets.size();
    const std::size_t statusBytes = (fieldCount + 3) / 4;
    // Every text and blob byte comes from the packet, so room for the rest of the packet is room
    // enough: the pool is written in place and never moves while the records are read.
    TPodArray<char> &pool = FStore.Pool();
    pool.reserve(FCursor.Remaining());
    FPool = pool.data();
    FPoolSize = 0;

    const unsigned char *pos = FCursor.Here();
    const unsigned char *const end = FCursor.End();
    quint32 row = 0;
    for (quint32 record = 0; record < aCount; ++record) {
        if (static_cast<std::size_t>(end - pos) < 1 + statusBytes)
            Truncated(record);
        const quint8 status = *pos++;
        const unsigned char *fieldStatus = pos;
        pos += statusBytes;
        const std::size_t poolMark = FPoolSize;
        const quint64 nullBit = quint64(1) << (row & 63);
        const std::size_t nullWord = row >> 6;
        for (std::size_t i = 0; i < fieldCount; ++i) {
            const TFieldTarget &field = FTargets[i];
            const unsigned fieldState = (fieldStatus[i >> 2] >> ((i & 3) * 2)) & 3;
            if (fieldState != 0) {
                // "Not changed" (2) carries no value either: without the change log it reads as NULL.
                if (fieldState == 3)
                    Bad(record, field, QStringLiteral("the undefined field status 3"));
                field.Nulls[nullWord] |= nullBit;
                continue;
            }
            if (field.Op == TValueOp::Varying || field.Op == TValueOp::Fixed) {
                ReadBytes(field, record, row, pos, end);
                continue;
            }
            if (static_cast<std::size_t>(end - pos) < field.Width)
                Truncated(record);
            switch (field.Op) {
            case TValueOp::Int32: field.Int32s[row] = qFromLittleEndian<qint32>(pos); break;
            case TValueOp::Int64: field.Int64s[row] = qFromLittleEndian<qint64>(pos); break;
            case TValueOp::Float64: field.Doubles[row] = qFromLittleEndian<double>(pos); break;
            case TValueOp::Bool: {
                bool value = false;
                for (std::size_t b = 0; b < field.Width; ++b)
                    value = value || pos[b] != 0;
                field.Bools[row] = value ? 1 : 0;
                break;
            }
            case TValueOp::DateTime: {
                const double stamp = qFromLittleEndian<double>(pos);
                if (!(stamp >= MSecsPerDayInt && stamp <= MaxTimeStampMSec))  // day 1 is 0001-01-01
                    Bad(record, field, QStringLiteral("a date-time out of range"));
                const auto total = static_cast<qint64>(stamp + 0.5);  // stamp > 0: rounds half up
                field.Doubles[row] = ComposeDateTime(total / MSecsPerDayInt - DateDelta, total % MSecsPerDayInt);
                break;
            }
            default: ReadConverted(field, record, row, pos); break;
            }
            pos += field.Width;
        }
        if (status & (RecordOriginal | RecordDeleted)) {
            // The next kept record overwrites this row; clear what this one marked.
            FPoolSize = poolMark;
            for (const TFieldTarget &field : FTargets)
                field.Nulls[nullWord] &= ~nullBit;
        } else {
            ++row;
        }
    }
    pool.resize(FPoolSize);
    FCursor.MoveTo(pos);
    return row;
}

void TRecordReader::ReadBytes(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *&aPos,
                              const unsigned char *aEnd)
{
    const unsigned char *p = aPos;
    std::size_t length = aField.Width;
    if (static_cast<std::size_t>(aEnd - p) < length)
        Truncated(aRecord);
    if (aField.Op == TValueOp::Varying) {
        length = aField.Width == 1 ? p[0] : aField.Width == 2 ? qFromLittleEndian<quint16>(p) : qFromLittleEndian<quint32>(p);
        p += aField.Width;
        if (length > static_cast<std::size_t>(aEnd - p))
            Bad(aRecord, aField, QStringLiteral("the length %1 runs past the end of the packet").arg(length));
    }
    aPos = p + length;
    std::size_t stored = length;
    if (aField.Layout->CutAtNul) {
        if (const void *nul = std::memchr(p, 0, length))
            stored = static_cast<std::size_t>(static_cast<const unsigned char *>(nul) - p);
    }
    if (aField.Layout->Utf16 && stored % 2 != 0)
        Bad(aRecord, aField, QStringLiteral("an odd byte length %1 of UTF-16 text").arg(stored));
    if (stored > std::numeric_limits<quint32>::max() - FPoolSize)
        Malformed(QStringLiteral("the text and binary values exceed 4 GB"));
    // A short value is copied as a fixed 32-byte block when both sides have the room: the pool
    // lags behind the packet, so 32 bytes left in the packet mean 32 bytes left in the pool.
    constexpr std::size_t Block = 32;
    if (stored <= Block && static_cast<std::size_t>(aEnd - p) >= Block)
        std::memcpy(FPool + FPoolSize, p, Block);
    else
        std::memcpy(FPool + FPoolSize, p, stored);
    aField.Spans[aRow] = TSpan{static_cast<quint32>(FPoolSize), static_cast<quint32>(stored)};
    FPoolSize += stored;
}

void TRecordReader::ReadConverted(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *p)
{
    switch (aField.Op) {
    case TValueOp::Int8: aField.Int32s[aRow] = static_cast<qint8>(p[0]); break;
    case TValueOp::Int16: aField.Int32s[aRow] = qFromLittleEndian<qint16>(p); break;
    case TValueOp::UInt8: aField.Int32s[aRow] = p[0]; break;
    case TValueOp::UInt16: aField.Int32s[aRow] = qFromLittleEndian<quint16>(p); break;
    case TValueOp::UInt32: aField.Int64s[aRow] = qFromLittleEndian<quint32>(p); break;
    case TValueOp::UInt64: {
        const quint64 value = qFromLittleEndian<quint64>(p);
        if (value > quint64(std::numeric_limits<qint64>::max()))
            Bad(aRecord, aField, QStringLiteral("an unsigned value beyond the 64-bit integer range"));
        aField.Int64s[aRow] = static_cast<qint64>(value);
        break;
    }
    case TValueOp::Float32: aField.Doubles[aRow] = qFromLittleEndian<float>(p); break;
    case TValueOp::Money: {
        const double value = aField.Width == 8 ? qFromLittleEndian<double>(p) : qFromLittleEndian<float>(p);
        // Currency holds up to 2^63 ten-thousandths.
        if (!(std::fabs(value) < 9.2233720368547758e14))
            Bad(aRecord, aField, QStringLiteral("a currency value out of range"));
        aField.Int64s[aRow] = Currency::FromDouble(value).Raw();
        break;
    }
    case TValueOp::BCD: {
        qint64 raw = 0;
        if (!BcdToCurrencyRaw(p, static_cast<int>(aField.Width), raw))
            Bad(aRecord, aField, QStringLiteral("an invalid or out-of-range BCD value"));
        aField.Int64s[aRow] = raw;
        break;
    }
    case TValueOp::Date: {
        const qint32 day = qFromLittleEndian<qint32>(p);
        if (day < 1 || day > MaxTimeStampDay)
            Bad(aRecord, aField, QStringLiteral("a date out of range"));
        aField.Doubles[aRow] = static_cast<double>(qint64(day) - DateDelta);
        break;
    }
    case TValueOp::Time: {
        const qint32 msec = qFromLittleEndian<qint32>(p);
        if (msec < 0 || msec >= MSecsPerDayInt)
            Bad(aRecord, aField, QStringLiteral("a time of day out of range"));
        aField.Doubles[aRow] = msec / MSecsPerDay;
        break;
    }
    default: break;
    }
}

}  // namespace

std::unique_ptr<TDataStore> ReadDataPacket(QByteArrayView aPacket)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(aPacket.data());
    TPacketCursor cursor(begin, begin + aPacket.size());
    if (aPacket.size() < HeaderSize)
        Malformed(QStringLiteral("%1 bytes are too few for the header").arg(aPacket.size()));
    if (std::memcmp(cursor.Take(4, QString()), Signature, 4) != 0)
        Malformed(QStringLiteral("wrong signature"));
    const QString header = QStringLiteral("the header");
    cursor.Int32(header);  // version
    cursor.Int32(header);
    const quint16 fieldCount = cursor.UInt16(header);
    const qint32 recordCount = cursor.Int32(header);
    cursor.Int32(header);
    const quint16 headerSize = cursor.UInt16(header);
    if (recordCount < 0)
        Malformed(QStringLiteral("negative record count %1").arg(recordCount));
    // A field descriptor takes at least its name length, size, type, attributes and property count.
    if (std::size_t(fieldCount) * 9 > cursor.Remaining())
        Malformed(QStringLiteral("the field count %1 exceeds the data").arg(fieldCount));

    std::vector<TFieldLayout> fields;
    fields.reserve(fieldCount);
    for (int i = 0; i < fieldCount; ++i)
        fields.push_back(ReadFieldDescriptor(cursor, i));
    const quint16 propertyCount = cursor.UInt16(QStringLiteral("the data set properties"));
    CheckPropertyCount(cursor, propertyCount, QStringLiteral("the data set"));
    for (int i = 0; i < propertyCount; ++i)
        ReadProperty(cursor, QStringLiteral("the data set"));
    if ((cursor.Offset() & 0xFFFF) != headerSize)
        Malformed(QStringLiteral("the header size %1 does not match the %2 bytes of header and field descriptors")
                      .arg(headerSize)
                      .arg(cursor.Offset()));

    const std::size_t minimalRecord = 1 + (std::size_t(fieldCount) + 3) / 4;
    if (std::size_t(recordCount) > cursor.Remaining() / minimalRecord)
        Malformed(QStringLiteral("the record count %1 exceeds the data").arg(recordCount));

    std::vector<TFieldDef> defs;
    defs.reserve(fields.size());
    for (const TFieldLayout &field : fields) {
        TFieldDef &def = defs.emplace_back(field.Name, field.Type, field.DeclaredWidth);
        def.SetAttributes(field.Attributes);
    }
    auto store = std::make_unique<TDataStore>(defs);
    store->AllocateRecords(static_cast<quint32>(recordCount));
    TRecordReader reader(*store, fields, cursor);
    const quint32 kept = reader.Read(static_cast<quint32>(recordCount));
    store->TruncateRecords(kept);
    store->ShrinkToFit();
    return store;
}
