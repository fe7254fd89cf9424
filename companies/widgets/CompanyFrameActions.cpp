// The companies page's record operations and its toolbar.
#include "companies/model/Companies.h"
#include "companies/widgets/CompanyFrame.h"
#include "companies/widgets/CompanyPagination.h"
#include "companies/widgets/CompanyTreeList.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/config/VQParams.h"
#include "core/objects/MetaClass.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "core/util/VQPrivilagesUtil.h"
#include "ui/lists/FrameGlossaryBaseTreeView.h"
#include "ui/lists/FramePagination.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeView>

namespace {

// Stamped on company records as the acting user by ReadCompany(), the insert and the delete; 0
// when nobody is signed in.
int CompanyUserId()
{
    return CurrentUser() ? CurrentUser()->Id() : 0;
}

// CurrentUser() is narrowed to TUser, the class CompanyId() is read from. The cast passes null
// through, so no signed-in user and a user of another class both give 0.
int CompanyOwnId()
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return user ? user->CompanyId() : 0;
}

// Both ends of the range count: 5 and 9 are office types, 10 is not, and 15 stands apart from the
// range. ReadCompany() picks the record class by this answer, and the insert button its default
// kind.
bool CompanyOfficeKind(int aKind)
{
    return (aKind >= 5 && aKind <= 9) || aKind == 15;
}

// Types that have no record of their own on this page.
bool CompanyKindWithoutRecords(int aKind)
{
    return aKind == 0 || aKind == 16 || aKind == 18 || aKind >= 20;
}

} // namespace

void TframeCompanyTreeList::InsertItemFromMenu(QToolButton &aInsert)
{
    // The browse frame's insert runs on the button's click; the menu stands in for it.
    emit aInsert.clicked();
}

bool TframeCompany::IsOfficeKind() const
{
    return CompanyOfficeKind(fKindOfCompany);
}

// Excludes the same types as CompanyKindWithoutRecords(), so the two conditions have to change
// together. For example 17 and 19 pass, while 16, 18 and 20 do not.
bool TframeCompany::KindHasEditor() const
{
    return fKindOfCompany != 0 && fKindOfCompany != 16 && fKindOfCompany != 18 && fKindOfCompany < 20;
}

QModelIndex TframeCompany::FocusedNode() const
{
    return FTree->FocusedRow();
}

// Null when the focused node carries no TUserNodeData, which each caller checks for. The pointer
// leads into the tree's model, so callers take the ID out of it before they have the list read
// again.
const TUserNodeData *TframeCompany::FocusedData() const
{
    return dynamic_cast<const TUserNodeData *>(FTree->Model().NodeData(FocusedNode()));
}

// With aId 0 the result is a blank record that is never null, ready for an insert, a remote fetch
// or a delete check. With a positive aId null means that the record could not be read. The caller
// owns the object.
std::unique_ptr<TCustomCompany> TframeCompany::ReadCompany(int aId) const
{
    std::unique_ptr<TCustomCompany> company;
    if (IsOfficeKind())
        company = Create<TGovOffice>();
    else
        company = Create<TCompany>();
    company->SetdmMain(FdmMain);
    if (aId > 0 && !company->ReadFromDatabase(aId))
        return nullptr;
    company->SetUser_ID(CompanyUserId());
    return company;
}

// Shared last step of the operations that change the list. The layout is written before the rows
// are read again and read back after the right page is shown; only then is aId looked up, since an
// index from before the refresh no longer holds. An aId of 0, or one not in the tree, leaves the
// focus to the restored layout.
void TframeCompany::RefreshAndFocus(int aId, bool aSeekPage)
{
    // What the Refresh button does (it is disabled while the operation runs).
    FTree->WriteLayout();
    FTree->RefreshItems(nullptr);
    // A company added or renamed that the typed search leaves out: the search is emptied, so that
    // the record saved is shown.
    const bool searched = !FTree->SearchEdit()->text().trimmed().isEmpty();
    if (aSeekPage && aId > 0 && searched && !FTree->IsRowShown(FTree->Model().FindId(aId))) {
        // In a paged list the search text is part of the server request, so emptying it takes
        // effect only with another read. An unpaged list has its rows already and only repeats the
        // search.
        FTree->SearchEdit()->clear();
        if (FPaged)
            FTree->RefreshItems(nullptr);
        else
            FTree->Search();
    }
    // A company added or renamed may now stand on another page of the list: that page is shown.
    if (aSeekPage && aId > 0 && FPaged && FFramePagination && fTransporters && !FTree->Model().FindId(aId).isValid())
        (void)FFramePagination->ShowPageHolding([this, aId] { return FTree->Model().FindId(aId).isValid(); });
    FTree->ReadLayout();
    FTree->Tree()->setFocus();
    if (aId > 0) {
        const QModelIndex node = FTree->Model().FindId(aId);
        if (node.isValid())
            FTree->FocusRow(node);
    }
    // Both steps depend on the outcome above: the index on the new rows, the buttons on the row
    // now focused.
    BuildClientIndex();
    UpdateToolbar();
}

// Builds a blank record of the page's type, gives it a hierarchy level and a parent, and lets the
// record's own window do the rest. A false result means that nothing was added and the list was
// not read again.
bool TframeCompany::Dodajfirm1Click(QObject *Sender)
{
    int kind = Sender ? Sender->property("Tag").toInt() : 0;
    // The plain button sends no kind, so the page decides: 4 on an office page, 1 elsewhere.
    if (kind == 0)
        kind = IsOfficeKind() ? 4 : 1;
    if (CompanyKindWithoutRecords(fKindOfCompany))
        return false;
    std::unique_ptr<TCustomCompany> company = ReadCompany(0);
    company->CompanyType()->SetId(fKindOfCompany);
    company->SetUser_ID(CompanyUserId());
    int parent = 0;
    const TUserNodeData *focused = FocusedData();
    // Suppose branch 12 under company 5 is focused: kind 3 gives parent 12, kind 2 gives parent 5.
    // With a cash desk under branch 12 focused, kind 3 gives 12 again, as a cash desk never takes
    // another as its parent here unless it has none itself. A focused top-level company gives its
    // own ID.
    if ((kind == 2 || kind == 3 || kind == 5) && focused) {
        // A cash desk goes under the focused branch or company; anything else under the company.
        if (kind == 3 && focused->CompanyHierarchy_ID != 3)
            parent = focused->ID;
        else
            parent = focused->Parent_ID > 0 ? focused->Parent_ID : focused->ID;
    }
    // Kinds 1 and 4 stand at the top of the tree and go on with parent 0; the other three are
    // refused without a parent.
    if ((kind == 2 || kind == 3 || kind == 5) && parent == 0) {
        UserMessages().ShowError(
            QStringLiteral("Aby dodać odział, kasę biletową lub wydział urzędu najpierw wskaż jednostkę nadrzędną!"));
        return false;
    }
    (void)company->CompanyHierarchy()->ReadFromDatabase(kind);
    // Set after the read, whose result is ignored, so that the level holds the wanted kind even if
    // the read found nothing.
    company->CompanyHierarchy()->SetId(kind);
    company->SetParentID(parent);
    if (!company->UserInsert({Variant(true), Variant(static_cast<TObject *>(FDatasets[1]))}, -1, -1))
        return false;
    UserMessages().SetBusy(true);
    // The guard ends the busy state on every way out of the refresh, an exception included.
    const auto idle = qScopeGuard([] { UserMessages().SetBusy(false); });
    RefreshAndFocus(company->Id(), true);
    return true;
}

// The record is read afresh from the database and not taken from the tree row. If the window is
// cancelled, neither the list nor the stored record changes, even after a yes to the restore
// question.
bool TframeCompany::EditClick()
{
    const TUserNodeData *focused = FocusedData();
    if (!focused || !KindHasEditor())
        return false;
    const int id = focused->ID;
    std::unique_ptr<TCustomCompany> company = ReadCompany(id);
    if (!company)
        return false;
    // Either source is enough: the record just read, or the row as the list last loaded it.
    if (company->GetBooleanProperty(TCustomCompany::boolDeleted) || focused->Deleted()) {
        if (!AskYesNo(QStringLiteral("Edycja spowoduje przywrócenie skasowanej firmy. Czy chcesz kontynuować?")))
            return false;
        // What the question announces: the company saved from the window is live again.
        company->SetBooleanProperty(TCustomCompany::boolDeleted, false);
    }
    if (!company->UserEdit({Variant(true), Variant(static_cast<TObject *>(FDatasets[1]))}, -1, -1))
        return false;
    // The ID taken before the edit serves when the record holds no positive one afterwards. The
    // page is sought because a changed name can move the row to another page.
    RefreshAndFocus(company->Id() > 0 ? company->Id() : id, true);
    return true;
}

// Tries to remove the record itself first. When that fails, and the user agrees, the record stays
// in the database and is only marked as deleted, which EditClick() can undo.
bool TframeCompany::mDelClick(QObject *)
{
    const QModelIndex node = FocusedNode();
    const TUserNodeData *focused = FocusedData();
    if (!focused || !AskYesNo(QStringLiteral("Usunąć wpis?")))
        return false;
    const int id = focused->ID;
    // The node to stand on afterwards: a sibling, else the first child, else the parent.
    const TTreeModel &model = FTree->Model();
    // Worked out before the delete, while the node still has its neighbours. Of rows 0, 1 and 2,
    // deleting 1 moves to 2, and deleting 2 moves back to 1. A lone node without children or
    // parent leaves 0, so nothing is focused by ID.
    int next = 0;
    const QModelIndex parentNode = node.parent();
    const auto idAt = [&model](const QModelIndex &aIndex) {
        const TTreeNodeData *data = model.NodeData(aIndex);
        return data ? data->ID : 0;
    };
    if (node.row() + 1 < model.rowCount(parentNode))
        next = idAt(model.index(node.row() + 1, 0, parentNode));
    else if (node.row() > 0)
        next = idAt(model.index(node.row() - 1, 0, parentNode));
    else if (model.rowCount(node) > 0)
        next = idAt(model.index(0, 0, node));
    else if (parentNode.isValid())
        next = idAt(parentNode);
    // A blank record is enough here, as both calls get the ID passed to them.
    std::unique_ptr<TCustomCompany> probe = ReadCompany(0);
    QString message;
    if (!probe->CanDeleteFromDatabase(id, FdmMain, message)) {
        UserMessages().ShowInformation(message.isEmpty() ? QStringLiteral("Rekord nie może zostać usunięty!")
                                                         : message);
        return false;
    }
    if (!probe->DeleteFromDatabase(id, FdmMain)) {
        if (!AskYesNo(QStringLiteral("Firma ma przypisane powiązania do np.: pojazdów, wniosków, taryf, linii itp., "
                                     "czy na pewno usunąć?\r\n(powiązane rekordy nie zostaną usunięte!)")))
            return false;
        // The mark is written with the whole record, so the record has to be read in full first;
        // writing the blank probe would not carry its data.
        std::unique_ptr<TCustomCompany> company = ReadCompany(id);
        if (!company)
            return false;
        company->SetUser_ID(CompanyUserId());
        company->SetBooleanProperty(TCustomCompany::boolDeleted, true);
        if (!company->WriteToDatabase())
            return false;
    }
    RefreshAndFocus(next);
    return true;
}

void TframeCompany::PropertiesClick()
{
    const TUserNodeData *focused = FocusedData();
    if (!focused || !KindHasEditor())
        return;
    std::unique_ptr<TCustomCompany> company = ReadCompany(focused->ID);
    if (!company)
        return;
    company->UserShowProperty({Variant(true), Variant(static_cast<TObject *>(FDatasets[0]))}, -1, -1);
    // Takes the focus back to the selected row once the properties call returns.
    if (const QModelIndexList selected = FTree->Tree()->selectionModel()->selectedRows(); !selected.isEmpty())
        FTree->FocusRow(selected.first());
    FTree->Tree()->setFocus();
}

// Tells the history view whether the floating editor panel is on screen. The result is true even
// for a null item.
bool TframeCompany::UserShowHistory(TDatabaseItem *ADatabaseItem)
{
    if (ADatabaseItem) {
        const auto *panel = qobject_cast<const QWidget *>(FloatingEditorPanel());
        ADatabaseItem->UserShowHistory({Variant(panel && panel->isVisible())}, -1, -1);
    }
    return true;
}

// Only the ID is set and nothing is read, so history also opens for types that have no editor.
void TframeCompany::HistoryClick()
{
    const TUserNodeData *focused = FocusedData();
    if (!focused)
        return;
    std::unique_ptr<TCustomCompany> company = Create<TCustomCompany>();
    company->SetdmMain(FdmMain);
    company->SetId(focused->ID);
    UserShowHistory(company.get());
}

// Narrower than KindHasEditor(): type 19 can be edited but not fetched from the remote source.
bool TframeCompany::RemoteClick()
{
    if (fKindOfCompany == 0 || fKindOfCompany == 16 || fKindOfCompany >= 18)
        return false;
    std::unique_ptr<TCustomCompany> company = ReadCompany(0);
    company->CompanyType()->SetId(fKindOfCompany);
    if (!company->UserGetFromRemote())
        return false;
    RefreshAndFocus(company->Id(), true);
    return true;
}

// Merges nothing itself; it reads the list again and returns to the same row.
void TframeCompany::mScalClick(QObject *)
{
    const TUserNodeData *focused = FocusedData();
    if (!focused)
        return;
    RefreshAndFocus(focused->ID);
}

void TframeCompany::UpdateToolbar()
{
    TframeGlossaryBaseTreeView &g = *TreeViewFrame;
    const TTreeModel &model = FTree->Model();
    const bool readOnly = CurrentActionReadOnly();
    g.tbtnInsert->setEnabled(!readOnly);
    const QModelIndex node = FocusedNode();
    const TUserNodeData *focused = FocusedData();
    // Rows without a focused record keep the navigation buttons as they were; only an empty tree
    // turns them off. The insert button is already set at this point.
    if (model.rowCount() == 0 || !focused) {
        if (model.rowCount() == 0)
            for (QToolButton *button : {g.tbtnFirst, g.tbtnPrior, g.tbtnNext, g.tbtnLast})
                button->setEnabled(false);
        for (QToolButton *button : {g.tbtnEdit, g.tbtnDelete, g.tbtnProperies, g.tbtnHistory, g.tbtnMerge})
            button->setEnabled(false);
        return;
    }
    QTreeView *tree = FTree->Tree();
    // indexAbove and indexBelow follow the visible rows across levels, so "last" means the lowest
    // visible row and not the last sibling. Expanding or collapsing a node can change the answer.
    const bool first = tree->indexAbove(node) == QModelIndex();
    const bool last = tree->indexBelow(node) == QModelIndex();
    g.tbtnFirst->setEnabled(!first);
    g.tbtnPrior->setEnabled(!first);
    g.tbtnNext->setEnabled(!last);
    g.tbtnLast->setEnabled(!last);
    // A row with "Historia" in its first column loses all the record buttons, since edit, delete
    // and merge build on this flag too. Rows with a Master_ID keep properties and history but
    // cannot be edited, deleted or merged.
    const bool properties = focused->Data.value(0) != QLatin1String("Historia");
    const bool edit = properties && focused->Master_ID == 0 && g.EditEnabled && !readOnly;
    g.tbtnProperies->setEnabled(properties);
    g.tbtnEdit->setEnabled(edit);
    g.tbtnHistory->setEnabled(properties && g.HistoryEnabled);
    g.tbtnMerge->setEnabled(edit && g.MergeEnabled && g.EditEnabled);
    const bool ownCompany = focused->ID == CompanyOwnId();
    g.tbtnDelete->setEnabled(!ownCompany && edit && !focused->Deleted() && g.DeleteEnabled);
    // Why a firm cannot be deleted, where the button itself says it.
    QString hint = QStringLiteral("Usuń pozycję");
    if (focused->Deleted())
        hint = DeletedCompanyHint;
    else if (ownCompany)
        hint = OwnCompanyHint;
    g.tbtnDelete->setToolTip(hint);
}
