#include "core/users/CurrentUser.h"

#include "core/objects/BasicClasses.h"

namespace {

std::unique_ptr<TDatabaseItem> &CurrentUserSlot()
{
    static std::unique_ptr<TDatabaseItem> user;
    return user;
}

QString CurrentUserString(int aIndex)
{
    const TDatabaseItem *user = CurrentUser();
    if (!user || user->GetPropertyArrayLength(diptString) <= aIndex)
        return QString();
    return user->GetStringProperty(aIndex);
}

} // namespace

TDatabaseItem *CurrentUser()
{
    return CurrentUserSlot().get();
}

void SetCurrentUser(std::unique_ptr<TDatabaseItem> aUser)
{
    CurrentUserSlot() = std::move(aUser);
}

QString CurrentUserLogin()
{
    return CurrentUserString(1);
}

QString CurrentUserPassword()
{
    return CurrentUserString(3);
}

TServerCredentials CurrentUserCredentials()
{
    return {CurrentUserLogin(), CurrentUserPassword()};
}
