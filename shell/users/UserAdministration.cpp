#include "shell/users/UserAdministration.h"

#include "core/users/DBClassesUsersHelper.h"
#include "core/users/Users.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/seam/Seam.h"
#include "shell/users/TUserEditorFrame.h"
#include "shell/users/TUserEditorFrm.h"
#include "shell/users/TUserGroupEditorFrm.h"
#include "ui/widgets/CopyMessageDialog.h"

#include <QCheckBox>

namespace {

TSeam<TUserPersonEditor> &PersonEditorSeam()
{
    static TSeam<TUserPersonEditor> seam;
    return seam;
}

TUserEditorResult RunUserEditor(TUserEditorRequest &aRequest)
{
    TfrmUser form;
    form.SetCaption(aRequest.Caption);
    PositionForm(&form, aRequest.Top, aRequest.Left);
    form.Initialize(aRequest.User, nullptr, false, aRequest.Params);
    TframeUser &frame = *form.frameUser();
    frame.cbResetPrivilages()->setEnabled(aRequest.ResetPrivilagesEnabled);
    if (const TUserPersonEditor personEditor = PersonEditorSeam().Get())
        frame.ShowPersonButton([personEditor, &frame, &form] { personEditor(frame, form.User()); });
    TUserEditorResult result;
    result.Accepted = form.ShowModal() == mrOk;
    if (result.Accepted) {
        aRequest.User.Assign(&form.User());
        result.ResetPrivilages = frame.cbResetPrivilages()->isChecked();
    }
    return result;
}

bool RunUserGroupEditor(TUserGroupEditorRequest &aRequest)
{
    return aRequest.Insert ? InsertUserGroup(aRequest.Group, aRequest.Params, aRequest.Top, aRequest.Left)
                           : EditUserGroup(aRequest.Group, aRequest.Params, aRequest.Top, aRequest.Left);
}

void ShowNewUserPassword(const QString &aText)
{
    (void)ShowCopyMessageDlg(aText, mtInformation, TMsgDlgButtons{mbOK}, 0);
}

} // namespace

void InstallUserEditors(TSeamGuards &aSeams)
{
    aSeams.Install(&SetUserEditor, RunUserEditor);
    aSeams.Install(&SetUserGroupEditor, RunUserGroupEditor);
    aSeams.Install(&SetNewUserPasswordNotice, ShowNewUserPassword);
}

TUserPersonEditor SetUserPersonEditor(TUserPersonEditor aEditor)
{
    return PersonEditorSeam().Set(std::move(aEditor));
}

TUserPersonEditor UserPersonEditor()
{
    return PersonEditorSeam().Get();
}
