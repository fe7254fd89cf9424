#include "server/store/ObjectStore.h"

#include "platform/datetime/DateTime.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <mutex>

namespace server {

namespace {

QString classKey(const QString &classPath)
{
    return classPath.toLower();
}

}  // namespace

ObjectStore::ObjectStore(Database &db) : FDb(db)
{
}

void ObjectStore::createSchema(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS objects ("
                           " class TEXT NOT NULL, id INTEGER NOT NULL, json TEXT NOT NULL,"
                           " PRIMARY KEY (class, id))"));
}

qint64 ObjectStore::save(const QString &classPath, QJsonObject object, qint64 nowMs)
{
    std::lock_guard guard(FDb.lock());
    const QString key = classKey(classPath);
    qint64 id = object.value(QLatin1String("FId")).toInteger();
    const bool exists = id > 0 && !isNull(FDb.scalar(QStringLiteral("SELECT 1 FROM objects WHERE class=?1 AND id=?2"),
                                                      {key, id}));
    if (id <= 0)
        id = toInt64(FDb.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM objects WHERE class=?1"), {key}));
    object.insert(QLatin1String("FId"), id);
    // A client writes an unset date as its zero date, not as 0: the same rule reads it here.
    if (!exists || TDateTime::FromUnixMSec(object.value(QLatin1String("FCreated")).toInteger()).IsZero())
        object.insert(QLatin1String("FCreated"), nowMs);
    object.insert(QLatin1String("FModified"), nowMs);
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    FDb.query(QStringLiteral("INSERT OR REPLACE INTO objects (class, id, json) VALUES (?1, ?2, ?3)"), {key, id, json});
    return id;
}

std::optional<QString> ObjectStore::load(const QString &classPath, qint64 id)
{
    const SqlValue json = FDb.scalar(QStringLiteral("SELECT json FROM objects WHERE class=?1 AND id=?2"),
                                     {classKey(classPath), id});
    if (isNull(json))
        return std::nullopt;
    return toText(json);
}

std::optional<QString> ObjectStore::loadByText(const QString &classPath, const QString &text)
{
    bool isNumber = false;
    const qint64 id = text.toLongLong(&isNumber);
    if (isNumber)
        return load(classPath, id);
    const SqlResult rows = FDb.query(QStringLiteral("SELECT json FROM objects WHERE class=?1 ORDER BY id"),
                                     {classKey(classPath)});
    for (const SqlRow &row : rows.Rows) {
        const QString json = toText(row.value(0));
        const QJsonArray strings = QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String("fStringProperties")).toArray();
        for (const QJsonValue &value : strings) {
            if (value.toString().compare(text, Qt::CaseInsensitive) == 0)
                return json;
        }
    }
    return std::nullopt;
}

bool ObjectStore::remove(const QString &classPath, qint64 id)
{
    std::lock_guard guard(FDb.lock());
    const bool exists = !isNull(FDb.scalar(QStringLiteral("SELECT 1 FROM objects WHERE class=?1 AND id=?2"),
                                           {classKey(classPath), id}));
    FDb.query(QStringLiteral("DELETE FROM objects WHERE class=?1 AND id=?2"), {classKey(classPath), id});
    return exists;
}

}  // namespace server
