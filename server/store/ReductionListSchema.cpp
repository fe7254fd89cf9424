/*
 * Brings the database up to the shape the reduction lists and their save work with: one table of
 * versions made here, and further columns on two tables that must already exist. Each step acts
 * only on what is absent, so it can run again on a filled database.
 */
#include "server/store/ReductionListSchema.h"

#include "server/store/Database.h"

namespace server {

void createReductionListSchema(Database &db)
{
    // The dates are compared as text, so both need the same ISO form: '2024-05-01' to '2024-05-01'
    // passes, an end of '2024-04-30' is refused, and NULL leaves the end open. The index yields
    // one reduction's versions in id order without a sort.
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS fare_price_reduction_versions ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT, reduction_id INTEGER NOT NULL, valid_from TEXT NOT NULL,"
                       " valid_to TEXT, percent INTEGER NOT NULL DEFAULT 0, round_method_id INTEGER NOT NULL DEFAULT 0,"
                       " version_object TEXT NOT NULL DEFAULT '{}', created INTEGER NOT NULL DEFAULT 0,"
                       " modified INTEGER NOT NULL DEFAULT 0,"
                       " CHECK (percent BETWEEN 0 AND 100), CHECK (valid_to IS NULL OR valid_to >= valid_from));"
                       "CREATE INDEX IF NOT EXISTS fare_price_reduction_versions_by_reduction"
                       " ON fare_price_reduction_versions (reduction_id, id);"));
    // SQLite adds a NOT NULL column only with a non-null default, which rows already stored then
    // show; reduction_object has none and stays NULL there.
    addMissingColumns(db, QStringLiteral("fare_price_reductions"),
                      {{QStringLiteral("reduction_number"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                       {QStringLiteral("reduction_code"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                       {QStringLiteral("description"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
                       {QStringLiteral("document_description"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
                       {QStringLiteral("legal_basis"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
                       {QStringLiteral("company_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                       {QStringLiteral("reduction_object"), QStringLiteral("TEXT")},
                       {QStringLiteral("created"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                       {QStringLiteral("modified"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")}});
    // Groups already stored get readonly 1, as does an insert that leaves the column out.
    addMissingColumns(db, QStringLiteral("fare_price_reduction_groups"),
                      {{QStringLiteral("description"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
                       {QStringLiteral("readonly"), QStringLiteral("INTEGER NOT NULL DEFAULT 1")},
                       {QStringLiteral("created"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                       {QStringLiteral("modified"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")}});
}

} // namespace server
