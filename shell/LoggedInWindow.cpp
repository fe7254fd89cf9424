/*
 * Builds a small window with one centred label and fills that label from the current user when
 * asked; until ShowCurrentUser is called the label is empty.
 */
#include "shell/LoggedInWindow.h"

#include "core/config/AppEnvironment.h"
#include "core/users/Users.h"

#include <QLabel>
#include <QVBoxLayout>

TLoggedInWindow::TLoggedInWindow(QWidget *aParent) : QWidget(aParent), FUser(new QLabel(this))
{
    setWindowTitle(ApplicationTitle());
    FUser->setObjectName(QStringLiteral("lUser"));
    FUser->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FUser);
    resize(480, 200);
}

void TLoggedInWindow::ShowCurrentUser()
{
    const TUser *user = CurrentTUser();
    // With nobody logged in the label is emptied, so an earlier user's name does not stay in view.
    if (!user) {
        FUser->clear();
        return;
    }
    QString text = QStringLiteral("Zalogowany użytkownik: %1 (%2)").arg(user->Name(), user->Login());
    if (!user->GroupName().isEmpty())
        text += QStringLiteral("\nGrupa: ") + user->GroupName();
    FUser->setText(text);
}

QString TLoggedInWindow::UserText() const
{
    return FUser->text();
}
