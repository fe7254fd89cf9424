/*
 * Dialog for changing or resetting a password or PIN. The setters choose the mode and rebuild the
 * rule, the description and the labels. Saving first checks the entries locally against the rule
 * and marks the faulty fields; only then does it ask the server, through a private copy of the
 * user. After a success that copy carries the new password for the caller to read.
 */
#include "shell/users/PasswordFrm.h"

#include "core/lpc/LPCPasswordParamsParameters.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "ui/widgets/CommonDM.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLineEdit *NewMaskedEdit(const QString &aName, QWidget *aParent)
{
    auto *edit = new QLineEdit(aParent);
    edit->setObjectName(aName);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Starts from the style's standard palette each time, so a null pair removes colours set earlier.
void SetColours(QWidget *aEdit, const TColourPair *aPair)
{
    QPalette palette = aEdit->style()->standardPalette();
    if (aPair) {
        palette.setColor(QPalette::Base, aPair->Background);
        palette.setColor(QPalette::Text, aPair->Font);
    }
    aEdit->setPalette(palette);
}

} // namespace

TfrmPassword::TfrmPassword(QWidget *aOwner) : QDialog(aOwner), FUser(Create<TUser>())
{
    setWindowTitle(QStringLiteral("Zmiana hasła"));
    FLabel1 = new QLabel(QStringLiteral("Stare hasło"), this);
    FLabel2 = new QLabel(QStringLiteral("Nowe hasło"), this);
    FLabel3 = new QLabel(QStringLiteral("Potwierdź"), this);
    FOldPass = NewMaskedEdit(QStringLiteral("edOldPass"), this);
    FNewPass = NewMaskedEdit(QStringLiteral("edNewPass"), this);
    FConfPass = NewMaskedEdit(QStringLiteral("edConfPass"), this);
    FPassDesc = new QPlainTextEdit(this);
    FPassDesc->setObjectName(QStringLiteral("memPassDesc"));
    FPassDesc->setReadOnly(true);
    auto *buttons = new QDialogButtonBox(this);
    FSave = buttons->addButton(QStringLiteral("Zapisz"), QDialogButtonBox::AcceptRole);
    FCancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    FSave->setDefault(true);
    // Connected to SavePressed rather than accept, so the dialog stays open when the entries are
    // refused.
    connect(FSave, &QPushButton::clicked, this, &TfrmPassword::SavePressed);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QFormLayout;
    fields->addRow(FLabel1, FOldPass);
    fields->addRow(FLabel2, FNewPass);
    fields->addRow(FLabel3, FConfPass);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(FPassDesc);
    layout->addWidget(buttons);

    FMarks.Add(FOldPass, WrongPasswordMark());
    FMarks.Add(FNewPass, PasswordFaultMark(TPasswordFault::Mismatch, false));
    FMarks.Add(FConfPass, PasswordFaultMark(TPasswordFault::Mismatch, false));
    SetColours(FNewPass, &EditorColourScheme().Required);
    SetColours(FConfPass, &EditorColourScheme().Required);
    // Comes last because it writes to the labels, the description and the old password field,
    // which must all exist by now.
    SetUpRule();
}

TfrmPassword::~TfrmPassword() = default;

// Copies the user's data; the caller's object is not changed by anything done in the dialog.
void TfrmPassword::SetUser(const TUser &aUser)
{
    FUser->Assign(&aUser);
}

void TfrmPassword::SetPasswordReset(bool aValue)
{
    FPasswordReset = aValue;
    SetUpLabels();
}

void TfrmPassword::SetPIN(bool aValue)
{
    FPIN = aValue;
    SetUpRule();
}

void TfrmPassword::SetUseParams(bool aValue)
{
    FUseParams = aValue;
    SetUpRule();
}

// A PIN has its own rule and takes precedence over the server's parameters, whatever FUseParams
// says. The setters may be called in any order, as the rule is worked out anew from both flags.
void TfrmPassword::SetUpRule()
{
    if (FPIN)
        FRule = TPasswordRule::ForPIN();
    else if (FUseParams)
        FRule = TPasswordRule::FromParameters(*LoadPasswordParams());
    else
        FRule = TPasswordRule::WithoutParameters();
    FPassDesc->setPlainText(FRule.Description);
    // A rule without a description hides the box instead of showing an empty one.
    FPassDesc->setVisible(!FRule.Description.trimmed().isEmpty());
    SetUpLabels();
}

void TfrmPassword::SetUpLabels()
{
    FLabel1->setText(FPIN ? QStringLiteral("Stary PIN") : QStringLiteral("Stare hasło"));
    FLabel2->setText(FPIN ? QStringLiteral("Nowy PIN") : QStringLiteral("Nowe hasło"));
    const QString what = FPIN ? QStringLiteral("PIN") : QStringLiteral("hasła");
    setWindowTitle((FPasswordReset ? QStringLiteral("Reset ") : QStringLiteral("Zmiana ")) + what);
    // A reset does not ask for the old password, so its field is disabled and loses the colour of
    // a required one.
    FLabel1->setEnabled(!FPasswordReset);
    FOldPass->setEnabled(!FPasswordReset);
    SetColours(FOldPass, FPasswordReset ? nullptr : &EditorColourScheme().Required);
}

void TfrmPassword::ShowMark(QLineEdit *aEdit, const QString &aMark)
{
    FMarks.SetFrameMessage(aEdit, aMark);
    FMarks.SetFrameVisible(aEdit, true);
}

// Marks of the previous attempt are hidden first, so a corrected field does not keep its frame.
// Every fault is shown at the new password; a mismatch is shown at the confirmation too, as either
// may be mistyped.
bool TfrmPassword::Validate()
{
    FMarks.HideAllErrorFrames();
    const TPasswordFault fault =
        CheckNewPassword(FRule, FPasswordReset, FOldPass->text(), FNewPass->text(), FConfPass->text());
    if (fault == TPasswordFault::None)
        return true;
    const QString mark = PasswordFaultMark(fault, FPIN);
    ShowMark(FNewPass, mark);
    if (fault == TPasswordFault::Mismatch)
        ShowMark(FConfPass, mark);
    FMarks.SetFocusOnFirstError();
    return false;
}

// Answers whether the dialog may close, not whether the password was saved; aResult carries the
// outcome. A failed reset therefore answers true with Rejected, while a refused change answers
// false and keeps the dialog open.
bool TfrmPassword::Save(int &aResult)
{
    const QString newPassword = FNewPass->text();
    const int id = FUser->Id();
    const bool byLogin = !FUser->Login().isEmpty();
    aResult = Accepted;
    if (FPasswordReset) {
        // A user with id 0 gets no server request on a reset: the password is only kept in
        // FPassword.
        if (id == 0) {
            FPassword = newPassword;
            return true;
        }
        // With a login the user object makes the request itself; without one the user is addressed
        // by id.
        const bool reset =
            byLogin ? FUser->ResetPassword(newPassword) : TUser::ResetPasswordById(id, newPassword, FUser->dmMain());
        if (!reset) {
            UserMessages().ShowError(FPIN ? QStringLiteral("Nieudana próba zmiany PIN!")
                                          : QStringLiteral("Nieudana próba zmiany hasła!"));
            aResult = Rejected;
            return true;
        }
        FUser->SetPassword(newPassword);
        return true;
    }
    const QString oldPassword = FOldPass->text();
    // The condition groups as (id == 0 || byLogin): a user with id 0 cannot be addressed by id, so
    // the object's own method is used even when the login is empty.
    const bool changed = id == 0 || byLogin ? FUser->ChangePassword(oldPassword, newPassword)
                                            : TUser::ChangePasswordById(id, oldPassword, newPassword, FUser->dmMain());
    if (!changed) {
        // Any refused change is shown as a wrong old password, and the user can try again at once.
        ShowMark(FOldPass, WrongPasswordMark());
        FOldPass->setFocus();
        return false;
    }
    // ChangeLoggedUserPassword reads the new password from this copy once the dialog is accepted.
    FUser->SetPassword(newPassword);
    return true;
}

void TfrmPassword::SavePressed()
{
    if (!Validate())
        return;
    // Save sets the result before it answers true, so this starting value never reaches done.
    int result = Rejected;
    if (Save(result))
        done(result);
}
