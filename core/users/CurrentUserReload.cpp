/*
 * Reads the current user again by its id; the password is set aside first and put back whether the
 * read succeeded or not.
 */
#include "core/users/CurrentUserReload.h"

#include "core/users/Users.h"
#include "core/util/UserMessages.h"

bool ReloadCurrentUser()
{
    TUser *user = CurrentTUser();
    bool read = false;
    if (user) {
        const QString password = user->Password();
        read = user->ReadFromDatabase(user->Id());
        user->SetPassword(password);
    }
    if (!read)
        UserMessages().ShowError(CurrentUserReadErrorMessage);
    return read;
}
