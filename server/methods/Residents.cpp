#include "server/methods/ResidentsAndCompanies.h"

#include "server/http/Server.h"
#include "server/lists/PagedList.h"
#include "server/methods/Privileges.h"

#include <QJsonArray>

// The persons the program stores are object JSON ("Person.TPerson"); the list pages through a
// table kept in step with them, so that paging, sorting and counting run in SQL on indexes.

namespace server {

namespace {

const QString PersonObjectClass = QStringLiteral("Person.TPerson");
const QString PersonsListProcedure = QStringLiteral("PLAN_paginationCityPersonSelectAll");

// The person's properties the list shows: strings 1 and 2, integers 3, 5, 6 and 7.
enum ListedPersonString
{
    ListedFirstName = 1,
    ListedLastName = 2,
};
enum ListedPersonInteger
{
    ListedCompanyId = 3,
    ListedPersonType = 5,
    ListedUserPositionId = 6,
    ListedCompanyGovId = 7,
};

bool personsTableExists(Database &db, const QString &name)
{
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"), {name}));
}

void storePerson(Database &db, qint64 id, const QJsonObject &person)
{
    const QJsonArray strings = person.value(QLatin1String("fStringProperties")).toArray();
    const QJsonArray integers = person.value(QLatin1String("fIntegerProperties")).toArray();
    db.query(QStringLiteral("INSERT OR REPLACE INTO persons (id, first_name, last_name, company_id, company_gov_id,"
                            " person_type_id, user_position_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
             {id, strings.at(ListedFirstName).toString(), strings.at(ListedLastName).toString(),
              integers.at(ListedCompanyId).toInteger(), integers.at(ListedCompanyGovId).toInteger(),
              integers.at(ListedPersonType).toInteger(), integers.at(ListedUserPositionId).toInteger()});
}

void createPersonsSchema(Database &db)
{
    std::lock_guard guard(db.lock());
    const bool existed = personsTableExists(db, QStringLiteral("persons"));
    // The list's orders by last name (of one person type or of all) read their pages from an
    // index; the key ends each index, as it ends each order.
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS persons ("
        " id INTEGER PRIMARY KEY, first_name TEXT NOT NULL DEFAULT '', last_name TEXT NOT NULL DEFAULT '',"
        " company_id INTEGER NOT NULL DEFAULT 0, company_gov_id INTEGER NOT NULL DEFAULT 0,"
        " person_type_id INTEGER NOT NULL DEFAULT 0, user_position_id INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX IF NOT EXISTS persons_by_last_name ON persons (last_name, id);"
        "CREATE INDEX IF NOT EXISTS persons_by_type_last_name ON persons (person_type_id, last_name, id);"
        "CREATE INDEX IF NOT EXISTS persons_by_company ON persons (company_id);"));
    if (existed)
        return;
    // A database whose persons were stored before the list existed.
    db.query(
        QStringLiteral("INSERT INTO persons (id, first_name, last_name, company_id, company_gov_id, person_type_id,"
                       " user_position_id) SELECT id,"
                       " COALESCE(json_extract(json, '$.fStringProperties[1]'), ''),"
                       " COALESCE(json_extract(json, '$.fStringProperties[2]'), ''),"
                       " COALESCE(json_extract(json, '$.fIntegerProperties[3]'), 0),"
                       " COALESCE(json_extract(json, '$.fIntegerProperties[7]'), 0),"
                       " COALESCE(json_extract(json, '$.fIntegerProperties[5]'), 0),"
                       " COALESCE(json_extract(json, '$.fIntegerProperties[6]'), 0)"
                       " FROM objects WHERE class = ?1"),
        {PersonObjectClass.toLower()});
}

PagedListDefinition personsList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("persons");
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("id"), FieldKind::Integer},
                     {QStringLiteral("FirstName"), QStringLiteral("first_name"), FieldKind::String, 100},
                     {QStringLiteral("LastName"), QStringLiteral("last_name"), FieldKind::String, 100},
                     {QStringLiteral("Company_ID"), QStringLiteral("company_id"), FieldKind::Integer},
                     {QStringLiteral("CompanyGov_ID"), QStringLiteral("company_gov_id"), FieldKind::Integer},
                     {QStringLiteral("PersonType_ID"), QStringLiteral("person_type_id"), FieldKind::Integer}});
    list.searchFields = {QStringLiteral("LastName"), QStringLiteral("FirstName")};
    list.defaultSort = QStringLiteral("LastName");
    list.key = QStringLiteral("id");
    return list;
}

// The procedure's own keys: one person type, one company.
SqlFragment personsWhere(const ParamList &params)
{
    SqlFragment where;
    const auto restrictTo = [&where](const char *column, qint64 value) {
        if (value <= 0)
            return;
        if (!where.sql.isEmpty())
            where.sql += QLatin1String(" AND ");
        where.sql += QLatin1String(column) + QLatin1String(" = ?");
        where.params.append(value);
    };
    restrictTo("person_type_id", params.integer(QStringLiteral("PersonType_ID")));
    restrictTo("company_id", params.integer(QStringLiteral("Company_ID")));
    return where;
}

} // namespace

SqlFragment residentsListQuery(const QString &paramText)
{
    const ParamList params = parseParamText(paramText);
    return pagedListQuery(personsList(), readPagedListRequest(params), personsWhere(params));
}

void registerResidents(Server &server)
{
    if (server.procedures().handler(PersonsListProcedure))
        return;
    createPersonsSchema(server.database());
    server.objects().setProjection(PersonObjectClass, {&storePerson, [](Database &db, qint64 id) {
                                                           db.query(QStringLiteral("DELETE FROM persons WHERE id = ?1"),
                                                                    {id});
                                                       }});
    server.procedures().add(
        PersonsListProcedure,
        [](const ProcCall &call) {
            return ProcResult(
                runPagedList(call.db, personsList(), readPagedListRequest(call.params), personsWhere(call.params)));
        },
        [](const ProcCall &call) { return callerHolds(call, ResidentsTag); });
}

} // namespace server
