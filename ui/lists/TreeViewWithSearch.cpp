/*
 * Shows records as a tree, with a search bar above and a record count below, over one TTreeModel.
 * A move of the focus, by click, key, search or a step to the next row, leads to FocusChanged,
 * which replaces FSelectedItem and tells the page through OnAfterFocusChanged. Searching hides
 * rows in the view and leaves the model whole, so code that steps through model rows skips hidden
 * ones with IsRowShown. A page describes its columns with SetColsLength and ApplyCols and supplies
 * a loader and text handlers; Finalize takes these out again.
 */
#include "ui/lists/TreeViewWithSearch.h"

#include "core/objects/BasicClasses.h"
#include "core/objects/MetaClass.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QToolButton *NewButton(QWidget *aParent, const char *aName, const QString &aHint, QStyle::StandardPixmap aIcon)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QLatin1String(aName));
    button->setToolTip(aHint);
    button->setIcon(aParent->style()->standardIcon(aIcon));
    return button;
}

// A column put aside with Shift+Left, and the width Shift+Right gives back.
constexpr int TreeNarrowColumnWidth = 14;
constexpr int NormalColumnWidth = 100;

} // namespace

TframeTreeViewWithSearch::TframeTreeViewWithSearch(QWidget *aParent) : TframeGlossaryBasic(aParent)
{
    // Comes first because the menu step works on vstData and ppmItem, which are created here.
    BuildForm();
    OnInitializeMenuPopupItems = [this](QObject *) { DoInitializeMenuPopupItems(); };
}

TframeTreeViewWithSearch::~TframeTreeViewWithSearch()
{
    // The view goes before the model (both children); nothing may report a focus change then.
    vstData->selectionModel()->disconnect(this);
    FCols.clear();
}

void TframeTreeViewWithSearch::BuildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pTop = new QWidget(this);
    pTop->setObjectName(QStringLiteral("pTop"));
    pTop->setFixedHeight(50);
    auto *top = new QHBoxLayout(pTop);
    top->setContentsMargins(10, 10, 10, 10);
    edSearch = new QLineEdit(pTop);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setFixedWidth(200);
    edSearch->setPlaceholderText(QStringLiteral("Wyszukaj..."));
    bitbtnSearch = NewButton(pTop, "bitbtnSearch", QStringLiteral("Wyszukaj"), QStyle::SP_FileDialogContentsView);
    bitbtnSaveToSCV =
        NewButton(pTop, "bitbtnSaveToSCV", QStringLiteral("Eksport tabeli do CSV..."), QStyle::SP_DialogSaveButton);
    bitbtnPrint = NewButton(pTop, "bitbtnPrint", QStringLiteral("Podgląd wydruku"), QStyle::SP_FileIcon);
    top->addStretch(1);
    top->addWidget(edSearch);
    top->addWidget(bitbtnSearch);
    top->addWidget(bitbtnSaveToSCV);
    top->addWidget(bitbtnPrint);
    layout->addWidget(pTop);

    FModel = new TTreeModel(this);
    vstData = new QTreeView(this);
    vstData->setObjectName(QStringLiteral("vstData"));
    vstData->setModel(FModel);
    vstData->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstData->setSelectionMode(QAbstractItemView::SingleSelection);
    vstData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vstData->setAllColumnsShowFocus(true);
    // The view measures one row and uses its height for the rest, which keeps long lists quick;
    // rows must therefore be equally high.
    vstData->setUniformRowHeights(true);
    vstData->setRootIsDecorated(true);
    QPalette palette = vstData->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    vstData->setPalette(palette);
    QHeaderView *header = vstData->header();
    header->setFixedHeight(25);
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Equals the put-aside width, so that dragging can narrow a column as far as Shift+Left does.
    header->setMinimumSectionSize(TreeNarrowColumnWidth);
    header->setStretchLastSection(false);
    // Lets TreeKeyDown see a key before the view acts on it.
    vstData->installEventFilter(this);
    layout->addWidget(vstData, 1);

    pCount = new QLabel(this);
    pCount->setObjectName(QStringLiteral("pCount"));
    pCount->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(pCount);

    ppmItem = new QMenu(this);
    ppmItem->setObjectName(QStringLiteral("ppmItem"));

    // Must follow setModel, which gives the view a new selection model; an earlier link would stay
    // on the old one.
    connect(vstData->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &aCurrent) { FocusChanged(aCurrent); });
    connect(vstData, &QWidget::customContextMenuRequested, this, [this](const QPoint &aPos) {
        // The row under the pointer takes the focus before the menu opens, so that the menu's
        // actions concern that row. A click on empty space keeps the former focus.
        const QModelIndex clicked = vstData->indexAt(aPos);
        if (clicked.isValid())
            FocusRow(clicked); // a right click selects
        ppmItem->popup(vstData->viewport()->mapToGlobal(aPos));
    });
    // A view not laid out yet only notes an expand: the children load at once all the same.
    connect(vstData, &QTreeView::expanded, FModel, &TTreeModel::LoadChildren);
    // A reload drops the focused row without a focus change.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this]() {
        // Without this check, resetting a list that has no focused row would notify the page for
        // nothing.
        if (FSelectedItem)
            FocusChanged(QModelIndex());
    });
    connect(header, &QHeaderView::sectionClicked, this, &TframeTreeViewWithSearch::HeaderClick);
    // Enter presses the button instead of calling Search, so it also reaches a slot that a derived
    // frame connects in place of Search.
    connect(edSearch, &QLineEdit::returnPressed, bitbtnSearch, &QToolButton::click);
    connect(bitbtnSearch, &QToolButton::clicked, this, &TframeTreeViewWithSearch::Search);
    connect(bitbtnSaveToSCV, &QToolButton::clicked, this, &TframeTreeViewWithSearch::ExportToCSV);
    connect(bitbtnPrint, &QToolButton::clicked, this, &TframeTreeViewWithSearch::ShowPrintPreview);
}

void TframeTreeViewWithSearch::SetColsLength(int aLength)
{
    // Clearing first gives default columns throughout; resize alone would keep the settings of
    // those that remain. A negative length counts as 0.
    FCols.clear();
    FCols.resize(std::max(0, aLength));
}

void TframeTreeViewWithSearch::ApplyCols()
{
    // The model must know the columns first: the header has no sections to size or hide until
    // then.
    FModel->SetColumns(FCols);
    for (int c = 0; c < FCols.size(); ++c) {
        // A width of 0 or less means none was given: 0 becomes 100, while 60 stays 60.
        vstData->header()->resizeSection(c, FCols[c].Width > 0 ? FCols[c].Width : NormalColumnWidth);
        vstData->setColumnHidden(c, FCols[c].Hide);
    }
}

void TframeTreeViewWithSearch::SetHistoryEnabled(bool aValue)
{
    // Both branches empty the whole menu, entries added by others included. Set OnHistoryClick
    // before turning this on, because the entry is made only when a handler is there.
    FHistoryEnabled = aValue;
    if (aValue)
        DoInitializeMenuPopupItems();
    else
        ClearPopupMenu();
}

int TframeTreeViewWithSearch::SelectedItemId() const
{
    // 0 stands for no selected item.
    return FSelectedItem ? FSelectedItem->Id() : 0;
}

void TframeTreeViewWithSearch::SetSelectedItemId(int aValue)
{
    // Changes the id of the selected item alone; the node data in the model keeps its own.
    if (FSelectedItem)
        FSelectedItem->SetId(aValue);
}

QModelIndex TframeTreeViewWithSearch::FocusedRow() const
{
    // The focus can be in a cell of another column, while the row functions work from column 0.
    // Without a current row the result is an invalid index.
    return vstData->currentIndex().siblingAtColumn(0);
}

void TframeTreeViewWithSearch::FocusRow(const QModelIndex &aIndex)
{
    // Callers pass on the result of a lookup unchecked; an invalid one leaves the focus where it
    // is.
    if (!aIndex.isValid())
        return;
    // A row inside a collapsed parent cannot be scrolled into view, so its ancestors are opened
    // first.
    for (QModelIndex parent = aIndex.parent(); parent.isValid(); parent = parent.parent())
        vstData->expand(parent);
    // Replaces the whole selection with this row, in multi-selection mode as well.
    vstData->selectionModel()->setCurrentIndex(aIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vstData->scrollTo(aIndex);
}

void TframeTreeViewWithSearch::FocusChanged(const QModelIndex &aCurrent)
{
    // The item is made anew at each change, a move between cells of the same row included, so a
    // pointer received in OnAfterFocusChanged must not be kept beyond the next one.
    FSelectedItem.reset();
    if (aCurrent.isValid()) {
        FSelectedItem = Create<TDatabaseItem>();
        if (const TTreeNodeData *data = FModel->NodeData(aCurrent)) {
            FSelectedItem->SetId(data->ID);
            // The deleted mark is taken from user nodes; for another kind of node it is false.
            FSelectedItem->SetDeleted(dynamic_cast<const TUserNodeData *>(data) && data->Deleted());
        }
    }
    // Called with nullptr when the focus is lost, so the handler has to accept that.
    if (OnAfterFocusChanged)
        OnAfterFocusChanged(FSelectedItem.get());
}

int TframeTreeViewWithSearch::VisibleNodeCount() const
{
    int count = 0;
    std::function<void(const QModelIndex &)> countLevel = [&](const QModelIndex &aParent) {
        const int rows = FModel->rowCount(aParent);
        for (int row = 0; row < rows; ++row) {
            // A hidden row is left out together with everything below it.
            if (vstData->isRowHidden(row, aParent))
                continue;
            ++count;
            const QModelIndex index = FModel->index(row, 0, aParent);
            // Rows inside a collapsed node do not count: a group of five records adds 1 when
            // closed and 6 when open.
            if (vstData->isExpanded(index))
                countLevel(index);
        }
    };
    countLevel(QModelIndex());
    return count;
}

void TframeTreeViewWithSearch::UpdateCount()
{
    pCount->setText(QStringLiteral("Rekordów: %1").arg(VisibleNodeCount()));
}

void TframeTreeViewWithSearch::RefreshItems(TObject *)
{
    // Without a loader the rows stay and the count alone is renewed.
    if (LoadItems)
        LoadItems(vstData);
    UpdateCount();
}

QString TframeTreeViewWithSearch::RowText(const QModelIndex &aRow) const
{
    QString text;
    // With no text handler set, the row counts as having empty text.
    if (DatabaseItemToStr)
        DatabaseItemToStr(FModel->NodeData(aRow), text);
    return text;
}

bool TframeTreeViewWithSearch::IsNodeVisible(TTreeNodeData *aData) const
{
    QString text;
    if (DatabaseItemToStr)
        DatabaseItemToStr(aData, text);
    // CurrentDateFilter is virtual, so the date picker of a derived frame takes part here.
    return RowPassesSearch(text, edSearch->text(), CurrentDateFilter());
}

void TframeTreeViewWithSearch::Search()
{
    // Decides whether groups are opened: clearing the search must show the rows again without
    // expanding the whole tree.
    const bool searching = !edSearch->text().trimmed().isEmpty() || CurrentDateFilter().Active;
    vstData->setUpdatesEnabled(false);
    QModelIndex first;
    // A row is shown when it passes or when a row below it does: the group rows above a match stay
    // (opened, so that the match is seen) even where their own text does not pass.
    std::function<bool(const QModelIndex &)> showLevel = [&](const QModelIndex &aParent) {
        bool anyShown = false;
        const int rows = FModel->rowCount(aParent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = FModel->index(row, 0, aParent);
            const bool passes = IsNodeVisible(FModel->NodeData(index));
            // Rows are visited parent before child and from the top, so this keeps the uppermost
            // match, the one that gets the focus.
            if (passes && !first.isValid())
                first = index;
            // Evaluated even when the row itself passes, because the call also sets which rows
            // below are hidden. If group G fails and its child passes, below is true: G stays and
            // is opened, and the child becomes the first match.
            const bool below = FModel->rowCount(index) > 0 && showLevel(index);
            vstData->setRowHidden(row, aParent, !passes && !below);
            if (below && searching)
                vstData->expand(index);
            anyShown = anyShown || passes || below;
        }
        return anyShown;
    };
    showLevel(QModelIndex());
    vstData->setUpdatesEnabled(true);
    // The focus moves after the rows have been shown or hidden. With no match, the row focused
    // before may be hidden now and has to give up the focus.
    if (first.isValid())
        FocusRow(first);
    else
        DropHiddenFocus();
    UpdateCount();
}

bool TframeTreeViewWithSearch::IsRowShown(const QModelIndex &aRow) const
{
    if (!aRow.isValid())
        return false;
    // isRowHidden knows a row's own mark alone, so a row under a hidden group is found by checking
    // its ancestors. A collapsed parent does not make a row hidden here, as FocusRow can open it.
    for (QModelIndex at = aRow.siblingAtColumn(0); at.isValid(); at = at.parent())
        if (vstData->isRowHidden(at.row(), at.parent()))
            return false;
    return true;
}

void TframeTreeViewWithSearch::DropHiddenFocus()
{
    const QModelIndex focused = FocusedRow();
    if (!focused.isValid() || IsRowShown(focused))
        return;
    // No action may reach a row the user cannot see: the list then has no selected item.
    vstData->selectionModel()->clearSelection();
    // clearSelection leaves the current index in place. Giving it up here leads to FocusChanged
    // with an invalid index, which drops FSelectedItem.
    vstData->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

bool TframeTreeViewWithSearch::FindNext()
{
    const QString searched = edSearch->text();
    // Blank text is refused, but other text is compared as typed, outer spaces included.
    if (searched.trimmed().isEmpty())
        return false;
    const QModelIndex found = FindNextRow(*FModel, FocusedRow(), [&](const QModelIndex &aRow) {
        return RowText(aRow).contains(searched, Qt::CaseInsensitive);
    });
    // When nothing is found the index is invalid and the focus stays.
    FocusRow(found);
    return found.isValid();
}

void TframeTreeViewWithSearch::HeaderClick(int aColumn)
{
    FSortColumn = aColumn;
    // One direction serves all columns and is turned round after each click: if a click on one
    // column sorts ascending, the next sorts descending, even on another column.
    FModel->sort(aColumn, FSortDirection);
    vstData->header()->setSortIndicator(aColumn, FSortDirection);
    FSortDirection = FSortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
}

// Answers true for a key it has used up, which keeps it from the view; false lets the view handle
// it as usual.
bool TframeTreeViewWithSearch::TreeKeyDown(QKeyEvent &aEvent)
{
    const Qt::KeyboardModifiers modifiers = aEvent.modifiers() & ~Qt::KeypadModifier;
    const int key = aEvent.key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::ShiftModifier) {
        // Switches between row and cell selection. It comes before the check for a current cell,
        // so it works in an empty list too.
        const bool rows = vstData->selectionBehavior() == QAbstractItemView::SelectRows;
        vstData->setSelectionBehavior(rows ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
        vstData->setAllColumnsShowFocus(!rows);
        vstData->viewport()->update();
        return true;
    }
    const QModelIndex current = vstData->currentIndex();
    if (!current.isValid())
        return false;
    if ((key == Qt::Key_C && modifiers == Qt::ControlModifier) ||
        (key == Qt::Key_Insert && modifiers == Qt::ControlModifier)) {
        // Copies the text of the focused cell, not of the row, in both selection modes.
        QApplication::clipboard()->setText(FModel->Text(current, current.column()));
        return true;
    }
    QHeaderView *header = vstData->header();
    // Columns can be dragged, so the step is taken in the order seen and translated back. With
    // columns shown as 2, 0, 1 and the focus in 0, the position is 1; Right goes to position 2,
    // which is column 1. Past either end logicalIndex answers -1.
    const int position = header->visualIndex(current.column());
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::NoModifier) {
        const int target = header->logicalIndex(position + (key == Qt::Key_Left ? -1 : 1));
        // With no column further that way the arrow does what it does in every tree: Right
        // expands the node, Left collapses it or goes to its parent.
        if (target < 0)
            return false;
        vstData->setCurrentIndex(current.siblingAtColumn(target));
        return true;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::ShiftModifier) {
        header->resizeSection(current.column(), key == Qt::Key_Left ? TreeNarrowColumnWidth : NormalColumnWidth);
        return true;
    }
    return false;
}

bool TframeTreeViewWithSearch::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == vstData && aEvent->type() == QEvent::KeyPress && TreeKeyDown(static_cast<QKeyEvent &>(*aEvent)))
        return true;
    return TframeGlossaryBasic::eventFilter(aWatched, aEvent);
}

// Tests aRow itself first, then steps on until a row is shown. With rows 1 and 2 hidden, a start
// at 1 going forward gives row 3. If the rows run out the result is invalid, which FocusRow
// ignores.
QModelIndex TframeTreeViewWithSearch::ShownRowFrom(QModelIndex aRow, bool aForward) const
{
    while (aRow.isValid() && !IsRowShown(aRow))
        aRow = aForward ? NextRow(*FModel, aRow) : PriorRow(*FModel, aRow);
    return aRow;
}

void TframeTreeViewWithSearch::FirstItem()
{
    // In an empty list the index is invalid and nothing happens.
    FocusRow(ShownRowFrom(FModel->index(0, 0), true));
}

void TframeTreeViewWithSearch::PriorItem()
{
    FocusRow(ShownRowFrom(PriorRow(*FModel, FocusedRow()), false));
}

void TframeTreeViewWithSearch::NextItem()
{
    // With no focused row there is nothing to step from, and the call does nothing.
    const QModelIndex focused = FocusedRow();
    if (focused.isValid())
        FocusRow(ShownRowFrom(NextRow(*FModel, focused), true));
}

void TframeTreeViewWithSearch::LastItem()
{
    // Goes backwards from the model's last row, so a hidden tail is skipped.
    FocusRow(ShownRowFrom(LastRow(*FModel), false));
}

void TframeTreeViewWithSearch::Finalize(bool aWithSave, bool)
{
    // The layout has to be written while the columns still exist, as they are emptied below. A
    // frame without an action passes no name.
    if (aWithSave)
        WriteTreeLayout(static_cast<ITreeLayout &>(*this),
                        Action() ? std::optional<QString>(Action()->objectName()) : std::nullopt);
    FModel->Clear();
    FModel->SetColumns({});
    FModel->SetTextHandler({});
    FModel->SetCompareHandler({});
    FModel->SetChildrenLoader({});
    // These callbacks come from the page. Once they are empty, RefreshItems loads nothing and
    // RowText gives empty text, so a late call does not reach a page that has gone through them.
    LoadItems = nullptr;
    DatabaseItemToStr = nullptr;
    DatabaseItemToHelper = nullptr;
    edSearch->clear();
    FActive = false;
    FCols.clear();
}

void TframeTreeViewWithSearch::ClearPopupMenu()
{
    // With this policy the view no longer asks for the custom menu, so a right click does not open
    // an empty one; AddPopupMenu turns it on again.
    vstData->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Actions made by AddPopupMenu belong to the menu and are deleted here, so pointers to them
    // must not be used afterwards.
    ppmItem->clear();
}

QAction *TframeTreeViewWithSearch::AddPopupMenu(const QString &APopupMenuItemName)
{
    vstData->setContextMenuPolicy(Qt::CustomContextMenu);
    return ppmItem->addAction(APopupMenuItemName);
}

void TframeTreeViewWithSearch::DoInitializeMenuPopupItems()
{
    // Starting from an empty menu keeps a repeated call from adding the entry twice.
    ClearPopupMenu();
    if (OnHistoryClick)
        connect(AddPopupMenu(QStringLiteral("Historia")), &QAction::triggered, this,
                [this]() { OnHistoryClick(this); });
}
