#pragma once

#include <QModelIndex>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TCheckBoxDecorator;
class TDatabaseItemList;
class TPrivilege;
struct TPrivilegeTreeNode;

// The catalogue of the program's modules and actions as a tree with the check-box columns
// "Dostęp" (Enabled) and "Tylko odczyt" (ReadOnly); it edits a privilege list of a group or a
// user. Every node owns a copy of its privilege.
class TframePrivilages final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrivilages)

public:
    // The first root of an editable tree: ticks or clears everything below.
    static constexpr int SelectAllTag = -1000;
    static inline const QString SelectAllCaption = QStringLiteral("ZAZNACZ / ODZNACZ WSZYSTKO");
    enum TColumn
    {
        colName,
        colEnabled,
        colReadOnly,
        colCount
    };

    explicit TframePrivilages(QWidget *aParent = nullptr);
    ~TframePrivilages() override;

    QTreeView *vstPriv() const { return FTree; }
    bool ReadOnly() const { return FReadOnly; }
    int ApplicationID() const { return FApplicationID; }
    void SetApplicationID(int aValue) { FApplicationID = aValue; }

    // Builds the catalogue tree merged with APrivilegeList; AGroupEditable shows "Tylko odczyt".
    void PrepareInterface(const TDatabaseItemList &APrivilegeList, bool AReadOnly, bool AGroupEditable);
    // Every node with a privilege tag into APrivilegeList: every entry of that tag takes the
    // node's flags, a missing one is appended as a copy.
    void GetValuesFromInterface(TDatabaseItemList &APrivilegeList) const;
    // Every node with a privilege tag takes the flags of the list's entry (both off without one).
    void SetValuesToInterface(const TDatabaseItemList &APrivilegeList);
    void EnableTree(bool aEnable);
    void Clear();

    // The check-box handler: flips the clicked flag and keeps the tree consistent.
    void ToggleCheckBox(QTreeView *Tree, const QModelIndex &Node, int Column);

    // The privilege a node (any column) shows; nullptr for none.
    TPrivilege *NodePrivilege(const QModelIndex &aNode) const;
    // Every node, depth first in display order (column 0).
    std::vector<QModelIndex> Nodes() const;
    // Whether privileges of that tag carry a read-only state.
    static bool HasReadOnlyState(int aTag);

private:
    void AddNodes(QStandardItem *aParent, std::vector<std::unique_ptr<TPrivilegeTreeNode>> &aNodes);
    void AddNode(QStandardItem *aParent, std::unique_ptr<TPrivilege> aPrivilege);
    // The check-box cells of the node's row follow its privilege.
    void ShowFlags(const QModelIndex &aNode);
    void ForEachNode(const std::function<void(const QModelIndex &)> &aVisit, const QModelIndex &aFrom = {}) const;
    // Every other node of aSource's tag takes its flags (all of them, or only a read-only one).
    void SyncNamesakes(const QModelIndex &aSource, bool aOnlyReadOnly);
    void SetClickable(bool aClickable);

    QStandardItemModel *FModel;
    QTreeView *FTree;
    TCheckBoxDecorator *FDecorator;
    std::vector<std::unique_ptr<TPrivilege>> FPrivileges;
    bool FReadOnly = false;
    int FApplicationID = -1;
};
