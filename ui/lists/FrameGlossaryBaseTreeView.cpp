/*
 * Hosts a tree list, or another list frame made by a factory, beside a column of tool buttons, and
 * turns clicks into calls on that frame. Initialize gives the frame its item and action, fills the
 * tree and sets the buttons; after that each focus change in the tree sets them again through a
 * callback. The Enabled flags decide what is allowed and have to be set before Initialize. Record
 * operations share one path that locks the tool column, runs the operation and reports success
 * only if the frame says something was done.
 */
#include "ui/lists/FrameGlossaryBaseTreeView.h"

#include "core/config/VQParams.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/ItemTraits.h"
#include "core/util/VQPrivilagesUtil.h"
#include "ui/lists/FrameGlossaryBaseLock.h"
#include "ui/lists/FrameGlossaryBaseToolColumn.h"
#include "ui/lists/TreeViewWithSearch.h"
#include "ui/widgets/IconTable.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

namespace {

// A list its domain keeps fixed (the report definitions) is neither refreshed nor looked at from here.
bool IsFixedList(const TDatabaseItem *aItem)
{
    // No item, or an item without traits, counts as an ordinary list that can be refreshed.
    if (!aItem)
        return false;
    const std::optional<TItemTraits> traits = FindItemTraits(*aItem);
    return traits && traits->TreeListIsFixed;
}

} // namespace

TframeGlossaryBaseTreeView::TframeGlossaryBaseTreeView(QWidget *aParent, TGlossaryFrameClass aFrameClass)
    : QWidget(aParent), FForm(std::make_unique<TGlossaryToolColumn>(*this))
{
    BuildButtons();
    // A factory may supply another kind of list frame; without one the searchable tree is used.
    // Code that needs the tree goes through TreeFrame and must allow for null.
    FFrame = aFrameClass ? aFrameClass(FForm->pMain) : new TframeTreeViewWithSearch(FForm->pMain);
    // Makes pMain the owner whatever parent the factory gave the frame.
    FFrame->setParent(FForm->pMain);
    FForm->pMain->layout()->addWidget(FFrame);
    // Only the tree reports focus changes. With another frame the buttons keep the state
    // Initialize gave them until something sets them again.
    if (TframeTreeViewWithSearch *tree = TreeFrame())
        tree->OnAfterFocusChanged = [this](TDatabaseItem *aSelected) { SetToolBtnEnabledBySelection(aSelected); };
}

TframeGlossaryBaseTreeView::~TframeGlossaryBaseTreeView()
{
    // The hosted frame is a child widget and is deleted later, by the QWidget destructor, so it
    // can still be finalised here.
    Finalize();
}

void TframeGlossaryBaseTreeView::BuildButtons()
{
    const TGlossaryToolColumn &f = *FForm;
    btnHelp = f.btnHelp;
    // The four navigation buttons start hidden, as does tbRemote. The object names matter, because
    // ToolButton finds buttons by them.
    tbtnFirst = f.NewButton(f.toolbarBase, QStringLiteral("tbtnFirst"), QStringLiteral("Pierwszy"),
                            QStringLiteral("Pierwsza pozycja"), ggFirst, false);
    tbtnPrior = f.NewButton(f.toolbarBase, QStringLiteral("tbtnPrior"), QStringLiteral("Poprzedni"),
                            QStringLiteral("Poprzednia pozycja"), ggPrior, false);
    tbtnNext = f.NewButton(f.toolbarBase, QStringLiteral("tbtnNext"), QStringLiteral("Następny"),
                           QStringLiteral("Następna pozycja"), ggNext, false);
    tbtnLast = f.NewButton(f.toolbarBase, QStringLiteral("tbtnLast"), QStringLiteral("Ostatni"),
                           QStringLiteral("Ostatnia pozycja"), ggLast, false);
    tbtnRefresh = f.NewButton(f.toolbarBase, QStringLiteral("tbtnRefresh"), QStringLiteral("Odśwież"),
                              QStringLiteral("Odśwież widok"), ggRefresh, true);
    tbtnInsert = f.NewButton(f.toolbarEdit, QStringLiteral("tbtnInsert"), QStringLiteral("Dodaj"),
                             QStringLiteral("Dodaj pozycję"), ggInsert, true);
    tbtnDelete = f.NewButton(f.toolbarEdit, QStringLiteral("tbtnDelete"), QStringLiteral("Usuń"),
                             QStringLiteral("Usuń pozycję"), ggDelete, true);
    tbtnEdit = f.NewButton(f.toolbarEdit, QStringLiteral("tbtnEdit"), QStringLiteral("Edytuj"),
                           QStringLiteral("Edytuj pozycję"), ggEdit, true);
    tbRemote = f.NewButton(f.toolbarEdit, QStringLiteral("tbRemote"), QStringLiteral("Pobierz z serwera"),
                           QStringLiteral("Pobierz z serwera Corvanti"), ggRemote, false);
    tbtnHistory = f.NewButton(f.toolbarEdit, QStringLiteral("tbtnHistory"), QStringLiteral("Historia"),
                              QStringLiteral("Pokaż historię"), ggHistory, true);
    tbtnMerge = f.NewButton(f.toolbarEdit, QStringLiteral("tbtnMerge"), QStringLiteral("Scalanie"),
                            QStringLiteral("Scalanie..."), ggMerge, true);
    tbtnProperies = f.NewButton(f.tllbarProperty, QStringLiteral("tbtnProperies"), QStringLiteral("Właściwości"),
                                QStringLiteral("Właściwości pozycji"), ggProperties, true);

    connect(btnHelp, &QToolButton::clicked, this, &TframeGlossaryBaseTreeView::HelpRequested);
    connect(tbtnFirst, &QToolButton::clicked, this, &TframeGlossaryBaseTreeView::FirstClick);
    connect(tbtnPrior, &QToolButton::clicked, this, &TframeGlossaryBaseTreeView::PriorClick);
    connect(tbtnNext, &QToolButton::clicked, this, &TframeGlossaryBaseTreeView::NextClick);
    connect(tbtnLast, &QToolButton::clicked, this, &TframeGlossaryBaseTreeView::LastClick);
    connect(tbtnRefresh, &QToolButton::clicked, this, &TframeGlossaryBaseTreeView::RefreshClick);
    // FFrame is not yet set when this connection is made. The lambda captures the frame object and
    // reads the member at the time of the click.
    connect(tbtnInsert, &QToolButton::clicked, this,
            [this]() { RunOperation([this]() { FFrame->InsertItem(); }, QStringLiteral("Dodano nowy rekord!")); });
    connect(tbtnEdit, &QToolButton::clicked, this,
            [this]() { RunOperation([this]() { FFrame->Edititem(); }, QStringLiteral("Zaktualizowano rekord!")); });
    connect(tbtnDelete, &QToolButton::clicked, this,
            [this]() { RunOperation([this]() { FFrame->DeleteItem(); }, QStringLiteral("Usunięto rekord!")); });
    connect(tbtnProperies, &QToolButton::clicked, this,
            [this]() { RunOperation([this]() { FFrame->ShowItemProperty(); }, QString()); });
    connect(tbRemote, &QToolButton::clicked, this, &TframeGlossaryBaseTreeView::RemoteClick);
    connect(tbtnHistory, &QToolButton::clicked, this, &TframeGlossaryBaseTreeView::HistoryClick);
    connect(tbtnMerge, &QToolButton::clicked, this, &TframeGlossaryBaseTreeView::MergeClick);
    f.ArrangeToolBars();
}

TframeTreeViewWithSearch *TframeGlossaryBaseTreeView::TreeFrame() const
{
    return qobject_cast<TframeTreeViewWithSearch *>(FFrame);
}

QString TframeGlossaryBaseTreeView::MessageText() const
{
    return FForm->MessageText();
}

QToolButton *TframeGlossaryBaseTreeView::ToolButton(const QString &aName) const
{
    // Searches the child widgets at all depths, including those of the hosted frame, and answers
    // null for an unknown name.
    return findChild<QToolButton *>(aName);
}

// ---------------------------------------------------------------------------------------------
// Initialisation and release

bool TframeGlossaryBaseTreeView::Initialize(QAction *AAction, const QString &ACaption, TDatabaseItem *aDatabaseItem,
                                            TFilterList *, bool ATree, bool, bool)
{
    const bool readOnly = CurrentActionReadOnly();
    FForm->HideMessage();
    // A read-only action can switch these flags off but nothing here switches them on, so what a
    // page has forbidden stays forbidden with full rights too.
    InsertEnabled = InsertEnabled && !readOnly;
    EditEnabled = EditEnabled && !readOnly;
    DeleteEnabled = DeleteEnabled && !readOnly;
    tbRemote->setEnabled(!readOnly);
    FForm->lblCaption->setText(u' ' + ACaption);
    // The frame gets its item before the tree is filled below.
    FFrame->SetDatabaseItem(aDatabaseItem);
    FFrame->OnInitializeMenuPopupItems = [this](QObject *Sender) { InitializeMenuPopupItems(Sender); };
    TframeTreeViewWithSearch *tree = TreeFrame();
    if (tree) {
        // Cleared before the fill, so that text from an earlier search does not remain over the
        // new list.
        tree->SearchEdit()->clear();
        tree->RefreshItems(nullptr);
        tree->Tree()->setRootIsDecorated(ATree);
        tree->SetParentCaption(ACaption);
    }
    FFrame->SetAction(AAction);
    if (tree)
        tree->ReadLayout();
    // Visibility is settled before enabling, because Enable keeps a hidden button disabled.
    tbtnHistory->setVisible(HistoryEnabled);
    tbtnMerge->setVisible(MergeEnabled);
    FForm->ArrangeToolBars();
    // The buttons follow the focused record from here on; until one is focused, the list's state.
    // The tree keeps no list cursor: moving is possible when it has rows, and it can always be
    // read again.
    if (tree) {
        const bool hasRows = !tree->IsEmpty();
        for (QToolButton *button : {tbtnFirst, tbtnPrior, tbtnNext, tbtnLast})
            button->setEnabled(hasRows);
        tbtnRefresh->setEnabled(true);
        // With nothing selected yet this disables the buttons that need a record and leaves Insert
        // to its flag.
        SetToolBtnEnabledBySelection(tree->SelectedItem());
    } else {
        SetToolBtnEnabled(FFrame);
    }
    // Comes after the general enabling, which would otherwise switch these two buttons on again.
    if (IsFixedList(aDatabaseItem)) {
        tbtnRefresh->setEnabled(false);
        tbtnProperies->setEnabled(false);
    }
    return true;
}

void TframeGlossaryBaseTreeView::Finalize()
{
    FForm->HideMessage();
    // History and merge are off again for the next Initialize, which hides their buttons unless
    // the page sets the flags anew. The destructor calls this as well, so it may run twice.
    HistoryEnabled = false;
    MergeEnabled = false;
    if (FFrame)
        FFrame->Finalize(true, true);
}

// ---------------------------------------------------------------------------------------------
// Enabling

void TframeGlossaryBaseTreeView::SetToolBtnEnabled(TframeGlossaryBasic *aframeDatabaseItemSet)
{
    TframeGlossaryBasic *L = aframeDatabaseItemSet;
    // Without an open list just Insert can stay on, since adding needs no current row.
    if (!L || !L->Active()) {
        for (QToolButton *button : {tbtnFirst, tbtnPrior, tbtnNext, tbtnLast, tbtnRefresh, tbtnDelete, tbtnEdit,
                                    tbtnProperies, tbtnHistory, tbtnMerge})
            button->setEnabled(false);
        tbtnInsert->setEnabled(InsertEnabled);
        return;
    }
    const bool bof = L->Bof();
    const bool eof = L->Eof();
    TGlossaryToolColumn::SetNavigation(tbtnFirst, tbtnPrior, tbtnNext, tbtnLast, bof, eof);
    tbtnRefresh->setEnabled(true);
    const bool hasRows = !L->IsEmpty();
    const TGlossaryToolColumn &f = *FForm;
    // Enable also looks at visibility, so a button the page has hidden stays disabled even when
    // its conditions hold.
    f.Enable(tbtnInsert, InsertEnabled);
    f.Enable(tbtnDelete, DeleteEnabled && hasRows);
    f.Enable(tbtnEdit, EditEnabled && hasRows);
    f.Enable(tbtnProperies, hasRows);
    f.Enable(tbtnHistory, hasRows && HistoryEnabled);
    // Merging changes records, so it needs the right to edit besides its own flag.
    f.Enable(tbtnMerge, hasRows && MergeEnabled && EditEnabled);
}

void TframeGlossaryBaseTreeView::SetToolBtnEnabledBySelection(TDatabaseItem *aSelected)
{
    const bool selected = aSelected != nullptr;
    // The test for a selection comes first and guards the call on a null pointer. A record already
    // marked deleted cannot be deleted again, though the edit button does not look at that mark.
    tbtnDelete->setEnabled(selected && !aSelected->Deleted() && DeleteEnabled);
    tbtnEdit->setEnabled(selected && EditEnabled);
    tbtnProperies->setEnabled(selected);
    tbtnInsert->setEnabled(InsertEnabled);
    tbtnHistory->setEnabled(selected && HistoryEnabled);
    tbtnMerge->setEnabled(selected && MergeEnabled && EditEnabled);
    // A page's insert menu: a new record, and a new one under the focused record.
    if (QMenu *menu = tbtnInsert->menu(); menu && menu->objectName() != QLatin1String("pmGovOffice")) {
        const QList<QAction *> entries = menu->actions();
        if (!entries.isEmpty())
            entries[0]->setEnabled(InsertEnabled);
        if (entries.size() > 1)
            entries[1]->setEnabled(tbtnEdit->isEnabled() && InsertEnabled);
    }
}

void TframeGlossaryBaseTreeView::InitializeMenuPopupItems(QObject *Sender)
{
    auto *tree = qobject_cast<TframeTreeViewWithSearch *>(Sender);
    // History appears in the popup menu only when both the application parameters and this page
    // allow it. Nothing is switched off here; the tree keeps its own setting otherwise.
    if (tree && AppParams() && AppParams()->UseHistory() && HistoryEnabled)
        tree->SetHistoryEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Button actions

void TframeGlossaryBaseTreeView::FirstClick()
{
    const TToolColumnLock lock(FForm->panTool, true);
    FForm->HideMessage();
    FFrame->FirstItem();
    // The tree has no first or last position to ask for, so the buttons are set from what the
    // click has just done: at the first record only Next and Last make sense.
    tbtnFirst->setEnabled(false);
    tbtnPrior->setEnabled(false);
    tbtnNext->setEnabled(true);
    tbtnLast->setEnabled(true);
}

void TframeGlossaryBaseTreeView::PriorClick()
{
    const TToolColumnLock lock(FForm->panTool, true);
    FForm->HideMessage();
    // The navigation buttons are left as they were, because this call does not say whether an end
    // was reached.
    FFrame->PriorItem();
}

void TframeGlossaryBaseTreeView::NextClick()
{
    const TToolColumnLock lock(FForm->panTool, true);
    FForm->HideMessage();
    FFrame->NextItem();
}

void TframeGlossaryBaseTreeView::LastClick()
{
    const TToolColumnLock lock(FForm->panTool, true);
    FForm->HideMessage();
    FFrame->LastItem();
    tbtnFirst->setEnabled(true);
    tbtnPrior->setEnabled(true);
    // The mirror image of FirstClick: at the last record only the way back stays open.
    tbtnNext->setEnabled(false);
    tbtnLast->setEnabled(false);
}

void TframeGlossaryBaseTreeView::RefreshClick()
{
    const TToolColumnLock lock(FForm->panTool, true);
    FForm->HideMessage();
    if (TframeTreeViewWithSearch *tree = TreeFrame()) {
        // The layout is saved before the rows are read again and restored after, so that the
        // reload does not lose the user's changes to it. Reversing the order would save the state
        // left by the reload.
        tree->WriteLayout();
        tree->RefreshItems(nullptr);
        tree->ReadLayout();
    } else {
        FFrame->RefreshItems(nullptr);
    }
}

// Common path of the insert, edit, delete, properties and remote buttons. The operation runs with
// the tool column locked and the old message hidden.
void TframeGlossaryBaseTreeView::RunOperation(const std::function<void()> &aOperation, const QString &aDone)
{
    {
        const TToolColumnLock lock(FForm->panTool, true);
        FForm->HideMessage();
        aOperation();
    }
    // A cancelled operation changed nothing, so it reports nothing.
    if (!aDone.isEmpty() && FFrame->ItemOperationDone())
        FForm->ShowMessage(aDone);
}

void TframeGlossaryBaseTreeView::RemoteClick()
{
    // The work is done by whoever listens to the signal. The message still depends on the hosted
    // frame reporting an operation as done.
    RunOperation([this]() { emit RemoteClicked(this); }, QStringLiteral("Pobrano rekord!"));
}

void TframeGlossaryBaseTreeView::HistoryClick()
{
    const TToolColumnLock lock(FForm->panTool, true);
    FForm->HideMessage();
    // The handler is optional: without one, or with a frame that is not the tree, the click just
    // clears the message line.
    if (TframeTreeViewWithSearch *tree = TreeFrame(); tree && tree->OnHistoryClick)
        tree->OnHistoryClick(tree);
}

void TframeGlossaryBaseTreeView::MergeClick()
{
    const TToolColumnLock lock(FForm->panTool, true);
    FForm->HideMessage();
    // Same rule as for history: the tree is passed to the handler, which does the merging.
    if (TframeTreeViewWithSearch *tree = TreeFrame(); tree && tree->OnMergeClick)
        tree->OnMergeClick(tree);
}
