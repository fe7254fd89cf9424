#include "core/users/DBClassesUsersHelper.h"

#include "core/objects/ItemScreens.h"
#include "core/users/Users.h"
#include "core/util/VQUtils.h"

namespace {

bool RunScreen(TItemScreen aScreen, TDatabaseItem &aItem, const TVariantArray &AParams, int ATop, int ALeft)
{
    const TItemScreens screens = FindItemScreens(aItem);
    return screens && screens(aScreen, aItem, ATop, ALeft, AParams);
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

bool UserEditHelper(TUser &AUser, const TVariantArray &AParams, int ATop, int ALeft)
{
    return RunScreen(TItemScreen::Edit, AUser, AParams, ATop, ALeft);
}

bool UserInsertHelper(TUser &AUser, const TVariantArray &AParams, int ATop, int ALeft)
{
    if (!FindItemScreens(AUser))
        return false;
    AUser.SetPassword(ReadableRandomPassword(NewUserPasswordLength));
    if (!RunScreen(TItemScreen::Insert, AUser, AParams, ATop, ALeft))
        return false;
    if (!PersonGiven(AParams))
        ShowItemNotice(NewUserPasswordNotice, QStringLiteral("Hasło nowego użytkownika: ") + AUser.Password());
    return true;
}

bool UserGroupEditHelper(TUserGroup &AGroup, const TVariantArray &AParams, int ATop, int ALeft, bool AInsert)
{
    return RunScreen(AInsert ? TItemScreen::Insert : TItemScreen::Edit, AGroup, AParams, ATop, ALeft);
}

bool UserWriteHelper(TUser &AUser, const TVariantArray &)
{
    // The person linked to a user is written by the residents' editor, which this module does
    // not reach; the user itself is written here.
    return AUser.WriteToDatabase();
}
