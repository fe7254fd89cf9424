#include "server/methods/ResidentsAndCompanies.h"

#include "server/methods/MethodHost.h"

// What the company editor asks besides the company itself: how often a card pick-up address is
// named by card applications (such an address may not be removed while it is), the partner-firm
// categories offered as check boxes, and the reasons a warning can be sent for.

namespace server {

namespace {

constexpr qint64 PickUpAddressTypeId = 20;
constexpr int CompanyWarningTypeKind = 67;

} // namespace

void registerCompanyEditorProcedures(MethodHost &server)
{
    {
        std::lock_guard guard(server.database().lock());
        server.database().exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS company_partner_categories (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"));
    }
    ProcedureRegistry &procs = server.procedures();
    procs.add(QStringLiteral("ADMIN_CompanyAddress_CanDelAddress"), [](const ProcCall &call) {
        // Only a pick-up address is ever named by an application; any other answers 0.
        return ProcResult(
            tableFromSql(call.db,
                         QStringLiteral("SELECT COUNT(x.ID) FROM addresses a LEFT JOIN em_card_x_passanger x"
                                        " ON x.CompanyAddress_ID = a.id WHERE a.id = ?1 AND a.type_id = ?2"),
                         {call.params.integer(QStringLiteral("Address_ID")), PickUpAddressTypeId},
                         {{QStringLiteral("Cnt"), FieldKind::Integer}}));
    });
    procs.add(QStringLiteral("WWW_GetCompanyCategories"), [](const ProcCall &call) {
        return ProcResult(tableFromSql(
            call.db, QStringLiteral("SELECT id, name FROM company_partner_categories ORDER BY id"), {},
            {{QStringLiteral("ID"), FieldKind::Integer}, {QStringLiteral("Name"), FieldKind::String, 200}}));
    });
    procs.add(QStringLiteral("ADMIN_CompanyWarningType_GetAll"), [](const ProcCall &call) {
        return ProcResult(tableFromSql(
            call.db, QStringLiteral("SELECT id, name, description FROM basic_params WHERE kind = ?1 ORDER BY name, id"),
            {qint64(CompanyWarningTypeKind)},
            {{QStringLiteral("ID"), FieldKind::Integer},
             {QStringLiteral("NAME"), FieldKind::String, 200},
             {QStringLiteral("DESCRIPTION"), FieldKind::String, 1000}}));
    });
}

} // namespace server
