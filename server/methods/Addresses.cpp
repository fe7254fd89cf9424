#include "server/methods/Territory.h"

#include "server/methods/BasicParams.h"
#include "server/methods/MethodHost.h"

// The address types as the address reader asks for them: the id list and each entry as an object,
// and the check whether a type is still used by an address.

namespace server {

namespace {

constexpr int AddressTypeKind = 39;

} // namespace

void registerAddressMethods(MethodHost &server)
{
    const MethodHandler getObject = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [getObject](const MethodCall &call) {
        if (call.args.size() < 2 || call.args.first().compare(AddressTypeClassPath, Qt::CaseInsensitive) != 0)
            return getObject(call);
        return resultReply(basicParamEntryText(call.server.database(), call.args.at(1).toLongLong(), AddressTypeKind));
    });
    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("ADMIN_CompanyAddressTypeGetAll"), [](const ProcCall &call) {
        return ProcResult(idsOf(call.db, QStringLiteral("SELECT id FROM basic_params WHERE kind = ?1 ORDER BY id"),
                                {AddressTypeKind}));
    });
    procedures.add(QStringLiteral("ADMIN_CompanyAddressType_CanDel"), [](const ProcCall &call) {
        return ProcResult(
            QString::number(toInt64(call.db.scalar(QStringLiteral("SELECT COUNT(*) FROM addresses WHERE type_id = ?1"),
                                                   {call.params.integer(QStringLiteral("Id"))}))));
    });
}

} // namespace server
