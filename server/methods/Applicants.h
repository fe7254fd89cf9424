#pragma once

namespace server {

class MethodHost;

// The applicants (persons of type 62) and the residents (type 60) whose cards they manage: a
// managed resident names his applicant in SIParent_ID, an applicant names himself. Computed from
// the stored persons; a change of the link is made in the persons' rows and objects alike.
//
// Stored procedures (schema "dbo"):
//   "Applicant_InitForm" ("@driver_id"): Driver_ID, DriverType_ID, FirstName, LastName, PESEL,
//     Email. For a resident without applicant one row, the resident; otherwise the applicant first
//     (the person himself, or the one he belongs to), then the applicant's residents by last and
//     first name. No row for a person not stored or deleted.
//   "Applicant_PaginationGetList" ("@driver_id", "@search_driver_type" 60 or 62, "@search",
//     "@count_only", "@rowfrom", "@rowto"): the persons of that type not deleted whose last name,
//     first name, PESEL or e-mail holds the search text (case ignored), by last and first name;
//     with "@count_only=1" one row "_COUNT", else the rows numbered rowfrom to rowto (from 1) with
//     the columns of "Applicant_InitForm".
//   "Applicant_SetOwned" ("@owner_id", "@email", "@del_driver_ids", "@add_driver_ids"; ids joined
//     by "#"): detaches the residents of the delete list from the applicant, then attaches those
//     of the add list. An owner who is a resident becomes an applicant first: a new person of
//     type 62 with the resident's names, PESEL, address and the given e-mail, to which the
//     resident himself (he must be on the add list) is attached. Answers 1. Refused (400 with the
//     reason, nothing changed): an owner who is neither, a new applicant without e-mail, with an
//     e-mail another person has, or with the PESEL of an existing applicant, an id that is no
//     number, and an added person who is no resident.
//   "Person_GetOwner" ("@driver_id"): one row "Owner_Id": the applicant the person belongs to,
//     0 for none (an applicant himself included), with his FirstName, LastName, Email, Phone (the
//     mobile number, else the other) and PESEL (empty without an applicant); no row for an
//     unknown person.
// Who may ask: holders of "Mieszkańcy" (43001).
void registerApplicants(MethodHost &server);

} // namespace server
