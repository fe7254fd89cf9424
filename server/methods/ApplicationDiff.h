#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace server {

class MethodHost;

// What a resident's online application changes, field by field.
//
// Stored procedure (schema "dbo"):
//   "LPC_ApplicationDiff" ("@Application_Id"): one String column per field the application
//     brings (FirstName, LastName, PESEL, EMail, Phone, MobilePhone, Address, ZipCode, Place,
//     MailAddress, MailZipCode, MailPlace, DateOfBirth "yyyy-MM-dd", Description), in the
//     application's order; the first row the stored resident's values, the second the
//     application's. An application of a person not stored (yet) answers its own row alone. An
//     unknown application is refused (400 "Nie znaleziono wniosku o numerze N.").
// The application's values live in person_online_application_fields beside the applications
// (person_online_applications, ResidentView.h). Who may ask: holders of "Mieszkańcy" (43001).
void registerApplicationDiff(MethodHost &server);

// Stores an online application of the person driverId (0: a person not stored) asking for the
// values given, in that order, and answers its id. A field the procedure does not know is refused
// (std::invalid_argument).
qint64 putOnlineApplication(MethodHost &server, qint64 driverId, int applicationType,
                            const QList<QPair<QString, QString>> &fields);

} // namespace server
