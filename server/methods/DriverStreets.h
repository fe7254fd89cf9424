#pragma once

#include "server/lists/ListColumns.h"

#include <QString>

namespace server {

class MethodHost;

// The street dictionary, on the driver_streets and driver_street_buildings tables
// (ResidentView.h makes them). Reading is every logged-on user's, writing the holders' of
// "Słownik ulic" (the access table).
//
// "PLAN_DriverStreet_WhereID" ("@ID"): ID, NAME, Place_ID, Place (the place's name).
// "PLAN_DriverStreet_Insert" ("@Place_ID", "@NAME"): the new id as text; "0" for a blank name or a
// place the division lacks. "PLAN_DriverStreet_Update" ("@id", "@Place_ID", "@NAME"): the rows
// changed (0 for an unknown street, a blank name or an unknown place); with "@x" as well (the
// street's numbers, as for the call below; empty: none) the street and its numbers are written in
// one transaction, and each refusal (those three too) answers 400 with its reason and changes
// neither. "PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID" ("@DriverStreet_ID", "@x": the
// rows text, BuildingRows.h): I="0" inserts, a known id is renamed, the street's ids missing from the
// text are dropped, in one transaction; 1, or 0 for an unknown street; a malformed text, an id of
// another street, two numbers that differ only in letter case ("12a", "12A") or dropping a number a
// resident's address names answers 400 and changes nothing.
// "PLAN_DriverStreetBuilding_DeleteWhereDriverStreetID" ("@DriverStreet_ID"): every number of the
// street dropped (refused the same way); 1, or 0 for an unknown street.
// "PLAN_DriverStreet_Delete" ("@ID"): 1 when the street and its numbers were dropped, 0 when it is
// unknown or a resident's address (or mail address) names it.
// "DriverStreetCount" (POST {"params":["@search=..","@filter=..","@countonly=1"]}) and the paged
// "PLAN_DriverStreet_Pagination" (the paging keys; ID, Place_ID, Place, name; searched in the
// street's and the place's name; by place and name unless sorted).
void registerDriverStreetMethods(MethodHost &server);

// The SQL "PLAN_DriverStreet_Pagination" runs for a parameter text (a count with "@countonly=1"),
// to run the very same statement elsewhere (the street list benchmark runs it on the file).
SqlFragment driverStreetsQuery(const QString &paramText);

} // namespace server
