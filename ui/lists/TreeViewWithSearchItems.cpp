// The tree list's own insert, edit, delete and properties: the bound data object's windows, then
// the tree brought up to date. The busy cursor is back before an error reaches the caller.
#include "core/objects/BasicClasses.h"
#include "ui/lists/TreeViewWithSearch.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/UpdatesLock.h"

#include <QTreeView>

void TframeTreeViewWithSearch::InsertItem()
{
    FItemOperationDone = false;
    TDatabaseItem *item = DatabaseItem();
    if (!item || !item->UserInsert({}, -1, -1))
        return;
    FItemOperationDone = true;
    const TBusyCursor busy;
    RefreshItems(nullptr);
    // One pass over the reloaded tree; a record it does not hold focuses nothing.
    FocusRow(FModel->FindId(item->Id()));
}

void TframeTreeViewWithSearch::Edititem()
{
    FItemOperationDone = false;
    TDatabaseItem *item = DatabaseItem();
    if (!item)
        return;
    {
        const TBusyCursor busy;
        if (!item->ReadFromDatabase(SelectedItemId()))
            return;
    }
    if (!item->UserEdit({}, -1, -1))
        return;
    FItemOperationDone = true;
    const TBusyCursor busy;
    const TUpdatesLock quiet(*vstData);
    const QModelIndex focused = FocusedRow();
    if (TTreeNodeData *row = FModel->NodeData(focused); row && DatabaseItemToHelper) {
        DatabaseItemToHelper(item, row);
        FModel->RefreshRow(focused);
    }
}

void TframeTreeViewWithSearch::DeleteItem()
{
    FItemOperationDone = false;
    TDatabaseItem *item = DatabaseItem();
    if (!item || !AskYesNo(QStringLiteral("Usunąć wpis?")))
        return;
    if (!item->DeleteFromDatabase(SelectedItemId(), dmMain()))
        return;
    FItemOperationDone = true;
    const TBusyCursor busy;
    const TUpdatesLock quiet(*vstData);
    RefreshItems(nullptr);
}

void TframeTreeViewWithSearch::ShowItemProperty()
{
    TDatabaseItem *item = DatabaseItem();
    if (!item)
        return;
    {
        const TBusyCursor busy;
        if (!item->ReadFromDatabase(SelectedItemId()))
            return;
    }
    item->UserShowProperty({}, -1, -1);
}
