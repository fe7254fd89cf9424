/*
 * Keeps a table view and a data set on the same record and turns keys, clicks and title events
 * into calls of optional handlers. A cursor move in the data set goes through FollowDataSet to the
 * view, a move in the view goes through currentChanged to the data set, and FFollowing, shared by
 * both, stops one from answering the other. Multi-select marks are flags indexed by store record,
 * kept beside Qt's own selection, and the delegate paints them as selected cells. The header draws
 * the sort marks and decides which column a double click means.
 */
#include "ui/lists/DBGridEx.h"

#include "platform/dataset/DataSet.h"
#include "ui/models/DataSetModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

// Room at the right of a title for the sort glyph.
constexpr int SortGlyphWidth = 20;
// A double click this far right of a column border still means the column left of it.
constexpr int BorderSlack = 13;

} // namespace

TDBGridEx::TDBGridEx(QWidget *aParent) : QTableView(aParent), FModel(new TDataSetModel(this))
{
    auto *header = new TDBGridExHeader(this);
    setHorizontalHeader(header);
    setModel(FModel);
    setItemDelegate(new TDBGridExDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(false);
    setWordWrap(false);
    // Tab moves on to the next control, as in every list of the desktop; the arrows walk the rows.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(12);
    connect(header, &QHeaderView::sectionClicked, this, [this](int aColumn) {
        if (OnTitleClick)
            OnTitleClick(aColumn);
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (OnColumnMoved)
            OnColumnMoved();
    });
    header->OnDoubleClick = [this](int aColumn) {
        if (OnTitleDoubleClick)
            OnTitleDoubleClick(aColumn);
    };
    connect(FModel, &TDataSetModel::CursorMoved, this, &TDBGridEx::FollowDataSet);
    connect(FModel, &TDataSetModel::Refreshed, this, &TDBGridEx::ModelReset);
}

TDBGridEx::~TDBGridEx() = default;

TClientDataSet *TDBGridEx::DataSet() const
{
    return FModel->DataSet();
}

void TDBGridEx::SetDataSet(TClientDataSet *aDataSet)
{
    FModel->SetDataSet(aDataSet);
}

void TDBGridEx::SetMultiSelect(bool aValue)
{
    FMultiSelect = aValue;
    if (!aValue)
        ClearSelectedRows();
}

bool TDBGridEx::RowSelect() const
{
    return selectionBehavior() == QAbstractItemView::SelectRows;
}

void TDBGridEx::SetRowSelect(bool aValue)
{
    setSelectionBehavior(aValue ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    if (currentIndex().isValid())
        selectionModel()->setCurrentIndex(currentIndex(),
                                          QItemSelectionModel::ClearAndSelect |
                                              (aValue ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    viewport()->update();
}

// A negative record or one beyond the flags counts as not selected, so the flags need to reach
// only as far as the highest record marked.
bool TDBGridEx::RecordSelected(qint64 aRecord) const
{
    return aRecord >= 0 && static_cast<std::size_t>(aRecord) < FSelected.size() &&
           FSelected[static_cast<std::size_t>(aRecord)];
}

void TDBGridEx::SetRecordSelected(qint64 aRecord, bool aSelected)
{
    // Equal states leave early, so FSelectedCount moves once per real change, and clearing a mark
    // never has to grow the flags.
    if (aRecord < 0 || !FMultiSelect || RecordSelected(aRecord) == aSelected)
        return;
    const auto record = static_cast<std::size_t>(aRecord);
    if (record >= FSelected.size())
        FSelected.resize(record + 1, false);
    FSelected[record] = aSelected;
    FSelectedCount += aSelected ? 1 : -1;
    // Notes whose records the flags refer to: without it the next ModelReset could take the store
    // for a new one and drop the marks.
    FSelectionStore = DataSet() ? DataSet()->Store() : nullptr;
    viewport()->update();
}

void TDBGridEx::ClearSelectedRows()
{
    FSelected.clear();
    FSelectedCount = 0;
    viewport()->update();
}

// Sets the flags itself instead of calling SetRecordSelected for each row, which would ask for a
// repaint every time; the check before counting keeps FSelectedCount right should two rows give
// one record.
void TDBGridEx::SelectAllRows()
{
    ClearSelectedRows();
    if (!FMultiSelect)
        return;
    const int rows = FModel->rowCount();
    for (int row = 0; row < rows; ++row) {
        const qint64 record = FModel->RecordAt(row);
        if (record < 0)
            continue;
        if (static_cast<std::size_t>(record) >= FSelected.size())
            FSelected.resize(static_cast<std::size_t>(record) + 1, false);
        if (!FSelected[static_cast<std::size_t>(record)]) {
            FSelected[static_cast<std::size_t>(record)] = true;
            ++FSelectedCount;
        }
    }
    FSelectionStore = DataSet() ? DataSet()->Store() : nullptr;
    viewport()->update();
}

bool TDBGridEx::CurrentRowSelected() const
{
    return DataSet() && DataSet()->Active() && RecordSelected(DataSet()->CurrentRecord());
}

void TDBGridEx::SetCurrentRowSelected(bool aSelected)
{
    if (DataSet() && DataSet()->Active())
        SetRecordSelected(DataSet()->CurrentRecord(), aSelected);
}

// Walks the rows rather than the flags to get the order on screen; a marked record that no row
// shows is left out, though FSelectedCount still counts it.
std::vector<quint32> TDBGridEx::SelectedRecords() const
{
    std::vector<quint32> records;
    if (FSelectedCount == 0)
        return records;
    const int rows = FModel->rowCount();
    for (int row = 0; row < rows; ++row) {
        const qint64 record = FModel->RecordAt(row);
        if (RecordSelected(record))
            records.push_back(static_cast<quint32>(record));
    }
    return records;
}

int TDBGridEx::SelectedColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TDBGridEx::FollowDataSet()
{
    TClientDataSet *dataSet = DataSet();
    if (FFollowing || !dataSet || !dataSet->Active() || FModel->rowCount() == 0)
        return;
    // Record numbers start at 1 and rows at 0, so record 3 is row 2; a row the model does not
    // have, or the row already current, is left alone.
    const int row = dataSet->RecNo() - 1;
    if (row < 0 || row >= FModel->rowCount() || row == currentIndex().row())
        return;
    FFollowing = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    selectionModel()->setCurrentIndex(FModel->index(row, std::max(column, 0)),
                                      QItemSelectionModel::ClearAndSelect |
                                          (RowSelect() ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    FFollowing = false;
}

// The store pointer is only compared here, never read through; a closed data set counts as no
// store, so the marks made while it was open are dropped.
void TDBGridEx::ModelReset()
{
    // Other data (not the same data sorted or filtered) forget the selection.
    const TDataStore *store = DataSet() && DataSet()->Active() ? DataSet()->Store() : nullptr;
    if (store != FSelectionStore) {
        ClearSelectedRows();
        FSelectionStore = store;
    }
    FollowDataSet();
}

void TDBGridEx::currentChanged(const QModelIndex &aCurrent, const QModelIndex &aPrevious)
{
    QTableView::currentChanged(aCurrent, aPrevious);
    TClientDataSet *dataSet = DataSet();
    if (!FFollowing && aCurrent.isValid() && dataSet && dataSet->Active() && dataSet->RecNo() != aCurrent.row() + 1 &&
        aCurrent.row() < static_cast<int>(dataSet->ViewCount())) {
        // If the data set reports this move through CursorMoved, FFollowing keeps FollowDataSet
        // from moving the view again in the middle of it.
        FFollowing = true;
        dataSet->SetRecNo(aCurrent.row() + 1);
        FFollowing = false;
    }
    // An invalid previous index has column -1, so the first cell to become current also counts as
    // entering its column.
    if (aCurrent.isValid() && aCurrent.column() != aPrevious.column() && OnColumnEnter)
        OnColumnEnter(aCurrent.column());
}

void TDBGridEx::keyPressEvent(QKeyEvent *aEvent)
{
    if (OnKeyDown && OnKeyDown(aEvent)) {
        aEvent->accept();
        return;
    }
    QTableView::keyPressEvent(aEvent);
}

void TDBGridEx::keyReleaseEvent(QKeyEvent *aEvent)
{
    if (OnKeyUp)
        OnKeyUp(aEvent);
    QTableView::keyReleaseEvent(aEvent);
}

void TDBGridEx::mousePressEvent(QMouseEvent *aEvent)
{
    if (OnMouseDown)
        OnMouseDown(aEvent);
    // The base handler comes first so that the clicked row is current, in the view and in the data
    // set, before its record is marked and OnCellClick runs.
    QTableView::mousePressEvent(aEvent);
    const QModelIndex index = indexAt(aEvent->position().toPoint());
    if (!index.isValid() || aEvent->button() != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers modifiers = aEvent->modifiers();
    if (FMultiSelect) {
        const qint64 record = FModel->RecordAt(index.row());
        if (modifiers & Qt::ControlModifier) {
            SetRecordSelected(record, !RecordSelected(record));
        } else if (modifiers & Qt::ShiftModifier) {
            // Shift marks just the clicked record; the rows between it and an earlier one stay as
            // they are.
            SetRecordSelected(record, true);
        } else {
            ClearSelectedRows();
            SetRecordSelected(record, true);
        }
    }
    if (OnCellClick)
        OnCellClick(index, modifiers);
}

void TDBGridEx::mouseDoubleClickEvent(QMouseEvent *aEvent)
{
    const QPoint point = aEvent->position().toPoint();
    QModelIndex index = indexAt(point);
    // With a border at x 100, a double click at 112 looks at 99 and means the left column, while
    // one at 113 looks at 100 and means the right one.
    const QModelIndex left = indexAt(point - QPoint(BorderSlack, 0));
    if (left.isValid() && index.isValid() && left.column() != index.column())
        index = left;
    if (index.isValid() && OnDataDoubleClick)
        OnDataDoubleClick(index);
}

TDBGridExHeader::TDBGridExHeader(TDBGridEx *aGrid) : QHeaderView(Qt::Horizontal, aGrid), FGrid(aGrid)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    // A column may be as narrow as 21 pixels (left out of exports) or 0 (there but not seen).
    setMinimumSectionSize(0);
    setCursor(Qt::PointingHandCursor);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TDBGridExHeader::paintSection(QPainter *aPainter, const QRect &aRect, int aLogicalIndex) const
{
    QHeaderView::paintSection(aPainter, aRect, aLogicalIndex);
    const TClientDataSet *dataSet = FGrid->DataSet();
    if (!model() || (dataSet && dataSet->ControlsDisabled()) || aRect.width() <= 0)
        return;
    const int mark = model()->headerData(aLogicalIndex, Qt::Horizontal, TDataSetModel::SortMarkRole).toInt();
    if (mark == 0)
        return;
    QStyleOption option;
    option.initFrom(this);
    // In a title 24 pixels high the glyph is 10 wide and high, 7 below the top, and starts 15
    // pixels left of the right edge, in the middle of its 20-pixel room.
    const int side = std::min(SortGlyphWidth, aRect.height()) / 2;
    option.rect = QRect(aRect.right() - SortGlyphWidth + (SortGlyphWidth - side) / 2,
                        aRect.top() + (aRect.height() - side) / 2, side, side);
    aPainter->save();
    style()->drawPrimitive(mark == 2 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &option, aPainter,
                           this);
    aPainter->restore();
}

void TDBGridExHeader::mouseDoubleClickEvent(QMouseEvent *aEvent)
{
    const int x = static_cast<int>(aEvent->position().x());
    int column = logicalIndexAt(x);
    const int left = logicalIndexAt(x - BorderSlack);
    if (left >= 0 && left != column)
        column = left;
    if (column >= 0 && OnDoubleClick)
        OnDoubleClick(column);
    // The base handler is not called, so Qt's own double-click signals are not sent and a double
    // click on a border does not fit the column to its contents.
    aEvent->accept();
}

TDBGridExDelegate::TDBGridExDelegate(TDBGridEx *aGrid) : QStyledItemDelegate(aGrid), FGrid(aGrid) {}

void TDBGridExDelegate::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const
{
    QStyleOptionViewItem option(aOption);
    if (FGrid->MultiSelect() && FGrid->RecordSelected(FGrid->DataModel().RecordAt(aIndex.row())))
        option.state |= QStyle::State_Selected;
    if (FGrid->OnPrepareCell)
        FGrid->OnPrepareCell(option, aIndex);
    QStyledItemDelegate::paint(aPainter, option, aIndex);
    aPainter->save();
    aPainter->setPen(QColor(0xC0, 0xC0, 0xC0));
    // Moved one pixel left, the frame shares its side lines with its neighbours: a cell from x 10,
    // 50 wide, gets lines at 9 and 59, and the next cell, from 60, has its left line at 59 too.
    aPainter->drawRect(option.rect.adjusted(-1, -1, -1, 0));
    aPainter->restore();
    if (FGrid->OnDrawColumnCell)
        FGrid->OnDrawColumnCell(aPainter, option, aIndex);
}
