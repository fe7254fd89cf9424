#include "shell/settings/LPCParametersListHelper.h"

#include "platform/dataset/DataSet.h"
#include "ui/lists/TreeViewWithSearch.h"
#include "ui/widgets/UpdatesLock.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

TLPCParametersListHelper::TLPCParametersListHelper(TframeTreeViewWithSearch &aTree) : TBaseListHelper(aTree)
{
    SetHasChildren(true);
    aTree.Tree()->header()->setSortIndicatorShown(false);
    // The one column of names fills the tree: the user's layout narrows a column it has no width
    // for to 200 pixels, which cut the longer names of the sets short.
    aTree.Tree()->header()->setStretchLastSection(true);
}

std::unique_ptr<TBaseListItem> TLPCParametersListHelper::AddItemToList(const TClientDataSet &aFields)
{
    auto item = std::make_unique<TLPCParametersListItem>();
    FillListItem(*item, aFields);
    return item;
}

void TLPCParametersListHelper::FillListItem(TBaseListItem &aListItem, const TClientDataSet &aFields)
{
    auto &item = static_cast<TLPCParametersListItem &>(aListItem);
    item.ID = aFields.FieldByName(QStringLiteral("ID")).AsInteger();
    item.Name = aFields.FieldByName(QStringLiteral("Name")).AsString();
    item.ParentId = aFields.FieldByName(QStringLiteral("ParentId")).AsInteger();
}

// A parent is looked for among the entries placed so far, so an entry whose parent comes later in
// the rows (or does not exist) stands at the top.
void TLPCParametersListHelper::LoadItems(QObject *)
{
    TTreeModel &model = TreeView().Model();
    QTreeView &tree = *TreeView().Tree();
    {
        const TUpdatesLock updates(tree);
        model.Clear();
        for (TBaseListItem *listItem : ItemList()) {
            std::unique_ptr<TBaseListItem> taken = TakeItem(listItem);
            if (!taken)
                continue;
            auto &item = static_cast<TLPCParametersListItem &>(*taken);
            item.ShowEditor = true;
            const QModelIndex parent = model.FindId(item.ParentId);
            TTreeNodeDataList row;
            row.push_back(std::move(taken));
            if (parent.isValid()) {
                if (auto *parentItem = dynamic_cast<TLPCParametersListItem *>(model.NodeData(parent)))
                    parentItem->ShowEditor = false;
                model.AppendChildren(parent, std::move(row));
            } else {
                model.AppendTopLevel(std::move(row));
            }
        }
        // Emptying the model gave the header its default widths back.
        const TArrayOfColumnInfo &columns = TreeView().Cols();
        for (int column = 0; column < columns.size(); ++column)
            tree.header()->resizeSection(column, columns[column].Width);
    }
    // The view made the first row current as soon as it came, before its children took its
    // editing away: focusing it anew lets the page read the buttons' state from the whole list.
    tree.selectionModel()->clearCurrentIndex();
    TreeView().FocusRow(model.index(0, 0));
}

void TLPCParametersListHelper::SetTreeViewColumns(TframeTreeViewWithSearch &aTree)
{
    TBaseListHelper::SetTreeViewColumns(aTree);
    aTree.SetColsLength(1);
    aTree.Cols()[0].Caption = QStringLiteral("Nazwa");
    aTree.Cols()[0].Width = 650;
    aTree.ApplyCols();
}

QString TLPCParametersListHelper::GetLoadSubItemsParams(TBaseListItem &aItem)
{
    return QStringLiteral("@ParameterId=%1").arg(aItem.ID);
}

void TLPCParametersListHelper::ItemToStr(TTreeNodeData *aItem, QString &aStr)
{
    if (const auto *item = dynamic_cast<const TLPCParametersListItem *>(aItem))
        aStr = item->Name;
}

QString TLPCParametersListHelper::GetText(const TTreeNodeData &aData, int aColumn)
{
    if (const auto *item = dynamic_cast<const TLPCParametersListItem *>(&aData))
        return aColumn == 0 ? item->Name : QString();
    if (dynamic_cast<const TBaseListSubItem *>(&aData))
        return SubItemGetText(aData, aColumn);
    return HeaderGetText(aData, aColumn);
}

QString TLPCParametersListHelper::SubItemGetText(const TTreeNodeData &aData, int aColumn)
{
    const QString text = TBaseListHelper::SubItemGetText(aData, aColumn);
    return aColumn == 0 ? text : QString();
}
