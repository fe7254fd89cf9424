/*
 * Serves the basic dictionaries, whose entries of all kinds share one table and one sequence of
 * ids. An entry is therefore looked up by id and kind together, and tableOfKind translates the
 * kind into the table name that the listing and use-count procedures search by. Client saves go
 * through clientEntry, which checks a posted id, and then storeEntry, which inserts or updates;
 * putBasicParam calls storeEntry directly and may choose an id. A list save runs in one
 * transaction under the database lock, removals first. Registration creates the schema, then wraps
 * the existing SetObject handler.
 */
#include "server/methods/BasicParams.h"

#include "server/methods/DictionaryKinds.h"
#include "server/methods/DictionaryUses.h"
#include "server/store/ObjectJson.h"
#include "server/methods/MethodHost.h"
#include "server/base/ServerError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace server {

namespace {

const QString EntryClassPath = QStringLiteral("BasicParam.TBasicParam");

// Ids are never reused: a removed entry's id may still sit in a client's cache.
void createBasicParamSchema(Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS basic_params ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL, tbl TEXT NOT NULL, name TEXT NOT NULL,"
        " description TEXT NOT NULL, readonly INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL,"
        " modified INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS basic_param_uses (tbl TEXT NOT NULL, param_id INTEGER NOT NULL,"
        " cnt INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS basic_param_uses_by_entry ON basic_param_uses (tbl, param_id);"));
}

// Also serves as the check of a kind, since it throws for one that has no table. Kind 0 is
// refused, as is DictionaryKindCount itself.
QString tableOfKind(int kind)
{
    // The range is tested first because dictionaryKindInfo is asked only about kinds inside it.
    if (kind <= 0 || kind >= DictionaryKindCount || !*dictionaryKindInfo(kind).table)
        throw ServerError(500, "Internal Server Error", QStringLiteral("Unknown dictionary kind %1").arg(kind));
    return QString::fromUtf8(dictionaryKindInfo(kind).table);
}

// A number that may travel as text ("7") or as a number.
qint64 numberOf(const QJsonValue &value)
{
    // Text is trimmed and must be a whole number: " 7 " gives 7, while "7a" and an empty text are
    // refused.
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw ServerError(500, "Internal Server Error",
                              QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
        return number;
    }
    // A value that is neither text nor a whole number, such as a missing one, gives 0, which later
    // checks treat as no id or no valid kind.
    return value.toInteger();
}

// Formats in the server's local time zone, so the same stored moment reads differently on a server
// set to another zone.
QString localText(qint64 unixMs)
{
    return QDateTime::fromMSecsSinceEpoch(unixMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Expects the column order of basicParamEntryText: id, kind, name, description, readonly, created,
// modified.
QJsonObject entryJson(const SqlRow &row)
{
    const int kind = static_cast<int>(toInt64(row.value(1)));
    const DictionaryKindInfo &info = dictionaryKindInfo(kind);
    ObjectArrays arrays;
    arrays.booleanProperties = {toInt64(row.value(4)) != 0};
    // The description comes before the name, the reverse of the row's order; the lengths below
    // follow the same order, and entryOf reads it back that way.
    arrays.stringProperties = {toText(row.value(3)), toText(row.value(2))};
    arrays.stringLengths = {info.descriptionLength, info.nameLength};
    QJsonObject json = objectJson(toInt64(row.value(0)), arrays, toInt64(row.value(5)), toInt64(row.value(6)));
    json.insert(QStringLiteral("fKind"), kind);
    return json;
}

struct Entry
{
    qint64 id = 0;
    QString name;
    QString description;
    bool readOnly = false;
};

// Does not fail on a malformed object: missing arrays or elements become empty texts, false and id
// 0, so such an entry looks like a new one.
Entry entryOf(const QJsonValue &value)
{
    const QJsonObject json = value.toObject();
    const QJsonArray strings = json.value(QLatin1String("fStringProperties")).toArray();
    return {json.value(QLatin1String("FId")).toInteger(), strings.at(1).toString(), strings.at(0).toString(),
            json.value(QLatin1String("fBooleanProperties")).toArray().at(0).toBool()};
}

bool isReadOnly(Database &db, qint64 id)
{
    return toInt64(db.scalar(QStringLiteral("SELECT readonly FROM basic_params WHERE id = ?1"), {id})) != 0;
}

// Ids are unique across all kinds, so the kind is compared too; entry 5 of one dictionary does not
// count as stored in another.
bool entryStored(Database &db, int kind, qint64 id)
{
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM basic_params WHERE id = ?1 AND kind = ?2"), {id, kind}));
}

// The stored records that name the entry, and the uses recorded from elsewhere.
qint64 entryUseCount(Database &db, int kind, qint64 id)
{
    return dictionaryEntryUseCount(db, kind, id) +
           toInt64(db.scalar(QStringLiteral("SELECT COALESCE(SUM(cnt), 0) FROM basic_param_uses WHERE tbl = ?1 AND"
                                            " param_id = ?2"),
                             {tableOfKind(kind), id}));
}

// An entry a client posts: new (no id), or one stored in that dictionary.
Entry clientEntry(Database &db, int kind, const QJsonValue &value)
{
    const Entry entry = entryOf(value);
    // Keeps a client from choosing an id of its own or reaching an entry of another kind;
    // storeEntry alone would try to insert under that id.
    if (entry.id > 0)
        refuseUnknownId(entryStored(db, kind, entry.id), entry.id);
    return entry;
}

// Inserts a new entry or updates a stored one that users may change; answers the entry's id.
qint64 storeEntry(Database &db, int kind, const Entry &entry, qint64 nowMs)
{
    const bool exists = entry.id > 0 && entryStored(db, kind, entry.id);
    if (exists) {
        // A read-only entry is left as it is without an error, and its id is answered as after a
        // real update. The flag itself is written only on insert, so an update cannot turn it on
        // or off.
        if (!isReadOnly(db, entry.id))
            db.query(QStringLiteral("UPDATE basic_params SET name = ?2, description = ?3, modified = ?4 WHERE id = ?1"),
                     {entry.id, entry.name, entry.description, nowMs});
        return entry.id;
    }
    // An entry posted with an id the table does not know keeps that id.
    const SqlValue id = entry.id > 0 ? SqlValue(entry.id) : SqlValue();
    // A null id lets SQLite assign the next one. Parameter 7 fills both created and modified.
    return db.insert(
        QStringLiteral("INSERT INTO basic_params (id, kind, tbl, name, description, readonly, created, modified)"
                       " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)"),
        {id, kind, tableOfKind(kind), entry.name, entry.description, qint64(entry.readOnly ? 1 : 0), nowMs});
}

Reply getBasicParam(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    // An entry that does not exist gives an empty text as the result.
    return resultReply(basicParamEntryText(call.server.database(), numberOf(body.value(QLatin1String("id"))),
                                           static_cast<int>(numberOf(body.value(QLatin1String("kind"))))));
}

// Either the whole list is applied or none of it. The answer holds one id per element of Items, in
// their order: if the highest id ever given is 11, posting a new entry and then entry 7 answers
// [12, 7].
Reply setBasicParamList(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    const int kind = static_cast<int>(numberOf(body.value(QLatin1String("Kind"))));
    // Called only for its check, so that an unknown kind is refused before the transaction begins.
    tableOfKind(kind);
    Database &db = call.server.database();
    const qint64 now = call.server.nowMs();
    QJsonArray ids;
    // Taken before BEGIN and held until after COMMIT or ROLLBACK, so other holders of the lock
    // cannot slip statements into this transaction.
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("BEGIN"));
    try {
        for (const QJsonValue &removed : body.value(QLatin1String("Deleted")).toArray()) {
            const qint64 id = entryOf(removed).id;
            // New, unknown and read-only entries are passed over silently; only an entry in use
            // stops the save.
            if (id <= 0 || !entryStored(db, kind, id) || isReadOnly(db, id))
                continue;
            // An entry a stored record names stays, and so does everything else of the list.
            if (entryUseCount(db, kind, id) > 0)
                throw ServerError(
                    400, "Bad Request",
                    QStringLiteral("Nie można usunąć wpisu \"%1\" ponieważ jest on używany.")
                        .arg(toText(db.scalar(QStringLiteral("SELECT name FROM basic_params WHERE id = ?1"), {id}))));
            db.query(QStringLiteral("DELETE FROM basic_params WHERE id = ?1 AND kind = ?2"), {id, kind});
        }
        // Runs after the removals, so an entry that was just removed no longer counts as stored if
        // Items names it as well.
        for (const QJsonValue &item : body.value(QLatin1String("Items")).toArray())
            ids.append(storeEntry(db, kind, clientEntry(db, kind, item), now));
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Undoes the removals and saves made so far, then passes the original error on to the
        // caller.
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return resultReply(QJsonObject{{QStringLiteral("Id"), ids}});
}

// Selects by table name, not by kind; a name that no entry carries gives the columns without rows.
ProcResult basicParamGetAll(const ProcCall &call)
{
    ResultTable table;
    table.columns = {
        {QStringLiteral("ID"), FieldKind::Integer},        {QStringLiteral("CREATED"), FieldKind::DateTime},
        {QStringLiteral("MODIFIED"), FieldKind::DateTime}, {QStringLiteral("NAME"), FieldKind::String, 600},
        {QStringLiteral("DESCRIPTION"), FieldKind::Memo},  {QStringLiteral("READONLY"), FieldKind::Boolean}};
    const SqlResult rows = call.db.query(
        QStringLiteral("SELECT id, created, modified, name, description, readonly FROM basic_params WHERE tbl = ?1"
                       " ORDER BY id"),
        {call.params.text(QStringLiteral("tbl"))});
    // The order must follow the columns above; only the two times are converted, from milliseconds
    // to local text.
    for (const SqlRow &row : rows.Rows)
        table.rows.append(SqlRow{row.value(0), localText(toInt64(row.value(1))), localText(toInt64(row.value(2))),
                                 row.value(3), row.value(4), row.value(5)});
    return table;
}

// The caller has to add up the rows: record counts of 2 and 1 and a recorded use of 4 come back as
// three rows, 2, 1 and 4.
ProcResult basicParamIsUses(const ProcCall &call)
{
    ResultTable table;
    table.columns = {{QStringLiteral("cnt"), FieldKind::Integer}};
    const qint64 id = call.params.integer(QStringLiteral("id"));
    const QString tbl = call.params.text(QStringLiteral("tbl"));
    // Null when the id is not in that table; the record counts are then left out, but the recorded
    // uses are still listed.
    const SqlValue kind =
        call.db.scalar(QStringLiteral("SELECT kind FROM basic_params WHERE id = ?1 AND tbl = ?2"), {id, tbl});
    // One row per kind of record that names the entry, then the uses recorded from elsewhere.
    if (!isNull(kind))
        for (const DictionaryUse &use : dictionaryEntryUses(call.db, static_cast<int>(toInt64(kind)), id))
            table.rows.append(SqlRow{use.count});
    for (const SqlRow &row :
         call.db.query(QStringLiteral("SELECT cnt FROM basic_param_uses WHERE tbl = ?1 AND param_id = ?2"), {tbl, id})
             .Rows)
        table.rows.append(row);
    // An entry without uses still gets one row, so a caller that reads the first row finds 0.
    if (table.rows.isEmpty())
        table.rows.append(SqlRow{qint64(0)});
    return table;
}

} // namespace

// Both id and kind must match, so an id from another dictionary gives an empty text as well.
QString basicParamEntryText(Database &db, qint64 id, int kind)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT id, kind, name, description, readonly, created, modified FROM basic_params"
                                " WHERE id = ?1 AND kind = ?2"),
                 {id, kind});
    if (rows.Rows.isEmpty())
        return QString();
    return QString::fromUtf8(QJsonDocument(entryJson(rows.Rows.first())).toJson(QJsonDocument::Compact));
}

void registerBasicParamMethods(MethodHost &server)
{
    createBasicParamSchema(server.database());
    server.objects().registerClass(EntryClassPath);
    server.addMethod("POST", QStringLiteral("GetBasicParam"), getBasicParam);
    server.addMethod("POST", QStringLiteral("SetBasicParamList"), setBasicParamList);
    // Entries are saved into their dictionary; every other class keeps the generic object save.
    const MethodHandler genericSave = server.method("POST", QStringLiteral("SetObject"));
    // Replaces the handler fetched just above, which must be fetched first or the wrapper would
    // end up calling itself.
    server.addMethod("POST", QStringLiteral("SetObject"), [genericSave](const MethodCall &call) {
        // A call without arguments compares as empty text and so goes to the generic save.
        if (call.args.value(0).compare(EntryClassPath, Qt::CaseInsensitive) != 0)
            return genericSave(call);
        const QJsonObject json = call.bodyObject();
        // A missing fKind becomes 0, which tableOfKind refuses when a new entry is inserted.
        const int kind = json.value(QLatin1String("fKind")).toInt();
        Database &db = call.server.database();
        // Covers both the lookup in clientEntry and the write in storeEntry.
        std::lock_guard guard(db.lock());
        return resultReply(storeEntry(db, kind, clientEntry(db, kind, json), call.server.nowMs()));
    });
    server.procedures().add(QStringLiteral("BasicParam_GetAll"), basicParamGetAll);
    server.procedures().add(QStringLiteral("BasicParam_IsUses"), basicParamIsUses);
}

// With an id above 0 that is not stored, the entry is created under that id; with one already
// stored in this kind, it is updated unless it is read-only.
qint64 putBasicParam(MethodHost &server, int kind, const QString &name, const QString &description, bool readOnly,
                     qint64 id)
{
    std::lock_guard guard(server.database().lock());
    return storeEntry(server.database(), kind, Entry{id, name, description, readOnly}, server.nowMs());
}

// Adds a row on each call and does not merge, so calls with 2 and 3 for one entry list as two rows
// and count as 5 against its removal.
void putBasicParamUse(MethodHost &server, int kind, qint64 id, qint64 count)
{
    server.database().query(QStringLiteral("INSERT INTO basic_param_uses (tbl, param_id, cnt) VALUES (?1, ?2, ?3)"),
                            {tableOfKind(kind), id, count});
}

bool seedBasicParamDemo(MethodHost &server)
{
    // Entries of other kinds whose ids the program relies on may have been stored before these.
    if (toInt64(
            server.database().scalar(QStringLiteral("SELECT COUNT(*) FROM basic_params WHERE kind IN (?1, ?2, ?3, ?4)"),
                                     {qint64(PaymentTypeKind), qint64(FarePriceReductionGroupKind),
                                      qint64(PersonGroupTypeKind), qint64(VatRateKind)})) > 0)
        return false;
    struct Seed
    {
        DictionaryKind kind;
        const char *name;
        const char *description;
        bool readOnly;
    };
    const Seed seeds[] = {
        {PaymentTypeKind, "Gotówka", "Płatność gotówką w kasie", true},
        {PaymentTypeKind, "Karta płatnicza", "Płatność kartą w terminalu", true},
        {PaymentTypeKind, "Przelew", "Przelew na rachunek urzędu", false},
        {FarePriceReductionGroupKind, "Uczniowie", "Ulgi dla uczniów szkół podstawowych i średnich", false},
        {FarePriceReductionGroupKind, "Studenci", "Ulgi dla studentów do 26. roku życia", false},
        {FarePriceReductionGroupKind, "Seniorzy", "Ulgi dla osób powyżej 70. roku życia", true},
        {PersonGroupTypeKind, "Rodzina", "Osoby wspólnie zamieszkałe", false},
        {PersonGroupTypeKind, "Wspólnota", "Mieszkańcy jednego budynku", false},
        {VatRateKind, "23%", "Stawka podstawowa", true},
        {VatRateKind, "8%", "Stawka obniżona", true},
        {VatRateKind, "zw.", "Zwolnione z podatku", true},
    };
    // The names contain Polish letters, so they are decoded as UTF-8. No id is passed, so each
    // entry gets the next free one in list order; read-only entries can be added here because the
    // flag only stops later changes.
    for (const Seed &seed : seeds)
        putBasicParam(server, seed.kind, QString::fromUtf8(seed.name), QString::fromUtf8(seed.description),
                      seed.readOnly);
    return true;
}

} // namespace server
