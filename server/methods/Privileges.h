#pragma once

#include <QList>

namespace server {

class Database;
struct MethodCall;
struct ProcCall;

// The privilege tags the server checks: the numbers of the module catalogue that gate the
// program's own screens for the same data.
enum PrivilegeTag : int
{
    UsersAndGroupsTag = 120,        // "Grupy i użytkownicy": the administrator of users and passwords
    SettingsTag = 1000,             // "Ustawienia": the program's settings and its dictionaries
    ParametersTag = 1002,           // "Parametry"
    SessionsTag = 1005,             // "Sesje"
    ResidentsTag = 43001,           // "Mieszkańcy": the resident desk, its lists and pick lists
    CardsTag = 43002,               // "Wykaz kart": the card list and the cards' own records
    ReportGeneratorTag = 43010,     // "Generator raportów": report definitions and the reports run from them
    OfficeDataTag = 43015,          // "Dane urzędu": the owner company's own record
    CompaniesTag = 43016,           // "Firmy"
    StreetDictionaryTag = 43022,    // "Słownik ulic": the street dictionary and its building numbers
    PersonalDataErasureTag = 43023, // "Usuwanie danych osobowych": erasing a resident's personal data
};

// Whether the user holds the privilege, enabled, among the privileges the server stores for it.
bool holdsPrivilege(Database &db, qint64 userId, int tag);
// The statement holdsPrivilege runs (?1 the user, ?2 the tag).
QString holdsPrivilegeQuery();
// Adds an enabled privilege of each tag to the user's own.
void grantPrivileges(Database &db, qint64 userId, const QList<int> &tags);

// The caller of a method or procedure holds the privilege.
bool callerHolds(const MethodCall &call, int tag);
bool callerHolds(const ProcCall &call, int tag);

} // namespace server
