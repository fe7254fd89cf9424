#include "server/demo/DemoSeed.h"

#include "server/methods/BasicParams.h"
#include "server/demo/DemoFareReductions.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoPeople.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/http/Server.h"

namespace server {

void registerDemoProcedures(Server &server)
{
    registerResidentsAndCompanies(server);
}

bool seedDemoDatabase(Server &server)
{
    // Also for a demo database made before the parameter sets and dictionaries existed.
    const bool generalSetsSeeded = seedLpcParameterDemo(server);
    const bool parametersSeeded = seedLpcParameterSetsDemo(server) || generalSetsSeeded;
    const bool reductionsSeeded = seedDemoFareReductions(server);
    const bool dictionariesSeeded = seedBasicParamDemo(server) || reductionsSeeded;
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies"))) > 0)
        return seedDemoPeople(server) || parametersSeeded || dictionariesSeeded;
    db.exec(QStringLiteral("BEGIN"));
    db.query(QStringLiteral("INSERT INTO companies (code, name, is_owner) VALUES (?1, ?2, 1)"),
             {DemoAccount::CompanyCode, DemoAccount::CompanyName});
    const qint64 companyId = db.lastInsertId();
    if (isNull(db.scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {DemoAccount::Login})))
        server.addUser(DemoAccount::Login, DemoAccount::Password, QStringLiteral("Administrator"), companyId);
    db.exec(QStringLiteral("COMMIT"));
    seedDemoPeople(server);
    return true;
}

} // namespace server
