#pragma once

namespace server {

class MethodHost;

// The resident groups and their types ("Grupy mieszkańców", "Typy grup mieszkańców"): tables
// person_group_types (ID, Name, Description, ReadOnly, CREATED, MODIFIED) and person_groups (ID,
// Name, GroupType_ID, Description, ReadOnly, TopOfList, CREATED, MODIFIED); the memberships are
// the persons' (person_group_x_driver, saved with the person by "SetPerson").
//
// Objects: "GetObject/PersonGroups.TPersonGroupType/<id>" and "PersonGroups.TPersonGroup/<id>"
// answer the row as object JSON (types: strings Name, Description, Boolean ReadOnly; groups:
// integer GroupType_ID, strings Name, Description, Booleans ReadOnly, TopOfList); empty when
// there is none.
//
// Methods (POST; parameters are a JSON array of texts "@name=value" under "params"):
//   "SetPersonGroupType" {"PersonGroupType": object}, "SetPersonGroup" {"PersonGroup": object}:
//     inserts (FId 0) or updates the row, answers the id tree {"Tag","id","Items","Lists"}. Refused
//     (400, a Polish reason): an empty name, a name another row of the table has, a name or
//     description over its limit (types 50 / 500, groups 60 / 600), a group whose type does not
//     exist, a change of a read-only row, an id that is not stored.
//   "DelPersonGroupType", "DelPersonGroup" {"PersonGroupType" | "PersonGroup": object with FId}:
//     removes the row, answers true. Refused (400): a read-only row, a type some group has, a group
//     with members.
//   "CanDeletePersonGroupType", "CanDeletePersonGroup" ["@id=N"]: whether the delete above would
//     pass.
//   "PersonGroupTypeCount" ["@search="], "PersonGroupCount" ["@search=", "@filter="]: the rows of
//     the list.
//   "GetPersonGroupTypePagination", "GetPersonGroupPagination" ["@search=", "@countonly=",
//     "@rowfrom=", "@rowto=", "@sortby=", "@filter="]: one page (server/lists/PagedList.h keys;
//     "@rowto=" empty: to the end). Types: ID, Name, Description, ReadOnly, _Count (its groups);
//     groups: ID, Name, Description, GroupType_ID, GroupTypeName, ReadOnly, TopOfList, _Count (its
//     members). Groups marked TopOfList come first, then by name.
//   "GeAllInGroup" ["@PersonGroup_ID=N"]: the group's members (ID of the membership, PersonID,
//     FirstName, LastName, PESEL), by last name.
//
// Who may ask: reading (objects, counts, pages, members, delete checks) the holders of
// "Mieszkańcy", "Typy grup mieszkańców" or "Grupy mieszkańców"; saving and deleting a type the
// holders of "Typy grup mieszkańców", a group the holders of "Grupy mieszkańców".
void registerPersonGroupMethods(MethodHost &server);

// The privileges of the two lists.
inline constexpr int PersonGroupTypesTag = 43018;
inline constexpr int PersonGroupsTag = 43019;

} // namespace server
