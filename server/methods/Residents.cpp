#include "server/methods/ResidentsAndCompanies.h"

#include "server/methods/MethodHost.h"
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
    // The columns the object does not carry (PESEL, addresses ...) stay as they are.
    db.query(QStringLiteral("INSERT INTO persons (id, first_name, last_name, company_id, company_gov_id,"
                            " person_type_id, user_position_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                            " ON CONFLICT (id) DO UPDATE SET first_name = excluded.first_name,"
                            " last_name = excluded.last_name, company_id = excluded.company_id,"
                            " company_gov_id = excluded.company_gov_id, person_type_id = excluded.person_type_id,"
                            " user_position_id = excluded.user_position_id"),
             {id, strings.at(ListedFirstName).toString(), strings.at(ListedLastName).toString(),
              integers.at(ListedCompanyId).toInteger(), integers.at(ListedCompanyGovId).toInteger(),
              integers.at(ListedPersonType).toInteger(), integers.at(ListedUserPositionId).toInteger()});
}

// What the resident pick list shows beyond the person object's own properties; added in place to
// a table made before them.
const QList<QPair<QString, QString>> PersonDetailColumns = {
    {QStringLiteral("pesel"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("email"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("address"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("place"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("mail_address"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("mail_place"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("status_www"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("created"), QStringLiteral("TEXT")},
    {QStringLiteral("user_name"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
};

void addPersonDetailColumns(Database &db)
{
    QStringList present;
    for (const SqlRow &row : db.query(QStringLiteral("PRAGMA table_info(persons)")).Rows)
        present.append(toText(row.value(1)).toLower());
    for (const auto &[name, type] : PersonDetailColumns) {
        if (!present.contains(name))
            db.exec(QStringLiteral("ALTER TABLE persons ADD COLUMN %1 %2").arg(name, type));
    }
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
    addPersonDetailColumns(db);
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
