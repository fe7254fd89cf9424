#pragma once

#include "server/store/Database.h"

#include <QString>

namespace server {

class MethodHost;

// The checks the person editor and the resident desk make before they save, delete or erase a
// person, computed from the stored persons (object JSON of "Person.TPerson"), their card
// assignments ("em_card_x_passanger") and documents ("driver_documents"):
//
//   POST "CanDeletedPerson" {"params":["@DriverId=<id>"]}: how many records keep the person from
//     being deleted: a resident's card assignments, an applicant's (type 62) residents assigned
//     to it (their SIParent_ID), the documents of a person refused a card (type 63). 0 for a
//     person not stored.
//   "PLAN_Driver_Unique" (data set, column "cnt"; "@id", "@FirstName", "@LastName", "@PESEL",
//     "@PersonType", "@Company_ID"): the other persons of that type with the same PESEL and the
//     same first and last name (case and surrounding blanks ignored); when there are none, the
//     number of those with the same PESEL alone, negative. For the PESEL "0" (none given), the
//     persons with the same names and no PESEL.
//   "PLAN_Driver_HttpUser_UniqueEmail" (function; "@email", "@driverid"): the other persons with
//     that e-mail address (case ignored), not counting the person's applicant or the residents of
//     an applicant (who may share it); "0" for an empty address.
//   "PLAN_DRIVER_ProfileDriverNo_Unique" (function; "@ProfileDriverNo", "@ID", "@Company_id"):
//     the other persons with that profile number, of that company when it is not 0.
//   "PLAN_PersonIdFromIDNumberAndCompanyINumber", "PLAN_PersonIdFromIDNumberAndNames",
//     "PLAN_PersonIdFromIDNumberHRSystemAndCompanyINumber" (functions): the lowest id of a person
//     of "@DriverType_ID" with "@IDNumber" (or "@IDNumberHRSystem") and the company of company
//     number "@INumber" (or "@FirstName" and "@LastName", case ignored); "0" when none.
//   "PLAN_Driver_Get" (function; "@Id"): the person's number (IDNumber); "0" when none.
//   POST "SimilarPersonsID" {"PESEL": text}: {"ColID":[ids]}, the persons similar to that PESEL.
//   POST "PersonCount" and "OskPersonCount" {"params":["@DriverType_Id=..","@Company_ID=..",
//     "@search=..", ...]}: the number of rows the persons list ("PLAN_paginationCityPersonSelectAll")
//     holds for that person type, company (0 or empty: any), search text and "@filter".
//   "PLAN_Driver_RODO_Delete" (procedure; "@driver_id"): erases the person's personal data, see
//     PersonChecks.cpp; answers 1, or 0 when no such person is stored.
//
// Who may ask: the holders of "Mieszkańcy" (43001); the erasure only the holders of "Usuwanie
// danych osobowych" (43023).
void registerPersonChecks(MethodHost &server);

// The number "PLAN_Driver_HttpUser_UniqueEmail" answers for the e-mail and the person.
qint64 personsWithEmail(Database &db, const QString &email, qint64 personId);

} // namespace server
