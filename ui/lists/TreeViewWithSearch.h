#pragma once

// The tree list: a search bar (search box, search, CSV and print buttons), a tree of rows the
// page fills, and the record-count line. The frame reads no data itself: the page fills the tree
// through LoadItems (RefreshItems runs it) and tells it how rows read and compare through the
// model's handlers. The model owns the rows and their objects.
#include "core/users/UserSettingsLayout.h"
#include "ui/lists/FrameGlossaryBasic.h"
#include "ui/models/TreeModel.h"
#include "ui/models/TreeModelSearch.h"

#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;

// The text a row object is searched by.
using TDatabaseItemToStr = std::function<void(TTreeNodeData *aDatabaseItem, QString &aStr)>;
// Copies an edited item back into a row object.
using TDatabaseItemToHelper = std::function<void(TDatabaseItem *aDatabaseItem, TTreeNodeData *aHelper)>;
// After the focused row changed: the selected item (nullptr without a focused row).
using TAfterFocusChanged = std::function<void(TDatabaseItem *aDatabaseItem)>;

// Columns narrower than this stay out of the CSV file and the printout (Shift+Left makes a column
// 14 pixels wide to put it aside).
inline constexpr int TreeExportMinimumWidth = 15;

class TframeTreeViewWithSearch : public TframeGlossaryBasic, private ITreeLayout
{
    Q_OBJECT

public:
    explicit TframeTreeViewWithSearch(QWidget *aParent = nullptr);
    ~TframeTreeViewWithSearch() override;

    QTreeView *Tree() const { return vstData; }
    TTreeModel &Model() const { return *FModel; }
    QLineEdit *SearchEdit() const { return edSearch; }
    QLabel *CountPanel() const { return pCount; }
    QToolButton *SearchButton() const { return bitbtnSearch; }
    QToolButton *CsvButton() const { return bitbtnSaveToSCV; }
    QToolButton *PrintButton() const { return bitbtnPrint; }

    // The column descriptions; SetColsLength empties them and makes n default entries. Applying
    // them makes the model's columns with their captions, widths and hidden columns.
    TArrayOfColumnInfo &Cols() { return FCols; }
    void SetColsLength(int aLength);
    void ApplyCols();

    TListNotifyEvent LoadItems;
    TDatabaseItemToStr DatabaseItemToStr;
    TDatabaseItemToHelper DatabaseItemToHelper;
    TAfterFocusChanged OnAfterFocusChanged;
    TListNotifyEvent OnHistoryClick;
    TListNotifyEvent OnMergeClick;

    bool HistoryEnabled() const { return FHistoryEnabled; }
    // On: the popup menu offers "Historia"; off: it is emptied.
    void SetHistoryEnabled(bool aValue);
    // The Id of the selected row's object; 0 without one. Writing changes the selected item's Id.
    int SelectedItemId() const;
    void SetSelectedItemId(int aValue);
    // The selected item (a plain data object of the focused row), valid until the focus changes.
    TDatabaseItem *SelectedItem() const { return FSelectedItem.get(); }
    const QString &ParentCaption() const { return FParentCaption; }
    void SetParentCaption(const QString &aValue) { FParentCaption = aValue; }

    // The row is focused and selected (and shown).
    void FocusRow(const QModelIndex &aIndex);
    QModelIndex FocusedRow() const;
    // Visible rows, children of expanded rows included.
    int VisibleNodeCount() const;
    // Whether a row passes the search box's text (and the date filter when one is set), read
    // through DatabaseItemToStr; without that handler every row passes.
    bool IsNodeVisible(TTreeNodeData *aData) const;
    // The search: every row shown when it or a row below it passes (the rows above a passing row
    // opened), the first passing row focused (no row when none passes), the count line renewed.
    void Search();
    // Whether the row and every row above it are shown.
    bool IsRowShown(const QModelIndex &aRow) const;
    // A focused row the search or a filter hid is let go: no selected item is left behind it.
    void DropHiddenFocus();
    // Find next: from the focused row on, the next row whose text holds the search text (wrapping
    // round once); false when none does.
    bool FindNext();
    void SetDateFilter(const TSearchDateFilter &aFilter) { FDateFilter = aFilter; }

    // Shift+Enter, cell copy and column moves of the tree's keys; true when the key was used.
    bool TreeKeyDown(QKeyEvent &aEvent);
    // Sorts on the clicked column in the header's direction, then turns the direction round.
    void HeaderClick(int aColumn);
    // The column layout the user left for the frame's action (positions, widths, sort), applied.
    void ReadLayout();
    // Keeps the current column layout for the frame's action.
    void WriteLayout();
    void ExportToCSV();
    void ShowPrintPreview();

    // The list contract.
    void FirstItem() override;
    void PriorItem() override;
    void NextItem() override;
    void LastItem() override;
    void Refresh() override { RefreshItems(nullptr); }
    bool GetActive() override { return FActive; }
    void SetActiveState(bool aValue) override { FActive = aValue; }
    bool IsEmpty() override { return FModel->rowCount() == 0; }
    void Initialize(const TVariantArray &) override {}
    void Finalize(bool aWithSave, bool aNilDataset) override;
    void ClearPopupMenu() override;
    QAction *AddPopupMenu(const QString &APopupMenuItemName) override;
    // Runs LoadItems with the tree as sender, then renews the count line.
    void RefreshItems(TObject *Sender) override;
    // The bound item's own insert, edit, delete and properties windows. Insert reloads the tree
    // and focuses the inserted record; edit copies the edited item into the focused row
    // (DatabaseItemToHelper) without a reload; delete asks "Usunąć wpis?" and reloads.
    void InsertItem() override;
    void Edititem() override;
    void DeleteItem() override;
    void ShowItemProperty() override;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
    void DoInitializeMenuPopupItems() override;
    // The date filter the search applies (a descendant may take it from its own controls).
    virtual TSearchDateFilter CurrentDateFilter() const { return FDateFilter; }
    // "Rekordów: " and the number of visible rows.
    void UpdateCount();

private:
    void BuildForm();
    void FocusChanged(const QModelIndex &aCurrent);
    // The first shown row from aRow on, going forward or back through the rows; invalid when none.
    QModelIndex ShownRowFrom(QModelIndex aRow, bool aForward) const;
    QString RowText(const QModelIndex &aRow) const;
    bool HasHiddenRows() const;

    // The layout the user settings keep per action.
    TControlPath ControlPath() const override;
    bool HasNodes() const override;
    int ColumnCount() const override;
    QString ColumnCaption(int AIndex) const override;
    int ColumnPosition(int AIndex) const override;
    void SetColumnPosition(int AIndex, int APosition) override;
    int ColumnWidth(int AIndex) const override;
    void SetColumnWidth(int AIndex, int AWidth) override;
    int SortColumn() const override;
    int SortDirection() const override;
    void SetSortColumn(int AIndex) override;
    void SetSortDirection(int ADirection) override;
    void SortTree() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void FocusFirstVisibleNode() override;
    int ColumnInfoCount() const override;
    void SetColumnInfoSorted(int AIndex, int ASorted) override;

    QWidget *pTop = nullptr;
    QLineEdit *edSearch = nullptr;
    QToolButton *bitbtnSearch = nullptr;
    QToolButton *bitbtnSaveToSCV = nullptr;
    QToolButton *bitbtnPrint = nullptr;
    QTreeView *vstData = nullptr;
    QLabel *pCount = nullptr;
    QMenu *ppmItem = nullptr;
    TTreeModel *FModel = nullptr;

    TArrayOfColumnInfo FCols;
    bool FActive = false;
    bool FHistoryEnabled = false;
    std::unique_ptr<TDatabaseItem> FSelectedItem;
    QString FParentCaption;
    TSearchDateFilter FDateFilter;
    int FSortColumn = -1;
    Qt::SortOrder FSortDirection = Qt::AscendingOrder; // the header's: the next click sorts this way
};
