#include "server/store/ReductionListSchema.h"

#include "server/store/Database.h"

namespace server {

namespace {

void addReductionColumns(Database &db, const char *table,
                         std::initializer_list<std::pair<const char *, const char *>> columns)
{
    for (const auto &[name, definition] : columns)
        if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2"),
                             {QLatin1String(table), QLatin1String(name)})))
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(QLatin1String(table), QLatin1String(name), QLatin1String(definition)));
}

} // namespace

void createReductionListSchema(Database &db)
{
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS fare_price_reduction_versions ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT, reduction_id INTEGER NOT NULL, valid_from TEXT NOT NULL,"
                       " valid_to TEXT, percent INTEGER NOT NULL DEFAULT 0, round_method_id INTEGER NOT NULL DEFAULT 0,"
                       " version_object TEXT NOT NULL DEFAULT '{}', created INTEGER NOT NULL DEFAULT 0,"
                       " modified INTEGER NOT NULL DEFAULT 0,"
                       " CHECK (percent BETWEEN 0 AND 100), CHECK (valid_to IS NULL OR valid_to >= valid_from));"
                       "CREATE INDEX IF NOT EXISTS fare_price_reduction_versions_by_reduction"
                       " ON fare_price_reduction_versions (reduction_id, id);"));
    addReductionColumns(db, "fare_price_reductions",
                        {{"reduction_number", "INTEGER NOT NULL DEFAULT 0"},
                         {"reduction_code", "INTEGER NOT NULL DEFAULT 0"},
                         {"description", "TEXT NOT NULL DEFAULT ''"},
                         {"document_description", "TEXT NOT NULL DEFAULT ''"},
                         {"legal_basis", "TEXT NOT NULL DEFAULT ''"},
                         {"company_id", "INTEGER NOT NULL DEFAULT 0"},
                         {"reduction_object", "TEXT"},
                         {"created", "INTEGER NOT NULL DEFAULT 0"},
                         {"modified", "INTEGER NOT NULL DEFAULT 0"}});
    addReductionColumns(db, "fare_price_reduction_groups",
                        {{"description", "TEXT NOT NULL DEFAULT ''"},
                         {"readonly", "INTEGER NOT NULL DEFAULT 1"},
                         {"created", "INTEGER NOT NULL DEFAULT 0"},
                         {"modified", "INTEGER NOT NULL DEFAULT 0"}});
}

} // namespace server
