// The login dialog driven headless against the server: what it sends, what it shows, and the
// last logins it keeps.
#include "core/config/LastLoggedUsers.h"
#include "core/widgets/LoginFrm.h"
#include "tests/support/DataModuleFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using server::Fault;

// Joins the test framework with the data module fixture, which brings the server harness and the
// data module. The remembered logins are kept under a temporary folder, so a test starts with none
// and leaves the real user's list alone.
class LoginDialog : public ::testing::Test, public TDataModuleFixture
{
protected:
    LoginDialog()
    {
        SeedDemo();
        Roots.User = Folder.filePath(QStringLiteral("user"));
        Roots.Machine = Folder.filePath(QStringLiteral("machine"));
    }

    // The dialog has no parent, so the caller owns it. Dialogs made in one test share Roots, so a
    // later one offers the logins an earlier one stored.
    std::unique_ptr<TfrmLogin> NewDialog() { return std::make_unique<TfrmLogin>(DataModule.get(), nullptr, Roots); }
    // Types the name and password and presses OK; answers whether the dialog closed with OK.
    static bool Submit(TfrmLogin &aDialog, const QString &aLogin, const QString &aPassword)
    {
        // Shown first, because a dialog that was never visible would look closed in the check
        // below.
        aDialog.show();
        aDialog.cbLogin()->setEditText(aLogin);
        aDialog.edPassword()->setText(aPassword);
        aDialog.bitbtnOk()->click();
        // Read straight after the click, so the whole login has to finish inside it. Both
        // conditions matter: a cancelled dialog is hidden too, but its result is not Accepted.
        return !aDialog.isVisible() && aDialog.result() == QDialog::Accepted;
    }
    QStringList StoredLogins() const
    {
        // Only blanks at the end are dropped; a blank between two names stays and makes the
        // comparison in the test fail.
        QStringList logins = ReadLastLoggedUsers(Roots);
        while (!logins.isEmpty() && logins.last().isEmpty())
            logins.removeLast();
        return logins;
    }

    QTemporaryDir Folder;
    TRegistryRoots Roots;
};

TEST_F(LoginDialog, TheDemoAdministratorLogsIn)
{
    auto dialog = NewDialog();
    EXPECT_TRUE(dialog->windowTitle().endsWith(QStringLiteral(" - logowanie")));
    EXPECT_TRUE(dialog->lbProductVersion()->text().contains(QStringLiteral(" wersja ")));
    // The blanks around the name are deliberate: the user and the stored list must both hold
    // "admin" without them.
    ASSERT_TRUE(Submit(*dialog, QStringLiteral(" admin "), server::DemoAccount::Password));
    EXPECT_EQ(dialog->lMessage()->text(), QStringLiteral("OK"));
    TUser *user = CurrentTUser();
    ASSERT_NE(user, nullptr);
    EXPECT_GT(user->Id(), 0);
    EXPECT_EQ(user->Login(), QStringLiteral("admin"));
    ASSERT_TRUE(user->ReadFromDatabase(user->Id()));
    EXPECT_TRUE(user->ActionEnabled(120));
    // The dialog is gone before the list is read, so the check holds whether the name is written
    // at login or on closing.
    dialog.reset();
    EXPECT_EQ(StoredLogins(), QStringList{QStringLiteral("admin")});
}

TEST_F(LoginDialog, ABlankNameOrPasswordIsAskedForWithoutARequest)
{
    auto dialog = NewDialog();
    // Drops whatever was requested while the data was seeded and the dialog built, so the count of
    // 0 at the end speaks for the two attempts alone.
    Harness.ClearJournal();
    EXPECT_FALSE(Submit(*dialog, QStringLiteral("   "), QStringLiteral("tajne")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->lMessage()->text(), QStringLiteral("PODAJ NAZWĘ UŻYTKOWNIKA I HASŁO!"));
    // A password of nothing but blanks counts as missing, although blanks in front of other
    // characters are kept and sent.
    EXPECT_FALSE(Submit(*dialog, QStringLiteral("admin"), QStringLiteral("   ")));
    EXPECT_EQ(dialog->lMessage()->text(), QStringLiteral("PODAJ NAZWĘ UŻYTKOWNIKA I HASŁO!"));
    EXPECT_EQ(Harness.RequestCount(), 0);
}

TEST_F(LoginDialog, APasswordIsSentWithItsLeadingBlanks)
{
    Harness.Server().addUser(QStringLiteral("spacja"), QStringLiteral("  x"));
    auto dialog = NewDialog();
    EXPECT_TRUE(Submit(*dialog, QStringLiteral("spacja"), QStringLiteral("  x")));
    // Basic authentication sends the Base64 form of name, colon and password, so both blanks must
    // stand between the colon and the x.
    EXPECT_EQ(Requests("GetCurrentUserId").last().header("Authorization"),
              "Basic " + QByteArray("spacja:  x").toBase64());
}

TEST_F(LoginDialog, RefusalsAreShownAndTheDialogStaysOpen)
{
    auto dialog = NewDialog();
    EXPECT_FALSE(Submit(*dialog, QStringLiteral("admin"), QStringLiteral("zle")));
    EXPECT_EQ(dialog->lMessage()->text(), QStringLiteral("BŁĘDNA NAZWA UŻYTKOWNIKA LUB HASŁO!!!"));
    EXPECT_TRUE(dialog->isVisible());

    // Statuses 405 and 406 have messages of their own, 404 shows as the bare number -5, and a 200
    // whose body is plain text instead of the expected reply shows that text unchanged.
    const std::pair<Fault, QString> refusals[] = {
        {Fault::respond("GET", "GetCurrentUserId", 405, "Method Not Allowed"),
         QStringLiteral("NIEDOZWOLONE WYWOŁANIE METODY!")},
        {Fault::respond("GET", "GetCurrentUserId", 406, "Not Acceptable"), QStringLiteral("WYCZERPANY LIMIT SESJI!")},
        {Fault::respond("GET", "GetCurrentUserId", 404, "Not Found"), QStringLiteral("-5")},
        {Fault::respond("GET", "GetCurrentUserId", 200, "OK", "Konto zablokowane"),
         QStringLiteral("Konto zablokowane")},
    };
    for (const auto &[fault, shown] : refusals) {
        Harness.AddFault(fault);
        // Name and password are right here, so the refusal can only come from the fault just
        // added.
        EXPECT_FALSE(Submit(*dialog, QStringLiteral("admin"), server::DemoAccount::Password));
        EXPECT_EQ(dialog->lMessage()->text(), shown);
    }
    Harness.Server().stopListening();
    EXPECT_FALSE(Submit(*dialog, QStringLiteral("admin"), server::DemoAccount::Password));
    EXPECT_EQ(dialog->lMessage()->text(),
              QStringLiteral("BRAK POŁĄCZENIA Z SERWEREM.\r\nPROSZĘ SPRÓBOWAĆ PÓŹNIEJ LUB\r\n"
                             "SKONTAKTOWAĆ SIĘ Z FIRMĄ CORVANTI"));
    Harness.Server().resumeListening();
    // The same dialog, after all the refusals and the lost connection, must still be able to log
    // in.
    EXPECT_TRUE(Submit(*dialog, QStringLiteral("admin"), server::DemoAccount::Password));
}

TEST_F(LoginDialog, TheLastLoginsAreOfferedNewestFirstAndKeptToTen)
{
    // Four entries go in and two are offered: " a " is trimmed, the blank is left out and the
    // second "b" is a repeat.
    ASSERT_TRUE(
        WriteLastLoggedUsers({QStringLiteral("b"), QStringLiteral(" a "), QString(), QStringLiteral("b")}, Roots));
    {
        auto dialog = NewDialog();
        ASSERT_EQ(dialog->cbLogin()->count(), 2);
        EXPECT_EQ(dialog->cbLogin()->itemText(0), QStringLiteral("b"));
        EXPECT_EQ(dialog->cbLogin()->itemText(1), QStringLiteral("a"));
        // A name the server refuses still goes to the top.
        EXPECT_FALSE(Submit(*dialog, QStringLiteral("c"), QStringLiteral("zle")));
    }
    EXPECT_EQ(StoredLogins(), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));

    {
        auto dialog = NewDialog();
        // Each refused name still moves to the top, so the list ends as u8 down to u1, followed by
        // c, b and a.
        for (int i = 1; i <= 8; ++i)
            Submit(*dialog, QStringLiteral("u%1").arg(i), QStringLiteral("zle"));
        // The open dialog shows all 3 + 8 = 11 names; the limit of ten applies to the stored list,
        // which loses only the last one, a.
        EXPECT_EQ(dialog->cbLogin()->count(), 11);
    }
    const QStringList stored = StoredLogins();
    ASSERT_EQ(stored.size(), 10);
    EXPECT_EQ(stored.first(), QStringLiteral("u8"));
    EXPECT_EQ(stored.last(), QStringLiteral("b")) << "the oldest, a, dropped";
}

TEST_F(LoginDialog, TheCursorStartsInTheNameAndTabFollowsTheFieldsAndEnterLogsOn)
{
    // The name of the control that has the keyboard (the combo box's own line edit counts as it).
    const auto focused = [](TfrmLogin &aDialog) {
        for (QWidget *control : std::initializer_list<QWidget *>{aDialog.cbLogin(), aDialog.edPassword(),
                                                                 aDialog.bitbtnOk(), aDialog.bitbtnHelp()})
            if (control->hasFocus())
                return control->objectName();
        return QStringLiteral("<none of the dialog's controls>");
    };
    // Focus is only dependable in an active window, so this waits up to five seconds for
    // activation and answers whether it came.
    const auto open = [](TfrmLogin &aDialog) {
        aDialog.show();
        aDialog.activateWindow();
        return QTest::qWaitForWindowActive(&aDialog, 5000);
    };

    auto dialog = NewDialog();
    ASSERT_TRUE(open(*dialog));
    EXPECT_EQ(focused(*dialog), "cbLogin");
    // Tab walks name, password, OK, help and back to the name.
    for (const char *next : {"edPassword", "bitbtnOk", "bitbtnHelp", "cbLogin"}) {
        // The key goes to whichever widget has the focus at that moment, as a real key press
        // would; sending it to a fixed control would not test the order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(*dialog), next);
    }
    // Typed name, Tab, typed password, Enter: logged on.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("admin"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), server::DemoAccount::Password);
    // Enter is pressed in the password field, without moving to the OK button first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(CurrentTUser()->Login(), QStringLiteral("admin"));
    EXPECT_GT(CurrentTUser()->Id(), 0);

    // With the name already there the cursor waits in the password field.
    dialog = NewDialog();
    // The name is set before the dialog is shown, because the starting field depends on whether a
    // name is already there.
    dialog->cbLogin()->setEditText(QStringLiteral("admin"));
    ASSERT_TRUE(open(*dialog));
    EXPECT_EQ(focused(*dialog), "edPassword");
}

TEST_F(LoginDialog, CancelClosesWithoutALogin)
{
    auto dialog = NewDialog();
    dialog->show();
    dialog->cbLogin()->setEditText(QStringLiteral("admin"));
    dialog->edPassword()->setText(server::DemoAccount::Password);
    // Rejected with a valid name and password filled in, so the missing request and the user id of
    // 0 come from cancelling and not from blank fields.
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Requests("GetCurrentUserId").isEmpty());
    EXPECT_EQ(CurrentTUser()->Id(), 0);
}

TEST_F(LoginDialog, UserLoginRunsTheDialogAndTheAfterLoginEvent)
{
    // The runner stands in for the modal dialog: UserLogin calls it with the data module and a
    // help context, and its answer says whether the user logged in. Submit fills in and closes the
    // dialog by itself, so no event loop has to wait for a person.
    DataModule->SetLoginDialogRunner([this](TdmMain &admMain, int aHelpContext) {
        TfrmLogin dialog(&admMain, nullptr, Roots);
        dialog.SetHelpContext(aHelpContext);
        EXPECT_EQ(aHelpContext, 2201);
        return Submit(dialog, QStringLiteral("urzednik"), server::DemoClerk::Password);
    });
    // Counted because the checks inside the handler would pass unnoticed if it were never called;
    // the count also shows that it runs once.
    int events = 0;
    EXPECT_TRUE(DataModule->UserLogin([&events](TObject *Sender, TObject *AUser, bool &ALogged, QString &) {
        ++events;
        EXPECT_EQ(Sender, nullptr);
        EXPECT_EQ(AUser, CurrentUser());
        EXPECT_TRUE(ALogged);
    }));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(CurrentTUser()->Login(), QStringLiteral("urzednik"));
}

} // namespace
