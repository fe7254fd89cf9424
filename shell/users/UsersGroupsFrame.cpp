/*
 * Shows users under their groups in a tree, with a read-only panel beside it for the selected node
 * and a toolbar to add, edit, delete and reset passwords. Each node owns a copy of its group or
 * user, and the panels and editors work on that same object. NodeChanged picks the panel and sets
 * the buttons; SelectNode changes the current node silently and then calls it, so the panel is
 * filled once. PrepareInterface shows the first node at once, so the application id and the other
 * settings have to be in place before it.
 */
#include "shell/users/UsersGroupsFrame.h"

#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "core/widgets/InterfaceFont.h"
#include "shell/users/PasswordFrm.h"
#include "shell/users/TUserEditorFrame.h"
#include "shell/users/TUserGroupEditorFrame.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DeferredIcon.h"
#include "ui/widgets/EventBoundary.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int TreeWidth = 200;
constexpr int ToolButtonSize = 32;

// A tree node with the group or user it shows; the copy goes with the node.
class TUsersTreeNode final : public QTreeWidgetItem
{
public:
    explicit TUsersTreeNode(std::unique_ptr<TDatabaseItem> aObject) : Object(std::move(aObject)) {}

    // Null once EditUser has moved the user to another node, so code that reads a node has to
    // allow for null.
    std::unique_ptr<TDatabaseItem> Object;
};

QIcon UsersIcon(TUsersImage aImage)
{
    return dmCommon().imglUsers.Icon(aImage);
}

QIcon UserIcon(const TUser &aUser)
{
    return UsersIcon(aUser.Enable() ? uiUser : uiInactiveUser);
}

QIcon ToolbarIcon(TGlossaryGlyph aGlyph)
{
    // Without a glyph the button gets an empty icon and is identified by its tooltip.
    const std::unique_ptr<QImage> glyph = dmCommon().GetGlossaryBaseGlyph(aGlyph);
    return glyph ? TwoStateGlyphIcon(*glyph) : QIcon();
}

QToolButton *NewToolButton(const QString &aName, const QString &aHint, const QIcon &aIcon, QWidget *aParent)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(aName);
    button->setToolTip(aHint);
    button->setIcon(aIcon);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(ToolButtonSize + 10, ToolButtonSize);
    button->setAutoRaise(true);
    return button;
}

// A node's own copy of a listed group or user.
template <class T> std::unique_ptr<T> CopyOf(const T &aItem)
{
    // Clone hands over ownership through a base pointer, and release passes it on. The cast holds
    // only as long as Clone returns an object of the item's own class.
    return std::unique_ptr<T>(static_cast<T *>(aItem.Clone().release()));
}

// Takes the node out of the tree and frees it with its children and their objects.
void RemoveNode(QTreeWidget &aTree, QTreeWidgetItem *aNode)
{
    // A user node hangs under its group, while a group node has no parent, and Qt has a separate
    // take call for each case. Taking only detaches the node; the unique_ptr then frees it.
    QTreeWidgetItem *parent = aNode->parent();
    const std::unique_ptr<QTreeWidgetItem> taken(parent ? parent->takeChild(parent->indexOfChild(aNode))
                                                        : aTree.takeTopLevelItem(aTree.indexOfTopLevelItem(aNode)));
}

// A user listed without its details: read in full the first time it is shown.
constexpr int NotReadFlags = ~0;

} // namespace

// The toolbar is created with FClient as its parent and the buttons with FToolbar, so the class
// has to declare these members in that order: C++ initialises members by declaration, not by the
// order of this list.
TframeUsersGroups::TframeUsersGroups(QWidget *aParent)
    : QFrame(aParent), FTree(new QTreeWidget(this)), FClient(new QWidget(this)), FToolbar(new QWidget(FClient)),
      FAdd(NewToolButton(QStringLiteral("toolbtnAdd"), QStringLiteral("Dodaj"), ToolbarIcon(ggInsert), FToolbar)),
      FDelete(NewToolButton(QStringLiteral("toolbtnDel"), QStringLiteral("Usuń..."), ToolbarIcon(ggDelete), FToolbar)),
      FEdit(NewToolButton(QStringLiteral("toolbtnEdit"), QStringLiteral("Edytuj..."), ToolbarIcon(ggEdit), FToolbar)),
      FPassword(NewToolButton(QStringLiteral("toolbtnPassword"), QStringLiteral("Resetuj hasło..."),
                              ResourceIcon(QStringLiteral(":/icons/tango/24x24/actions/system-lock-screen.png")),
                              FToolbar)),
      FAddMenu(new QMenu(this)), FGroupPanel(new TframeUserGroup(FClient)), FUserPanel(new TframeUser(FClient))
{
    setObjectName(QStringLiteral("frameUserGroups"));
    resize(660, 379);

    FTree->setObjectName(QStringLiteral("tviewUsers"));
    FTree->setFixedWidth(TreeWidth);
    FTree->setHeaderHidden(true);
    FTree->setColumnCount(1);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont treeFont = InterfaceFont();
    treeFont.setPixelSize(13);
    FTree->setFont(treeFont);

    FClient->setObjectName(QStringLiteral("pClient"));
    FToolbar->setObjectName(QStringLiteral("toolbarPriv"));
    FAddMenu->setObjectName(QStringLiteral("pmenuAdd"));
    QAction *addGroup = FAddMenu->addAction(UsersIcon(uiGroup), QStringLiteral("grupa"));
    addGroup->setObjectName(QStringLiteral("miAddGroup"));
    QAction *addUser = FAddMenu->addAction(UsersIcon(uiUser), QStringLiteral("użytkownik"));
    addUser->setObjectName(QStringLiteral("miAddUser"));
    FAdd->setMenu(FAddMenu);
    FAdd->setPopupMode(QToolButton::InstantPopup);
    // Replaces the 42 by 32 set in NewToolButton with 52 by 32, as this button also draws a menu
    // arrow.
    FAdd->setFixedSize(ToolButtonSize + 20, ToolButtonSize);

    auto *tools = new QHBoxLayout(FToolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(2);
    for (QToolButton *button : {FAdd, FDelete, FEdit, FPassword})
        tools->addWidget(button);
    tools->addStretch(1);

    FGroupPanel->setObjectName(QStringLiteral("frameUserGroup"));
    FUserPanel->setObjectName(QStringLiteral("frameUser"));
    FGroupPanel->hide();
    FUserPanel->hide();
    auto *client = new QVBoxLayout(FClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(4);
    client->addWidget(FToolbar);
    client->addWidget(FGroupPanel, 1);
    client->addWidget(FUserPanel, 1);
    // Takes up the free height when both panels are hidden, so the toolbar stays at the top.
    client->addStretch(0);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(FTree);
    layout->addWidget(FClient, 1);

    connect(FTree, &QTreeWidget::currentItemChanged, this, &TframeUsersGroups::NodeChanged);
    connect(addGroup, &QAction::triggered, this, &TframeUsersGroups::AddGroup);
    connect(addUser, &QAction::triggered, this, &TframeUsersGroups::AddUser);
    connect(FEdit, &QToolButton::clicked, this, &TframeUsersGroups::EditSelected);
    connect(FDelete, &QToolButton::clicked, this, &TframeUsersGroups::DeleteSelected);
    connect(FPassword, &QToolButton::clicked, this, &TframeUsersGroups::ResetPassword);
    // Until a node is selected the frame looks as it does for an empty tree.
    HidePanels();
}

// The nodes free their objects with themselves.
TframeUsersGroups::~TframeUsersGroups() = default;

void TframeUsersGroups::SetApplicationID(int aValue)
{
    // Kept here as well as in the panels, because the editors' parameters and the user panel's
    // options are built from it.
    FApplicationID = aValue;
    FGroupPanel->SetApplicationID(aValue);
    FUserPanel->SetApplicationID(aValue);
}

TDatabaseItem *TframeUsersGroups::NodeObject(const QTreeWidgetItem *aNode)
{
    // A dynamic_cast of null gives null, so callers may pass a missing current item. The returned
    // object still belongs to the node.
    const auto *node = dynamic_cast<const TUsersTreeNode *>(aNode);
    return node ? node->Object.get() : nullptr;
}

TDatabaseItem *TframeUsersGroups::SelectedObject() const
{
    return NodeObject(FTree->currentItem());
}

void TframeUsersGroups::PrepareInterface()
{
    TDatabaseItemList list;
    TUser::AllUsersAndGroups(list, FdmMain);
    BuildTree(list);
}

// Expects each group's users to stand together, after their group. A user joins the latest group
// node when the ids match, otherwise a new group node is made for it: group 3, a user of 3 and a
// user of 5 give two nodes, the second created for the user of 5.
void TframeUsersGroups::BuildTree(TDatabaseItemList &aList)
{
    {
        // Keeps NodeChanged from running while the old nodes are freed and the tree is half built.
        const QSignalBlocker detached(FTree);
        FTree->clear();
        int lastGroupId = -1;
        QTreeWidgetItem *groupNode = nullptr;
        // Finds a group that stands elsewhere in the list, which spares a read from the server.
        const auto listedGroup = [&aList](int aId) -> const TUserGroup * {
            for (const TDatabaseItem *item : aList)
                if (const auto *group = dynamic_cast<const TUserGroup *>(item); group && group->Id() == aId)
                    return group;
            return nullptr;
        };
        for (const TDatabaseItem *item : aList) {
            if (const auto *group = dynamic_cast<const TUserGroup *>(item)) {
                groupNode = AddGroupNode(CopyOf(*group));
                lastGroupId = group->Id();
                continue;
            }
            const auto *user = dynamic_cast<const TUser *>(item);
            // The web portal's account and, through it, its group stay out of sight.
            if (!user || user->Login() == WebUserLogin)
                continue;
            if (user->GroupId() != lastGroupId) {
                std::unique_ptr<TUserGroup> group;
                if (const TUserGroup *listed = listedGroup(user->GroupId())) {
                    group = CopyOf(*listed);
                } else {
                    group = Create<TUserGroup>();
                    group->SetdmMain(FdmMain);
                    // A group the server does not have keeps the id and the name the user knew;
                    // users of no group at all are gathered under a node saying so.
                    const bool read = group->ReadFromDatabase(user->GroupId());
                    // Asked for group 7, a read that fails or comes back with id 0 or 8 counts as
                    // not found, and the node is given id 7.
                    if (!read || group->Id() <= 0 || group->Id() != user->GroupId()) {
                        group->SetId(user->GroupId());
                        group->SetName(user->GroupName().isEmpty() ? NoGroupCaption : user->GroupName());
                    }
                }
                groupNode = AddGroupNode(std::move(group));
                lastGroupId = user->GroupId();
            }
            AddUserNode(groupNode, CopyOf(*user));
        }
        // The nodes hold their own copies, so the listed items are no longer needed.
        aList.Clear();
        FTree->expandAll();
    }
    // Runs after the signals are back on. An empty tree has no item 0, and the null then makes
    // NodeChanged hide both panels.
    SelectNode(FTree->topLevelItem(0));
}

QTreeWidgetItem *TframeUsersGroups::AddGroupNode(std::unique_ptr<TUserGroup> aGroup)
{
    aGroup->SetdmMain(FdmMain);
    // The name has to be read before the move, which leaves aGroup null; AddUserNode reads its
    // name and icon early for the same reason.
    const QString name = aGroup->Name();
    auto node = std::make_unique<TUsersTreeNode>(std::move(aGroup));
    node->setText(0, name);
    node->setIcon(0, UsersIcon(uiGroup));
    FTree->addTopLevelItem(node.get());
    return node.release(); // the tree's now
}

QTreeWidgetItem *TframeUsersGroups::AddUserNode(QTreeWidgetItem *aGroupNode, std::unique_ptr<TUser> aUser)
{
    aUser->SetdmMain(FdmMain);
    const QString name = aUser->Name();
    const QIcon icon = UserIcon(*aUser);
    auto node = std::make_unique<TUsersTreeNode>(std::move(aUser));
    node->setText(0, name);
    node->setIcon(0, icon);
    aGroupNode->addChild(node.get());
    aGroupNode->setExpanded(true);
    return node.release(); // the group node's now
}

// Searches the top level only, where the groups sit. A null result means the group is not shown in
// the tree, and callers have to handle it.
QTreeWidgetItem *TframeUsersGroups::GroupNode(int aGroupId) const
{
    for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = FTree->topLevelItem(i);
        if (const auto *group = dynamic_cast<const TUserGroup *>(NodeObject(node)); group && group->Id() == aGroupId)
            return node;
    }
    return nullptr;
}

QTreeWidgetItem *TframeUsersGroups::SelectedGroupNode() const
{
    QTreeWidgetItem *node = FTree->currentItem();
    // A selected user stands for its group, so adding a user works the same from either kind of
    // node.
    if (node && dynamic_cast<const TUser *>(NodeObject(node)))
        node = node->parent();
    return node && dynamic_cast<const TUserGroup *>(NodeObject(node)) ? node : nullptr;
}

void TframeUsersGroups::SelectNode(QTreeWidgetItem *aNode)
{
    {
        // With the signal let through, a change of node would fill the panel twice. When the node
        // is already current there would be no signal at all, so the direct call below is what
        // refreshes the panel.
        const QSignalBlocker quiet(FTree);
        FTree->setCurrentItem(aNode);
    }
    NodeChanged();
}

void TframeUsersGroups::HidePanels()
{
    FGroupPanel->hide();
    FUserPanel->hide();
    FDelete->setEnabled(false);
    FEdit->setEnabled(false);
    FPassword->hide();
}

bool TframeUsersGroups::IsCurrentUser(const TUser &aUser) const
{
    // Without a current user nobody counts as oneself, and the limits in ShowUser that depend on
    // it do not apply.
    return FCurrentUser && FCurrentUser->Id() == aUser.Id();
}

void TframeUsersGroups::NodeChanged()
{
    const TBusyCursor busy;
    TDatabaseItem *object = SelectedObject();
    if (auto *group = dynamic_cast<TUserGroup *>(object))
        ShowGroup(*group);
    else if (auto *user = dynamic_cast<TUser *>(object))
        ShowUser(*user);
    else
        HidePanels();
}

void TframeUsersGroups::ShowGroup(TUserGroup &aGroup)
{
    FUserPanel->hide();
    FGroupPanel->SetdmMain(FdmMain);
    FGroupPanel->PrepareInterface(&aGroup, true, {});
    FGroupPanel->show();
    // NodeChanged passes in the current node's object, so this is the group's own node. Its
    // children are the group's users, and a group can be deleted only when it has none.
    const QTreeWidgetItem *node = FTree->currentItem();
    FDelete->setEnabled(aGroup.Editable() && node->childCount() == 0);
    FEdit->setEnabled(aGroup.Editable());
    FPassword->hide();
}

void TframeUsersGroups::ShowUser(TUser &aUser)
{
    // The flags double as a marker: all bits set means that only the listed data is present. A
    // successful read sets them to 0, so selecting the user again causes no further read.
    if (aUser.Flags() == NotReadFlags) {
        bool read = false;
        // A user that cannot be read is shown as the list gave it, and read again next time.
        AtEventBoundary([&read, &aUser] { read = aUser.ReadFromDatabase(aUser.Id()); });
        // The variable stays false both when the read reports failure and when it throws, so
        // either way the marker is put back.
        aUser.SetFlags(read ? 0 : NotReadFlags);
    }
    FGroupPanel->hide();
    FUserPanel->SetdmMain(FdmMain);
    FUserPanel->SetPerson(FPerson);
    // The options have to be set before PrepareInterface, which takes them. Light is true for this
    // read-only view, while AddUser and EditUser pass false for the editor.
    FUserPanel->SetOptions({.Authentication = FAuthentication, .Light = true, .ApplicationID = FApplicationID});
    FUserPanel->PrepareInterface(&aUser, true, {});
    // The button needs both a person and a registered editor; otherwise the one left from the user
    // shown before is hidden.
    const TUserPersonEditor personEditor = FPerson ? Screens().UserPersonEditor() : TUserPersonEditor();
    // The callback keeps a reference to the user owned by the tree node, so it must not outlive
    // that user. Showing another user replaces or hides it.
    if (personEditor)
        FUserPanel->ShowPersonButton([this, personEditor, &aUser] { personEditor(*FUserPanel, aUser); });
    else
        FUserPanel->HidePersonButton();
    FUserPanel->show();
    const bool self = IsCurrentUser(aUser);
    // People cannot delete or edit their own account here, whatever the removable flag says.
    FDelete->setEnabled(aUser.Removable() && !self);
    FEdit->setEnabled(aUser.Removable() && !self);
    FPassword->show();
    // A reset makes sense only for the program's own logins, which is authentication 0; with
    // domain logins the button stays visible but disabled.
    FPassword->setEnabled(!self && FAuthentication == 0);
}

int TframeUsersGroups::EditorTop() const
{
    // This frame's own window stands in when no window of the application is active. A window top
    // at 200 gives 150, and one at 30 gives -20, so the result can be negative.
    const QWidget *active = QApplication::activeWindow() ? QApplication::activeWindow() : window();
    return active->frameGeometry().top() - 50;
}

int TframeUsersGroups::EditorLeft() const
{
    const QWidget *active = QApplication::activeWindow() ? QApplication::activeWindow() : window();
    return active->frameGeometry().left() + 100;
}

void TframeUsersGroups::AddGroup()
{
    std::unique_ptr<TUserGroup> group = Create<TUserGroup>();
    group->SetdmMain(FdmMain);
    // On cancel the unique_ptr frees the new group and the tree stays as it was.
    if (!group->UserInsert({Variant(FApplicationID)}, EditorTop(), EditorLeft()))
        return;
    QTreeWidgetItem *node = AddGroupNode(std::move(group));
    SelectNode(node);
    FTree->setFocus();
}

void TframeUsersGroups::AddUser()
{
    std::unique_ptr<TUser> user = Create<TUser>();
    user->SetdmMain(FdmMain);
    // ShowUser enables the edit and delete buttons only for removable users, so without this a
    // user just added could not be changed from the tree.
    user->SetRemovable(true);
    // The selected group is only a starting value: the user begins with its id, name and
    // privileges, and the editor may change them. Without a selection the user starts with no
    // group set here.
    if (const QTreeWidgetItem *groupNode = SelectedGroupNode()) {
        const auto &group = static_cast<const TUserGroup &>(*NodeObject(groupNode));
        user->SetGroupId(group.Id());
        user->SetGroupName(group.Name());
        TPrivilege::AssignPrivilegeList(group.Privileges(), user->Privileges());
    }
    // The values are positional, in the order of TUserFrameOptions: authentication, light,
    // application id.
    if (!user->UserInsert({Variant(FAuthentication), Variant(false), Variant(FApplicationID)}, EditorTop(),
                          EditorLeft()))
        return;
    // A user put into a group the tree does not show appears when the tree is built again.
    QTreeWidgetItem *groupNode = GroupNode(user->GroupId());
    // The insert has already succeeded here; only the node is left out, and the local object is
    // freed.
    if (!groupNode)
        return;
    QTreeWidgetItem *node = AddUserNode(groupNode, std::move(user));
    SelectNode(node);
    FTree->setFocus();
}

void TframeUsersGroups::EditSelected()
{
    QTreeWidgetItem *node = FTree->currentItem();
    TDatabaseItem *object = NodeObject(node);
    if (auto *user = dynamic_cast<TUser *>(object))
        EditUser(node, *user);
    else if (auto *group = dynamic_cast<TUserGroup *>(object))
        EditGroup(node, *group);
}

void TframeUsersGroups::EditUser(QTreeWidgetItem *aNode, TUser &aUser)
{
    // Has to be taken before the editor runs, because UserEdit changes aUser itself.
    const int oldGroupId = aUser.GroupId();
    if (!aUser.UserEdit({Variant(FAuthentication), Variant(false), Variant(FApplicationID)}, EditorTop(), EditorLeft()))
        return;
    aNode->setText(0, aUser.Name());
    aNode->setIcon(0, UserIcon(aUser));
    // Null covers two cases: the group did not change, or the new group is not in the tree. In
    // both the node stays where it is and only the panel is refreshed.
    QTreeWidgetItem *newGroupNode = aUser.GroupId() == oldGroupId ? nullptr : GroupNode(aUser.GroupId());
    if (!newGroupNode) {
        NodeChanged();
        return;
    }
    // The user moves under its new group: the object goes with it to a new node.
    auto &oldNode = static_cast<TUsersTreeNode &>(*aNode);
    // Releasing leaves the old node with a null object, so removing that node later does not free
    // the user now held by the new one.
    std::unique_ptr<TUser> moved(static_cast<TUser *>(oldNode.Object.release()));
    QTreeWidgetItem *node = AddUserNode(newGroupNode, std::move(moved));
    // The new node is selected before the old one goes. Removing the node while it is still
    // current would make the tree choose another and signal that change.
    SelectNode(node);
    RemoveNode(*FTree, aNode);
    FTree->setFocus();
}

void TframeUsersGroups::EditGroup(QTreeWidgetItem *aNode, TUserGroup &aGroup)
{
    if (!aGroup.UserEdit({Variant(FApplicationID)}, EditorTop(), EditorLeft()))
        return;
    aNode->setText(0, aGroup.Name());
    // Saving the group may have given its users the group's privileges.
    for (int i = 0; i < aNode->childCount(); ++i) {
        QTreeWidgetItem *child = aNode->child(i);
        if (auto *user = dynamic_cast<TUser *>(NodeObject(child)); user && user->ReadFromDatabase(user->Id())) {
            // Marks the user as read in full, so ShowUser does not fetch it again. A user whose
            // read fails keeps its old text, icon and flags.
            user->SetFlags(0);
            child->setText(0, user->Name());
            child->setIcon(0, UserIcon(*user));
        }
    }
    // The current node is still the same, so the tree sends no signal and the panel has to be
    // refreshed directly.
    NodeChanged();
}

void TframeUsersGroups::DeleteSelected()
{
    QTreeWidgetItem *node = FTree->currentItem();
    TDatabaseItem *object = NodeObject(node);
    if (!object || !AskYesNo(DeleteQuestion))
        return;
    const bool isUser = dynamic_cast<const TUser *>(object) != nullptr;
    // The tree is touched only after the database has accepted the deletion, so after a refusal
    // the node and its selection remain.
    if (!object->DeleteFromDatabase(object->Id(), FdmMain)) {
        UserMessages().ShowError(isUser ? UserNotDeleted : GroupNotDeleted);
        return;
    }
    // Has to be found while the node is still in the tree. Above a user stands another user or the
    // group itself, so deleting a group's first user selects the group. After a group is deleted
    // the first node is selected.
    QTreeWidgetItem *next = isUser ? FTree->itemAbove(node) : nullptr;
    {
        // Otherwise the tree would move to a neighbour by itself and NodeChanged would fill a
        // panel that SelectNode is about to fill. The node's object is freed here too, so neither
        // it nor the node may be used afterwards.
        const QSignalBlocker quiet(FTree);
        RemoveNode(*FTree, node);
    }
    SelectNode(next ? next : FTree->topLevelItem(0));
}

void TframeUsersGroups::ResetPassword()
{
    const auto *user = dynamic_cast<const TUser *>(SelectedObject());
    if (!user)
        return;
    TfrmPassword dialog(window());
    dialog.SetUser(*user);
    dialog.SetPasswordReset(true);
    // The outcome is not needed, since no node's text or icon depends on the password.
    dialog.exec();
}
