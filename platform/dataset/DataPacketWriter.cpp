#include "platform/dataset/DataPacket.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/CodePages.h"

#include <QtEndian>

#include <cstdlib>
#include <limits>

using namespace DataPacketFormat;

namespace {

// The bytes of a packet under construction, little-endian.
class TPacketBuffer
{
public:
    QByteArray Bytes;

    void UInt8(quint8 aValue) { Bytes.append(static_cast<char>(aValue)); }
    template <class T>
    void Number(T aValue)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(aValue, bytes);
        Bytes.append(bytes, sizeof(T));
    }
    void Raw(const char *aData, qsizetype aSize) { Bytes.append(aData, aSize); }
    void Name(const QString &aName)
    {
        bool fits = false;
        const QByteArray name = EncodeCp1250(aName, &fits);
        if (!fits || name.size() > 255)
            throw EDatabaseError(QStringLiteral("The name '%1' cannot be written to a data packet").arg(aName));
        UInt8(static_cast<quint8>(name.size()));
        Bytes.append(name);
    }
    // A length prefix of aWidth bytes.
    void Length(int aWidth, std::size_t aLength)
    {
        if (aWidth == 1)
            UInt8(static_cast<quint8>(aLength));
        else if (aWidth == 2)
            Number(static_cast<quint16>(aLength));
        else
            Number(static_cast<quint32>(aLength));
    }
    void NumberProperty(const char *aName, quint16 aSize, quint32 aValue)
    {
        Name(QString::fromLatin1(aName));
        Number(aSize);
        Number(static_cast<quint16>(ptUnsignedInt));
        if (aSize == 2)
            Number(static_cast<quint16>(aValue));
        else
            Number(aValue);
    }
    void TextProperty(const char *aName, const char *aText)
    {
        Name(QString::fromLatin1(aName));
        Number(static_cast<quint16>(1));
        Number(static_cast<quint16>(ptString | VaryingFlag));
        const QByteArray text(aText);
        UInt8(static_cast<quint8>(text.size()));
        Bytes.append(text);
    }
};

struct TColumnLayout
{
    quint16 Type = 0;
    quint16 Size = 0;
    const char *SubType = nullptr;
    int Width = 0;  // WIDTH property; 0 for none
    bool Decimals = false;
};

int PrefixWidth(std::size_t aMaxLength)
{
    if (aMaxLength <= 0xFF)
        return 1;
    if (aMaxLength <= 0xFFFF)
        return 2;
    return 4;
}

TColumnLayout LayoutOf(const TDataStore &aStore, int aIndex)
{
    const TColumn &column = aStore.Column(aIndex);
    TColumnLayout layout;
    switch (column.Def.DataType()) {
    case TFieldType::ftInteger: layout = {ptSignedInt, 4}; break;
    case TFieldType::ftLargeint: layout = {ptSignedInt, 8}; break;
    case TFieldType::ftBoolean: layout = {ptBoolean, 2}; break;
    case TFieldType::ftFloat: layout = {ptFloat, 8}; break;
    case TFieldType::ftCurrency: layout = {ptFloat, 8, "Money"}; break;
    case TFieldType::ftBCD: layout = {ptBCD, BcdSize, nullptr, BcdPrecision, true}; break;
    case TFieldType::ftDate: layout = {ptDate, 4}; break;
    case TFieldType::ftTime: layout = {ptTime, 4}; break;
    case TFieldType::ftDateTime: layout = {ptDateTime, 8}; break;
    case TFieldType::ftString:
    case TFieldType::ftWideString: {
        std::size_t maxBytes = 0;
        for (std::size_t i = 0; i < aStore.Order().size(); ++i)
            if (!column.IsNull(aStore.Order()[i]))
                maxBytes = std::max<std::size_t>(maxBytes, column.Spans[aStore.Order()[i]].Length);
        const bool wide = column.Encoding == TColumnEncoding::Utf16;
        layout.Type = static_cast<quint16>((wide ? ptWideString : ptString) | VaryingFlag);
        layout.Size = static_cast<quint16>(PrefixWidth(maxBytes));
        const std::size_t maxChars = wide ? maxBytes / 2 : maxBytes;
        layout.Width = static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(column.Def.Size(), maxChars), 0xFFFF));
        break;
    }
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
        layout = {static_cast<quint16>(ptBytes | VaryingFlag), 4,
                  column.Encoding == TColumnEncoding::Utf16 ? "WideText" : "Text"};
        break;
    case TFieldType::ftBlob: layout = {static_cast<quint16>(ptBytes | VaryingFlag), 4, "Binary"}; break;
    case TFieldType::ftUnknown:
        throw EDatabaseError(QStringLiteral("Field '%1' has no type to write").arg(column.Def.Name()));
    }
    return layout;
}

void WriteBcd(TPacketBuffer &aOut, qint64 aRaw)
{
    // 32 digits, the last four of them decimals, right-aligned; a 64-bit value has at most 19.
    unsigned char bcd[BcdSize] = {};
    bcd[0] = BcdPrecision;
    bcd[1] = static_cast<unsigned char>(4 | (aRaw < 0 ? 0x80 : 0));
    quint64 value = aRaw < 0 ? quint64(0) - static_cast<quint64>(aRaw) : static_cast<quint64>(aRaw);
    for (int i = BcdPrecision - 1; i >= 0 && value != 0; --i) {
        const auto digit = static_cast<unsigned char>(value % 10);
        value /= 10;
        bcd[2 + i / 2] |= (i % 2 == 0) ? static_cast<unsigned char>(digit << 4) : digit;
    }
    aOut.Raw(reinterpret_cast<const char *>(bcd), BcdSize);
}

[[noreturn]] void Unwritable(const TColumn &aColumn)
{
    throw EDatabaseError(QStringLiteral("Field '%1' holds a date outside the range of a data packet").arg(aColumn.Def.Name()));
}

void WriteValue(TPacketBuffer &aOut, const TDataStore &aStore, const TColumn &aColumn, const TColumnLayout &aLayout,
                quint32 aRecord)
{
    switch (aColumn.Def.DataType()) {
    case TFieldType::ftInteger: aOut.Number(aColumn.Int32s[aRecord]); return;
    case TFieldType::ftLargeint: aOut.Number(aColumn.Int64s[aRecord]); return;
    case TFieldType::ftBoolean: aOut.Number(static_cast<qint16>(aColumn.Bools[aRecord] ? -1 : 0)); return;
    case TFieldType::ftFloat: aOut.Number(aColumn.Doubles[aRecord]); return;
    case TFieldType::ftCurrency: aOut.Number(Currency::FromRaw(aColumn.Int64s[aRecord]).ToDouble()); return;
    case TFieldType::ftBCD: WriteBcd(aOut, aColumn.Int64s[aRecord]); return;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
        qint64 days = 0;
        qint64 msec = 0;
        if (!SplitDateTime(aColumn.Doubles[aRecord], days, msec))
            Unwritable(aColumn);
        const qint64 stampDays = days + DateDelta;
        if (aColumn.Def.DataType() == TFieldType::ftTime) {
            aOut.Number(static_cast<qint32>(msec));
        } else if (aColumn.Def.DataType() == TFieldType::ftDate) {
            aOut.Number(static_cast<qint32>(stampDays));
        } else {
            if (stampDays < 0)
                Unwritable(aColumn);
            aOut.Number(static_cast<double>(stampDays * MSecsPerDayInt + msec));
        }
        return;
    }
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
    case TFieldType::ftBlob: {
        const TSpan span = aColumn.Spans[aRecord];
        aOut.Length(aLayout.Size, span.Length);
        aOut.Raw(aStore.Pool().data() + span.Offset, span.Length);
        return;
    }
    case TFieldType::ftUnknown: break;
    }
}

}  // namespace

QByteArray WriteDataPacket(const TDataStore &aStore)
{
    const int fieldCount = aStore.ColumnCount();
    const std::size_t recordCount = aStore.Order().size();
    if (fieldCount > 0xFFFF)
        throw EDatabaseError(QStringLiteral("Too many fields for a data packet"));
    if (recordCount > std::size_t(std::numeric_limits<qint32>::max()))
        throw EDatabaseError(QStringLiteral("Too many records for a data packet"));

    TPacketBuffer out;
    out.Raw(reinterpret_cast<const char *>(Signature), 4);
    out.Number(Version);
    out.Number(HeaderWord8);
    out.Number(static_cast<quint16>(fieldCount));
    out.Number(static_cast<qint32>(recordCount));
    out.Number(HeaderWord18);
    out.Number(static_cast<quint16>(0));  // header size, filled in below

    std::vector<TColumnLayout> layouts;
    for (int i = 0; i < fieldCount; ++i) {
        const TColumn &column = aStore.Column(i);
        const TColumnLayout layout = layouts.emplace_back(LayoutOf(aStore, i));
        out.Name(column.Def.Name());
        out.Number(layout.Size);
        out.Number(layout.Type);
        out.Number(static_cast<quint16>(column.Def.Attributes().ToInt() & 0x0F));
        out.Number(static_cast<quint16>((layout.SubType ? 1 : 0) + (layout.Width > 0 ? 1 : 0) + (layout.Decimals ? 1 : 0)));
        if (layout.Width > 0)
            out.NumberProperty("WIDTH", 2, static_cast<quint32>(layout.Width));
        if (layout.Decimals)
            out.NumberProperty("DECIMALS", 2, 4);
        if (layout.SubType)
            out.TextProperty("SUBTYPE", layout.SubType);
    }
    // The locale tells other readers which code page the single-byte strings use.
    out.Number(static_cast<quint16>(1));
    out.NumberProperty("LCID", 4, PolishLcid);
    if (out.Bytes.size() > 0xFFFF)
        throw EDatabaseError(QStringLiteral("Too many fields for a data packet"));
    qToLittleEndian(static_cast<quint16>(out.Bytes.size()), out.Bytes.data() + 22);

    const std::size_t statusBytes = (std::size_t(fieldCount) + 3) / 4;
    QByteArray status(static_cast<qsizetype>(statusBytes), Qt::Uninitialized);
    for (std::size_t r = 0; r < recordCount; ++r) {
        const quint32 record = aStore.Order()[r];
        out.UInt8(0);
        status.fill(0);
        for (int i = 0; i < fieldCount; ++i)
            if (aStore.Column(i).IsNull(record))
                status[i / 4] = static_cast<char>(status[i / 4] | (1 << ((i % 4) * 2)));
        out.Raw(status.constData(), status.size());
        for (int i = 0; i < fieldCount; ++i)
            if (!aStore.Column(i).IsNull(record))
                WriteValue(out, aStore, aStore.Column(i), layouts[static_cast<std::size_t>(i)], record);
    }
    return out.Bytes;
}
