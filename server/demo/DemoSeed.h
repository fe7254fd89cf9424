#pragma once

#include <QList>
#include <QString>

namespace server {

class Server;

// The demo installation: the user who logs on, the owner company and the stored functions the
// log-on resolves it with. Later subsystems add their own demo rows here.
struct DemoAccount
{
    static inline const QString Login = QStringLiteral("admin");
    static inline const QString Password = QStringLiteral("admin");
    static inline const QString CompanyCode = QStringLiteral("DEMO");
    static inline const QString CompanyName = QStringLiteral("Gmina Demonstracyjna");
};

// Registers the procedures the demo data need (idempotent).
void registerDemoProcedures(Server &server);
// Fills a database without companies with the demo rows; one that has them is left alone.
// Answers whether it seeded.
bool seedDemoDatabase(Server &server);
// A user of the demo company (after seedDemoDatabase) in no group, holding exactly the privileges
// of these tags, stored as the program stores users; answers its id, 0 when it was refused.
qint64 addDemoUser(Server &server, const QString &login, const QString &password, const QString &name,
                   const QList<int> &tags);

} // namespace server
