#pragma once

// The one dialog that changes or resets a password or a PIN: "Zmiana hasła", "Reset hasła",
// "Zmiana PIN", "Reset PIN". It works on its own copy of the user; its answer is the modal result
// (Accepted when the change or reset is done).
#include "shell/users/PasswordPolicy.h"
#include "ui/editors/ControlErrorFrame.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TUser;

class TfrmPassword : public QDialog
{
    Q_OBJECT

public:
    // Reads the password rule of set 224 (UseParams is on); raises when the set lacks an item.
    explicit TfrmPassword(QWidget *aOwner = nullptr);
    ~TfrmPassword() override;

    const TUser &User() const { return *FUser; }
    // Copies aUser into the dialog's own user.
    void SetUser(const TUser &aUser);
    // The new password of a reset confirmed for a user not yet stored (the caller stores it).
    const QString &Password() const { return FPassword; }
    bool PasswordReset() const { return FPasswordReset; }
    void SetPasswordReset(bool aValue);
    bool PIN() const { return FPIN; }
    void SetPIN(bool aValue);
    bool UseParams() const { return FUseParams; }
    void SetUseParams(bool aValue);
    const TPasswordRule &Rule() const { return FRule; }

    QLineEdit *edOldPass() const { return FOldPass; }
    QLineEdit *edNewPass() const { return FNewPass; }
    QLineEdit *edConfPass() const { return FConfPass; }
    QPlainTextEdit *memPassDesc() const { return FPassDesc; }
    QPushButton *btnSave() const { return FSave; }
    const TErrorFrameList &ErrorMarks() const { return FMarks; }

private:
    void SetUpRule();
    void SetUpLabels();
    void SavePressed();
    bool Validate();
    // Sends the reset or change; answers whether the dialog is to close, with its result.
    bool Save(int &aResult);
    void ShowMark(QLineEdit *aEdit, const QString &aMark);

    std::unique_ptr<TUser> FUser;
    QString FPassword;
    bool FPasswordReset = false;
    bool FPIN = false;
    bool FUseParams = true;
    TPasswordRule FRule;
    QLabel *FLabel1 = nullptr;
    QLabel *FLabel2 = nullptr;
    QLabel *FLabel3 = nullptr;
    QLineEdit *FOldPass = nullptr;
    QLineEdit *FNewPass = nullptr;
    QLineEdit *FConfPass = nullptr;
    QPlainTextEdit *FPassDesc = nullptr;
    QPushButton *FSave = nullptr;
    QPushButton *FCancel = nullptr;
    TErrorFrameList FMarks;
};
