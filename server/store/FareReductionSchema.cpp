#include "server/store/FareReductionSchema.h"

#include "server/store/Database.h"

namespace server {

namespace {

bool hasColumn(Database &db, const QString &table, const QString &column)
{
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2"), {table, column}));
}

} // namespace

void createFareReductionSchema(Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS reduction_round_methods ("
        " id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL DEFAULT '',"
        " readonly INTEGER NOT NULL DEFAULT 1, round5gr INTEGER, round10gr INTEGER,"
        " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0,"
        " CHECK (round5gr IS NULL OR round10gr IS NULL OR (round5gr >= 0 AND round10gr >= round5gr)));"
        "CREATE TABLE IF NOT EXISTS card_barcodes ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, barcode TEXT NOT NULL UNIQUE, used INTEGER NOT NULL DEFAULT 0);"));
    const struct
    {
        const char *name;
        const char *definition;
    } poolColumns[] = {
        {"print_desc", "TEXT NOT NULL DEFAULT ''"},
        {"em_card_x_passanger_id", "INTEGER NOT NULL DEFAULT 0"},
        {"created", "INTEGER NOT NULL DEFAULT 0"},
        {"modified", "INTEGER NOT NULL DEFAULT 0"},
    };
    for (const auto &column : poolColumns)
        if (!hasColumn(db, QStringLiteral("card_barcodes"), QLatin1String(column.name)))
            db.exec(QStringLiteral("ALTER TABLE card_barcodes ADD COLUMN %1 %2")
                        .arg(QLatin1String(column.name), QLatin1String(column.definition)));
}

} // namespace server
