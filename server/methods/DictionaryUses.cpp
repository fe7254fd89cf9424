#include "server/methods/DictionaryUses.h"

#include "server/store/Database.h"

#include <mutex>

namespace server {

namespace {

struct UseColumn
{
    int kind;
    const char *table;
    const char *column;
};

// The columns that hold the id of an entry of each kind. Company versions and their copies count:
// restoring one brings its entries back.
constexpr UseColumn UseColumns[] = {
    {3, "bus_services", "service_type_id"},
    {6, "bus_documents", "action_type_id"},
    {7, "company_documents", "document_type_id"},
    {8, "company_documents", "category_type_id"},
    {9, "driver_documents", "DriverDocumentActionType_ID"},
    {9, "driver_type_x_document_action_type", "DriverDocumentActionType_ID"},
    {13, "driver_actions", "PersonActionType_ID"},
    {14, "tt_roads", "category_id"},
    {18, "tt_roads", "type_id"},
    {25, "driver_actions", "EmploymentType_ID"},
    {26, "driver_actions", "ContractType_ID"},
    {39, "addresses", "type_id"},
    {44, "companies", "company_status_id"},
    {45, "companies", "company_skp_type_id"},
    {46, "driver_type_x_document_action_type", "DriverType_ID"},
    {47, "addresses", "owner_type_id"},
    {57, "buses", "towing_type_id"},
    {60, "companies", "brand_id"},
    {67, "company_warnings", "warning_type_id"},
};

// References kept only inside a record's object JSON, given a column of their own that follows it.
struct JsonColumn
{
    const char *table;
    const char *column;
    const char *path;
};

constexpr JsonColumn JsonColumns[] = {
    {"companies", "company_status_id", "$.fDatabaseItemProperties[1].FId"},
    {"companies", "company_skp_type_id", "$.fDatabaseItemProperties[3].FId"},
    {"companies", "brand_id", "$.fDatabaseItemProperties[4].FId"},
    {"buses", "towing_type_id", "$.fIntegerProperties[9]"},
};

QString indexName(const UseColumn &use)
{
    return QStringLiteral("dictionary_use_%1_%2")
        .arg(QLatin1String(use.table), QString::fromLatin1(use.column).toLower());
}

bool indexExists(Database &db, const QString &name)
{
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1"), {name}));
}

// The column of a reference kept in the object JSON, where its table exists and lacks it.
void addJsonColumns(Database &db)
{
    for (const JsonColumn &json : JsonColumns) {
        const QString table = QLatin1String(json.table);
        const QString column = QLatin1String(json.column);
        if (!hasColumn(db, table, QStringLiteral("object_json")) || hasColumn(db, table, column))
            continue;
        // A row without an object (an empty text) names nothing.
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER GENERATED ALWAYS AS"
                               " (iif(json_valid(object_json), json_extract(object_json, '%3'), 0)) VIRTUAL")
                    .arg(table, column, QLatin1String(json.path)));
    }
}

// Whether every column of the kind is ready to be counted: made where its table keeps the object,
// and indexed where it exists.
bool usesIndexed(Database &db, int kind)
{
    for (const JsonColumn &json : JsonColumns) {
        const QString table = QLatin1String(json.table);
        if (hasColumn(db, table, QStringLiteral("object_json")) && !hasColumn(db, table, QLatin1String(json.column)))
            return false;
    }
    for (const UseColumn &use : UseColumns) {
        const QString table = QLatin1String(use.table);
        if (use.kind == kind && hasColumn(db, table, QLatin1String(use.column)) && !indexExists(db, indexName(use)))
            return false;
    }
    return true;
}

} // namespace

void indexDictionaryUses(Database &db)
{
    std::lock_guard guard(db.lock());
    addJsonColumns(db);
    for (const UseColumn &use : UseColumns) {
        const QString table = QLatin1String(use.table);
        const QString column = QLatin1String(use.column);
        if (hasColumn(db, table, column))
            db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(indexName(use), table, column));
    }
}

QList<DictionaryUse> dictionaryEntryUses(Database &db, int kind, qint64 id)
{
    if (!usesIndexed(db, kind))
        indexDictionaryUses(db);
    QList<DictionaryUse> uses;
    for (const UseColumn &use : UseColumns) {
        const QString table = QLatin1String(use.table);
        const QString column = QLatin1String(use.column);
        if (use.kind != kind || !hasColumn(db, table, column))
            continue;
        uses.append(
            {table, column,
             toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?1").arg(table, column), {id}))});
    }
    return uses;
}

qint64 dictionaryEntryUseCount(Database &db, int kind, qint64 id)
{
    qint64 count = 0;
    for (const DictionaryUse &use : dictionaryEntryUses(db, kind, id))
        count += use.count;
    return count;
}

} // namespace server
