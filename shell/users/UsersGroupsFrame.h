#pragma once

#include <QFrame>
#include <QString>

#include <memory>

class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDatabaseItem;
class TDatabaseItemList;
class TdmMain;
class TframeUser;
class TframeUserGroup;
class TUser;
class TUserGroup;

// The users-and-groups page: every group with its users as a tree, the selected group or user
// read-only on the right, and the toolbar that adds, edits and deletes them and resets a user's
// password. Each tree node owns a copy of its group or user.
class TframeUsersGroups final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeUsersGroups)

public:
    // The web portal's own account: never shown here.
    static inline const QString WebUserLogin = QStringLiteral("wwwwebuser");
    static inline const QString DeleteQuestion = QStringLiteral("Usunąć wpis?");
    static inline const QString UserNotDeleted = QStringLiteral("Użytkownik nie może być usuniety!");
    static inline const QString GroupNotDeleted = QStringLiteral("Grupa nie może być usunieta!");
    // The node of users whose group the server does not have.
    static inline const QString NoGroupCaption = QStringLiteral("(brak grupy)");

    explicit TframeUsersGroups(QWidget *aParent = nullptr);
    ~TframeUsersGroups() override;

    QTreeWidget *tviewUsers() const { return FTree; }
    QWidget *toolbarPriv() const { return FToolbar; }
    QToolButton *toolbtnAdd() const { return FAdd; }
    QToolButton *toolbtnDel() const { return FDelete; }
    QToolButton *toolbtnEdit() const { return FEdit; }
    QToolButton *toolbtnPassword() const { return FPassword; }
    QMenu *pmenuAdd() const { return FAddMenu; }
    TframeUserGroup *frameUserGroup() const { return FGroupPanel; }
    TframeUser *frameUser() const { return FUserPanel; }

    // The logged-in user (not owned): it can neither edit, delete nor reset itself here.
    TUser *CurrentUser() const { return FCurrentUser; }
    void SetCurrentUser(TUser *aUser) { FCurrentUser = aUser; }
    // 0: the program's own logins; otherwise the operating system's domain logins, whose
    // passwords are not the program's to reset.
    int Authentication() const { return FAuthentication; }
    void SetAuthentication(int aValue) { FAuthentication = aValue; }
    int ApplicationID() const { return FApplicationID; }
    void SetApplicationID(int aValue);
    TdmMain *dmMain() const { return FdmMain; }
    void SetdmMain(TdmMain *aValue) { FdmMain = aValue; }
    // The person record the users are edited for (not owned); only then the user panel shows its
    // person button.
    TDatabaseItem *Person() const { return FPerson; }
    void SetPerson(TDatabaseItem *aPerson) { FPerson = aPerson; }

    // Reads the groups and users from the server and builds the tree.
    void PrepareInterface();
    // Builds the tree from aList (groups and users in the server's order); a user whose group is
    // not in the list brings its group, read from the server. aList is emptied.
    void BuildTree(TDatabaseItemList &aList);

    // The group or user of a node; nullptr for none.
    static TDatabaseItem *NodeObject(const QTreeWidgetItem *aNode);
    TDatabaseItem *SelectedObject() const;

    void AddGroup();
    void AddUser();
    void EditSelected();
    void DeleteSelected();
    void ResetPassword();

private:
    QTreeWidgetItem *AddGroupNode(std::unique_ptr<TUserGroup> aGroup);
    QTreeWidgetItem *AddUserNode(QTreeWidgetItem *aGroupNode, std::unique_ptr<TUser> aUser);
    QTreeWidgetItem *GroupNode(int aGroupId) const;
    // The group node of the selection: the node itself or the parent of a user.
    QTreeWidgetItem *SelectedGroupNode() const;
    void SelectNode(QTreeWidgetItem *aNode);
    void NodeChanged();
    void ShowGroup(TUserGroup &aGroup);
    void ShowUser(TUser &aUser);
    void HidePanels();
    bool IsCurrentUser(const TUser &aUser) const;
    // The editors open 100 pixels right of and 50 above the active window's corner.
    int EditorTop() const;
    int EditorLeft() const;
    void EditUser(QTreeWidgetItem *aNode, TUser &aUser);
    void EditGroup(QTreeWidgetItem *aNode, TUserGroup &aGroup);

    QTreeWidget *FTree;
    QWidget *FClient;
    QWidget *FToolbar;
    QToolButton *FAdd;
    QToolButton *FDelete;
    QToolButton *FEdit;
    QToolButton *FPassword;
    QMenu *FAddMenu;
    TframeUserGroup *FGroupPanel;
    TframeUser *FUserPanel;
    TUser *FCurrentUser = nullptr;
    TdmMain *FdmMain = nullptr;
    TDatabaseItem *FPerson = nullptr;
    int FAuthentication = 0;
    int FApplicationID = -1;
};
