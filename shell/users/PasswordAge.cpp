#include "shell/users/PasswordAge.h"

#include "core/app/Globals.h"
#include "core/lpc/LPCPasswordParamsParameters.h"
#include "core/users/Users.h"
#include "core/util/VQLog.h"
#include "platform/datetime/DateTime.h"
#include "shell/users/PasswordFrm.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>

namespace {

std::function<void(const QString &)> &Warning()
{
    static std::function<void(const QString &)> show;
    return show;
}

std::function<void()> &Termination()
{
    static std::function<void()> terminate;
    return terminate;
}

void ShowWarning(const QString &aText)
{
    if (Warning()) {
        Warning()(aText);
        return;
    }
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("UWAGA!"), aText);
}

void Terminate()
{
    if (Termination()) {
        Termination()();
        return;
    }
    SetApplicationTerminating(true);
    QCoreApplication::exit(0);
}

QString ActionCaption(const QAction *aAction)
{
    return aAction->text().remove(QLatin1Char('&'));
}

}  // namespace

void SetPasswordAgeWarning(std::function<void(const QString &AText)> aShow)
{
    Warning() = std::move(aShow);
}

void SetPasswordAgeTermination(std::function<void()> aTerminate)
{
    Termination() = std::move(aTerminate);
}

bool ChangeLoggedUserPassword(QAction *AAction, QAction *ANextAction)
{
    TUser *current = CurrentTUser();
    if (!current)
        return false;
    TfrmPassword dialog(QApplication::activeWindow());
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
    if (ANextAction)
        ANextAction->trigger();
    return true;
}

void CheckPasswordAge(bool &AAlert)
{
    if (AAlert)
        return;
    const TUser *current = CurrentTUser();
    if (!current || current->Id() <= 0)
        return;
    const std::unique_ptr<TLPCPasswordParamsParameters> parameters = LoadPasswordParams();
    const int period = parameters->DaysPeriod();
    const int changed = current->LastPasswordModified().DatePart();
    if (period <= 0 || changed <= 0)
        return;
    const int days = Now().DatePart() - changed;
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
    if (!ChangeLoggedUserPassword(nullptr, nullptr))
        Terminate();
}
