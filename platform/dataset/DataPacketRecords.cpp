#include "platform/dataset/DataPacketRecords.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/dataset/DataPacketLayout.h"
#include "platform/exceptions/Exceptions.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace DataPacketRecords {

namespace {

// The length of a value of varying size from its prefix of aWidth (1, 2 or 4) bytes.
inline std::size_t VaryingLength(const unsigned char *aPrefix, std::size_t aWidth)
{
    return aWidth == 1   ? aPrefix[0]
           : aWidth == 2 ? qFromLittleEndian<quint16>(aPrefix)
                         : qFromLittleEndian<quint32>(aPrefix);
}

// The value of up to sixteen BCD digits held right-aligned in aNibbles (the unused high nibbles
// zero), or false when a nibble is not a digit: every nibble checked at once, then pairs of
// digits, pairs of pairs and so on merged in place.
inline bool PackedDigits(quint64 aNibbles, quint64 &aValue)
{
    const quint64 low = aNibbles & 0x0F0F0F0F0F0F0F0FULL;
    const quint64 high = (aNibbles >> 4) & 0x0F0F0F0F0F0F0F0FULL;
    if (((low + 0x0606060606060606ULL) | (high + 0x0606060606060606ULL)) & 0xF0F0F0F0F0F0F0F0ULL)
        return false;
    quint64 value = high * 10 + low;
    value = (value & 0x00FF00FF00FF00FFULL) + ((value >> 8) & 0x00FF00FF00FF00FFULL) * 100;
    value = (value & 0x0000FFFF0000FFFFULL) + ((value >> 16) & 0x0000FFFF0000FFFFULL) * 10000;
    aValue = (value & 0xFFFFFFFFULL) + (value >> 32) * 100000000ULL;
    return true;
}

// The common case of money and small decimals, in 64-bit arithmetic: up to 19 digits and four
// places. False when the slot is anything else (or invalid), for the exact path to decide.
inline bool BcdToCurrencyRaw(const unsigned char *aSlot, qint64 &aRaw)
{
    static constexpr quint64 Scales[] = {10000, 1000, 100, 10, 1};
    const unsigned precision = aSlot[0];
    const unsigned places = aSlot[1] & 0x3F;
    if (precision > 19 || places > 4)
        return false;
    // The digits stand first digit highest, two to a byte; a nibble past the precision is not read.
    const unsigned char *digits = aSlot + 2;
    quint64 value = 0;
    if (precision <= 16) {
        if (precision != 0 && !PackedDigits(qFromBigEndian<quint64>(digits) >> (4 * (16 - precision)), value))
            return false;
    } else {
        // Sixteen digits, then the one to three after them (below 10^19: no overflow).
        static constexpr quint64 Tens[] = {1, 10, 100, 1000};
        const unsigned rest = precision - 16;
        quint64 last = 0;
        if (!PackedDigits(qFromBigEndian<quint64>(digits), value) ||
            !PackedDigits(qFromBigEndian<quint16>(digits + 8) >> (4 * (4 - rest)), last))
            return false;
        value = value * Tens[rest] + last;
    }
    const bool negative = (aSlot[1] & 0x80) != 0;
    // The largest value that fits Currency's raw range once scaled, by sign and places.
    static constexpr quint64 Limit = quint64(std::numeric_limits<qint64>::max());
    static constexpr quint64 Largest[2][5] = {
        {Limit / 10000, Limit / 1000, Limit / 100, Limit / 10, Limit},
        {(Limit + 1) / 10000, (Limit + 1) / 1000, (Limit + 1) / 100, (Limit + 1) / 10, Limit + 1}};
    if (value > Largest[negative ? 1 : 0][places])
        return false;
    value *= Scales[places];
    aRaw = negative ? static_cast<qint64>(quint64(0) - value) : static_cast<qint64>(value);
    return true;
}

} // namespace

TRecordReader::TRecordReader(TDataStore &aStore, const std::vector<TFieldLayout> &aFields, TPacketCursor &aCursor,
                             TPodArray<char> &aPool)
    : FCursor(aCursor), FPoolArray(aPool)
{
    for (std::size_t i = 0; i < aFields.size(); ++i) {
        TColumn &column = aStore.Column(static_cast<int>(i));
        FTargets.push_back(TFieldTarget{
            &aFields[i], aFields[i].Op, static_cast<std::size_t>(aFields[i].Width), column.Nulls.data(),
            column.Int32s.data(), column.Int64s.data(), column.Bools.data(), column.Doubles.data(), column.Spans.data(),
            column.Decimals.data(), &column.Children, aFields[i].CutAtNul, aFields[i].Utf16, 0});
    }
    std::size_t fixed = 0;
    for (auto it = FTargets.rbegin(); it != FTargets.rend(); ++it) {
        it->FixedAfter = fixed;
        fixed += it->Width;
    }
    const std::size_t statusBytes = (FTargets.size() + 3) / 4;
    // The status bytes are read as one 64-bit word, which the record's bytes must cover.
    if (!HasNested(aFields) && statusBytes <= 8)
        FFixedBytes = std::max<std::size_t>(1 + statusBytes + fixed, 9);
}

TRecordReader::TRecordReader(TDataStore &aStore, const std::vector<TFieldLayout> &aFields, TPacketCursor &aCursor,
                             TPodArray<char> &aPool, TPacketStream &aStream, std::size_t aSizeBound)
    : TRecordReader(aStore, aFields, aCursor, aPool)
{
    FStream = &aStream;
    FSizeBound = aSizeBound;
}

bool TRecordReader::Refill(const unsigned char *&aKeep, const unsigned char *&aPos, const unsigned char *&aEnd,
                           std::size_t aNeed)
{
    if (!FStream)
        return false;
    TPodArray<char> &bytes = FStream->Bytes();
    const auto *base = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto keep = static_cast<std::size_t>(aKeep - base);
    const auto pos = static_cast<std::size_t>(aPos - aKeep);
    const auto kept = static_cast<std::size_t>(aEnd - aKeep);
    std::memmove(bytes.data(), bytes.data() + keep, kept);
    bytes.resize(kept);
    while (bytes.size() - pos < aNeed && FStream->More()) {
    }
    base = reinterpret_cast<const unsigned char *>(bytes.data());
    aKeep = base;
    aPos = base + pos;
    aEnd = base + bytes.size();
    return bytes.size() - pos >= aNeed;
}

quint32 TRecordReader::Read(quint32 aCount, TRecordStates *aStates)
{
    const std::size_t fieldCount = FTargets.size();
    const std::size_t statusBytes = (fieldCount + 3) / 4;
    // Every text and blob byte comes from the packet, so room for the rest of the packet is room
    // enough: the pool is written in place and never moves while the records are read.
    FPoolArray.reserve(FStream ? FSizeBound : FCursor.Remaining());
    FPool = FPoolArray.data();
    FPoolSize = 0;
    const quint8 dropped = aStates ? 0 : RecordHidden;
    if (aStates) {
        aStates->Status.reserve(aCount);
        aStates->FieldStatus.reserve(std::size_t(aCount) * statusBytes);
    }

    const unsigned char *pos = FCursor.Here();
    const unsigned char *end = FCursor.End();
    quint32 row = 0;
    for (quint32 record = 0; record < aCount; ++record) {
        // Where the record starts: a slice that arrives while it is read keeps it whole.
        const unsigned char *recordStart = pos;
        const std::size_t poolMark = FPoolSize;
        const quint64 nullBit = quint64(1) << (row & 63);
        const std::size_t nullWord = row >> 6;
        if (static_cast<std::size_t>(end - pos) >= FFixedBytes && FFixedBytes != 0) {
            const unsigned char *fields = pos + 1 + statusBytes;
            if (ReadFields(fields, end, qFromLittleEndian<quint64>(pos + 1), record, row)) {
                const quint8 status = *pos;
                if (aStates) {
                    aStates->Status.push_back(status);
                    aStates->FieldStatus.insert(aStates->FieldStatus.end(), pos + 1, pos + 1 + statusBytes);
                }
                pos = fields;
                if (status & dropped) {
                    FPoolSize = poolMark;
                    for (const TFieldTarget &field : FTargets)
                        field.Nulls[nullWord] &= ~nullBit;
                } else {
                    ++row;
                }
                continue;
            }
            // Read again by the general rules, from a clean row.
            FPoolSize = poolMark;
            for (const TFieldTarget &field : FTargets)
                field.Nulls[nullWord] &= ~nullBit;
        }
        if (static_cast<std::size_t>(end - pos) < 1 + statusBytes && !Refill(recordStart, pos, end, 1 + statusBytes))
            Truncated(record);
        const quint8 status = *pos++;
        const unsigned char *fieldStatus = pos;
        pos += statusBytes;
        // More bytes of the record; false when the packet ends first.
        const auto more = [&](std::size_t aNeed) {
            const bool whole = Refill(recordStart, pos, end, aNeed);
            fieldStatus = recordStart + 1;
            return whole;
        };
        if (aStates) {
            aStates->Status.push_back(status);
            aStates->FieldStatus.insert(aStates->FieldStatus.end(), fieldStatus, fieldStatus + statusBytes);
        }
        for (std::size_t i = 0; i < fieldCount; ++i) {
            const TFieldTarget &field = FTargets[i];
            const unsigned fieldState = (fieldStatus[i >> 2] >> ((i & 3) * 2)) & 3;
            if (fieldState != FieldValue) {
                // "Not changed" carries no value either; a change log may fill it in afterwards.
                if (fieldState == 3)
                    Bad(record, field, QStringLiteral("the undefined field status 3"));
                field.Nulls[nullWord] |= nullBit;
                continue;
            }
            if (field.Op >= TValueOp::Varying) {
                // The whole value in hand; a packet that ends first is told by ReadVarying.
                if (FStream && (static_cast<std::size_t>(end - pos) >= field.Width || more(field.Width)) &&
                    field.Op == TValueOp::Varying) {
                    const std::size_t need = field.Width + VaryingLength(pos, field.Width);
                    if (static_cast<std::size_t>(end - pos) < need)
                        more(need);
                }
                ReadVarying(field, record, row, pos, end);
                continue;
            }
            if (static_cast<std::size_t>(end - pos) < field.Width && !more(field.Width))
                Truncated(record);
            switch (field.Op) {
            case TValueOp::Int32:
                field.Int32s[row] = qFromLittleEndian<qint32>(pos);
                break;
            case TValueOp::Int64:
                field.Int64s[row] = qFromLittleEndian<qint64>(pos);
                break;
            case TValueOp::Float64:
                field.Doubles[row] = qFromLittleEndian<double>(pos);
                break;
            case TValueOp::Bool: {
                bool value = false;
                for (std::size_t b = 0; b < field.Width; ++b)
                    value = value || pos[b] != 0;
                field.Bools[row] = value ? 1 : 0;
                break;
            }
            case TValueOp::DateTime: {
                const double stamp = qFromLittleEndian<double>(pos);
                if (!(stamp >= MSecsPerDayInt && stamp <= MaxTimeStampMSec)) // day 1 is 0001-01-01
                    Bad(record, field, QStringLiteral("a date-time out of range"));
                const auto total = static_cast<qint64>(stamp + 0.5); // stamp > 0: rounds half up
                field.Doubles[row] = ComposeDateTime(total / MSecsPerDayInt - DateDelta, total % MSecsPerDayInt);
                break;
            }
            case TValueOp::BcdCurrency:
                // Money: nearly always the 64-bit path; anything else takes the exact one.
                if (!BcdToCurrencyRaw(pos, field.Int64s[row]))
                    ReadConverted(field, record, row, pos);
                break;
            default:
                ReadConverted(field, record, row, pos);
                break;
            }
            pos += field.Width;
        }
        if (status & dropped) {
            // The next kept record overwrites this row; clear what this one marked.
            FPoolSize = poolMark;
            for (const TFieldTarget &field : FTargets)
                field.Nulls[nullWord] &= ~nullBit;
        } else {
            ++row;
        }
    }
    FPoolArray.resize(FPoolSize);
    if (!FStream)
        FCursor.MoveTo(pos);
    return row;
}

bool TRecordReader::ReadFields(const unsigned char *&aPos, const unsigned char *aEnd, quint64 aStates, quint32 aRecord,
                               quint32 aRow)
{
    const unsigned char *pos = aPos;
    const quint64 nullBit = quint64(1) << (aRow & 63);
    const std::size_t nullWord = aRow >> 6;
    for (const TFieldTarget &field : FTargets) {
        const unsigned fieldState = aStates & 3;
        aStates >>= 2;
        if (fieldState != FieldValue) {
            if (fieldState == 3)
                return false;
            field.Nulls[nullWord] |= nullBit;
            continue;
        }
        switch (field.Op) {
        case TValueOp::Int32:
            field.Int32s[aRow] = qFromLittleEndian<qint32>(pos);
            break;
        case TValueOp::Int64:
            field.Int64s[aRow] = qFromLittleEndian<qint64>(pos);
            break;
        case TValueOp::Float64:
            field.Doubles[aRow] = qFromLittleEndian<double>(pos);
            break;
        case TValueOp::Bool:
            if (field.Width == 2)
                field.Bools[aRow] = qFromUnaligned<quint16>(pos) != 0 ? 1 : 0;
            else if (field.Width == 1)
                field.Bools[aRow] = pos[0] != 0 ? 1 : 0;
            else
                field.Bools[aRow] = qFromUnaligned<quint32>(pos) != 0 ? 1 : 0;
            break;
        case TValueOp::DateTime: {
            const double stamp = qFromLittleEndian<double>(pos);
            if (!(stamp >= MSecsPerDayInt && stamp <= MaxTimeStampMSec))
                return false;
            const auto total = static_cast<qint64>(stamp + 0.5);
            field.Doubles[aRow] = ComposeDateTime(total / MSecsPerDayInt - DateDelta, total % MSecsPerDayInt);
            break;
        }
        case TValueOp::Money: {
            if (field.Width != 8)
                return false;
            // Currency's rounding (half away from zero) without a call: the truncated value and
            // the exact fraction it left, for values well inside Currency's range.
            const double scaled = qFromLittleEndian<double>(pos) * double(Currency::Scale);
            if (!(std::fabs(scaled) < 0x1p62))
                return false;
            auto raw = static_cast<qint64>(scaled);
            const double fraction = scaled - static_cast<double>(raw);
            raw += fraction >= 0.5 ? 1 : fraction <= -0.5 ? -1 : 0;
            field.Int64s[aRow] = raw;
            break;
        }
        case TValueOp::BcdCurrency:
            if (!BcdToCurrencyRaw(pos, field.Int64s[aRow]))
                return false;
            break;
        case TValueOp::Varying:
        case TValueOp::Fixed: {
            std::size_t length = field.Width;
            const unsigned char *p = pos;
            if (field.Op == TValueOp::Varying) {
                length = VaryingLength(p, field.Width);
                p += field.Width;
                // The value and the fixed-size values of the fields after it.
                if (length + field.FixedAfter > static_cast<std::size_t>(aEnd - p))
                    return false;
            }
            std::size_t stored = length;
            if (field.CutAtNul) {
                if (const void *nul = std::memchr(p, 0, length))
                    stored = static_cast<std::size_t>(static_cast<const unsigned char *>(nul) - p);
            }
            if ((field.Utf16 && stored % 2 != 0) || stored > std::numeric_limits<quint32>::max() - FPoolSize)
                return false;
            // As ReadBytes: a short value copied as one 32-byte block where both sides have room.
            constexpr std::size_t Block = 32;
            if (stored <= Block && static_cast<std::size_t>(aEnd - p) >= Block)
                std::memcpy(FPool + FPoolSize, p, Block);
            else
                std::memcpy(FPool + FPoolSize, p, stored);
            field.Spans[aRow] = TSpan{static_cast<quint32>(FPoolSize), static_cast<quint32>(stored)};
            FPoolSize += stored;
            pos = p + length;
            continue;
        }
        case TValueOp::Nested:
            return false;
        default:
            ReadConverted(field, aRecord, aRow, pos);
            break;
        }
        pos += field.Width;
    }
    aPos = pos;
    return true;
}

void TRecordReader::ReadVarying(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *&aPos,
                                const unsigned char *aEnd)
{
    if (aField.Op == TValueOp::Nested)
        ReadNested(aField, aRecord, aRow, aPos, aEnd);
    else
        ReadBytes(aField, aRecord, aRow, aPos, aEnd);
}

void TRecordReader::ReadBytes(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *&aPos,
                              const unsigned char *aEnd)
{
    const unsigned char *p = aPos;
    std::size_t length = aField.Width;
    if (static_cast<std::size_t>(aEnd - p) < length)
        Truncated(aRecord);
    if (aField.Op == TValueOp::Varying) {
        length = VaryingLength(p, aField.Width);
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

void TRecordReader::ReadNested(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *&aPos,
                               const unsigned char *aEnd)
{
    // The nested records follow their count inline, each laid out as a record of the nested fields.
    if (aEnd - aPos < 4)
        Truncated(aRecord);
    const quint32 count = qFromLittleEndian<quint32>(aPos);
    aPos += 4;
    const std::vector<TFieldLayout> &fields = aField.Layout->Children;
    if (count > static_cast<std::size_t>(aEnd - aPos) / MinimalRecordSize(fields.size()))
        Bad(aRecord, aField, QStringLiteral("the nested record count %1 exceeding the data").arg(count));
    auto nested = std::make_shared<TDataStore>(FieldDefsOf(fields));
    nested->AllocateRecords(count);
    if (!FNestedPool)
        FNestedPool = std::make_unique<TPodArray<char>>();
    TPacketCursor cursor(aPos, aEnd);
    TRecordReader reader(*nested, fields, cursor, *FNestedPool);
    const quint32 kept = reader.Read(count, nullptr);
    aPos = cursor.Here();
    nested->AppendToPool(FNestedPool->data(), FNestedPool->size()); // the spans count from 0 in both
    nested->TruncateRecords(kept);
    nested->ShrinkToFit();
    aField.Int32s[aRow] = static_cast<qint32>(aField.Children->size());
    aField.Children->push_back(std::move(nested));
}

void TRecordReader::ReadConverted(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *p)
{
    switch (aField.Op) {
    case TValueOp::Int8:
        aField.Int32s[aRow] = static_cast<qint8>(p[0]);
        break;
    case TValueOp::Int16:
        aField.Int32s[aRow] = qFromLittleEndian<qint16>(p);
        break;
    case TValueOp::UInt8:
        aField.Int32s[aRow] = p[0];
        break;
    case TValueOp::UInt16:
        aField.Int32s[aRow] = qFromLittleEndian<quint16>(p);
        break;
    case TValueOp::UInt32:
        aField.Int64s[aRow] = qFromLittleEndian<quint32>(p);
        break;
    case TValueOp::UInt64: {
        const quint64 value = qFromLittleEndian<quint64>(p);
        if (value > quint64(std::numeric_limits<qint64>::max()))
            Bad(aRecord, aField, QStringLiteral("an unsigned value beyond the 64-bit integer range"));
        aField.Int64s[aRow] = static_cast<qint64>(value);
        break;
    }
    case TValueOp::Float32:
        aField.Doubles[aRow] = qFromLittleEndian<float>(p);
        break;
    case TValueOp::Money: {
        const double value = aField.Width == 8 ? qFromLittleEndian<double>(p) : qFromLittleEndian<float>(p);
        // Currency holds up to 2^63 ten-thousandths.
        if (!(std::fabs(value) < 9.2233720368547758e14))
            Bad(aRecord, aField, QStringLiteral("a currency value out of range"));
        aField.Int64s[aRow] = Currency::FromDouble(value).Raw();
        break;
    }
    case TValueOp::BcdCurrency:
    case TValueOp::BcdDecimal: {
        std::optional<TDecimal> value = TDecimal::FromBcd(p);
        if (!value)
            Bad(aRecord, aField, QStringLiteral("an invalid BCD value"));
        if (aField.Op == TValueOp::BcdCurrency) {
            const std::optional<Currency> currency = value->ToCurrency();
            if (!currency)
                throw TCurrencyMisfit{aField.Layout->Index};
            aField.Int64s[aRow] = currency->Raw();
        } else {
            // Shown with the field's places, as the database holds it.
            if (aField.Layout->Size > value->Scale())
                value = value->Rescaled(aField.Layout->Size).value_or(*value);
            aField.Decimals[aRow] = *value;
        }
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
    case TValueOp::SqlTimeStamp: {
        // Year, month, day, hour, minute, second, then milliseconds. A stamp with an offset keeps
        // the wall-clock time it was written with; the offset (its last four bytes) is not kept.
        const int year = qFromLittleEndian<qint16>(p);
        const int part[5] = {qFromLittleEndian<quint16>(p + 2), qFromLittleEndian<quint16>(p + 4),
                             qFromLittleEndian<quint16>(p + 6), qFromLittleEndian<quint16>(p + 8),
                             qFromLittleEndian<quint16>(p + 10)};
        const quint32 msec = qFromLittleEndian<quint32>(p + 12);
        TDateTime date;
        if (!TDateTime::TryEncodeDate(year, part[0], part[1], date) || part[2] > 23 || part[3] > 59 || part[4] > 59 ||
            msec > 999)
            Bad(aRecord, aField, QStringLiteral("a time stamp out of range"));
        const qint64 time = ((qint64(part[2]) * 60 + part[3]) * 60 + part[4]) * 1000 + msec;
        aField.Doubles[aRow] = ComposeDateTime(static_cast<qint64>(date.Value()), time);
        break;
    }
    default:
        break;
    }
}

} // namespace DataPacketRecords
