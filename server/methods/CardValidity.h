#pragma once

namespace server {

class MethodHost;

// The validity extension of a resident's active card.
//
// Stored procedure (schema "dbo"):
//   "PLAN_DriverSetCardValidToDate" ("@id" the card assignment, "@valid_to" the new date as
//     "yyyy-mm-dd hh:nn:ss" or empty): stores the assignment's new validity; empty stores NULL,
//     valid indefinitely. Answers 1. Refused (400 with the reason): an assignment that does not
//     exist, was returned or holds no card; a date that cannot be read.
// Who may ask: holders of "Mieszkańcy" (43001).
void registerCardValidityMethods(MethodHost &server);

} // namespace server
