/*
 * Shows a data set as a grid with a search box, an optional combo filter and an optional filter
 * tree. Initialize binds the frame to a data set: it takes over the after-open and after-scroll
 * handlers, opens the data if asked, and builds columns and filters; Finalize or the destructor
 * gives the handlers back. A choice in the combo rebuilds the filters, a choice in the tree ends
 * in Filter or in the host's CustomFilter, and Filter applies the combined expression to the data
 * set. The bookmarks, the filter list and the pagination flag are shared by these paths, so the
 * order of steps in Initialize matters.
 */
#include "ui/lists/FrameGridWithSearch.h"

#include "core/app/MainDM.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/FilterList.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/models/DataSetModel.h"
#include "ui/widgets/CommonDM.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The parent owns the button. The object name repeats the member's name, so the widget can be
// found by name in the widget tree.
QToolButton *NewButton(QWidget *aParent, const char *aName, const QString &aText, const QString &aHint)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QString::fromLatin1(aName));
    button->setText(aText);
    button->setToolTip(aHint);
    return button;
}

// A column line: "NAME=Caption[,width][;DisplayFormat:format]".
struct TDisplayField
{
    QString FieldName;
    QString Caption;
    int Width = -1; // -1: the automatic width
    QString Format;
};

// For "PRICE=Price,80;DisplayFormat:#,##0.00" the format is "#,##0.00", the field PRICE, the
// caption "Price" and the width 80. The format is cut off first because it may hold commas or
// equals signs of its own, which would otherwise be taken for separators.
TDisplayField ParseDisplayField(const QString &aLine)
{
    TDisplayField field;
    static const QString formatMark = QStringLiteral(";DisplayFormat:");
    QString head = aLine;
    const qsizetype format = aLine.indexOf(formatMark);
    if (format >= 0) {
        field.Format = aLine.mid(format + formatMark.size());
        head = aLine.left(format);
    }
    const qsizetype equals = head.indexOf(u'=');
    // A line without an equals sign is a field name alone, with an empty caption.
    field.FieldName = equals < 0 ? head : head.left(equals);
    const QString value = equals < 0 ? QString() : head.mid(equals + 1);
    // The first comma ends the caption, so a caption cannot contain one.
    const qsizetype comma = value.indexOf(u',');
    field.Caption = comma < 0 ? value : value.left(comma);
    if (comma >= 0) {
        bool ok = false;
        const int width = value.mid(comma + 1).trimmed().toInt(&ok);
        // A width that is not a number, or is negative, leaves the automatic width in place; 0 is
        // accepted and stored.
        if (ok && width >= 0)
            field.Width = width;
    }
    return field;
}

// Display formats are applied to these numeric types only; for other types the format given in the
// column line is ignored.
bool TakesDisplayFormat(TFieldType aType)
{
    switch (aType) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

} // namespace

TframeGridWithSearch::TframeGridWithSearch(QWidget *aParent) : TframeGlossaryBasic(aParent)
{
    // The widgets must exist before the Connect... methods run.
    BuildForm();
    ConnectGrid();
    ConnectExport();
    ConnectSearch();
}

// The installed data set handlers capture this frame, so they have to be taken off before it goes;
// a data set that lives longer would call into a destroyed object.
TframeGridWithSearch::~TframeGridWithSearch()
{
    lastsortcolumn = -1;
    Unhook();
}

// Puts back both remembered handlers and forgets the data set, so a second call, such as the
// destructor's after Finalize, does nothing.
void TframeGridWithSearch::Unhook()
{
    if (!FHookedDataSet)
        return;
    FHookedDataSet->SetAfterScroll(FOryginalDataSetAfterScroll);
    FHookedDataSet->SetAfterOpen(FOryginalDataSetAfterOpen);
    FHookedDataSet = nullptr;
}

// Stacks the parts from top to bottom: tool row, combo filter, letter bar, grid with filter tree,
// radio panel, record count. The optional parts are created hidden and stay in the layout, so
// showing one later needs no rebuilding.
void TframeGridWithSearch::BuildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto *top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(10, 10, 10, 10);
    btnColumnsVisibility = NewButton(pnlTop, "btnColumnsVisibility", QString(), QStringLiteral("Widoczność kolumn..."));
    btnColumnsVisibility->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    lblCaption = new QLabel(pnlTop);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblSearch = new QLabel(QStringLiteral("Szukanie w wybranej kolumnie:"), pnlTop);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    lblSearch->hide();
    btnSearchHelp = NewButton(pnlTop, "btnSearchHelp", QStringLiteral("?"), QStringLiteral("Sposób działania..."));
    btnSearchHelp->hide();
    edtSearch = new QLineEdit(pnlTop);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setFixedWidth(200);
    edtSearch->setPlaceholderText(QStringLiteral("Wyszukaj..."));
    bitbtnSearch = NewButton(pnlTop, "bitbtnSearch", QString(), QStringLiteral("Wyszukaj"));
    bitbtnSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnExportCSV = NewButton(pnlTop, "btnExportCSV", QString(), QStringLiteral("Eksport tabeli do CSV..."));
    btnExportCSV->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnPrint = NewButton(pnlTop, "btnPrint", QString(), QStringLiteral("Podgląd wydruku"));
    btnPrint->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    top->addWidget(btnColumnsVisibility);
    // The stretch of 1 gives the caption the spare width and keeps the search and export tools at
    // the right edge.
    top->addWidget(lblCaption, 1);
    // The casts give the braced list a single element type; without them the mix of label, button
    // and edit pointers could not be deduced.
    for (QWidget *widget :
         {static_cast<QWidget *>(lblSearch), static_cast<QWidget *>(btnSearchHelp), static_cast<QWidget *>(edtSearch),
          static_cast<QWidget *>(bitbtnSearch), static_cast<QWidget *>(btnExportCSV), static_cast<QWidget *>(btnPrint)})
        top->addWidget(widget);
    layout->addWidget(pnlTop);

    pnlComboFilter = new QWidget(this);
    pnlComboFilter->setObjectName(QStringLiteral("pnlComboFilter"));
    auto *combo = new QHBoxLayout(pnlComboFilter);
    lblComboFilter = new QLabel(pnlComboFilter);
    cbxComboFilter = new QComboBox(pnlComboFilter);
    cbxComboFilter->setObjectName(QStringLiteral("cbxComboFilter"));
    btnComboItemsEdit = NewButton(pnlComboFilter, "btnComboItemsEdit", QStringLiteral("..."), QString());
    btnComboItemsEdit->hide();
    combo->addWidget(lblComboFilter);
    combo->addWidget(cbxComboFilter, 1);
    combo->addWidget(btnComboItemsEdit);
    pnlComboFilter->hide();
    layout->addWidget(pnlComboFilter);

    tbAlpha = new QWidget(this);
    tbAlpha->setObjectName(QStringLiteral("tbAlpha"));
    BuildAlphaBar();
    tbAlpha->hide();
    layout->addWidget(tbAlpha);

    splFilter = new QSplitter(Qt::Horizontal, this);
    splFilter->setObjectName(QStringLiteral("splFilter"));
    dbgChoice = new TDBGridEx(splFilter);
    dbgChoice->setObjectName(QStringLiteral("dbgChoice"));
    SetControlColours(dbgChoice, EditorColourScheme().Pair(true));
    SetControlColours(edtSearch, EditorColourScheme().Pair(false));
    tviewFilter = new TFilterTreeView(splFilter);
    tviewFilter->resize(200, tviewFilter->height());
    tviewFilter->hide();
    // The grid at index 0 takes the extra width when the window grows, while the filter tree tends
    // to keep its own.
    splFilter->setStretchFactor(0, 1);
    layout->addWidget(splFilter, 1);

    pnlRadio = new QWidget(this);
    pnlRadio->setObjectName(QStringLiteral("pnlRadio"));
    pnlRadio->hide();
    layout->addWidget(pnlRadio);

    lblRecordCount = new QLabel(this);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    layout->addWidget(lblRecordCount);

    pmGrid = new QMenu(this);
    pmGrid->setObjectName(QStringLiteral("pmGrid"));

    // A "|" separates the parameters of paged requests: it never stays in the search text.
    connect(edtSearch, &QLineEdit::textEdited, this, [this](const QString &aText) {
        // "ab|c" becomes "ab c". The replacement is one character for one, so the saved cursor
        // position still fits; it must be set again because setText moves the cursor to the end.
        // setText does not emit textEdited, so this handler does not run itself again.
        if (aText.contains(u'|')) {
            const int cursor = edtSearch->cursorPosition();
            edtSearch->setText(QString(aText).replace(u'|', u' '));
            edtSearch->setCursorPosition(cursor);
        }
        // Edited text begins a new search, so the place found for the old text is dropped before
        // the signal tells the listeners.
        FFirstLook = true;
        FDBSearchBookmark = TBookmark();
        emit SearchChange(edtSearch);
    });
    connect(tviewFilter, &TFilterTreeView::FilterChanged, this, &TframeGridWithSearch::tviewFilterChange);
    // A press on the tree starts a new choice of filters: rows picked under the old ones go.
    connect(tviewFilter, &TFilterTreeView::Pressed, this, [this] {
        if (IsMultiSelect())
            dbgChoice->ClearSelectedRows();
    });
    // currentIndexChanged also fires for changes made by code, which is why the methods that fill,
    // clear or reset the combo block its signals.
    connect(cbxComboFilter, &QComboBox::currentIndexChanged, this, &TframeGridWithSearch::ComboFilterChange);
    connect(btnComboItemsEdit, &QToolButton::clicked, this, [this] { emit ComboBoxItemsEdit(btnComboItemsEdit); });
}

TDataSetModel &TframeGridWithSearch::Model() const
{
    return dbgChoice->DataModel();
}

// Keeps the frame's pointer, the contract's Source and the grid on the same data set. Changing one
// of them alone would let filtering and display work on different data.
void TframeGridWithSearch::SetDataSet(TClientDataSet *aDataSet)
{
    FDataSet = aDataSet;
    SetSource(aDataSet);
    dbgChoice->SetDataSet(aDataSet);
    UpdateRecordCount();
}

QString TframeGridWithSearch::ComboCaption() const
{
    return lblComboFilter->text();
}

void TframeGridWithSearch::SetComboCaption(const QString &aCaption)
{
    lblComboFilter->setText(aCaption);
}

// Climbs from the parent, so the frame does not find itself, and answers the nearest list or
// editor around it. The editor is tested by class name, which needs no include of its header.
QWidget *TframeGridWithSearch::ParentFrame() const
{
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget())
        if (qobject_cast<TframeGlossaryBasic *>(parent) || parent->inherits("TframeBaseEditor"))
            return parent;
    return nullptr;
}

// Turns the text options into a typed record. All items are checked before the first is read, so
// an unknown name raises instead of being silently ignored. The check ignores case.
TGridWithSearchOptions GridWithSearchOptions(const TVariantArray &aParams)
{
    static const QStringList known{
        QStringLiteral("DataSet"), QStringLiteral("DisplayFields"), QStringLiteral("Caption"),
        QStringLiteral("ParentCaption"), QStringLiteral("Filters"), QStringLiteral("MultiSelect"),
        QStringLiteral("RowSelect"), QStringLiteral("ComboFilter"), QStringLiteral("ReportData"),
        QStringLiteral("RebuildFilter"), QStringLiteral("NotFilterAfterRebuild"), QStringLiteral("OpenDataset"),
        QStringLiteral("Selected"), QStringLiteral("CompanyType"),
        // Passed by writers, read by no list.
        QStringLiteral("AlphaFilter"), QStringLiteral("GroupFilter"), QStringLiteral("AlphaFilterStart"),
        QStringLiteral("SearchType"), QStringLiteral("CompanyId")};
    for (const Variant &item : aParams) {
        if (!item.IsString())
            throw Exception(QStringLiteral("Opcja listy nie jest tekstem."));
        // The name is the text before the first equals sign, or the whole item when there is none.
        // An empty name passes the check.
        const QString name = item.AsString().section(u'=', 0, 0);
        if (!name.isEmpty() && !known.contains(name, Qt::CaseInsensitive))
            throw Exception(QStringLiteral("Nieznana opcja listy: \"%1\".").arg(name));
    }

    TGridWithSearchOptions options;
    // The cast answers nullptr when the object is of another class, and the code that uses these
    // three tests for nullptr.
    options.DataSet = dynamic_cast<TClientDataSet *>(ParamAsObject(QStringLiteral("DataSet"), aParams));
    options.DisplayFields = dynamic_cast<TStringList *>(ParamAsObject(QStringLiteral("DisplayFields"), aParams));
    options.Filters = dynamic_cast<TFilterList *>(ParamAsObject(QStringLiteral("Filters"), aParams));
    ParamAsString(QStringLiteral("Caption"), aParams, options.Caption);
    QString value;
    // Kept apart from an empty text: without this option Initialize leaves the frame's present
    // ParentCaption alone.
    if (FindParamValue(QStringLiteral("ParentCaption"), aParams, value))
        options.ParentCaption = value;
    options.MultiSelect = ParamAsBool(QStringLiteral("MultiSelect"), aParams);
    options.RowSelect = ParamAsBool(QStringLiteral("RowSelect"), aParams);
    options.ComboFilter = ParamAsBool(QStringLiteral("ComboFilter"), aParams);
    options.ReportData = ParamAsBool(QStringLiteral("ReportData"), aParams);
    options.RebuildFilter = ParamAsBool(QStringLiteral("RebuildFilter"), aParams);
    options.NotFilterAfterRebuild = ParamAsBool(QStringLiteral("NotFilterAfterRebuild"), aParams);
    // Unlike the other flags, this one is true when the option is absent; only an explicit false
    // value keeps the data set from being opened.
    options.OpenDataset = !FindParamValue(QStringLiteral("OpenDataset"), aParams, value) ||
                          ParamAsBool(QStringLiteral("OpenDataset"), aParams);
    QString selected;
    ParamAsString(QStringLiteral("Selected"), aParams, selected);
    // Parts that are empty, not numbers or 0 are dropped: "3,,x,0,7" gives 3 and 7.
    for (const QString &id : selected.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = id.trimmed().toInt(&ok);
        if (ok && number != 0)
            options.Selected << number;
    }
    int companyType = 0;
    if (ParamAsInteger(QStringLiteral("CompanyType"), aParams, companyType))
        options.CompanyType = companyType;
    return options;
}

void TframeGridWithSearch::Initialize(const TVariantArray &aParams)
{
    Initialize(GridWithSearchOptions(aParams));
}

// May be called again on a frame in use, so it first clears what the last use left behind. The
// handlers are hooked before the data set is opened, columns come before filters, and filters
// before the selection; the after-scroll handler is installed last.
void TframeGridWithSearch::Initialize(const TGridWithSearchOptions &aOptions)
{
    OnCustomDrawColumnCell = nullptr;
    // Removes every receiver of this signal, so a host has to connect to it after Initialize and
    // not before.
    disconnect(this, &TframeGridWithSearch::ColumnCellDrawn, nullptr, nullptr);
    fselectedChanged = true;
    PaginationInUse = false;
    fTotalRecordCount = -1;
    fSearchColumn = -1;

    TClientDataSet *dataSet = aOptions.DataSet;
    TFilterList *filters = aOptions.Filters;
    if (aOptions.ParentCaption)
        ParentCaption = *aOptions.ParentCaption;
    ReportData = aOptions.ReportData;
    fRebuildFilter = aOptions.RebuildFilter;
    fNotFilterAfterRebuild = aOptions.NotFilterAfterRebuild;
    const bool openDataSet = aOptions.OpenDataset;
    DoInitializeMenuPopupItems();

    FFilters = filters;
    OryginalDataSet = dataSet;
    SetDataSet(dataSet);
    // A row filter handler left on the data set would go on hiding rows in this list, so it is
    // removed.
    if (dataSet && dataSet->OnFilterRecord())
        dataSet->SetOnFilterRecord(nullptr);

    // A search text left from a server search would narrow the rows again: reopen without it.
    if (dataSet && openDataSet && dataSet->Params().FindParam(QStringLiteral("@Search")) &&
        !TdmMain::GetParamSearch(dataSet).isEmpty() && dmMain()) {
        // The data set is closed before the search parameter is emptied and then opened again. A
        // failure to set the parameter is swallowed, and the opening is still tried.
        dmMain()->DataSetClose(dataSet);
        try {
            TdmMain::SetParamSearch(dataSet, QString());
        } catch (const Exception &) {
        }
        (void)dmMain()->DataSetOpen(dataSet, QString(), true);
    }

    FCharDataSet = dataSet;
    dbgChoice->SetMultiSelect(aOptions.MultiSelect);
    dbgChoice->SetRowSelect(aOptions.RowSelect);

    // Initialized again: the data set hooked before gets its own handlers back first, so that the
    // frame never remembers itself as the data set's handler.
    Unhook();
    if (dataSet) {
        FOryginalDataSetAfterScroll = dataSet->AfterScroll();
        FOryginalDataSetAfterOpen = dataSet->AfterOpen();
        FHookedDataSet = dataSet;
        // Installed before the opening below, so a successful DBOpenCustomSQL reports through
        // AfterOpen. The after-scroll handler is only remembered here and replaced at the end.
        dataSet->SetAfterOpen([this](TClientDataSet &aDataSet) { AfterOpen(aDataSet); });
    }

    // Keeps the grid from following every step of the setup. It is paired with the EnableControls
    // near the end, and the pair around the opening keeps the count balanced.
    if (dataSet)
        dataSet->DisableControls();
    // Must come before FilterInicjalize, which leaves a hidden tree unbuilt.
    SetFilterVisible(filters && filters->Count() > 0);
    if (aOptions.ComboFilter) {
        pnlComboFilter->show();
        {
            // Going back to the first entry would run ComboFilterChange and build the filters
            // there as well; the explicit call below does it once.
            const QSignalBlocker blocker(cbxComboFilter);
            if (cbxComboFilter->count() > 0)
                cbxComboFilter->setCurrentIndex(0);
        }
        DoRebuildFilter(FFilters, {GetComboBarExpr()});
    } else {
        pnlComboFilter->hide();
    }
    // A sort order from an earlier use is dropped, in step with the sorted column being reset
    // further down.
    if (dataSet && dataSet->Active() && !dataSet->IndexName().isEmpty())
        dataSet->SetIndexName(QString());

    bool opened = false;
    // A data set that is already open is shown as it is and not queried again.
    if (dataSet && !dataSet->Active() && openDataSet) {
        TdmMain *module = dmMain();
        if (module) {
            dataSet->EnableControls();
            opened = module->DBOpenCustomSQL(dataSet, QString());
            dataSet->DisableControls();
        }
    }

    // BuildColumns refills this list, so it is emptied first; otherwise formats from the previous
    // columns would still be applied.
    fDisplayFormatList.clear();
    BuildColumns(aOptions.DisplayFields);
    // Repeated here although AfterOpen does it too: during the opening above the list still held
    // the formats from before this call.
    SetDatasetDisplayFormats(dataSet);

    edtSearch->clear();
    FDBBookmark = HasData() ? dataSet->GetBookmark() : TBookmark();
    FDBSearchBookmark = TBookmark();
    SetSortedColumn(-1);
    FSortedDesc = false;

    lblCaption->setText(aOptions.CompanyType ? aOptions.Caption : QString());
    ClearSearch();
    FilterInicjalize(FFilters);

    // Comes after FilterInicjalize, which clears the selected rows of a multi-select list.
    for (const int id : aOptions.Selected)
        if (id != 0)
            SelectId(id);
    lblSearch->setVisible(ReportData);
    btnSearchHelp->setVisible(ReportData);

    if (dataSet) {
        dataSet->EnableControls();
        // Installed last, so the cursor moves made during the setup do not reach OnAfterScroll.
        dataSet->SetAfterScroll([this](TClientDataSet &aDataSet) { AfterScroll(aDataSet); });
    }
    // When the opening above succeeded, AfterOpen has already told the host; this covers a data
    // set that was open before or stays closed, so the host is told once either way.
    if (!opened)
        DoAfterOpen();
    fInit = true;
    UpdateRecordCount();
}

// Without display fields the model gets an empty column list. Widths are gathered apart, because
// the header has its sections only after SetColumns.
void TframeGridWithSearch::BuildColumns(const TStringList *aDisplayFields)
{
    QList<TDataSetModelColumn> columns;
    std::vector<int> widths;
    if (aDisplayFields)
        for (int i = 0; i < aDisplayFields->Count(); ++i) {
            const TDisplayField field = ParseDisplayField(aDisplayFields->Strings(i));
            columns.append({field.FieldName, field.Caption});
            widths.push_back(field.Width);
            if (!field.Format.isEmpty())
                fDisplayFormatList << field.FieldName + u'=' + field.Format;
        }
    Model().SetColumns(columns);
    QHeaderView *header = dbgChoice->horizontalHeader();
    for (int i = 0; i < static_cast<int>(widths.size()); ++i) {
        // A section hidden under the previous columns would stay hidden for the new one at the
        // same position, so each is shown again.
        header->setSectionHidden(i, false);
        // A width of 0 is kept as it is: such a column is there but not seen.
        header->resizeSection(i, widths[static_cast<std::size_t>(i)] >= 0 ? widths[static_cast<std::size_t>(i)]
                                                                          : header->defaultSectionSize());
    }
}

// The formats sit on the field objects, so this needs an open data set and has to run again after
// each opening.
void TframeGridWithSearch::SetDatasetDisplayFormats(TClientDataSet *ADateset)
{
    if (!ADateset || !ADateset->Active())
        return;
    for (const QString &entry : fDisplayFormatList) {
        // Splits at the first equals sign, so one inside the format is kept.
        const qsizetype equals = entry.indexOf(u'=');
        TField *field = ADateset->FindField(entry.left(equals));
        // A column may name a field the data set does not have; it then simply gets no format.
        if (!field || !TakesDisplayFormat(field->DataType()))
            continue;
        const QString format = entry.mid(equals + 1);
        // Formats written in the printf manner, such as "%2.2f", are replaced by "0.00"; others
        // pass unchanged.
        field->SetDisplayFormat(format.startsWith(QStringLiteral("%2.2")) ? QStringLiteral("0.00") : format);
    }
    if (ADateset == FDataSet)
        Model().FieldPropertiesChanged();
}

// Ends one use of the frame, which can then be initialized again. The layout is saved first, while
// the sorted column, the name suffix and fInit still have their values.
void TframeGridWithSearch::Finalize(bool aWithSave, bool aNilDataset)
{
    if (aWithSave)
        SaveGrid(fInit);
    fInit = false;
    Unhook();
    {
        // Without the blocker, emptying the tree could emit FilterChanged and filter the data set
        // while the frame is being released.
        const QSignalBlocker blocker(tviewFilter);
        tviewFilter->clear();
    }
    OnCustomDrawColumnCell = nullptr;
    RebuildFilterProc = nullptr;
    SetSortedColumn(-1);
    SaveSufixName.clear();
    SetSource(FCharDataSet);
    // A paged or multi-select list keeps the data set it shows now; other lists return to the one
    // given to Initialize.
    if (!PaginationInUse && !IsMultiSelect())
        SetDataSet(FCharDataSet);
    // Only the grid is detached here; FDataSet and Source keep their pointers.
    if (aNilDataset)
        dbgChoice->SetDataSet(nullptr);
}

void TframeGridWithSearch::AfterOpen(TClientDataSet &aDataSet)
{
    SetDataSet(&aDataSet);
    // The reopened data set has new fields: they take the column formats again.
    SetDatasetDisplayFormats(&aDataSet);
    DoAfterOpen();
}

// The host's handler runs first, then the data set's own. The bookmark is taken after both, so it
// marks the row where they left the cursor. Any move also ends the current search position.
void TframeGridWithSearch::AfterScroll(TClientDataSet &aDataSet)
{
    DoAfterScroll();
    if (FOryginalDataSetAfterScroll)
        FOryginalDataSetAfterScroll(aDataSet);
    FDBBookmark = aDataSet.GetBookmark();
    FDBSearchBookmark = TBookmark();
}

// Each combo entry carries its index in fComboItems as data. With items of ids 12, none and 40,
// choosing the third gives "40" and the second gives "0"; "0" is also the answer when nothing is
// chosen.
QString TframeGridWithSearch::GetComboBarExpr() const
{
    bool ok = false;
    const int slot = cbxComboFilter->currentData().toInt(&ok);
    if (cbxComboFilter->currentIndex() < 0 || !ok || slot < 0 || slot >= static_cast<int>(fComboItems.size()) ||
        !fComboItems[static_cast<std::size_t>(slot)])
        return QStringLiteral("0");
    return QString::number(fComboItems[static_cast<std::size_t>(slot)]->Id());
}

// The index is read before the item is appended, so it is exactly the slot the item takes. aItem
// may be null. The first entry added to an empty combo becomes current, and the blocker keeps that
// from starting a rebuild.
void TframeGridWithSearch::AddComboItem(const QString &aText, std::unique_ptr<TDatabaseItem> aItem)
{
    const QSignalBlocker blocker(cbxComboFilter);
    cbxComboFilter->addItem(aText, static_cast<int>(fComboItems.size()));
    fComboItems.push_back(std::move(aItem));
}

// Entries and items go together, because the entries refer to the items by position.
void TframeGridWithSearch::ClearComboBox()
{
    const QSignalBlocker blocker(cbxComboFilter);
    cbxComboFilter->clear();
    fComboItems.clear();
}

// The edit button is of use only while somebody listens, so it appears with the first connection.
void TframeGridWithSearch::connectNotify(const QMetaMethod &aSignal)
{
    TframeGlossaryBasic::connectNotify(aSignal);
    if (aSignal == QMetaMethod::fromSignal(&TframeGridWithSearch::ComboBoxItemsEdit))
        btnComboItemsEdit->setVisible(true);
}

void TframeGridWithSearch::disconnectNotify(const QMetaMethod &aSignal)
{
    TframeGlossaryBasic::disconnectNotify(aSignal);
    // An invalid method stands for a disconnection of every signal.
    if (aSignal.isValid() && aSignal != QMetaMethod::fromSignal(&TframeGridWithSearch::ComboBoxItemsEdit))
        return;
    ShowComboItemsEdit();
    // A receiver's end is told while its connection still stands: look again once it has gone.
    QMetaObject::invokeMethod(this, &TframeGridWithSearch::ShowComboItemsEdit, Qt::QueuedConnection);
}

// Asks for the real state of the connections instead of counting them, so running it twice for one
// disconnection gives the same result.
void TframeGridWithSearch::ShowComboItemsEdit()
{
    btnComboItemsEdit->setVisible(isSignalConnected(QMetaMethod::fromSignal(&TframeGridWithSearch::ComboBoxItemsEdit)));
}

void TframeGridWithSearch::ComboFilterChange()
{
    UserMessages().SetBusy(true);
    // The guard ends the busy state on every exit, an exception from the host's rebuild included.
    const auto idle = qScopeGuard([] { UserMessages().SetBusy(false); });
    if (DoRebuildFilter(FFilters, {GetComboBarExpr()}))
        FilterInicjalize(FFilters);
}

// While FilterPagination is set, the answer is empty whatever the box holds.
QString TframeGridWithSearch::GetSearchText() const
{
    return FilterPagination.isEmpty() ? Trim(edtSearch->text()) : QString();
}

// Both parts are cleared together: with FilterPagination left over, GetSearchText would go on
// answering an empty text for whatever is typed next.
void TframeGridWithSearch::ClearSearch()
{
    const QSignalBlocker blocker(edtSearch);
    edtSearch->clear();
    FilterPagination.clear();
}

QString TframeGridWithSearch::FilterAsString() const
{
    return tviewFilter->FilterAsString(SuperFilter(), FilterPagination);
}

void TframeGridWithSearch::tviewFilterChange(QTreeWidgetItem *aNode)
{
    // A node without a filter entry behind it leaves the rows as they are.
    if (!TFilterTreeView::Entry(aNode))
        return;
    // A driver filters on the server; a host's own filter runs only for a choice the user made,
    // not for the selection restored when the tree is built again.
    if (CustomFilter && (tviewFilter->SelectedChanged() || PaginationInUse))
        CustomFilter(tviewFilter, aNode);
    else
        Filter();
}

void TframeGridWithSearch::Filter()
{
    if (!FDataSet)
        return;
    try {
        ApplyLocalFilter(*FDataSet, FilterAsString(), PaginationInUse);
    } catch (const Exception &error) {
        // A filter the data cannot take leaves the list unfiltered.
        try {
            // Turning the filter off can fail as well; that second error is swallowed so the user
            // sees the first, which names the cause.
            FDataSet->SetFiltered(false);
        } catch (const Exception &) {
        }
        UserMessages().ShowError(error.Message());
    }
}

QString TframeGridWithSearch::FilterBarExpr()
{
    // The bar's own visibility: a list that is off screen (a hidden page, a dialog not yet shown)
    // keeps its combo filter.
    return pnlComboFilter->isHidden() ? QString() : GetComboBarExpr();
}

void TframeGridWithSearch::SetFilterVisible(bool aVisible)
{
    tviewFilter->setVisible(aVisible);
}

// Brings the tree up to date after a record has changed. The host's rebuild comes first; if it
// builds nothing, the filters listed by the data object are merged into the present tree.
void TframeGridWithSearch::RebuildItemFilter(TDatabaseItem *ADatabaseItem, TFilterList *aFilters)
{
    if (!aFilters || tviewFilter->isHidden())
        return;
    // The rebuild may overwrite SelectId, so it is saved and put back before the tree is built, to
    // return to the node the user had.
    const int selectId = aFilters->SelectId;
    // The two parameters differ when the combo filter is hidden: the first still carries the
    // combo's id or "0", the second is then empty.
    if (DoRebuildFilter(aFilters, {GetComboBarExpr(), FilterBarExpr()})) {
        aFilters->SelectId = selectId;
        FilterInicjalize(aFilters);
        return;
    }
    if (!ADatabaseItem)
        return;
    TFilterList listed;
    ADatabaseItem->Filter(&listed);
    tviewFilter->MergeFilters(listed);
}

// A null list hides the tree, and a hidden tree is left unbuilt, so SetFilterVisible(true) has to
// come first. Picked rows are cleared because they belong to the old filters.
void TframeGridWithSearch::FilterInicjalize(TFilterList *AFilters)
{
    if (!AFilters) {
        SetFilterVisible(false);
        return;
    }
    if (tviewFilter->isHidden())
        return;
    if (IsMultiSelect())
        dbgChoice->ClearSelectedRows();
    tviewFilter->FilterInicjalize(AFilters);
    fselectedChanged = tviewFilter->SelectedChanged();
}

void TframeGridWithSearch::UpdateRecordCount()
{
    lblRecordCount->setText(RecordCountText());
}

// In a paged list the data set holds only the rows fetched so far, so a known total is preferred:
// 50 rows loaded of 250 show "Rekordów: 250". A total of -1 means not known, and the loaded rows
// are counted.
QString TframeGridWithSearch::RecordCountText() const
{
    if (!HasData())
        return QString();
    const int count = PaginationInUse && fTotalRecordCount >= 0 ? fTotalRecordCount : FDataSet->RecordCount();
    QString text = QStringLiteral("Rekordów: ") + QString::number(count);
    if (IsMultiSelect())
        text += QStringLiteral("  Ctrl+A - zaznaczenie wszystkich rekordów");
    return text;
}

// The total is shown only while PaginationInUse is set; Initialize returns it to -1.
void TframeGridWithSearch::ShowTotalRecordCount(int aTotal)
{
    fTotalRecordCount = aTotal;
    UpdateRecordCount();
}
