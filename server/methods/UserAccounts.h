#pragma once

#include <QString>

namespace server {

class MethodHost;

// The users, groups and privileges of the installation as the program reads and writes them:
// "GetObject"/"GetObjectByStr"/"SetObject" of "Users.TUser" and "Users.TUserGroup", the group and
// password procedures, the privilege resets, and the module catalogue document
// ("ModuleCatalogue"). Log-on itself (Basic credentials, sessions) is the server's own.
// Idempotent per server; other classes of the object methods go to the handlers it wraps.
void registerUserAccounts(MethodHost &server);

// The privilege tags of the demo module catalogue, and the demo clerk.
struct DemoClerk
{
    static inline const QString Login = QStringLiteral("urzednik");
    static inline const QString Password = QStringLiteral("urzednik");
    static inline const QString Name = QStringLiteral("Anna Nowak");
};

// Seeds the demo groups ("Administratorzy" with every privilege, "Urzędnicy" with the resident
// desk's), the administrator's profile and privileges, the clerk and the module catalogue of
// the company code. Does nothing when groups exist; answers whether it seeded.
bool seedDemoUserAccounts(MethodHost &server, const QString &companyCode);

} // namespace server
