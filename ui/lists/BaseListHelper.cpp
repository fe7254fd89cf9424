/*
 * Turns data set records into rows of a tree list and reports which of them are focused or
 * selected. Reading creates the objects, lists them in order as raw pointers and keeps them in
 * owning maps; loading moves ownership to the tree model, while the raw pointers stay for later
 * lookups. When the model loses rows, pointers to objects that neither side holds any more are
 * dropped. Reading has to come before loading, because a load empties the maps.
 */
#include "ui/lists/BaseListHelper.h"

#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/lists/TreeViewWithSearch.h"
#include "ui/widgets/UpdatesLock.h"

#include <QFont>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace {

// Every node of the model in tree order (children included).
void ForEachNode(const TTreeModel &aModel, const QModelIndex &aParent,
                 const std::function<void(const QModelIndex &)> &aVisit)
{
    // The count is taken once, so the visitor must not add or remove rows.
    const int rows = aModel.rowCount(aParent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = aModel.index(row, 0, aParent);
        aVisit(index);
        ForEachNode(aModel, index, aVisit);
    }
}

// Extracting removes the map entry without destroying the object, and the caller becomes its
// owner. A pointer the map does not hold gives nullptr, so taking the same object twice yields it
// only once.
template <class T> std::unique_ptr<T> Take(std::unordered_map<const T *, std::unique_ptr<T>> &aHeld, const T *aObject)
{
    auto taken = aHeld.extract(aObject);
    return taken ? std::move(taken.mapped()) : nullptr;
}

} // namespace

TBaseListHelper::TBaseListHelper(TframeTreeViewWithSearch &aTree) : FTreeView(aTree)
{
    TTreeModel *model = &FTreeView.Model();
    // The lambdas capture this with no receiver object, so Qt would not drop them when the helper
    // dies; the stored connections let the destructor cut them. Both signals arrive after the
    // model has changed, so the nodes found are the remaining ones.
    FModelConnections.push_back(
        QObject::connect(model, &QAbstractItemModel::modelReset, [this]() { ForgetFreedObjects(); }));
    FModelConnections.push_back(
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this]() { ForgetFreedObjects(); }));
}

TBaseListHelper::~TBaseListHelper()
{
    for (const QMetaObject::Connection &connection : FModelConnections)
        QObject::disconnect(connection);
}

// LoadItems reads the flag, so it must be set before loading; a later change affects only the root
// decoration.
void TBaseListHelper::SetHasChildren(bool aValue)
{
    FHasChildren = aValue;
    FTreeView.Tree()->setRootIsDecorated(aValue);
}

// Gathers the objects the model still has and compares the listed pointers with them by address,
// as some may already point to destroyed objects.
void TBaseListHelper::ForgetFreedObjects()
{
    std::unordered_set<const TTreeNodeData *> alive;
    ForEachNode(FTreeView.Model(), QModelIndex(), [&](const QModelIndex &aNode) {
        if (const TTreeNodeData *data = FTreeView.Model().NodeData(aNode))
            alive.insert(data);
    });
    // Items still held wait for a load and are not in the model yet. Without the second test a
    // model reset between reading and loading would drop them.
    std::erase_if(FItemList,
                  [&](const TBaseListItem *aItem) { return !alive.contains(aItem) && !FHeldItems.contains(aItem); });
    std::erase_if(FSubItemList, [&](const TBaseListSubItem *aSubItem) {
        return !alive.contains(aSubItem) && !FHeldSubItems.contains(aSubItem);
    });
}

void TBaseListHelper::ReadFromDataSet(TClientDataSet &aDataSet, bool aClear)
{
    // Without clearing, new items are numbered on from the present ones: with 3 listed, the next
    // gets ItemIndex 3.
    if (aClear) {
        FItemList.clear();
        FHeldItems.clear();
    }
    // Starts at the data set's current record, so the caller positions it. AddItemToList must
    // return an object for each record, as the result is used at once.
    while (!aDataSet.Eof()) {
        std::unique_ptr<TBaseListItem> item = AddItemToList(aDataSet);
        item->ItemIndex = static_cast<int>(FItemList.size());
        FItemList.push_back(item.get());
        // The key is safe to take from the same pointer, since std::move is only a cast and the
        // item is emptied inside emplace.
        FHeldItems.emplace(item.get(), std::move(item));
        aDataSet.Next();
    }
    DoAfterReadFromDataSet();
}

void TBaseListHelper::ReadSubItemsFromDataSet(TClientDataSet &aDataSet)
{
    // Only the sub-items read last are listed; rows of an earlier node stay in the model but are
    // no longer known here.
    FSubItemList.clear();
    FHeldSubItems.clear();
    while (!aDataSet.Eof()) {
        // A null result leaves the record out, and reading goes on with the next.
        if (std::unique_ptr<TBaseListSubItem> subItem = AddSubItemToList(aDataSet)) {
            FSubItemList.push_back(subItem.get());
            FHeldSubItems.emplace(subItem.get(), std::move(subItem));
        }
        aDataSet.Next();
    }
}

// The item stays in FItemList afterwards; only its ownership leaves the helper.
std::unique_ptr<TBaseListItem> TBaseListHelper::TakeItem(const TBaseListItem *aItem)
{
    return Take(FHeldItems, aItem);
}

void TBaseListHelper::LoadItems(QObject *)
{
    TTreeModel &model = FTreeView.Model();
    {
        const TUpdatesLock lock(*FTreeView.Tree());
        // The old rows go while the new items are still in FHeldItems, which keeps their pointers
        // in FItemList.
        model.Clear();
        TTreeNodeDataList rows;
        rows.reserve(FItemList.size());
        // FItemList gives the order and the map the objects. A second load without a new read
        // finds nothing to take and leaves the tree empty.
        for (TBaseListItem *item : FItemList)
            if (std::unique_ptr<TBaseListItem> taken = TakeItem(item))
                rows.push_back(std::move(taken));
        // Taken before the move, after which rows can no longer tell the count.
        const int count = static_cast<int>(rows.size());
        model.AppendTopLevel(std::move(rows));
        if (FHasChildren)
            for (int row = 0; row < count; ++row)
                model.AppendExpandMarker(model.index(row, 0));
    }
    FTreeView.FocusRow(model.index(0, 0));
}

void TBaseListHelper::LoadSubItems(const QModelIndex &aNode)
{
    if (!aNode.isValid())
        return;
    TTreeModel &model = FTreeView.Model();
    // Children belong to column 0, so an index from another column is moved there first.
    const QModelIndex node = aNode.siblingAtColumn(0);
    {
        const TUpdatesLock lock(*FTreeView.Tree());
        // The old children go first, while the helper still holds the new sub-items.
        model.ReplaceChildren(node, {});
        TTreeNodeDataList rows;
        // The header comes first even when there are no sub-items: 3 sub-items make 4 child rows.
        rows.push_back(std::make_unique<TBaseListHeader>());
        for (const TBaseListSubItem *subItem : FSubItemList)
            if (std::unique_ptr<TBaseListSubItem> taken = Take(FHeldSubItems, subItem))
                rows.push_back(std::move(taken));
        model.AppendChildren(node, std::move(rows));
    }
    // The focus lands on the header, which is neither an item nor a sub-item, so GetSelectedId
    // raises until another row is focused.
    FTreeView.FocusRow(model.index(0, 0, node));
    FTreeView.Tree()->viewport()->update();
}

void TBaseListHelper::ReloadItem(const QModelIndex &aNode, TClientDataSet &aDataSet)
{
    TTreeNodeData *data = GetListItem(aNode);
    // The node's data pointer is itself the search key, so a header, a sub-item or an invalid node
    // ends in the exception.
    const auto found = std::find(FItemList.begin(), FItemList.end(), data);
    if (!data || found == FItemList.end())
        throw Exception(QStringLiteral("TBaseListHelper.ReloadItem: Nie można zlokalizować obiektu na FItemList"));
    // Filled in place, so the address stays the same for both the model and FItemList.
    FillListItem(**found, aDataSet);
    FTreeView.Model().RefreshRow(aNode);
}

// Destroys only what the helper still owns. Rows already in the model remain, but ReloadItem no
// longer finds them.
void TBaseListHelper::Clear()
{
    FItemList.clear();
    FSubItemList.clear();
    FHeldItems.clear();
    FHeldSubItems.clear();
}

TTreeNodeData *TBaseListHelper::GetListItem(const QModelIndex &aNode) const
{
    // Reads column 0 whatever column is given. The null for an invalid index makes the IsNode
    // tests answer false, since dynamic_cast passes null through.
    return aNode.isValid() ? FTreeView.Model().NodeData(aNode.siblingAtColumn(0)) : nullptr;
}

bool TBaseListHelper::IsNodeHeader(const QModelIndex &aNode) const
{
    return dynamic_cast<const TBaseListHeader *>(GetListItem(aNode)) != nullptr;
}

bool TBaseListHelper::IsNodeListItem(const QModelIndex &aNode) const
{
    return dynamic_cast<const TBaseListItem *>(GetListItem(aNode)) != nullptr;
}

bool TBaseListHelper::IsNodeListSubItem(const QModelIndex &aNode) const
{
    return dynamic_cast<const TBaseListSubItem *>(GetListItem(aNode)) != nullptr;
}

bool TBaseListHelper::IsSelectedHeader() const
{
    return IsNodeHeader(FTreeView.FocusedRow());
}

bool TBaseListHelper::IsSelectedListItem() const
{
    return IsNodeListItem(FTreeView.FocusedRow());
}

bool TBaseListHelper::IsSelectedListSubItem() const
{
    return IsNodeListSubItem(FTreeView.FocusedRow());
}

TBaseListItem *TBaseListHelper::GetSelectedItem() const
{
    // Null also when a sub-item is focused; its parent item is not looked up.
    return dynamic_cast<TBaseListItem *>(GetListItem(FTreeView.FocusedRow()));
}

QList<int> TBaseListHelper::GetSelectedIdList() const
{
    QList<int> ids;
    const QItemSelectionModel *selection = FTreeView.Tree()->selectionModel();
    // Walking the model instead of the selection gives the IDs in tree order, once per row even
    // when several columns are selected.
    ForEachNode(FTreeView.Model(), QModelIndex(), [&](const QModelIndex &aNode) {
        if (!selection->isSelected(aNode))
            return;
        const TTreeNodeData *data = GetListItem(aNode);
        // Headers and other kinds of node are left out.
        if (dynamic_cast<const TBaseListItem *>(data) || dynamic_cast<const TBaseListSubItem *>(data))
            ids.append(data->ID);
    });
    return ids;
}

// Goes by the focused row and not the selection, and returns the ID of an item or a sub-item
// alike. The message tells a missing focus from a focused row of another kind.
int TBaseListHelper::GetSelectedId() const
{
    const QModelIndex focused = FTreeView.FocusedRow();
    if (IsNodeListItem(focused) || IsNodeListSubItem(focused))
        return GetListItem(focused)->ID;
    throw Exception(ClassName() +
                    QStringLiteral(".GetSelectedId: Brak informacji o klasie Itema. FTreeView.FocusedNode ") +
                    (focused.isValid() ? QStringLiteral("IS ASSIGNED") : QStringLiteral("NOT ASSIGNED")));
}

void TBaseListHelper::DataPaintText(const QModelIndex &aNode, QFont &aFont) const
{
    if (IsNodeHeader(aNode))
        aFont.setBold(true);
}

void TBaseListHelper::DatabaseItemToHelper(TDatabaseItem *, TTreeNodeData *) {}

QString TBaseListHelper::ClassName() const
{
    return QStringLiteral("TBaseListHelper");
}

void TBaseListHelper::SetTreeViewColumns(TframeTreeViewWithSearch &aTree)
{
    aTree.SetColsLength(0);
    aTree.ApplyCols();
}

QString TBaseListHelper::GetLoadSubItemsParams(TBaseListItem &)
{
    return QString();
}

QString TBaseListHelper::GetReloadItemParams()
{
    return QString();
}

std::unique_ptr<TBaseListSubItem> TBaseListHelper::AddSubItemToList(const TClientDataSet &)
{
    // Makes ReadSubItemsFromDataSet pass over every record and keep no sub-item.
    return nullptr;
}

QString TBaseListHelper::SubItemGetText(const TTreeNodeData &, int)
{
    return QString();
}

QString TBaseListHelper::HeaderGetText(const TTreeNodeData &, int)
{
    // With this result the header row added by LoadSubItems has no text.
    return QString();
}
