/*
 * Presents a tree of owned nodes to Qt views and keeps the views in step as rows are added,
 * removed and sorted. Each index carries a pointer to its node, and the node's stored row number
 * gives its position, so an index is good only while its node lives. Rows come in through Append,
 * between Qt's begin and end calls. A pending node claims children it does not have yet, and the
 * first fetch runs the loader for them. Columns must be set before index gives out valid indexes.
 */
#include "ui/models/TreeModel.h"

#include <QColor>
#include <QFont>

#include <algorithm>

// Row must equal the node's position in its parent's Children, since parent and sort build indexes
// from it; whatever changes the order renumbers. Parent does not own. Data is null in the root and
// in an expand marker. Nodes are held by pointer, so their addresses survive growth and sorting of
// the vector.
struct TTreeModel::TNode
{
    std::unique_ptr<TTreeNodeData> Data;
    TNode *Parent = nullptr;
    int Row = 0;
    bool Pending = false; // children not loaded yet
    std::vector<std::unique_ptr<TNode>> Children;
};

namespace {

QString UserNodeText(const TTreeNodeData &aData, int aColumn)
{
    const auto *user = dynamic_cast<const TUserNodeData *>(&aData);
    // A row object of another class, or a column past the end of Data, gives an empty text.
    return user ? user->Data.value(aColumn) : QString();
}

} // namespace

TTreeModel::TTreeModel(QObject *aParent)
    : QAbstractItemModel(aParent), FRoot(std::make_unique<TNode>()), FText(&UserNodeText)
{
}

TTreeModel::~TTreeModel() = default;

void TTreeModel::SetColumns(const TArrayOfColumnInfo &aColumns)
{
    beginResetModel();
    FColumns = aColumns;
    endResetModel();
}

void TTreeModel::SetTextHandler(TTreeNodeText aHandler)
{
    // Calling an empty std::function throws, so an empty handler brings back the default one and
    // FText can be called without a check.
    FText = aHandler ? std::move(aHandler) : TTreeNodeText(&UserNodeText);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)));
}

TTreeModel::TNode *TTreeModel::Node(const QModelIndex &aIndex) const
{
    // The invalid index stands for the hidden root, so top-level rows take the same path as
    // children.
    return aIndex.isValid() ? static_cast<TNode *>(aIndex.internalPointer()) : FRoot.get();
}

void TTreeModel::Clear()
{
    beginResetModel();
    // Only the nodes go; the columns and handlers stay for the next fill.
    FRoot->Children.clear();
    endResetModel();
}

// aParentIndex must be the index of aParent, as the views learn from it where the rows go. The row
// objects move into the new nodes.
void TTreeModel::Append(TNode &aParent, const QModelIndex &aParentIndex, TTreeNodeDataList aRows, bool aPending)
{
    // Without rows the last row would come before the first, a range beginInsertRows does not
    // accept.
    if (aRows.empty())
        return;
    const int first = static_cast<int>(aParent.Children.size());
    // With 3 children present and 2 added, the new rows are 3 to 4.
    beginInsertRows(aParentIndex, first, first + static_cast<int>(aRows.size()) - 1);
    aParent.Children.reserve(aParent.Children.size() + aRows.size());
    for (auto &row : aRows) {
        auto node = std::make_unique<TNode>();
        node->Data = std::move(row);
        node->Parent = &aParent;
        node->Row = static_cast<int>(aParent.Children.size());
        node->Pending = aPending;
        aParent.Children.push_back(std::move(node));
    }
    endInsertRows();
}

void TTreeModel::AppendTopLevel(TTreeNodeDataList aRows, bool aPendingChildren)
{
    Append(*FRoot, QModelIndex(), std::move(aRows), aPendingChildren);
}

void TTreeModel::AppendChildren(const QModelIndex &aParent, TTreeNodeDataList aRows)
{
    Append(*Node(aParent), aParent, std::move(aRows), false);
}

void TTreeModel::AppendExpandMarker(const QModelIndex &aParent)
{
    TTreeNodeDataList marker;
    // A null object: the marker counts as a child, so the parent gets its expand button, but it
    // has no text.
    marker.emplace_back();
    AppendChildren(aParent, std::move(marker));
}

void TTreeModel::ReplaceChildren(const QModelIndex &aParent, TTreeNodeDataList aRows)
{
    TNode &parent = *Node(aParent);
    // Cleared even when aRows is empty, so a later expand does not run the loader on top of these
    // rows.
    parent.Pending = false;
    if (!parent.Children.empty()) {
        beginRemoveRows(aParent, 0, static_cast<int>(parent.Children.size()) - 1);
        parent.Children.clear();
        endRemoveRows();
    }
    Append(parent, aParent, std::move(aRows), false);
}

void TTreeModel::ReplaceData(const QModelIndex &aIndex, std::unique_ptr<TTreeNodeData> aData)
{
    if (!aIndex.isValid())
        return;
    // The old object is destroyed here, so pointers taken from NodeData before are no longer
    // valid. The node's children stay.
    Node(aIndex)->Data = std::move(aData);
    RefreshRow(aIndex);
}

void TTreeModel::RefreshRow(const QModelIndex &aIndex)
{
    if (aIndex.isValid() && columnCount() > 0)
        emit dataChanged(aIndex.siblingAtColumn(0), aIndex.siblingAtColumn(columnCount() - 1));
}

void TTreeModel::RemoveNode(const QModelIndex &aIndex)
{
    if (!aIndex.isValid())
        return;
    // The parent and row are read first, because the erase destroys the node.
    TNode *node = Node(aIndex);
    TNode &parent = *node->Parent;
    const int row = node->Row;
    beginRemoveRows(aIndex.parent(), row, row);
    parent.Children.erase(parent.Children.begin() + row);
    // The rows behind move up, and must be renumbered before endRemoveRows lets the views ask
    // again: with row 1 of 4 removed, the former rows 2 and 3 become 1 and 2.
    for (int r = row; r < static_cast<int>(parent.Children.size()); ++r)
        parent.Children[r]->Row = r;
    endRemoveRows();
}

TTreeNodeData *TTreeModel::NodeData(const QModelIndex &aIndex) const
{
    return aIndex.isValid() ? Node(aIndex)->Data.get() : nullptr;
}

bool TTreeModel::ChildrenPending(const QModelIndex &aIndex) const
{
    return Node(aIndex)->Pending;
}

QModelIndex TTreeModel::FindId(int aId) const
{
    // Depth first with an explicit stack. Children are pushed last to first so that the first is
    // popped next, which gives the order of a fully expanded tree. Children still pending are not
    // there to be found.
    std::vector<const TNode *> stack;
    for (auto it = FRoot->Children.rbegin(); it != FRoot->Children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const TNode *node = stack.back();
        stack.pop_back();
        if (node->Data && node->Data->ID == aId)
            return createIndex(node->Row, 0, const_cast<TNode *>(node));
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.push_back(it->get());
    }
    return QModelIndex();
}

QString TTreeModel::Text(const QModelIndex &aIndex, int aColumn) const
{
    const TTreeNodeData *data = NodeData(aIndex);
    return data ? FText(*data, aColumn) : QString();
}

QModelIndex TTreeModel::index(int aRow, int aColumn, const QModelIndex &aParent) const
{
    const TNode &parent = *Node(aParent);
    if (aRow < 0 || aColumn < 0 || aRow >= static_cast<int>(parent.Children.size()) || aColumn >= columnCount())
        return QModelIndex();
    return createIndex(aRow, aColumn, parent.Children[aRow].get());
}

QModelIndex TTreeModel::parent(const QModelIndex &aChild) const
{
    if (!aChild.isValid())
        return QModelIndex();
    TNode *parent = Node(aChild)->Parent;
    // Parents are given in column 0, the only column under which rowCount reports children.
    return parent == FRoot.get() ? QModelIndex() : createIndex(parent->Row, 0, parent);
}

int TTreeModel::rowCount(const QModelIndex &aParent) const
{
    if (aParent.column() > 0)
        return 0;
    return static_cast<int>(Node(aParent)->Children.size());
}

int TTreeModel::columnCount(const QModelIndex &) const
{
    return static_cast<int>(FColumns.size());
}

bool TTreeModel::hasChildren(const QModelIndex &aParent) const
{
    if (aParent.column() > 0)
        return false;
    const TNode &node = *Node(aParent);
    // A pending node has no rows yet but must answer true, or the view would offer no way to
    // expand it.
    return node.Pending || !node.Children.empty();
}

QVariant TTreeModel::data(const QModelIndex &aIndex, int aRole) const
{
    if (!aIndex.isValid())
        return QVariant();
    switch (aRole) {
    case Qt::DisplayRole:
        return Text(aIndex, aIndex.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(int(FColumns[aIndex.column()].Alignment | Qt::AlignVCenter));
    default:
        break;
    }
    // A record deleted on the server stays in the list greyed and struck through.
    const TTreeNodeData *data = NodeData(aIndex);
    if (!data || !data->Deleted())
        return QVariant();
    switch (aRole) {
    case Qt::ForegroundRole:
        return QColor(Qt::gray);
    case Qt::FontRole: {
        QFont font;
        font.setStrikeOut(true);
        return font;
    }
    case Qt::ToolTipRole:
        return DeletedRowHint;
    default:
        return QVariant();
    }
}

QVariant TTreeModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aSection < 0 || aSection >= columnCount())
        return QVariant();
    if (aRole == Qt::DisplayRole)
        return FColumns[aSection].Caption;
    if (aRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(int(FColumns[aSection].Alignment | Qt::AlignVCenter));
    return QVariant();
}

Qt::ItemFlags TTreeModel::flags(const QModelIndex &aIndex) const
{
    return aIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool TTreeModel::canFetchMore(const QModelIndex &aParent) const
{
    return aParent.isValid() && Node(aParent)->Pending;
}

void TTreeModel::fetchMore(const QModelIndex &aParent)
{
    LoadChildren(aParent);
}

void TTreeModel::LoadChildren(const QModelIndex &aIndex)
{
    if (!aIndex.isValid() || !Node(aIndex)->Pending)
        return;
    // Cleared before the loader runs, so that a view asking again while rows are being added does
    // not start a second load.
    Node(aIndex)->Pending = false;
    // The expand may come from another column, while children hang under column 0.
    const QModelIndex row = aIndex.siblingAtColumn(0);
    if (FChildrenLoader)
        FChildrenLoader(row);
    if (rowCount(row) == 0)
        emit dataChanged(row, row); // no children after all: the expand button goes
}

// Sorts one level and then goes down into each child's own. Descending order turns the test round
// instead of reversing the result, so rows that compare equal keep their present order either way.
void TTreeModel::SortLevel(TNode &aNode, int aColumn, Qt::SortOrder aOrder)
{
    const auto before = [&](const std::unique_ptr<TNode> &aLeft, const std::unique_ptr<TNode> &aRight) {
        if (!aLeft->Data || !aRight->Data)
            return false; // rows without an object keep their place among themselves
        const int result =
            FCompare ? FCompare(*aLeft->Data, *aRight->Data, aColumn)
                     : QString::localeAwareCompare(FText(*aLeft->Data, aColumn), FText(*aRight->Data, aColumn));
        return aOrder == Qt::AscendingOrder ? result < 0 : result > 0;
    };
    std::stable_sort(aNode.Children.begin(), aNode.Children.end(), before);
    for (int r = 0; r < static_cast<int>(aNode.Children.size()); ++r) {
        aNode.Children[r]->Row = r;
        SortLevel(*aNode.Children[r], aColumn, aOrder);
    }
}

void TTreeModel::sort(int aColumn, Qt::SortOrder aOrder)
{
    if (aColumn < 0 || aColumn >= columnCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after layoutAboutToBeChanged, since views may save their selection and expanded rows
    // as persistent indexes in answer to that signal.
    const QModelIndexList before = persistentIndexList();
    SortLevel(*FRoot, aColumn, aOrder);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before) {
        // The pointer still leads to the same node, whose Row is now the new one: a selected row 4
        // sorted to the top gets row 0.
        TNode *node = Node(old);
        after.append(createIndex(node->Row, old.column(), node));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
