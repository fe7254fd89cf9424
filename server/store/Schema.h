#pragma once

#include "server/store/Database.h"

namespace server {

// The server's own tables (companies, users, privileges, the territory's) and the object store's.
void createSchema(Database &db);
// Databases made before passwords were hashed: every password still stored as written is hashed.
void hashStoredPasswords(Database &db, int cost);

} // namespace server
