#pragma once

#include "server/lists/PagedList.h"

#include <QString>

namespace server {

class Database;
class MethodHost;

// The resident view: one row per stored person with what the resident list shows and the flags
// its filter tree asks for, computed from the persons, their card assignments, cards, fare
// reduction entitlements, online applications and attributes, at the server's clock and with the
// day counts of parameter set 306. The flags are 0 or 1 (see ResidentView.cpp for what each one
// means).
//
// Stored procedures (schema "dbo"):
//   "PLAN_paginationCityPersonSelectAll": one page of the view. The resident list asks
//     "@search=<filter expression>|@rowfrom=|@rowto=|@sortby=" (default order CREATED DESC); a
//     request with any of the generic paging keys "@filter", "@countonly", "@PersonType_ID" or
//     "@Company_ID" is the pick lists' generic form (ResidentsAndCompanies.h: "@search" a text
//     looked for in the sort column, default order LastName).
//   "PLAN_CityPersonWWWFilter" ("@search=<filter>"): one row, column "_cnt", the view's rows the
//     filter selects.
//   "PLAN_DriverAttributeConfig_Get": one row, Attr1_visible .. Attr8_visible (Boolean) and
//     Attr1_label .. Attr8_label, the stored attribute configuration (none stored: all hidden).
//   "PLAN_paginationCityPersonUser": the users who created residents (type 60), CreateUser_ID and
//     NAME, ordered by name.
//   "PLAN_DriverStreet_Where_PlaceID" ("@place_id"): the streets of a place, ID, Place_ID, NAME
//     ordered by name; "PLAN_DriverStreetBuilding_Where_DriverStreetID" ("@DriverStreet_ID"): the
//     buildings of a street, ID, NUMBER, DriverStreet_ID ordered by number.
// Method: POST "CitizenCount" {"params":["@search=<filter>"]}: the number of the view's rows the
// filter selects.
// The filter expressions are read by the lists' filter reader (FilterParser.h) over the view's
// columns: anything else is answered 400. Who may ask: holders of "Mieszkańcy" (43001); the
// street and building lists: every user who logged on (address fields of every editor).
void registerResidentView(MethodHost &server);

// The tables of the view's own data: online applications, attributes, the attribute
// configuration, streets and buildings. Idempotent.
void createResidentViewSchema(Database &db);

// The yes/no attributes a person has: driver_attributes' Attr1 .. Attr8.
constexpr int PersonAttributeCount = 8;

// The view's list at the given clock (Unix ms) and day counts (not delivered, end of a
// reduction's and of a card's validity).
struct ResidentViewClock
{
    qint64 nowMs = 0;
    int noDeliveryDays = 0;
    int reductionEndDays = 0;
    int cardEndDays = 0;
};
PagedListDefinition residentViewList(const ResidentViewClock &clock);

// The SQL "PLAN_paginationCityPersonSelectAll" runs for a parameter text (either form) at a clock.
SqlFragment residentViewQuery(const QString &paramText, const ResidentViewClock &clock);

} // namespace server
