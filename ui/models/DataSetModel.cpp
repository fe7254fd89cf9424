/*
 * Shows the view of a client data set as a flat table that Qt views can read but not edit. The
 * data set reports its changes through DataEvent, and Refresh turns them into model notifications:
 * a reset when the columns differ, otherwise row changes at the end plus a repaint. FRowCount is
 * the count the views have been told, which can lag behind the data set's own. FCache runs
 * parallel to FColumns and holds what BindColumns looked up for each column. A cell's text goes
 * from row to record through RecordAt and then through CellText.
 */
#include "ui/models/DataSetModel.h"

#include "core/util/FormatSettings.h"
#include "platform/currency/Currency.h"

namespace {

bool IsNumeric(TFieldType aType)
{
    switch (aType) {
    case TFieldType::ftInteger:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftLargeint:
    case TFieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

} // namespace

TDataSetModel::TDataSetModel(QObject *aParent) : QAbstractTableModel(aParent) {}

TDataSetModel::~TDataSetModel()
{
    // Without this the data set would keep a link to a destroyed model and send it events.
    if (FDataSet)
        FDataSet->DetachLink(this);
}

void TDataSetModel::SetDataSet(TClientDataSet *aDataSet)
{
    if (aDataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->DetachLink(this);
    FDataSet = aDataSet;
    if (FDataSet)
        FDataSet->AttachLink(this);
    // The reset is forced: equal columns and an equal row count would still stand for other
    // records. Columns given through SetColumns are kept and bound to the new data set's fields.
    Refresh(true, true);
}

void TDataSetModel::SetColumns(const QList<TDataSetModelColumn> &aColumns)
{
    // From here on a layout change binds these columns again but does not replace them, until
    // SetDefaultColumns turns the flag back.
    FDefaultColumns = false;
    beginResetModel();
    FColumns = aColumns;
    BindColumns();
    FRowCount = Open() ? static_cast<int>(FDataSet->ViewCount()) : 0;
    endResetModel();
    emit Refreshed();
}

void TDataSetModel::SetDefaultColumns()
{
    FDefaultColumns = true;
    Refresh(true, true);
}

void TDataSetModel::DataEvent(TDataEvent aEvent)
{
    switch (aEvent) {
    case TDataEvent::deDataSetScroll:
        emit CursorMoved();
        break;
    case TDataEvent::deDataSetChange:
        Refresh(false);
        break;
    case TDataEvent::deLayoutChange:
        Refresh(true);
        break;
    case TDataEvent::deDataSetDestroyed: {
        // FDataSet is cleared before Refresh and the signal, so their receivers no longer find the
        // departing data set in the model. Its old pointer travels with the signal.
        TClientDataSet *gone = FDataSet;
        FDataSet = nullptr;
        Refresh(true);
        emit DataSetDestroyed(gone);
        break;
    }
    }
}

QList<TDataSetModelColumn> TDataSetModel::DefaultColumnList() const
{
    QList<TDataSetModelColumn> columns;
    if (Open())
        for (int i = 0; i < FDataSet->FieldCount(); ++i)
            if (FDataSet->Fields(i).Visible())
                columns.append({FDataSet->Fields(i).FieldName(), QString()});
    return columns;
}

void TDataSetModel::Refresh(bool aRebuildColumns, bool aReset)
{
    // The data set has changed already; until the notifications end, data() answers only for
    // rows that still exist.
    const QList<TDataSetModelColumn> columns = aRebuildColumns && FDefaultColumns ? DefaultColumnList() : FColumns;
    const int count = Open() ? static_cast<int>(FDataSet->ViewCount()) : 0;
    // A different column list cannot be told through the row notifications below, so it takes a
    // full reset, which costs the views their selection and current cell.
    if (aReset || columns != FColumns) {
        beginResetModel();
        FColumns = columns;
        BindColumns();
        FRowCount = count;
        endResetModel();
        emit Refreshed();
        return;
    }
    // Equal names and titles can still hide another store column, type or format after a layout
    // change, so the cache is bound anew. After a plain data change the bindings hold, but the
    // values may have gained or lost a time part.
    if (aRebuildColumns)
        BindColumns();
    else
        ForgetDateColumns();
    // The difference in count is taken off or added at the end, wherever the records really
    // changed; the dataChanged below makes the views read the remaining rows again. From 10
    // records to 8, rows 8 and 9 are removed; from 5 to 7, rows 5 and 6 are inserted. Selections
    // thus survive, but they follow row numbers, not records.
    if (count < FRowCount) {
        beginRemoveRows(QModelIndex(), count, FRowCount - 1);
        FRowCount = count;
        endRemoveRows();
    } else if (count > FRowCount) {
        beginInsertRows(QModelIndex(), FRowCount, count - 1);
        FRowCount = count;
        endInsertRows();
    }
    // An empty table has no corner cells to name, so the range would be made of invalid indexes.
    if (FRowCount > 0 && !FColumns.isEmpty())
        emit dataChanged(index(0, 0), index(FRowCount - 1, static_cast<int>(FColumns.size()) - 1));
    if (aRebuildColumns && !FColumns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(FColumns.size()) - 1);
    emit Refreshed();
}

void TDataSetModel::BindColumns()
{
    // The cache gets one fresh entry per column even while the data set is closed, so an index
    // into FColumns fits FCache too. Fresh entries also forget earlier DateOnly answers.
    FCache.assign(static_cast<std::size_t>(FColumns.size()), TColumnCache());
    if (!Open())
        return;
    for (qsizetype i = 0; i < FColumns.size(); ++i) {
        const TField *field = FDataSet->FindField(FColumns[i].FieldName);
        // A column whose field is not found keeps its place with the default entry, so the columns
        // after it stay aligned.
        if (!field)
            continue;
        TColumnCache &cache = FCache[static_cast<std::size_t>(i)];
        cache.Field = field->StoreColumn();
        cache.Type = field->DataType();
        switch (cache.Type) {
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            cache.DateFormat = field->DisplayFormat();
            break;
        default:
            cache.Number = TFloatFormat(field->DisplayFormat());
            break;
        }
    }
}

void TDataSetModel::ForgetDateColumns()
{
    for (TColumnCache &cache : FCache)
        cache.DateOnly.reset();
}

bool TDataSetModel::DateOnly(const TColumnCache &aColumn) const
{
    // The answer is worked out on first need and kept, so painting many cells scans the records
    // once. BindColumns and ForgetDateColumns drop it.
    if (!aColumn.DateOnly) {
        // The server sends every date as a date-time: a column of midnights holds dates, shown
        // without "00:00:00"; one value with a time makes the whole column show times.
        // The live records, whatever the filter shows: a filter does not change a column's shape.
        const TDataStore &store = *FDataSet->Store();
        const TColumn &column = store.Column(aColumn.Field);
        const TPodArray<quint32> &records = store.Order();
        bool dateOnly = true;
        // The scan stops at the first value with a time. Nulls do not count, so a column of nulls
        // passes as dates. With 45000.0 and 45001.5 the second is a noon, and the whole column
        // shows times.
        for (std::size_t i = 0; dateOnly && i < records.size(); ++i)
            dateOnly = column.IsNull(records[i]) || TDateTime(column.Doubles[records[i]]).TimePart() == 0.0;
        aColumn.DateOnly = dateOnly;
    }
    return *aColumn.DateOnly;
}

void TDataSetModel::SortMarksChanged()
{
    // The marks are read from the fields' tags through SortMarkRole, so the headers are asked
    // again and the cells left alone.
    if (!FColumns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(FColumns.size()) - 1);
}

void TDataSetModel::FieldPropertiesChanged()
{
    // The cache holds copies of the display formats; without binding first, the repaint would
    // still use the old ones.
    BindColumns();
    if (FColumns.isEmpty())
        return;
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(FColumns.size()) - 1);
    if (FRowCount > 0)
        emit dataChanged(index(0, 0), index(FRowCount - 1, static_cast<int>(FColumns.size()) - 1));
}

QString TDataSetModel::ColumnFieldName(int aColumn) const
{
    return aColumn >= 0 && aColumn < FColumns.size() ? FColumns[aColumn].FieldName : QString();
}

TField *TDataSetModel::ColumnField(int aColumn) const
{
    if (!Open() || aColumn < 0 || aColumn >= static_cast<int>(FCache.size()))
        return nullptr;
    // The cache holds the store's column; a field moved in the list keeps its column.
    return FCache[static_cast<std::size_t>(aColumn)].Field < 0 ? nullptr
                                                               : FDataSet->FindField(FColumns[aColumn].FieldName);
}

QString TDataSetModel::ColumnTitle(int aColumn) const
{
    if (aColumn < 0 || aColumn >= FColumns.size())
        return QString();
    // The column's own title wins, then the field's label; the bare field name remains when there
    // is no field, as with a closed data set.
    if (!FColumns[aColumn].Title.isEmpty())
        return FColumns[aColumn].Title;
    const TField *field = ColumnField(aColumn);
    return field ? field->DisplayLabel() : FColumns[aColumn].FieldName;
}

qint64 TDataSetModel::RecordAt(int aRow) const
{
    // The row is held against both counts because the data set changes before the model catches
    // up. If the view has shrunk from 10 records to 8 while FRowCount is still 10, rows 8 and 9
    // give -1 instead of a read past the end.
    if (!Open() || aRow < 0 || aRow >= FRowCount || static_cast<std::size_t>(aRow) >= FDataSet->ViewCount())
        return -1;
    return FDataSet->ViewRecord(static_cast<std::size_t>(aRow));
}

int TDataSetModel::RowOfRecord(qint64 aRecord) const
{
    if (!Open() || aRecord < 0)
        return -1;
    // A linear search over the rows both sides know: a record beyond FRowCount gives -1, as the
    // views have not been told of its row yet.
    const std::size_t count = std::min<std::size_t>(FDataSet->ViewCount(), static_cast<std::size_t>(FRowCount));
    for (std::size_t i = 0; i < count; ++i)
        if (FDataSet->ViewRecord(i) == aRecord)
            return static_cast<int>(i);
    return -1;
}

QString TDataSetModel::CellText(const TColumnCache &aColumn, quint32 aRecord) const
{
    const TDataStore &store = *FDataSet->Store();
    const TColumn &column = store.Column(aColumn.Field);
    // Callers must pass a bound column (Field not negative) of an open data set. The record number
    // is checked first, so IsNull is not asked about a record the store does not hold.
    if (aRecord >= store.RecordCount() || column.IsNull(aRecord))
        return QString();
    // The storage decides which array holds the value, so it leads the choice; the field type just
    // refines the text within it.
    switch (column.Storage) {
    case TStorage::Int32:
        return aColumn.Number.IsEmpty() ? QString::number(column.Int32s[aRecord])
                                        : aColumn.Number.Format(column.Int32s[aRecord]);
    case TStorage::Int64:
        // Large integers are stored as they are, the other types in this storage scaled: raw
        // 125000 is formatted as 12.5. A large integer with a number format passes through double,
        // which is exact up to 2^53.
        if (aColumn.Type == TFieldType::ftLargeint)
            return aColumn.Number.IsEmpty() ? QString::number(column.Int64s[aRecord])
                                            : aColumn.Number.Format(static_cast<double>(column.Int64s[aRecord]));
        // Currency and BCD keep the currency's raw value (ten-thousandths).
        return aColumn.Number.IsEmpty() ? Currency::FromRaw(column.Int64s[aRecord]).ToString()
                                        : aColumn.Number.Format(static_cast<double>(column.Int64s[aRecord]) / 10000.0);
    case TStorage::Bool:
        // As every list of the program shows a yes-or-no value: in words, centred.
        return column.Bools[aRecord] ? QStringLiteral("tak") : QStringLiteral("nie");
    case TStorage::Double: {
        const double value = column.Doubles[aRecord];
        switch (aColumn.Type) {
        case TFieldType::ftDate:
            if (aColumn.DateFormat.isEmpty() || value == 0.0)
                return DateDisplayText(TDateTime(value), true);
            return FormatDateTime(aColumn.DateFormat, TDateTime(value));
        case TFieldType::ftTime:
            return FormatDateTime(aColumn.DateFormat.isEmpty() ? FormatSettings().LongTimeFormat : aColumn.DateFormat,
                                  TDateTime(value));
        case TFieldType::ftDateTime:
            // A zero value bypasses the field's own format. With a format set and a value other
            // than zero, DateOnly is not asked and the column is not scanned.
            if (aColumn.DateFormat.isEmpty() || value == 0.0)
                return DateDisplayText(TDateTime(value), DateOnly(aColumn));
            return FormatDateTime(aColumn.DateFormat, TDateTime(value));
        default:
            return aColumn.Number.Format(value);
        }
    }
    case TStorage::Bytes:
        // Memo fields show their whole text; other binary data only that they are there.
        return aColumn.Type == TFieldType::ftBlob ? QStringLiteral("(BLOB)") : store.String(aColumn.Field, aRecord);
    case TStorage::Decimal:
        return aColumn.Number.IsEmpty() ? column.Decimals[aRecord].ToString()
                                        : aColumn.Number.Format(column.Decimals[aRecord].ToDouble());
    case TStorage::Nested:
        return QStringLiteral("(DATASET)");
    }
    return QString();
}

QString TDataSetModel::DisplayText(int aRow, int aColumn) const
{
    const qint64 record = RecordAt(aRow);
    if (record < 0 || aColumn < 0 || aColumn >= static_cast<int>(FCache.size()))
        return QString();
    const TColumnCache &column = FCache[static_cast<std::size_t>(aColumn)];
    // A null cell gives an empty string here, where data() gives an invalid variant.
    return column.Field < 0 ? QString() : CellText(column, static_cast<quint32>(record));
}

int TDataSetModel::rowCount(const QModelIndex &aParent) const
{
    return aParent.isValid() ? 0 : FRowCount;
}

int TDataSetModel::columnCount(const QModelIndex &aParent) const
{
    return aParent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDataSetModel::data(const QModelIndex &aIndex, int aRole) const
{
    // Refuses indexes of another model or outside the current table; a row that passes may still
    // have lost its record, which RecordAt then finds out.
    if (!checkIndex(aIndex, CheckIndexOption::IndexIsValid))
        return QVariant();
    const qint64 record = RecordAt(aIndex.row());
    if (record < 0 || static_cast<std::size_t>(aIndex.column()) >= FCache.size())
        return QVariant();
    const TColumnCache &column = FCache[static_cast<std::size_t>(aIndex.column())];
    switch (aRole) {
    case Qt::DisplayRole:
        if (column.Field < 0 || FDataSet->Store()->Column(column.Field).IsNull(static_cast<quint32>(record)))
            return QVariant();
        return QVariant(CellText(column, static_cast<quint32>(record)));
    case Qt::ForegroundRole:
        // The handler is optional, and an invalid colour from it leaves the view's default text
        // colour.
        if (FRecordColour) {
            const QColor colour = FRecordColour(static_cast<quint32>(record));
            if (colour.isValid())
                return colour;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (column.Field >= 0 && IsNumeric(column.Type))
            return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        if (column.Field >= 0 && FDataSet->Store()->Column(column.Field).Storage == TStorage::Bool)
            return QVariant(int(Qt::AlignHCenter | Qt::AlignVCenter));
        return QVariant();
    case RecordRole:
        // This is the record's number in the store, not the row, and it is given for unbound
        // columns too; RowOfRecord leads back.
        return QVariant(record);
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    // Vertical headers get nothing, so a view shows no row numbers from this model.
    if (aOrientation != Qt::Horizontal || aSection < 0 || aSection >= FColumns.size())
        return QVariant();
    switch (aRole) {
    case Qt::DisplayRole:
        return ColumnTitle(aSection);
    case SortMarkRole: {
        const TField *field = ColumnField(aSection);
        return field ? field->Tag() : 0;
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    // No editable flag is given, so views open no editor.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
