#pragma once

#include <QList>

namespace server {

class Database;
class MethodHost;

// What the person editor reads for a person: its type's configuration and its attribute values.
//
// "GetObject/DriverTypeXDriverDoc.TDriverTypeXDriverDocTypeMgr/<type>": the configuration object
// of a person type (0 to 127: the codes are 7 bits), "FId" the type and integer 0 the number of
// its codes; any other id answers no object. Read by every user who logged on: each editor of
// a person asks for it.
//
// Stored procedures (schema "dbo"):
//   "PLAN_DriverTypeXDriverDocumentActionType_Get" (@DriverType_ID): the type's codes as an id list,
//     in the order they were stored (a positive code is a document action type not offered for the
//     type, a negative one an element of the person editor); every user who logged on.
//   "PLAN_DriverAttributes_GET" (@driver_id): the person's attribute row, ID, Driver_ID and Attr1 ..
//     Attr8 (Boolean); no row when none is stored. Holders of "Mieszkańcy".
//   "PLAN_DriverAttributes_SAVE" (@driver_id, @attr1 .. @attr8, each 0 or 1): stores the person's
//     row, inserting it or updating the one there, and answers its ID. A person the server does
//     not hold, or a value other than 0 and 1, is refused (400) and nothing is stored. Holders of
//     "Mieszkańcy".
//
// Part of registerResidents.
void registerPersonTypeConfig(MethodHost &server);

// The table of the codes; idempotent.
void createPersonTypeConfigSchema(Database &db);
// Replaces the codes of a person type with aCodes, in that order.
void putPersonTypeCodes(Database &db, int personType, const QList<int> &aCodes);

} // namespace server
