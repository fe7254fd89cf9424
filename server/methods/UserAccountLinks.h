#pragma once

#include <QString>

namespace server {

class MethodHost;

// What the server knows about a program user beyond the account itself:
// - the user's own person record: the stored "Person.TPerson" whose UserPosition_ID (integer 6)
//   is the user's id, and that person's company (integer 3): "ADMIN_User_Get_PersonId" and
//   "ADMIN_User_Get_PersonsCompanyId" answer their ids, "0" when the user has no person;
// - the software an account runs: "ADMIN_HTTPUser_UpdateSoftware" records the account's last
//   software version, "ADMIN_HTTPUserSoftVersion_Enabled" answers "1" when an enabled account may
//   run that version of a program (not older than the oldest version the server allows for it),
//   else "0".
void registerUserAccountLinks(MethodHost &server);

// The oldest version of program aSoftware (its application id) that accounts may run; versions
// compare by their numbers in order ("2024-03-01", "1.10.2").
void setOldestSoftwareVersion(MethodHost &server, int aSoftware, const QString &aVersion);

} // namespace server
