// The users-and-groups page against the project's server: the tree of groups and users without
// the web portal's account, what the logged-in user may not do to itself, a group with users
// kept, deleting with its question and the server's refusals, adding a user whose password
// logs on, moving a user to another group, resetting a password and the password rules.
#include "core/lpc/LPCParameterClasses.h"
#include "core/users/DBClassesUsersHelper.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "shell/params/editors/ParameterEditors.h"
#include "shell/users/PasswordFrm.h"
#include "shell/users/TUserEditorFrame.h"
#include "shell/users/TUserEditorFrm.h"
#include "shell/users/TUserGroupEditorFrame.h"
#include "shell/users/TUserGroupEditorFrm.h"
#include "shell/users/UserAdministration.h"
#include "shell/users/UsersGroupsFrame.h"
#include "shell/users/UsersGroupsFrm.h"
#include "tests/shell/users/UserEditorsFixture.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/CopyMessageDialog.h"
#include "ui/wizard/BaseWizard.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Drives the real page widgets against the test server and checks the outcome in three places: the
// tree rendered as text, the messages collected in Messages, and the requests in the harness
// journal. SetUp logs the administrator on and stores its record before a test opens the page with
// OpenPage. A test then selects a node by caption, presses a button or triggers a menu entry, and
// compares. Where that opens a modal window, a TModalAnswers object has to exist before the press.
class UsersGroupsPage : public UserEditorsFixture
{
protected:
    // The parameter cache is reached without an object, so it is shared between tests. It is
    // emptied on both sides of a test, so that parameters read in one do not show up in the next.
    UsersGroupsPage() { ClearLPCParameterCache(); }
    ~UsersGroupsPage() override { ClearLPCParameterCache(); }

    // The logged-in administrator "jan" joins the demo's administrators, as the program stores it.
    void SetUp() override
    {
        // The same object that OpenPage later hands to the page, so the log-on done here is the
        // one the page works under.
        TUser *self = CurrentTUser();
        QString message;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a test does not run
        // without a logged-on user.
        ASSERT_TRUE(self->Logon(TServerHarness::UserPassword, message)) << message.toStdString();
        self->SetdmMain(DataModule.get());
        std::unique_ptr<TUserGroup> administrators = Create<TUserGroup>();
        ASSERT_TRUE(administrators->ReadFromDatabase(GroupId(QStringLiteral("Administratorzy"))));
        std::unique_ptr<TUser> stored = Create<TUser>();
        // Taking over the id of the logged-in user makes this the record of that very account.
        // StoreUser sets no id and reads it back after the write instead.
        stored->SetId(self->Id());
        stored->SetName(SelfName());
        stored->SetLogin(TServerHarness::UserLogin);
        stored->SetGroupId(administrators->Id());
        stored->SetEnable(true);
        stored->SetRemovable(true);
        // The record gets the group's privileges as well as its id; setting the group id alone
        // would not fill the user's own list.
        TPrivilege::AssignPrivilegeList(administrators->Privileges(), stored->Privileges());
        ASSERT_TRUE(stored->WriteToDatabase());
        // The requests made above would otherwise be counted by ProcedureCalls.
        Harness.ClearJournal();
    }

    // A user stored the way the program stores one.
    int StoreUser(const QString &aName, const QString &aLogin, int aGroupId, bool aEnabled = true)
    {
        // The failure check is EXPECT_TRUE because the ASSERT macros need a function returning
        // void. After a failed write the method still returns an id, so a caller that depends on
        // the record checks the value itself.
        std::unique_ptr<TUser> user = Create<TUser>();
        user->SetName(aName);
        user->SetLogin(aLogin);
        user->SetPassword(QStringLiteral("Start1Haslo"));
        user->SetGroupId(aGroupId);
        user->SetEnable(aEnabled);
        user->SetRemovable(true);
        EXPECT_TRUE(user->WriteToDatabase());
        return user->Id();
    }
    int StoreGroup(const QString &aName)
    {
        // SetEditable(true) is what lets the page offer editing and deletion for this group; the
        // button table expects both for "Kontrolerzy".
        std::unique_ptr<TUserGroup> group = Create<TUserGroup>();
        group->SetName(aName);
        group->SetEditable(true);
        EXPECT_TRUE(group->WriteToDatabase());
        return group->Id();
    }
    // Asks for the list of groups on each call instead of looking at the page's tree, so it can
    // confirm what the server holds after a change. It returns the id of the first group whose
    // name matches exactly and 0 when there is none; tests use the 0 both as a guard and as proof
    // of deletion.
    int GroupId(const QString &aName) const
    {
        TStringList groups(true);
        TUserGroup::AllGroupsLight(groups, DataModule.get());
        for (int i = 0; i < groups.Count(); ++i)
            if (groups.Strings(i) == aName)
                return static_cast<TUserGroup *>(groups.Objects(i))->Id();
        return 0;
    }
    // The form gets no parent and belongs to the caller. The default authentication 0 lets a
    // password be reset; with 1 the button for it is shown but disabled.
    std::unique_ptr<TfrmUsersGroups> OpenPage(int aAuthentication = 0)
    {
        return std::make_unique<TfrmUsersGroups>(nullptr, CurrentTUser(), aAuthentication, 9);
    }
    // Groups at the top level, their users indented, each with its image: G group, U active
    // user, I inactive one.
    static QStringList TreeText(const TframeUsersGroups &aPage)
    {
        QStringList lines;
        const QTreeWidget &tree = *aPage.tviewUsers();
        // QIcon has no comparison for equality, so the icon is rendered at 16 by 16 and compared
        // pixel by pixel with the list images. An icon that matches none gives "?", which makes a
        // wrong image visible in the compared text instead of stopping the test.
        const auto mark = [](const QTreeWidgetItem &aNode) {
            const QImage shown = aNode.icon(0).pixmap(16, 16).toImage();
            // The first element names std::pair and so fixes the element type; the other two
            // braces are converted to it.
            for (const auto &[image, letter] : {std::pair{uiGroup, 'G'}, {uiUser, 'U'}, {uiInactiveUser, 'I'}})
                if (shown == dmCommon().imglUsers.Icon(image).pixmap(16, 16).toImage())
                    return QString(QLatin1Char(letter));
            return QStringLiteral("?");
        };
        // Builds one line per node in display order, for example "G Urzędnicy" followed by "  U
        // Anna Nowak". The two leading spaces are part of the expected strings. Only two levels
        // are walked, so a node below a user would not appear.
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem &group = *tree.topLevelItem(i);
            lines << mark(group) + QLatin1Char(' ') + group.text(0);
            for (int j = 0; j < group.childCount(); ++j)
                lines << QStringLiteral("  ") + mark(*group.child(j)) + QLatin1Char(' ') + group.child(j)->text(0);
        }
        return lines;
    }
    // Searches the captions of groups and users together and takes the first exact match, so a
    // caption used in a test has to be unique in the tree. Null means no such node, which the
    // deletion test uses as its proof.
    static QTreeWidgetItem *Node(const TframeUsersGroups &aPage, const QString &aCaption)
    {
        const QList<QTreeWidgetItem *> found =
            aPage.tviewUsers()->findItems(aCaption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Makes the node current, which is how the page learns of a selection. ASSERT_NE leaves only
    // this function: after a missing caption the test is marked failed but goes on with the
    // earlier selection.
    static void Select(TframeUsersGroups &aPage, const QString &aCaption)
    {
        QTreeWidgetItem *node = Node(aPage, aCaption);
        ASSERT_NE(node, nullptr) << aCaption.toStdString();
        aPage.tviewUsers()->setCurrentItem(node);
    }
    // Finds the action by its object name, not its caption, so a changed menu text does not affect
    // it. A changed object name gives null.
    static QAction *AddMenuEntry(const TframeUsersGroups &aPage, const char *aName)
    {
        return aPage.pmenuAdd()->findChild<QAction *>(QLatin1String(aName));
    }
    // The requests that name the stored procedure, in the target or in the body.
    int ProcedureCalls(const QByteArray &aName) const
    {
        // An entry counts once even if the name stands in both target and body. The match is by
        // substring, so a longer procedure name that contains this one counts too. The journal
        // keeps growing during a test, so callers take a count first and compare the difference.
        int calls = 0;
        for (const server::JournalEntry &entry : Harness.Journal())
            calls += entry.target.contains(aName) || entry.body.contains(aName) ? 1 : 0;
        return calls;
    }
    // Adds up user and group deletions, so one unchanged number shows that neither kind was sent.
    int DeleteRequests() const
    {
        return ProcedureCalls("ADMIN_HTTPUserAndUser_Delete") + ProcedureCalls("ADMIN_UserGroup_Delete");
    }
    // The logged-in user, and the demo's other administrator.
    static QString SelfName() { return QStringLiteral("Jan Kowalski"); }
    static QString OtherAdmin() { return QStringLiteral("Administrator"); }
    // The first three lines that TreeText gives for the demo data after SetUp. "Jan Kowalski" is
    // there because SetUp stored that account in the group.
    static QStringList AdministratorsNodes()
    {
        return {QStringLiteral("G Administratorzy"), QStringLiteral("  U Jan Kowalski"),
                QStringLiteral("  U Administrator")};
    }
};

TEST_F(UsersGroupsPage, GroupsWithTheirUsersAndNoWebPortalAccount)
{
    const int clerks = GroupId(QStringLiteral("Urzędnicy"));
    ASSERT_GT(clerks, 0);
    // The account goes into the same group as "Anna Nowak", who is expected in the tree, so its
    // absence comes from the account itself and not from its group.
    StoreUser(QStringLiteral("Portal WWW"), TframeUsersGroups::WebUserLogin, clerks);
    StoreUser(QStringLiteral("Piotr Zawieszony"), QStringLiteral("piotr"), clerks, false);
    const std::unique_ptr<TfrmUsersGroups> form = OpenPage();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Grupy i użytkownicy"));
    const TframeUsersGroups &page = *form->frameUserGroups();
    EXPECT_EQ(TreeText(page),
              (AdministratorsNodes() + QStringList{QStringLiteral("G Urzędnicy"), QStringLiteral("  U Anna Nowak"),
                                                   QStringLiteral("  I Piotr Zawieszony")}));
    // The first node is selected and shown read-only.
    EXPECT_EQ(page.tviewUsers()->currentItem(), page.tviewUsers()->topLevelItem(0));
    // isHidden() is used because the form is never shown: isVisible() would be false for both
    // frames, whichever the page had chosen.
    EXPECT_FALSE(page.frameUserGroup()->isHidden());
    EXPECT_TRUE(page.frameUser()->isHidden());
    EXPECT_TRUE(page.frameUserGroup()->ReadOnly());
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

TEST_F(UsersGroupsPage, AUserOutsideTheListBringsItsGroupFromTheServerButTheWebAccountDoesNot)
{
    const int clerks = GroupId(QStringLiteral("Urzędnicy"));
    const int admins = GroupId(QStringLiteral("Administratorzy"));
    const std::unique_ptr<TfrmUsersGroups> form = OpenPage();
    TframeUsersGroups &page = *form->frameUserGroups();
    // Makes users that exist only in memory, with no write to the server. The page has to work out
    // the tree from the login and the group id given here.
    const auto listUser = [](const QString &aName, const QString &aLogin, int aGroupId) {
        std::unique_ptr<TUser> user = Create<TUser>();
        user->SetName(aName);
        user->SetLogin(aLogin);
        user->SetGroupId(aGroupId);
        user->SetEnable(true);
        user->SetFlags(~0);
        return user;
    };
    // Three users with three different group ids: the administrators' for the web account, the
    // clerks' for "Anna Nowak", and 0 for the user who has no group.
    TDatabaseItemList list;
    list.Add(listUser(QStringLiteral("Portal WWW"), TframeUsersGroups::WebUserLogin, admins));
    list.Add(listUser(QStringLiteral("Anna Nowak"), server::DemoClerk::Login, clerks));
    list.Add(listUser(QStringLiteral("Bez Grupy"), QStringLiteral("bezgrupy"), 0));
    // Counted after the page was opened, so group reads made while opening do not enter the
    // difference.
    const int groupReads = ProcedureCalls("ADMIN_UserGroup_Get");
    // BuildTree empties the list it is given, so its items must not be reached through the list
    // afterwards.
    page.BuildTree(list);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(TreeText(page),
              (QStringList{QStringLiteral("G Urzędnicy"), QStringLiteral("  U Anna Nowak"),
                           QStringLiteral("G ") + TframeUsersGroups::NoGroupCaption, QStringLiteral("  U Bez Grupy")}));
    // Two of the three listed users lead to a group read. Reading the web account's group as well
    // would make the difference three.
    EXPECT_EQ(ProcedureCalls("ADMIN_UserGroup_Get"), groupReads + 2) << "the web account's group is not read";
    Select(page, TframeUsersGroups::NoGroupCaption);
    EXPECT_FALSE(page.toolbtnEdit()->isEnabled()) << "no group to edit";
    EXPECT_FALSE(page.toolbtnDel()->isEnabled());
    // The cast gives null for a node that carries no object or carries a user, and the assertion
    // below then stops the test before the pointer is used.
    const auto *group =
        dynamic_cast<TUserGroup *>(TframeUsersGroups::NodeObject(Node(page, QStringLiteral("Urzędnicy"))));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Id(), clerks);
    // A fresh read serves as the reference: the group that the page fetched for its node must have
    // the same name and privileges.
    std::unique_ptr<TUserGroup> stored = Create<TUserGroup>();
    ASSERT_TRUE(stored->ReadFromDatabase(clerks));
    EXPECT_EQ(group->Name(), stored->Name());
    // Keeps the comparison below from succeeding on two empty lists.
    EXPECT_GT(group->Privileges().Count(), 0);
    EXPECT_TRUE(TPrivilege::PrivilegesIsEqual(group->Privileges(), stored->Privileges()));
}

TEST_F(UsersGroupsPage, WhatTheButtonsAllowForEachNode)
{
    // Stored before the loop opens its pages, so each of them lists this group without users.
    const int empty = StoreGroup(QStringLiteral("Kontrolerzy"));
    ASSERT_GT(empty, 0);
    // PasswordShown and Password are separate because the button can be visible yet disabled, as
    // for the logged-in user. For a group the button is hidden and the Password column is not
    // checked.
    const struct
    {
        int Authentication;
        QString Node;
        bool Delete;
        bool Edit;
        bool PasswordShown;
        bool Password;
    } cases[] = {
        {0, SelfName(), false, false, true, false}, // the logged-in user itself
        {0, OtherAdmin(), true, true, true, true},
        {0, QStringLiteral("Anna Nowak"), true, true, true, true},
        {1, QStringLiteral("Anna Nowak"), true, true, true, false}, // domain logins: never reset here
        {1, SelfName(), false, false, true, false},
        {0, QStringLiteral("Urzędnicy"), false, true, false, false},        // it has users
        {0, QStringLiteral("Administratorzy"), false, false, false, false}, // read-only
        {0, QStringLiteral("Kontrolerzy"), true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Node.toStdString() + " authentication " + std::to_string(c.Authentication));
        // A new page for each row, since the authentication mode is given on construction and a
        // selection from the previous row must not carry over.
        const std::unique_ptr<TfrmUsersGroups> form = OpenPage(c.Authentication);
        TframeUsersGroups &page = *form->frameUserGroups();
        Select(page, c.Node);
        EXPECT_EQ(page.toolbtnDel()->isEnabled(), c.Delete);
        EXPECT_EQ(page.toolbtnEdit()->isEnabled(), c.Edit);
        EXPECT_EQ(!page.toolbtnPassword()->isHidden(), c.PasswordShown);
        if (c.PasswordShown) {
            EXPECT_EQ(page.toolbtnPassword()->isEnabled(), c.Password);
        }
        // Taken from the selected object and not from the table, so the two checks below require
        // exactly one of the frames: for "Anna Nowak" the user frame, for "Urzędnicy" the group
        // frame.
        const bool user = dynamic_cast<TUser *>(page.SelectedObject()) != nullptr;
        EXPECT_EQ(page.frameUser()->isHidden(), !user);
        EXPECT_EQ(page.frameUserGroup()->isHidden(), user);
    }
}

TEST_F(UsersGroupsPage, AUserIsReadInFullWhenFirstShown)
{
    const std::unique_ptr<TfrmUsersGroups> form = OpenPage();
    TframeUsersGroups &page = *form->frameUserGroups();
    // The page opens with a group selected. Counting from here leaves out what opening cost and
    // shows the read caused by the first selection of the user.
    const qsizetype reads = Requests("GetObject/Users.TUser").size();
    Select(page, QStringLiteral("Anna Nowak"));
    EXPECT_EQ(Requests("GetObject/Users.TUser").size(), reads + 1);
    EXPECT_EQ(page.frameUser()->edLogin()->text(), server::DemoClerk::Login);
    EXPECT_EQ(page.frameUser()->cbGroup()->currentText(), QStringLiteral("Urzędnicy"));
    EXPECT_TRUE(page.frameUser()->edLogin()->isReadOnly());
    // Selecting the current node again would change nothing, so the test leaves for the group and
    // comes back. A page that did not keep the record would read it a second time, giving reads +
    // 2.
    Select(page, QStringLiteral("Urzędnicy"));
    Select(page, QStringLiteral("Anna Nowak"));
    EXPECT_EQ(Requests("GetObject/Users.TUser").size(), reads + 1) << "read once";
}

TEST_F(UsersGroupsPage, ThePersonButtonOnlyWhenThePageHasAPerson)
{
    QStringList edited;
    // The registered editor keeps a reference to the local list, so it must not be called once
    // this test has ended.
    Screens().RegisterUserPersonEditor([&edited](QWidget &, TUser &aUser) { edited << aUser.Name(); });
    // Declared outside the loop because the page gets a plain pointer; the record has to outlive
    // the page that holds it.
    std::unique_ptr<TUser> person = Create<TUser>(); // any record stands for the person here
    for (const bool withPerson : {false, true}) {
        SCOPED_TRACE(withPerson);
        const std::unique_ptr<TfrmUsersGroups> form = OpenPage();
        TframeUsersGroups &page = *form->frameUserGroups();
        page.SetPerson(withPerson ? person.get() : nullptr);
        Select(page, QStringLiteral("Anna Nowak"));
        EXPECT_EQ(!page.frameUser()->btPersonEdit()->isHidden(), withPerson);
        // click() works on a hidden button as long as it is enabled, so it is pressed in both
        // rounds. The single name expected at the end shows that the round without a person did
        // not reach the editor.
        page.frameUser()->btPersonEdit()->click();
    }
    EXPECT_EQ(edited, QStringList{QStringLiteral("Anna Nowak")});
}

TEST_F(UsersGroupsPage, DeletingAsksFirstAndKeepsWhatTheServerRefuses)
{
    const std::unique_ptr<TfrmUsersGroups> form = OpenPage();
    TframeUsersGroups &page = *form->frameUserGroups();

    // "Nie": nothing is sent, nothing said, nothing removed.
    Select(page, QStringLiteral("Anna Nowak"));
    // The base for both later counts: unchanged after the refused question, two higher after the
    // two direct deletions.
    const int before = DeleteRequests();
    Messages.Answer = false;
    page.toolbtnDel()->click();
    EXPECT_EQ(Messages.Questions, QStringList{TframeUsersGroups::DeleteQuestion});
    EXPECT_EQ(DeleteRequests(), before);
    EXPECT_TRUE(Messages.Errors.isEmpty());
    EXPECT_TRUE(Messages.Information.isEmpty());
    EXPECT_NE(Node(page, QStringLiteral("Anna Nowak")), nullptr);

    // The server keeps the logged-in user's own account and a group that has users, whatever
    // the page asks.
    Messages.Answer = true;
    // Taken while every node is still there, to show that a refused deletion leaves the page's
    // tree as it was.
    const QStringList tree = TreeText(page);
    Select(page, SelfName());
    // Called directly because the delete button is disabled for the user's own account and for a
    // group with users; a click there would do nothing and the server's refusal would not be
    // tested.
    page.DeleteSelected();
    Select(page, QStringLiteral("Urzędnicy"));
    page.DeleteSelected();
    EXPECT_EQ(Messages.Errors, (QStringList{TframeUsersGroups::UserNotDeleted, TframeUsersGroups::GroupNotDeleted}));
    // Each of the two attempts reached the server once, so the errors above come from its refusal
    // and not from a check in the page.
    EXPECT_EQ(DeleteRequests(), before + 2);
    EXPECT_EQ(TreeText(page), tree);

    // "Tak": the clerk goes, the node above is selected; the emptied group can go then.
    Messages.Errors.clear();
    Select(page, QStringLiteral("Anna Nowak"));
    page.toolbtnDel()->click();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Node(page, QStringLiteral("Anna Nowak")), nullptr);
    ASSERT_NE(page.tviewUsers()->currentItem(), nullptr);
    EXPECT_EQ(page.tviewUsers()->currentItem()->text(0), QStringLiteral("Urzędnicy"));
    // The selection moved to "Urzędnicy", whose delete button was disabled while it had a user.
    // Its being enabled now shows that the page noticed the group is empty, so the next click
    // needs no new selection.
    EXPECT_TRUE(page.toolbtnDel()->isEnabled());
    page.toolbtnDel()->click();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(TreeText(page), AdministratorsNodes());
    EXPECT_EQ(GroupId(QStringLiteral("Urzędnicy")), 0) << "gone from the server";
}

TEST_F(UsersGroupsPage, ANewUserJoinsTheSelectedGroupAndItsPasswordLogsOn)
{
    TScreenRegistry screens = Screens();
    RegisterUserScreens(screens);
    const std::unique_ptr<TfrmUsersGroups> form = OpenPage();
    TframeUsersGroups &page = *form->frameUserGroups();
    Select(page, QStringLiteral("Anna Nowak"));

    QString offeredGroup;
    QStringList shown;
    // Both answerers are created before the menu entry is triggered, since a modal window runs its
    // own event loop and trigger() returns only after it closes; their timers fire inside that
    // loop. Each acts only on its own window type, so the editor's answer cannot hit the message
    // box. A null condition means acting as soon as the window is visible.
    TModalAnswers<TfrmUser> editor({{nullptr, [&offeredGroup](TfrmUser &aForm) {
                                         TframeUser &frame = *aForm.frameUser();
                                         // Read before anything is entered, so it is the group the
                                         // editor offered by itself.
                                         offeredGroup = frame.cbGroup()->currentText();
                                         frame.edName()->setText(QStringLiteral("Ewa Kowalska"));
                                         frame.edLogin()->setText(QStringLiteral("ewa"));
                                         // The tree expected below shows the new user with "U",
                                         // the image of an active account.
                                         frame.cbEnable()->setChecked(true);
                                         aForm.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
                                     }}});
    TModalAnswers<TfrmCopyMessageDlg> box({{nullptr, [&shown](TfrmCopyMessageDlg &aBox) {
                                                // The text is copied before the button press closes
                                                // the box, because the password is needed later for
                                                // the log-on.
                                                shown.append(aBox.Memo()->toPlainText());
                                                aBox.Buttons().front()->click();
                                            }}});
    AddMenuEntry(page, "miAddUser")->trigger();

    EXPECT_EQ(offeredGroup, QStringLiteral("Urzędnicy")) << "the group of the selected user";
    ASSERT_EQ(shown.size(), 1);
    const QString prefix = QStringLiteral("Hasło nowego użytkownika: ");
    ASSERT_TRUE(shown.front().startsWith(prefix)) << shown.front().toStdString();
    // The password is what follows the prefix. The length check below also shows that no other
    // text comes after it.
    const QString password = shown.front().mid(prefix.size());
    EXPECT_EQ(password.size(), NewUserPasswordLength);
    EXPECT_EQ(TreeText(page),
              (AdministratorsNodes() + QStringList{QStringLiteral("G Urzędnicy"), QStringLiteral("  U Anna Nowak"),
                                                   QStringLiteral("  U Ewa Kowalska")}));
    ASSERT_NE(page.tviewUsers()->currentItem(), nullptr);
    EXPECT_EQ(page.tviewUsers()->currentItem()->text(0), QStringLiteral("Ewa Kowalska"));
    EXPECT_TRUE(page.toolbtnPassword()->isEnabled());

    // A separate object with only the login set, so the log-on depends on the password stored at
    // the server and not on anything the page holds.
    std::unique_ptr<TUser> ewa = Create<TUser>();
    ewa->SetLogin(QStringLiteral("ewa"));
    QString refusal;
    EXPECT_TRUE(ewa->Logon(password, refusal)) << refusal.toStdString();
}

TEST_F(UsersGroupsPage, ANewGroupAndAUserMovedIntoIt)
{
    TScreenRegistry screens = Screens();
    RegisterUserScreens(screens);
    const std::unique_ptr<TfrmUsersGroups> form = OpenPage();
    TframeUsersGroups &page = *form->frameUserGroups();
    {
        // The inner block ends the answerer before the checks that follow: its destructor reports
        // a step that did not run, and its timer is gone before the next window opens.
        TModalAnswers<TfrmUserGroup> groupEditor(
            {{nullptr, [](TfrmUserGroup &aForm) {
                  aForm.findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Kontrolerzy"));
                  aForm.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
              }}});
        AddMenuEntry(page, "miAddGroup")->trigger();
    }
    ASSERT_NE(page.tviewUsers()->currentItem(), nullptr);
    EXPECT_EQ(page.tviewUsers()->currentItem()->text(0), QStringLiteral("Kontrolerzy"));
    EXPECT_GT(GroupId(QStringLiteral("Kontrolerzy")), 0);

    Select(page, QStringLiteral("Anna Nowak"));
    {
        TModalAnswers<TfrmUser> userEditor({{nullptr, [](TfrmUser &aForm) {
                                                 QComboBox &groups = *aForm.frameUser()->cbGroup();
                                                 // findText gives -1 for an unknown caption, which
                                                 // would clear the choice. The test therefore also
                                                 // needs the editor to offer the group that was added
                                                 // a moment ago on the same page.
                                                 groups.setCurrentIndex(groups.findText(QStringLiteral("Kontrolerzy")));
                                                 aForm.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
                                             }}});
        page.toolbtnEdit()->click();
    }
    // "Urzędnicy" stays in the tree although its last user has left, and the new group stands
    // after the existing ones.
    EXPECT_EQ(TreeText(page),
              (AdministratorsNodes() + QStringList{QStringLiteral("G Urzędnicy"), QStringLiteral("G Kontrolerzy"),
                                                   QStringLiteral("  U Anna Nowak")}));
    ASSERT_NE(page.tviewUsers()->currentItem(), nullptr);
    EXPECT_EQ(page.tviewUsers()->currentItem()->text(0), QStringLiteral("Anna Nowak"));
    EXPECT_EQ(page.frameUser()->cbGroup()->currentText(), QStringLiteral("Kontrolerzy"));
    // Stored so: the page built again shows the same.
    const std::unique_ptr<TfrmUsersGroups> again = OpenPage();
    EXPECT_EQ(TreeText(*again->frameUserGroups()), TreeText(page));
}

TEST_F(UsersGroupsPage, AResetPasswordServesTheNextLogOn)
{
    const std::unique_ptr<TfrmUsersGroups> form = OpenPage();
    TframeUsersGroups &page = *form->frameUserGroups();
    Select(page, QStringLiteral("Anna Nowak"));
    // Starts as false, so the check below fails if the dialog never appeared.
    bool oldPasswordDisabled = false;
    const QString password = QStringLiteral("Nowe1Haslo");
    TModalAnswers<TfrmPassword> dialog({{nullptr, [&oldPasswordDisabled, password](TfrmPassword &aDialog) {
                                             oldPasswordDisabled = !aDialog.edOldPass()->isEnabled();
                                             aDialog.edNewPass()->setText(password);
                                             aDialog.edConfPass()->setText(password);
                                             aDialog.btnSave()->click();
                                         }}});
    page.toolbtnPassword()->click();
    EXPECT_TRUE(oldPasswordDisabled);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    // Logs on through a new object holding only the login, so success shows that the server took
    // the new password.
    std::unique_ptr<TUser> clerk = Create<TUser>();
    clerk->SetLogin(server::DemoClerk::Login);
    QString refusal;
    EXPECT_TRUE(clerk->Logon(password, refusal)) << refusal.toStdString();
}

TEST_F(UsersGroupsPage, ThePasswordRulesOpenFromTheMenuInTheConfigurationWizard)
{
    RegisterLPCParameterClasses();
    RegisterParameterEditors();
    const std::unique_ptr<TfrmUsersGroups> form = OpenPage();
    const QList<QAction *> menu = form->findChild<QMenuBar *>()->actions();
    // Guards the front() calls below, which must not be made on an empty list.
    ASSERT_EQ(menu.size(), 1);
    // text() returns the caption with the ampersand that marks the shortcut letter.
    EXPECT_EQ(menu.front()->text(), QStringLiteral("&Parametry hasła"));
    // Becomes true only if the wizard contains a line edit with the expected object name: the
    // pointer found is converted to bool, and null gives false.
    bool passwordRules = false;
    TModalAnswers<TfrmBaseWizard> wizard({{nullptr, [&passwordRules](TfrmBaseWizard &aWizard) {
                                               // The editor of the password pattern and its description.
                                               passwordRules = aWizard.findChild<QLineEdit *>(
                                                   QStringLiteral("edRegularExpression"));
                                               // Closing the wizard ends its event loop, so that
                                               // trigger() returns and the checks can run.
                                               aWizard.close();
                                           }}});
    menu.front()->trigger();
    EXPECT_TRUE(passwordRules);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

} // namespace
