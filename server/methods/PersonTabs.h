#pragma once

#include <QString>

namespace server {

class Database;
class MethodHost;

// What the person editor's tabs read beyond the person's own records:
//
// Stored procedures (schema "dbo"):
//   "VELTOVQ_GetEmailSmsHistory" ("@driver_id"): the e-mails and SMS sent to the person, newest
//     first: Sent, UserName (the sender's name, else login), Subject, Content, from
//     resident_messages (what "AddMail" and "AddSmses" write; an e-mail only once delivered).
//   "PLAN_Driver_ApplicantPersons" ("@OwnerId"): the residents the applicant manages (their
//     SIParent_ID, the applicant himself left out) with their cards, one row per card assignment
//     and one without card data for a resident without any: LastName, FirstName, PESEL,
//     CardNumber, DeliveryDate, ValidToDate, ReturnDate, BlockedDate; by last and first name.
// Who may ask: holders of "Mieszkańcy" (43001).
void registerPersonTabs(MethodHost &server);

// The one store of the messages sent to residents ("AddMail", "AddSmses", the mail proxy and the
// history all use it): Kind 'e-mail' or 'sms', Sent 1 once delivered, CREATED in milliseconds,
// Recipient the address an e-mail goes to when not the resident's own.
void createResidentMessagesSchema(Database &db);

// Records a message sent to a person (kind 1 e-mail, 2 SMS) by a user at sentMs (milliseconds
// since the epoch); answers its id.
qint64 putSentMessage(MethodHost &server, qint64 personId, qint64 userId, int kind, const QString &subject,
                      const QString &content, qint64 sentMs);

} // namespace server
