#include "platform/dataset/DataPacket.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/CodePages.h"

#include <QtEndian>

#include <algorithm>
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
    template <class T> void Number(T aValue)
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
    // A text property as the platform writes it: a 2-byte length that counts the closing NUL.
    void TextProperty(const char *aName, const char *aText)
    {
        Name(QString::fromLatin1(aName));
        Number(static_cast<quint16>(2));
        Number(static_cast<quint16>(ptString | VaryingFlag));
        const QByteArray text(aText);
        Number(static_cast<quint16>(text.size() + 1));
        Bytes.append(text);
        UInt8(0);
    }
};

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
    const int precision = aDef.Precision() > 0 ? std::min(aDef.Precision(), MaxBcdPrecision) : aDefaultPrecision;
    const int scale = std::clamp(aDef.Size(), 0, MaxBcdPrecision);
    return {aType, static_cast<quint16>(2 + (precision + 1) / 2), nullptr, precision, scale};
}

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
    case TFieldType::ftInteger:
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
        layout = BcdLayout(ptBCD, column.Def, CurrencyBcdPrecision);
        if (column.Def.Precision() <= 0 && column.Def.Size() == 0)
            layout.Decimals = CurrencyBcdScale;
        break;
    case TFieldType::ftFMTBcd:
        layout = BcdLayout(ptFMTBcd, column.Def, MaxBcdPrecision);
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
        std::size_t maxBytes = 0;
        for (std::size_t i = 0; i < aStore.Order().size(); ++i)
            if (!column.IsNull(aStore.Order()[i]))
                maxBytes = std::max<std::size_t>(maxBytes, column.Spans[aStore.Order()[i]].Length);
        const bool wide = column.Encoding == TColumnEncoding::Utf16;
        layout.Type = static_cast<quint16>((wide ? ptWideString : ptString) | VaryingFlag);
        layout.Size = static_cast<quint16>(PrefixWidth(maxBytes));
        const std::size_t maxChars = wide ? maxBytes / 2 : maxBytes;
        // The width of a UTF-16 field counts bytes.
        const std::size_t chars = std::max<std::size_t>(column.Def.Size(), maxChars);
        layout.Width = static_cast<int>(std::min<std::size_t>(wide ? chars * 2 : chars, 0xFFFE));
        break;
    }
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
        layout = {static_cast<quint16>(ptBytes | VaryingFlag), 4,
                  column.Encoding == TColumnEncoding::Utf16 ? "WideText" : "Text"};
        break;
    case TFieldType::ftBlob:
        layout = {static_cast<quint16>(ptBytes | VaryingFlag), 4, "Binary"};
        break;
    case TFieldType::ftDataSet:
        throw EDatabaseError(
            QStringLiteral("Field '%1' is a nested data set, which cannot be written").arg(column.Def.Name()));
    case TFieldType::ftUnknown:
        throw EDatabaseError(QStringLiteral("Field '%1' has no type to write").arg(column.Def.Name()));
    }
    return layout;
}

// The value in its 18-byte slot, with the field's places where that keeps it exact. A decimal
// keeps places beyond the field's, zeros included: they are part of its text.
void WriteBcd(TPacketBuffer &aOut, const TDecimal &aValue, const TColumnLayout &aLayout, bool aKeepPlaces)
{
    const bool rescale = aLayout.Decimals >= 0 && (!aKeepPlaces || aValue.Scale() < aLayout.Decimals);
    const TDecimal value = rescale ? aValue.Rescaled(aLayout.Decimals).value_or(aValue) : aValue;
    unsigned char slot[BcdSlotSize];
    value.ToBcd(slot);
    aOut.Raw(reinterpret_cast<const char *>(slot), BcdSlotSize);
}

[[noreturn]] void Unwritable(const TColumn &aColumn)
{
    throw EDatabaseError(
        QStringLiteral("Field '%1' holds a date outside the range of a data packet").arg(aColumn.Def.Name()));
}

void WriteValue(TPacketBuffer &aOut, const TDataStore &aStore, const TColumn &aColumn, const TColumnLayout &aLayout,
                quint32 aRecord)
{
    switch (aColumn.Def.DataType()) {
    case TFieldType::ftInteger:
        aOut.Number(aColumn.Int32s[aRecord]);
        return;
    case TFieldType::ftLargeint:
        aOut.Number(aColumn.Int64s[aRecord]);
        return;
    case TFieldType::ftBoolean:
        aOut.Number(static_cast<qint16>(aColumn.Bools[aRecord] ? -1 : 0));
        return;
    case TFieldType::ftFloat:
        aOut.Number(aColumn.Doubles[aRecord]);
        return;
    case TFieldType::ftCurrency:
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
    case TFieldType::ftDataSet:
    case TFieldType::ftUnknown:
        break;
    }
}

} // namespace

QByteArray WriteDataPacket(const TDataStore &aStore)
{
    const int fieldCount = aStore.ColumnCount();
    const std::size_t recordCount = aStore.Order().size();
    if (fieldCount > 0xFFFF)
        throw EDatabaseError(QStringLiteral("Too many fields for a data packet"));
    if (recordCount > std::size_t(std::numeric_limits<qint32>::max()))
        throw EDatabaseError(QStringLiteral("Too many records for a data packet"));

    bool extendedTypes = false;
    for (int i = 0; i < fieldCount; ++i)
        extendedTypes = extendedTypes || aStore.Column(i).Def.DataType() == TFieldType::ftFMTBcd;
    TPacketBuffer out;
    out.Raw(reinterpret_cast<const char *>(Signature), 4);
    out.Number(extendedTypes ? VersionExtendedTypes : Version);
    out.Number(HeaderWord8);
    out.Number(static_cast<quint16>(fieldCount));
    out.Number(static_cast<qint32>(recordCount));
    out.Number(HeaderWord18);
    out.Number(static_cast<quint16>(0)); // header size, filled in below

    std::vector<TColumnLayout> layouts;
    for (int i = 0; i < fieldCount; ++i) {
        const TColumn &column = aStore.Column(i);
        const TColumnLayout layout = layouts.emplace_back(LayoutOf(aStore, i));
        out.Name(column.Def.Name());
        out.Number(layout.Size);
        out.Number(layout.Type);
        out.Number(static_cast<quint16>(column.Def.Attributes().ToInt() & 0x0F));
        out.Number(static_cast<quint16>((layout.SubType ? 1 : 0) + (layout.Width > 0 ? 1 : 0) +
                                        (layout.Decimals >= 0 ? 1 : 0)));
        if (layout.Width > 0)
            out.NumberProperty("WIDTH", 2, static_cast<quint32>(layout.Width));
        if (layout.Decimals >= 0)
            out.NumberProperty("DECIMALS", 2, static_cast<quint32>(layout.Decimals));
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
