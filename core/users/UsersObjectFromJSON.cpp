/*
 * Turns users and groups into the JSON that travels to the server, and replies back into users. A
 * read fetches text through the inherited GetObject or GetObjectByStr and hands it to
 * UserFromObjectJson, which parses it into a new TUser. A write joins the item and its privileges
 * in OwnerWithPrivilegesJson, prints them as compact JSON and returns the answer of SetObject
 * unchanged.
 */
#include "core/users/UsersObjectFromJSON.h"

#include "core/users/Users.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString UserClass = QStringLiteral("Users.TUser");
const QString GroupClass = QStringLiteral("Users.TUserGroup");

// The owner travels with sub-items and owner kept, persistents and lists freed.
constexpr TJSONPrepareOptions OwnerPrepare{false, true, true, true, true, false};
constexpr TJSONPrepareOptions PrivilegePrepare{false, false, true, true, true, true};

// An empty text skips the parse, so the user stays as Create made it.
std::unique_ptr<TUser> UserFromObjectJson(const QString &aJson)
{
    std::unique_ptr<TUser> user = Create<TUser>();
    if (!aJson.isEmpty())
        user->FromJsonStr(aJson);
    return user;
}

} // namespace

QJsonObject OwnerWithPrivilegesJson(const TDatabaseItem &aItem, const TDatabaseItemList &aPrivileges,
                                    const QString &aMember)
{
    // Without privileges the member is still sent, as an empty array. QJsonObject sorts its keys,
    // so "Privileges" precedes "User" in the text whatever the order here.
    QJsonArray privileges;
    for (const TDatabaseItem *privilege : aPrivileges)
        privileges.append(privilege->ToJsonObject(PrivilegePrepare));
    return QJsonObject{{aMember, aItem.ToJsonObject(OwnerPrepare)}, {QStringLiteral("Privileges"), privileges}};
}

std::unique_ptr<TUser> TUserObjectFromJSON::GetUser(int aId)
{
    return UserFromObjectJson(GetObject(UserClass, aId));
}

std::unique_ptr<TUser> TUserObjectFromJSON::GetUserStr(int aId)
{
    return UserFromObjectJson(GetObjectByStr(UserClass, QString::number(aId)));
}

qint64 TUserObjectFromJSON::SetUser(const TUser &aObject)
{
    const QJsonObject json = OwnerWithPrivilegesJson(aObject, aObject.Privileges(), QStringLiteral("User"));
    return SetObject(UserClass, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

qint64 TUserGroupObjectFromJSON::SetGroup(const TUserGroup &aObject)
{
    const QJsonObject json = OwnerWithPrivilegesJson(aObject, aObject.Privileges(), QStringLiteral("UserGroup"));
    return SetObject(GroupClass, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}
