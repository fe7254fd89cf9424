/*
 * Stores objects as JSON text in one table keyed by lower-cased class path and id, and keeps a
 * separate list of classes that outlives their rows. Saves and removals run in a transaction that
 * also covers the projection registered for the class, so its rows change together with the
 * object. Reads go straight to the stored text. Projections and registered classes live in memory
 * under their own mutex, apart from the database.
 */
#include "server/store/ObjectStore.h"

#include "platform/datetime/DateTime.h"
#include "server/store/ObjectChecks.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <mutex>

namespace server {

namespace {

// Rows, object_classes and FProjections are all looked up by this form, so "Person.TPerson" and
// "person.tperson" are one class.
QString classKey(const QString &classPath)
{
    return classPath.toLower();
}

} // namespace

// Only a reference is kept, so the database must outlive the store.
ObjectStore::ObjectStore(Database &db) : FDb(db) {}

void ObjectStore::createSchema(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS objects ("
                           " class TEXT NOT NULL, id INTEGER NOT NULL, json TEXT NOT NULL,"
                           " PRIMARY KEY (class, id))"));
    // The classes ever stored: each is a table of the server, which stays when its rows go.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS object_classes (class TEXT PRIMARY KEY);"
                           "INSERT OR IGNORE INTO object_classes SELECT DISTINCT class FROM objects;"));
}

qint64 ObjectStore::save(const QString &classPath, QJsonObject object, qint64 nowMs)
{
    // Checked first: a refused object throws before the transaction starts and before an id is
    // chosen.
    checkSavedObject(classPath, object);
    // The object, its class and its projection's rows land together.
    Transaction together(FDb);
    const QString key = classKey(classPath);
    // A missing or null id reads as 0 and so leads to a new one.
    qint64 id = object.value(QLatin1String("FId")).toInteger();
    const bool exists =
        id > 0 && !isNull(FDb.scalar(QStringLiteral("SELECT 1 FROM objects WHERE class=?1 AND id=?2"), {key, id}));
    // Ids count per class: with 3 and 7 stored the next is 8, and the first object of a class gets
    // 1. A positive id that is not stored yet is kept as given.
    if (id <= 0)
        id = toInt64(FDb.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM objects WHERE class=?1"), {key}));
    // The id and the stamps have to be set before the text is made below, so that the row and the
    // projection see the same object.
    object.insert(QLatin1String("FId"), id);
    // A client writes an unset date as its zero date, not as 0: the same rule reads it here.
    if (!exists || TDateTime::FromUnixMSec(object.value(QLatin1String("FCreated")).toInteger()).IsZero())
        object.insert(QLatin1String("FCreated"), nowMs);
    object.insert(QLatin1String("FModified"), nowMs);
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // Replaces the whole row: keys absent from the posted object are not carried over from the
    // stored one.
    FDb.query(QStringLiteral("INSERT OR REPLACE INTO objects (class, id, json) VALUES (?1, ?2, ?3)"), {key, id, json});
    FDb.query(QStringLiteral("INSERT OR IGNORE INTO object_classes (class) VALUES (?1)"), {key});
    // Runs before the commit, so the projection's rows belong to the same transaction.
    if (const ObjectProjection projected = projection(key); projected.store)
        projected.store(FDb, id, object);
    together.commit();
    return id;
}

bool ObjectStore::contains(const QString &classPath, qint64 id)
{
    return !isNull(
        FDb.scalar(QStringLiteral("SELECT 1 FROM objects WHERE class=?1 AND id=?2"), {classKey(classPath), id}));
}

std::optional<QString> ObjectStore::load(const QString &classPath, qint64 id)
{
    const SqlValue json =
        FDb.scalar(QStringLiteral("SELECT json FROM objects WHERE class=?1 AND id=?2"), {classKey(classPath), id});
    if (isNull(json))
        return std::nullopt;
    return toText(json);
}

std::optional<QString> ObjectStore::loadByText(const QString &classPath, const QString &text)
{
    // A text that reads as a number is taken as an id only: "007" loads object 7, and if there is
    // none the strings are not searched.
    bool isNumber = false;
    const qint64 id = text.toLongLong(&isNumber);
    if (isNumber)
        return load(classPath, id);
    // The strings lie inside the JSON, so each object of the class is parsed in turn until one
    // matches; the lowest id wins.
    const SqlResult rows =
        FDb.query(QStringLiteral("SELECT json FROM objects WHERE class=?1 ORDER BY id"), {classKey(classPath)});
    for (const SqlRow &row : rows.Rows) {
        const QString json = toText(row.value(0));
        const QJsonArray strings =
            QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String("fStringProperties")).toArray();
        for (const QJsonValue &value : strings) {
            if (value.toString().compare(text, Qt::CaseInsensitive) == 0)
                return json;
        }
    }
    return std::nullopt;
}

QList<QJsonObject> ObjectStore::loadAll(const QString &classPath)
{
    const SqlResult rows =
        FDb.query(QStringLiteral("SELECT json FROM objects WHERE class=?1 ORDER BY id"), {classKey(classPath)});
    QList<QJsonObject> objects;
    for (const SqlRow &row : rows.Rows)
        objects.append(QJsonDocument::fromJson(toText(row.value(0)).toUtf8()).object());
    return objects;
}

bool ObjectStore::remove(const QString &classPath, qint64 id)
{
    Transaction together(FDb);
    // Asked before the delete, since afterwards the row is gone; it decides both the answer and
    // whether the projection is told.
    const bool exists = !isNull(
        FDb.scalar(QStringLiteral("SELECT 1 FROM objects WHERE class=?1 AND id=?2"), {classKey(classPath), id}));
    FDb.query(QStringLiteral("DELETE FROM objects WHERE class=?1 AND id=?2"), {classKey(classPath), id});
    if (const ObjectProjection projected = projection(classKey(classPath)); exists && projected.remove)
        projected.remove(FDb, id);
    together.commit();
    return exists;
}

// "Person" becomes "tperson", which matches "tperson" and "person.tperson". The dot in the suffix
// keeps out a longer name such as "x.mytperson".
QStringList ObjectStore::storedClassesOfTable(const QString &table)
{
    // "Person" is the table of "Person.TPerson", or of "T<table>" in any other module.
    const QString className = QStringLiteral("t") + table.toLower();
    QStringList classes;
    for (const SqlRow &row : FDb.query(QStringLiteral("SELECT class FROM object_classes ORDER BY class")).Rows) {
        const QString key = toText(row.value(0));
        if (key == className || key.endsWith(QLatin1Char('.') + className))
            classes.append(key);
    }
    return classes;
}

std::optional<bool> ObjectStore::removeFromTable(const QString &table, qint64 id)
{
    Transaction together(FDb);
    bool exists = false;
    bool removed = false;
    // More than one module may have such a class; the id is then removed from each that holds it.
    for (const QString &key : storedClassesOfTable(table)) {
        exists = true;
        if (!isNull(FDb.scalar(QStringLiteral("SELECT 1 FROM objects WHERE class=?1 AND id=?2"), {key, id}))) {
            FDb.query(QStringLiteral("DELETE FROM objects WHERE class=?1 AND id=?2"), {key, id});
            if (const ObjectProjection projected = projection(key); projected.remove)
                projected.remove(FDb, id);
            removed = true;
        }
    }
    together.commit();
    // A known table without that id answers false, which differs from the nullopt of an unknown
    // table.
    if (!exists)
        return std::nullopt;
    return removed;
}

void ObjectStore::setProjection(const QString &classPath, ObjectProjection projection)
{
    // Must come before the lock below: registerClass takes the same non-recursive mutex and would
    // deadlock under it.
    registerClass(classPath);
    std::lock_guard guard(FProjectionLock);
    // A second projection for the same class replaces the first.
    FProjections.insert(classKey(classPath), std::move(projection));
}

void ObjectStore::registerClass(const QString &classPath)
{
    std::lock_guard guard(FProjectionLock);
    // The first spelling registered is the one kept; the same path in other case adds nothing.
    if (!FClasses.contains(classPath, Qt::CaseInsensitive))
        FClasses.append(classPath);
}

QStringList ObjectStore::registeredClasses() const
{
    std::lock_guard guard(FProjectionLock);
    return FClasses;
}

// Returns a copy, so the mutex is free again while the callbacks run. A class without a projection
// gives empty functions, which is why callers test them before the call.
ObjectProjection ObjectStore::projection(const QString &key) const
{
    std::lock_guard guard(FProjectionLock);
    return FProjections.value(key);
}

} // namespace server
