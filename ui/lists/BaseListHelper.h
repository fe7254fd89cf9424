#pragma once

// The list helper of the list pages: turns the rows of a server data set into list items, loads
// them into the page's tree (an item's sub-items are read from the server when the user opens
// it) and answers the text, compare and selection queries of the tree. Each list of the program
// has its own descendant that knows its columns.
//
// The tree's model owns the item, sub-item and header objects once they are in nodes; the
// helper's lists only point at them. Items read from a data set stay with the helper until
// LoadItems hands them to the model; the lists forget the objects the model frees.
#include "ui/models/TreeModel.h"

#include <QList>
#include <QMetaObject>
#include <QModelIndex>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class QFont;
class QObject;
class TClientDataSet;
class TDatabaseItem;
class TframeTreeViewWithSearch;

// A row of the list: Id (TTreeNodeData::ID) and its position in the helper's item list.
class TBaseListItem : public TTreeNodeData
{
public:
    int ItemIndex = 0;
};

// A row under an opened item.
class TBaseListSubItem : public TTreeNodeData
{
};

// The header row placed above an item's sub-items.
class TBaseListHeader : public TTreeNodeData
{
};

class TBaseListHelper
{
public:
    explicit TBaseListHelper(TframeTreeViewWithSearch &aTree);
    virtual ~TBaseListHelper();
    TBaseListHelper(const TBaseListHelper &) = delete;
    TBaseListHelper &operator=(const TBaseListHelper &) = delete;

    TframeTreeViewWithSearch &TreeView() const { return FTreeView; }
    const std::vector<TBaseListItem *> &ItemList() const { return FItemList; }
    const std::vector<TBaseListSubItem *> &SubItemList() const { return FSubItemList; }
    bool HasChildren() const { return FHasChildren; }
    // Also shows or hides the tree's expand buttons.
    void SetHasChildren(bool aValue);
    QString ReloadItemStoredProcName;
    QString LoadSubItemsStoredProcName;

    // Empties the item list first when aClear; then one item per row from the current row to the
    // end, each with its position as ItemIndex.
    void ReadFromDataSet(TClientDataSet &aDataSet, bool aClear);
    void ReadSubItemsFromDataSet(TClientDataSet &aDataSet);
    // The tree's LoadItems: one top-level node per item (with an empty child when HasChildren, so
    // that it shows an expand button until opened); the first node focused.
    virtual void LoadItems(QObject *Sender);
    // The node's children replaced by a header row and the sub-items read last; the header focused.
    void LoadSubItems(const QModelIndex &aNode);
    // The node's item refilled from the current row of aDataSet.
    void ReloadItem(const QModelIndex &aNode, TClientDataSet &aDataSet);
    void Clear();

    TTreeNodeData *GetListItem(const QModelIndex &aNode) const;
    bool IsNodeHeader(const QModelIndex &aNode) const;
    bool IsNodeListItem(const QModelIndex &aNode) const;
    bool IsNodeListSubItem(const QModelIndex &aNode) const;
    bool IsSelectedHeader() const;
    bool IsSelectedListItem() const;
    bool IsSelectedListSubItem() const;
    // The focused item; nullptr when the focused node is not a list item.
    TBaseListItem *GetSelectedItem() const;
    // The Ids of the selected nodes, in tree order.
    QList<int> GetSelectedIdList() const;
    // The Id of the focused item or sub-item; raises naming the helper's class otherwise.
    int GetSelectedId() const;
    // Header rows in bold.
    void DataPaintText(const QModelIndex &aNode, QFont &aFont) const;
    virtual void DatabaseItemToHelper(TDatabaseItem *aDatabaseItem, TTreeNodeData *aHelper);

    virtual QString ClassName() const;
    // Clears the tree's columns; descendants add theirs.
    virtual void SetTreeViewColumns(TframeTreeViewWithSearch &aTree);
    virtual QString GetLoadSubItemsParams(TBaseListItem &aItem);
    virtual QString GetReloadItemParams();
    virtual void ItemToStr(TTreeNodeData *aItem, QString &aStr) = 0;
    virtual int Compare(const TTreeNodeData &aLeft, const TTreeNodeData &aRight, int aColumn) = 0;
    virtual QString GetText(const TTreeNodeData &aData, int aColumn) = 0;

protected:
    virtual void DoAfterReadFromDataSet() {}
    virtual std::unique_ptr<TBaseListSubItem> AddSubItemToList(const TClientDataSet &aFields);
    virtual std::unique_ptr<TBaseListItem> AddItemToList(const TClientDataSet &aFields) = 0;
    virtual void FillListItem(TBaseListItem &aListItem, const TClientDataSet &aFields) = 0;
    virtual QString SubItemGetText(const TTreeNodeData &aData, int aColumn);
    virtual QString HeaderGetText(const TTreeNodeData &aData, int aColumn);

    // A read item the helper still holds, handed to the caller (a descendant's LoadItems that
    // places the items itself); nullptr when the model has it already. It stays in the item list.
    std::unique_ptr<TBaseListItem> TakeItem(const TBaseListItem *aItem);

private:
    // After the model dropped nodes: the lists keep only objects still alive.
    void ForgetFreedObjects();

    TframeTreeViewWithSearch &FTreeView;
    std::vector<TBaseListItem *> FItemList;
    std::vector<TBaseListSubItem *> FSubItemList;
    // Read and not yet handed to the model.
    std::unordered_map<const TBaseListItem *, std::unique_ptr<TBaseListItem>> FHeldItems;
    std::unordered_map<const TBaseListSubItem *, std::unique_ptr<TBaseListSubItem>> FHeldSubItems;
    bool FHasChildren = false;
    std::vector<QMetaObject::Connection> FModelConnections;
};
