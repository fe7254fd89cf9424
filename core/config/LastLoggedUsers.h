#pragma once

#include "platform/registry/Registry.h"

#include <QStringList>

// The last ten logins offered by the login dialog: the user's hive, the program's preferences key
// with "\LastLoggedUsers", values User0 (the most recent) to User9.
constexpr int LastLoggedUsersCount = 10;

// Always ten entries; missing values are empty.
QStringList ReadLastLoggedUsers(const TRegistryRoots &aRoots = TRegistryRoots::Default());

// Deletes the key and writes the ten values (entries beyond the list are empty), unless the hive
// holds that list already: then nothing is written. The login dialog
// calls this from its destructor, so a failure is logged and answered False, never thrown.
bool WriteLastLoggedUsers(const QStringList &aLogins, const TRegistryRoots &aRoots = TRegistryRoots::Default());
