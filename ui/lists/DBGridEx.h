#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <vector>

class TClientDataSet;
class TDataStore;
class TDataSetModel;

// The grid of a list over a data set: a read-only table whose current row is the data set's
// current record (moving one moves the other), with the fields' sort marks drawn in the titles,
// a hand cursor over the titles, movable columns and, in multi-select mode, a set of selected
// records that survives sorting and filtering (the rows are marked by their records, not by their
// places). What the keys and clicks mean to a list is left to its frame through the handlers.
class TDBGridEx : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY(TDBGridEx)

public:
    explicit TDBGridEx(QWidget *aParent = nullptr);
    ~TDBGridEx() override;

    TDataSetModel &DataModel() const { return *FModel; }
    TClientDataSet *DataSet() const;
    void SetDataSet(TClientDataSet *aDataSet);

    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool aValue);
    bool RowSelect() const;
    void SetRowSelect(bool aValue);

    // The selected records of a multi-select grid.
    int SelectedCount() const { return FSelectedCount; }
    bool RecordSelected(qint64 aRecord) const;
    void SetRecordSelected(qint64 aRecord, bool aSelected);
    void ClearSelectedRows();
    // Every row the grid shows.
    void SelectAllRows();
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool aSelected);
    // The selected records in the grid's order.
    std::vector<quint32> SelectedRecords() const;

    // The column (logical index) of the current cell; -1 when none.
    int SelectedColumn() const;

    // What the frame does with keys and clicks. OnKeyDown answers whether it used the key.
    std::function<bool(QKeyEvent *aEvent)> OnKeyDown;
    std::function<void(QKeyEvent *aEvent)> OnKeyUp;
    // Before a press moves the current row.
    std::function<void(QMouseEvent *aEvent)> OnMouseDown;
    std::function<void(const QModelIndex &aIndex, Qt::KeyboardModifiers aModifiers)> OnCellClick;
    std::function<void(const QModelIndex &aIndex)> OnDataDoubleClick;
    std::function<void(int aColumn)> OnTitleClick;
    std::function<void(int aColumn)> OnTitleDoubleClick;
    std::function<void()> OnColumnMoved;
    std::function<void(int aColumn)> OnColumnEnter;
    // Before a cell is drawn (its colours may change) and after.
    std::function<void(QStyleOptionViewItem &aOption, const QModelIndex &aIndex)> OnPrepareCell;
    std::function<void(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex)>
        OnDrawColumnCell;

protected:
    void keyPressEvent(QKeyEvent *aEvent) override;
    void keyReleaseEvent(QKeyEvent *aEvent) override;
    void mousePressEvent(QMouseEvent *aEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *aEvent) override;
    void currentChanged(const QModelIndex &aCurrent, const QModelIndex &aPrevious) override;

private:
    friend class TDBGridExDelegate;
    void FollowDataSet();
    void ModelReset();

    TDataSetModel *FModel;
    bool FMultiSelect = false;
    bool FFollowing = false;
    std::vector<bool> FSelected; // by store record
    int FSelectedCount = 0;
    const TDataStore *FSelectionStore = nullptr;
};

// The titles of the grid: the sort glyph at the right of a title whose field carries a sort mark,
// and a double click that names the column it means (a click just right of a border means the
// column left of it).
class TDBGridExHeader : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY(TDBGridExHeader)

public:
    explicit TDBGridExHeader(TDBGridEx *aGrid);

    std::function<void(int aColumn)> OnDoubleClick;

protected:
    void paintSection(QPainter *aPainter, const QRect &aRect, int aLogicalIndex) const override;
    void mouseDoubleClickEvent(QMouseEvent *aEvent) override;

private:
    TDBGridEx *FGrid;
};

// Draws the cells of the grid: selected records as selected, the frame's colours, a light frame
// around every cell.
class TDBGridExDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY(TDBGridExDelegate)

public:
    explicit TDBGridExDelegate(TDBGridEx *aGrid);
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;

private:
    TDBGridEx *FGrid;
};
