#include "server/methods/ResidentView.h"

#include "server/lists/ListRequestError.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"

#include <QDateTime>
#include <QJsonArray>

// The resident view's flags, each 0 or 1. "The card assignment" is the person's latest card
// assignment not returned (the highest em_card_x_passanger.ID with ReturnDate NULL); "today" is
// the server's clock; N1, N2, N3 are parameter set 306's NoDelivery,
// DaysNotifyEndValidityFarePriceReduction and DaysNotifyEndValidityCard.
//
//   GetDelivery       the card of the assignment was handed to the resident (DeliveryDate set)
//   GetNotDelivery    the assignment's card is printed and waits to be picked up (PrintDate set,
//                     DeliveryDate not)
//   GetPrint          the assignment's card is printed (PrintDate set)
//   GetNotPrint       there is an assignment and its card is not printed yet
//   GetNoCard         no card is assigned: no assignment, or one without a card (EmCard_ID 0)
//   GetNoValidDate    the assignment's validity (ValidToDate) ended before today
//   GetBlock          the assignment's card is blocked (em_cards.BlockedDate set)
//   GetNoDelivery     printed at least N1 days ago and still not picked up
//   GetDaysNotifyEndValidityFarePriceReduction
//                     an entitlement to a fare reduction ends within N2 days from today
//   GetDaysNotifyEndValidityCard
//                     the assignment's validity ends within N3 days from today
//   WWW_Confirmed     the resident has an online application the office confirmed
//   WWW_NotConfirmed  the resident has an online application not confirmed yet
//   DUPLICATE         an online application asks for a duplicate of the card
//   EXTENDCARD        an online application asks to extend the card's validity
//   Attr1 .. Attr8    the resident's attribute flags (driver_attributes)
// ChangeDesc is the descriptions of the resident's online applications, joined by "; ".

namespace server {

namespace {

const QString PageProcedure = QStringLiteral("PLAN_paginationCityPersonSelectAll");
// The online applications' kinds.
enum ApplicationType
{
    NewRegistration = 1,
    PersonalDataChange = 2,
    CardDuplicate = 3,
    CardExtension = 4,
};

// Julian day of a Unix time in ms (the day count SQLite's julianday() answers).
double julianDay(qint64 unixMs)
{
    return 2440587.5 + static_cast<double>(unixMs) / 86400000.0;
}

// The person's card assignment (see above), and a condition over it (alias a) answered 0 when
// the person has none.
const QString CurrentAssignment = QStringLiteral("(SELECT MAX(x.ID) FROM em_card_x_passanger x"
                                                 " WHERE x.Driver_ID = p.id AND x.ReturnDate IS NULL)");

QString overAssignment(const QString &condition, const char *none = "0")
{
    return QStringLiteral("COALESCE((SELECT %1 FROM em_card_x_passanger a WHERE a.ID = %2), %3)")
        .arg(condition, CurrentAssignment, QLatin1String(none));
}

QString anyApplication(const QString &condition)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM person_online_applications w WHERE w.Driver_ID = p.id AND %1)")
        .arg(condition);
}

// A stored date-time as a data-set cell ("yyyy-MM-dd HH:mm:ss").
QString dateCell(const char *column)
{
    return QStringLiteral("REPLACE(p.%1, 'T', ' ')").arg(QLatin1String(column));
}

// The moments the flags compare with, as Julian days, in the one-row table "clock": today, and
// today less N1, plus N2, plus N3 days. They are bound, not written into the text: a text of its
// own for every moment would be prepared anew on every request. The flags read them through
// subqueries, which SQLite runs once per statement; joined to the persons instead, the one row
// would be stepped once more for every person a count or a page's sort passes.
SqlFragment clockValues(const ResidentViewClock &clock)
{
    const double today = julianDay(clock.nowMs);
    return {QStringLiteral("WITH clock (Today, NoDeliveryFrom, ReductionEndBy, CardEndBy) AS (SELECT ?, ?, ?, ?)"),
            {today, today - clock.noDeliveryDays, today + clock.reductionEndDays, today + clock.cardEndDays}};
}

ListColumns makeViewColumns()
{
    QList<ListColumn> columns = {
        {QStringLiteral("ID"), QStringLiteral("p.id"), FieldKind::Integer},
        {QStringLiteral("FirstName"), QStringLiteral("p.first_name"), FieldKind::String, 100},
        {QStringLiteral("LastName"), QStringLiteral("p.last_name"), FieldKind::String, 100},
        {QStringLiteral("PESELNIP"), QStringLiteral("CASE WHEN p.pesel <> '' THEN p.pesel ELSE p.nip END"),
         FieldKind::String, 20},
        {QStringLiteral("PESEL"), QStringLiteral("p.pesel"), FieldKind::String, 11},
        {QStringLiteral("EMail"), QStringLiteral("p.email"), FieldKind::String, 100},
        {QStringLiteral("PhoneNumber"),
         QStringLiteral("p.Phone || CASE WHEN p.Phone <> '' AND p.MobilePhone <> '' THEN ', ' ELSE '' END"
                        " || p.MobilePhone"),
         FieldKind::String, 100},
        // The two numbers apart, for the desk page's send-message button.
        {QStringLiteral("Phone"), QStringLiteral("p.Phone"), FieldKind::String, 50},
        {QStringLiteral("MobilePhone"), QStringLiteral("p.MobilePhone"), FieldKind::String, 50},
        {QStringLiteral("Address"), QStringLiteral("p.address"), FieldKind::String, 200},
        {QStringLiteral("Place"), QStringLiteral("p.place"), FieldKind::String, 100},
        {QStringLiteral("MailAddress"), QStringLiteral("p.mail_address"), FieldKind::String, 200},
        {QStringLiteral("MailPlace"), QStringLiteral("p.mail_place"), FieldKind::String, 100},
        {QStringLiteral("Status_WWW"), QStringLiteral("p.status_www"), FieldKind::String, 50},
        {QStringLiteral("Created"), dateCell("created"), FieldKind::DateTime},
        // The applicant's and the maker's names, kept in the row (PersonSchema.cpp).
        {QStringLiteral("Applicant"), QStringLiteral("p.applicant_name"), FieldKind::String, 200},
        {QStringLiteral("UserName"), QStringLiteral("p.creator_name"), FieldKind::String, 100},
        {QStringLiteral("Description"), QStringLiteral("p.Description"), FieldKind::String, 500},
        {QStringLiteral("DateOfBirth"), dateCell("DateOfBirth"), FieldKind::DateTime},
        {QStringLiteral("BirthPlace"), QStringLiteral("p.birth_place"), FieldKind::String, 100},
        {QStringLiteral("IDCardNumber"), QStringLiteral("p.id_card_number"), FieldKind::String, 20},
        {QStringLiteral("PassportNumber"), QStringLiteral("p.passport_number"), FieldKind::String, 20},
        {QStringLiteral("Citizenship"), QStringLiteral("p.citizenship"), FieldKind::String, 50},
        {QStringLiteral("BankAccountNo"), QStringLiteral("p.bank_account_no"), FieldKind::String, 40},
        {QStringLiteral("DriverType_ID"), QStringLiteral("p.person_type_id"), FieldKind::Integer},
        {QStringLiteral("PersonType_ID"), QStringLiteral("p.person_type_id"), FieldKind::Integer},
        {QStringLiteral("Company_ID"), QStringLiteral("p.company_id"), FieldKind::Integer},
        {QStringLiteral("CompanyGov_ID"), QStringLiteral("p.company_gov_id"), FieldKind::Integer},
        {QStringLiteral("CreateUser_ID"), QStringLiteral("p.CreateUser_ID"), FieldKind::Integer},
        {QStringLiteral("IDNumber"), QStringLiteral("p.IDNumber"), FieldKind::Integer},
        {QStringLiteral("GetDelivery"), overAssignment(QStringLiteral("a.DeliveryDate IS NOT NULL")),
         FieldKind::Integer},
        {QStringLiteral("GetNotDelivery"),
         overAssignment(QStringLiteral("a.PrintDate IS NOT NULL AND a.DeliveryDate IS NULL")), FieldKind::Integer},
        {QStringLiteral("GetPrint"), overAssignment(QStringLiteral("a.PrintDate IS NOT NULL")), FieldKind::Integer},
        {QStringLiteral("GetNotPrint"), overAssignment(QStringLiteral("a.PrintDate IS NULL")), FieldKind::Integer},
        {QStringLiteral("GetNoCard"), overAssignment(QStringLiteral("a.EmCard_ID = 0"), "1"), FieldKind::Integer},
        {QStringLiteral("GetNoValidDate"),
         overAssignment(QStringLiteral("COALESCE(julianday(a.ValidToDate) < (SELECT Today FROM clock), 0)")),
         FieldKind::Integer},
        {QStringLiteral("GetBlock"),
         overAssignment(QStringLiteral(
             "EXISTS (SELECT 1 FROM em_cards c WHERE c.ID = a.EmCard_ID AND c.BlockedDate IS NOT NULL)")),
         FieldKind::Integer},
        {QStringLiteral("GetNoDelivery"),
         overAssignment(QStringLiteral(
             "a.DeliveryDate IS NULL AND COALESCE(julianday(a.PrintDate) <= (SELECT NoDeliveryFrom FROM clock), 0)")),
         FieldKind::Integer},
        {QStringLiteral("GetDaysNotifyEndValidityFarePriceReduction"),
         QStringLiteral(
             "EXISTS (SELECT 1 FROM driver_fare_price_reductions r WHERE r.Driver_ID = p.id"
             " AND julianday(r.ValidTo) BETWEEN (SELECT Today FROM clock) AND (SELECT ReductionEndBy FROM clock))"),
         FieldKind::Integer},
        {QStringLiteral("GetDaysNotifyEndValidityCard"),
         overAssignment(QStringLiteral("COALESCE(julianday(a.ValidToDate) BETWEEN (SELECT Today FROM clock) AND "
                                       "(SELECT CardEndBy FROM clock), 0)")),
         FieldKind::Integer},
        {QStringLiteral("WWW_Confirmed"), anyApplication(QStringLiteral("w.Confirmed = 1")), FieldKind::Integer},
        {QStringLiteral("WWW_NotConfirmed"), anyApplication(QStringLiteral("w.Confirmed = 0")), FieldKind::Integer},
        {QStringLiteral("ChangeDesc"),
         QStringLiteral("COALESCE((SELECT group_concat(w.Description, '; ') FROM person_online_applications w"
                        " WHERE w.Driver_ID = p.id), '')"),
         FieldKind::String, 500},
        {QStringLiteral("DUPLICATE"), anyApplication(QStringLiteral("w.ApplicationType = %1").arg(CardDuplicate)),
         FieldKind::Integer},
        {QStringLiteral("EXTENDCARD"), anyApplication(QStringLiteral("w.ApplicationType = %1").arg(CardExtension)),
         FieldKind::Integer},
    };
    for (int i = 1; i <= PersonAttributeCount; ++i)
        columns.append(
            {QStringLiteral("Attr%1").arg(i),
             QStringLiteral("COALESCE((SELECT t.Attr%1 FROM driver_attributes t WHERE t.Driver_ID = p.id), 0)").arg(i),
             FieldKind::Integer});
    return ListColumns(std::move(columns));
}

// Whether a request is the pick lists' generic paging form rather than the resident list's.
bool isGenericRequest(const ParamList &params)
{
    for (const char *key : {"filter", "countonly", "PersonType_ID", "Company_ID"})
        if (params.has(QLatin1String(key)))
            return true;
    return false;
}

// The generic form's own keys: one person type, one company.
SqlFragment genericWhere(const ParamList &params)
{
    return listKeyConditions(params, {{"p.person_type_id", "PersonType_ID"}, {"p.company_id", "Company_ID"}});
}

struct ViewRequest
{
    PagedListDefinition list;
    PagedListRequest request;
    SqlFragment where;
};

ViewRequest viewRequest(const ParamList &params, const ResidentViewClock &clock)
{
    ViewRequest view{residentViewList(clock), {}, {}};
    if (isGenericRequest(params)) {
        view.list.defaultSort = QStringLiteral("LastName");
        view.request = readPagedListRequest(params);
        view.where = genericWhere(params);
        return view;
    }
    // "@search" is the filter expression; the reader refuses over-long texts itself.
    PagedListRequest request = readPagedListRequest(params);
    request.filter = params.text(QStringLiteral("search"));
    request.search.clear();
    view.request = request;
    return view;
}

constexpr qint64 DaysSet = 306;

// The day counts of the flags, read from their parameter set once while the database stays as it
// was (every request reads them, a stored set changes seldom), and the moment given.
ResidentViewClock clockOf(Database &db, ObjectStore *objects, qint64 nowMs)
{
    ResidentViewClock clock;
    if (objects) {
        clock = db.kept<ResidentViewClock>(QStringLiteral("resident view's day counts"), {DaysSet}, [objects]() {
            // Items 109, 111, 112 (a missing one counts 0 days).
            const QString document = storedLpcDocument(*objects, DaysSet);
            ResidentViewClock days;
            days.noDeliveryDays = lpcDocumentItem(document, 109).trimmed().toInt();
            days.reductionEndDays = lpcDocumentItem(document, 111).trimmed().toInt();
            days.cardEndDays = lpcDocumentItem(document, 112).trimmed().toInt();
            return days;
        });
    }
    clock.nowMs = nowMs;
    return clock;
}

// The number of the view's rows a filter expression selects.
qint64 countRows(Database &db, const ResidentViewClock &clock, const QString &filter)
{
    PagedListRequest request;
    request.filter = filter;
    request.countOnly = true;
    const ResultTable counted = runPagedList(db, residentViewList(clock), request, {});
    return counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0));
}

ResultTable attributeConfiguration(Database &db)
{
    ResultTable table;
    SqlRow row;
    for (int i = 1; i <= PersonAttributeCount; ++i)
        table.columns.append({QStringLiteral("Attr%1_visible").arg(i), FieldKind::Boolean});
    for (int i = 1; i <= PersonAttributeCount; ++i)
        table.columns.append({QStringLiteral("Attr%1_label").arg(i), FieldKind::String, 100});
    QList<bool> visible(PersonAttributeCount, false);
    QStringList labels(PersonAttributeCount);
    for (const SqlRow &stored :
         db.query(QStringLiteral("SELECT Attr, Visible, Label FROM driver_attribute_config WHERE Attr BETWEEN 1 AND 8"))
             .Rows) {
        const int index = static_cast<int>(toInt64(stored.value(0))) - 1;
        visible[index] = toInt64(stored.value(1)) != 0;
        labels[index] = toText(stored.value(2));
    }
    for (const bool flag : visible)
        row.append(qint64(flag ? 1 : 0));
    for (const QString &label : labels)
        row.append(label);
    table.rows.append(row);
    return table;
}

} // namespace

void createResidentViewSchema(Database &db)
{
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral(
        // ApplicationType: 1 a new registration, 2 a change of personal data, 3 a duplicate card,
        // 4 an extension of the card's validity. Confirmed: 1 once the office confirmed it.
        "CREATE TABLE IF NOT EXISTS person_online_applications ("
        " ID INTEGER PRIMARY KEY, Driver_ID INTEGER NOT NULL, ApplicationType INTEGER NOT NULL DEFAULT 1,"
        " Confirmed INTEGER NOT NULL DEFAULT 0, Description TEXT NOT NULL DEFAULT '', CREATED TEXT);"
        "CREATE INDEX IF NOT EXISTS person_online_applications_by_driver"
        " ON person_online_applications (Driver_ID, ID);"
        "CREATE TABLE IF NOT EXISTS driver_attributes (Driver_ID INTEGER PRIMARY KEY,"
        " Attr1 INTEGER NOT NULL DEFAULT 0, Attr2 INTEGER NOT NULL DEFAULT 0, Attr3 INTEGER NOT NULL DEFAULT 0,"
        " Attr4 INTEGER NOT NULL DEFAULT 0, Attr5 INTEGER NOT NULL DEFAULT 0, Attr6 INTEGER NOT NULL DEFAULT 0,"
        " Attr7 INTEGER NOT NULL DEFAULT 0, Attr8 INTEGER NOT NULL DEFAULT 0);"
        // One row per configured attribute (1 to 8).
        "CREATE TABLE IF NOT EXISTS driver_attribute_config (Attr INTEGER PRIMARY KEY,"
        " Visible INTEGER NOT NULL DEFAULT 0, Label TEXT NOT NULL DEFAULT '');"
        "CREATE TABLE IF NOT EXISTS driver_streets (ID INTEGER PRIMARY KEY, Place_ID INTEGER NOT NULL,"
        " NAME TEXT NOT NULL);"
        // A place's streets in the Polish alphabet's order, and all streets by name.
        "DROP INDEX IF EXISTS driver_streets_by_place;"
        "CREATE INDEX IF NOT EXISTS driver_streets_by_place_pl ON driver_streets (Place_ID, NAME COLLATE POLISH, ID);"
        "CREATE INDEX IF NOT EXISTS driver_streets_by_name_pl ON driver_streets (NAME COLLATE POLISH, ID);"
        "CREATE TABLE IF NOT EXISTS driver_street_buildings (ID INTEGER PRIMARY KEY,"
        " DriverStreet_ID INTEGER NOT NULL, NUMBER TEXT NOT NULL);"
        "CREATE INDEX IF NOT EXISTS driver_street_buildings_by_street"
        " ON driver_street_buildings (DriverStreet_ID, NUMBER);"));
}

PagedListDefinition residentViewList(const ResidentViewClock &clock)
{
    // The view's columns are the server's own texts: made once, shared by every request.
    static const PagedListDefinition view = [] {
        PagedListDefinition list;
        list.from = QStringLiteral("persons p");
        list.columns = makeViewColumns();
        list.searchFields = {QStringLiteral("LastName"), QStringLiteral("FirstName")};
        list.defaultSort = QStringLiteral("CREATED DESC");
        list.key = QStringLiteral("p.id");
        return list;
    }();
    PagedListDefinition list = view;
    list.with = clockValues(clock);
    return list;
}

SqlFragment residentViewQuery(const QString &paramText, const ResidentViewClock &clock)
{
    const ViewRequest view = viewRequest(parseParamText(paramText), clock);
    return pagedListQuery(view.list, view.request, view.where);
}

void registerResidentView(MethodHost &server)
{
    if (server.procedures().handler(QStringLiteral("PLAN_CityPersonWWWFilter")))
        return;
    createResidentViewSchema(server.database());
    const auto residents = [](const ProcCall &call) { return callerHolds(call, ResidentsTag); };
    MethodHost *host = &server;
    server.procedures().add(
        PageProcedure,
        [host](const ProcCall &call) {
            const ViewRequest view = viewRequest(call.params, clockOf(call.db, call.objects, host->nowMs()));
            return ProcResult(pagedListRows(call.db, view.list, view.request, view.where));
        },
        residents);
    server.procedures().add(
        QStringLiteral("PLAN_CityPersonWWWFilter"),
        [host](const ProcCall &call) {
            ResultTable table;
            table.columns = {{QStringLiteral("_cnt"), FieldKind::Integer}};
            table.rows.append(SqlRow{countRows(call.db, clockOf(call.db, call.objects, host->nowMs()),
                                               call.params.text(QStringLiteral("search")))});
            return ProcResult(table);
        },
        residents);
    server.procedures().add(
        QStringLiteral("PLAN_DriverAttributeConfig_Get"),
        [](const ProcCall &call) { return ProcResult(attributeConfiguration(call.db)); }, residents);
    server.procedures().add(
        QStringLiteral("PLAN_paginationCityPersonUser"),
        [](const ProcCall &call) {
            return ProcResult(tableFromSql(
                call.db,
                QStringLiteral("SELECT u.id, u.name FROM users u WHERE EXISTS (SELECT 1 FROM persons p"
                               " WHERE p.CreateUser_ID = u.id AND p.person_type_id = 60) ORDER BY u.name, u.id"),
                {},
                {{QStringLiteral("CreateUser_ID"), FieldKind::Integer},
                 {QStringLiteral("NAME"), FieldKind::String, 100}}));
        },
        residents);
    server.procedures().add(QStringLiteral("PLAN_DriverStreet_Where_PlaceID"), [](const ProcCall &call) {
        return ProcResult(
            tableFromSql(call.db,
                         QStringLiteral("SELECT ID, Place_ID, NAME FROM driver_streets WHERE Place_ID = ?1"
                                        " ORDER BY NAME COLLATE POLISH, ID"),
                         {call.params.integer(QStringLiteral("place_id"))},
                         {{QStringLiteral("ID"), FieldKind::Integer},
                          {QStringLiteral("Place_ID"), FieldKind::Integer},
                          {QStringLiteral("NAME"), FieldKind::String, 100}}));
    });
    server.procedures().add(QStringLiteral("PLAN_DriverStreetBuilding_Where_DriverStreetID"), [](const ProcCall &call) {
        return ProcResult(tableFromSql(call.db,
                                       QStringLiteral("SELECT ID, NUMBER, DriverStreet_ID FROM driver_street_buildings"
                                                      " WHERE DriverStreet_ID = ?1 ORDER BY NUMBER, ID"),
                                       {call.params.integer(QStringLiteral("DriverStreet_ID"))},
                                       {{QStringLiteral("ID"), FieldKind::Integer},
                                        {QStringLiteral("Name"), FieldKind::String, 20},
                                        {QStringLiteral("DriverStreet_ID"), FieldKind::Integer}}));
    });
    server.addMethod(
        "POST", QStringLiteral("CitizenCount"),
        [](const MethodCall &call) {
            QStringList texts;
            for (const QJsonValue &item : call.bodyObject().value(QLatin1String("params")).toArray())
                texts.append(item.toString());
            const ParamList params = parseParamArray(texts);
            MethodHost &host = call.server;
            return resultReply(countRows(host.database(), clockOf(host.database(), &host.objects(), host.nowMs()),
                                         params.text(QStringLiteral("search"))));
        },
        [](const MethodCall &call) { return callerHolds(call, ResidentsTag); });
}

} // namespace server
