#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TDatabaseItemList;
class TUser;
class TUserGroup;

// The REST client of users: the user read by id or by its text key, and the user and group
// writes with their privileges.
class TUserObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // A new user from "GetObject" / "GetObjectByStr"; empty when the reply is empty. Check
    // LastOutcome() to tell an unknown user from a failed read.
    [[nodiscard]] std::unique_ptr<TUser> GetUser(int aId);
    [[nodiscard]] std::unique_ptr<TUser> GetUserStr(int aId);
    // POST of the user JSON {"User":...,"Privileges":[...]}: the new id, -1 on any failure.
    [[nodiscard]] qint64 SetUser(const TUser &aObject);
};

class TUserGroupObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // POST of the group JSON {"UserGroup":...,"Privileges":[...]}: the new id, -1 on any failure.
    [[nodiscard]] qint64 SetGroup(const TUserGroup &aObject);
};

// The user or group JSON as it travels: the item without its lists under aMember, and its
// privileges apart, each without data module, actions, lists and owner.
QJsonObject OwnerWithPrivilegesJson(const TDatabaseItem &aItem, const TDatabaseItemList &aPrivileges,
                                    const QString &aMember);
