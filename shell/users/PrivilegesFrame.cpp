/*
 * Shows a list of privileges as a tree with two check-box columns and writes the edited flags back
 * to such a list. PrepareInterface builds the rows; each row stores a bare pointer to a TPrivilege
 * that FPrivileges owns, so rows and FPrivileges are filled and cleared together. Clicks reach
 * ToggleCheckBox through the decorator; it changes the TPrivilege first, and ShowFlags then copies
 * the flags into the cells, which are for display only. Privileges with the same tag may sit in
 * several places, and SyncNamesakes carries a change over to them. The application id must be set
 * before PrepareInterface, which passes it to FillPrivilegeTree.
 */
#include "shell/users/PrivilegesFrame.h"

#include "core/users/Users.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/VirtualTreeViewCheckBoxDecorator.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int PrivilegeRole = Qt::UserRole + 1;

// The platform's numeric Boolean text, which the check-box columns read back.
QString FlagText(bool aValue)
{
    return aValue ? QStringLiteral("-1") : QStringLiteral("0");
}

std::unique_ptr<TPrivilege> CopyOf(const TPrivilege &aPrivilege)
{
    std::unique_ptr<TDatabaseItem> copy = aPrivilege.Clone();
    return std::unique_ptr<TPrivilege>(static_cast<TPrivilege *>(copy.release()));
}

bool ShowsEnabled(int aTag)
{
    // Tags of zero or below mark rows without a check box, save for the select-all row with its
    // tag -1000.
    return aTag > 0 || aTag == TframePrivilages::SelectAllTag;
}

} // namespace

TframePrivilages::TframePrivilages(QWidget *aParent)
    : QWidget(aParent), FModel(new QStandardItemModel(0, colCount, this)), FTree(new QTreeView(this)),
      FDecorator(new TCheckBoxDecorator(this))
{
    setObjectName(QStringLiteral("framePrivilages"));
    FTree->setObjectName(QStringLiteral("vstPriv"));
    FTree->setModel(FModel);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setUniformRowHeights(true);
    FModel->setHorizontalHeaderLabels(
        {QStringLiteral("Nazwa"), QStringLiteral("Dostęp"), QStringLiteral("Tylko odczyt")});
    for (const int column : {colEnabled, colReadOnly}) {
        FModel->setHeaderData(column, Qt::Horizontal, 1, TCheckBoxDecorator::ColumnTagRole);
        FModel->setHeaderData(column, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    }
    // Starting values only: SetClickable overwrites both flags as soon as PrepareInterface or
    // EnableTree runs.
    FModel->setHeaderData(colEnabled, Qt::Horizontal, false, TCheckBoxDecorator::ColumnAllowClickRole);
    FModel->setHeaderData(colReadOnly, Qt::Horizontal, true, TCheckBoxDecorator::ColumnAllowClickRole);
    QHeaderView *header = FTree->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(75);
    header->setSectionResizeMode(colName, QHeaderView::Stretch);
    for (const int column : {colEnabled, colReadOnly}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, 75);
    }
    FDecorator->SetTreeView(FTree);
    FDecorator->OnToggleCheckBox = [this](QTreeView *aTree, const QModelIndex &aNode, int aColumn) {
        ToggleCheckBox(aTree, aNode, aColumn);
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(FTree);
}

TframePrivilages::~TframePrivilages()
{
    // Tree, model and decorator are children that the base class destroys later, one after
    // another; the decorator is parted from the tree while all of them still exist.
    FDecorator->SetTreeView(nullptr);
}

bool TframePrivilages::HasReadOnlyState(int aTag)
{
    // The users-and-groups page (120) and the two session actions (110, 111) are all or nothing.
    if (aTag == 0 || aTag == 110 || aTag == 111 || aTag == 120)
        return false;
    return ShowsEnabled(aTag);
}

TPrivilege *TframePrivilages::NodePrivilege(const QModelIndex &aNode) const
{
    if (!aNode.isValid())
        return nullptr;
    return reinterpret_cast<TPrivilege *>(aNode.siblingAtColumn(colName).data(PrivilegeRole).value<quintptr>());
}

void TframePrivilages::Clear()
{
    // Rows go first: they point to privileges that FPrivileges owns and must not outlive them.
    FModel->removeRows(0, FModel->rowCount());
    FPrivileges.clear();
}

void TframePrivilages::AddNode(QStandardItem *aParent, std::unique_ptr<TPrivilege> aPrivilege)
{
    auto *name = new QStandardItem(aPrivilege->Caption());
    // The address stays valid after the move into FPrivileges below, and also when that vector
    // grows, because only the unique_ptr moves and not the TPrivilege.
    name->setData(QVariant::fromValue(reinterpret_cast<quintptr>(aPrivilege.get())), PrivilegeRole);
    QList<QStandardItem *> row{name, new QStandardItem, new QStandardItem};
    for (QStandardItem *cell : row)
        cell->setEditable(false);
    row[colEnabled]->setTextAlignment(Qt::AlignCenter);
    row[colReadOnly]->setTextAlignment(Qt::AlignCenter);
    (aParent ? aParent : FModel->invisibleRootItem())->appendRow(row);
    FPrivileges.push_back(std::move(aPrivilege));
    // Comes last because the item has a valid index only once its row is in the model.
    ShowFlags(name->index());
}

void TframePrivilages::AddNodes(QStandardItem *aParent, std::vector<std::unique_ptr<TPrivilegeTreeNode>> &aNodes)
{
    QStandardItem *root = aParent ? aParent : FModel->invisibleRootItem();
    for (std::unique_ptr<TPrivilegeTreeNode> &node : aNodes) {
        AddNode(aParent, std::move(node->Data));
        // The row just added is the last child of root and becomes the parent of the node's
        // children.
        AddNodes(root->child(root->rowCount() - 1), node->Children);
    }
}

void TframePrivilages::PrepareInterface(const TDatabaseItemList &APrivilegeList, bool AReadOnly, bool AGroupEditable)
{
    Clear();
    FTree->setUpdatesEnabled(false);
    // Only an editable tree gets the select-all row, and it must be the first root because
    // ToggleCheckBox applies it to the roots below. Both its flags start on, so the first click in
    // a column clears that column for the rows below.
    if (!AReadOnly) {
        std::unique_ptr<TPrivilege> all = Create<TPrivilege>();
        all->SetCaption(SelectAllCaption);
        all->SetPrivilegeTag(SelectAllTag);
        all->SetEnabled(true);
        all->SetReadOnly(true);
        AddNode(nullptr, std::move(all));
    }
    std::vector<std::unique_ptr<TPrivilegeTreeNode>> tree;
    FillPrivilegeTree(APrivilegeList, tree, FApplicationID);
    AddNodes(nullptr, tree);
    FTree->expandAll();
    SetControlColours(FTree, EditorColourScheme().Pair(AReadOnly));
    // EnableTree reads this later, so that enabling the tree does not make a read-only one
    // clickable.
    FReadOnly = AReadOnly;
    SetClickable(!AReadOnly);
    FTree->setColumnHidden(colReadOnly, !AGroupEditable);
    FTree->setEnabled(true);
    FTree->setUpdatesEnabled(true);
}

void TframePrivilages::SetClickable(bool aClickable)
{
    FModel->setHeaderData(colEnabled, Qt::Horizontal, aClickable, TCheckBoxDecorator::ColumnAllowClickRole);
    FModel->setHeaderData(colReadOnly, Qt::Horizontal, aClickable, TCheckBoxDecorator::ColumnAllowClickRole);
    FTree->viewport()->update();
}

void TframePrivilages::EnableTree(bool aEnable)
{
    FTree->setEnabled(aEnable);
    SetClickable(aEnable && !FReadOnly);
}

void TframePrivilages::ForEachNode(const std::function<void(const QModelIndex &)> &aVisit,
                                   const QModelIndex &aFrom) const
{
    // aFrom itself is not visited, and each parent comes before its children. A visitor may change
    // cells but must not add or remove rows, or the walk loses its place.
    for (int row = 0; row < FModel->rowCount(aFrom); ++row) {
        const QModelIndex node = FModel->index(row, colName, aFrom);
        aVisit(node);
        ForEachNode(aVisit, node);
    }
}

std::vector<QModelIndex> TframePrivilages::Nodes() const
{
    // These are plain indexes, good only until rows are added or removed.
    std::vector<QModelIndex> nodes;
    ForEachNode([&nodes](const QModelIndex &aNode) { nodes.push_back(aNode); });
    return nodes;
}

void TframePrivilages::ShowFlags(const QModelIndex &aNode)
{
    const TPrivilege *privilege = NodePrivilege(aNode);
    if (!privilege)
        return;
    const int tag = privilege->PrivilegeTag();
    // A cell whose tag has no such flag gets an empty text instead of "0" or "-1".
    FModel->setData(aNode.siblingAtColumn(colEnabled), ShowsEnabled(tag) ? FlagText(privilege->Enabled()) : QString());
    FModel->setData(aNode.siblingAtColumn(colReadOnly),
                    HasReadOnlyState(tag) ? FlagText(privilege->ReadOnly()) : QString());
}

void TframePrivilages::SyncNamesakes(const QModelIndex &aSource, bool aOnlyReadOnly)
{
    // Copies flags only, without going down to the children of a namesake, so it cannot set off
    // further rounds of copying.
    const TPrivilege *source = NodePrivilege(aSource);
    ForEachNode([&](const QModelIndex &aNode) {
        TPrivilege *other = NodePrivilege(aNode);
        if (aNode == aSource || other == source || other->PrivilegeTag() != source->PrivilegeTag())
            return;
        other->SetReadOnly(source->ReadOnly());
        if (!aOnlyReadOnly)
            other->SetEnabled(source->Enabled());
        ShowFlags(aNode);
    });
}

void TframePrivilages::ToggleCheckBox(QTreeView *, const QModelIndex &Node, int Column)
{
    const QModelIndex node = Node.siblingAtColumn(colName);
    TPrivilege *privilege = NodePrivilege(node);
    const bool clickable =
        FModel->headerData(Column, Qt::Horizontal, TCheckBoxDecorator::ColumnAllowClickRole).toBool();
    if (!privilege || !clickable || (Column != colEnabled && Column != colReadOnly)) {
        FTree->viewport()->update();
        return;
    }
    const int tag = privilege->PrivilegeTag();
    // A row can be clicked where it has no flag, for example in the read-only column of tag 110;
    // the privilege then stays as it is.
    if ((Column == colEnabled && !ShowsEnabled(tag)) || (Column == colReadOnly && !HasReadOnlyState(tag)))
        return;
    if (Column == colEnabled)
        privilege->SetEnabled(!privilege->Enabled());
    else
        privilege->SetReadOnly(!privilege->ReadOnly());
    ShowFlags(node);
    if (tag == SelectAllTag) {
        const bool value = Column == colEnabled ? privilege->Enabled() : privilege->ReadOnly();
        for (int row = node.row() + 1; row < FModel->rowCount(); ++row) {
            const QModelIndex sibling = FModel->index(row, colName);
            const auto apply = [&](const QModelIndex &aNode) {
                TPrivilege *other = NodePrivilege(aNode);
                if (other->PrivilegeTag() <= 0)
                    return;
                if (Column == colEnabled)
                    other->SetEnabled(value);
                else if (HasReadOnlyState(other->PrivilegeTag()))
                    other->SetReadOnly(value);
                ShowFlags(aNode);
                SyncNamesakes(aNode, false);
            };
            // ForEachNode leaves out its starting node, so the root is handled on its own first.
            apply(sibling);
            ForEachNode(apply, sibling);
        }
        return;
    }
    SyncNamesakes(node, false);
    // Read-only spreads downwards but its removal does not: ticking it on a parent ticks it on the
    // descendants that have the flag, clearing it leaves them as they are. The test looks at the
    // flag and not at the column, so a click on the access flag of a read-only parent sets its
    // descendants to read-only again.
    if (privilege->ReadOnly()) {
        ForEachNode(
            [this](const QModelIndex &aNode) {
                TPrivilege *child = NodePrivilege(aNode);
                if (!HasReadOnlyState(child->PrivilegeTag()))
                    return;
                child->SetReadOnly(true);
                ShowFlags(aNode);
                SyncNamesakes(aNode, true);
            },
            node);
    }
}

void TframePrivilages::GetValuesFromInterface(TDatabaseItemList &APrivilegeList) const
{
    ForEachNode([&APrivilegeList, this](const QModelIndex &aNode) {
        const TPrivilege *privilege = NodePrivilege(aNode);
        if (privilege->PrivilegeTag() <= 0)
            return;
        // The catalogue may list an action twice: every entry of the tag takes the node's flags.
        bool found = false;
        // An entry appended for one node is found again by a later node of the same tag, so a
        // missing tag is added once.
        for (int i = 0; i < APrivilegeList.Count(); ++i) {
            auto *entry = static_cast<TPrivilege *>(APrivilegeList.Items(i));
            if (entry->PrivilegeTag() != privilege->PrivilegeTag())
                continue;
            entry->SetEnabled(privilege->Enabled());
            entry->SetReadOnly(privilege->ReadOnly());
            found = true;
        }
        if (!found)
            APrivilegeList.Add(CopyOf(*privilege));
    });
}

void TframePrivilages::SetValuesToInterface(const TDatabaseItemList &APrivilegeList)
{
    ForEachNode([&APrivilegeList, this](const QModelIndex &aNode) {
        TPrivilege *privilege = NodePrivilege(aNode);
        if (privilege->PrivilegeTag() <= 0)
            return;
        const TPrivilege *entry = TPrivilege::Find(APrivilegeList, privilege->PrivilegeTag());
        // A tag missing from the list loses both flags, so nothing of the earlier state survives.
        // The select-all row is left out and keeps its ticks.
        privilege->SetEnabled(entry && entry->Enabled());
        privilege->SetReadOnly(entry && entry->ReadOnly());
        ShowFlags(aNode);
    });
    FTree->viewport()->update();
}
