#include "server/methods/Privileges.h"

#include "server/methods/MethodHost.h"
#include "server/methods/Procedures.h"
#include "server/store/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A privilege is stored as the program posted it: object JSON whose third integer is the tag
// and whose first Boolean says whether it is granted.

namespace server {

QString holdsPrivilegeQuery()
{
    // The tag's expression is the schema's index privileges_by_user_and_tag, written the same way
    // so that SQLite finds the row through it.
    return QStringLiteral("SELECT 1 FROM privileges WHERE user_id = ?1"
                          " AND iif(json_valid(json), json_extract(json, '$.fIntegerProperties[2]'), NULL) = ?2"
                          " AND json_extract(json, '$.fBooleanProperties[0]') = 1 LIMIT 1");
}

bool holdsPrivilege(Database &db, qint64 userId, int tag)
{
    if (userId <= 0)
        return false;
    // Kept until the database next changes: a privilege taken away is refused on the next call.
    return !isNull(db.keptScalar(holdsPrivilegeQuery(), {userId, qint64(tag)}));
}

void grantPrivileges(Database &db, qint64 userId, const QList<int> &tags)
{
    std::lock_guard guard(db.lock());
    for (const int tag : tags) {
        const qint64 rowId =
            db.insert(QStringLiteral("INSERT INTO privileges (user_id, json) VALUES (?1, '')"), {userId});
        const QJsonObject privilege{{QStringLiteral("FId"), rowId},
                                    {QStringLiteral("fStringProperties"), QJsonArray{QString()}},
                                    {QStringLiteral("fIntegerProperties"), QJsonArray{userId, 0, tag}},
                                    {QStringLiteral("fBooleanProperties"), QJsonArray{true, false}}};
        db.query(QStringLiteral("UPDATE privileges SET json = ?1 WHERE id = ?2"),
                 {QString::fromUtf8(QJsonDocument(privilege).toJson(QJsonDocument::Compact)), rowId});
    }
}

bool callerHolds(const MethodCall &call, int tag)
{
    return holdsPrivilege(call.server.database(), call.session.userId, tag);
}

bool callerHolds(const ProcCall &call, int tag)
{
    return holdsPrivilege(call.db, call.userId, tag);
}

} // namespace server
