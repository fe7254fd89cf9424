/*
 * Runs a list page: a searchable grid with toolbars for moving, refreshing and editing. The grid
 * is created by the first initialisation and reused by later ones, and the methods that forward to
 * it allow for its absence. Moving, searching or opening the list leads back to UpdateToolButtons,
 * which works out the buttons from the list's position, the page's flags and the host's answers.
 * Signals tie the page to its host; for locating, reading and building filters a connected host
 * replaces the default behaviour. Flags for optional buttons have to be set before initialisation,
 * since the release switches them off again.
 */
#include "ui/lists/FrameGlossaryBase.h"

#include "core/app/Globals.h"
#include "core/config/VQParams.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/FilterList.h"
#include "core/util/GlobalObjects.h"
#include "core/util/VQPrivilagesUtil.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGlossaryBaseLock.h"
#include "ui/lists/FrameGlossaryBaseToolColumn.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/CommonDM.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Put back by each initialisation and release, so a question set for one use of the page does not
// carry over to the next.
const QString DefaultDeleteQuestion = QStringLiteral("Usunąć wpis?");

} // namespace

TframeGlossaryBase::TframeGlossaryBase(QWidget *aParent)
    : QWidget(aParent), MessageOnDeleteItem(DefaultDeleteQuestion), FDisplayFields(std::make_unique<TStringList>())
{
    (void)dmCommon();
    BuildForm();
    ClearEvents();
}

TframeGlossaryBase::~TframeGlossaryBase()
{
    // With both flags false the record is neither cleared nor offered to the host for clearing,
    // and the list is not closed explicitly. The grid can still be used here, because Qt deletes
    // child widgets only after this body has run.
    Finalize(false, false);
    FGUICommunication.reset();
}

// ---------------------------------------------------------------------------------------------
// Properties

bool TframeGlossaryBase::EditPanelVisible() const
{
    return FEditPanelVisible;
}

void TframeGlossaryBase::SetEditPanelVisible(bool aValue)
{
    // The getter reads this flag and not the toolbar, whose isVisible() is also false while a
    // parent is hidden.
    FEditPanelVisible = aValue;
    toolbarEdit->setVisible(aValue);
    ArrangeToolBars();
}

QString TframeGlossaryBase::SuperFilter() const
{
    return FGrid ? FGrid->SuperFilter() : QString();
}

void TframeGlossaryBase::SetSuperFilter(const QString &aValue)
{
    // Without a grid the text is not kept and SuperFilter() goes on returning an empty string.
    if (FGrid)
        FGrid->SetSuperFilter(aValue);
    DoSuperFilterChanged();
}

TDatabaseItem *TframeGlossaryBase::DatabaseItem() const
{
    return FGrid ? FGrid->DatabaseItem() : nullptr;
}

void TframeGlossaryBase::SetDatabaseItem(TDatabaseItem *aValue)
{
    if (FGrid)
        FGrid->SetDatabaseItem(aValue);
}

TframeGlossaryBasic *TframeGlossaryBase::Glossary() const
{
    return FGrid;
}

void TframeGlossaryBase::SetGUICommunication(std::unique_ptr<TBaseGUICommunication> aValue)
{
    FGUICommunication = std::move(aValue);
}

TOnRequery TframeGlossaryBase::OnRequery() const
{
    return FGrid ? FGrid->OnRequery : TOnRequery();
}

void TframeGlossaryBase::SetOnRequery(TOnRequery aValue)
{
    // The grid holds the handler, so one passed in before the grid exists is dropped.
    if (FGrid)
        FGrid->OnRequery = std::move(aValue);
}

QString TframeGlossaryBase::MessageText() const
{
    return FForm->MessageText();
}

void TframeGlossaryBase::ShowMessage(const QString &aText)
{
    FForm->ShowMessage(aText);
}

void TframeGlossaryBase::HideMessage()
{
    FForm->HideMessage();
}

// ---------------------------------------------------------------------------------------------
// Initialisation and release

bool TframeGlossaryBase::InitializeGridWithSearch(const TBrowseGridOptions &aOptions)
{
    // Prepares the page for one list and returns whether that list ended up open. Exceptions
    // raised while the grid is being filled do not reach the caller; they come back as false.
    QAction *action = aOptions.Action;
    const QString &caption = aOptions.Caption;
    TDatabaseItem *item = aOptions.DatabaseItem;
    TClientDataSet *dataSet = aOptions.DataSet;
    // Column search makes the list count as a report list even when the options do not say so:
    // ReportData false with ColumnSearch true gives true. This also decides below how the layout
    // is loaded.
    const bool reportData = aOptions.ReportData || ColumnSearch;
    // Overwrites any earlier text, so a page with its own question has to set it after this point.
    MessageOnDeleteItem = DefaultDeleteQuestion;
    RefreshWithoutSearch = aOptions.RefreshWithoutSearch;
    HideMessage();
    const bool readOnly = CurrentActionReadOnly();
    // These buttons do not pass through UpdateToolButtons, so the read-only state of the current
    // action is applied to them here.
    for (QToolButton *button : {tbRemote, tbtnCurrency, tbtnCustom1, tbtnCustom2, tbtnCustom3, tbtnCustom4})
        button->setEnabled(!readOnly);

    // A reused grid takes only the new caption here. The double-click connection belongs to the
    // creation branch: made again on each call, it would run GridDoubleClick several times for one
    // double click.
    if (FGrid) {
        FGrid->ParentCaption = caption;
    } else {
        FGrid = new TframeGridWithSearch(pMain);
        FGrid->setObjectName(QStringLiteral("frameGridWithSearch"));
        connect(FGrid, &TframeGridWithSearch::DBGChoiceDblClick, this, [this] { GridDoubleClick(); });
        FGrid->ReportData = reportData;
        FGrid->ParentCaption = caption;
        FGrid->Grid()->setProperty("Tag", aOptions.Tag);
        pMain->layout()->addWidget(FGrid);
        FGrid->SetDatabaseItem(item);
        FGrid->AfterSearch = [this](QObject *) { UpdateToolButtons(FGrid); };
        DoAfterCreateGlossary();
    }
    // The view's action until the layout is read (below), which keys it on the page's own action;
    // the page's stands in while the main window has not executed one.
    auto *viewAction = qobject_cast<QAction *>(CurrentViewAction());
    FGrid->SetAction(viewAction ? viewAction : action);
    ApplyDropDownMenus();

    bool result = false;
    try {
        lblCaption->setText(u' ' + caption);
        FGrid->RebuildFilterProc = [this](TFilterList *aFilters, const TVariantArray &aParams) {
            return DoRebuildFilter(aFilters, aParams);
        };
        // Opening a list has to refresh the buttons just as moving in it does, so both hooks lead
        // to the same handler.
        FGrid->OnAfterScroll = [this](TframeGlossaryBasic *aList) { GlossaryAfterScroll(aList); };
        FGrid->OnAfterOpen = [this](TframeGlossaryBasic *aList) { GlossaryAfterScroll(aList); };
        FGrid->OnInitializeMenuPopupItems = [this](QObject *Sender) { InitializeMenuPopupItems(Sender); };
        // Handlers still attached to the data set are dropped before Initialize passes it to the
        // grid, so they do not run while it is opened.
        if (dataSet) {
            dataSet->SetAfterScroll(nullptr);
            dataSet->SetAfterOpen(nullptr);
        }
        tbtnDelete->setMenu(nullptr);
        FGrid->SetDatabaseItem(item);
        // The grid is given this copy, so the page does not depend on how long the caller's list
        // lives. Without display fields in the options it stays empty.
        FDisplayFields = std::make_unique<TStringList>();
        if (aOptions.DisplayFields)
            FDisplayFields->Assign(*aOptions.DisplayFields);
        // Remembered because RefreshClick needs the Id the page was started with when it reloads a
        // history; 0 stands for no item.
        FRecordId = item ? item->Id() : 0;

        tbtnCopy->setVisible(item && item->CanCopy());
        tbtnHistory->setVisible(HistoryEnabled);
        tbtnCompare->setVisible(CompareEnabled);
        tbtnRestore->setVisible(false);
        tbtnMerge->setVisible(MergeEnabled);

        try {
            FGrid->Initialize(TGridWithSearchOptions{.DataSet = dataSet,
                                                     .DisplayFields = FDisplayFields.get(),
                                                     .Filters = aOptions.Filters,
                                                     .MultiSelect = aOptions.MultiSelect,
                                                     .RowSelect = aOptions.RowSelect,
                                                     .ComboFilter = aOptions.ComboFilter,
                                                     .ReportData = reportData,
                                                     .RebuildFilter = aOptions.RebuildFilter,
                                                     .NotFilterAfterRebuild = aOptions.NotFilterAfterRebuild,
                                                     .OpenDataset = aOptions.OpenDataset});
            // Initialize may already have opened the list. If the options do not ask for opening,
            // a closed list stays closed and the result is false.
            if (!FGrid->Active() && aOptions.OpenDataset)
                FGrid->Open();
            // An item with Id 57 puts the list on that record; with Id 0, or without an item, it
            // starts on the first row.
            if (item && item->Id() > 0)
                FGrid->LocateById(item->Id());
            else
                FGrid->FirstItem();
            // Kept for RefreshClick, which passes it to RebuildItemFilter. It is replaced only
            // after the list has been initialised and positioned without an exception.
            FFilters = aOptions.Filters;
            FGridDataSet = dataSet;
        } catch (...) {
            // The host hears AfterInitialization on this path too, before the rethrow hands
            // control to the outer handler.
            result = FGrid->Active();
            DoAfterInitialization();
            throw;
        }
        result = FGrid->Active();
        DoAfterInitialization();
        AutosizeGridColumns();
        FGrid->SetNoSortData(aOptions.NoSort);
        // The layout is kept under the page's own action; a report list keeps its sort out of it
        // unless the page asks for the whole layout.
        FGrid->SetAction(action);
        if (reportData && !IsLoadDBGrid)
            FGrid->LoadGridColumns();
        else
            FGrid->LoadGrid();
        FGrid->SetDefauldSearchColumnName();
        UpdateToolButtons(FGrid);
    } catch (...) {
        // Also overrides the value set by the inner handler: a list that was opened but failed
        // later is still reported as false. The toolbars are arranged in either case.
        result = false;
    }
    ArrangeToolBars();
    return result;
}

void TframeGlossaryBase::Finalize(bool AClearDatabaseItem, bool ACloseGlossary)
{
    // The host may clear the record itself and say so through the reference argument; otherwise
    // the record's own Clear() runs. The answer is read right after the emit, so the handler must
    // be connected directly, not queued.
    if (AClearDatabaseItem && FGrid && FGrid->DatabaseItem()) {
        bool cleared = false;
        emit ClearDatabaseItem(FGrid->DatabaseItem(), cleared);
        if (!cleared)
            FGrid->DatabaseItem()->Clear();
    }
    if (ACloseGlossary && FGrid)
        FGrid->Close();
    Finalize();
    // Only this signal loses its receivers here; those of the signals listed in ClearEvents stay
    // until that is called.
    disconnect(this, &TframeGlossaryBase::AfterUserCopy, nullptr, nullptr);
}

void TframeGlossaryBase::Finalize()
{
    HideMessage();
    // InitializeGridWithSearch reads the history, compare and merge flags to show their buttons,
    // so a page that wants them must set them again before each initialisation that follows a
    // release.
    HistoryEnabled = false;
    CompareEnabled = false;
    MergeEnabled = false;
    BusFeeListEnabled = false;
    MessageOnDeleteItem = DefaultDeleteQuestion;
    if (FGrid)
        FGrid->Finalize(true, true);
}

void TframeGlossaryBase::ClearEvents()
{
    // Leftover receivers would do more than hear old events: DoLocate, ReadFromDatabase and
    // DoRebuildFilter skip their default as long as somebody is connected. A new signal of that
    // kind has to be added to this list.
    DisconnectAll(&TframeGlossaryBase::ReadFromDatabaseRequested, &TframeGlossaryBase::RebuildFilter,
                  &TframeGlossaryBase::GetActionsEnabled, &TframeGlossaryBase::ClearDatabaseItem,
                  &TframeGlossaryBase::BeforeInsert, &TframeGlossaryBase::AfterInsert, &TframeGlossaryBase::Locate,
                  &TframeGlossaryBase::UserEdit, &TframeGlossaryBase::UserInsert, &TframeGlossaryBase::UserDelete,
                  &TframeGlossaryBase::UserShowProperty, &TframeGlossaryBase::UserShowHistory,
                  &TframeGlossaryBase::AfterUserCopy, &TframeGlossaryBase::AfterUserInsert,
                  &TframeGlossaryBase::AfterUserDelete, &TframeGlossaryBase::AfterUserEdit,
                  &TframeGlossaryBase::DeleteFromDatabase, &TframeGlossaryBase::Reinitialized);
    if (FGrid)
        FGrid->ClearEvents();
}

bool TframeGlossaryBase::Reinitialize(TObject *ASource)
{
    HideMessage();
    // With no grid there is nothing to reload, which counts as success.
    if (!FGrid)
        return true;
    FGrid->Close();
    bool result = false;
    try {
        FGrid->SetSource(ASource);
        // Setting the source may already have opened the list, so it is opened only when still
        // closed.
        if (!FGrid->Active())
            FGrid->Open();
        TDatabaseItem *item = FGrid->DatabaseItem();
        // Goes through DoLocate, so a host connected to Locate decides the row here, whereas
        // InitializeGridWithSearch asks the grid directly.
        if (item && item->Id() > 0)
            DoLocate(item, FGrid, item->Id());
        else
            FGrid->FirstItem();
        emit Reinitialized(this);
        result = FGrid->Active();
    } catch (...) {
        result = false;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Enabling

void TframeGlossaryBase::RefreshToolButtons()
{
    UpdateToolButtons(FGrid);
}

void TframeGlossaryBase::DisableAllButtons()
{
    for (QWidget *toolbar : {toolbarBase, toolbarEdit, tllbarProperty}) {
        if (!toolbar)
            continue;
        // findChildren also looks into nested widgets. The effect is temporary: the next
        // UpdateToolButtons, for instance after a scroll, sets its buttons anew.
        for (QToolButton *button : toolbar->findChildren<QToolButton *>())
            button->setEnabled(false);
    }
}

void TframeGlossaryBase::UpdateToolButtons(TframeGlossaryBasic *L)
{
    // A missing or closed list has no row to act on, so Insert depends on its flag alone and the
    // host is not asked.
    if (!L || !L->Active()) {
        for (QToolButton *button : {tbtnFirst, tbtnPrior, tbtnNext, tbtnLast, tbtnRefresh, tbtnDelete, tbtnEdit,
                                    tbtnProperies, tbtnHistory, tbtnMerge, tbtnCopy})
            button->setEnabled(false);
        tbtnInsert->setEnabled(InsertEnabled);
        return;
    }
    const bool bof = L->Bof();
    const bool eof = L->Eof();
    TGlossaryToolColumn::SetNavigation(tbtnFirst, tbtnPrior, tbtnNext, tbtnLast, bof, eof);
    tbtnRefresh->setEnabled(RefreshEnabled && !ReportData);
    // All four start as allowed and the host clears those it refuses, so with nobody connected
    // only the page's own conditions count. The answers are used at once, which again needs
    // directly connected handlers.
    bool insertOk = true;
    bool editOk = true;
    bool deleteOk = true;
    bool propertiesOk = true;
    DoGetActionsEnabled(L->DatabaseItem(), L, insertOk, editOk, deleteOk, propertiesOk);
    // Only both ends at once mean an empty list: bof true with eof false is the first row of a
    // filled one, and hasRows is true.
    const bool hasRows = !(eof && bof);
    // An empty list has no first row either: there is nothing to compare.
    tbtnCompare->setEnabled(hasRows && !L->IsFirst());
    const bool readOnly = CurrentActionReadOnly();
    const auto enable = [this](QToolButton *aButton, bool aConditions) { return FForm->Enable(aButton, aConditions); };
    const bool insert = enable(tbtnInsert, insertOk && InsertEnabled && L->Active() && !readOnly);
    enable(tbtnDelete, deleteOk && DeleteEnabled && hasRows && !readOnly);
    enable(tbtnEdit, editOk && EditEnabled && hasRows && !readOnly);
    const bool properties = enable(tbtnProperies, propertiesOk && ShowPropertyEnabled && hasRows);
    enable(tbtnHistory, HistoryEnabled && hasRows && propertiesOk);
    enable(tbtnMerge, MergeEnabled && hasRows && editOk && EditEnabled);
    // Uses the results for Insert and Properties, so both must be worked out first. A read-only
    // action refuses Insert and thereby Copy, even where Properties stays available.
    enable(tbtnCopy, properties && insert);
}

void TframeGlossaryBase::DoGetActionsEnabled(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AFrameDatabaseItemSet,
                                             bool &BInsertEnabled, bool &BEditEnabled, bool &BDeleteEnabled,
                                             bool &BPropertiesEnabled)
{
    emit GetActionsEnabled(ADatabaseItem, AFrameDatabaseItemSet, BInsertEnabled, BEditEnabled, BDeleteEnabled,
                           BPropertiesEnabled);
}

// ---------------------------------------------------------------------------------------------
// List events

void TframeGlossaryBase::GlossaryAfterScroll(TframeGlossaryBasic *aList)
{
    // The buttons are updated before AfterScroll is emitted, so a host can still adjust them in
    // its handler.
    UpdateToolButtons(aList);
    if (aList && aList->DatabaseItem())
        SetGlobalDatabaseItem(GetLocalizationKey(), aList->DatabaseItem()->ClassName(),
                              aList->CurrentDatabaseItem_ID());
    emit AfterScroll(aList);
    // qobject_cast yields nullptr for a null list as well as for one of another type, so the
    // formats are set only for a searchable grid that has a data set.
    if (auto *grid = qobject_cast<TframeGridWithSearch *>(aList); grid && grid->DataSet())
        grid->SetDatasetDisplayFormats(grid->DataSet());
}

void TframeGlossaryBase::InitializeMenuPopupItems(QObject *Sender)
{
    auto *grid = qobject_cast<TframeGridWithSearch *>(Sender);
    if (!grid)
        return;
    // The menu is emptied first because this can run repeatedly for the same grid, and the entry
    // would otherwise pile up.
    grid->ClearPopupMenu();
    // The entry clicks the toolbar button instead of doing the work itself. Qt ignores click() on
    // a disabled button, so the conditions for History hold for the menu too.
    if (AppParams() && AppParams()->UseHistory() && HistoryEnabled)
        if (QAction *entry = grid->AddPopupMenu(QStringLiteral("Historia")))
            connect(entry, &QAction::triggered, tbtnHistory, &QToolButton::click);
}

void TframeGlossaryBase::GridDoubleClick()
{
    // Editing comes first; where it is disabled, as in a read-only action, the double click shows
    // the properties instead.
    if (tbtnEdit->isEnabled())
        tbtnEdit->click();
    else if (tbtnProperies->isEnabled())
        tbtnProperies->click();
}

bool TframeGlossaryBase::DoRebuildFilter(TFilterList *aFilters, const TVariantArray &aParams)
{
    // Without a page to build them the list asks its data object.
    if (!Heard(&TframeGlossaryBase::RebuildFilter))
        return false;
    emit RebuildFilter(DatabaseItem(), aFilters, aParams);
    // True means only that the page was asked, even if its handler added no filters.
    return true;
}

// ---------------------------------------------------------------------------------------------
// Navigation and refresh

void TframeGlossaryBase::FirstClick()
{
    if (!FGrid)
        return;
    FGrid->FirstItem();
    UpdateToolButtons(FGrid);
    // Has to follow UpdateToolButtons, which sets these two from Bof and would undo the change if
    // it ran later.
    tbtnFirst->setEnabled(false);
    tbtnPrior->setEnabled(false);
}

void TframeGlossaryBase::PriorClick()
{
    if (!FGrid)
        return;
    FGrid->PriorItem();
    UpdateToolButtons(FGrid);
}

void TframeGlossaryBase::NextClick()
{
    if (!FGrid)
        return;
    FGrid->NextItem();
    UpdateToolButtons(FGrid);
}

void TframeGlossaryBase::LastClick()
{
    if (!FGrid)
        return;
    FGrid->LastItem();
    UpdateToolButtons(FGrid);
    // Set after the update for the same reason as in FirstClick.
    tbtnLast->setEnabled(false);
    tbtnNext->setEnabled(false);
}

void TframeGlossaryBase::RefreshClick()
{
    if (!FGrid)
        return;
    // Held in a local object, so the lock lasts until the method returns, also when a call below
    // throws.
    const TToolColumnLock lock(panTool, true);
    HideMessage();
    FGrid->SaveGrid(true);
    if (RefreshWithoutSearch)
        FGrid->ClearSearch();
    TDatabaseItem *item = FGrid->DatabaseItem();
    if (IsHistry && item) {
        // A history belongs to the record the page was started with, so that Id is put back before
        // the reload, whatever Id the item holds by now.
        item->SetId(FRecordId);
        FGrid->RefreshItems(item);
    } else {
        // Read before the refresh, which can move the current row. If row 42 was current, 42 is
        // what DoLocate looks for afterwards.
        const int id = FGrid->CurrentDatabaseItem_ID();
        FGrid->Refresh();
        // Only a list that builds its filter tree from the rows rebuilds it.
        if (FGrid->RebuildFilter())
            FGrid->RebuildItemFilter(item, FFilters);
        // Comes after the filter rebuild, since that can change which rows are shown and where the
        // list stands.
        DoLocate(item, FGrid, id);
    }
    UpdateToolButtons(FGrid);
}

// ---------------------------------------------------------------------------------------------
// Small forwards

void TframeGlossaryBase::ReadFromDatabase(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *aframeDatabaseItemSet)
{
    if (Heard(&TframeGlossaryBase::ReadFromDatabaseRequested)) {
        emit ReadFromDatabaseRequested(ADatabaseItem, aframeDatabaseItemSet);
        return;
    }
    // An Id of 0 is taken as no current row: nothing is read and the item keeps its values.
    if (ADatabaseItem && aframeDatabaseItemSet && aframeDatabaseItemSet->CurrentDatabaseItem_ID() != 0)
        (void)ADatabaseItem->ReadFromDatabase(aframeDatabaseItemSet->CurrentDatabaseItem_ID());
}

void TframeGlossaryBase::AutosizeGridColumns()
{
    if (FGrid)
        FGrid->AutosizeGridColumns();
}

void TframeGlossaryBase::Requery()
{
    // Passes the current filter bar expression along, so the new query keeps that restriction.
    if (FGrid)
        FGrid->Requery({TframeGlossaryBasic::RequeryFilterExpression(FGrid->FilterBarExpr())});
}

void TframeGlossaryBase::ClickFilterButton(int AID, const QString &AName)
{
    if (FGrid)
        FGrid->ClickFilterButton(AID, AName);
}

bool TframeGlossaryBase::IsFirstRecord()
{
    // Without a grid both this and IsLastRecord answer false, so false alone does not prove that
    // there are other rows.
    return FGrid && FGrid->IsFirst();
}

bool TframeGlossaryBase::IsLastRecord()
{
    return FGrid && FGrid->IsLast();
}

void TframeGlossaryBase::SetLastAction()
{
    // Initialisation leaves the grid on the page's own action; this moves it to the view's. There
    // is no fallback here, so without a view action the grid gets nullptr.
    if (FGrid)
        FGrid->SetAction(qobject_cast<QAction *>(CurrentViewAction()));
}

void TframeGlossaryBase::FreeGui()
{
    FGUICommunication.reset();
}

void TframeGlossaryBase::DoLocate(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AGlossary, int AID)
{
    // A connected host replaces the grid's search by Id and has to position the list itself.
    if (Heard(&TframeGlossaryBase::Locate))
        emit Locate(ADatabaseItem, AGlossary, AID);
    else if (AGlossary)
        AGlossary->LocateById(AID);
}

QString TframeGlossaryBase::GetLocalizationKey() const
{
    // GlossaryAfterScroll passes this key with the item's class name when it registers the current
    // row.
    return QStringLiteral("TframeGlossaryBase");
}

void TframeGlossaryBase::DoAfterInitialization()
{
    emit AfterInitialization(this);
}

void TframeGlossaryBase::DoAfterCreateGlossary()
{
    // Raised once per created grid, before Initialize has given it its display fields and filters,
    // so handlers must not count on rows yet.
    emit AfterCreateGlossary(this);
}
