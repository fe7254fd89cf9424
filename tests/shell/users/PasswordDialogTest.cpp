// The password and PIN dialog and the age check after login, against the project's server: the
// PIN table, the Polish-letter mark, a wrong old password keeping the dialog open, a refused
// reset ending in Cancel, and a forced change whose new password serves the next session.
#include "core/app/Globals.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCPasswordParamsParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "shell/users/PasswordAge.h"
#include "shell/users/PasswordFrm.h"
#include "shell/users/UserAdministration.h"
#include "ui/widgets/ScreenRegistry.h"
#include "tests/shell/MessageBoxCloser.h"
#include "tests/support/DataModuleFixture.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Fits the demo rule in all points: ten characters, a digit, a capital and no Polish letter. A
// test that uses it can fail only for some other reason.
const QString NewPassword = QStringLiteral("Nowe1Haslo");

class PasswordDialog : public ::testing::Test, public TDataModuleFixture
{
protected:
    // The cache outlives a single test, so it is emptied before seeding. Otherwise a rule stored
    // by an earlier test could be used here.
    PasswordDialog()
    {
        ClearLPCParameterCache();
        SeedDemo();
    }
    // The tests install callbacks that refer to their local variables. Those are gone by now, so
    // the callbacks must be taken out before anything can call them.
    ~PasswordDialog() override
    {
        SetPasswordAgeWarning({});
        SetPasswordAgeTermination({});
        ClearLPCParameterCache();
    }

    void LogOnClerk() { LogOn(server::DemoClerk::Login, server::DemoClerk::Password); }
    // Changes the current user in place. Clear comes first so that nothing of the account logged
    // on before, such as its id, is left when the new login is set.
    void LogOn(const QString &aLogin, const QString &aPassword)
    {
        TUser *user = CurrentTUser();
        user->Clear();
        user->SetLogin(aLogin);
        QString message;
        ASSERT_TRUE(user->Logon(aPassword, message)) << message.toStdString();
        ASSERT_GT(user->Id(), 0);
    }
    // Stores set 224 with the age rule; the demo's pattern and description stay.
    void SetAgeRule(int aDaysPeriod, int aKindForce)
    {
        std::unique_ptr<TLPCPasswordParamsParameters> parameters = LoadPasswordParams();
        parameters->SetDaysPeriod(aDaysPeriod);
        parameters->SetKindForce(aKindForce);
        ASSERT_TRUE(SaveLPCParameter(*parameters));
    }
    // Types into the dialog and presses "Zapisz".
    static void Submit(TfrmPassword &aDialog, const QString &aOld, const QString &aNew, const QString &aConfirmation)
    {
        aDialog.edOldPass()->setText(aOld);
        aDialog.edNewPass()->setText(aNew);
        aDialog.edConfPass()->setText(aConfirmation);
        // click() runs the connected slots before it returns, so a caller can look at the dialog's
        // state straight away.
        aDialog.btnSave()->click();
    }
    // Answers the next modal password dialog with the given texts.
    static void AnswerNextDialog(const QString &aOld, const QString &aNew)
    {
        // The call under test opens the dialog modally and returns only once it is closed, so the
        // answer has to be arranged beforehand. The timer runs inside the dialog's own event loop.
        auto *timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, aOld, aNew] {
            auto *dialog = qobject_cast<TfrmPassword *>(QApplication::activeModalWidget());
            // Until the password dialog is the active modal window the timer just tries again at
            // the next tick.
            if (!dialog)
                return;
            // The timer is stopped before the answer is given, since saving may run an event loop
            // and another tick would answer a second time. It is deleted later because this code
            // runs inside its own signal.
            timer->deleteLater();
            timer->stop();
            Submit(*dialog, aOld, aNew, aNew);
            if (dialog->isVisible())
                dialog->reject(); // a refused answer must not hang the test
        });
        timer->start(10);
    }
};

// Four digits are not enough, as 1111 and 1990 are refused. The entry a1234 shows that the whole
// text is judged, not only the valid PIN at its end.
TEST_F(PasswordDialog, PinTableInResetMode)
{
    const std::pair<const char *, bool> cases[] = {
        {"1111", false}, {"1990", false}, {"1234", true}, {"12a4", false}, {"a1234", false}};
    for (const auto &[pin, accepted] : cases) {
        SCOPED_TRACE(pin);
        // A new dialog for each PIN: an accepted one is closed, and the mark of a refused one
        // would carry over.
        TfrmPassword dialog;
        dialog.SetPIN(true);
        dialog.SetPasswordReset(true);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Reset PIN"));
        // A reset does without the old PIN, so its edit is disabled and an empty text is passed
        // for it below.
        EXPECT_FALSE(dialog.edOldPass()->isEnabled());
        dialog.show();
        Submit(dialog, QString(), QString::fromLatin1(pin), QString::fromLatin1(pin));
        EXPECT_EQ(dialog.isVisible(), !accepted);
        EXPECT_EQ(dialog.ErrorMarks().GetFrameVisible(dialog.edNewPass()), !accepted);
        if (accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // No user was set, so there is no account to change, and the dialog hands the entered
            // PIN back to its caller.
            EXPECT_EQ(dialog.Password(), QStringLiteral("1234")); // a user not yet stored
        } else {
            EXPECT_EQ(dialog.ErrorMarks().GetFrameMessage(dialog.edNewPass()),
                      QStringLiteral("PIN|Nowy PIN nie spełnia wymogów bezpieczeństwa!|0"));
        }
    }
}

TEST_F(PasswordDialog, TheRuleOfTheServerIsShownAndAPolishLetterIsMarked)
{
    TfrmPassword dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zmiana hasła"));
    EXPECT_EQ(dialog.memPassDesc()->toPlainText(),
              QStringLiteral("Hasło nie może zawierać \"polskich znaków\".\n"
                             "Hasło musi mieć co najmniej 8 znaków, w tym cyfrę i wielką literę."));
    dialog.show();
    // Cleared only after the dialog is built and shown, so that requests made for loading the rule
    // do not count in the check at the end.
    Harness.ClearJournal();
    // But for the Ż the text meets the rule, with ten characters, a digit and a capital. The mark
    // must therefore name the Polish letter and not the general requirements.
    Submit(dialog, QStringLiteral("stare"), QStringLiteral("Ż1Haslo123"), QStringLiteral("Ż1Haslo123"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ErrorMarks().GetFrameMessage(dialog.edNewPass()),
              QStringLiteral("Hasło|Nowe hasło nie może zawierać \"polskich znaków\".|0"));
    // The accepted password with a line end behind it. In a regular expression $ also matches
    // before a final line end, so this value shows that the entire text has to fit.
    Submit(dialog, QStringLiteral("stare"), QStringLiteral("Nowe1Haslo\n"), QStringLiteral("Nowe1Haslo\n"));
    EXPECT_EQ(dialog.ErrorMarks().GetFrameMessage(dialog.edNewPass()),
              QStringLiteral("Hasło|Nowe hasło nie spełnia wymogów bezpieczeństwa!|0"));
    // Both entries were turned down in the dialog itself, without a stored procedure being called.
    EXPECT_TRUE(Requests("StoredProc").isEmpty());
}

TEST_F(PasswordDialog, AWrongOldPasswordKeepsTheDialogOpen)
{
    LogOnClerk();
    TfrmPassword dialog;
    dialog.SetUser(*CurrentTUser());
    dialog.show();
    // The new password is a good one, so only the old one can be the cause of the refusal.
    Submit(dialog, QStringLiteral("nie to"), NewPassword, NewPassword);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.ErrorMarks().GetFrameVisible(dialog.edOldPass()));
    EXPECT_EQ(dialog.ErrorMarks().GetFrameMessage(dialog.edOldPass()), QStringLiteral("Hasło|Nieprawidłowe hasło!|0"));

    // The same dialog goes on after the mistake: a correct old password is enough to finish the
    // change.
    Submit(dialog, server::DemoClerk::Password, NewPassword, NewPassword);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.User().Password(), NewPassword);
}

TEST_F(PasswordDialog, ARefusedResetShowsTheMessageAndEndsInCancel)
{
    TfrmPassword dialog;
    std::unique_ptr<TUser> nobody = NewUser(QStringLiteral("nikt"), QString());
    // With an id the user counts as stored, so the reset goes to the server instead of simply
    // returning the text.
    nobody->SetId(999);
    dialog.SetUser(*nobody);
    dialog.SetPasswordReset(true);
    dialog.show();
    Submit(dialog, QString(), NewPassword, NewPassword);
    // Unlike a wrong old password, which can be typed again, a refused reset closes the dialog,
    // and the caller sees it as cancelled.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Nieudana próba zmiany hasła!")});
}

TEST_F(PasswordDialog, AResetByIdReachesTheServerAndLeavesTheGivenUserAlone)
{
    // The clerk is logged on here only to learn the account's id.
    LogOnClerk();
    const qint64 clerkId = CurrentTUser()->Id();
    // A reset, without the old password, is the administrator's: for the clerk's account too.
    LogOn(server::DemoAccount::Login, server::DemoAccount::Password);
    // The login is left empty, so the account can be found by its id alone. The password is a
    // marker text for the check that this object is not changed.
    std::unique_ptr<TUser> byId = NewUser(QString(), QStringLiteral("dotychczasowe"));
    byId->SetId(clerkId);
    TfrmPassword dialog;
    dialog.SetUser(*byId);
    dialog.SetPasswordReset(true);
    dialog.show();
    // In reset mode the old edit is not consulted, so the new password may equal it.
    Submit(dialog, NewPassword, NewPassword, NewPassword);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.User().Password(), NewPassword);
    // The dialog works on its own copy of the user: the new password is in dialog.User(), not in
    // the object that was passed in.
    EXPECT_EQ(byId->Password(), QStringLiteral("dotychczasowe"));
    EXPECT_TRUE(dialog.Password().isEmpty()) << "only a user not yet stored gets it back";
    // A separate user object logs on with the new password, which proves that the server has
    // stored it and not just the dialog.
    std::unique_ptr<TUser> probe = NewUser(server::DemoClerk::Login, QString());
    QString message;
    EXPECT_TRUE(probe->Logon(NewPassword, message)) << message.toStdString();
}

TEST_F(PasswordDialog, TheLogOutFollowsOnlyAConfirmedChange)
{
    LogOnClerk();
    QAction change(QStringLiteral("Zmiana hasła"));
    QAction logOut(QStringLiteral("Wyloguj"));
    int logOuts = 0;
    QObject::connect(&logOut, &QAction::triggered, &logOut, [&logOuts] { ++logOuts; });
    // The wrong old password leaves the dialog open, and the helper then cancels it, so the call
    // ends without a change.
    AnswerNextDialog(QStringLiteral("nie to"), NewPassword);
    EXPECT_FALSE(ChangeLoggedUserPassword(&change, &logOut));
    EXPECT_EQ(logOuts, 0);
    AnswerNextDialog(server::DemoClerk::Password, NewPassword);
    EXPECT_TRUE(ChangeLoggedUserPassword(&change, &logOut));
    EXPECT_EQ(logOuts, 1);
    // The session's own password has to follow the change, since later logons are made with it.
    EXPECT_EQ(CurrentUserPassword(), NewPassword);
}

TEST_F(PasswordDialog, AForcedChangeServesTheNextSessionWithTheNewPassword)
{
    // With kind 2 an outdated password must be changed before work goes on; kind 1, used further
    // down, only warns. The period is 30 days.
    SetAgeRule(30, 2); // as the administrator: the clerk may not change parameter sets
    LogOnClerk();
    int terminations = 0;
    // Takes the place of ending the program, which would end the test run as well.
    SetPasswordAgeTermination([&terminations] { ++terminations; });
    // A date counts in days, so this is 31 days ago, the first full day beyond the period of 30.
    CurrentTUser()->SetLastPasswordModified(Now() - 31);
    // Has to come before the check, which opens the dialog and waits for it.
    AnswerNextDialog(server::DemoClerk::Password, NewPassword);
    bool alert = false;
    CheckPasswordAge(alert);
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(CurrentUserPassword(), NewPassword);

    // With its sessions expired the server makes the client log on again, and with the cache
    // emptied no parameter set is answered from memory. The read below can then succeed only with
    // the new password.
    Harness.Server().sessions().expireAll();
    ClearLPCParameterCache();
    std::unique_ptr<TUser> reread = Create<TUser>();
    EXPECT_TRUE(reread->ReadFromDatabase(CurrentTUser()->Id()));
    EXPECT_EQ(reread->Login(), server::DemoClerk::Login);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PasswordDialog, ARefusedForcedChangeEndsTheProgram)
{
    SetAgeRule(30, 2); // as the administrator: the clerk may not change parameter sets
    LogOnClerk();
    int terminations = 0;
    SetPasswordAgeTermination([&terminations] { ++terminations; });
    CurrentTUser()->SetLastPasswordModified(Now() - 31);
    AnswerNextDialog(QStringLiteral("nie to"), NewPassword);
    bool alert = false;
    CheckPasswordAge(alert);
    // The refused change leads to exactly one call for the end of the program, and the old
    // password stays in force.
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(CurrentUserPassword(), server::DemoClerk::Password);
}

TEST_F(PasswordDialog, TheAgeWarningComesOnlyAfterThePeriod)
{
    SetAgeRule(30, 1); // as the administrator: the clerk may not change parameter sets
    LogOnClerk();
    QStringList warnings;
    SetPasswordAgeWarning([&warnings](const QString &aText) { warnings.append(aText); });
    bool alert = false;
    // Both sides of the limit: at 30 days nothing is shown, at 31 the warning appears and names
    // that number.
    for (const int age : {30, 31}) {
        CurrentTUser()->SetLastPasswordModified(Now() - age);
        CheckPasswordAge(alert);
    }
    CurrentTUser()->SetLastPasswordModified(TDateTime()); // never changed: never asked
    CheckPasswordAge(alert);
    alert = true; // a warning already open is not shown twice
    CurrentTUser()->SetLastPasswordModified(Now() - 40);
    CheckPasswordAge(alert);
    // One entry from four checks: the 30 days, the missing date and the already open warning add
    // nothing.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Od ostatniej zmiany hasła zalogowanego użytkownika mineło 31 dni."
                                                   "\r\nZaleca się zmianę hasła!")});
}

// The warning box: captioned "Ostrzeżenie" and owned by the main window when there is one,
// "UWAGA!" without it.
TEST_F(PasswordDialog, TheAgeWarningBoxBelongsToTheMainWindow)
{
    // No warning callback is set in this test, so the real message box is shown.
    SetAgeRule(30, 1);
    LogOnClerk();
    QMainWindow mainWindow;
    const struct
    {
        QWidget *MainWindow;
        const char *Caption;
    } cases[] = {{&mainWindow, "Ostrzeżenie"}, {nullptr, "UWAGA!"}};
    for (const auto &entry : cases) {
        SetMainFormRef(entry.MainWindow);
        CurrentTUser()->SetLastPasswordModified(Now() - 31);
        bool alert = false;
        // The box is modal and the check does not return while it is open, so the check is run
        // inside the helper, which closes the box and reports what it showed.
        const TShownMessageBox shown = AcceptMessageBoxOf([&alert] { CheckPasswordAge(alert); });
        EXPECT_EQ(shown.Caption, entry.Caption);
        EXPECT_EQ(shown.Owner, entry.MainWindow);
    }
    // The window is a local variable. The global reference must be cleared before it is destroyed.
    SetMainFormRef(nullptr);
}

} // namespace

// Other domains reset their logins' passwords and PINs through the registry's entry: a login not
// yet stored gets the entered PIN back, nothing is sent, and a cancelled dialog answers false.
TEST_F(PasswordDialog, TheRegistryResetAnswersTheEnteredPinOfALoginNotYetStored)
{
    TScreenRegistry screens = Screens();
    RegisterUserScreens(screens);
    // The registry holds a callable, which would be empty if nobody had registered one. It is
    // therefore tested before it is called.
    const TPasswordReset reset = Screens().PasswordReset();
    ASSERT_TRUE(reset);
    Harness.ClearJournal();
    AnswerNextDialog(QString(), QStringLiteral("4821"));
    QString pin;
    // The id 0 stands for a login not yet stored and true asks for a PIN instead of a password.
    // The entered text comes back through the last argument.
    EXPECT_TRUE(reset(nullptr, 0, true, pin));
    EXPECT_EQ(pin, QStringLiteral("4821"));
    EXPECT_TRUE(Requests("StoredProc").isEmpty());

    // The helper above would type an answer and save it. Here the dialog has to be cancelled
    // untouched, so a timer of its own rejects whichever dialog is open.
    auto *closer = new QTimer(qApp);
    QObject::connect(closer, &QTimer::timeout, closer, [closer] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            closer->deleteLater();
            closer->stop();
            dialog->reject();
        }
    });
    closer->start(10);
    // Filled beforehand, so that the test can tell a variable left alone from one that was
    // emptied.
    QString untouched = QStringLiteral("bez zmian");
    EXPECT_FALSE(reset(nullptr, 0, true, untouched));
    EXPECT_EQ(untouched, QStringLiteral("bez zmian"));
}
