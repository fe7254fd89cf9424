/*
 * Runs the page that lists companies, offices and similar units in a tree, for one kind at a time.
 * A View method finalizes the previous list and calls a Load method, which wires the tree and
 * stores in FLoader the function that the tree's LoadItems runs, on a refresh too. Paged lists
 * read one page at a time through fTransporters and the pager, while unpaged ones read a whole
 * stored procedure; both end in FillData. The Sorted flags of the tree's columns are the shared
 * record of the order: header clicks set them, and sorting, typed search and the dataset index
 * read them. FPreparedMode tells a paged loader whether its columns and filters are already built.
 */
#include "companies/widgets/CompanyFrame.h"

#include "companies/widgets/CompanyPagination.h"
#include "companies/widgets/CompanyTreeFill.h"
#include "companies/widgets/CompanyTreeList.h"
#include "companies/widgets/DBClassesCompanyHelper.h"
#include "core/app/MainDM.h"
#include "core/config/VQParams.h"
#include "core/objects/DataModuleCalls.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "ui/lists/FrameGlossaryBaseTreeView.h"
#include "ui/lists/FramePagination.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Missing application parameters count as history switched off.
bool CompanyHistoryOn()
{
    return AppParams() && AppParams()->UseHistory();
}

// Gives 0 when nobody is logged in or the current user is not a TUser, and the region filter is
// then built with 0.
int CurrentUserCompanyId()
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return user ? user->CompanyId() : 0;
}

// The tree's key presses that type a name: the incremental search takes them.
class TCompanyKeySearch : public QObject
{
public:
    TCompanyKeySearch(TframeCompany &aPage, QObject *aParent) : QObject(aParent), FPage(aPage) {}

protected:
    // Returning true swallows the key. That happens only when the search finds a row; a key
    // without a match goes on to the tree's normal handling.
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aEvent->type() != QEvent::KeyPress)
            return QObject::eventFilter(aWatched, aEvent);
        const auto &key = static_cast<const QKeyEvent &>(*aEvent);
        const QString text = key.text();
        // Shift and the keypad flag belong to ordinary typing, such as a capital letter or a
        // keypad digit. With Ctrl, Alt or Meta held the key is a shortcut and is passed on.
        if (text.isEmpty() || !text.at(0).isPrint() || (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
            return QObject::eventFilter(aWatched, aEvent);
        return FPage.IncrementalSearch(text);
    }

private:
    TframeCompany &FPage;
};

} // namespace

// The order matters here: the browse frame creates the tree, then the menus are made, and only
// then are the tree's own handlers replaced by the page's.
TframeCompany::TframeCompany(QWidget *aParent) : QWidget(aParent), FClock([] { return Now(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callback has to run within this constructor call, because the lines below already use
    // the FTree it sets.
    TreeViewFrame = new TframeGlossaryBaseTreeView(this, [this](QWidget *aPanel) {
        FTree = new TframeCompanyTreeList(aPanel);
        return FTree;
    });
    TreeViewFrame->setObjectName(QStringLiteral("frameGlossaryBaseTreeView"));
    layout->addWidget(TreeViewFrame);

    pmCompany =
        NewMenu(QStringLiteral("pmCompany"),
                {{1, QStringLiteral("Firma")}, {2, QStringLiteral("Oddział")}, {3, QStringLiteral("Kasa biletowa")}});
    pmGovOffice =
        NewMenu(QStringLiteral("pmGovOffice"), {{4, QStringLiteral("Urząd")}, {5, QStringLiteral("Wydział urzędu")}});
    pmAnotherCompany = NewMenu(QStringLiteral("pmAnotherCompany"), {{6, QStringLiteral("Zarządca przystanków")},
                                                                    {7, QStringLiteral("Zleceniodawca przewozów")},
                                                                    {8, QStringLiteral("Firma kontrolerska")}});
    pmDelete = new QMenu(this);
    pmDelete->setObjectName(QStringLiteral("pmDelete"));
    // Clicking the toolbar button sends the menu entry down the same path as the button, and a
    // disabled button ignores the click.
    connect(pmDelete->addAction(QStringLiteral("Usuń firmę")), &QAction::triggered, this,
            [this] { TreeViewFrame->tbtnDelete->click(); });
    connect(pmDelete->addAction(QStringLiteral("Scal z inną firmą")), &QAction::triggered, this,
            [this] { mScalClick(pmDelete); });
    // The same two with a right click on the tree, as the toolbar allows them for the focused firm.
    QTreeView *tree = FTree->Tree();
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &aAt) {
        // Entries are addressed by position, so delete must stay first and merge second in
        // pmDelete.
        const QList<QAction *> entries = pmDelete->actions();
        entries.at(0)->setEnabled(TreeViewFrame->tbtnDelete->isEnabled());
        entries.at(1)->setEnabled(TreeViewFrame->tbtnMerge->isEnabled());
        pmDelete->popup(tree->viewport()->mapToGlobal(aAt));
    });

    // The buttons run the page's own record operations; the browse frame shows their messages.
    FTree->OnInsert = [this] { return Dodajfirm1Click(FTree->PendingInsertSender()); };
    FTree->OnEdit = [this] { return EditClick(); };
    FTree->OnDelete = [this] { return mDelClick(TreeViewFrame->tbtnDelete); };
    FTree->OnProperties = [this] { PropertiesClick(); };
    // Assigning the hook replaces the earlier one, so that one is kept and called first, and the
    // toolbar is updated after it.
    const auto selectionHook = FTree->OnAfterFocusChanged;
    FTree->OnAfterFocusChanged = [this, selectionHook](TDatabaseItem *aSelected) {
        if (selectionHook)
            selectionHook(aSelected);
        UpdateToolbar();
    };
    // A paged tree holds only the rows of one page, so the total comes from the pager.
    FTree->AfterRefresh = [this] {
        if (FPaged && FFramePagination)
            FTree->CountPanel()->setText(QStringLiteral("Rekordów: %1").arg(FFramePagination->RecordCount()));
    };
    connect(TreeViewFrame, &TframeGlossaryBaseTreeView::RemoteClicked, this, [this](QObject *) { RemoteClick(); });
    FTree->Tree()->installEventFilter(new TCompanyKeySearch(*this, this));
    // The page sorts by its own columns' flags and searches on the server.
    QHeaderView *header = FTree->Tree()->header();
    // Drops the tree's own reaction to header clicks; otherwise one click would be handled twice,
    // by the tree and by HeaderClick.
    disconnect(header, &QHeaderView::sectionClicked, FTree, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, [this](int aColumn) { HeaderClick(aColumn); });
    // With a null receiver this removes all listeners of the button's click, so the handler
    // connected next is the only one left.
    disconnect(FTree->SearchButton(), &QToolButton::clicked, nullptr, nullptr);
    connect(FTree->SearchButton(), &QToolButton::clicked, this, [this] {
        // Both checks are needed: fTransporters stays alive after a switch to an unpaged list,
        // where FPaged is false and the tree searches its own rows.
        if (fTransporters && FPaged)
            fTransporters->CustomSearch(FTree->SearchButton());
        else
            FTree->Search();
    });
    // A click on the button itself has no menu entry behind it, so a sender left by an earlier
    // menu choice is cleared.
    connect(TreeViewFrame->tbtnInsert, &QToolButton::clicked, this, [this] { FTree->SetPendingInsertSender(nullptr); });
}

// The destructor tests FPagerAlive before it reaches the pager through FFramePagination, so the
// two must be set together.
void TframeCompany::SetFramePagination(TframePagination *aValue)
{
    FFramePagination = aValue;
    FPagerAlive = aValue;
}

TframeCompany::~TframeCompany()
{
    // The tree goes with the page's children, after this body: clearing its rows then must call
    // nothing of the page any more.
    FTree->OnAfterFocusChanged = {};
    FTree->AfterRefresh = {};
    FTree->OnInsert = {};
    FTree->OnEdit = {};
    FTree->OnDelete = {};
    FTree->OnProperties = {};
    // The pager stops asking the pagination, which goes with the page.
    if (FPagerAlive && FFramePagination && fTransporters) {
        FFramePagination->SetOnBeforeDataSetRequery({});
        FFramePagination->SetOnDataSetRequery({});
    }
}

// Builds one insert menu owned by the page. The number of each entry travels in its "Tag"
// property, and the entry itself is handed to Dodajfirm1Click as the sender.
QMenu *TframeCompany::NewMenu(const QString &aName, const QList<QPair<int, QString>> &aEntries)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(aName);
    for (const auto &[tag, caption] : aEntries) {
        QAction *entry = menu->addAction(caption);
        entry->setProperty("Tag", tag);
        // The insert runs inside the browse frame's insert, which shows its message.
        connect(entry, &QAction::triggered, this, [this, entry] {
            // Must come before the insert starts, because OnInsert reads the pending sender while
            // InsertItemFromMenu runs.
            FTree->SetPendingInsertSender(entry);
            FTree->InsertItemFromMenu(*TreeViewFrame->tbtnInsert);
        });
    }
    return menu;
}

TframeLPCTreeViewWithSearch *TframeCompany::TreeFrame() const
{
    return FTree;
}

void TframeCompany::SetdmMain(TdmMain *aValue)
{
    FdmMain = aValue;
    FTree->SetdmMain(aValue);
}

QString TframeCompany::CompanyTypName(int aType)
{
    return CompanyTypeName(aType);
}

// ---------------------------------------------------------------------------------------------
// Modes

void TframeCompany::SetKind(int aType)
{
    fKindOfCompany = aType;
    QToolButton *insert = TreeViewFrame->tbtnInsert;
    const auto mergeOn = [this] {
        TreeViewFrame->MergeEnabled = true;
        FTree->OnMergeClick = [this](QObject *Sender) { mScalClick(Sender); };
    };
    // The kind decides what the insert button offers. Type 12, used for the parking list, inserts
    // directly and can be merged; type 2 shows pmCompany only while history is off; type 3 shows
    // pmAnotherCompany and type 5 pmGovOffice. A type outside these ranges leaves the menu as it
    // was.
    if (aType == 1 || (aType >= 10 && aType <= 14)) {
        insert->setMenu(nullptr);
        mergeOn();
    } else if (aType == 2) {
        insert->setMenu(CompanyHistoryOn() ? nullptr : pmCompany);
        mergeOn();
    } else if (aType == 3 || aType == 4) {
        insert->setMenu(pmAnotherCompany);
    } else if ((aType >= 5 && aType <= 9) || aType == 15) {
        insert->setMenu(pmGovOffice);
    }
    // With a menu, a click must open it at once instead of inserting; without one, the button acts
    // as a plain button.
    insert->setPopupMode(insert->menu() ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
}

// Shared first step of paged and unpaged lists. With history off the click handler is emptied as
// well, so nothing remains from an earlier preparation.
void TframeCompany::CommonPreparation(int aModeTag)
{
    const bool history = CompanyHistoryOn();
    FTree->OnHistoryClick = history ? TListNotifyEvent([this](QObject *) { HistoryClick(); }) : TListNotifyEvent();
    TreeViewFrame->HistoryEnabled = history;
    FTree->SetHistoryEnabled(history);
    FModeTag = aModeTag;
    fMasterField = QStringLiteral("CompanyMaster_ID");
    fParentField = QStringLiteral("Parent_ID");
    FDatasets[1] = FdmMain ? FdmMain->cdsStoredProcPlaces : nullptr;
}

void TframeCompany::PrepareColumns(const QStringList &aSpecs, TClientDataSet *aDataSet)
{
    FDatasets[0] = aDataSet;
    // Rows keep their texts by column position, so the old rows go before the columns change;
    // otherwise they would show under the wrong captions.
    FTree->Model().Clear();
    FTree->Cols() = CompanyColumns(aSpecs);
    FTree->ApplyCols();
    QTreeView *tree = FTree->Tree();
    for (int c = 0; c < FTree->Cols().size(); ++c) {
        const TColumnInfo &info = FTree->Cols().at(c);
        tree->header()->resizeSection(c, info.Width);
        // The header model takes the alignment as a plain int, with vertical centring added to the
        // column's horizontal value.
        tree->model()->setHeaderData(c, Qt::Horizontal, QVariant::fromValue(int(info.Alignment | Qt::AlignVCenter)),
                                     Qt::TextAlignmentRole);
    }
    // No column can be made wider than 1200 pixels.
    tree->header()->setMaximumSectionSize(3 * 400);
}

// Connects the tree to rows of type TUserNodeData, whose Data list holds one text per column.
void TframeCompany::WireTree()
{
    TTreeModel &model = FTree->Model();
    model.SetTextHandler([](const TTreeNodeData &aData, int aColumn) {
        const auto *row = dynamic_cast<const TUserNodeData *>(&aData);
        // A row of another type, or a column beyond the row's texts, shows as empty.
        return row && aColumn >= 0 && aColumn < row->Data.size() ? row->Data.at(aColumn) : QString();
    });
    // Rows of another type compare as equal. A missing text compares as empty, and the column's
    // SortType picks how CompareCompanyTexts orders the two.
    model.SetCompareHandler([this](const TTreeNodeData &aLeft, const TTreeNodeData &aRight, int aColumn) {
        const auto *left = dynamic_cast<const TUserNodeData *>(&aLeft);
        const auto *right = dynamic_cast<const TUserNodeData *>(&aRight);
        if (!left || !right)
            return 0;
        const int sortType = aColumn < FTree->Cols().size() ? FTree->Cols().at(aColumn).SortType : 0;
        return CompareCompanyTexts(left->Data.value(aColumn), right->Data.value(aColumn), sortType);
    });
    FTree->DatabaseItemToStr = [](TTreeNodeData *aData, QString &aStr) {
        const auto *row = dynamic_cast<const TUserNodeData *>(aData);
        aStr = row ? row->Data.join(QLatin1Char(' ')) : QString();
    };
    // FLoader is looked up when the load happens, so a Load method can replace it later without
    // wiring the tree again, as LoadGovOffices does.
    FTree->LoadItems = [this](QObject *) {
        if (FLoader)
            FLoader();
    };
    FTree->Tree()->setRootIsDecorated(true);
}

void TframeCompany::InitializeGlossary()
{
    TreeViewFrame->Initialize(nullptr, FCaption, nullptr, nullptr, true);
    UpdateToolbar();
}

// Prepares a paged list. Without a dataset it falls back to the one for offices, if the data
// module is set.
void TframeCompany::LoadCompanies(const QString &aCaption, int aType, TClientDataSet *aDataSet)
{
    if (!aDataSet && FdmMain)
        aDataSet = FdmMain->cdsStoredProcGovOffice;
    // The pager is detached from the previous list first. Setting its page and defaults further
    // down then can't start a read through old handlers, and BindPagination attaches the new ones
    // only after that.
    if (FFramePagination) {
        FFramePagination->SetOnBeforeDataSetRequery({});
        FFramePagination->SetOnDataSetRequery({});
    }
    setUpdatesEnabled(false);
    FCaption = aCaption;
    SetKind(aType);
    if (!fTransporters)
        fTransporters = std::make_unique<TTreeCompanyPagination>();
    fTransporters->SetdmMain(FdmMain);
    fTransporters->OnFillData = [this](TframeTreeViewWithSearch *aFrame, TClientDataSet *aData) {
        FillData(aFrame, aData);
    };
    fTransporters->SetDataset(aDataSet);
    fTransporters->CompanyType = aType;
    fTransporters->SetTreeViewWithSearch(FTree);
    FPaged = true;
    // No kind has this value, so the first run of the loader builds columns and filters instead of
    // only reading a page.
    FPreparedMode = -1;
    CommonPreparation(aType);
    FDatasets[0] = aDataSet;
    if (FFramePagination) {
        FFramePagination->setVisible(true);
        FFramePagination->SetPage(1);
        FFramePagination->SetDefaultPagination();
        BindPagination(*FFramePagination, *fTransporters);
    }
    WireTree();
    // Set before InitializeGlossary, so that a load started from there already finds the right
    // loader.
    FLoader = [this] { PagedCompanyLoader(); };
    setUpdatesEnabled(true);
    InitializeGlossary();
    BuildClientIndex();
}

void TframeCompany::PagedCompanyLoader()
{
    // A load after the first of the mode is the Refresh button's: the same page again.
    if (FPreparedMode == fKindOfCompany && fTransporters && FFramePagination) {
        fTransporters->Requery(nullptr, nullptr, {});
        return;
    }
    FPreparedMode = fKindOfCompany;
    PrepareColumns(CompanyTypeColumnSpecs(fKindOfCompany), FDatasets[0]);
    SetOwnRegionFilters(true);
    // Has to be in place before the first filter is selected below, since a filter change is
    // answered through this handler.
    FTree->OnFilterChange = [this] {
        if (fTransporters)
            fTransporters->CustomFilter(FTree);
    };
    FTree->PagShowFilter(fKindOfCompany);
    // Without a filter panel the first page is requested directly. With one, selecting the first
    // filter takes the place of that request.
    if (!FTree->ShowFilter()) {
        if (fTransporters && FFramePagination)
            fTransporters->Requery(nullptr, nullptr, {});
    } else {
        FTree->SelectFilterNode(0);
    }
}

// Builds on the paged LoadCompanies and then swaps in the loader for offices, which takes its
// columns from GovOfficeColumnSpecs.
void TframeCompany::LoadGovOffices(const QString &aCaption, int aGovType)
{
    FGovType = aGovType;
    LoadCompanies(aCaption, aGovType, FdmMain ? FdmMain->cdsStoredProcGovOffice : nullptr);
    FLoader = [this] { PagedOfficeLoader(); };
    if (FFramePagination && fTransporters) {
        int count = 0;
        // Asks for the number of records up front, so the pager knows its total before the first
        // page is read.
        fTransporters->BeforeDataSetRequery(count);
        FFramePagination->SetRecordCount(count);
    }
    // PagedCompanyLoader records the same number: for type 5 it would leave 5 here, and
    // PagedOfficeLoader would then only read a page and keep the wrong columns. The reset forces a
    // full build.
    FPreparedMode = -1;
    PagedOfficeLoader();
}

void TframeCompany::PagedOfficeLoader()
{
    if (FPreparedMode == FGovType && fTransporters && FFramePagination) {
        fTransporters->Requery(nullptr, nullptr, {});
        return;
    }
    if (!FdmMain)
        return;
    TClientDataSet *offices = FdmMain->cdsStoredProcGovOffice;
    // The columns come with an empty page.
    if (!FdmMain->DataSetOpen(offices, QStringLiteral("@GovType=%1|@rowfrom=0|@rowto=0").arg(FGovType), DboSchema,
                              QStringLiteral("ADMIN_GovOfficeGetAll"), true))
        return;
    // Recorded only after the dataset has opened, so a failed attempt is followed by another full
    // build on the next load.
    FPreparedMode = FGovType;
    PrepareColumns(GovOfficeColumnSpecs(), offices);
    SetKind(FGovType);
    if ((FGovType >= 5 && FGovType <= 9) || FGovType == 15)
        SetOwnRegionFilters(false);
    FTree->OnFilterChange = [this] {
        if (fTransporters)
            fTransporters->CustomFilter(FTree);
    };
    FTree->PagShowFilter(FGovType);
    if (FTree->ShowFilter())
        FTree->SelectFilterNode(0);
    else if (fTransporters && FFramePagination)
        fTransporters->Requery(nullptr, nullptr, {});
}

// Rebuilds the filter list. The entry for all units must stay first, because the loaders select
// filter node 0 at the start.
void TframeCompany::SetOwnRegionFilters(bool aFullExpand)
{
    TTreeViewFilterList &filters = FTree->FilterList();
    filters.clear();
    auto all = std::make_unique<TTreeViewFilterItem>();
    all->Caption = QStringLiteral("wszystkie");
    all->Id = 0;
    // For a user of company 7 this reads ((CompanyReg_ID = 7) or (CompanyReg_ID is null)) and
    // (Deleted = 0), so units without a region are listed too.
    all->Filter = QStringLiteral("((CompanyReg_ID = %1) or (CompanyReg_ID is null)) and (Deleted = 0)")
                      .arg(CurrentUserCompanyId());
    filters.push_back(std::move(all));
    auto deleted = std::make_unique<TTreeViewFilterItem>();
    deleted->Caption = QStringLiteral("usunięte");
    deleted->Filter = QStringLiteral("(Deleted = 1)");
    filters.push_back(std::move(deleted));
    FTree->FilterFullExpand = aFullExpand;
}

// Prepares a list that is read whole. aModeTag goes to CommonPreparation and aType to SetKind, and
// the two may differ, as with 1 and 11 for diagnostic stations.
void TframeCompany::LoadUnpaged(const QString &aCaption, int aModeTag, int aType, const QString &aProcedure,
                                const QString &aParams, const QStringList &aSpecs)
{
    FCaption = aCaption;
    FPaged = false;
    if (FFramePagination)
        FFramePagination->setVisible(false);
    CommonPreparation(aModeTag);
    WireTree();
    // The values are captured by copy, because the loader runs again on later refreshes, long
    // after this method has returned.
    FLoader = [this, aType, aProcedure, aParams, aSpecs] {
        FTree->SearchEdit()->clear();
        if (!FdmMain)
            return;
        const TDataModuleRef module = RequireDataModule(FdmMain);
        // When the procedure can't be opened, the method stops before PrepareColumns, so the
        // current rows and columns stay.
        if (!module.StoredProcOpen(DboSchema, aProcedure, aParams, GeneralDataSetTag, true))
            return;
        TClientDataSet *rows = module.CustomDataSet(GeneralDataSetTag);
        // Columns come before the rows, since FillData passes them on to FillCompanyTree. This
        // call also puts the dataset in FDatasets[0] for the index built in FillData.
        PrepareColumns(aSpecs, rows);
        SetKind(aType);
        FillData(FTree, rows);
        module.StoredProcClose(GeneralDataSetTag);
        // The dataset has just been closed. With the pointer cleared, BuildClientIndex does
        // nothing on later header clicks, and only the rows in the tree are sorted.
        FDatasets[0] = nullptr;
    };
    InitializeGlossary();
}

// The unpaged list of type 2; the overload with a type and a dataset is the paged one.
void TframeCompany::LoadCompanies(const QString &aCaption)
{
    LoadUnpaged(aCaption, 2, 2, QStringLiteral("ADMIN_GovOfficeGetAll"), QStringLiteral("@GovType=2"),
                OfficeType2ColumnSpecs());
}

void TframeCompany::LoadAnotherCompany(const QString &aCaption)
{
    LoadUnpaged(aCaption, 1, 1, QStringLiteral("ADMIN_AnotherCompanyGetAll"), QString(), AnotherCompanyColumnSpecs());
}

void TframeCompany::LoadDiagnostic(const QString &aCaption)
{
    LoadUnpaged(aCaption, 1, 11, QStringLiteral("ADMIN_DiagnosticGetAll"), QString(), DiagnosticColumnSpecs());
}

void TframeCompany::LoadOSK(const QString &aCaption)
{
    LoadUnpaged(aCaption, 1, 10, QStringLiteral("ADMIN_OSKGetAll"), QString(), OSKColumnSpecs());
}

void TframeCompany::LoadParking(const QString &aCaption)
{
    LoadUnpaged(aCaption, 1, 12, QStringLiteral("ADMIN_ParkingGetAll"), QString(), ParkingColumnSpecs());
}

// Finalizes the tree before anything new is loaded, so the previous list is closed first. The
// result is true even if no rows could be read.
bool TframeCompany::ViewCompany()
{
    TreeViewFrame->Finalize();
    FCaption.clear();
    LoadCompanies(QStringLiteral("Przedsiębiorcy"), 2, FdmMain ? FdmMain->cdsStoredProcGovOffice : nullptr);
    return true;
}

// The caption comes from the type's name, so one method serves the different kinds of office.
bool TframeCompany::ViewGovOffice(int aGovType)
{
    TreeViewFrame->Finalize();
    FCaption.clear();
    LoadGovOffices(CompanyTypName(aGovType), aGovType);
    return true;
}

bool TframeCompany::ViewOSK()
{
    TreeViewFrame->Finalize();
    LoadOSK(QStringLiteral("OSK"));
    return true;
}

bool TframeCompany::ViewParking()
{
    TreeViewFrame->Finalize();
    LoadParking(QStringLiteral("Parkingi"));
    return true;
}

bool TframeCompany::ViewDiagnostic()
{
    TreeViewFrame->Finalize();
    LoadDiagnostic(QStringLiteral("Stacje diagnostyczne"));
    return true;
}

bool TframeCompany::ViewAnotherCompany()
{
    TreeViewFrame->Finalize();
    LoadAnotherCompany(QStringLiteral("Inne"));
    return true;
}

void TframeCompany::Finalize()
{
    FTree->Finalize(true, true);
}

// ---------------------------------------------------------------------------------------------
// The tree, its order and its search

void TframeCompany::FillData(TframeTreeViewWithSearch *frame, TClientDataSet *fData)
{
    if (!frame || !fData)
        return;
    // Both switches are turned back on at the end. The check for null comes before them, so an
    // early return leaves nothing disabled.
    fData->DisableControls();
    QTreeView *tree = frame->Tree();
    tree->setUpdatesEnabled(false);
    FillCompanyTree(frame->Model(), *fData, frame->Cols(), FClock());
    // Sorting comes before focusing, so that row 0 is the top row as the user sees it.
    ApplySort();
    BuildClientIndex();
    if (frame->Model().rowCount() > 0)
        frame->FocusRow(frame->Model().index(0, 0));
    frame->SetActiveState(true);
    tree->setUpdatesEnabled(true);
    fData->EnableControls();
    UpdateToolbar();
}

// Applies the first column whose flag is set: 1 sorts ascending, 2 descending. With no flag set,
// the rows keep the order in which they were filled.
void TframeCompany::ApplySort()
{
    QHeaderView *header = FTree->Tree()->header();
    TArrayOfColumnInfo &cols = FTree->Cols();
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    for (int c = 0; c < cols.size(); ++c)
        if (cols.at(c).Sorted != 0) {
            column = c;
            order = cols.at(c).Sorted == 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
            break;
        }
    if (column < 0)
        return;
    FTree->Model().sort(column, order);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
}

void TframeCompany::HeaderClick(int aColumn)
{
    TArrayOfColumnInfo &cols = FTree->Cols();
    if (aColumn < 0 || aColumn >= cols.size())
        return;
    // A click on the sorted column flips its direction, so repeated clicks give 1, 2, 1. A click
    // on another column clears all flags first, which keeps at most one column marked.
    if (cols[aColumn].Sorted != 0) {
        cols[aColumn].Sorted = cols[aColumn].Sorted == 1 ? 2 : 1;
    } else {
        for (TColumnInfo &other : cols)
            other.Sorted = 0;
        cols[aColumn].Sorted = 1;
    }
    // Read before the reload, because a new page replaces the rows and FillData moves the focus to
    // the first one.
    const int focusedId = FocusedData() ? FocusedData()->ID : 0;
    // A paged list is sorted on the server: the page is read again in the new order.
    if (FPaged && FFramePagination && fTransporters && FTree->Model().rowCount() > 0)
        fTransporters->Requery(nullptr, nullptr, {});
    if (FTree->Model().rowCount() > 0) {
        ApplySort();
        // Returns the focus to the same record after sorting. On a paged list that record may now
        // be on another page.
        if (focusedId > 0)
            FTree->FocusRow(FTree->Model().FindId(focusedId));
    } else {
        // An empty tree has nothing to sort, so only the arrow in the header is updated.
        const Qt::SortOrder order = cols[aColumn].Sorted == 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
        FTree->Tree()->header()->setSortIndicator(aColumn, order);
    }
    BuildClientIndex();
}

// Joins quickly typed characters into one prefix: W and then A looks for WA, while a longer pause
// starts again. After a miss the text is kept, so further letters go on missing until the pause.
// The result tells the key filter whether to swallow the key.
bool TframeCompany::IncrementalSearch(const QString &aTyped)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - FTypedAt > QApplication::keyboardInputInterval())
        FTyped.clear();
    FTypedAt = now;
    FTyped += aTyped;
    // Searches the column the list is sorted by, or the first one when none is marked.
    int column = 0;
    for (int c = 0; c < FTree->Cols().size(); ++c)
        if (FTree->Cols().at(c).Sorted != 0)
            column = c;
    const QString wanted = FTyped.toUpper();
    const TTreeModel &model = FTree->Model();
    // Every node in the order the tree shows them, children after their parent.
    std::function<QModelIndex(const QModelIndex &)> find = [&](const QModelIndex &aParent) -> QModelIndex {
        for (int r = 0; r < model.rowCount(aParent); ++r) {
            const QModelIndex node = model.index(r, 0, aParent);
            // A parent is tested before its children, and the first match ends the walk, so the
            // topmost match in tree order wins. Both texts are in upper case, so case doesn't
            // matter.
            if (model.Text(node, column).toUpper().startsWith(wanted))
                return node;
            if (const QModelIndex below = find(node); below.isValid())
                return below;
        }
        return {};
    };
    const QModelIndex found = find(QModelIndex());
    if (found.isValid())
        FTree->FocusRow(found);
    return found.isValid();
}

// Gives the open dataset an index that matches the sorted column. Without an open dataset or a
// marked column nothing changes.
void TframeCompany::BuildClientIndex()
{
    TClientDataSet *data = FDatasets[0];
    if (!data || !data->Active())
        return;
    const TArrayOfColumnInfo &cols = FTree->Cols();
    for (const TColumnInfo &column : cols) {
        if (column.Sorted == 0)
            continue;
        const TField *field = data->FindField(column.FieldName);
        // A missing field or a memo field can't carry the index, so the dataset keeps the one it
        // has.
        if (!field || field->DataType() == TFieldType::ftMemo || field->DataType() == TFieldType::ftWideMemo)
            return;
        // A column on field Name gives the index NameA for ascending and NameD for descending
        // order.
        const QString name = column.FieldName + (column.Sorted == 1 ? QStringLiteral("A") : QStringLiteral("D"));
        // Old definitions go first, so a name used before, such as NameA after a refresh, can be
        // added again.
        data->ClearIndexDefs();
        // The last argument lists the fields to sort descending; it stays empty for ascending
        // order.
        data->AddIndex(name, column.FieldName, {}, column.Sorted == 1 ? QString() : column.FieldName);
        data->SetIndexName(name);
        return;
    }
}
