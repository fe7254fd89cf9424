#pragma once

#include "platform/registry/Registry.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TdmMain;

// The login dialog: a user name (the last ten offered), a password, and the server's refusals
// shown inside the dialog, which stays open until the log-on succeeds or the user cancels. The
// log-on itself is the current user's (TUser.Logon).
class TfrmLogin : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmLogin)

public:
    // aRoots: where the last logins are kept (tests give their own folders).
    explicit TfrmLogin(TdmMain *admMain, QWidget *aParent = nullptr,
                       const TRegistryRoots &aRoots = TRegistryRoots::Default());
    // Stores the last logins (User0 the most recent, at most ten).
    ~TfrmLogin() override;

    TdmMain *dmMain() const { return fdmMain; }
    void SetdmMain(TdmMain *aValue) { fdmMain = aValue; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int aValue) { FHelpContext = aValue; }

    // The trimmed AUser becomes the current user's login; then its log-on with APassword as
    // typed. aMessage: the refusal code or text.
    bool LogIn(const QString &AUser, const QString &APassword, QString &aMessage);

    // Shows the dialog modally for the data module; true when the user logged in.
    static bool Execute(TdmMain &admMain, int aHelpContext);
    // The text the dialog shows for a refusal.
    static QString RefusalMessage(const QString &aMessage);

    QComboBox *cbLogin() const { return FcbLogin; }
    QLineEdit *edPassword() const { return FedPassword; }
    QPushButton *bitbtnOk() const { return FbitbtnOk; }
    QPushButton *bitbtnHelp() const { return FbitbtnHelp; }
    QLabel *lMessage() const { return FlMessage; }
    QLabel *lbProductVersion() const { return FlbProductVersion; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent *aEvent) override;

Q_SIGNALS:
    // The help button asks for the topic of the dialog's help context.
    void HelpRequested(int aHelpContext);

private:
    void BuildControls();
    void ShowMessage(const QString &aText, bool aSuccess);
    void RememberTypedLogin();

    TdmMain *fdmMain;
    TRegistryRoots FRoots;
    int FHelpContext = 0;
    QFrame *FpClient = nullptr;
    QLabel *FlbLogoin = nullptr;
    QLabel *FlbPasswoerd = nullptr;
    QComboBox *FcbLogin = nullptr;
    QLineEdit *FedPassword = nullptr;
    QPushButton *FbitbtnOk = nullptr;
    QFrame *FpMsgBox = nullptr;
    QLabel *FlMessage = nullptr;
    QFrame *FpLeft = nullptr;
    QLabel *FImage = nullptr;
    QLabel *FlbProductVersion = nullptr;
    QPushButton *FbitbtnHelp = nullptr;
};
