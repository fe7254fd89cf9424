#pragma once

#include "server/store/Database.h"

namespace server {

// The territorial division: countries, provinces, districts, borough types, boroughs, place types
// and places, each level naming its parent by id; and the addresses of the server's records
// (residents, companies), each in a place. Parents that are not stored read as empty.
void createTerritorySchema(Database &db);

} // namespace server
