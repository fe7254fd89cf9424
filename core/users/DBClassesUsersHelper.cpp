#include "core/users/DBClassesUsersHelper.h"

#include "core/util/UserMessages.h"
#include "core/users/Users.h"
#include "core/util/VQUtils.h"
#include "platform/seam/Seam.h"

namespace {

TSeam<TUserEditor> &EditorSeam()
{
    static TSeam<TUserEditor> seam;
    return seam;
}

TUserEditor Editor()
{
    return EditorSeam().Get();
}

TSeam<TNewUserPasswordNotice> &PasswordNoticeSeam()
{
    static TSeam<TNewUserPasswordNotice> seam;
    return seam;
}

TSeam<TUserGroupEditor> &GroupEditorSeam()
{
    static TSeam<TUserGroupEditor> seam;
    return seam;
}

// Runs the form on a copy of the user, with the hourglass while it is prepared; on OK the copy
// is assigned back.
TUserEditorResult RunEditor(TUser &AUser, const TVariantArray &AParams, const QString &aCaption, int ATop, int ALeft,
                            bool aResetEnabled)
{
    if (!Editor())
        return {};
    UserMessages().SetBusy(true);
    const std::unique_ptr<TDatabaseItem> copy = AUser.Clone();
    auto &working = static_cast<TUser &>(*copy);
    TUserEditorRequest request{working, AParams, aCaption, ATop, ALeft, aResetEnabled};
    UserMessages().SetBusy(false);
    const TUserEditorResult result = Editor()(request);
    if (result.Accepted)
        AUser.Assign(&working);
    return result;
}

// A person came with the parameters when the first one names something other than 0.
bool PersonGiven(const TVariantArray &AParams)
{
    if (AParams.empty())
        return false;
    const Variant &first = AParams[0];
    if (first.IsEmptyOrNull())
        return false;
    if (first.IsObject())
        return first.AsObject() != nullptr;
    return VarToStr(first) != QLatin1String("0");
}

} // namespace

TUserEditor SetUserEditor(TUserEditor aEditor)
{
    return EditorSeam().Set(std::move(aEditor));
}

bool UserEditHelper(TUser &AUser, const TVariantArray &AParams, int ATop, int ALeft)
{
    const TUserEditorResult result = RunEditor(AUser, AParams, QStringLiteral("Edycja..."), ATop, ALeft, true);
    if (!result.Accepted)
        return false;
    return result.ResetPrivilages ? AUser.ResetPrivilages() : true;
}

bool UserInsertHelper(TUser &AUser, const TVariantArray &AParams, int ATop, int ALeft)
{
    if (!Editor())
        return false;
    AUser.SetPassword(RandomPassword(NewUserPasswordLength));
    if (!RunEditor(AUser, AParams, QStringLiteral("Dodanie..."), ATop, ALeft, false).Accepted)
        return false;
    if (!PersonGiven(AParams)) {
        const QString text = QStringLiteral("Hasło nowego użytkownika: ") + AUser.Password();
        if (const TNewUserPasswordNotice notice = PasswordNoticeSeam().Get())
            notice(text);
        else
            UserMessages().ShowInformation(text);
    }
    return true;
}

TNewUserPasswordNotice SetNewUserPasswordNotice(TNewUserPasswordNotice aNotice)
{
    return PasswordNoticeSeam().Set(std::move(aNotice));
}

TUserGroupEditor SetUserGroupEditor(TUserGroupEditor aEditor)
{
    return GroupEditorSeam().Set(std::move(aEditor));
}

bool UserGroupEditHelper(TUserGroup &AGroup, const TVariantArray &AParams, int ATop, int ALeft, bool AInsert)
{
    const TUserGroupEditor editor = GroupEditorSeam().Get();
    if (!editor)
        return false;
    TUserGroupEditorRequest request{AGroup, AParams, ATop, ALeft, AInsert};
    return editor(request);
}

bool UserWriteHelper(TUser &AUser, const TVariantArray &)
{
    // The person linked to a user is written by the residents' editor, which this module does
    // not reach; the user itself is written here.
    return AUser.WriteToDatabase();
}
