/*
 * Lets the logged-in user change the password and, after a login, decides from the password's age
 * whether to warn, to force a change or to end the program. CheckPasswordAge works from the
 * server's parameters and uses ChangeLoggedUserPassword for the forced case. The warning and the
 * ending go through replaceable functions, with defaults used while none is set.
 */
#include "shell/users/PasswordAge.h"

#include "core/app/Globals.h"
#include "core/lpc/LPCPasswordParamsParameters.h"
#include "core/users/Users.h"
#include "core/util/VQLog.h"
#include "platform/datetime/DateTime.h"
#include "platform/seam/Seam.h"
#include "shell/users/PasswordFrm.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>

namespace {

// Held in a function so that it is created at first use, whatever the order in which other static
// objects are set up.
TSeam<std::function<void(const QString &)>> &Warning()
{
    static TSeam<std::function<void(const QString &)>> seam;
    return seam;
}

TSeam<std::function<void()>> &Termination()
{
    static TSeam<std::function<void()>> seam;
    return seam;
}

void ShowWarning(const QString &aText)
{
    if (const auto show = Warning().Get()) {
        show(aText);
        return;
    }
    // A warning of the main window's when there is one; before it, a box of its own.
    if (auto *owner = qobject_cast<QWidget *>(MainFormRef()))
        QMessageBox::warning(owner, QStringLiteral("Ostrzeżenie"), aText);
    else
        QMessageBox::warning(nullptr, QStringLiteral("UWAGA!"), aText);
}

void Terminate()
{
    if (const auto terminate = Termination().Get()) {
        terminate();
        return;
    }
    // The flag is set before the loop is told to end, so code that still runs on the way out can
    // see that the program is closing.
    SetApplicationTerminating(true);
    QCoreApplication::exit(0);
}

QString ActionCaption(const QAction *aAction)
{
    // text() answers a copy, so the mark for the shortcut key leaves the trace ("&Hasło" becomes
    // "Hasło") but stays in the menu.
    return aAction->text().remove(QLatin1Char('&'));
}

} // namespace

std::function<void(const QString &)> SetPasswordAgeWarning(std::function<void(const QString &)> aShow)
{
    return Warning().Set(std::move(aShow));
}

std::function<void()> SetPasswordAgeTermination(std::function<void()> aTerminate)
{
    return Termination().Set(std::move(aTerminate));
}

bool ChangeLoggedUserPassword(QAction *AAction, QAction *ANextAction)
{
    TUser *current = CurrentTUser();
    if (!current)
        return false;
    TfrmPassword dialog(QApplication::activeWindow());
    // The dialog works on its own copy of the user, so a cancelled change leaves the current user
    // as it was.
    dialog.SetUser(*current);
    if (AAction)
        TraceLog(ActionCaption(AAction), QStringLiteral("Uruchamianie funkcji"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The server now knows only the new password: every request made from here on (a new
    // session after this one expires included) must log on with it.
    current->SetPassword(dialog.User().Password());
    if (AAction)
        TraceLog(ActionCaption(AAction), QStringLiteral("Zmieniono hasło użytkownikowi: %1").arg(current->Name()));
    // Triggered after the new password is stored, because a log-out may still send requests to the
    // server.
    if (ANextAction)
        ANextAction->trigger();
    return true;
}

void CheckPasswordAge(bool &AAlert)
{
    // AAlert guards against a second warning: processEvents and the message box below both handle
    // events, which can bring another check while the first is still on screen.
    if (AAlert)
        return;
    const TUser *current = CurrentTUser();
    if (!current || current->Id() <= 0)
        return;
    const std::unique_ptr<TLPCPasswordParamsParameters> parameters = LoadPasswordParams();
    const int period = parameters->DaysPeriod();
    const int changed = current->LastPasswordModified().DatePart();
    // A period of 0 or less switches the check off, and a user without a date of the last change
    // is not checked.
    if (period <= 0 || changed <= 0)
        return;
    const int days = Now().DatePart() - changed;
    // Whole days are counted and the last day still passes: with a period of 30, day 30 is quiet
    // and day 31 acts.
    if (days <= period)
        return;
    if (parameters->KindForce() == 1) {
        AAlert = true;
        QCoreApplication::processEvents();
        ShowWarning(QStringLiteral("Od ostatniej zmiany hasła zalogowanego użytkownika mineło %1 dni.\r\nZaleca się "
                                   "zmianę hasła!")
                        .arg(days));
        AAlert = false;
        return;
    }
    // Cancelling the dialog counts as a refusal, so there is no way past a forced change but to
    // make it.
    if (!ChangeLoggedUserPassword(nullptr, nullptr))
        Terminate();
}
