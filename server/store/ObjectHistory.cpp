/*
 * Keeps successive states of an object as rows of object_history, found by lower-cased class path
 * and object id. A save passes through record, which compares the new state with the newest row
 * and inserts only when they differ; versions then lists the rows without their states, and load
 * reads one state back. The version's id comes from the caller, and largestId tells how far the
 * ids of the class reach in both the objects and the history table.
 */
#include "server/store/ObjectHistory.h"

#include <QJsonDocument>

namespace server {

namespace {

// largestId also looks up the objects table with this key, so it must stay the same form as the
// class key ObjectStore writes.
QString historyKey(const QString &classPath)
{
    return classPath.toLower();
}

// What a save says about itself rather than about the object: left out when two states compare.
QJsonObject comparableState(QJsonObject state)
{
    // Keys that record stamps on a version must be in this list, or a stored version would never
    // equal the unstamped state of the next save.
    for (const char *key : {"FId", "FMasterId", "FCreated", "FModified", "fChanged", "fChangeDescription",
                            "fCurrentUser_ID", "fTag", "fFlags", "fState", "FReadParams", "FWriteParams"})
        state.remove(QLatin1String(key));
    return state;
}

QString versionText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object gives an empty object, not an error.
QJsonObject versionObject(const SqlValue &value)
{
    return QJsonDocument::fromJson(toText(value).toUtf8()).object();
}

} // namespace

void ObjectHistory::createSchema(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS object_history ("
                           " class TEXT NOT NULL, id INTEGER NOT NULL, master_id INTEGER NOT NULL,"
                           " user_id INTEGER NOT NULL, user_name TEXT NOT NULL, created INTEGER NOT NULL,"
                           " description TEXT NOT NULL, json TEXT NOT NULL, PRIMARY KEY (class, id));"
                           "CREATE INDEX IF NOT EXISTS object_history_master ON object_history (class, master_id);"));
}

qint64 ObjectHistory::record(Database &db, const QString &classPath, qint64 versionId, qint64 masterId,
                             const ObjectVersion &who, bool aAdded, QJsonObject aState)
{
    // Held from reading the last version to the insert, so another holder of this lock cannot add
    // a version in between.
    std::lock_guard guard(db.lock());
    const QString key = historyKey(classPath);
    // The last version is the one with the largest id, not the latest time, so version ids have to
    // grow from save to save.
    const SqlValue last = db.scalar(QStringLiteral("SELECT json FROM object_history WHERE class = ?1 AND master_id = ?2"
                                                   " ORDER BY id DESC LIMIT 1"),
                                    {key, masterId});
    // An object without versions has nothing to compare with, so its first state is recorded
    // whatever it holds.
    if (!isNull(last) && sameState(versionObject(last), aState))
        return 0;
    QString description = who.description.trimmed();
    if (description.isEmpty())
        description = aAdded ? QStringLiteral("Dodanie rekordu") : QStringLiteral("Zmiana rekordu");
    // The stamps replace what the client sent, and come after the comparison so that they play no
    // part in it.
    aState.insert(QLatin1String("FId"), versionId);
    aState.insert(QLatin1String("FMasterId"), masterId);
    aState.insert(QLatin1String("FCreated"), who.createdMs);
    aState.insert(QLatin1String("FModified"), who.createdMs);
    aState.insert(QLatin1String("fChangeDescription"), description);
    aState.insert(QLatin1String("fCurrentUser_ID"), who.userId);
    aState.insert(QLatin1String("fChanged"), false);
    // A plain INSERT: an id the class already uses for a version breaks the primary key instead of
    // overwriting that version.
    db.query(QStringLiteral("INSERT INTO object_history (class, id, master_id, user_id, user_name, created,"
                            " description, json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
             {key, versionId, masterId, who.userId, who.userName, who.createdMs, description, versionText(aState)});
    return versionId;
}

bool ObjectHistory::sameState(const QJsonObject &a, const QJsonObject &b)
{
    return comparableState(a) == comparableState(b);
}

bool ObjectHistory::hasVersions(Database &db, const QString &classPath, qint64 masterId)
{
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM object_history WHERE class = ?1 AND master_id = ?2 LIMIT 1"),
                             {historyKey(classPath), masterId}));
}

QList<ObjectVersion> ObjectHistory::versions(Database &db, const QString &classPath, qint64 masterId)
{
    // The json column is left out, so a long history is listed without reading its states.
    const SqlResult rows =
        db.query(QStringLiteral("SELECT id, master_id, user_id, user_name, created, description FROM object_history"
                                " WHERE class = ?1 AND master_id = ?2 ORDER BY id"),
                 {historyKey(classPath), masterId});
    QList<ObjectVersion> versions;
    for (const SqlRow &row : rows.Rows)
        versions.append({toInt64(row.value(0)), toInt64(row.value(1)), toInt64(row.value(2)), toText(row.value(3)),
                         toInt64(row.value(4)), toText(row.value(5))});
    return versions;
}

std::optional<QJsonObject> ObjectHistory::load(Database &db, const QString &classPath, qint64 versionId)
{
    const SqlValue json = db.scalar(QStringLiteral("SELECT json FROM object_history WHERE class = ?1 AND id = ?2"),
                                    {historyKey(classPath), versionId});
    if (isNull(json))
        return std::nullopt;
    return versionObject(json);
}

qint64 ObjectHistory::largestId(Database &db, const QString &classPath)
{
    const QString key = historyKey(classPath);
    // With objects up to 12 and versions up to 15 this gives 15, and 0 when both are empty. Each
    // COALESCE is needed because SQLite's MAX of two arguments is NULL as soon as one of them is.
    return toInt64(db.scalar(QStringLiteral("SELECT MAX(COALESCE((SELECT MAX(id) FROM objects WHERE class = ?1), 0),"
                                            " COALESCE((SELECT MAX(id) FROM object_history WHERE class = ?1), 0))"),
                             {key}));
}

qint64 ObjectHistory::removeVersions(Database &db, const QString &classPath, qint64 masterId)
{
    std::lock_guard guard(db.lock());
    const QString key = historyKey(classPath);
    // Counted before the delete and under the same lock, so the answer matches the rows removed.
    const qint64 count = toInt64(db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM object_history WHERE class = ?1 AND master_id = ?2"), {key, masterId}));
    db.query(QStringLiteral("DELETE FROM object_history WHERE class = ?1 AND master_id = ?2"), {key, masterId});
    return count;
}

} // namespace server
