#pragma once

#include "core/rest/ServerContext.h"

#include <QString>

#include <memory>

class TDatabaseItem;

// The logged-in user; an empty user (Id 0) while nobody is logged in, nullptr before the global
// objects exist and after they are freed. Start-up makes it of the class registered as "TUser".
// GUI thread only.
TDatabaseItem *CurrentUser();
void SetCurrentUser(std::unique_ptr<TDatabaseItem> aUser);

// String properties 1 and 3 of the current user; empty when there is none or it lacks them.
QString CurrentUserLogin();
QString CurrentUserPassword();
// Both, as the server context's credentials provider answers them.
TServerCredentials CurrentUserCredentials();
