#pragma once

#include "platform/dataset/DataSet.h"
#include "ui/models/FloatFormat.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A column of a grid over a data set: the field it shows (by name; a name the data set lacks
// gives an empty column) and its title (the field's display label when empty).
struct TDataSetModelColumn
{
    QString FieldName;
    QString Title;
    friend bool operator==(const TDataSetModelColumn &, const TDataSetModelColumn &) = default;
};

// The rows of a client data set in the data set's own order (its index and filter), as a table
// for a grid: display texts with the fields' display formats, memo fields as their full text,
// the fields' sort marks (Tag 2 ascending, other non-zero descending) in the header, and a font
// colour per record from a callback. The data set tells the model of every change through its
// data link; the model never moves the data set's cursor and reads the cells straight from the
// store, so that one screen of cells costs no more than its texts.
class TDataSetModel : public QAbstractTableModel, private TDataLink
{
    Q_OBJECT
    Q_DISABLE_COPY(TDataSetModel)

public:
    enum TRole
    {
        SortMarkRole = Qt::UserRole + 1, // header: the field's Tag (0 without a field)
        RecordRole,                      // cells: the record's number in the store
    };
    // The font colour of a record's cells; an invalid colour leaves the grid's own.
    using TRecordColour = std::function<QColor(quint32 aRecord)>;

    explicit TDataSetModel(QObject *aParent = nullptr);
    ~TDataSetModel() override;

    TClientDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TClientDataSet *aDataSet);

    // The grid's columns; DefaultColumns: one column per visible field, rebuilt on every open.
    void SetColumns(const QList<TDataSetModelColumn> &aColumns);
    void SetDefaultColumns();
    bool DefaultColumns() const { return FDefaultColumns; }
    const QList<TDataSetModelColumn> &Columns() const { return FColumns; }
    QString ColumnFieldName(int aColumn) const;
    // The column's field; nullptr for a closed data set or a field it lacks.
    TField *ColumnField(int aColumn) const;
    QString ColumnTitle(int aColumn) const;

    void SetRecordColour(TRecordColour aColour) { FRecordColour = std::move(aColour); }

    // The store record shown in a row (-1 outside the rows) and the row showing a record (-1).
    qint64 RecordAt(int aRow) const;
    int RowOfRecord(qint64 aRecord) const;
    // The text a cell shows.
    QString DisplayText(int aRow, int aColumn) const;

    // The fields' sort marks changed: the header repaints.
    void SortMarksChanged();
    // The fields' display formats or labels changed: the cells and titles are read again.
    void FieldPropertiesChanged();

    int rowCount(const QModelIndex &aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &aIndex) const override;

signals:
    // The data set's cursor moved.
    void CursorMoved();
    // The rows were read again (other data, another order, another filter).
    void Refreshed();
    // The data set is being destroyed; the model shows nothing from now on.
    void DataSetDestroyed(TClientDataSet *aDataSet);

private:
    struct TColumnCache
    {
        int Field = -1; // the store column; -1 without a field
        TFieldType Type = TFieldType::ftUnknown;
        TFloatFormat Number;
        QString DateFormat;
        // Whether a date-time column shows dates alone: none of its values has a time of day.
        // Measured when a cell is first asked for after a change of the rows.
        mutable std::optional<bool> DateOnly;
    };

    void DataEvent(TDataEvent aEvent) override;
    // Reads the rows again. The model resets only when its columns change (or aReset), so that a
    // grid keeps its column widths, order and hidden columns across sorting, filtering and
    // reopening; otherwise the rows are added or removed at the end and all cells change.
    void Refresh(bool aRebuildColumns, bool aReset = false);
    QList<TDataSetModelColumn> DefaultColumnList() const;
    void BindColumns();
    // The rows changed: which date-time columns hold dates alone is measured anew.
    void ForgetDateColumns();
    bool DateOnly(const TColumnCache &aColumn) const;
    bool Open() const { return FDataSet && FDataSet->Active(); }
    QString CellText(const TColumnCache &aColumn, quint32 aRecord) const;

    TClientDataSet *FDataSet = nullptr;
    QList<TDataSetModelColumn> FColumns;
    bool FDefaultColumns = true;
    std::vector<TColumnCache> FCache;
    int FRowCount = 0;
    TRecordColour FRecordColour;
};
