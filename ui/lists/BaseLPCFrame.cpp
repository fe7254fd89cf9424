/*
 * Runs a list page whose rows travel from a client data set through the list helper into the
 * search tree. ShowList configures the helper, reads the data set and initialises the tree frame;
 * Reload opens the same data set again and normally repeats ShowList. ReloadItem and
 * LoadSubItemsForNode read smaller parts through the data module's shared general data set. The
 * page owns the helper while the GUI communication object holds a plain pointer to it, so both
 * change together. ShowList and Reload throw when no communication object is in place.
 */
#include "ui/lists/BaseLPCFrame.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/config/AppParameters.h"
#include "core/config/VQParams.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/FilterList.h"
#include "core/objects/ItemTraits.h"
#include "core/objects/MetaClass.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/lists/BaseListHelper.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FramePagination.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/widgets/UpdatesLock.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

const QString NoLPCFrameGUICommunication = QStringLiteral("Nieznana klasa GUIComunication (TframeBaseLPC)!");

// The data module's general-purpose data set closed however the reading ends.
class TCustomDataSetCloser
{
public:
    explicit TCustomDataSetCloser(TdmMain &aModule) : FModule(aModule) {}
    // The result is dropped because a destructor has nobody to report it to.
    ~TCustomDataSetCloser() { (void)FModule.StoredProcClose(GeneralDataSetTag); }
    TCustomDataSetCloser(const TCustomDataSetCloser &) = delete;
    TCustomDataSetCloser &operator=(const TCustomDataSetCloser &) = delete;

private:
    TdmMain &FModule;
};

// Paints the rows as the page's list helper says (header rows in bold).
class TListHelperDelegate : public QStyledItemDelegate
{
public:
    TListHelperDelegate(const TframeBaseLPC &aPage, QObject *aParent) : QStyledItemDelegate(aParent), FPage(aPage) {}

protected:
    void initStyleOption(QStyleOptionViewItem *aOption, const QModelIndex &aIndex) const override
    {
        // The base call comes first because it fills in the font that the helper then adjusts. The
        // helper is asked for at each paint, so a replaced one takes effect at once and a missing
        // one leaves the plain style.
        QStyledItemDelegate::initStyleOption(aOption, aIndex);
        if (const TBaseListHelper *helper = FPage.ListHelper())
            helper->DataPaintText(aIndex, aOption->font);
    }

private:
    const TframeBaseLPC &FPage;
};

} // namespace

TframeBaseLPC::TframeBaseLPC(QWidget *aParent) : TframeBase(aParent), FFilterList(std::make_unique<TFilterList>())
{
    // Made before the sheets because the registered second sheet is handed the pager further down.
    FramePagination = new TframePagination(this);
    FramePagination->setObjectName(QStringLiteral("FramePagination"));
    AddBottomPanel(FramePagination);
    FramePagination->hide();

    FrameBase = static_cast<TframeLPCBaseTreeView *>(
        CreateFrameInTabSheet(tsheetBase, [](QWidget *aSheet) { return new TframeLPCBaseTreeView(aSheet); }));
    FrameBase->setObjectName(QStringLiteral("FrameBase"));
    FrameBase->SetPage(this);
    // The second sheet is the domain's that registered it; without one it stays empty.
    if (const TListPageSheetFactory sheetFactory = Screens().ListPageSheet()) {
        CreateFrameInTabSheet(tsheetBaseTreeView, [&](QWidget *aSheet) {
            // The factory returns the sheet interface while CreateFrameInTabSheet deals in
            // widgets, so the interface pointer is kept here on the way through.
            FrameBaseTreeView = sheetFactory(aSheet);
            return FrameBaseTreeView->Widget();
        });
        FrameBaseTreeView->Widget()->setObjectName(QStringLiteral("FrameBaseTreeView"));
        FrameBaseTreeView->SetdmMain(FdmMain);
        FrameBaseTreeView->SetFramePagination(FramePagination);
    }
    FrameBaseGlossary = static_cast<TframeGlossaryBase *>(
        CreateFrameInTabSheet(tsheetBaseGlossary, [](QWidget *aSheet) { return new TframeGlossaryBase(aSheet); }));
    FrameBaseGlossary->setObjectName(QStringLiteral("FrameBaseGlossary"));
    // Refreshing the grid reads the data set it shows again, with the parameters it was opened with.
    const auto installRequery = [this](TframeGlossaryBase *aFrame) {
        // A source that is not a client data set is ignored, because the cast then gives null.
        aFrame->SetOnRequery([this](TDatabaseItem *, TObject *ADataSource, const TVariantArray &) {
            if (auto *dataSet = dynamic_cast<TClientDataSet *>(ADataSource))
                (void)dmMain()->DataSetOpen(dataSet, QString(), true);
        });
    };
    QObject::connect(FrameBaseGlossary, &TframeGlossaryBase::AfterCreateGlossary, this, installRequery);
    QObject::connect(FrameBaseGlossary, &TframeGlossaryBase::AfterInitialization, this, installRequery);

    TframeLPCTreeViewWithSearch *tree = SearchFrame();
    tree->OnFilterChange = [this]() { ApplyFilter(); };
    tree->Tree()->setItemDelegate(new TListHelperDelegate(*this, tree->Tree()));
    // Sub-items are read when a node opens, and read again each time it is opened anew.
    QObject::connect(tree->Tree(), &QTreeView::expanded, this,
                     [this](const QModelIndex &aNode) { LoadSubItemsForNode(aNode); });

    // The bus-stop lists of the road-point pages; the generic page offers them without work.
    actRideListOnBusStop = new QAction(QStringLiteral("Wykaz kursów"), this);
    actRideListOnBusStop->setObjectName(QStringLiteral("actRideListOnBusStop"));
    actLineListOnBusStop = new QAction(QStringLiteral("Wykaz linii"), this);
    actLineListOnBusStop->setObjectName(QStringLiteral("actLineListOnBusStop"));
    actDuplicatesListOnBusStop = new QAction(QStringLiteral("Wykaz powtarzających się przystanków"), this);
    actDuplicatesListOnBusStop->setObjectName(QStringLiteral("actDuplicatesListOnBusStop"));
}

// The communication object and the tree are still alive here, since child widgets go only with the
// base class. The plain helper pointer is therefore cleared before the helper is deleted, and the
// focus handler is removed so that a focus change during teardown cannot call back into a
// half-destroyed page.
TframeBaseLPC::~TframeBaseLPC()
{
    FinalizeLastUsedFrame();
    if (FLastUsedFame != FrameBase)
        FrameBase->Finalize();
    if (TBaseGUICommunication *communication = FrameBase->GUICommunication())
        communication->SetListHelper(nullptr);
    SearchFrame()->OnAfterFocusChanged = nullptr;
    FListHelper.reset();
}

TframeLPCTreeViewWithSearch *TframeBaseLPC::SearchFrame() const
{
    return FrameBase->TreeViewFrame();
}

TdmMain *TframeBaseLPC::dmMain() const
{
    // Resolved at each call, so a page without a module of its own follows whatever the global one
    // is at that moment.
    return FdmMain ? FdmMain : GlobaldmMain();
}

void TframeBaseLPC::SetdmMain(TdmMain *aValue)
{
    FdmMain = aValue;
    if (FrameBaseTreeView)
        FrameBaseTreeView->SetdmMain(aValue);
}

void TframeBaseLPC::SetListHelper(std::unique_ptr<TBaseListHelper> aValue)
{
    FListHelper = std::move(aValue);
    if (TBaseGUICommunication *communication = FrameBase->GUICommunication())
        communication->SetListHelper(FListHelper.get());
}

// The new object receives the list helper only at the next SetListHelper, so call this before
// ShowList.
void TframeBaseLPC::InitGUICommunication(const QString &aName)
{
    FrameBase->SetGUICommunication(Screens().MakeGUICommunication(aName));
}

void TframeBaseLPC::SetVisibleFramePagination(bool aValue)
{
    FramePagination->setVisible(aValue);
}

// Before any list has been shown the last used frame is null, matches no branch, and only the
// pager is hidden.
void TframeBaseLPC::FinalizeLastUsedFrame()
{
    FramePagination->hide();
    try {
        if (FLastUsedFame == FrameBase)
            FrameBase->Finalize();
        else if (FrameBaseTreeView && FLastUsedFame == FrameBaseTreeView->Widget())
            FrameBaseTreeView->Finalize();
        else if (FLastUsedFame == FrameBaseGlossary)
            FrameBaseGlossary->Finalize();
    } catch (const Exception &) {
        // A list that cannot save its layout must not keep the next one from showing.
    }
}

// The order matters: the previous list is finalized first, the communication object gets the data
// set before the initialize procedure runs, and the helper exists before rows are read. Throws
// when the data set, the communication object or the helper is missing.
bool TframeBaseLPC::ShowList(TClientDataSet *aDataSet, TDatabaseItem *aItem, std::function<void()> aFilterPrepareProc,
                             TInitializeProc aInitializeProc)
{
    TUpdatesLock updates(*this);
    FinalizeLastUsedFrame();
    PageControl()->setCurrentWidget(tsheetBase);
    FrameBase->show();
    if (!aDataSet)
        throw Exception(QStringLiteral("Brak ADataSet (TframeBaseLPC)!"));
    FActiveDataSet = aDataSet;
    FActiveItem = aItem;
    TBaseGUICommunication *communication = FrameBase->GUICommunication();
    if (!communication)
        throw Exception(NoLPCFrameGUICommunication);
    communication->SetDataSet(aDataSet);

    // Called before the move below, which would leave the parameter empty.
    if (aInitializeProc)
        aInitializeProc();
    FrameBase->InitializeDatabaseItemProc = std::move(aInitializeProc);
    FrameBase->FilterPrepareProc = std::move(aFilterPrepareProc);

    TframeLPCTreeViewWithSearch *tree = SearchFrame();
    tree->OnHistoryClick = [this](QObject *) { ShowHistory(); };
    tree->SetHistoryEnabled(false);
    FrameBase->HistoryEnabled = false;

    QString caption;
    emit FrameBase->ListShowing();
    ConfigBaseFrame(aItem, caption);

    // Read before Initialize, which needs the helper's answer on whether the rows have children.
    FListHelper->ReadFromDataSet(*aDataSet, true);
    FrameBase->ClearInsertMenu();
    FrameBase->SetInsertNewAvailability();
    FrameBase->SetEditItemAvailability();
    FrameBase->SetShowItemPropertyAvailability();
    FrameBase->SetHistoryAvailability();
    FrameBase->SetDeleteAvailability();
    emit FrameBase->AvailabilitySet();
    const bool result = FrameBase->Initialize(qobject_cast<QAction *>(CurrentViewAction()), caption, aItem, nullptr,
                                              FListHelper->HasChildren());

    // The member is tested because the parameter was moved into it. The filter stays switched off
    // while it is being filled.
    if (FrameBase->FilterPrepareProc) {
        // The page fills the filter list afresh each time its list is shown.
        tree->SetShowFilter(false);
        FrameBase->FilterPrepareProc();
        tree->SetShowFilter(true);
    } else {
        tree->SetShowFilter(false);
    }
    FrameBase->SetNavButtons();
    // Each showing starts with single selection; Reload puts an earlier multiple selection back
    // afterwards.
    tree->SetMultiselect(false);
    // Set last, so an exception above leaves the earlier value in place.
    FLastUsedFame = FrameBase;
    return result;
}

// Makes the helper and connects the tree to it. The tree outlives any one helper, so its handlers
// look FListHelper up at each call and answer with an empty text, a 0 comparison or nothing while
// there is none. The caption is left as it came; an override may fill it for ShowList.
void TframeBaseLPC::ConfigBaseFrame(TDatabaseItem *aItem, QString &)
{
    InitializeApplicationListHelper(aItem);
    if (!FListHelper)
        throw Exception(QStringLiteral("TframeBaseLPC.ConfigBaseFrame: Brak zaincijowanego ListHelpera"));
    TframeLPCTreeViewWithSearch *tree = SearchFrame();
    {
        // Held only in this block, so the tree does not repaint between clearing, defining and
        // applying its columns.
        TUpdatesLock updates(*tree->Tree());
        FListHelper->SetTreeViewColumns(*tree);
        tree->ApplyCols();
    }
    tree->LoadItems = [this](QObject *Sender) {
        if (FListHelper)
            FListHelper->LoadItems(Sender);
    };
    tree->Model().SetTextHandler([this](const TTreeNodeData &aData, int aColumn) {
        return FListHelper ? FListHelper->GetText(aData, aColumn) : QString();
    });
    tree->Model().SetCompareHandler([this](const TTreeNodeData &aLeft, const TTreeNodeData &aRight, int aColumn) {
        return FListHelper ? FListHelper->Compare(aLeft, aRight, aColumn) : 0;
    });
    tree->DatabaseItemToStr = [this](TTreeNodeData *aItem, QString &aStr) {
        if (FListHelper)
            FListHelper->ItemToStr(aItem, aStr);
    };
    tree->DatabaseItemToHelper = [this](TDatabaseItem *aDatabaseItem, TTreeNodeData *aHelper) {
        if (FListHelper)
            FListHelper->DatabaseItemToHelper(aDatabaseItem, aHelper);
    };
    tree->OnAfterFocusChanged = [this](TDatabaseItem *) { UpdateAvailability(); };
}

// Only drops the old helper, taking the pointer away from the communication object before
// deletion. A descendant must override this to set a new helper, otherwise ConfigBaseFrame throws.
void TframeBaseLPC::InitializeApplicationListHelper(TDatabaseItem *)
{
    if (TBaseGUICommunication *communication = FrameBase->GUICommunication())
        communication->SetListHelper(nullptr);
    FListHelper.reset();
}

void TframeBaseLPC::UpdateAvailability()
{
    FrameBase->SetEditItemAvailability();
    FrameBase->SetShowItemPropertyAvailability();
    FrameBase->SetInsertNewAvailability();
    FrameBase->SetDeleteAvailability();
    FrameBase->SetHistoryAvailability();
    FrameBase->SetNavButtons();
}

// The active item serves as the carrier: it is given the selected row's Id and then shows that
// row's history.
void TframeBaseLPC::ShowHistory()
{
    if (!FActiveItem)
        return;
    FActiveItem->SetId(SelectedListItemId());
    FActiveItem->UserShowHistory({}, -1, -1);
}

// Saves the user's filter and selection mode, rebuilds the list and restores them. The data set is
// opened first, because ShowList only reads what is already open.
void TframeBaseLPC::Reload(bool aDontChangeFilter, bool aIsInsert)
{
    TBaseGUICommunication *communication = FrameBase->GUICommunication();
    if (!communication)
        throw Exception(NoLPCFrameGUICommunication);
    communication->SetActiveCompany(&FrameBase->ActiveCompany());
    ReloadListParams = communication->GetReloadListParams();
    (void)dmMain()->DataSetOpen(FActiveDataSet, ReloadListParams, true);

    TframeLPCTreeViewWithSearch *tree = SearchFrame();
    // Detached while the filter list is refilled, so that the intermediate changes do not each
    // filter the tree.
    tree->SetFilterChangeAttached(false);
    const int activeFilterIndex = tree->ActiveFilterItemIndex();
    const bool multiselect = tree->Multiselect();
    // Skipped while a pager is in use, since ShowList would hide it. isHidden() tells whether the
    // pager itself was hidden, even if the whole page is not on screen. Both procedures are passed
    // by value, so ShowList can overwrite the members they come from.
    if (FramePagination->isHidden())
        ShowList(FActiveDataSet, FActiveItem, FrameBase->FilterPrepareProc, FrameBase->InitializeDatabaseItemProc);
    tree->SetMultiselect(multiselect);
    if (aDontChangeFilter)
        tree->SetActiveFilterItemIndex(activeFilterIndex);
    tree->SetFilterChangeAttached(true);
    // Index -1 means no active filter. Otherwise the filter is applied once here, standing in for
    // the changes held back above.
    if (tree->ActiveFilterItemIndex() >= 0 && tree->OnFilterChange) {
        tree->SelectFilterNode(tree->ActiveFilterItemIndex());
        ApplyFilter();
    }
    // Comes after filtering because SelectMaxId passes over hidden rows.
    if (aIsInsert)
        SelectMaxId();
}

// True means that the list needs no full reload, also when there was nothing to read or the call
// failed; false is kept for a row the server no longer returns.
bool TframeBaseLPC::ReloadItem()
{
    if (!FListHelper || FListHelper->ReloadItemStoredProcName.isEmpty())
        return true;
    TframeLPCTreeViewWithSearch *tree = SearchFrame();
    const QModelIndex node = tree->FocusedRow();
    const auto *item = dynamic_cast<const TBaseListItem *>(FListHelper->GetListItem(node));
    if (!item)
        return true; // no row of the list is focused: nothing to read again
    // Must be finished before the row itself is read: loading sub-items opens and closes the same
    // general data set that is used below.
    if (tree->Tree()->isExpanded(node))
        LoadSubItemsForNode(node);
    QString params = FListHelper->GetReloadItemParams();
    // The default asks by key: an item with ID 17 gives "@Id=17".
    if (params.isEmpty())
        params = QStringLiteral("@Id=") + QString::number(item->ID);

    TdmMain &module = *dmMain();
    // Declared before the opening, so each return below and the exception close the data set.
    const TCustomDataSetCloser closer(module);
    // A failed call was reported by the data module and leaves the row as it is.
    if (!module.StoredProcOpen(DboSchema, FListHelper->ReloadItemStoredProcName, params, GeneralDataSetTag, true))
        return true;
    TClientDataSet &rows = *module.CustomDataSet(GeneralDataSetTag);
    const int count = rows.RecordCount();
    if (count == 0)
        return false;
    // One focused row can take only one record, so two or more mean that the procedure's
    // parameters did not single it out.
    if (count > 1)
        throw Exception(QStringLiteral("TframeBaseLPC.ReloadItem zbyt duża ilość wierszy do odświeżenia."));
    rows.First();
    FListHelper->ReloadItem(node, rows);
    // The tree takes its texts from the helper, so a repaint is enough to show the new values.
    tree->Tree()->viewport()->update();
    return true;
}

// Does nothing for a node that is not a list item, for a flat list or when the helper names no
// procedure. It needs the general data set for itself while it runs.
void TframeBaseLPC::LoadSubItemsForNode(const QModelIndex &aNode)
{
    if (!FListHelper)
        return;
    auto *item = dynamic_cast<TBaseListItem *>(FListHelper->GetListItem(aNode));
    if (!item || !FListHelper->HasChildren() || FListHelper->LoadSubItemsStoredProcName.isEmpty())
        return;
    TdmMain &module = *dmMain();
    const TCustomDataSetCloser closer(module);
    if (module.StoredProcOpen(DboSchema, FListHelper->LoadSubItemsStoredProcName,
                              FListHelper->GetLoadSubItemsParams(*item), GeneralDataSetTag, true))
        FListHelper->ReadSubItemsFromDataSet(*module.CustomDataSet(GeneralDataSetTag));
    FListHelper->LoadSubItems(aNode);
}

// Selected entries are alternatives, while the search text must match as well: with entries A and
// B selected, a row accepted by B alone stays if the search also finds it. Only top-level rows are
// tested; sub-items follow their parent.
void TframeBaseLPC::ApplyFilter()
{
    if (!FListHelper)
        return;
    TframeLPCTreeViewWithSearch *tree = SearchFrame();
    // The selected entries that filter, in the order they were selected.
    std::vector<TTreeViewFilterItem *> filters;
    for (const QTreeWidgetItem *node : tree->Selected())
        for (const std::unique_ptr<TTreeViewFilterItem> &entry : tree->FilterList())
            if (entry->Node == node && entry->HasFilterFunction())
                filters.push_back(entry.get());
    QTreeView &view = *tree->Tree();
    const TTreeModel &model = tree->Model();
    TUpdatesLock updates(view);
    for (int row = 0; row < model.rowCount(); ++row) {
        bool visible = true;
        if (!filters.empty()) {
            const QModelIndex node = model.index(row, 0);
            TTreeNodeData *data = model.NodeData(node);
            const auto *item = dynamic_cast<const TBaseListItem *>(data);
            // A row that is not a list item is offered to the filters under index -1.
            const int itemIndex = item ? item->ItemIndex : -1;
            const bool accepted = std::any_of(filters.begin(), filters.end(), [&](TTreeViewFilterItem *aEntry) {
                // An entry with the index-based function uses that one; the node-based function is
                // called only in its absence.
                return aEntry->FilterFunction ? aEntry->FilterFunction(itemIndex, aEntry)
                                              : aEntry->FilterFunctionNew(node, aEntry, 0);
            });
            visible = accepted && tree->IsNodeVisible(data);
        }
        view.setRowHidden(row, QModelIndex(), !visible);
    }
    // Runs after the loop because only then is it settled whether the focused row is still
    // visible.
    tree->DropHiddenFocus();
}

// A row hidden by the filter counts as not found. If Id 42 is filtered out, the focus goes to the
// first row instead.
void TframeBaseLPC::SelectItemId(int aId)
{
    TframeLPCTreeViewWithSearch *tree = SearchFrame();
    const TTreeModel &model = tree->Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex node = model.index(row, 0);
        const TTreeNodeData *data = model.NodeData(node);
        if (!tree->Tree()->isRowHidden(row, QModelIndex()) && data && data->ID == aId) {
            tree->FocusRow(node);
            return;
        }
    }
    tree->FocusRow(model.index(0, 0));
}

// Finds the newly inserted row on the assumption that new Ids are the largest. With Ids 5, 12 and
// 9, where 12 is hidden, it focuses 9; if no visible row has an Id above 0, the first row is
// taken.
void TframeBaseLPC::SelectMaxId()
{
    TframeLPCTreeViewWithSearch *tree = SearchFrame();
    const TTreeModel &model = tree->Model();
    QModelIndex largest = model.index(0, 0);
    int largestId = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const TTreeNodeData *data = model.NodeData(model.index(row, 0));
        if (!tree->Tree()->isRowHidden(row, QModelIndex()) && data && data->ID > largestId) {
            largestId = data->ID;
            largest = model.index(row, 0);
        }
    }
    tree->FocusRow(largest);
}

int TframeBaseLPC::SelectedListItemId() const
{
    // 0 stands for no helper, and so no selection.
    return FListHelper ? FListHelper->GetSelectedId() : 0;
}

// Touches only the delete flag, and only when the item's traits ask for it; the other three flags
// stay as the caller set them. The flag is overwritten, not combined: a row not marked Deleted
// turns it to true.
void TframeBaseLPC::GetActionsEnabled(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AFrameDatabaseItemSet, bool &,
                                      bool &, bool &BDeleteEnabled, bool &)
{
    const std::optional<TItemTraits> traits = ADatabaseItem ? FindItemTraits(*ADatabaseItem) : std::nullopt;
    if (AFrameDatabaseItemSet && traits && traits->DeletedRowsRefuseDelete)
        BDeleteEnabled = !AFrameDatabaseItemSet->GetBoolean(QStringLiteral("Deleted"));
}

// Asks for a new version of the item on writing when both its traits and the application's history
// setting call for one. The edit itself goes ahead in every case.
void TframeBaseLPC::BeforeUserEdit(TDatabaseItem *ADatabaseItem, bool &BContinue)
{
    const std::optional<TItemTraits> traits = ADatabaseItem ? FindItemTraits(*ADatabaseItem) : std::nullopt;
    if (traits && traits->VersionOnEdit && AppParams() && AppParams()->UseHistory())
        ADatabaseItem->SetWriteParams(TWriteParams{wpMakeVersion});
    BContinue = true;
}
