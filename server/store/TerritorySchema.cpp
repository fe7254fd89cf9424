/*
 * Creates the territory's tables and the addresses table, with the indexes for finding places by
 * name or borough and addresses by owner or place. Everything runs as one script in which each
 * table comes before its indexes. The links between rows are plain integer ids defaulting to 0,
 * with no foreign keys declared, so SQLite neither rejects an unknown parent nor touches the
 * children when a parent is deleted. A place holds the ids of its country, province, district and
 * borough side by side, so changing a borough's district leaves the district_id of its places as
 * it was.
 */
#include "server/store/TerritorySchema.h"

namespace server {

void createTerritorySchema(Database &db)
{
    // IF NOT EXISTS makes the script repeatable, but it leaves an existing table as it is: a
    // column added to this text does not reach a database that already has the table. The
    // connection needs the TEXT_CI collation registered before this runs, or creating
    // tt_places_by_name fails. That index ends in id, so places with equal names have a fixed
    // order. Coordinates may be NULL, which keeps an unknown position apart from a real 0.
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS tt_countries ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, symbol TEXT NOT NULL DEFAULT '',"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS tt_provinces ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, symbol TEXT NOT NULL DEFAULT '',"
        " country_id INTEGER NOT NULL DEFAULT 0,"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS tt_districts ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, symbol TEXT NOT NULL DEFAULT '',"
        " province_id INTEGER NOT NULL DEFAULT 0,"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS tt_borough_types ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS tt_boroughs ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, symbol TEXT NOT NULL DEFAULT '',"
        " district_id INTEGER NOT NULL DEFAULT 0, type_id INTEGER NOT NULL DEFAULT 0,"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS tt_place_types ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS tt_places ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, symbol TEXT NOT NULL DEFAULT '',"
        " base_symbol TEXT NOT NULL DEFAULT '', zip_code TEXT NOT NULL DEFAULT '',"
        " latitude REAL, longitude REAL, altitude REAL,"
        " country_id INTEGER NOT NULL DEFAULT 0, province_id INTEGER NOT NULL DEFAULT 0,"
        " district_id INTEGER NOT NULL DEFAULT 0, borough_id INTEGER NOT NULL DEFAULT 0,"
        " type_id INTEGER NOT NULL DEFAULT 0,"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX IF NOT EXISTS tt_places_by_name ON tt_places (name COLLATE TEXT_CI, id);"
        "CREATE INDEX IF NOT EXISTS tt_places_by_borough ON tt_places (borough_id);"
        "CREATE TABLE IF NOT EXISTS addresses ("
        " id INTEGER PRIMARY KEY, owner_class TEXT NOT NULL, owner_id INTEGER NOT NULL,"
        " street TEXT NOT NULL DEFAULT '', zip_code TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '',"
        " guid TEXT NOT NULL DEFAULT '', date_from INTEGER NOT NULL DEFAULT 0, date_to INTEGER NOT NULL DEFAULT 0,"
        " no_city_on_print INTEGER NOT NULL DEFAULT 0, place_id INTEGER NOT NULL DEFAULT 0,"
        " type_id INTEGER NOT NULL DEFAULT 0, owner_type_id INTEGER NOT NULL DEFAULT 0,"
        " latitude REAL, longitude REAL, altitude REAL);"
        "CREATE INDEX IF NOT EXISTS addresses_by_owner ON addresses (owner_class, owner_id);"
        "CREATE INDEX IF NOT EXISTS addresses_by_place ON addresses (place_id);"));
}

} // namespace server
