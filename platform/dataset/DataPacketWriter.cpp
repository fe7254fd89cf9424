/*
 * Turns tabular data into the bytes of a data packet, by two routes that share one format.
 * WriteDataPacket walks a finished store, while TDataPacketWriter is fed values one by one:
 * BeginRecord, one call for each field in order, and Finish at the end. Both take field
 * descriptors from LayoutOf, write them with WriteHeader and put numbers down through
 * TPacketBuffer. A record is a zero byte, status bytes with two bits per field, then the values
 * that are not null. The store route measures its strings before writing; the other writes
 * one-byte string lengths and lets Finish widen them.
 */
#include "platform/dataset/DataPacketWriter.h"

#include "platform/dataset/DataPacket.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/CodePages.h"

#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

using namespace DataPacketFormat;

namespace {

// The bytes of a packet under construction, little-endian, in a QByteArray or (the records the
// writer gathers, appended to field by field) a std::string, whose appends cost a fraction of
// QByteArray's.
template <class TBytes> class TPacketBuffer
{
public:
    explicit TPacketBuffer(TBytes &aBytes) : Bytes(aBytes) {}
    TBytes &Bytes;

    void UInt8(quint8 aValue) { Bytes.push_back(static_cast<char>(aValue)); }
    // The argument's type alone decides how many bytes are written, so callers cast to the exact
    // width the format wants; a quint16 of 300 goes out as 2C 01.
    template <class T> void Number(T aValue)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(aValue, bytes);
        Bytes.append(bytes, sizeof(T));
    }
    void Raw(const char *aData, qsizetype aSize)
    {
        if constexpr (std::is_same_v<TBytes, QByteArray>)
            Bytes.append(aData, aSize);
        else
            Bytes.append(aData, static_cast<std::size_t>(aSize));
    }
    // A name already in the packet's code page (PacketName).
    void Name(const QByteArray &aName)
    {
        // The length takes a single byte, which is why PacketName refuses names over 255 bytes.
        UInt8(static_cast<quint8>(aName.size()));
        Raw(aName.constData(), aName.size());
    }
    // A length prefix of aWidth bytes.
    void Length(int aWidth, std::size_t aLength)
    {
        // Any width but 1 or 2 writes four bytes. The casts drop high bits silently, so the width
        // must come from a layout that already covers this length.
        if (aWidth == 1)
            UInt8(static_cast<quint8>(aLength));
        else if (aWidth == 2)
            Number(static_cast<quint16>(aLength));
        else
            Number(static_cast<quint32>(aLength));
    }
    // The properties' names are plain ASCII, the same in the packet's code page.
    void NumberProperty(const char *aName, quint16 aSize, quint32 aValue)
    {
        AsciiName(aName);
        Number(aSize);
        Number(static_cast<quint16>(ptUnsignedInt));
        // The value's bytes must match the size announced just before it: 2 gives two bytes,
        // anything else gives four, so callers pass only 2 or 4.
        if (aSize == 2)
            Number(static_cast<quint16>(aValue));
        else
            Number(aValue);
    }
    // A text property as the platform writes it: a 2-byte length that counts the closing NUL.
    void TextProperty(const char *aName, const char *aText)
    {
        AsciiName(aName);
        Number(static_cast<quint16>(2));
        Number(static_cast<quint16>(ptString | VaryingFlag));
        // For "Money" strlen gives 5, the length written is 6, and the five letters are followed
        // by a zero byte.
        const std::size_t length = std::strlen(aText);
        Number(static_cast<quint16>(length + 1));
        Raw(aText, static_cast<qsizetype>(length));
        UInt8(0);
    }

private:
    void AsciiName(const char *aName)
    {
        const std::size_t length = std::strlen(aName);
        UInt8(static_cast<quint8>(length));
        Raw(aName, static_cast<qsizetype>(length));
    }
};

// A field's name as a packet holds it: in the Polish code page, at most 255 bytes; nothing when
// it does not fit.
std::optional<QByteArray> PacketName(const QString &aName)
{
    bool fits = false;
    QByteArray name = EncodeCp1250(aName, &fits);
    // No exception here: the missing name is kept beside its field, and WriteHeader raises the
    // error when it reaches that field.
    if (!fits || name.size() > 255)
        return std::nullopt;
    return name;
}

// What a field's descriptor says. The values are written from the same layout: WriteValue takes
// the width of a length prefix from Size, and WriteBcd takes the places from Decimals, so header
// and records must use one and the same instance or equal ones.
struct TColumnLayout
{
    quint16 Type = 0;
    quint16 Size = 0;
    const char *SubType = nullptr;
    int Width = 0;     // WIDTH property; 0 for none
    int Decimals = -1; // DECIMALS property; -1 for none
};

// A BCD field's descriptor: its size counts the precision's digits, two to a byte, after the
// precision and places bytes.
TColumnLayout BcdLayout(quint16 aType, const TFieldDef &aDef, int aDefaultPrecision)
{
    // A definition without a precision gets the caller's default; one that asks for too much is
    // cut to MaxBcdPrecision.
    const int precision = aDef.Precision() > 0 ? std::min(aDef.Precision(), MaxBcdPrecision) : aDefaultPrecision;
    const int scale = std::clamp(aDef.Size(), 0, MaxBcdPrecision);
    // A precision of 19 gives 2 + 20 / 2 = 12, and an odd digit count rounds up to a whole byte.
    // This is only the declared size: WriteBcd puts BcdSlotSize bytes into the record whatever it
    // says.
    return {aType, static_cast<quint16>(2 + (precision + 1) / 2), nullptr, precision, scale};
}

// The narrowest length prefix that can hold aMaxLength: 255 still takes one byte, 256 takes two,
// 65536 takes four. A column with no strings passes 0 and gets one byte.
int PrefixWidth(std::size_t aMaxLength)
{
    if (aMaxLength <= 0xFF)
        return 1;
    if (aMaxLength <= 0xFFFF)
        return 2;
    return 4;
}

// A field's descriptor; aMaxBytes: the longest of its strings.
TColumnLayout LayoutOf(const TFieldDef &aDef, TColumnEncoding aEncoding, std::size_t aMaxBytes)
{
    TColumnLayout layout;
    switch (aDef.DataType()) {
    case TFieldType::ftInteger:
        // Members left out of the braces keep their defaults, so such a field has no WIDTH,
        // DECIMALS or SUBTYPE property.
        layout = {ptSignedInt, 4};
        break;
    case TFieldType::ftLargeint:
        layout = {ptSignedInt, 8};
        break;
    case TFieldType::ftBoolean:
        layout = {ptBoolean, 2};
        break;
    case TFieldType::ftFloat:
        layout = {ptFloat, 8};
        break;
    case TFieldType::ftCurrency:
        layout = {ptFloat, 8, "Money"};
        break;
    // A Currency column travels as the server's driver sends money: BCD of 19 digits, 4 places.
    case TFieldType::ftBCD:
        layout = BcdLayout(ptBCD, aDef, CurrencyBcdPrecision);
        // Only a definition that gives neither precision nor places gets the currency places; with
        // a precision given, a size of 0 really means no decimals.
        if (aDef.Precision() <= 0 && aDef.Size() == 0)
            layout.Decimals = CurrencyBcdScale;
        break;
    case TFieldType::ftFMTBcd:
        layout = BcdLayout(ptFMTBcd, aDef, MaxBcdPrecision);
        break;
    case TFieldType::ftDate:
        layout = {ptDate, 4};
        break;
    case TFieldType::ftTime:
        layout = {ptTime, 4};
        break;
    case TFieldType::ftDateTime:
        layout = {ptDateTime, 8};
        break;
    case TFieldType::ftString:
    case TFieldType::ftWideString: {
        const bool wide = aEncoding == TColumnEncoding::Utf16;
        // The encoding of the stored bytes picks the packet type, not the field's own type, so an
        // ftString column held as UTF-16 is written as a wide string.
        layout.Type = static_cast<quint16>((wide ? ptWideString : ptString) | VaryingFlag);
        // For a string, Size is the width of the length prefix in front of each value, not a
        // length: a longest value of 300 bytes gives 2.
        layout.Size = static_cast<quint16>(PrefixWidth(aMaxBytes));
        const std::size_t maxChars = wide ? aMaxBytes / 2 : aMaxBytes;
        // The width of a UTF-16 field counts bytes.
        const std::size_t chars = std::max<std::size_t>(aDef.Size(), maxChars);
        // A wide field of size 50 whose longest value has 120 bytes counts 60 characters, so WIDTH
        // is 120. The cap is the largest even number that fits the property's two bytes, so a wide
        // field's width stays a whole number of UTF-16 units.
        layout.Width = static_cast<int>(std::min<std::size_t>(wide ? chars * 2 : chars, 0xFFFE));
        break;
    }
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
        // Memos and blobs take a four-byte length whatever they hold, so their longest value need
        // not be known.
        layout = {static_cast<quint16>(ptBytes | VaryingFlag), 4,
                  aEncoding == TColumnEncoding::Utf16 ? "WideText" : "Text"};
        break;
    case TFieldType::ftBlob:
        layout = {static_cast<quint16>(ptBytes | VaryingFlag), 4, "Binary"};
        break;
    case TFieldType::ftDataSet:
        // Layouts are worked out before the header is written, so an unsupported column stops the
        // write before a single byte goes out.
        throw EDatabaseError(
            QStringLiteral("Field '%1' is a nested data set, which cannot be written").arg(aDef.Name()));
    case TFieldType::ftUnknown:
        throw EDatabaseError(QStringLiteral("Field '%1' has no type to write").arg(aDef.Name()));
    }
    return layout;
}

bool IsString(TFieldType aType)
{
    return aType == TFieldType::ftString || aType == TFieldType::ftWideString;
}

TColumnLayout LayoutOf(const TDataStore &aStore, int aIndex)
{
    const TColumn &column = aStore.Column(aIndex);
    std::size_t maxBytes = 0;
    // Only strings need the pass over the rows, because their prefix width depends on the longest
    // value. It covers just the records in the store's order, the same ones that get written, and
    // skips nulls.
    if (IsString(column.Def.DataType()))
        for (std::size_t i = 0; i < aStore.Order().size(); ++i)
            if (!column.IsNull(aStore.Order()[i]))
                maxBytes = std::max<std::size_t>(maxBytes, column.Spans[aStore.Order()[i]].Length);
    return LayoutOf(column.Def, column.Encoding, maxBytes);
}

// The value in its 18-byte slot, with the field's places where that keeps it exact. A decimal
// keeps places beyond the field's, zeros included: they are part of its text.
template <class TBytes>
void WriteBcd(TPacketBuffer<TBytes> &aOut, const TDecimal &aValue, const TColumnLayout &aLayout, bool aKeepPlaces)
{
    // With two places in the field and aKeepPlaces set, 1.5 becomes 1.50 while 1.2345 keeps its
    // four places; without aKeepPlaces the field's places are tried for both. If Rescaled returns
    // nothing, the value is written as it came.
    const bool rescale = aLayout.Decimals >= 0 && (!aKeepPlaces || aValue.Scale() < aLayout.Decimals);
    const TDecimal value = rescale ? aValue.Rescaled(aLayout.Decimals).value_or(aValue) : aValue;
    unsigned char slot[BcdSlotSize];
    value.ToBcd(slot);
    aOut.Raw(reinterpret_cast<const char *>(slot), BcdSlotSize);
}

[[noreturn]] void Unwritable(const TFieldDef &aDef)
{
    throw EDatabaseError(QStringLiteral("Field '%1' holds a date outside the range of a data packet").arg(aDef.Name()));
}

// A date, time or date-time field's value (TDateTime's).
template <class TBytes> void WriteDateTime(TPacketBuffer<TBytes> &aOut, const TFieldDef &aDef, double aValue)
{
    qint64 days = 0;
    qint64 msec = 0;
    if (!SplitDateTime(aValue, days, msec))
        Unwritable(aDef);
    // Moves the day count from TDateTime's starting day to the packet's.
    const qint64 stampDays = days + DateDelta;
    if (aDef.DataType() == TFieldType::ftTime) {
        // A time keeps only the milliseconds within the day and drops the day: 0.25 becomes
        // 21,600,000.
        aOut.Number(static_cast<qint32>(msec));
    } else if (aDef.DataType() == TFieldType::ftDate) {
        aOut.Number(static_cast<qint32>(stampDays));
    } else {
        // A date-time is one count of milliseconds from the packet's first day, stored as a
        // double. Day 2 at 06:00 is 2 * 86,400,000 + 21,600,000 = 194,400,000. Days before the
        // start are refused.
        if (stampDays < 0)
            Unwritable(aDef);
        aOut.Number(static_cast<double>(stampDays * MSecsPerDayInt + msec));
    }
}

// Writes one value with no type mark or separator, so its byte count must agree with the
// descriptor. aRecord is a record number in the store, not a position in its order, and must not
// be null in this column: the caller marks nulls in the status bytes and skips them.
void WriteValue(TPacketBuffer<QByteArray> &aOut, const TDataStore &aStore, const TColumn &aColumn,
                const TColumnLayout &aLayout, quint32 aRecord)
{
    switch (aColumn.Def.DataType()) {
    case TFieldType::ftInteger:
        aOut.Number(aColumn.Int32s[aRecord]);
        return;
    case TFieldType::ftLargeint:
        aOut.Number(aColumn.Int64s[aRecord]);
        return;
    case TFieldType::ftBoolean:
        // Two bytes, as the descriptor says; true has all bits set.
        aOut.Number(static_cast<qint16>(aColumn.Bools[aRecord] ? -1 : 0));
        return;
    case TFieldType::ftFloat:
        aOut.Number(aColumn.Doubles[aRecord]);
        return;
    case TFieldType::ftCurrency:
        // The column holds a currency as a raw 64-bit integer, but the header declares the field
        // as a float, so it is converted here.
        aOut.Number(Currency::FromRaw(aColumn.Int64s[aRecord]).ToDouble());
        return;
    case TFieldType::ftBCD:
        WriteBcd(aOut, TDecimal::FromCurrency(Currency::FromRaw(aColumn.Int64s[aRecord])), aLayout, false);
        return;
    case TFieldType::ftFMTBcd:
        WriteBcd(aOut, aColumn.Decimals[aRecord], aLayout, true);
        return;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        WriteDateTime(aOut, aColumn.Def, aColumn.Doubles[aRecord]);
        return;
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
    case TFieldType::ftBlob: {
        const TSpan span = aColumn.Spans[aRecord];
        // The prefix width was chosen from the longest string in this column, so every length
        // written here fits it.
        aOut.Length(aLayout.Size, span.Length);
        aOut.Raw(aStore.Pool().data() + span.Offset, span.Length);
        return;
    }
    // LayoutOf has already raised an error for these types, so WriteDataPacket does not get here
    // with them.
    case TFieldType::ftDataSet:
    case TFieldType::ftUnknown:
        break;
    }
}

// The packet's header and field descriptors; aDefs, their PacketName and aLayouts side by side.
template <class TBytes>
void WriteHeader(TPacketBuffer<TBytes> &aOut, const std::vector<const TFieldDef *> &aDefs,
                 const std::vector<const std::optional<QByteArray> *> &aNames,
                 const std::vector<TColumnLayout> &aLayouts, std::size_t aRecordCount)
{
    const std::size_t fieldCount = aDefs.size();
    // The header stores the field count in 16 bits and the record count in a signed 32-bit number;
    // both are checked before the casts below could cut them.
    if (fieldCount > 0xFFFF)
        throw EDatabaseError(QStringLiteral("Too many fields for a data packet"));
    if (aRecordCount > std::size_t(std::numeric_limits<qint32>::max()))
        throw EDatabaseError(QStringLiteral("Too many records for a data packet"));
    // A single ftFMTBcd field is enough to switch the whole packet to the other version number.
    const bool extendedTypes = std::any_of(
        aDefs.begin(), aDefs.end(), [](const TFieldDef *aDef) { return aDef->DataType() == TFieldType::ftFMTBcd; });
    // Sizes and the later patch are measured from here, so the header comes out right even when
    // the buffer already holds bytes.
    const auto start = aOut.Bytes.size();
    aOut.Raw(reinterpret_cast<const char *>(Signature), 4);
    aOut.Number(extendedTypes ? VersionExtendedTypes : Version);
    aOut.Number(HeaderWord8);
    aOut.Number(static_cast<quint16>(fieldCount));
    aOut.Number(static_cast<qint32>(aRecordCount));
    aOut.Number(HeaderWord18);
    // This placeholder sits 22 bytes after the start, the offset patched at the end. Changing the
    // width of anything written before it means changing that offset too.
    aOut.Number(static_cast<quint16>(0)); // header size, filled in below
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const TFieldDef &def = *aDefs[i];
        const TColumnLayout &layout = aLayouts[i];
        const std::optional<QByteArray> &name = *aNames[i];
        if (!name)
            throw EDatabaseError(QStringLiteral("The name '%1' cannot be written to a data packet").arg(def.Name()));
        aOut.Name(*name);
        aOut.Number(layout.Size);
        aOut.Number(layout.Type);
        // Only the low four attribute bits go into the packet.
        aOut.Number(static_cast<quint16>(def.Attributes().ToInt() & 0x0F));
        // The count comes before the properties and must match the three conditions below exactly,
        // or a reader loses its place. A currency field has one property (SUBTYPE), a BCD field
        // two (WIDTH and DECIMALS).
        aOut.Number(static_cast<quint16>((layout.SubType ? 1 : 0) + (layout.Width > 0 ? 1 : 0) +
                                         (layout.Decimals >= 0 ? 1 : 0)));
        if (layout.Width > 0)
            aOut.NumberProperty("WIDTH", 2, static_cast<quint32>(layout.Width));
        if (layout.Decimals >= 0)
            aOut.NumberProperty("DECIMALS", 2, static_cast<quint32>(layout.Decimals));
        if (layout.SubType)
            aOut.TextProperty("SUBTYPE", layout.SubType);
    }
    // The locale tells other readers which code page the single-byte strings use.
    aOut.Number(static_cast<quint16>(1));
    // This is the one property announced by the count just before it; it belongs to the packet as
    // a whole, not to a field.
    aOut.NumberProperty("LCID", 4, PolishLcid);
    // The header size is a 16-bit number that covers all descriptors, so this limit is usually met
    // long before the one on the field count. An integer field with a ten-letter name takes 1 + 10
    // + 4 * 2 = 19 bytes, which allows about 3,400 such fields.
    if (aOut.Bytes.size() - start > 0xFFFF)
        throw EDatabaseError(QStringLiteral("Too many fields for a data packet"));
    qToLittleEndian(static_cast<quint16>(aOut.Bytes.size() - start), aOut.Bytes.data() + start + 22);
}

[[noreturn]] void Misfit(const TFieldDef &aDef, const char *aWhat)
{
    throw EDatabaseError(QStringLiteral("Field '%1' cannot take %2 in a data packet written record by record")
                             .arg(aDef.Name(), QLatin1String(aWhat)));
}

} // namespace

// Writes the records in the store's own order; any view a data set has over the store plays no
// part. Definitions, names and layouts are gathered first, as parallel vectors with one entry per
// column, because the header must be complete before the first record.
QByteArray WriteDataPacket(const TDataStore &aStore)
{
    const int fieldCount = aStore.ColumnCount();
    const std::size_t recordCount = aStore.Order().size();
    std::vector<const TFieldDef *> defs;
    std::vector<std::optional<QByteArray>> names;
    std::vector<TColumnLayout> layouts;
    for (int i = 0; i < fieldCount; ++i) {
        defs.push_back(&aStore.Column(i).Def);
        names.push_back(PacketName(aStore.Column(i).Def.Name()));
        layouts.push_back(LayoutOf(aStore, i));
    }
    // Pointers are taken only once names is full: growing that vector would move its elements and
    // leave earlier pointers dangling.
    std::vector<const std::optional<QByteArray> *> namesAt;
    for (const std::optional<QByteArray> &name : names)
        namesAt.push_back(&name);
    QByteArray bytes;
    TPacketBuffer out(bytes);
    WriteHeader(out, defs, namesAt, layouts, recordCount);

    // Four fields share a status byte, rounded up: 5 fields need (5 + 3) / 4 = 2 bytes.
    const std::size_t statusBytes = (std::size_t(fieldCount) + 3) / 4;
    QByteArray status(static_cast<qsizetype>(statusBytes), Qt::Uninitialized);
    for (std::size_t r = 0; r < recordCount; ++r) {
        const quint32 record = aStore.Order()[r];
        out.UInt8(0);
        // The one buffer serves every record, so the marks of the record before must be cleared.
        // This also gives the uninitialized bytes their first value.
        status.fill(0);
        // A null sets the lower of the field's two bits. Field 5 falls in byte 1 with a shift of
        // 2, which sets 0x04.
        for (int i = 0; i < fieldCount; ++i)
            if (aStore.Column(i).IsNull(record))
                status[i / 4] = static_cast<char>(status[i / 4] | (1 << ((i % 4) * 2)));
        out.Raw(status.constData(), status.size());
        // Nulls take no bytes at all here; the status bytes alone tell a reader which values
        // follow.
        for (int i = 0; i < fieldCount; ++i)
            if (!aStore.Column(i).IsNull(record))
                WriteValue(out, aStore, aStore.Column(i), layouts[static_cast<std::size_t>(i)], record);
    }
    return bytes;
}

TDataPacketWriter::TDataPacketWriter(std::vector<TFieldDef> aDefs)
{
    FFields.reserve(aDefs.size());
    for (TFieldDef &def : aDefs) {
        switch (def.DataType()) {
        case TFieldType::ftString:
        case TFieldType::ftMemo:
        case TFieldType::ftFMTBcd:
        case TFieldType::ftDataSet:
        case TFieldType::ftUnknown:
            Misfit(def, "its type");
        default:
            break;
        }
        // The name must be encoded before the next line moves the definition away.
        std::optional<QByteArray> name = PacketName(def.Name());
        FFields.push_back({std::move(def), std::move(name)});
    }
}

void TDataPacketWriter::BeginRecord()
{
    // FStatus is -1 until the first record starts, so the completeness check applies only from the
    // second one on.
    if (FStatus >= 0 && FField != FieldCount())
        throw EDatabaseError(QStringLiteral("A data packet's record was left without all its fields"));
    if (FRecordCount == std::numeric_limits<qint32>::max())
        throw EDatabaseError(QStringLiteral("Too many records for a data packet"));
    ++FRecordCount;
    FRecords.push_back('\0');
    // Kept as an offset rather than a pointer, because FRecords may reallocate as values are
    // appended.
    FStatus = static_cast<qsizetype>(FRecords.size());
    // All fields start as not null; Next sets the bit of each null when it comes.
    FRecords.append((FFields.size() + 3) / 4, '\0');
    FField = 0;
}

// Takes the next field and moves on, marking it null if asked. Afterwards the field just taken is
// FField - 1, which is how the value calls and TextPrefix refer to it. It must run exactly once
// per value, since it is also what counts the record complete.
TDataPacketWriter::TField &TDataPacketWriter::Next(bool aNull)
{
    // Also catches a value given before the first BeginRecord.
    if (FStatus < 0 || FField >= FieldCount())
        throw EDatabaseError(QStringLiteral("A data packet's record was given more fields than it has"));
    if (aNull) {
        char &status = FRecords[static_cast<std::size_t>(FStatus + FField / 4)];
        status = static_cast<char>(status | (1 << ((FField % 4) * 2)));
    }
    return FFields[static_cast<std::size_t>(FField++)];
}

void TDataPacketWriter::Null()
{
    Next(true);
}

void TDataPacketWriter::Int32(qint32 aValue)
{
    // The types must match exactly, with no widening: values carry no marks, so four bytes in an
    // eight-byte field would shift everything after them.
    if (Next().Def.DataType() != TFieldType::ftInteger)
        Misfit(FFields[std::size_t(FField - 1)].Def, "a 32-bit integer");
    TPacketBuffer(FRecords).Number(aValue);
}

void TDataPacketWriter::Int64(qint64 aValue)
{
    if (Next().Def.DataType() != TFieldType::ftLargeint)
        Misfit(FFields[std::size_t(FField - 1)].Def, "a 64-bit integer");
    TPacketBuffer(FRecords).Number(aValue);
}

void TDataPacketWriter::Boolean(bool aValue)
{
    if (Next().Def.DataType() != TFieldType::ftBoolean)
        Misfit(FFields[std::size_t(FField - 1)].Def, "a Boolean");
    TPacketBuffer(FRecords).Number(static_cast<qint16>(aValue ? -1 : 0));
}

void TDataPacketWriter::Float(double aValue)
{
    if (Next().Def.DataType() != TFieldType::ftFloat)
        Misfit(FFields[std::size_t(FField - 1)].Def, "a float");
    TPacketBuffer(FRecords).Number(aValue);
}

// Expects that Next has already taken the field, and writes only the length; the caller must
// append exactly aChars * 2 bytes right after it.
void TDataPacketWriter::TextPrefix(std::size_t aChars)
{
    const TField &field = FFields[std::size_t(FField - 1)];
    if (field.Def.DataType() != TFieldType::ftWideString && field.Def.DataType() != TFieldType::ftWideMemo)
        Misfit(field.Def, "a text");
    const std::size_t bytes = aChars * 2;
    if (bytes > std::numeric_limits<quint32>::max())
        throw EDatabaseError(QStringLiteral("A text is too long for a data packet"));
    // A memo's length always takes four bytes, so it is final at once and needs no entry in
    // FPrefixes.
    if (field.Def.DataType() == TFieldType::ftWideMemo) {
        TPacketBuffer(FRecords).Number(static_cast<quint32>(bytes));
    } else {
        // Finish derives the width of the field's prefixes from this maximum.
        FFields[std::size_t(FField - 1)].MaxBytes = std::max(field.MaxBytes, bytes);
        // The full length is kept here because the record gets only its low byte. A text of 150
        // units has 300 bytes: 2C is written now, and Finish replaces it with 2C 01.
        FPrefixes.push_back({static_cast<qsizetype>(FRecords.size()), static_cast<quint32>(bytes), FField - 1});
        FRecords.push_back(static_cast<char>(bytes & 0xFF));
    }
}

void TDataPacketWriter::Text(const char16_t *aText, std::size_t aChars)
{
    TextPrefix(aChars);
    Put(aText, aChars * 2);
}

void TDataPacketWriter::Utf8Text(const char *aText, std::size_t aLength)
{
    // Takes the field before either branch; its type is checked later, in TextPrefix.
    Next();
    // Plain ASCII widens as it stands, straight into the record; anything else goes through Qt's
    // decoder, as fromUtf8 does.
    const auto *bytes = reinterpret_cast<const unsigned char *>(aText);
    // An empty text passes this test and is written with length 0, which is a value and not a
    // null.
    if (std::all_of(bytes, bytes + aLength, [](unsigned char c) { return c < 0x80; })) {
        TextPrefix(aLength);
        // Read after TextPrefix, which has just appended the length. Each ASCII byte then becomes
        // a little-endian unit, so "AB" gives 41 00 42 00.
        const std::size_t at = FRecords.size();
        FRecords.resize(at + aLength * 2);
        char *out = FRecords.data() + at;
        for (std::size_t i = 0; i < aLength; ++i) {
            out[2 * i] = static_cast<char>(bytes[i]);
            out[2 * i + 1] = 0;
        }
        return;
    }
    const QString text = QString::fromUtf8(aText, static_cast<qsizetype>(aLength));
    Text(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size()));
}

void TDataPacketWriter::Bytes(const char *aData, std::size_t aLength)
{
    if (Next().Def.DataType() != TFieldType::ftBlob)
        Misfit(FFields[std::size_t(FField - 1)].Def, "bytes");
    if (aLength > std::numeric_limits<quint32>::max())
        throw EDatabaseError(QStringLiteral("A value is too long for a data packet"));
    TPacketBuffer(FRecords).Number(static_cast<quint32>(aLength));
    Put(aData, aLength);
}

void TDataPacketWriter::Value(const Variant &aValue)
{
    // Checked here as well as in Next, because Def(FField) below would otherwise index past the
    // last field.
    if (FStatus < 0 || FField >= FieldCount())
        throw EDatabaseError(QStringLiteral("A data packet's record was given more fields than it has"));
    const TFieldDef &def = Def(FField);
    // Conversion comes before any change to the record, so a value that cannot be converted leaves
    // the field still to be given.
    const Variant value = TDataStore::ToFieldKind(def, aValue);
    if (value.IsEmptyOrNull()) {
        // Null, Int32, Int64, Boolean, Float and Bytes take the field themselves. The branches
        // that write directly or through Text must call Next first; doing both would skip a field.
        Null();
        return;
    }
    switch (def.DataType()) {
    case TFieldType::ftInteger:
        Int32(value.AsInteger());
        return;
    case TFieldType::ftLargeint:
        Int64(value.AsInt64());
        return;
    case TFieldType::ftBoolean:
        Boolean(value.AsBoolean());
        return;
    case TFieldType::ftFloat:
        Float(value.AsDouble());
        return;
    case TFieldType::ftCurrency:
        Next();
        TPacketBuffer(FRecords).Number(value.AsCurrency().ToDouble());
        return;
    case TFieldType::ftBCD: {
        Next();
        TPacketBuffer out(FRecords);
        // The encoding and the length affect only strings and memos, so any values serve for a BCD
        // layout.
        WriteBcd(out, TDecimal::FromCurrency(value.AsCurrency()), LayoutOf(def, TColumnEncoding::Binary, 0), false);
        return;
    }
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
        Next();
        TPacketBuffer out(FRecords);
        WriteDateTime(out, def, value.AsDateTime().Value());
        return;
    }
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo: {
        Next();
        const QString text = value.AsString();
        Text(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size()));
        return;
    }
    case TFieldType::ftBlob: {
        // Latin-1 turns a character up to U+00FF into the byte of the same number.
        const QByteArray bytes = value.AsString().toLatin1();
        Bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return;
    }
    // The constructor refuses every type not handled above.
    default:
        Misfit(def, "a value");
    }
}

QByteArray TDataPacketWriter::Finish()
{
    // The last record must be complete too. A writer with no records passes and yields a packet of
    // the header alone.
    if (FStatus >= 0 && FField != FieldCount())
        throw EDatabaseError(QStringLiteral("A data packet's record was left without all its fields"));
    std::vector<const TFieldDef *> defs;
    std::vector<const std::optional<QByteArray> *> names;
    std::vector<TColumnLayout> layouts;
    bool widened = false;
    for (const TField &field : FFields) {
        defs.push_back(&field.Def);
        names.push_back(&field.Name);
        // Marks strings and memos as UTF-16, which is how TextPrefix and its callers wrote them;
        // the other types ignore the encoding.
        const TColumnEncoding encoding =
            field.Def.DataType() == TFieldType::ftBlob ? TColumnEncoding::Binary : TColumnEncoding::Utf16;
        layouts.push_back(LayoutOf(field.Def, encoding, field.MaxBytes));
        // Only for strings does Size mean a prefix width, hence the type check. While no string
        // field needs more than one byte, the gathered records can be copied whole.
        widened = widened || (IsString(field.Def.DataType()) && layouts.back().Size > 1);
    }
    std::string head;
    TPacketBuffer out(head);
    WriteHeader(out, defs, names, layouts, static_cast<std::size_t>(FRecordCount));
    QByteArray packet;
    // Each one-byte prefix can grow to four bytes, so three more per string is the upper bound.
    packet.reserve(static_cast<qsizetype>(head.size() + FRecords.size() + (widened ? FPrefixes.size() * 3 : 0)));
    packet.append(head.data(), static_cast<qsizetype>(head.size()));
    if (!widened) {
        packet.append(FRecords.data(), static_cast<qsizetype>(FRecords.size()));
    } else {
        // The strings of a field with a longer one get its wider length prefix.
        qsizetype from = 0;
        for (const TPrefix &prefix : FPrefixes) {
            const int width = layouts[static_cast<std::size_t>(prefix.Field)].Size;
            // This one-byte length is already right. It stays in the run that starts at from and
            // is copied along with it.
            if (width == 1)
                continue;
            // Prefixes were noted as the records grew, so their offsets ascend and one pass is
            // enough. With a prefix at offset 10, bytes up to 9 are copied, the wide length is
            // written, and copying resumes at 11.
            packet.append(FRecords.data() + from, prefix.Offset - from);
            TPacketBuffer(packet).Length(width, prefix.Length);
            from = prefix.Offset + 1;
        }
        packet.append(FRecords.data() + from, static_cast<qsizetype>(FRecords.size()) - from);
    }
    // Assigning a new string lets go of the memory, which clearing would keep. With FStatus at -1
    // a further value call raises an error.
    FRecords = std::string();
    FPrefixes.clear();
    FStatus = -1;
    return packet;
}
