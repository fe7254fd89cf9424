/*
 * Reads and writes one column of the data set's current record. While the data set is being
 * edited, getters take the value from the edit buffer as a Variant; otherwise they read the store
 * at the current record. Typed getters go straight to the column's typed array where its storage
 * suits them and convert the Variant in the other cases. Every value setter ends in SetAsVariant,
 * which hands the value to the data set, so no cell value is kept in the field itself.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/DataSet.h"

// The position starts equal to the store column, but the two are separate: FColumn picks the
// cells, FIndex only the place among the fields.
TField::TField(TClientDataSet &aDataSet, int aColumn) : FDataSet(aDataSet), FColumn(aColumn), FIndex(aColumn) {}

void TField::SetIndex(int aIndex)
{
    // FIndex is not written here, because a move also shifts the neighbours' positions; the data
    // set carries it out for all of them.
    FDataSet.MoveField(FIndex, aIndex);
}

const TColumn &TField::Column() const
{
    return FDataSet.Store()->Column(FColumn);
}

const QString &TField::FieldName() const
{
    return Column().Def.Name();
}

TFieldType TField::DataType() const
{
    return Column().Def.DataType();
}

int TField::Size() const
{
    return Column().Def.Size();
}

bool TField::Required() const
{
    return Column().Def.Required();
}

qint64 TField::StoreRecord() const
{
    // A negative CurrentRecord passes through unchanged, so callers need one test, record >= 0,
    // for both "being edited" and "no record".
    return FDataSet.Editing() ? -1 : FDataSet.CurrentRecord();
}

bool TField::IsNull() const
{
    if (FDataSet.Editing())
        return FDataSet.BufferedValue(FColumn).IsEmptyOrNull();
    const qint64 record = FDataSet.CurrentRecord();
    // The negative test must stay first: cast to quint32, -1 would become row 4294967295.
    return record < 0 || Column().IsNull(static_cast<quint32>(record));
}

Variant TField::AsVariant() const
{
    if (FDataSet.Editing())
        return FDataSet.BufferedValue(FColumn);
    const qint64 record = FDataSet.CurrentRecord();
    if (record < 0)
        return Variant::Null();
    return FDataSet.Store()->Value(FColumn, static_cast<quint32>(record));
}

qint32 TField::AsInteger() const
{
    const qint64 record = StoreRecord();
    // Reads the typed array without building a Variant; buffered values and other storages take
    // the conversion below.
    if (record >= 0 && Column().Storage == TStorage::Int32) {
        const auto r = static_cast<quint32>(record);
        return Column().IsNull(r) ? 0 : Column().Int32s[r];
    }
    const Variant value = AsVariant();
    return value.IsNull() ? 0 : value.AsInteger();
}

qint64 TField::AsLargeInt() const
{
    const qint64 record = StoreRecord();
    // Tests the field type and not the storage, because Int64 storage also holds money scaled by
    // 10000: 12.34 would come out as 123400.
    if (record >= 0 && DataType() == TFieldType::ftLargeint) {
        const auto r = static_cast<quint32>(record);
        return Column().IsNull(r) ? 0 : Column().Int64s[r];
    }
    const Variant value = AsVariant();
    return value.IsNull() ? 0 : value.AsInt64();
}

QString TField::AsString() const
{
    const qint64 record = StoreRecord();
    if (record >= 0 && Column().Storage == TStorage::Bytes)
        return FDataSet.Store()->String(FColumn, static_cast<quint32>(record));
    const Variant value = AsVariant();
    if (value.IsNull())
        return QString();
    // Date and time kinds need a fixed format of their own, without the other half of the
    // date-time value.
    switch (DataType()) {
    case TFieldType::ftDate:
        return value.AsDateTime().ToQDate().toString(QStringLiteral("yyyy-MM-dd"));
    case TFieldType::ftTime:
        return value.AsDateTime().ToQTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value.AsString();
    }
}

bool TField::AsBoolean() const
{
    const qint64 record = StoreRecord();
    if (record >= 0 && Column().Storage == TStorage::Bool) {
        const auto r = static_cast<quint32>(record);
        return !Column().IsNull(r) && Column().Bools[r] != 0;
    }
    const Variant value = AsVariant();
    return value.IsNull() ? false : value.AsBoolean();
}

double TField::AsFloat() const
{
    const qint64 record = StoreRecord();
    if (record >= 0 && Column().Storage == TStorage::Double) {
        const auto r = static_cast<quint32>(record);
        return Column().IsNull(r) ? 0.0 : Column().Doubles[r];
    }
    if (record >= 0 && Column().Storage == TStorage::Decimal) {
        const auto r = static_cast<quint32>(record);
        return Column().IsNull(r) ? 0.0 : Column().Decimals[r].ToDouble();
    }
    const Variant value = AsVariant();
    return value.IsNull() ? 0.0 : value.AsDouble();
}

Currency TField::AsCurrency() const
{
    const qint64 record = StoreRecord();
    // Only decimal cells are converted here; money held as Int64 goes through the Variant.
    if (record >= 0 && Column().Storage == TStorage::Decimal) {
        const auto r = static_cast<quint32>(record);
        return Column().IsNull(r) ? Currency() : Column().Decimals[r].ToCurrencyRounded();
    }
    const Variant value = AsVariant();
    return value.IsNull() ? Currency() : value.AsCurrency();
}

TDateTime TField::AsDateTime() const
{
    const qint64 record = StoreRecord();
    if (record >= 0 && Column().Storage == TStorage::Double) {
        const auto r = static_cast<quint32>(record);
        return Column().IsNull(r) ? TDateTime() : TDateTime(Column().Doubles[r]);
    }
    const Variant value = AsVariant();
    return value.IsNull() ? TDateTime() : value.AsDateTime();
}

QByteArray TField::AsBytes() const
{
    if (DataType() != TFieldType::ftBlob)
        return AsString().toUtf8();
    const qint64 record = StoreRecord();
    if (record >= 0)
        return FDataSet.Store()->Bytes(FColumn, static_cast<quint32>(record)).toByteArray();
    // The edit buffer holds a blob as text with one character per byte (see SetAsBytes), so
    // Latin-1 gives the bytes back: U+00E9 becomes 0xE9.
    return VarToStr(AsVariant()).toLatin1();
}

void TField::SetAsInteger(qint32 aValue)
{
    SetAsVariant(Variant(static_cast<int>(aValue)));
}

void TField::SetAsLargeInt(qint64 aValue)
{
    SetAsVariant(Variant(aValue));
}

void TField::SetAsString(const QString &aValue)
{
    SetAsVariant(Variant(aValue));
}

void TField::SetAsBoolean(bool aValue)
{
    SetAsVariant(Variant(aValue));
}

void TField::SetAsFloat(double aValue)
{
    SetAsVariant(Variant(aValue));
}

void TField::SetAsCurrency(Currency aValue)
{
    SetAsVariant(Variant(aValue));
}

void TField::SetAsDateTime(TDateTime aValue)
{
    SetAsVariant(Variant(aValue));
}

void TField::SetAsBytes(const QByteArray &aValue)
{
    // Latin-1 maps each byte to one character and so keeps any blob intact; decoding it as UTF-8
    // would replace invalid sequences, such as a lone 0xE9.
    SetAsVariant(Variant(DataType() == TFieldType::ftBlob ? QString::fromLatin1(aValue) : QString::fromUtf8(aValue)));
}

void TField::SetAsVariant(const Variant &aValue)
{
    FDataSet.SetFieldValue(FColumn, aValue);
}

void TField::Clear()
{
    SetAsVariant(Variant::Null());
}
