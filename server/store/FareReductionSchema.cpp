/*
 * Creates both tables with statements that may run again: CREATE TABLE IF NOT EXISTS leaves an
 * existing table as it is, so later columns are listed apart.
 */
#include "server/store/FareReductionSchema.h"

#include "server/store/Database.h"

namespace server {

void createFareReductionSchema(Database &db)
{
    // The CHECK passes when either bound is NULL; with both set, 2 and 7 are accepted, 7 and 2
    // refused.
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS reduction_round_methods ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL DEFAULT '',"
        " readonly INTEGER NOT NULL DEFAULT 1, round5gr INTEGER, round10gr INTEGER,"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0,"
        " CHECK (round5gr IS NULL OR round10gr IS NULL OR (round5gr >= 0 AND round10gr >= round5gr)));"
        "CREATE TABLE IF NOT EXISTS card_barcodes ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT NOT NULL UNIQUE, used INTEGER NOT NULL DEFAULT 0);"));
    // SQLite adds a NOT NULL column to an existing table only with a non-null default, so each
    // carries one.
    addMissingColumns(db, QStringLiteral("card_barcodes"),
                      {{QStringLiteral("print_desc"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
                       {QStringLiteral("em_card_x_passanger_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                       {QStringLiteral("created"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                       {QStringLiteral("modified"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")}});
}

} // namespace server
