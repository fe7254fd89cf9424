#include "server/demo/DemoSeed.h"

#include "server/methods/BasicParams.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/methods/LpcParameters.h"
#include "server/http/Server.h"

namespace server {

namespace {

// The named parameter, else the first one: callers pass "@CompanyCode=X" or just "@X=...".
QString paramOrFirst(const ParamList &params, const QString &name)
{
    if (params.has(name))
        return params.text(name);
    if (params.items().isEmpty())
        return {};
    const ProcParam &first = params.items().first();
    return first.value ? *first.value : QString();
}

} // namespace

void registerDemoProcedures(Server &server)
{
    server.procedures().add(QStringLiteral("ADMIN_CompanyIdFromCompanyCode"), [](const ProcCall &call) {
        const SqlValue id = call.db.scalar(QStringLiteral("SELECT id FROM companies WHERE code = ?1 COLLATE NOCASE"),
                                           {paramOrFirst(call.params, QStringLiteral("CompanyCode"))});
        return ProcResult(QString::number(isNull(id) ? 0 : toInt64(id)));
    });
    server.procedures().add(QStringLiteral("ADMIN_CompanyNameFromId"), [](const ProcCall &call) {
        const qint64 id = paramOrFirst(call.params, QStringLiteral("Id")).trimmed().toLongLong();
        return ProcResult(toText(call.db.scalar(QStringLiteral("SELECT name FROM companies WHERE id = ?1"), {id})));
    });
}

bool seedDemoDatabase(Server &server)
{
    // Also for a demo database made before the parameter sets and dictionaries existed.
    const bool generalSetsSeeded = seedLpcParameterDemo(server);
    const bool parametersSeeded = seedLpcParameterSetsDemo(server) || generalSetsSeeded;
    const bool dictionariesSeeded = seedBasicParamDemo(server);
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies"))) > 0)
        return parametersSeeded || dictionariesSeeded;
    db.exec(QStringLiteral("BEGIN"));
    db.query(QStringLiteral("INSERT INTO companies (code, name, is_owner) VALUES (?1, ?2, 1)"),
             {DemoAccount::CompanyCode, DemoAccount::CompanyName});
    const qint64 companyId = db.lastInsertId();
    if (isNull(db.scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {DemoAccount::Login})))
        server.addUser(DemoAccount::Login, DemoAccount::Password, QStringLiteral("Administrator"), companyId);
    db.exec(QStringLiteral("COMMIT"));
    return true;
}

} // namespace server
