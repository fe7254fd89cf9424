/*
 * Supplies the functions that open the user and group editors, the notice with a new password, the
 * password reset dialog and the users and groups window. RegisterUserScreens hands them to the
 * screen registry, the editors under their class names, so that callers can open these windows
 * through the registry without knowing the forms. The editors receive a plain database item and
 * cast it without a check, so each must stay registered under its own class.
 */
#include "shell/users/UserAdministration.h"

#include "core/app/Globals.h"
#include "core/config/VQParams.h"
#include "core/users/DBClassesUsersHelper.h"
#include "core/users/Users.h"
#include "core/widgets/VQFormUtils.h"
#include "core/lpc/LPCPasswordParamsParameters.h"
#include "shell/users/PasswordFrm.h"
#include "shell/users/PasswordPolicy.h"
#include "shell/users/TUserEditorFrame.h"
#include "shell/users/TUserEditorFrm.h"
#include "shell/users/TUserGroupEditorFrm.h"
#include "shell/users/UsersGroupsFrm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CopyMessageDialog.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <exception>

namespace {

// An empty result means that no password could be made by the rule, and the caller must then keep
// the one it has. Only reading the rule and generating are guarded, so an exception from
// LoadPasswordParams reaches the caller.
QString NewUserPasswordByRule(int aLength)
{
    const std::unique_ptr<TLPCPasswordParamsParameters> parameters = LoadPasswordParams();
    try {
        return GeneratePassword(TPasswordRule::FromParameters(*parameters), aLength);
    } catch (const std::exception &) {
        // Without the set the dialog has no rule either: the drawn password stays.
        return {};
    }
}

// The user form on its own copy of the user: on OK the copy is assigned back and, when the
// editor's "resetuj uprawnienia" box was ticked, the user gets its group's privileges again.
bool RunUserEditor(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    if (aScreen != TItemScreen::Edit && aScreen != TItemScreen::Insert)
        return false;
    auto &user = static_cast<TUser &>(aItem);
    const bool edit = aScreen == TItemScreen::Edit;
    // This has to happen before Initialize, which copies the user into the form. The drawn
    // password's size is passed as the wanted length, and a new user without a password is left
    // without one.
    if (!edit && !user.Password().isEmpty()) {
        // The password drawn for a new user meets the rule in force, so the user can keep it.
        if (const QString drawn = NewUserPasswordByRule(user.Password().size()); !drawn.isEmpty())
            user.SetPassword(drawn);
    }
    TfrmUser form;
    form.SetCaption(edit ? QStringLiteral("Edycja...") : QStringLiteral("Dodanie..."));
    PositionForm(&form, ATop, ALeft);
    form.Initialize(user, nullptr, false, AParams);
    TframeUser &frame = *form.frameUser();
    frame.cbResetPrivilages()->setEnabled(edit);
    // The callback refers to the form and its frame on this function's stack, so it may be used
    // only until the function returns.
    if (const TUserPersonEditor personEditor = Screens().UserPersonEditor())
        frame.ShowPersonButton([personEditor, &frame, &form] { personEditor(frame, form.User()); });
    if (form.ShowModal() != mrOk)
        return false;
    user.Assign(&form.User());
    // The condition reads as (edit and ticked): an insert or an unticked box gives true, and a
    // failed reset gives false although the user has already taken the saved values.
    return edit && frame.cbResetPrivilages()->isChecked() ? user.ResetPrivilages() : true;
}

bool RunUserGroupEditor(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    auto &group = static_cast<TUserGroup &>(aItem);
    switch (aScreen) {
    case TItemScreen::Edit:
        return EditUserGroup(group, AParams, ATop, ALeft);
    case TItemScreen::Insert:
        return InsertUserGroup(group, AParams, ATop, ALeft);
    default:
        return false;
    }
}

// In a fixed-width font, where no character of the password passes for another.
void ShowNewUserPassword(const QString &aText)
{
    TfrmCopyMessageDlg dialog(aText, mtInformation, TMsgDlgButtons{mbOK}, 0);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // At least one point larger than the box's own font: with a 9 pt box, a 9 pt fixed font
    // becomes 10 pt and a 12 pt one stays at 12.
    fixed.setPointSizeF(std::max(fixed.pointSizeF(), dialog.Memo()->font().pointSizeF() + 1));
    dialog.Memo()->setFont(fixed);
    PlaceOverParentWindow(&dialog);
    (void)dialog.exec();
}

bool RunPasswordReset(QWidget *aParent, int aUserId, bool aPIN, QString &aPassword)
{
    // The temporary user carries just the id; nothing else about it is read from the database
    // here.
    const std::unique_ptr<TUser> user = Create<TUser>();
    user->SetId(aUserId);
    TfrmPassword dialog(aParent);
    dialog.SetUser(*user);
    dialog.SetPasswordReset(true);
    dialog.SetPIN(aPIN);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after acceptance, so on cancel the caller's aPassword keeps its value.
    aPassword = aUserId == 0 ? dialog.Password() : dialog.edNewPass()->text();
    return true;
}

} // namespace

void RegisterUserScreens(TScreenRegistry &aScreens)
{
    aScreens.RegisterEditor(TUser::StaticClass().ClassName(), RunUserEditor);
    aScreens.RegisterEditor(TUserGroup::StaticClass().ClassName(), RunUserGroupEditor);
    aScreens.RegisterNotice(NewUserPasswordNotice, ShowNewUserPassword);
    aScreens.RegisterPasswordReset(RunPasswordReset);
    aScreens.RegisterUsersAndGroups([](QWidget *aParent) {
        std::unique_ptr<TfrmUsersGroups> dialog;
        {
            // The busy cursor covers the construction only and is gone before the modal loop
            // starts, which is why the pointer is declared outside this block.
            const TBusyCursor busy;
            dialog = std::make_unique<TfrmUsersGroups>(aParent, CurrentTUser(), 0, AppParams() ? AppParams()->Id() : 9);
        }
        dialog->exec();
    });
}
