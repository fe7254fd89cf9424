/*
 * Records which program version a user last ran and when. setApplicationInfo unpacks the posted
 * record by array position, refuses it unless it belongs to the session's user, writes it to
 * application_info and answers the row's id. The unique pair of user and program name drives the
 * write: a first login inserts a row, and later ones update it. Registration creates the table
 * before it adds the method.
 */
#include "server/methods/ApplicationInfo.h"

#include "server/methods/MethodHost.h"
#include "server/base/ServerError.h"
#include "server/store/Database.h"

#include <QJsonArray>
#include <QJsonObject>

#include <mutex>

namespace server {

namespace {

// The slots of the record's property arrays, in the program's order.
constexpr qsizetype UserIdSlot = 0;  // fIntegerProperties
constexpr qsizetype NameSlot = 0;    // fStringProperties
constexpr qsizetype VersionSlot = 1; // fStringProperties

// Never returns, so the code after a failed check can rely on what was checked.
[[noreturn]] void Refuse(const QString &message)
{
    throw ServerError(500, "Internal Server Error", QStringLiteral("SetApplicationInfo: ") + message);
}

Reply setApplicationInfo(const MethodCall &call)
{
    // A missing or wrongly typed ApplicationInfo turns into an empty object and is refused by the
    // same test.
    const QJsonObject record = call.bodyObject().value(QLatin1String("ApplicationInfo")).toObject();
    if (record.isEmpty())
        Refuse(QStringLiteral("no ApplicationInfo"));
    const QJsonArray integers = record.value(QLatin1String("fIntegerProperties")).toArray();
    const QJsonArray strings = record.value(QLatin1String("fStringProperties")).toArray();
    // Needs at least one integer and two strings; both sizes are compared with the highest slot
    // read from each array.
    if (integers.size() <= UserIdSlot || strings.size() <= VersionSlot)
        Refuse(QStringLiteral("incomplete record"));
    const qint64 userId = integers.at(UserIdSlot).toInteger();
    const QString name = strings.at(NameSlot).toString();
    const QString version = strings.at(VersionSlot).toString();
    if (userId != call.session.userId)
        Refuse(QStringLiteral("a record of another user"));
    if (name.isEmpty())
        Refuse(QStringLiteral("no program name"));

    Database &db = call.server.database();
    // Held across the write and the read of the id, so the two act as one step towards other
    // holders of the lock.
    const std::lock_guard together(db.lock());
    db.query(QStringLiteral("INSERT INTO application_info (user_id, name, version, used_ms) VALUES (?1, ?2, ?3, ?4)"
                            " ON CONFLICT (user_id, name) DO UPDATE SET version = excluded.version,"
                            " used_ms = excluded.used_ms"),
             {userId, name, version, call.server.nowMs()});
    // The id is looked up by its unique key because an upsert that ends in an update creates no
    // new row id to ask for.
    const qint64 id = toInt64(
        db.scalar(QStringLiteral("SELECT id FROM application_info WHERE user_id = ?1 AND name = ?2"), {userId, name}));
    return resultReply(QJsonObject{{QStringLiteral("Tag"), record.value(QLatin1String("fTag")).toInteger()},
                                   {QStringLiteral("id"), id},
                                   {QStringLiteral("Items"), QJsonArray()},
                                   {QStringLiteral("Lists"), QJsonArray()}});
}

} // namespace

void registerApplicationInfoMethods(MethodHost &server)
{
    server.database().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS application_info ("
                                          " id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
                                          " name TEXT NOT NULL, version TEXT NOT NULL, used_ms INTEGER NOT NULL,"
                                          " UNIQUE (user_id, name))"));
    server.addMethod("POST", QStringLiteral("SetApplicationInfo"), setApplicationInfo);
}

} // namespace server
