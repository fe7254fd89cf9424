#pragma once

#include <QString>

namespace server {

class MethodHost;

// What the person editor's online tab reads of a person's web registrations (documents of action
// types 201 to 300, stored with the person's records):
//
// Stored procedures (schema "dbo"):
//   "SLS_Person_WWWRegForm_GetAll": the form fields' readable descriptions (NAME, VALUE, DESC,
//     PERSONNO) in their order (web_regform_descriptions).
//   "PLAN_Driver_ApplicantForPerson" ("@id"): the applicant who manages the person (ID,
//     FirstName, LastName, PESEL): the person named by its SIParent_ID, or the person himself for
//     an applicant (type 62); no row otherwise.
// The status change: "SetPerson" refuses (400, nothing stored) a changed State of a stored
// registration form (type 201) and a State other than 2, 3 or 4 set on another web registration.
// Who may ask: holders of "Mieszkańcy" (43001).
void registerWebRegistrations(MethodHost &server);

// Adds a field description shown after those stored; answers its id.
qint64 putWebRegFormDescription(MethodHost &server, const QString &name, const QString &value,
                                const QString &description, int personNo = -1);

} // namespace server
