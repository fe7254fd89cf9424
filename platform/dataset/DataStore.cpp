/*
 * Keeps a data set's cells column by column: a column fills one typed array, chosen from its field
 * type, and a bitmap of NULLs, while text and binary cells are spans into one byte pool that the
 * columns share. A record's number is its index in those arrays, and a separate order list says
 * which records are listed and where, so inserting, removing or sorting moves no cells. AddRecord
 * only makes the cells; InsertIntoOrder then lists the record and tells the observers. SetValue
 * writes a value as it is given, so any rounding or range check of ToFieldKind has to come before
 * it. Rewriting a text appends new bytes and leaves the old ones in the pool.
 */
#include "platform/dataset/DataStore.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/CodePages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Raises for ftUnknown, and as the TColumn constructor calls it, no store can be built with such a
// field.
TStorage StorageOf(TFieldType aType)
{
    switch (aType) {
    case TFieldType::ftInteger:
        return TStorage::Int32;
    case TFieldType::ftLargeint:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return TStorage::Int64;
    case TFieldType::ftBoolean:
        return TStorage::Bool;
    case TFieldType::ftFloat:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return TStorage::Double;
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
    case TFieldType::ftBlob:
        return TStorage::Bytes;
    case TFieldType::ftFMTBcd:
        return TStorage::Decimal;
    case TFieldType::ftDataSet:
        return TStorage::Nested;
    case TFieldType::ftUnknown:
        break;
    }
    throw EDatabaseError(QStringLiteral("Field type %1 cannot be stored").arg(FieldTypeName(aType)));
}

// Numbers and dates fall to Binary too, which has no effect on them: Bytes answers an empty view
// for their storage, and String then an empty text.
TColumnEncoding EncodingOf(TFieldType aType)
{
    switch (aType) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        return TColumnEncoding::Ansi;
    case TFieldType::ftWideString:
    case TFieldType::ftWideMemo:
        return TColumnEncoding::Utf16;
    default:
        return TColumnEncoding::Binary;
    }
}

} // namespace

// Storage is fixed for good, but Encoding is only where the column starts: TranscodeToUtf16 may
// change it later while Def still says ftString, so code reading the bytes must go by Encoding and
// not by the field type.
TColumn::TColumn(const TFieldDef &aDef)
    : Def(aDef), Storage(StorageOf(aDef.DataType())), Encoding(EncodingOf(aDef.DataType()))
{
}

TDataStore::TDataStore(const std::vector<TFieldDef> &aDefs)
{
    FColumns.reserve(aDefs.size());
    for (const TFieldDef &def : aDefs)
        FColumns.emplace_back(def);
}

// Sizes just the array that the column's storage uses; the NULL bitmap is left to the callers,
// which count it in words. A nested data set keeps a number per record in Int32s.
void TDataStore::ResizeValues(TColumn &aColumn, quint32 aCount)
{
    switch (aColumn.Storage) {
    case TStorage::Int32:
        aColumn.Int32s.resize(aCount);
        break;
    case TStorage::Int64:
        aColumn.Int64s.resize(aCount);
        break;
    case TStorage::Bool:
        aColumn.Bools.resize(aCount);
        break;
    case TStorage::Double:
        aColumn.Doubles.resize(aCount);
        break;
    case TStorage::Bytes:
        aColumn.Spans.resize(aCount);
        break;
    case TStorage::Decimal:
        aColumn.Decimals.resize(aCount);
        break;
    case TStorage::Nested:
        aColumn.Int32s.resize(aCount);
        break;
    }
}

// Makes the cells of aCount records at once and lists them in number order. The pool is left alone
// and no observer is told.
void TDataStore::AllocateRecords(quint32 aCount)
{
    FRecordCount = aCount;
    for (TColumn &column : FColumns) {
        column.Nulls.clear();
        // One bit per record in 64-bit words, rounded up: 64 records take one word, 65 take two.
        // The bitmap is emptied first so that no word from earlier records survives.
        column.Nulls.resizeZeroed((std::size_t(aCount) + 63) / 64);
        ResizeValues(column, aCount);
    }
    FOrder.resize(aCount);
    for (quint32 i = 0; i < aCount; ++i)
        FOrder[i] = i;
}

// Drops the records numbered aCount and up; a larger count changes nothing. The order is cut by
// position, not by record number, so this expects the order AllocateRecords made: {2, 0, 1} cut to
// two would still list record 2.
void TDataStore::TruncateRecords(quint32 aCount)
{
    if (aCount >= FRecordCount)
        return;
    FRecordCount = aCount;
    for (TColumn &column : FColumns) {
        // The last word may keep bits of dropped records. AddRecord sets the bit of each record it
        // adds, so a stale one is not taken for the new record's.
        column.Nulls.resize((std::size_t(aCount) + 63) / 64);
        ResizeValues(column, aCount);
    }
    FOrder.resize(aCount);
}

void TDataStore::ShrinkToFit()
{
    for (TColumn &column : FColumns) {
        column.Nulls.shrink_to_fit();
        column.Int32s.shrink_to_fit();
        column.Int64s.shrink_to_fit();
        column.Bools.shrink_to_fit();
        column.Doubles.shrink_to_fit();
        column.Spans.shrink_to_fit();
        column.Decimals.shrink_to_fit();
    }
    FOrder.shrink_to_fit();
    // The pool was given room for a whole packet's bytes; what it did not write of a mapping costs
    // no memory (but the pages of the huge page its bytes end in), and the whole block, once given
    // back, serves the next load of that packet (a list read again) with the pages already mapped
    // instead of fresh ones to fault in.
    if (FPool.mapped())
        FPool.release_room();
    else
        FPool.shrink_to_fit();
}

// Adds a record that is NULL in every column and answers its number. It is not in the order until
// InsertIntoOrder puts it there.
quint32 TDataStore::AddRecord()
{
    // The count is a quint32: one more step would wrap it to 0, and the numbers would no longer
    // match the arrays.
    if (FRecordCount == std::numeric_limits<quint32>::max())
        throw EDatabaseError(QStringLiteral("The data set cannot hold more records"));
    const quint32 record = FRecordCount++;
    for (TColumn &column : FColumns) {
        // Records 0, 64, 128 and so on begin a new word, which must exist before SetNull writes a
        // bit in it.
        if ((record & 63) == 0)
            column.Nulls.push_back(0);
        column.SetNull(record, true);
        // A NULL cell takes a slot as well, so that a record number indexes every column's array
        // directly.
        switch (column.Storage) {
        case TStorage::Int32:
        case TStorage::Nested:
            column.Int32s.push_back(0);
            break;
        case TStorage::Int64:
            column.Int64s.push_back(0);
            break;
        case TStorage::Bool:
            column.Bools.push_back(0);
            break;
        case TStorage::Double:
            column.Doubles.push_back(0);
            break;
        case TStorage::Bytes:
            column.Spans.push_back(TSpan{0, 0});
            break;
        case TStorage::Decimal:
            column.Decimals.push_back(TDecimal());
            break;
        }
    }
    return record;
}

// Replaces the whole order, and the list may hold fewer records than the store. Unlike
// InsertIntoOrder, it tells no observer.
void TDataStore::SetOrder(const std::vector<quint32> &aRecords)
{
    FOrder.resize(aRecords.size());
    for (std::size_t i = 0; i < aRecords.size(); ++i)
        FOrder[i] = aRecords[i];
}

// aPosition is a place in the order, not a record number. The order changes first, so observers
// already see the new one; aOrigin, the observer making the change, is passed over. The loop walks
// FObservers itself, so an observer must not attach or detach while being told.
void TDataStore::InsertIntoOrder(std::size_t aPosition, quint32 aRecord, const TDataStoreObserver *aOrigin)
{
    FOrder.insert(aPosition, aRecord);
    for (TDataStoreObserver *observer : FObservers)
        if (observer != aOrigin)
            observer->RecordInserted(aPosition);
}

// Only the listing goes: the cells and pool bytes stay, and no other record changes its number.
void TDataStore::RemoveFromOrder(std::size_t aPosition, const TDataStoreObserver *aOrigin)
{
    FOrder.erase(aPosition);
    for (TDataStoreObserver *observer : FObservers)
        if (observer != aOrigin)
            observer->RecordRemoved(aPosition);
}

// Keeps the bare pointer without owning it, so an observer must detach before it is destroyed. One
// attached twice is told twice, and a single Detach removes both entries.
void TDataStore::Attach(TDataStoreObserver *aObserver)
{
    FObservers.push_back(aObserver);
}

void TDataStore::Detach(TDataStoreObserver *aObserver)
{
    FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), aObserver), FObservers.end());
}

// The view points into the pool and may dangle after the next append. It is empty for NULL and for
// an empty text alike; IsNull tells them apart.
QByteArrayView TDataStore::Bytes(int aColumn, quint32 aRecord) const
{
    const TColumn &column = Column(aColumn);
    if (column.Storage != TStorage::Bytes || column.IsNull(aRecord))
        return {};
    const TSpan span = column.Spans[aRecord];
    return QByteArrayView(FPool.data() + span.Offset, span.Length);
}

QString TDataStore::String(int aColumn, quint32 aRecord) const
{
    const TColumn &column = Column(aColumn);
    const QByteArrayView bytes = Bytes(aColumn, aRecord);
    switch (column.Encoding) {
    case TColumnEncoding::Ansi:
        return DecodeCp1250(bytes);
    case TColumnEncoding::Binary:
        return QString::fromLatin1(bytes);
    case TColumnEncoding::Utf16: {
        // Half as many characters as bytes. The bytes are copied rather than read in place because
        // a cell can start at an odd offset, for instance after a three-byte Ansi cell.
        QString text(bytes.size() / 2, Qt::Uninitialized);
        if (!bytes.isEmpty())
            std::memcpy(text.data(), bytes.data(), static_cast<std::size_t>(text.size()) * 2);
        return text;
    }
    }
    return QString();
}

Variant TDataStore::Value(int aColumn, quint32 aRecord) const
{
    const TColumn &column = Column(aColumn);
    if (column.IsNull(aRecord))
        return Variant::Null();
    // The storage alone does not settle the result: Int64 serves both whole numbers and raw
    // Currency, and Double both floats and dates, so those two cases ask the field type as well.
    switch (column.Storage) {
    case TStorage::Int32:
        return Variant(static_cast<int>(column.Int32s[aRecord]));
    case TStorage::Int64:
        if (column.Def.DataType() == TFieldType::ftLargeint)
            return Variant(static_cast<qint64>(column.Int64s[aRecord]));
        return Variant(Currency::FromRaw(column.Int64s[aRecord]));
    case TStorage::Bool:
        return Variant(column.Bools[aRecord] != 0);
    case TStorage::Double:
        if (column.Def.DataType() == TFieldType::ftFloat)
            return Variant(column.Doubles[aRecord]);
        return Variant(TDateTime(column.Doubles[aRecord]));
    case TStorage::Bytes:
        return Variant(String(aColumn, aRecord));
    case TStorage::Decimal:
        return Variant(column.Decimals[aRecord].ToString());
    case TStorage::Nested:
        return Variant(QStringLiteral("(DATASET)"));
    }
    return Variant::Null();
}

// Turns a value into the kind the field reads back, without storing it. Milliseconds, decimal
// places and the check on blob text are handled here and not in SetValue.
Variant TDataStore::ToFieldKind(const TFieldDef &aDef, const Variant &aValue)
{
    if (aValue.IsEmptyOrNull())
        return Variant::Null();
    switch (aDef.DataType()) {
    case TFieldType::ftInteger:
        return Variant(static_cast<int>(aValue.AsInteger()));
    case TFieldType::ftLargeint:
        return Variant(aValue.AsInt64());
    case TFieldType::ftBoolean:
        return Variant(aValue.AsBoolean());
    case TFieldType::ftFloat:
        return Variant(aValue.AsDouble());
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return Variant(aValue.AsCurrency());
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
        // Held to the millisecond, as a packet carries them, so that a value reads back the same
        // before and after a trip through a packet.
        qint64 days = 0;
        qint64 msec = 0;
        if (!DataPacketFormat::SplitDateTime(aValue.AsDateTime().Value(), days, msec))
            throw EConvertError(QStringLiteral("Invalid argument to date encode"));
        // A date field keeps the day alone and a time field the time alone: 18:00 stays as
        // 64800000 msec with day 0.
        if (aDef.DataType() == TFieldType::ftDate)
            msec = 0;
        if (aDef.DataType() == TFieldType::ftTime)
            days = 0;
        return Variant(TDateTime(DataPacketFormat::ComposeDateTime(days, msec)));
    }
    case TFieldType::ftFMTBcd: {
        std::optional<TDecimal> value;
        // Numbers go to a decimal straight from their own type; only the remaining kinds pass
        // through text.
        switch (aValue.VarType()) {
        case TVarType::Currency:
            value = TDecimal::FromCurrency(aValue.AsCurrency());
            break;
        case TVarType::Integer:
        case TVarType::Int64:
            value = TDecimal::FromInt64(aValue.AsInt64());
            break;
        case TVarType::Double:
            value = TDecimal::FromDouble(aValue.AsDouble());
            break;
        default:
            value = TDecimal::FromString(aValue.AsString());
            break;
        }
        if (!value)
            throw EConvertError(QStringLiteral("'%1' is not a valid BCD value").arg(aValue.AsString()));
        // Shown with the field's places, as the database holds it.
        if (aDef.Size() > value->Scale())
            value = value->Rescaled(aDef.Size()).value_or(*value);
        // Places are added but not taken away: with a field size of 4, a value of scale 1 goes to
        // scale 4, while one of scale 5 stays. If rescaling fails, the value is kept as it was.
        return Variant(value->ToString());
    }
    case TFieldType::ftDataSet:
        throw EDatabaseError(QStringLiteral("A nested data set cannot be assigned a value"));
    case TFieldType::ftBlob: {
        const QString text = aValue.AsString();
        // A blob keeps bytes; a text that is not one byte per character would be cut silently.
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                throw EConvertError(QStringLiteral("A binary field holds bytes, not text"));
        return Variant(text);
    }
    default:
        return Variant(aValue.AsString());
    }
}

void TDataStore::SetValue(int aColumn, quint32 aRecord, const Variant &aValue)
{
    TColumn &column = Column(aColumn);
    if (aValue.IsEmptyOrNull()) {
        // Only the flag changes and the old value stays in its array, so a reader must ask IsNull
        // before using the cell.
        column.SetNull(aRecord, true);
        return;
    }
    switch (column.Storage) {
    case TStorage::Int32:
        column.Int32s[aRecord] = aValue.AsInteger();
        break;
    case TStorage::Int64:
        // Raw is the counterpart of FromRaw in Value; the two must use the same field type test.
        column.Int64s[aRecord] =
            column.Def.DataType() == TFieldType::ftLargeint ? aValue.AsInt64() : aValue.AsCurrency().Raw();
        break;
    case TStorage::Bool:
        column.Bools[aRecord] = aValue.AsBoolean() ? 1 : 0;
        break;
    case TStorage::Double:
        column.Doubles[aRecord] =
            column.Def.DataType() == TFieldType::ftFloat ? aValue.AsDouble() : aValue.AsDateTime().Value();
        break;
    case TStorage::Bytes:
        SetString(column, aRecord, aValue.AsString());
        break;
    case TStorage::Decimal:
        SetDecimal(column, aRecord, aValue.AsString());
        break;
    case TStorage::Nested:
        throw EDatabaseError(QStringLiteral("A nested data set cannot be assigned a value"));
    }
    // Cleared last, so that a conversion that raises leaves a NULL cell NULL.
    column.SetNull(aRecord, false);
}

void TDataStore::SetDecimal(TColumn &aColumn, quint32 aRecord, const QString &aText)
{
    const std::optional<TDecimal> value = TDecimal::FromString(aText);
    if (!value)
        throw EConvertError(QStringLiteral("'%1' is not a valid BCD value").arg(aText));
    aColumn.Decimals[aRecord] = *value;
}

// Copies NULL cells without a special case, since each has a slot.
void TDataStore::CopyCell(int aColumn, quint32 aFrom, quint32 aTo)
{
    TColumn &column = Column(aColumn);
    column.SetNull(aTo, column.IsNull(aFrom));
    switch (column.Storage) {
    case TStorage::Int32:
    case TStorage::Nested:
        column.Int32s[aTo] = column.Int32s[aFrom];
        break;
    case TStorage::Int64:
        column.Int64s[aTo] = column.Int64s[aFrom];
        break;
    case TStorage::Bool:
        column.Bools[aTo] = column.Bools[aFrom];
        break;
    case TStorage::Double:
        column.Doubles[aTo] = column.Doubles[aFrom];
        break;
    // Both records now share the same pool bytes. Changing one later does not touch the other,
    // because SetString points its cell at newly appended bytes.
    case TStorage::Bytes:
        column.Spans[aTo] = column.Spans[aFrom];
        break; // the pool only grows
    case TStorage::Decimal:
        column.Decimals[aTo] = column.Decimals[aFrom];
        break;
    }
}

void TDataStore::SetString(TColumn &aColumn, quint32 aRecord, const QString &aText)
{
    QByteArray bytes;
    switch (aColumn.Encoding) {
    case TColumnEncoding::Binary:
        // Latin-1 has no room for characters above U+00FF; ToFieldKind refuses them for blobs
        // beforehand.
        bytes = aText.toLatin1();
        break;
    case TColumnEncoding::Ansi: {
        bool fits = false;
        // One character outside Windows-1250, such as a Cyrillic letter, moves the whole column to
        // UTF-16, as the encoding belongs to the column and not to the cell. The encoded bytes are
        // then dropped and the text is stored by the next case.
        bytes = EncodeCp1250(aText, &fits);
        if (fits)
            break;
        PromoteToUtf16(aColumn);
        [[fallthrough]];
    }
    case TColumnEncoding::Utf16:
        // The text's own UTF-16 goes to the pool as it stands, without a copy on the way.
        aColumn.Spans[aRecord] =
            AppendToPool(reinterpret_cast<const char *>(aText.constData()), static_cast<std::size_t>(aText.size()) * 2);
        return;
    }
    aColumn.Spans[aRecord] = AppendToPool(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void TDataStore::PromoteToUtf16(TColumn &aColumn)
{
    // The index comes from the column's address, so aColumn must be an element of FColumns and not
    // a copy.
    TranscodeToUtf16(static_cast<int>(&aColumn - FColumns.data()), DecodeCp1250);
}

// Expects a column that is still single-byte, since aDecode would misread UTF-16. The new texts
// are appended beside the old bytes: five single-byte letters add ten bytes to the pool.
void TDataStore::TranscodeToUtf16(int aColumn, const std::function<QString(QByteArrayView)> &aDecode)
{
    TColumn &column = Column(aColumn);
    // Goes by record number and not through FOrder, because records that are not listed share the
    // column's encoding too.
    for (quint32 record = 0; record < FRecordCount; ++record) {
        if (column.IsNull(record))
            continue;
        const TSpan span = column.Spans[record];
        // The decoded text is a string of its own, so the append that follows may move the pool
        // without harm.
        const QString text = aDecode(QByteArrayView(FPool.data() + span.Offset, span.Length));
        column.Spans[record] = AppendToPool(reinterpret_cast<const char *>(text.utf16()), std::size_t(text.size()) * 2);
    }
    column.Encoding = TColumnEncoding::Utf16;
}

TSpan TDataStore::AppendToPool(const char *aBytes, std::size_t aLength)
{
    // Offsets and lengths are 32-bit. Subtracting from the limit avoids the overflow that adding
    // the two sizes could cause.
    if (aLength > std::numeric_limits<quint32>::max() - FPool.size())
        throw EDatabaseError(QStringLiteral("The data set's text and binary cells exceed 4 GB"));
    // Taken before the append, while the pool's size is still the offset of the new bytes: six
    // bytes added to a pool of ten give the span {10, 6}.
    const TSpan span{static_cast<quint32>(FPool.size()), static_cast<quint32>(aLength)};
    FPool.append(aBytes, aLength);
    return span;
}
