/*
 * Ties the tool buttons of a tree browse frame to the page's GUI communication object and to the
 * page that owns the list. An operation first hands that object the hosted frame's item, the
 * active company and this frame, then calls it; a success or a reload flag leads to a new reading
 * through FPage. The object and the page are both set after construction, so the code
 * distinguishes calls that raise without the object from calls that quietly do nothing. Navigation
 * does not use the object: it works on the hosted tree's rows that are not hidden.
 */
#include "ui/lists/BaseLPCTreeViewFrame.h"

#include "core/objects/BasicClasses.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/CompanyBase.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/lists/FrameGlossaryBaseLock.h"
#include "ui/lists/FrameGlossaryBaseToolColumn.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/IconTable.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QMenu>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <utility>

namespace {

const QString NoTreeViewGUICommunication = QStringLiteral("Nieznana klasa GUIComunication (TframeLPCBaseTreeView)!");

// In pixels; ClearInsertMenu fixes both the insert and the edit button at this width.
constexpr int MenuButtonWidth = 32;

// The item's Tag while a page inserts or edits several records at once.
constexpr int MultiRecordTag = -1;

// The row next to aRow among its siblings in direction aStep (-1 or 1) that the search left
// visible; invalid when there is none.
QModelIndex VisibleSibling(const QTreeView &aTree, const QModelIndex &aRow, int aStep)
{
    // An invalid index has row -1 and an invalid parent, so without this test a step of 1 would
    // start at 0 and return the first visible top-level row.
    if (!aRow.isValid())
        return QModelIndex();
    const QAbstractItemModel &model = *aTree.model();
    const QModelIndex parent = aRow.parent();
    // The two bounds serve both directions. From row 3 with step -1 and row 2 hidden, the loop
    // passes over 2 and returns row 1.
    for (int row = aRow.row() + aStep; row >= 0 && row < model.rowCount(parent); row += aStep)
        if (!aTree.isRowHidden(row, parent))
            return model.index(row, 0, parent);
    return QModelIndex();
}

} // namespace

// The factory given to the base makes the hosted frame a TframeLPCTreeViewWithSearch, the class
// TreeViewFrame() casts to. The company is created by its registered name and owned here, while
// the communication object only gets a raw pointer to it.
TframeLPCBaseTreeView::TframeLPCBaseTreeView(QWidget *aParent)
    : TframeGlossaryBaseTreeView(aParent, [](QWidget *aHost) { return new TframeLPCTreeViewWithSearch(aHost); }),
      FActiveCompany(CreateRegistered<TCompanyBase>(QStringLiteral("TCompany")))
{
    // Must come before RouteButtons, which connects the three extra buttons, still null until this
    // call. The extensions run last, so the buttons they add follow the frame's own.
    BuildExtraButtons();
    RouteButtons();
    // What the domains add to every tree browse frame of the list pages.
    for (const TListFrameExtension &extend : Screens().ListFrameExtensions())
        extend(*this);
}

TframeLPCBaseTreeView::~TframeLPCBaseTreeView()
{
    // The hosted list is finalized after this frame's part is gone: the page's handlers, which
    // ask this frame and its GUI communication object, must not run then.
    if (TframeLPCTreeViewWithSearch *tree = TreeViewFrame()) {
        tree->OnAfterFocusChanged = nullptr;
        tree->OnFilterChange = nullptr;
    }
}

void TframeLPCBaseTreeView::BuildExtraButtons()
{
    const TGlossaryToolColumn &f = ToolColumn();
    toolbtnOther = f.NewButton(f.tllbarProperty, QStringLiteral("toolbtnOther"), QString(), QString(), ggFilter, false);
    toolbtnOther2 =
        f.NewButton(f.tllbarProperty, QStringLiteral("toolbtnOther2"), QString(), QString(), ggMerge, false);
    toolbtnOther3 =
        f.NewButton(f.tllbarProperty, QStringLiteral("toolbtnOther3"), QString(), QString(), ggCompare, false);
    // Both menus belong to the frame but are attached to no button yet; AddMenuPosition attaches
    // one with its first entry.
    pmInsert = new QMenu(this);
    pmInsert->setObjectName(QStringLiteral("pmInsert"));
    pmEdit = new QMenu(this);
    pmEdit->setObjectName(QStringLiteral("pmEdit"));
    f.ArrangeToolBars();
}

// Every button goes to the GUI communication object instead of the hosted frame's own operations.
void TframeLPCBaseTreeView::RouteButtons()
{
    // Cuts every connection these buttons already have to this frame, so that one click does not
    // run an earlier handler beside the new one. Connections to other receivers stay.
    for (QToolButton *button :
         {tbtnFirst, tbtnPrior, tbtnNext, tbtnLast, tbtnRefresh, tbtnInsert, tbtnEdit, tbtnDelete, tbtnProperies})
        button->disconnect(this);
    connect(tbtnFirst, &QToolButton::clicked, this, &TframeLPCBaseTreeView::FirstClick);
    connect(tbtnPrior, &QToolButton::clicked, this, &TframeLPCBaseTreeView::PriorClick);
    connect(tbtnNext, &QToolButton::clicked, this, &TframeLPCBaseTreeView::NextClick);
    connect(tbtnLast, &QToolButton::clicked, this, &TframeLPCBaseTreeView::LastClick);
    connect(tbtnRefresh, &QToolButton::clicked, this, &TframeLPCBaseTreeView::RefreshClick);
    connect(tbtnInsert, &QToolButton::clicked, this, &TframeLPCBaseTreeView::InsertClick);
    connect(tbtnEdit, &QToolButton::clicked, this, &TframeLPCBaseTreeView::EditClick);
    connect(tbtnDelete, &QToolButton::clicked, this, &TframeLPCBaseTreeView::DeleteClick);
    connect(tbtnProperies, &QToolButton::clicked, this, &TframeLPCBaseTreeView::ShowItemPropertyClick);
    // The click method and its reload flag travel as a pair of member pointers, so OtherClick
    // reads the flag belonging to the button that was clicked.
    connect(toolbtnOther, &QToolButton::clicked, this, [this]() {
        OtherClick(&TBaseGUICommunication::OtherButtonClick, &TBaseGUICommunication::ReloadListAfterOtherButton);
    });
    connect(toolbtnOther2, &QToolButton::clicked, this, [this]() {
        OtherClick(&TBaseGUICommunication::OtherButton2Click, &TBaseGUICommunication::ReloadListAfterOtherButton2);
    });
    connect(toolbtnOther3, &QToolButton::clicked, this, [this]() {
        OtherClick(&TBaseGUICommunication::OtherButton3Click, &TBaseGUICommunication::ReloadListAfterOtherButton3);
    });
}

void TframeLPCBaseTreeView::showEvent(QShowEvent *aEvent)
{
    TframeGlossaryBaseTreeView::showEvent(aEvent);
    // std::exchange sets the flag and returns its old value, so the signal goes out with the first
    // show event only. The flag is already set while the slots run, so a show event they cause
    // does not emit it again.
    if (!std::exchange(FShownBefore, true))
        emit FirstShown();
}

// The button comes back without a click handler from this method; the caller connects it.
QToolButton *TframeLPCBaseTreeView::AddPropertyButton(const QString &aName, const QString &aCaption,
                                                      const QString &aHint, int aImageIndex)
{
    const TGlossaryToolColumn &f = ToolColumn();
    QToolButton *button = f.NewButton(f.tllbarProperty, aName, aCaption, aHint, aImageIndex, false);
    f.ArrangeToolBars();
    return button;
}

// Destroys the object held before, so a pointer or reference obtained earlier from Communication()
// must not be used after this call. Passing nullptr leaves the frame without an object.
void TframeLPCBaseTreeView::SetGUICommunication(std::unique_ptr<TBaseGUICommunication> aValue)
{
    FGUICommunication = std::move(aValue);
}

int TframeLPCBaseTreeView::SelectedID() const
{
    return FPage ? FPage->SelectedListItemId() : 0;
}

// Null if the hosted frame were of another class. SetNavButtons and the navigation clicks
// dereference the result, relying on the constructor's factory.
TframeLPCTreeViewWithSearch *TframeLPCBaseTreeView::TreeViewFrame() const
{
    return qobject_cast<TframeLPCTreeViewWithSearch *>(Frame());
}

TDatabaseItem *TframeLPCBaseTreeView::DatabaseItem() const
{
    return Frame()->DatabaseItem();
}

// Runs before each operation, so the object works with the item the hosted frame returns now and
// not with one from an earlier call. The initializing procedure is passed on only when one is set;
// emptying it in the frame therefore does not take it away from the object.
TBaseGUICommunication *TframeLPCBaseTreeView::PreparedCommunication()
{
    TBaseGUICommunication *communication = FGUICommunication.get();
    if (!communication)
        return nullptr;
    communication->SetDataBaseItem(DatabaseItem());
    if (InitializeDatabaseItemProc)
        communication->SetInitializeDatabaseItemProc(InitializeDatabaseItemProc);
    communication->SetActiveCompany(FActiveCompany.get());
    communication->SetBaseLPCTreeViewFrame(this);
    return communication;
}

// For operations that cannot go on without the object. OtherClick uses PreparedCommunication
// instead and ignores the click when there is none.
TBaseGUICommunication &TframeLPCBaseTreeView::Communication()
{
    TBaseGUICommunication *communication = PreparedCommunication();
    if (!communication)
        throw Exception(NoTreeViewGUICommunication);
    return *communication;
}

// ---------------------------------------------------------------------------------------------
// Reloads through the page

void TframeLPCBaseTreeView::DoReload(bool aIsInsert)
{
    // The true argument tells the page to keep its filter. Without a page nothing is read.
    if (FPage)
        FPage->Reload(true, aIsInsert);
}

bool TframeLPCBaseTreeView::DoReloadItem()
{
    // Without a page the answer is false, which sends EditItem on to DoReload.
    return FPage ? FPage->ReloadItem() : false;
}

// ---------------------------------------------------------------------------------------------
// Record operations

void TframeLPCBaseTreeView::InsertClick()
{
    // With a menu attached the choice is left to its entries, and their callbacks do the work;
    // showMenu returns once the menu has been closed.
    if (tbtnInsert->menu())
        tbtnInsert->showMenu();
    else
        InsertNew();
}

bool TframeLPCBaseTreeView::InsertNew()
{
    TBaseGUICommunication &communication = Communication();
    if (!communication.InsertNew())
        return false;
    DoReload(true);
    // The page may want the new record seen under a particular filter.
    if (const int steps = communication.ActiveFilterAfterInsert; steps >= 0) {
        // The value is the index of a top-level filter entry: 0 selects the first, a negative
        // number keeps the current filter, and with 3 entries a value of 3 or more is ignored. The
        // filter changes only after the list has been read again.
        TframeLPCTreeViewWithSearch &tree = *TreeViewFrame();
        QTreeWidget &filters = *tree.FilterTree();
        if (steps < filters.topLevelItemCount())
            tree.SelectFilterItem(filters.topLevelItem(steps));
    }
    return true;
}

bool TframeLPCBaseTreeView::EditItem()
{
    TBaseGUICommunication &communication = Communication();
    // Zero marks an edit of a single record, as opposed to MultiRecordTag.
    if (TDatabaseItem *item = DatabaseItem())
        item->SetTag(0);
    // On false the list stays as it is. On true the single row is always refreshed first, as the
    // left operand of the condition below, so with ReloadListAfterEdit set the row and then the
    // whole list are read.
    if (!communication.EditItem())
        return false;
    // A row the server no longer returns cannot be refreshed alone.
    if (!DoReloadItem() || communication.ReloadListAfterEdit)
        DoReload(false);
    return true;
}

void TframeLPCBaseTreeView::EditClick()
{
    // Both flags are cleared before each pass, so only a request made during the pass repeats it:
    // one request gives two passes in all. The result of EditItem is not looked at, so a request
    // counts even when the edit returned false.
    do {
        EditAgain = false;
        if (FGUICommunication)
            FGUICommunication->EditAgain = false;
        EditItem();
    } while (EditAgain || (FGUICommunication && FGUICommunication->EditAgain));
}

void TframeLPCBaseTreeView::ShowItemPropertyClick()
{
    do {
        EditAgain = false;
        if (FGUICommunication)
            FGUICommunication->EditAgain = false;
        // Fetched inside the loop, so each pass prepares the object again.
        TBaseGUICommunication &communication = Communication();
        communication.ShowItemProperty();
        if (communication.ReloadListAfterShowItemProperty)
            DoReload(false);
    } while (EditAgain || (FGUICommunication && FGUICommunication->EditAgain));
}

void TframeLPCBaseTreeView::DeleteClick()
{
    // Comes before the question, so a frame without an object raises before the user is asked
    // anything.
    TBaseGUICommunication &communication = Communication();
    if (!UserMessages().ShowQuestion(QStringLiteral("Czy na pewno usunąć wpis?")))
        return;
    // Goes straight to the page, so an override of DoReload does not run after a deletion.
    if (communication.Delete() && FPage)
        FPage->Reload(true, false);
}

void TframeLPCBaseTreeView::RefreshClick()
{
    // Held until the method ends, so it covers the reload as well and is released even if that
    // raises.
    const TToolColumnLock lock(ToolColumn().panTool, false);
    ToolColumn().HideMessage();
    DoReload(false);
}

void TframeLPCBaseTreeView::OtherClick(void (TBaseGUICommunication::*aClick)(), bool TBaseGUICommunication::*aReload)
{
    TBaseGUICommunication *communication = PreparedCommunication();
    if (!communication)
        return;
    (communication->*aClick)();
    // Read after the click method has run, so that method can still decide whether the list is
    // read again.
    if (communication->*aReload)
        DoReload(false);
}

void TframeLPCBaseTreeView::MultiInsert()
{
    // This is the object's InsertNew and not the frame's, so ActiveFilterAfterInsert is not
    // applied and the reload is not marked as an insert.
    RunForManyRecords(&TBaseGUICommunication::InsertNew);
}

void TframeLPCBaseTreeView::MultiEdit()
{
    // Unlike the frame's EditItem, success here reads the whole list, since refreshing a single
    // row would not cover several changed records.
    RunForManyRecords(&TBaseGUICommunication::EditItem);
}

void TframeLPCBaseTreeView::RunForManyRecords(bool (TBaseGUICommunication::*aOperation)())
{
    TBaseGUICommunication &communication = Communication();
    TDatabaseItem *item = DatabaseItem();
    if (item)
        item->SetTag(MultiRecordTag);
    // Resets the Tag on every way out, also when the operation raises, so a later single edit or
    // insert does not meet the many-records mark. It fires at the end of the method, so the Tag is
    // still -1 during the reload, and the item must live until then.
    const auto restore = qScopeGuard([item]() {
        if (item)
            item->SetTag(0);
    });
    if ((communication.*aOperation)())
        DoReload(false);
}

void TframeLPCBaseTreeView::ListDblClick()
{
    Communication().ListDblClick();
}

bool TframeLPCBaseTreeView::ReadSelectedItem()
{
    // The object is not prepared here: the record is read into the item it holds at this moment.
    // SelectedID() is asked only when there is such an item.
    TDatabaseItem *item = FGUICommunication ? FGUICommunication->DataBaseItem() : nullptr;
    // A failed read was reported by the persistence layer; the old record must not be used.
    return item && item->ReadFromDatabase(SelectedID());
}

// ---------------------------------------------------------------------------------------------
// Availability

void TframeLPCBaseTreeView::SetInsertNewAvailability()
{
    // This setter and the four after it go through Communication() and raise without an object, so
    // they may run only once SetGUICommunication has supplied one.
    tbtnInsert->setEnabled(Communication().CanInsertNew());
}

void TframeLPCBaseTreeView::SetEditItemAvailability()
{
    tbtnEdit->setEnabled(Communication().CanEditItem());
}

void TframeLPCBaseTreeView::SetShowItemPropertyAvailability()
{
    tbtnProperies->setEnabled(Communication().CanShowItemProperty());
}

void TframeLPCBaseTreeView::SetDeleteAvailability()
{
    tbtnDelete->setEnabled(Communication().CanDeleteItem());
}

void TframeLPCBaseTreeView::SetHistoryAvailability()
{
    // HistoryEnabled can only take the button away: when it is true but properties cannot be
    // shown, the button is still disabled.
    const bool canShow = Communication().CanShowItemProperty();
    tbtnHistory->setEnabled(HistoryEnabled && canShow);
}

// ---------------------------------------------------------------------------------------------
// Navigation among the rows the search left visible

void TframeLPCBaseTreeView::SetNavButtons()
{
    // First and prior share one answer, next and last the other. Without a focused row all four
    // are disabled. Only the focused row's own level counts: on the first child of a node, first
    // and prior are disabled although its parent lies above.
    const TframeLPCTreeViewWithSearch &frame = *TreeViewFrame();
    const QModelIndex focused = frame.FocusedRow();
    const bool hasPrior = VisibleSibling(*frame.Tree(), focused, -1).isValid();
    const bool hasNext = VisibleSibling(*frame.Tree(), focused, 1).isValid();
    tbtnFirst->setEnabled(hasPrior);
    tbtnPrior->setEnabled(hasPrior);
    tbtnNext->setEnabled(hasNext);
    tbtnLast->setEnabled(hasNext);
}

void TframeLPCBaseTreeView::FirstClick()
{
    TframeLPCTreeViewWithSearch &frame = *TreeViewFrame();
    const QTreeView &tree = *frame.Tree();
    // Searches the top level whatever level has the focus. With rows 0 and 1 hidden it focuses row
    // 2; with every row hidden the focus stays where it was.
    for (int row = 0; row < tree.model()->rowCount(); ++row)
        if (!tree.isRowHidden(row, QModelIndex())) {
            frame.FocusRow(tree.model()->index(row, 0));
            break;
        }
    SetNavButtons();
}

void TframeLPCBaseTreeView::PriorClick()
{
    TframeLPCTreeViewWithSearch &frame = *TreeViewFrame();
    // With no earlier visible sibling FocusRow gets an invalid index; SetNavButtons disables the
    // button in that position.
    frame.FocusRow(VisibleSibling(*frame.Tree(), frame.FocusedRow(), -1));
    SetNavButtons();
}

void TframeLPCBaseTreeView::NextClick()
{
    TframeLPCTreeViewWithSearch &frame = *TreeViewFrame();
    frame.FocusRow(VisibleSibling(*frame.Tree(), frame.FocusedRow(), 1));
    SetNavButtons();
}

// The last visible row among the focused row's siblings (the level first, prior and next move on;
// sub-lists opened below the last row are passed over).
void TframeLPCBaseTreeView::LastClick()
{
    TframeLPCTreeViewWithSearch &frame = *TreeViewFrame();
    QModelIndex last = frame.FocusedRow();
    // Steps on until no visible sibling follows. From row 1 of five rows with row 4 hidden, it
    // passes 2 and ends on 3.
    for (QModelIndex next = VisibleSibling(*frame.Tree(), last, 1); next.isValid();
         next = VisibleSibling(*frame.Tree(), next, 1))
        last = next;
    // Equal when the focused row is already the last or nothing is focused, so FocusRow is not
    // given an invalid index here.
    if (last != frame.FocusedRow())
        frame.FocusRow(last);
    SetNavButtons();
}

// ---------------------------------------------------------------------------------------------
// Drop-down menus of the insert and edit buttons

void TframeLPCBaseTreeView::AddMenuPosition(QMenu *aMenu, QToolButton *aButton, const QString &aCaption,
                                            std::function<void()> aOnClick)
{
    QAction *entry = aMenu->addAction(aCaption);
    // The callback moves into the connection and lives as long as it does. An empty function is
    // accepted, and the entry then does nothing.
    connect(entry, &QAction::triggered, this, [onClick = std::move(aOnClick)]() {
        if (onClick)
            onClick();
    });
    // Done for the first entry only. InstantPopup opens the menu on the press itself, so the
    // button's own click handler does not run while the menu is attached.
    if (!aButton->menu()) {
        aButton->setMenu(aMenu);
        aButton->setPopupMode(QToolButton::InstantPopup);
    }
}

void TframeLPCBaseTreeView::AddInsertMenuPosition(const QString &aCaption, std::function<void()> aOnClick)
{
    AddMenuPosition(pmInsert, tbtnInsert, aCaption, std::move(aOnClick));
}

void TframeLPCBaseTreeView::AddEditMenuPosition(const QString &aCaption, std::function<void()> aOnClick)
{
    AddMenuPosition(pmEdit, tbtnEdit, aCaption, std::move(aOnClick));
}

void TframeLPCBaseTreeView::ClearInsertMenu()
{
    // Clearing removes the entries, but the QMenu objects stay with the frame and can be filled
    // again.
    for (QMenu *menu : {pmInsert, pmEdit})
        menu->clear();
    for (QToolButton *button : {tbtnInsert, tbtnEdit}) {
        // AddMenuPosition attaches a menu only to a button that has none, so without this step
        // later entries would not bring InstantPopup back. A click on insert now leads to
        // InsertNew again.
        button->setMenu(nullptr);
        button->setPopupMode(QToolButton::DelayedPopup);
        button->setFixedWidth(MenuButtonWidth);
    }
}
