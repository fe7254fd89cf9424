// The grid of the grid list: sorting by the titles, selection, keys and clicks, column fitting,
// cell drawing and the saved column layouts.
#include "ui/lists/FrameGridWithSearch.h"

#include "core/users/UserSettings.h"
#include "platform/inifile/MemIniFile.h"
#include "platform/strings/StrUtils.h"
#include "ui/lists/DBGridEx.h"
#include "ui/models/DataSetModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMetaMethod>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

namespace {

// Room a fitted column leaves beside its widest text.
constexpr int MeasureMargin = 8;
constexpr int AutosizeMargin = 6;
// The width Shift+Left gives a column: narrow enough to be left out of exports and printouts.
constexpr int GridNarrowColumnWidth = 21;

} // namespace

void TframeGridWithSearch::ConnectGrid()
{
    // The grid reports what the user does through these hooks, and the frame answers with sorting,
    // range selection, fitting and drawing. Three fields tie the hooks together: shifted and
    // sRecNo1 carry a Shift range from a key or mouse press to CellClick, and fColumnMoved tells
    // TitleClick that the press was a drag.
    dbgChoice->OnTitleClick = [this](int aColumn) { TitleClick(aColumn); };
    dbgChoice->OnColumnMoved = [this] { fColumnMoved = true; };
    dbgChoice->OnTitleDoubleClick = [this](int aColumn) { FitColumn(aColumn); };
    dbgChoice->OnKeyDown = [this](QKeyEvent *aEvent) { return GridKeyDown(aEvent); };
    dbgChoice->OnKeyUp = [this](QKeyEvent *aEvent) { GridKeyUp(aEvent); };
    // A click with Shift held whose Shift press the grid never saw (the focus was elsewhere)
    // starts its range at the current row, as that key press would have.
    dbgChoice->OnMouseDown = [this](QMouseEvent *aEvent) {
        if ((aEvent->modifiers() & Qt::ShiftModifier) && !shifted && HasData()) {
            sRecNo1 = FDataSet->RecNo();
            shifted = true;
        }
    };
    dbgChoice->OnCellClick = [this](const QModelIndex &aIndex, Qt::KeyboardModifiers aModifiers) {
        // A plain click must drop a leftover Shift state before CellClick runs, or it would select
        // a range from the old sRecNo1.
        if (!(aModifiers & Qt::ShiftModifier))
            shifted = false;
        CellClick(aIndex);
    };
    dbgChoice->OnDataDoubleClick = [this](const QModelIndex &aIndex) { GridDoubleClick(aIndex); };
    dbgChoice->OnColumnEnter = [this](int aColumn) { ColumnEnter(aColumn); };
    dbgChoice->OnPrepareCell = [this](QStyleOptionViewItem &aOption, const QModelIndex &aIndex) {
        PrepareCell(aOption, aIndex);
    };
    dbgChoice->OnDrawColumnCell = [this](QPainter *aPainter, const QStyleOptionViewItem &aOption,
                                         const QModelIndex &aIndex) { DrawColumnCell(aPainter, aOption, aIndex); };
    Model().SetRecordColour([this](quint32 aRecord) { return RecordFontColour(aRecord); });
    // A data set freed while the frame still shows it is forgotten, never touched again.
    connect(&Model(), &TDataSetModel::DataSetDestroyed, this, [this](TClientDataSet *aDataSet) {
        // One data set can sit in several of these pointers at once, so each is compared and
        // cleared on its own.
        for (TClientDataSet **slot : {&FDataSet, &OryginalDataSet, &FCharDataSet, &FHookedDataSet})
            if (*slot == aDataSet)
                *slot = nullptr;
        if (Source() == aDataSet)
            SetSource(nullptr);
    });
    connect(&Model(), &TDataSetModel::Refreshed, this, [this] {
        // The cached store columns belong to the data set as it was before the refresh, so they
        // are looked up again.
        BindColourFields();
        UpdateRecordCount();
    });
    // The press that starts a click on a title: a drag of the same press makes it no sort.
    connect(dbgChoice->horizontalHeader(), &QHeaderView::sectionPressed, this, [this] { fColumnMoved = false; });
}

// Sorting

void TframeGridWithSearch::TitleClick(int aColumn)
{
    // After a drag the click does no sorting. The flag is cleared afterwards in either case, so
    // one drag suppresses one click at most. A CustomSort handler replaces Sort entirely.
    if (!fColumnMoved) {
        if (CustomSort)
            CustomSort(aColumn);
        else
            Sort(aColumn);
    }
    fColumnMoved = false;
}

// Gives the companion field that a shown field is ordered by, or the name itself when it has none.
// The companion need not exist in the data set, so Sort checks for it before using it.
QString TframeGridWithSearch::SortFieldFor(const QString &aFieldName)
{
    static const QHash<QString, QString> sortFields{
        {QStringLiteral("DocumentNumber"), QStringLiteral("DocumentNumberSortColumn")},
        {QStringLiteral("LicenceNumber"), QStringLiteral("LicenceNumberSortColumn")},
        {QStringLiteral("BusNumber"), QStringLiteral("BusNumberSortColumn")},
        {QStringLiteral("BusNumberVehicle"), QStringLiteral("BusNumberVehicleSortColumn")},
        {QStringLiteral("INumberS"), QStringLiteral("INumberISort")},
    };
    return sortFields.value(aFieldName, aFieldName);
}

// Sorts by a column through a pair of indexes, and turns the direction round when the same column
// comes again. A first call for column 3 gives ascending, the second descending, the third
// ascending. Memo columns and columns without a field are left alone.
void TframeGridWithSearch::Sort(int aColumn)
{
    const TField *field = HasData() ? Model().ColumnField(aColumn) : nullptr;
    if (!field || field->DataType() == TFieldType::ftMemo || field->DataType() == TFieldType::ftWideMemo)
        return;
    const QString mapped = SortFieldFor(field->FieldName());
    const QString sortField = FDataSet->FindField(mapped) ? mapped : field->FieldName();
    FDataSet->ClearIndexDefs();
    // With PaginationInUse no local index is built, and lastsortcolumn, FSortedDesc and the title
    // marks stay as they were.
    if (PaginationInUse)
        return;
    // Both directions are defined under names that differ in the last letter, such as
    // DocumentNumberSortColumnA and DocumentNumberSortColumnD, so turning the order round is just
    // a change of index name.
    FDataSet->AddIndex(sortField + u'A', sortField);
    FDataSet->AddIndex(sortField + u'D', sortField, TIndexOptions{TIndexOption::ixDescending});
    // Must be read before SetSortedColumn, which overwrites lastsortcolumn. FSortedDesc in turn
    // must change after that call, which works out the title mark from the old direction.
    const bool same = lastsortcolumn == aColumn;
    SetSortedColumn(aColumn);
    FSortedDesc = same ? !FSortedDesc : false;
    FDataSet->SetIndexName(sortField + (FSortedDesc ? u'D' : u'A'));
}

// Records the sorted column and moves the title mark to it, but leaves FSortedDesc to the caller.
// A negative column only resets lastsortcolumn: the field tags are not touched then.
void TframeGridWithSearch::SetSortedColumn(int aColumn)
{
    const bool same = aColumn == lastsortcolumn;
    lastsortcolumn = aColumn;
    if (aColumn < 0)
        return;
    if (HasData())
        for (int i = 0; i < Model().columnCount(); ++i)
            if (TField *field = Model().ColumnField(i))
                field->SetTag(0);
    // Tag 1 marks descending and 2 ascending. FSortedDesc still holds the old direction here, so
    // the same column with FSortedDesc false is about to become descending and gets 1.
    if (TField *field = Model().ColumnField(aColumn))
        field->SetTag(same && !FSortedDesc ? 1 : 2);
    Model().SortMarksChanged();
}

// Prepares the state so that the next Sort of this column ends in the wanted direction. As Sort
// flips the direction of a repeated column, the opposite is stored: for column 2 descending
// FSortedDesc becomes false, and Sort(2) then turns it to true. If the column matches and the
// direction is already the opposite, nothing needs to change.
void TframeGridWithSearch::InitColDesc(int aColumn, bool aDesc)
{
    if (aColumn != lastsortcolumn || aDesc == FSortedDesc) {
        SetSortedColumn(aColumn);
        FSortedDesc = !aDesc;
    }
}

// Keys and clicks

bool TframeGridWithSearch::GridKeyDown(QKeyEvent *aEvent)
{
    // Until Shift is down, each key press notes the row it starts from. Once shifted is set the
    // start stays put, so a later click with Shift selects from there.
    if (!shifted && HasData())
        sRecNo1 = FDataSet->RecNo();
    if (aEvent->modifiers() & Qt::ShiftModifier)
        shifted = true;
    // The keypad flag is removed because the comparisons below are exact: Shift with the keypad's
    // Enter would otherwise not equal ShiftModifier.
    const Qt::KeyboardModifiers modifiers = aEvent->modifiers() & ~Qt::KeypadModifier;
    const int key = aEvent->key();
    if (IsMultiSelect() && modifiers == Qt::NoModifier && key == Qt::Key_Space) {
        dbgChoice->SetCurrentRowSelected(!dbgChoice->CurrentRowSelected());
        return true;
    }
    if (IsMultiSelect() && modifiers == Qt::ControlModifier && key == Qt::Key_A) {
        if (FDataSet)
            FDataSet->DisableControls();
        dbgChoice->SelectAllRows();
        if (FDataSet)
            FDataSet->EnableControls();
        return true;
    }
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_Insert)) {
        const QModelIndex current = dbgChoice->currentIndex();
        // Copies the text of the current cell as shown, not the stored value. Without a current
        // cell the clipboard keeps its content, though the key still counts as handled.
        if (current.isValid())
            QApplication::clipboard()->setText(Model().DisplayText(current.row(), current.column()));
        return true;
    }
    if (modifiers == Qt::ShiftModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        dbgChoice->SetRowSelect(!dbgChoice->RowSelect());
        // Multiple selection is turned off whichever way row selection goes, so Shift+Enter
        // pressed twice does not bring it back.
        dbgChoice->SetMultiSelect(false);
        UpdateRecordCount();
        return true;
    }
    if (modifiers == Qt::ShiftModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const int column = dbgChoice->SelectedColumn();
        if (column >= 0) {
            if (key == Qt::Key_Left)
                dbgChoice->horizontalHeader()->resizeSection(column, GridNarrowColumnWidth);
            else
                FitColumn(column);
        }
        return true;
    }
    return false;
}

// The release of any key ends the range, not just that of Shift. The next press with Shift starts
// a new one at the row that is current then.
void TframeGridWithSearch::GridKeyUp(QKeyEvent *)
{
    shifted = false;
}

// With Shift held, adds the rows between the start row and the clicked one to the selection, then
// reports the click. Nothing is deselected here.
void TframeGridWithSearch::CellClick(const QModelIndex &aIndex)
{
    if (shifted && IsMultiSelect() && HasData()) {
        // Record numbers count from 1 and view rows from 0. With sRecNo1 at 5 and a click on row
        // index 8, sRecNo2 is 9 and the loop takes records 5 to 8; a click on index 1 gives 2, and
        // the loop runs down over 5, 4 and 3.
        sRecNo2 = aIndex.row() + 1;
        const int from = std::max(sRecNo1, 1);
        const int to = std::max(sRecNo2, 1);
        const int step = to >= from ? 1 : -1;
        // The clicked row itself the grid has selected already.
        for (int recNo = from; recNo != to; recNo += step)
            dbgChoice->SetRecordSelected(Model().RecordAt(recNo - 1), true);
    }
    emit DBGChoiceCellClick(parentWidget());
    if (ReportData)
        SetSearchLabelForColumn(aIndex.column());
}

void TframeGridWithSearch::SetSearchLabelForColumn(int aColumn)
{
    if (aColumn >= 0)
        lblSearch->setText(QStringLiteral("Szukanie w ") + QuotedStr(Model().ColumnTitle(aColumn)) + u':');
}

void TframeGridWithSearch::ColumnEnter(int aColumn)
{
    if (ReportData)
        SetSearchLabelForColumn(aColumn);
    dbgChoice->viewport()->update();
}

void TframeGridWithSearch::GridDoubleClick(const QModelIndex &)
{
    // The host is two levels up, the parent of the frame's own parent. If it is a dialog, the
    // double click accepts it and DBGChoiceDblClick is not emitted.
    QWidget *host = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (auto *form = qobject_cast<QDialog *>(host)) {
        form->accept();
        return;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&TframeGridWithSearch::DBGChoiceDblClick))) {
        // The grid is disabled while the handlers run, so it takes no further clicks if one of
        // them lets events through. It must be enabled again on both ways out, also when a handler
        // throws.
        dbgChoice->setEnabled(false);
        try {
            emit DBGChoiceDblClick(host);
        } catch (...) {
            dbgChoice->setEnabled(true);
            throw;
        }
        dbgChoice->setEnabled(true);
        dbgChoice->viewport()->update();
    }
}

// Fitting

int TframeGridWithSearch::MeasuredWidth(int aColumn, int aMargin) const
{
    const QFontMetrics title(dbgChoice->horizontalHeader()->font());
    int width = title.horizontalAdvance(Model().ColumnTitle(aColumn)) + aMargin;
    const QFontMetrics cells(dbgChoice->font());
    // rowAt gives -1 where no row lies. At the top this becomes row 0; at the bottom it means the
    // rows end above the edge, so the last row of the model is taken.
    const int first = std::max(dbgChoice->rowAt(0), 0);
    int last = dbgChoice->rowAt(dbgChoice->viewport()->height() - 1);
    if (last < 0)
        last = Model().rowCount() - 1;
    // Only the rows drawn now: a million rows are never measured.
    for (int row = first; row <= last; ++row) {
        const QString text = Model().DisplayText(row, aColumn);
        if (!text.isEmpty())
            width = std::max(width, cells.horizontalAdvance(text) + aMargin);
    }
    return width;
}

void TframeGridWithSearch::FitColumn(int aColumn)
{
    if (aColumn >= 0 && aColumn < Model().columnCount())
        dbgChoice->horizontalHeader()->resizeSection(aColumn, MeasuredWidth(aColumn, MeasureMargin));
}

// A layout saved by the user wins over fitting. Otherwise the columns are fitted at once, and
// fFitWhenDrawn asks DrawColumnCell for a second fitting when the grid is first painted.
void TframeGridWithSearch::AutosizeGridColumns()
{
    if (HasSavedLayout())
        return;
    FitAllColumns();
    fFitWhenDrawn = true;
}

void TframeGridWithSearch::FitAllColumns()
{
    const QFontMetrics title(dbgChoice->horizontalHeader()->font());
    const QFontMetrics cells(dbgChoice->font());
    // RecNo counts from 1, so this is the view row of the current record. A negative result means
    // there is no current text to measure.
    const int current = HasData() ? FDataSet->RecNo() - 1 : -1;
    for (int column = 0; column < Model().columnCount(); ++column) {
        const QString text = current >= 0 ? Trim(Model().DisplayText(current, column)) : QString();
        // The current row may be scrolled out of view, where MeasuredWidth does not look. If its
        // text takes 120 pixels and the widest visible one 90, the seed of 126 wins over 98.
        const int seed = std::max(title.horizontalAdvance(Model().ColumnTitle(column)),
                                  text.isEmpty() ? 0 : cells.horizontalAdvance(text)) +
                         AutosizeMargin;
        dbgChoice->horizontalHeader()->resizeSection(column, std::max(seed, MeasuredWidth(column, MeasureMargin)));
    }
}

// Only ever widens: a column of 150 pixels that needs 98 stays at 150, while one of 80 grows to
// 98. Widths the user has enlarged therefore survive.
void TframeGridWithSearch::WidenColumnsToContents()
{
    QHeaderView *header = dbgChoice->horizontalHeader();
    for (int column = 0; column < Model().columnCount(); ++column) {
        const int needed = MeasuredWidth(column, MeasureMargin);
        if (header->sectionSize(column) < needed)
            header->resizeSection(column, needed);
    }
}

// Drawing

void TframeGridWithSearch::BindColourFields()
{
    // Caches store column numbers so that RecordFontColour need not search by name for each
    // record. An absent field, or no data, gives -1, which switches its rule off.
    const auto index = [this](const char *aName) {
        const TField *field = HasData() ? FDataSet->FindField(QString::fromLatin1(aName)) : nullptr;
        return field ? field->StoreColumn() : -1;
    };
    fColourField = index("DrawCellFontColorField");
    fReadOnlyField = index("ReadOnly");
    fScrapDateField = index("ScrapDate");
}

// Works on a store record rather than the current row, so colouring never moves the data set. An
// invalid QColor means the record has no colour of its own.
QColor TframeGridWithSearch::RecordFontColour(quint32 aRecord) const
{
    if (fColourField < 0 || !HasData())
        return QColor();
    const TDataStore &store = *FDataSet->Store();
    if (store.Column(fColourField).IsNull(aRecord))
        return QColor();
    const QString text = store.String(fColourField, aRecord);
    // Read-only or scrapped rows in red.
    const auto holds = [&](int aField, TStorage aStorage) {
        // The storage kind is checked before Bools or Doubles is indexed, because a field of the
        // same name could be stored as another type. A null value never counts as set.
        return aField >= 0 && store.Column(aField).Storage == aStorage && !store.Column(aField).IsNull(aRecord);
    };
    // The colour field may hold the name of another field instead of a number; that field then
    // decides. If it does not, the text goes on to the number conversion, fails there and gives
    // the ordinary text colour.
    if (text == u"ReadOnly" && holds(fReadOnlyField, TStorage::Bool) && store.Column(fReadOnlyField).Bools[aRecord])
        return QColor(Qt::red);
    if (text == u"ScrapDate" && holds(fScrapDateField, TStorage::Double) &&
        store.Column(fScrapDateField).Doubles[aRecord] > 0)
        return QColor(Qt::red);
    if (text.isEmpty())
        return QColor();
    // Otherwise a colour number of the platform: blue, green, red from the high byte down.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        return dbgChoice->palette().color(QPalette::WindowText);
    // The lowest byte is red: 255 gives pure red and 16711680, which is 0xFF0000, gives pure blue.
    return QColor(static_cast<int>(number & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                  static_cast<int>((number >> 16) & 0xFF));
}

void TframeGridWithSearch::PrepareCell(QStyleOptionViewItem &aOption, const QModelIndex &aIndex)
{
    // Tints the sorted column, in report lists only.
    if (ReportData && aIndex.column() == lastsortcolumn)
        aOption.backgroundBrush = QColor(0xD0, 0xFA, 0xD2);
}

void TframeGridWithSearch::DrawColumnCell(QPainter *aPainter, const QStyleOptionViewItem &aOption,
                                          const QModelIndex &aIndex)
{
    if (OnCustomDrawColumnCell)
        OnCustomDrawColumnCell(aPainter, aOption, aIndex);
    if (fFitWhenDrawn) {
        // Fitted before the grid had its size: once this drawing is over, the rows it shows decide.
        fFitWhenDrawn = false;
        // Resizing columns in the middle of a paint would disturb the drawing in progress, so it
        // waits for the event loop. The flag is cleared first, or every further cell of this paint
        // would queue its own fitting. The saved layout is checked again because one may have
        // appeared in the meantime.
        QTimer::singleShot(0, this, [this] {
            if (!HasSavedLayout())
                FitAllColumns();
        });
    }
    emit ColumnCellDrawn(parentWidget());
}

// Saved layouts

std::optional<QString> TframeGridWithSearch::ActionName() const
{
    // No action and an action with an empty name are kept apart: the first gives nullopt, the
    // second an empty string.
    if (!Action())
        return std::nullopt;
    return Action()->objectName();
}

bool TframeGridWithSearch::HasSavedLayout() const
{
    // SaveSufixName, when set, names the section in place of the action. No section name, or no
    // user file to open, counts as no saved layout.
    const QString section = SaveSufixName.isEmpty() ? ControlSectionName(ControlPath(), ActionName())
                                                    : GridSectionName(ControlPath(), SaveSufixName);
    if (section.isEmpty())
        return false;
    const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(false);
    return ini && ini->SectionExists(section);
}

void TframeGridWithSearch::SaveGrid(bool aFirstSave)
{
    if (!FDataSet)
        return;
    auto &layout = static_cast<IGridLayout &>(*this);
    const QHeaderView *header = dbgChoice->horizontalHeader();
    // The sorted column is stored by its place on screen, since ApplyLayoutSort turns a place back
    // into a column. Column 4 dragged to the front is saved as 0, and -1 stands for no sorting.
    WriteGridLayout(layout, lastsortcolumn < 0 ? -1 : header->visualIndex(lastsortcolumn), FSortedDesc, SaveSufixName,
                    aFirstSave, ActionName());
}

void TframeGridWithSearch::LoadGrid()
{
    ReadGridLayout(static_cast<IGridLayout &>(*this), static_cast<IGridLayoutFrame *>(this), ActionName(),
                   SaveSufixName);
    SetDatasetDisplayFormats(FDataSet);
}

void TframeGridWithSearch::LoadGridColumns()
{
    (void)ReadGridColumns(static_cast<IGridLayout &>(*this), ActionName(), QString());
}

TControlPath TframeGridWithSearch::ControlPath() const
{
    TControlPath path;
    // The walk goes from the grid outwards and prepends, so the outermost parent comes first.
    // Widgets without an object name are skipped. Renaming a parent changes the path, and layouts
    // saved under the old one are no longer found.
    for (const QWidget *parent = dbgChoice->parentWidget(); parent; parent = parent->parentWidget())
        if (!parent->objectName().isEmpty())
            path.Parents.prepend(parent->objectName());
    path.Name = dbgChoice->objectName();
    return path;
}

int TframeGridWithSearch::ColumnCount() const
{
    return Model().columnCount();
}

// The layout methods count columns by their place on screen, while the model and the header's
// sizes go by logical index. Each of them converts first; without that, a grid with dragged
// columns would mix up its fields and widths.
QString TframeGridWithSearch::ColumnFieldName(int AIndex) const
{
    return Model().ColumnFieldName(dbgChoice->horizontalHeader()->logicalIndex(AIndex));
}

int TframeGridWithSearch::ColumnWidth(int AIndex) const
{
    return dbgChoice->horizontalHeader()->sectionSize(dbgChoice->horizontalHeader()->logicalIndex(AIndex));
}

void TframeGridWithSearch::SetColumnWidth(int AIndex, int AWidth)
{
    dbgChoice->horizontalHeader()->resizeSection(dbgChoice->horizontalHeader()->logicalIndex(AIndex), AWidth);
}

bool TframeGridWithSearch::ColumnVisible(int AIndex) const
{
    return !dbgChoice->horizontalHeader()->isSectionHidden(dbgChoice->horizontalHeader()->logicalIndex(AIndex));
}

void TframeGridWithSearch::SetColumnVisible(int AIndex, bool AVisible)
{
    dbgChoice->horizontalHeader()->setSectionHidden(dbgChoice->horizontalHeader()->logicalIndex(AIndex), !AVisible);
}

void TframeGridWithSearch::MoveColumn(int AFrom, int ATo)
{
    // A move made by the layout is no drag of the user's.
    const bool moved = fColumnMoved;
    // Moving a section can raise OnColumnMoved, which sets the flag and would make TitleClick drop
    // a sort. The earlier value is therefore put back.
    dbgChoice->horizontalHeader()->moveSection(AFrom, ATo);
    fColumnMoved = moved;
}

// Remembers in FLayoutDisabled whether this call did the disabling. If the caller had already
// disabled the controls, EndLayoutRead leaves them so.
void TframeGridWithSearch::BeginLayoutRead()
{
    FLayoutDisabled = FDataSet && !FDataSet->ControlsDisabled();
    if (FLayoutDisabled)
        FDataSet->DisableControls();
}

void TframeGridWithSearch::EndLayoutRead()
{
    if (!FDataSet)
        return;
    // The move to the first row comes before the controls are enabled, so it happens while they
    // are still quiet.
    if (FDataSet->Active())
        FDataSet->First();
    if (FLayoutDisabled)
        FDataSet->EnableControls();
    FLayoutDisabled = false;
}

// Brings back a saved sort: AColumn is a place on screen and becomes a logical column first.
// InitColDesc sets the state up so that the flip inside Sort lands on ADescending.
void TframeGridWithSearch::ApplyLayoutSort(int AColumn, bool ADescending)
{
    const int column = dbgChoice->horizontalHeader()->logicalIndex(AColumn);
    // Compared before InitColDesc changes both values. CustomSort is called only for a real
    // change, whereas Sort runs each time because it selects the index.
    const bool differs = column != lastsortcolumn || ADescending != FSortedDesc;
    InitColDesc(column, ADescending);
    if (!CustomSort)
        Sort(column);
    else if (differs)
        CustomSort(column);
    // The tag and direction are set outright, because not every path above flips them: Sort
    // returns early with PaginationInUse, and an unchanged custom sort is not called. FSortedDesc
    // would then keep the opposite value left by InitColDesc.
    if (TField *field = Model().ColumnField(column))
        field->SetTag(ADescending ? 1 : 2);
    FSortedDesc = ADescending;
    Model().SortMarksChanged();
}
