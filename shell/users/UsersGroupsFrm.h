#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class TframeUsersGroups;
class TUser;

// The dialog "Grupy i użytkownicy": the users-and-groups page under the editor windows' header,
// the menu with the password rules, and "OK" to close.
class TfrmUsersGroups final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmUsersGroups)

public:
    static inline const QString DialogCaption = QStringLiteral("Grupy i użytkownicy");
    // The set of the password rules.
    static constexpr int PasswordParamsSet = 224;

    // aCurrentUser: the logged-in user (not owned); its data module serves the page.
    // aAuthentication: 0 for the program's own logins, else the domain's. The tree is built here.
    TfrmUsersGroups(QWidget *aOwner, TUser *aCurrentUser, int aAuthentication, int aApplicationID);
    ~TfrmUsersGroups() override;

    TframeUsersGroups *frameUserGroups() const { return FFrame; }
    QAction *actPasswordParams() const { return FPasswordParams; }
    QPushButton *btnOk() const { return FOk; }

private:
    QMenuBar *FMenu;
    QAction *FPasswordParams;
    TframeUsersGroups *FFrame;
    QPushButton *FOk;
};
