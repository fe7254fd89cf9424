#pragma once

namespace server {

class MethodHost;

// What the desk page's resident view reads beside the resident list.
//
// Stored procedure (schema "dbo"):
//   "PLAN_DriverActiveCardList" ("@driver_id"): the resident's active cards, one row per card
//     assignment not returned whose card is registered, neither disposed of nor blocked; columns
//     ID (the assignment), FirstName, LastName, PESEL (the resident's), PrintDesc, BarCode,
//     CardNumber, ValidToDate (the assignment's validity, NULL: indefinite), ordered by ID.
// Who may ask: holders of "Mieszkańcy" (43001).
void registerDeskViews(MethodHost &server);

} // namespace server
