#pragma once

// The REST clients of the resident groups, their types and the memberships: each reads an item
// with "GetObject", saves it with its own "Set" method and deletes it with its own "Del" method.
// A client lives for one call.
#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TDatabaseItem;
class TPersonGroupXDriver;

namespace PersonGroups {
class TPersonGroup;
class TPersonGroupType;
} // namespace PersonGroups

// What the three clients share: the item JSON a save sends (sub-items and persistents kept; data
// module, actions, lists and owner left out) under the method's member.
class TPersonGroupsObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

protected:
    // The object JSON text of the class path, empty when the server has none.
    QString ObjectText(const QString &aClassPath, int aId);
    // POSTs {aMember: the item JSON} to aMethod: the id tree text, or "{}" after showing
    // "Nieudana próba zapisu!" (with the server's reason when it gave one).
    QString SetItem(const QString &aMethod, const QString &aMember, const TDatabaseItem &aItem);
    // POSTs {aMember: JSON of a new item of aItem's class holding only aId}; False after showing
    // the same message.
    bool DelItem(const QString &aMethod, const QString &aMember, const TDatabaseItem &aPrototype, int aId);
};

class TPersonGroupTypeObjectFromJSON : public TPersonGroupsObjectFromJSON
{
public:
    using TPersonGroupsObjectFromJSON::TPersonGroupsObjectFromJSON;

    // An empty type when the server has none.
    [[nodiscard]] std::unique_ptr<PersonGroups::TPersonGroupType> GetPersonGroupType(int aId);
    [[nodiscard]] QString SetPersonGroupType(const PersonGroups::TPersonGroupType &aObject);
    [[nodiscard]] bool DelPersonGroupType(int aId);
};

class TPersonGroupObjectFromJSON : public TPersonGroupsObjectFromJSON
{
public:
    using TPersonGroupsObjectFromJSON::TPersonGroupsObjectFromJSON;

    [[nodiscard]] std::unique_ptr<PersonGroups::TPersonGroup> GetPersonGroup(int aId);
    [[nodiscard]] QString SetPersonGroup(const PersonGroups::TPersonGroup &aObject);
    [[nodiscard]] bool DelPersonGroup(int aId);
};

class TPersonGroupXDriverObjectFromJSON : public TPersonGroupsObjectFromJSON
{
public:
    using TPersonGroupsObjectFromJSON::TPersonGroupsObjectFromJSON;

    [[nodiscard]] std::unique_ptr<TPersonGroupXDriver> GetPersonGroupXDriver(int aId);
    [[nodiscard]] QString SetPersonGroupXDriver(const TPersonGroupXDriver &aObject);
    [[nodiscard]] bool DelPersonGroupXDriver(int aId);
};
