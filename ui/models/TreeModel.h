#pragma once

// The item model of the tree lists. The model owns its nodes and each node owns its row object
// (a TTreeNodeData: TUserNodeData for rows read from a column-described data set, or a list page's
// own item). The page tells the model how a row object reads in a column (TTreeNodeText) and how
// two compare (TTreeNodeCompare); without them a TUserNodeData shows its Data strings.
//
// Children can come later: a node added with pending children shows its expand button and the
// children loader runs the first time the view expands it (fetchMore), so a list of thousands of
// rows asks the server only for the rows the user opens. A view that is not laid out yet only
// notes an expand, so its expanded signal should also go to LoadChildren.
#include <QAbstractItemModel>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The row object of a node. The record Id comes first in every row object of the program.
class TTreeNodeData
{
public:
    TTreeNodeData() = default;
    explicit TTreeNodeData(int aId) : ID(aId) {}
    virtual ~TTreeNodeData() = default;
    TTreeNodeData(const TTreeNodeData &) = delete;
    TTreeNodeData &operator=(const TTreeNodeData &) = delete;

    int ID = 0;
    // A record marked deleted on the server (the buttons that change it are disabled).
    virtual bool Deleted() const { return false; }
};

// A row read from a data set whose columns the page described.
class TUserNodeData : public TTreeNodeData
{
public:
    using TTreeNodeData::TTreeNodeData;
    bool Deleted() const override { return FDeleted; }
    void SetDeleted(bool aValue) { FDeleted = aValue; }

    int Master_ID = 0;
    int Parent_ID = 0;
    int COUNTRY_ID = 0;
    int PROVINCE_ID = 0;
    int DISTRICT_ID = 0;
    int COMMUNITY_ID = 0;
    int Place_ID = 0;
    int Gov_ID = 0;
    int CompanyHierarchy_ID = 0;
    bool TAXI = false;
    bool Suspended = false;
    QList<quint8> CategoryTypes;
    QList<quint8> PermissionTypes;
    QStringList Data; // one text per column
    double StartDate = 0;
    double EndDate = 0;

private:
    bool FDeleted = false;
};

using TTreeNodeDataList = std::vector<std::unique_ptr<TTreeNodeData>>;

// One tree column as the page describes it.
struct TColumnInfo
{
    Qt::Alignment Alignment = Qt::AlignLeft; // left, right or centre
    QString Caption;
    QString FieldName; // the data-set field the column shows
    QString Format;    // display format
    quint8 Sorted = 0; // 0 none, 1 or 2 initial sort direction
    quint8 SortType = 0;
    int Width = 100;
    bool Hide = false;
};
using TArrayOfColumnInfo = QList<TColumnInfo>;

class TTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The text of a row object in a column; a node without an object shows nothing.
    using TTreeNodeText = std::function<QString(const TTreeNodeData &aData, int aColumn)>;
    // Below zero when aLeft sorts before aRight in the column.
    using TTreeNodeCompare = std::function<int(const TTreeNodeData &aLeft, const TTreeNodeData &aRight, int aColumn)>;
    // Loads the children of a node whose children are pending (AppendChildren / ReplaceChildren).
    using TTreeChildrenLoader = std::function<void(const QModelIndex &aParent)>;

    // The hint of a row whose record is deleted on the server (shown greyed and struck through).
    static inline const QString DeletedRowHint = QStringLiteral("Rekord usunięty");

    explicit TTreeModel(QObject *aParent = nullptr);
    ~TTreeModel() override;

    void SetColumns(const TArrayOfColumnInfo &aColumns);
    const TArrayOfColumnInfo &Columns() const { return FColumns; }
    void SetTextHandler(TTreeNodeText aHandler);
    void SetCompareHandler(TTreeNodeCompare aHandler) { FCompare = std::move(aHandler); }
    void SetChildrenLoader(TTreeChildrenLoader aLoader) { FChildrenLoader = std::move(aLoader); }

    // Every node goes (and its object with it).
    void Clear();
    // Top-level rows after the present ones; with aPendingChildren each shows an expand button
    // and gets its children from the loader when first expanded.
    void AppendTopLevel(TTreeNodeDataList aRows, bool aPendingChildren = false);
    // Rows under aParent after its present children (a pending node stays pending).
    void AppendChildren(const QModelIndex &aParent, TTreeNodeDataList aRows);
    // One child without an object under aParent: the row shows its expand button until its
    // children are read (a list page replaces it when the row is opened).
    void AppendExpandMarker(const QModelIndex &aParent);
    // aParent's children replaced by aRows; its children are loaded then.
    void ReplaceChildren(const QModelIndex &aParent, TTreeNodeDataList aRows);
    // The node's object replaced (a reloaded record): the row repaints.
    void ReplaceData(const QModelIndex &aIndex, std::unique_ptr<TTreeNodeData> aData);
    // The row shows its object anew after the object was changed in place.
    void RefreshRow(const QModelIndex &aIndex);
    // The node and its subtree go.
    void RemoveNode(const QModelIndex &aIndex);

    TTreeNodeData *NodeData(const QModelIndex &aIndex) const;
    bool ChildrenPending(const QModelIndex &aIndex) const;
    // A node with pending children gets them from the loader (once); others stay as they are.
    void LoadChildren(const QModelIndex &aIndex);
    bool canFetchMore(const QModelIndex &aParent) const override;
    void fetchMore(const QModelIndex &aParent) override;
    // The first node in full order (children included) whose object has aId; invalid when none.
    QModelIndex FindId(int aId) const;
    // The node's text in aColumn as the view shows it.
    QString Text(const QModelIndex &aIndex, int aColumn) const;

    QModelIndex index(int aRow, int aColumn, const QModelIndex &aParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &aChild) const override;
    int rowCount(const QModelIndex &aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &aParent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &aIndex) const override;
    // Every level sorted on aColumn with the compare handler (the texts without one).
    void sort(int aColumn, Qt::SortOrder aOrder = Qt::AscendingOrder) override;

private:
    struct TNode;

    TNode *Node(const QModelIndex &aIndex) const;
    void Append(TNode &aParent, const QModelIndex &aParentIndex, TTreeNodeDataList aRows, bool aPending);
    void SortLevel(TNode &aNode, int aColumn, Qt::SortOrder aOrder);

    std::unique_ptr<TNode> FRoot;
    TArrayOfColumnInfo FColumns;
    TTreeNodeText FText;
    TTreeNodeCompare FCompare;
    TTreeChildrenLoader FChildrenLoader;
};
