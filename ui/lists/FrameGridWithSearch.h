#pragma once

#include "core/users/UserSettingsLayout.h"
#include "platform/dataset/DataSet.h"
#include "ui/lists/FrameGlossaryBasic.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QSplitter;
class QStyleOptionViewItem;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGridEx;
class TFilterTreeView;
class TDataSetModel;
class TFilterList;
class TStringList;

using TColumnNotifyEvent = std::function<void(int aColumn)>;
using TTVChangedEvent = std::function<void(QObject *Sender, QTreeWidgetItem *Node)>;
using TDrawColumnCellEvent =
    std::function<void(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex)>;

// What the grid list is bound to and how it shows it. The list borrows the data set, the column
// list and the filter list.
struct TGridWithSearchOptions
{
    TClientDataSet *DataSet = nullptr;
    // One line per column: field name "=" caption, optionally "," width, optionally
    // ";DisplayFormat:" and a display format.
    const TStringList *DisplayFields = nullptr;
    // The top panel's caption; shown only when CompanyType is given.
    QString Caption{};
    // The report title and CSV file name; unset leaves the list's own.
    std::optional<QString> ParentCaption{};
    // The filter tree; shown when the list has entries.
    TFilterList *Filters = nullptr;
    bool MultiSelect = false;
    // Whole-row selection instead of cell selection.
    bool RowSelect = false;
    // Shows the combo filter bar.
    bool ComboFilter = false;
    // A report list: the search label and "?" button are shown.
    bool ReportData = false;
    bool RebuildFilter = false;
    bool NotFilterAfterRebuild = false;
    // A closed data set is opened; false also keeps a pending server search text.
    bool OpenDataset = true;
    // Identifiers ("ID") of the rows to select; 0 selects nothing.
    QList<int> Selected{};
    std::optional<int> CompanyType{};
};

// The option strings of the grid list ("DataSet=<handle>", "DisplayFields=<handle>",
// "MultiSelect=T", "Selected=4,17" ...) as options. Empty entries are skipped; "AlphaFilter",
// "GroupFilter", "AlphaFilterStart", "SearchType" and "CompanyId" are accepted and ignored; any
// other name raises an Exception naming it.
TGridWithSearchOptions GridWithSearchOptions(const TVariantArray &aParams);

// The grid list: a read-only grid over one client data set with its search row, record-count
// line, sorting by the column titles, single or multiple selection and column layouts saved per
// user. Configured by Initialize with its options (or their option strings). A paging driver or host replaces the
// built-in sorting, searching and filtering through the Custom... hooks. The frame borrows the data set, the column
// list and the filter list; it owns only its widgets.
class TframeGridWithSearch : public TframeGlossaryBasic, private IGridLayout, private IGridLayoutFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeGridWithSearch)

public:
    explicit TframeGridWithSearch(QWidget *aParent = nullptr);
    ~TframeGridWithSearch() override;

    TDBGridEx *Grid() const { return dbgChoice; }
    TFilterTreeView *FilterTree() const { return tviewFilter; }
    TDataSetModel &Model() const;

    // The data set shown (nullptr when none); setting it binds the grid.
    TClientDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TClientDataSet *aDataSet);

    QString ComboCaption() const;
    void SetComboCaption(const QString &aCaption);
    // The combo filter bar's entries; the combo owns their objects. A choice in the combo asks the
    // host to rebuild the filter tree for the entry's Id (DoRebuildFilter).
    void AddComboItem(const QString &aText, std::unique_ptr<TDatabaseItem> aItem);
    void ClearComboBox();
    // A handler shows the "..." button beside the combo; none hides it.
    QString ParentCaption;
    QString ParentFilter;
    bool ReportData = false;
    // The saved sort is not applied when a layout is read.
    bool NoSortData() const override { return FNoSortData; }
    void SetNoSortData(bool aValue) { FNoSortData = aValue; }
    QString SaveSufixName;
    bool PaginationInUse = false;
    QString FilterPagination;
    int FieldTagsCount = 0;
    bool RebuildFilter() const { return fRebuildFilter; }
    bool NotFilterAfterRebuild() const { return fNotFilterAfterRebuild; }
    // Field name "=" display format, one line per column that has one.
    const QStringList &DisplayFormat() const { return fDisplayFormatList; }
    const QStringList &FieldTagsList() const { return fFieldTagsList; }
    // The nearest frame among the parents (a list or editor frame); nullptr when none.
    QWidget *ParentFrame() const;

    // Hooks with which a paging driver or host replaces the built-in behaviour.
    TColumnNotifyEvent CustomSort;
    TListNotifyEvent CustomSearch;
    TTVChangedEvent CustomFilter;
    TListNotifyEvent CustomAlphaFilter;
    // A paged list's way to a record on another page: reads the pages until aOnPage (which
    // locates the record on the page loaded) answers true; answers whether it did.
    std::function<bool(const std::function<bool()> &aOnPage)> CustomShowPageHolding;
    TListNotifyEvent CustomSaveReport;
    TListNotifyEvent AfterSearch;
    TDrawColumnCellEvent OnCustomDrawColumnCell;

    // The sort column (a grid column, -1 when none) and direction.
    int SortedColumn() const { return lastsortcolumn; }
    void SetSortedColumn(int aColumn);
    bool SortedDesc() const { return FSortedDesc; }
    void SetSortedDesc(bool aValue) { FSortedDesc = aValue; }
    void Sort(int aColumn);
    void InitColDesc(int aColumn, bool aDesc);
    // The field a column sorts by, for the fields whose text does not sort as it reads.
    static QString SortFieldFor(const QString &aFieldName);

    // The search text a paging driver sends: empty while a column search is set.
    QString GetSearchText() const;
    void ClearSearch();
    // The filter text of the list: the filter tree's selected entries inside the fixed outer
    // filter, and the column search of a paged report list.
    QString FilterAsString() const;

    // Searching (FrameGridWithSearchSearch.cpp). The search button, Enter in the search box and
    // F3 of a pick list: the column search of a report list, a driver's search, or a server
    // search followed by the next row whose columns hold the text.
    void bitbtnSearchClick();
    QToolButton *SearchButton() const;
    QLineEdit *SearchEdit() const { return edtSearch; }
    // The label before the search box (a paging driver names the column it searches in).
    QLabel *SearchLabel() const { return lblSearch; }
    QString SearchText() const;
    // Puts a text into the search box as typing it would ("|" a blank, the next find from the
    // current row); nothing is searched yet.
    void SetSearchText(const QString &aText);

Q_SIGNALS:
    // A search of the search button, Enter or F3 has run (the rows may have changed).
    void SearchDone();
    // The search text changed (aSender: the search box).
    void SearchChange(QObject *aSender);
    // A data row was double-clicked outside a pick list (aSender: the frame's parent's parent);
    // the grid is disabled while the receivers run.
    void DBGChoiceDblClick(QObject *aSender);
    // A cell was clicked (aSender: the frame's parent).
    void DBGChoiceCellClick(QObject *aSender);
    // A cell was drawn (aSender: the frame's parent); Initialize disconnects every receiver.
    void ColumnCellDrawn(QObject *aSender);
    // The combo bar's edit button (aSender: the button), shown while the signal has a receiver.
    void ComboBoxItemsEdit(QObject *aSender);

public:
    void SetDefauldSearchColumnName();
    // The postal code searched, then the rows narrowed to the place; false for a blank code.
    bool SearchZipCode(const QString &zipCode, const QString &Place);
    // The alphabet bar: hidden, so its expression is empty unless a host shows it.
    QString AlphaFilter() const;
    QString GetFilterBarExpr(const QObject *Sender) const;
    QToolButton *GetToolBtnAlpha(const QString &AAlphaFilterStart) const;
    void ReleaseAlphaButtons();
    void ClickFilterButton(int aID, const QString &aStartString);

    void Initialize(const TGridWithSearchOptions &aOptions);
    // Initialize(GridWithSearchOptions(aParams)).
    void Initialize(const TVariantArray &aParams) override;
    void Finalize(bool aWithSave, bool aNilDataset) override;
    void SaveGrid(bool aFirstSave);
    void LoadGrid();
    // Only the saved placement of the columns, without sort or data set (report lists).
    void LoadGridColumns();
    void SetDatasetDisplayFormats(TClientDataSet *ADateset);
    void AfterOpen(TClientDataSet &aDataSet);
    void AfterScroll(TClientDataSet &aDataSet);
    // Adds the row whose "ID" is AId to the selection of a multi-select list.
    bool SelectId(int AId);
    bool IsMultiSelect() const;
    // The "Id" of the selected rows, or of the current row when none is selected.
    QList<int> GetSelectedList();
    // The "Id" of every row; the cursor ends after the last row.
    QList<int> GetAllList();
    // One "field=text" list per selected row (or the current row).
    QList<QStringList> GetSelectedFiledList();
    QString ListFieldNames(const QString &ASep) const;
    bool ValueIsNull(const QString &AName);
    void SetFilterVisible(bool aVisible);
    virtual void FilterInicjalize(TFilterList *AFilters);
    // After the data changed, a shown filter tree is rebuilt by the host (the whole tree again,
    // the selection kept) or, when the host does not, extended by the entries ADatabaseItem lists.
    void RebuildItemFilter(TDatabaseItem *ADatabaseItem, TFilterList *aFilters) override;
    // The text of the record-count line.
    QString RecordCountText() const;
    // A paging driver's total: the line shows it instead of the rows of the page held (until the
    // next Initialize).
    void ShowTotalRecordCount(int aTotal);
    // The top panel's buttons: the CSV file, the print preview, the column-visibility dialog.
    void bitbtnSaveToSCVClick();
    void bitbtnPrintClick();
    void BitBtn1Click();

    // The list contract.
    int CurrentDatabaseItem_ID() override;
    int PriorDatabaseItem_ID() override;
    TDateTime CurrentDatabaseItem_ValidDate() override;
    bool CurrentDatabaseItem_ValidRef() override;
    bool CurrentDatabaseItem_InRef() override;
    void FirstItem() override;
    void PriorItem() override;
    void NextItem() override;
    void LastItem() override;
    void Refresh() override;
    bool Eof() override;
    bool Bof() override;
    bool IsFirst() override;
    bool IsLast() override;
    bool GetActive() override;
    void Open() override;
    void Close() override;
    void DisableControls() override;
    void EnableControls() override;
    bool IsEmpty() override;
    bool LocateById(int AID) override;
    bool LocateByValidDate(TDateTime AValidDate) override;
    void AutosizeGridColumns() override;
    // Widens each column whose title or drawn cells need more room than it has, a saved layout's
    // too; a column wider than its content keeps its width.
    void WidenColumnsToContents();
    void ClearPopupMenu() override;
    QAction *AddPopupMenu(const QString &APopupMenuItemName) override;
    QString DataSetName() override;
    int GetInteger(const QString &AName) override;
    QString GetString(const QString &AName) override;
    Variant GetValue(const QString &AName) override;
    TDateTime GetDateTime(const QString &AName) override;
    bool GetBoolean(const QString &AName) override;
    void Filter() override;
    void RefreshItems(TObject *Sender) override;
    void Requery(const TVariantArray &aParams) override;
    QString FilterBarExpr() override;
    int SelectedCount() override;

protected:
    void connectNotify(const QMetaMethod &aSignal) override;
    void disconnectNotify(const QMetaMethod &aSignal) override;

private:
    // The combo bar's edit button is shown while a receiver listens.
    void ShowComboItemsEdit();
    void BuildForm();
    void BuildColumns(const TStringList *aDisplayFields);
    bool HasData() const { return FDataSet && FDataSet->Active(); }
    QString GetComboBarExpr() const;
    void ComboFilterChange();
    void UpdateRecordCount();
    void ConnectExport();
    void ConnectSearch();
    void btnSearchHelpClick();
    void SearchInColumn();
    // Accepts the current row for the column search of a report list.
    bool SearchFilterRecord() const;
    void SearchAndFind();
    // Steps to the next row whose columns hold the search text, wrapping after the last row and
    // stopping at the row the search started from.
    void FindNext();
    void BuildAlphaBar();
    void AlphaButtonClick(QToolButton *aButton);
    // The filter tree's change: the host's or driver's CustomFilter, else the local filter.
    void tviewFilterChange(QTreeWidgetItem *aNode);
    // A float column shown with two decimals ("%2.2"): its file values stay numbers.
    bool TwoDecimalsColumn(int aColumn) const;
    // Grid handlers (sorting, selection, keys, fitting, drawing): FrameGridWithSearchGrid.cpp.
    void ConnectGrid();
    void TitleClick(int aColumn);
    bool GridKeyDown(QKeyEvent *aEvent);
    void GridKeyUp(QKeyEvent *aEvent);
    void CellClick(const QModelIndex &aIndex);
    void GridDoubleClick(const QModelIndex &aIndex);
    void ColumnEnter(int aColumn);
    void PrepareCell(QStyleOptionViewItem &aOption, const QModelIndex &aIndex);
    void DrawColumnCell(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex);
    QColor RecordFontColour(quint32 aRecord) const;
    // The fields that colour the rows, found once per reading of the rows (-1 when absent).
    void BindColourFields();
    void FitColumn(int aColumn);
    // The widest text among the title and the rows drawn now, plus aMargin.
    int MeasuredWidth(int aColumn, int aMargin) const;
    // Every column as wide as its title, the current row's text (plus the fitting margin) and the
    // rows drawn now (plus the measuring margin) ask.
    void FitAllColumns();
    void SetSearchLabelForColumn(int aColumn);
    bool HasSavedLayout() const;
    std::optional<QString> ActionName() const;

    // IGridLayout, IGridLayoutFrame: the layout routines see the grid's columns in their order.
    TControlPath ControlPath() const override;
    int ColumnCount() const override;
    QString ColumnFieldName(int AIndex) const override;
    int ColumnWidth(int AIndex) const override;
    void SetColumnWidth(int AIndex, int AWidth) override;
    bool ColumnVisible(int AIndex) const override;
    void SetColumnVisible(int AIndex, bool AVisible) override;
    void MoveColumn(int AFrom, int ATo) override;
    void BeginLayoutRead() override;
    void EndLayoutRead() override;
    void ApplyLayoutSort(int AColumn, bool ADescending) override;

    // The form.
    QWidget *pnlTop = nullptr;
    QLabel *lblCaption = nullptr;
    QToolButton *btnColumnsVisibility = nullptr;
    QLabel *lblSearch = nullptr;
    QToolButton *btnSearchHelp = nullptr;
    QLineEdit *edtSearch = nullptr;
    QToolButton *bitbtnSearch = nullptr;
    QToolButton *btnExportCSV = nullptr;
    QToolButton *btnPrint = nullptr;
    QWidget *pnlComboFilter = nullptr;
    QLabel *lblComboFilter = nullptr;
    QComboBox *cbxComboFilter = nullptr;
    QToolButton *btnComboItemsEdit = nullptr;
    QWidget *tbAlpha = nullptr;
    QList<QToolButton *> fAlphaButtons;                      // "*", then "a" to "ż" (tags 0 to 35)
    std::vector<std::unique_ptr<TDatabaseItem>> fComboItems; // the objects of the combo's entries
    int fSearchColumn = -1;                                  // the column of the last column search of a report list
    QSplitter *splFilter = nullptr;
    TDBGridEx *dbgChoice = nullptr;
    TFilterTreeView *tviewFilter = nullptr;
    QWidget *pnlRadio = nullptr;
    QLabel *lblRecordCount = nullptr;
    QMenu *pmGrid = nullptr;

    TClientDataSet *FDataSet = nullptr;
    bool fselectedChanged = true;
    bool shifted = false;
    int sRecNo1 = 0;
    int sRecNo2 = 0;
    TBookmark FDBBookmark;
    TBookmark FDBSearchBookmark;
    TClientDataSet::TDataSetNotifyEvent FOryginalDataSetAfterScroll;
    TClientDataSet::TDataSetNotifyEvent FOryginalDataSetAfterOpen;
    bool FFirstLook = true;
    TClientDataSet *OryginalDataSet = nullptr;
    TClientDataSet *FCharDataSet = nullptr;
    TFilterList *FFilters = nullptr;
    bool fInit = false;
    int lastsortcolumn = -1;
    bool FSortedDesc = false;
    bool fColumnMoved = false;
    // AutosizeGridColumns ran: the first drawing of the rows fits the columns again to the rows it
    // shows (a grid not laid out yet shows few or none when fitted).
    bool fFitWhenDrawn = false;
    bool FNoSortData = false;
    bool FLayoutDisabled = false;
    int fColourField = -1; // "DrawCellFontColorField"
    int fReadOnlyField = -1;
    int fScrapDateField = -1;
    TClientDataSet *FHookedDataSet = nullptr; // whose AfterScroll and AfterOpen are the frame's
    void Unhook();                            // a layout read disabled the data set's controls
    int fTotalRecordCount = -1;               // a paging driver's total, -1 for none
    bool fRebuildFilter = false;
    bool fNotFilterAfterRebuild = false;
    QStringList fDisplayFormatList;
    QStringList fFieldTagsList;
};
