// The user editor against the project's server: the login rules, domain logins, the group
// changing the ticks, a duplicate login keeping the form open, and a new user's password shown
// once in a copyable box and good for logging on.
#include "core/users/DBClassesUsersHelper.h"
#include "platform/exceptions/Exceptions.h"
#include "core/lpc/LPCPasswordParamsParameters.h"
#include "shell/users/PasswordPolicy.h"
#include "shell/users/PrivilegesFrame.h"
#include "shell/users/TUserEditorFrame.h"
#include "shell/users/TUserEditorFrm.h"
#include "shell/users/UserAdministration.h"
#include "tests/shell/users/UserEditorsFixture.h"
#include "ui/widgets/CopyMessageDialog.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Holds what the tests of the form share: an unsaved user and the steps of filling in and saving.
// The helpers that work on the form are static, so the answers given to a modal form can call them
// without capturing the fixture.
class UserEditor : public UserEditorsFixture
{
protected:
    // The user exists in memory only; its id stays 0 until a save succeeds, which the tests use to
    // tell a written user from a refused one.
    std::unique_ptr<TUser> NewUser(const QString &aName, const QString &aLogin)
    {
        std::unique_ptr<TUser> user = Create<TUser>();
        user->SetName(aName);
        user->SetLogin(aLogin);
        user->SetRemovable(true);
        return user;
    }
    static void Click(TfrmUser &aForm, const char *aName)
    {
        aForm.findChild<QPushButton *>(QLatin1String(aName))->click();
    }
    // Fills the form of a new user and presses "Zapisz".
    static void FillAndSave(TfrmUser &aForm, const QString &aName, const QString &aLogin)
    {
        TframeUser &frame = *aForm.frameUser();
        frame.edName()->setText(aName);
        frame.edLogin()->setText(aLogin);
        // The entry at index 0 stands for no group, so the last one is a real group as long as the
        // box lists at least one.
        frame.cbGroup()->setCurrentIndex(frame.cbGroup()->count() - 1);
        frame.cbEnable()->setChecked(true);
        Click(aForm, "bitbtnSave");
    }
};

TEST_F(UserEditor, LoginRulesTable)
{
    TframeUser frame;
    std::unique_ptr<TUser> user = NewUser(QStringLiteral("Jan Nowy"), QString());
    // The positional options start with the kind of login: 0 edits the program login and 1 the
    // domain login.
    frame.PrepareInterface(user.get(), false, {Variant(0), Variant(true)});
    // One frame serves all rows, so their order matters: the blank login has to replace the
    // message about Polish letters left by the first row, and the valid last row has to hide the
    // mark and bring the plain login message back.
    const struct
    {
        const char *Login;
        bool Valid;
        QString Message;
    } cases[] = {{"żaba", false, TframeUser::PolishLettersMessage},
                 {"   ", false, TframeUser::LoginMessage},
                 {"ZAŻÓŁĆ", false, TframeUser::PolishLettersMessage},
                 {"clerk2", true, TframeUser::LoginMessage}};
    for (const auto &[login, valid, message] : cases) {
        // The table holds UTF-8 bytes, and decoding them as Latin-1 would turn "ż" into two other
        // characters and miss the rule under test.
        frame.edLogin()->setText(QString::fromUtf8(login));
        EXPECT_EQ(frame.Validate(), valid) << login;
        EXPECT_EQ(frame.Errors().GetFrameVisible(frame.edLogin()), !valid) << login;
        EXPECT_EQ(frame.Errors().GetFrameMessage(frame.edLogin()), message) << login;
    }
    // The login is still "clerk2" from the last row and valid, so the blank name is the one reason
    // for the refusal.
    frame.edName()->setText(QStringLiteral("  "));
    EXPECT_FALSE(frame.Validate());
    EXPECT_TRUE(frame.Errors().GetFrameVisible(frame.edName()));
}

TEST_F(UserEditor, ADomainLoginGivesTheProgramLoginOnlyWhenDerivedFromIt)
{
    // "OFFICE_clerk1" is the domain login "OFFICE\\clerk1" with the backslash turned into an
    // underscore, so it follows the change to "OFFICE_clerk2". "clerk1" does not have that form
    // and is kept as it was.
    const struct
    {
        const char *ProgramLogin;
        const char *Expected;
    } cases[] = {{"OFFICE_clerk1", "OFFICE_clerk2"}, {"clerk1", "clerk1"}};
    for (const auto &[programLogin, expected] : cases) {
        TframeUser frame;
        std::unique_ptr<TUser> user = NewUser(QStringLiteral("Urzędnik"), QString::fromUtf8(programLogin));
        user->SetSysLogin(QStringLiteral("OFFICE\\clerk1"));
        frame.PrepareInterface(user.get(), false, {Variant(1), Variant(true)});
        // With authentication 1 the login field shows the domain login, not the program login the
        // user was created with.
        EXPECT_EQ(frame.edLogin()->text(), QStringLiteral("OFFICE\\clerk1"));
        frame.edLogin()->setText(QStringLiteral("OFFICE\\clerk2"));
        ASSERT_TRUE(frame.Validate());
        frame.GetValuesFromInterface(user.get());
        EXPECT_EQ(user->SysLogin(), QStringLiteral("OFFICE\\clerk2"));
        EXPECT_EQ(user->Login(), QString::fromUtf8(expected));
    }
}

TEST_F(UserEditor, ThePanelsOptionsComeTypedOrInTheirPositionalFormWhichRefusesMore)
{
    TframeUser frame;
    std::unique_ptr<TUser> user = NewUser(QStringLiteral("Urzędnik"), QStringLiteral("clerk1"));
    user->SetSysLogin(QStringLiteral("OFFICE\\clerk1"));
    frame.SetOptions({.Authentication = 1, .ApplicationID = 7});
    // An empty parameter list leaves the options set before it in force; a filled one, as in the
    // next call, replaces them.
    frame.PrepareInterface(user.get(), false, {});
    EXPECT_EQ(frame.Authentication(), 1);
    EXPECT_EQ(frame.ApplicationID(), 7);
    EXPECT_EQ(frame.edLogin()->text(), QStringLiteral("OFFICE\\clerk1"));

    frame.PrepareInterface(user.get(), false, {Variant(0), Variant(false), Variant(9)});
    EXPECT_EQ(frame.Authentication(), 0);
    EXPECT_EQ(frame.ApplicationID(), 9);
    EXPECT_EQ(frame.edLogin()->text(), QStringLiteral("clerk1"));

    try {
        // The first three parameters are acceptable and differ from the current state in the
        // authentication, so the fourth is the one that has to stop the call.
        frame.PrepareInterface(user.get(), false, {Variant(1), Variant(false), Variant(9), Variant(3)});
        ADD_FAILURE() << "a fourth parameter was taken";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TframeUser: nieznany parametr nr 4"));
    }
    // The refused list asked for authentication 1. Finding the earlier 0 shows that the count is
    // checked before any of the values is applied.
    EXPECT_EQ(frame.Authentication(), 0) << "the refused parameters changed nothing";
}

TEST_F(UserEditor, AVanishedGroupAsksForOneAndChangingTheGroupReplacesTheTicks)
{
    TframeUser frame;
    std::unique_ptr<TUser> user = NewUser(QStringLiteral("Bez grupy"), QStringLiteral("bezgrupy"));
    // No group has this id, so the box has nothing to select and falls back to the entry for no
    // group.
    user->SetGroupId(999);
    // The entry is added first and then reached through the list, because the list has taken it
    // over. Items gives the base type, hence the casts.
    user->Privileges().Add(Create<TPrivilege>());
    static_cast<TPrivilege *>(user->Privileges().Items(0))->SetPrivilegeTag(1002);
    static_cast<TPrivilege *>(user->Privileges().Items(0))->SetEnabled(true);
    frame.PrepareInterface(user.get(), false, {Variant(0), Variant(false)});
    // The entry for no group and at least two real ones are needed, so that the loop also moves
    // from one group to another and not just from none to the first.
    ASSERT_GE(frame.cbGroup()->count(), 3);
    EXPECT_EQ(frame.cbGroup()->currentIndex(), 0);
    EXPECT_EQ(frame.cbGroup()->currentText(), TframeUser::NoGroupName);

    for (int index = 1; index < frame.cbGroup()->count(); ++index) {
        frame.cbGroup()->setCurrentIndex(index);
        const TUserGroup *group = frame.SelectedGroup();
        TframePrivilages &tree = *frame.framePrivilages();
        for (const QModelIndex &node : tree.Nodes()) {
            const TPrivilege *shown = tree.NodePrivilege(node);
            if (shown->PrivilegeTag() <= 0)
                continue;
            const TPrivilege *own = TPrivilege::Find(group->Privileges(), shown->PrivilegeTag());
            // An action the group does not list has to be shown without access, hence the null
            // test. A tick left from the previous group or from the user's own 1002 would fail
            // here.
            EXPECT_EQ(shown->Enabled(), own && own->Enabled()) << group->Name().toStdString() << shown->PrivilegeTag();
        }
    }
    // The loop ended on the last group, so that is the one read back into the user.
    frame.GetValuesFromInterface(user.get());
    EXPECT_EQ(user->GroupId(), frame.SelectedGroup()->Id());
    // The user has the group's privileges, and every other action of the catalogue switched off.
    const TDatabaseItemList &own = frame.SelectedGroup()->Privileges();
    for (int i = 0; i < user->Privileges().Count(); ++i) {
        const auto *privilege = static_cast<const TPrivilege *>(user->Privileges().Items(i));
        const TPrivilege *fromGroup = TPrivilege::Find(own, privilege->PrivilegeTag());
        EXPECT_EQ(privilege->Enabled(), fromGroup && fromGroup->Enabled()) << privilege->PrivilegeTag();
    }
    EXPECT_GT(user->Privileges().Count(), own.Count());
}

TEST_F(UserEditor, ADuplicateLoginKeepsTheFormOpenWithItsMessage)
{
    TScreenRegistry screens = Screens();
    RegisterUserScreens(screens);
    bool openAfterRefusal = false;
    // Two answers for one form: the first saves with a login that is already taken, and the second
    // waits until an error has been recorded and the form is not closing. Without that condition
    // it could run before the save was refused.
    TModalAnswers<TfrmUser> answers(
        {{nullptr, [](TfrmUser &aForm) { FillAndSave(aForm, QStringLiteral("Druga Anna"), server::DemoClerk::Login); }},
         {[this](TfrmUser &aForm) { return !aForm.IsClosing() && !Messages.Errors.isEmpty(); },
          [&openAfterRefusal](TfrmUser &aForm) {
              // Noted while the form is still open, since after UserInsert returns there is
              // nothing left to look at.
              openAfterRefusal = aForm.isVisible() && aForm.IsInModalLoop();
              // Cancelling ends the modal loop, and this is what makes UserInsert return false.
              Click(aForm, "bitbtnCancel");
          }}});
    std::unique_ptr<TUser> user = NewUser(QString(), QString());
    EXPECT_FALSE(user->UserInsert({}, -1, -1));
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(Messages.Errors.contains(TfrmUser::WriteFailedMessage)) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(Messages.Information.isEmpty());
    EXPECT_EQ(user->Id(), 0);
}

TEST_F(UserEditor, ANewUsersPasswordIsShownOnceInACopyableBoxAndLogsOn)
{
    TScreenRegistry screens = Screens();
    RegisterUserScreens(screens);
    QStringList shown;
    TModalAnswers<TfrmUser> form({{nullptr, [](TfrmUser &aForm) {
                                       EXPECT_EQ(aForm.Caption(), QStringLiteral("Dodanie..."));
                                       EXPECT_FALSE(aForm.frameUser()->cbResetPrivilages()->isEnabled());
                                       FillAndSave(aForm, QStringLiteral("Ewa Kowalska"), QStringLiteral("ewa"));
                                   }}});
    // Both answers are set up before UserInsert, because the user form and the password box open
    // within that one call.
    TModalAnswers<TfrmCopyMessageDlg> box({{nullptr, [&shown](TfrmCopyMessageDlg &aBox) {
                                                shown.append(aBox.Memo()->toPlainText());
                                                EXPECT_TRUE(aBox.Memo()->isReadOnly());
                                                // Each character as wide as the next: none is read for
                                                // another.
                                                EXPECT_TRUE(QFontInfo(aBox.Memo()->font()).fixedPitch());
                                                // The box is modal as well and has to be closed for
                                                // the insert to go on.
                                                aBox.Buttons().front()->click();
                                            }}});
    std::unique_ptr<TUser> user = NewUser(QString(), QString());
    ASSERT_TRUE(user->UserInsert({}, -1, -1));
    ASSERT_GT(user->Id(), 0);
    // Exactly one box must have been shown; the assert also guards the call of front below, which
    // needs a filled list.
    ASSERT_EQ(shown.size(), 1);
    const QString prefix = QStringLiteral("Hasło nowego użytkownika: ");
    ASSERT_TRUE(shown.front().startsWith(prefix)) << shown.front().toStdString();
    // Everything after the prefix counts as the password, so the length check also catches any
    // text added behind it.
    const QString password = shown.front().mid(prefix.size());
    EXPECT_EQ(password.size(), NewUserPasswordLength);
    EXPECT_FALSE(password.contains(QRegularExpression(QStringLiteral("[lI1O0]")))) << password.toStdString();
    EXPECT_TRUE(Messages.Information.isEmpty());
    // The rule in force, as the server keeps it (a digit and a capital among eight): the drawn
    // password passes it, and so does every draw, though most readable draws of eight lack one.
    const TPasswordRule rule = TPasswordRule::FromParameters(*LoadPasswordParams());
    // The draws below show something only while the rule really asks for a digit and a capital.
    // Should the server keep another pattern, the test stops here.
    ASSERT_EQ(rule.Pattern, QStringLiteral("^(?=.*\\d)(?=.*[A-Z]).{8,}$"));
    EXPECT_EQ(CheckNewPassword(rule, true, QString(), password, password), TPasswordFault::None)
        << password.toStdString();
    for (int draw = 0; draw < 200; ++draw) {
        const QString drawn = GeneratePassword(rule, NewUserPasswordLength);
        ASSERT_EQ(CheckNewPassword(rule, true, QString(), drawn, drawn), TPasswordFault::None) << drawn.toStdString();
        ASSERT_EQ(drawn.size(), NewUserPasswordLength);
    }

    // A second object that knows just the login: logging on has to find the user from the login
    // and the shown password, and fill in the same id that the insert gave.
    std::unique_ptr<TUser> ewa = NewUser(QString(), QStringLiteral("ewa"));
    QString refusal;
    EXPECT_TRUE(ewa->Logon(password, refusal)) << refusal.toStdString();
    EXPECT_EQ(ewa->Id(), user->Id());
}

} // namespace
