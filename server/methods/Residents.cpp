#include "server/methods/ResidentsAndCompanies.h"

#include "server/methods/MethodHost.h"
#include "server/lists/PagedList.h"
#include "server/methods/Privileges.h"
#include "server/methods/PersonRecords.h"
#include "server/store/PersonSchema.h"

#include <QJsonArray>

// The persons the program stores are object JSON ("Person.TPerson"); the list pages through a
// table kept in step with them, so that paging, sorting and counting run in SQL on indexes.

namespace server {

namespace {

const QString PersonObjectClass = QStringLiteral("Person.TPerson");
const QString PersonsListProcedure = QStringLiteral("PLAN_paginationCityPersonSelectAll");

PagedListDefinition personsList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("persons");
    list.columns = ListColumns({{QStringLiteral("ID"), QStringLiteral("id"), FieldKind::Integer},
                                {QStringLiteral("FirstName"), QStringLiteral("first_name"), FieldKind::String, 100},
                                {QStringLiteral("LastName"), QStringLiteral("last_name"), FieldKind::String, 100},
                                {QStringLiteral("Company_ID"), QStringLiteral("company_id"), FieldKind::Integer},
                                {QStringLiteral("CompanyGov_ID"), QStringLiteral("company_gov_id"), FieldKind::Integer},
                                {QStringLiteral("PersonType_ID"), QStringLiteral("person_type_id"), FieldKind::Integer},
                                {QStringLiteral("PESEL"), QStringLiteral("pesel"), FieldKind::String, 11},
                                {QStringLiteral("EMail"), QStringLiteral("email"), FieldKind::String, 100},
                                {QStringLiteral("Address"), QStringLiteral("address"), FieldKind::String, 200},
                                {QStringLiteral("Place"), QStringLiteral("place"), FieldKind::String, 100},
                                {QStringLiteral("MailAddress"), QStringLiteral("mail_address"), FieldKind::String, 200},
                                {QStringLiteral("MailPlace"), QStringLiteral("mail_place"), FieldKind::String, 100},
                                {QStringLiteral("Status_WWW"), QStringLiteral("status_www"), FieldKind::String, 50},
                                {QStringLiteral("Created"), QStringLiteral("created"), FieldKind::DateTime},
                                {QStringLiteral("UserName"), QStringLiteral("user_name"), FieldKind::String, 100}});
    list.searchFields = {QStringLiteral("LastName"), QStringLiteral("FirstName")};
    list.defaultSort = QStringLiteral("LastName");
    list.key = QStringLiteral("id");
    return list;
}

// The procedure's own keys: one person type, one company.
SqlFragment personsWhere(const ParamList &params)
{
    return listKeyConditions(params, {{"person_type_id", "PersonType_ID"}, {"company_id", "Company_ID"}});
}

} // namespace

SqlFragment residentsListQuery(const QString &paramText)
{
    const ParamList params = parseParamText(paramText);
    return pagedListQuery(personsList(), readPagedListRequest(params), personsWhere(params));
}

void putPersonDetails(MethodHost &server, qint64 id, const PersonDetails &details)
{
    server.database().query(
        QStringLiteral("UPDATE persons SET pesel = ?1, email = ?2, address = ?3, place = ?4, mail_address = ?5,"
                       " mail_place = ?6, status_www = ?7, created = ?8, user_name = ?9 WHERE id = ?10"),
        {details.pesel, details.email, details.address, details.place, details.mailAddress, details.mailPlace,
         details.statusWww, details.created.isEmpty() ? SqlValue() : SqlValue(details.created), details.userName, id});
}

void registerResidents(MethodHost &server)
{
    if (server.procedures().handler(PersonsListProcedure))
        return;
    createPersonSchema(server.database());
    server.objects().setProjection(PersonObjectClass, {&storePersonRow, &removePersonRows});
    registerPersonRecords(server);
    server.procedures().add(
        PersonsListProcedure,
        [](const ProcCall &call) {
            return ProcResult(
                runPagedList(call.db, personsList(), readPagedListRequest(call.params), personsWhere(call.params)));
        },
        [](const ProcCall &call) { return callerHolds(call, ResidentsTag); });
}

} // namespace server
