/*
 * Keeps the one current user in a function-local slot that owns it and answers its login and
 * password from there; replacing the user frees the former one, along with pointers handed out
 * earlier.
 */
#include "core/users/CurrentUser.h"

#include "core/objects/BasicClasses.h"
#include "core/users/Users.h"

namespace {

std::unique_ptr<TDatabaseItem> &CurrentUserSlot()
{
    static std::unique_ptr<TDatabaseItem> user;
    return user;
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
    return UserLogin(CurrentUser());
}

QString CurrentUserPassword()
{
    return UserPassword(CurrentUser());
}

TServerCredentials CurrentUserCredentials()
{
    return {CurrentUserLogin(), CurrentUserPassword()};
}
