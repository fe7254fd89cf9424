/*
 * Registers the procedures over ride designations and their calendar periods, the method that
 * saves a designation, and the saving of a lone period, and it fills an empty database with demo
 * designations. Most handlers read their parameters and hand over to the functions of
 * rideDesignations; a few run their own SQL on the period tables. Order matters: the gates are
 * given by walking the names registered so far, so the procedures come first. SetObject is wrapped
 * rather than replaced, so its earlier rule and handler have to exist and are fetched before the
 * new ones go in. The demo data goes through the same saveDesignation as a client's save.
 */
#include "server/methods/RideDesignationMethods.h"

#include "server/base/ServerError.h"
#include "server/methods/Calendar.h"
#include "server/methods/CalendarMethods.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/RideDesignationPeriods.h"
#include "server/methods/RideDesignationQueries.h"
#include "server/methods/RideDesignationSave.h"
#include "server/methods/RideDesignationTags.h"
#include "server/store/ResultTable.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

// The ride designations' tables (made with the calendar's) and the procedures and methods over them.

namespace server {

namespace {

constexpr int CalendarReductionsTag = 43011; // "Ulgi"
const QString PeriodClassPath = QStringLiteral("CalendarAndSymbol.TRideDesignationPeriod");

// Either privilege is enough. This is the rule for the procedures that delete; the reading ones
// are added without a rule and get an open gate further down.
bool mayChangeDesignations(const ProcCall &call)
{
    return callerHolds(call, CalendarReductionsTag) || callerHolds(call, SettingsTag);
}

// The same test for the other call type: methods are checked with a MethodCall, procedures with a
// ProcCall. A change to who may edit has to be made in both functions, or saving and deleting
// would follow different rules.
bool mayChangeDesignationsByMethod(const MethodCall &call)
{
    return callerHolds(call, CalendarReductionsTag) || callerHolds(call, SettingsTag);
}

} // namespace

// Registering runs no SQL; the handlers take the database from the call they are given. The
// lambdas for SetObject outlive this function, so they capture the earlier rule and handler by
// value.
void registerRideDesignationMethods(MethodHost &server)
{
    ProcedureRegistry &procedures = server.procedures();

    procedures.add(QStringLiteral("TT_RideDesignation_Select"), [](const ProcCall &call) -> ProcResult {
        return rideDesignations::designationRows(call.db, QStringLiteral("designation_type = ?1"),
                                                 {calParam(call, "DesignationType")});
    });
    procedures.add(QStringLiteral("TT_RideDesignation_SelectByCompany"), [](const ProcCall &call) -> ProcResult {
        return rideDesignations::designationRows(call.db, QStringLiteral("designation_type = ?1 AND company_id = ?2"),
                                                 {calParam(call, "DesignationType"), calParam(call, "Company_ID")});
    });
    // The designations a ride of the company may carry: the company's own of the type and the
    // general ones (without a company). The server keeps no rides, so the ride adds no condition.
    procedures.add(QStringLiteral("TT_RideDesignation_SelectForRide"), [](const ProcCall &call) -> ProcResult {
        // The brackets around the OR are needed: designationRows puts the condition behind its own
        // "company_id <> -1 AND", and without them the OR would let in general designations of
        // other types. That same test keeps rows with company -1 out, although -1 would pass "<=
        // 0".
        return rideDesignations::designationRows(
            call.db, QStringLiteral("designation_type = ?1 AND (company_id = ?2 OR company_id <= 0)"),
            {calParam(call, "DesignationType"), calParam(call, "Company_ID")});
    });
    procedures.add(QStringLiteral("TT_RideDesignationHistory_GetList"), rideDesignations::codeRows);
    procedures.add(QStringLiteral("TT_RideDesignationCalendarPeriodXREF_GetList"), rideDesignations::linkRows);
    procedures.add(QStringLiteral("TT_RideDesignationCalendarPeriods_WhereId"), rideDesignations::periodRows);
    procedures.add(QStringLiteral("TT_RideDesignationCalendarPeriod_Years"), [](const ProcCall &call) -> ProcResult {
        // Every year a period touches.
        QSet<qint64> years;
        // A period from 2024-12-20 to 2025-01-06 adds 2024 and 2025. The set keeps a year touched
        // by several periods single, and the test y > 0 ends the loop at once for a start date
        // that gives year 0, as an invalid QDate does.
        for (const SqlRow &r :
             call.db.query(QStringLiteral("SELECT valid_from, valid_to FROM tt_ride_designation_periods")).Rows)
            for (int y = dayOf(toText(r.at(0))).year(); y <= dayOf(toText(r.at(1))).year() && y > 0; ++y)
                years.insert(y);
        // A QSet has no order of its own, so the years are sorted before they become rows.
        QList<qint64> sorted(years.cbegin(), years.cend());
        std::sort(sorted.begin(), sorted.end());
        ResultTable table;
        table.columns = {{QStringLiteral("YEAR"), FieldKind::Integer}};
        for (const qint64 y : sorted)
            table.rows.append(SqlRow{y});
        return table;
    });
    procedures.add(
        QStringLiteral("TT_RideDesignationCalendarPeriod_AssignedCount"), [](const ProcCall &call) -> ProcResult {
            // DISTINCT counts designations, not links: a designation that links the period twice
            // counts once. The number is answered as text.
            return QString::number(
                toInt64(call.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ride_designation_id) FROM"
                                                      " tt_ride_designation_period_links WHERE period_id = ?1"),
                                       {calParam(call, "id")})));
        });
    procedures.add(
        QStringLiteral("TT_RideDesignationCalendarPeriod_IdFromPeriod"), [](const ProcCall &call) -> ProcResult {
            const QDate from = dateParam(call, "ValidFrom");
            const QDate to = dateParam(call, "ValidTo");
            // A date that cannot be read is answered "0" without a query.
            if (!from.isValid() || !to.isValid())
                return QStringLiteral("0");
            // Both dates have to match exactly; an overlapping period is not found. Should several
            // records have the same dates, the lowest id is taken, the same choice periodOfDates
            // makes when a period is stored.
            return QString::number(
                toInt64(call.db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_periods WHERE valid_from = ?1"
                                                      " AND valid_to = ?2 ORDER BY id LIMIT 1"),
                                       {isoDayText(from), isoDayText(to)})));
        });
    procedures.add(
        QStringLiteral("TT_RideDesignationCalendarPeriod_DelUnused"),
        [](const ProcCall &call) -> ProcResult {
            // The year is bound as text because substr gives text, and SQLite sorts a number
            // before any text, so a bound number would match nothing. For "2025" the period
            // 2024-12-20 to 2025-01-06 qualifies ("2024" <= "2025" and "2025" >= "2025"), but it
            // goes only when no link names it.
            const QString year = QString::number(calParam(call, "year"));
            return call.db.change(
                QStringLiteral("DELETE FROM tt_ride_designation_periods WHERE substr(valid_from, 1, 4) <= ?1"
                               " AND substr(valid_to, 1, 4) >= ?1 AND id NOT IN (SELECT period_id FROM"
                               " tt_ride_designation_period_links)"),
                {year});
        },
        mayChangeDesignations);
    procedures.add(QStringLiteral("TT_RideDesignation_CheckTag"), [](const ProcCall &call) -> ProcResult {
        return QString::number(rideDesignations::tagTaken(call, true));
    });
    procedures.add(
        QStringLiteral("TT_RideDesignation_CheckTagForCompanyIDNull"),
        [](const ProcCall &call) -> ProcResult { return QString::number(rideDesignations::tagTaken(call, false)); });
    // Despite its name this asks about a ride designation: the answer is the number
    // designationUses gives for "id", as text.
    procedures.add(QStringLiteral("PLAN_Driver_CanDriverDelete"), [](const ProcCall &call) -> ProcResult {
        return QString::number(rideDesignations::designationUses(call.db, calParam(call, "id")));
    });
    // Reads no parameter and changes nothing; the answer is "0" for every call.
    procedures.add(QStringLiteral("PLAN_TaskItem_UpdateTaskItemsStatus"),
                   [](const ProcCall &) -> ProcResult { return QStringLiteral("0"); });
    procedures.add(
        QStringLiteral("TT_RideDesignation_Delete"),
        [](const ProcCall &call) -> ProcResult {
            rideDesignations::deleteDesignation(call.db, calParam(call, "Id"));
            // The answer is 1 once deleteDesignation has returned; it does not say whether a
            // record was there.
            return qint64(1);
        },
        mayChangeDesignations);
    procedures.add(
        QStringLiteral("TT_RideDesignationCalendarPeriod_Delete"),
        [](const ProcCall &call) -> ProcResult {
            const qint64 id = calParam(call, "Id");
            // The check and the delete share one transaction, so they see the same links. A linked
            // period makes refusePeriodInUse throw, and the delete is not reached. An id that no
            // link and no period has passes the check, deletes nothing and is still answered 1.
            Transaction transaction(call.db);
            rideDesignations::refusePeriodInUse(call.db, id, QStringLiteral("nie może zostać usunięty"));
            call.db.query(QStringLiteral("DELETE FROM tt_ride_designation_periods WHERE id = ?1"), {id});
            transaction.commit();
            return qint64(1);
        },
        mayChangeDesignations);
    procedures.add(QStringLiteral("TT_RideDesignationDateGetForMultipleDesignations"),
                   rideDesignations::datesForMultiple);
    procedures.add(QStringLiteral("TT_RideDesignationDateGetForMultipleDesignationsCompare"),
                   rideDesignations::datesForMultipleCompare);

    server.addMethod(
        "POST", QStringLiteral("SetRideDesignation"),
        [](const MethodCall &call) {
            // The body is read completely before the database is touched, so a body the reader
            // refuses changes nothing.
            const RideDesignationSave save = readRideDesignationBody(call.body);
            const QJsonObject tree =
                rideDesignations::saveDesignation(call.server.database(), save, call.server.nowMs());
            // The saved designation goes back as compact JSON text inside the reply's result, so
            // the caller has to parse that string once more.
            return resultReply(QString::fromUtf8(QJsonDocument(tree).toJson(QJsonDocument::Compact)));
        },
        mayChangeDesignationsByMethod);

    // The doors of the privilege table: reading for everyone who logged on, changes by the rules
    // registered above.
    AccessTable &access = server.access();
    // The names are compared in lower case and with case, which relies on names() giving them that
    // way. The two PLAN_ procedures lack the common prefix and are named one by one; another
    // procedure without the prefix would have to be added here to get its gate.
    for (const QString &name : procedures.names()) {
        if (!name.startsWith(QLatin1String("tt_ridedesignation")) &&
            name != QLatin1String("plan_driver_candriverdelete") &&
            name != QLatin1String("plan_taskitem_updatetaskitemsstatus"))
            continue;
        // A procedure added with mayChangeDesignations keeps that rule; one added without a rule
        // is opened to everyone. A new procedure that changes data therefore needs its rule in the
        // add call above.
        access.listProcedure(name, procedures.hasAccessRule(name) ? Gate::ownRule() : Gate::everyone());
    }
    access.listMethod("POST", QStringLiteral("SetRideDesignation"), Gate::ownRule());
    access.listClass(PeriodClassPath, ClassGates{Gate::everyone(), Gate::ownRule(), Gate()});

    // Fetched before setMethodAccess replaces it. Looked up later, from inside the new rule, it
    // would be the new rule itself, which would then call itself without end.
    const AccessRule previousAccess = server.methodAccess("POST", QStringLiteral("SetObject"));
    const auto isPeriod = [](const MethodCall &call) {
        // The first argument of the call names the class, compared without regard to case. A call
        // without arguments is not a period and goes the earlier way.
        return !call.args.isEmpty() && call.args.first().compare(PeriodClassPath, Qt::CaseInsensitive) == 0;
    };
    server.setMethodAccess("POST", QStringLiteral("SetObject"), [previousAccess, isPeriod](const MethodCall &call) {
        if (isPeriod(call))
            return mayChangeDesignationsByMethod(call);
        // Other classes are judged by the earlier rule as before; where none was set, this rule
        // lets them through.
        return !previousAccess || previousAccess(call);
    });
    // The same order as for the access rule: the earlier handler is taken first, since the new one
    // passes it the objects of other classes.
    const MethodHandler setObject = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [setObject, isPeriod](const MethodCall &call) {
        if (!isPeriod(call))
            return setObject(call);
        // The period travels as its object JSON, as the body or inside {"value": ...}.
        QJsonObject object = call.bodyObject();
        if (object.value(QStringLiteral("value")).isObject())
            object = object.value(QStringLiteral("value")).toObject();
        // The lone period is wrapped as the single link of an otherwise empty designation, so that
        // readRideDesignationBody reads it like a period inside a full save. The two flags have no
        // effect here: storeLonePeriod uses the id, the dates and the description.
        QJsonObject link{{QStringLiteral("fBooleanProperties"), QJsonArray{false, false}},
                         {QStringLiteral("fDatabaseItemProperties"), QJsonArray{object}}};
        const QJsonObject body{{QStringLiteral("RideDesignation"), QJsonObject()},
                               {QStringLiteral("Codes"), QJsonArray()},
                               {QStringLiteral("Periods"), QJsonArray{link}}};
        const RideDesignationSave save = readRideDesignationBody(QJsonDocument(body).toJson(QJsonDocument::Compact));
        const RideDesignationSaveLink &read = save.links.first();
        Database &db = call.server.database();
        // storeLonePeriod compares the stored dates, counts the linking designations and then
        // writes; the transaction keeps these steps together.
        Transaction transaction(db);
        const qint64 id = rideDesignations::storeLonePeriod(db, read, call.server.nowMs());
        transaction.commit();
        // The id may differ from what the client sent: a new period whose dates are already stored
        // is answered with the id of that record.
        return resultReply(id);
    });
}

// Stores ten designations and returns their ids in the order of the table below, or an empty list
// when there is already a designation of whatever kind, so a second run adds nothing.
QList<qint64> seedDemoRideDesignations(MethodHost &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations"))) > 0)
        return {};
    // The demo's dates follow the server's clock, so its versions and special days fall in the
    // current and the previous year whenever it is seeded.
    const QDate today = QDateTime::fromMSecsSinceEpoch(server.nowMs()).date();
    const QDate yearStart(today.year() - 1, 1, 1);
    // One demo designation. The type is 1 for rides, 2 for tariffs and 3 for reductions, as the
    // names in the table show.
    struct Demo
    {
        const char *tag;
        const char *name;
        int type;
        // Monday..Sunday, then holidays; -1 NULL
        std::array<int, 8> days;
        int schoolDay; // -1 NULL
        bool includeSchool;
    };
    static const Demo demos[] = {
        {"D", "Kursuje w dni robocze", 1, {1, 1, 1, 1, 1, 0, 0, 0}, -1, false},
        {"S", "Kursuje w dni nauki szkolnej", 1, {1, 1, 1, 1, 1, 0, 0, 0}, 1, false},
        {"6", "Kursuje w soboty", 1, {0, 0, 0, 0, 0, 1, 0, 0}, -1, false},
        {"7", "Kursuje w niedziele i święta", 1, {0, 0, 0, 0, 0, 0, 1, 1}, -1, false},
        {"C", "Codziennie", 1, {1, 1, 1, 1, 1, 1, 1, 1}, -1, false},
        {"T", "Taryfa dni robocze", 2, {1, 1, 1, 1, 1, 0, 0, 0}, -1, false},
        {"TW", "Taryfa weekendowa", 2, {0, 0, 0, 0, 0, 1, 1, 1}, -1, false},
        {"U", "Ulga ważna codziennie", 3, {1, 1, 1, 1, 1, 1, 1, 1}, -1, false},
        {"US", "Ulga ważna w dni nauki szkolnej", 3, {1, 1, 1, 1, 1, 0, 0, 0}, 1, false},
        {"UW", "Ulga ważna w weekendy i święta", 3, {0, 0, 0, 0, 0, 1, 1, 1}, -1, false},
    };
    const qint64 now = server.nowMs();
    QList<qint64> ids;
    for (const Demo &demo : demos) {
        RideDesignationSave save;
        save.designationType = demo.type;
        save.designationTag = QString::fromUtf8(demo.tag);
        save.name = QString::fromUtf8(demo.name);
        // The list gives ShortName 30 characters. "Ulga ważna w dni nauki szkolnej" has 31 and
        // loses its last letter; the other names fit.
        save.shortName = save.name.left(30);
        save.hasCode = true;
        // Two versions: last year's without holidays said, this year's with them.
        for (int version = 0; version < 2; ++version) {
            RideDesignationSaveCode code;
            code.tag = version;
            code.code.validFrom = version == 0 ? yearStart : QDate(today.year(), 1, 1);
            code.code.includeSchool = demo.includeSchool;
            // Relies on the states from stMonday on being the seven weekdays in order. A 0 in the
            // table is stored as a definite "no", which is not the same as a state left unset.
            for (int w = 0; w < 7; ++w)
                code.code.states[static_cast<size_t>(stMonday + w)] = demo.days[static_cast<size_t>(w)] == 1;
            if (version == 1)
                code.code.states[stHoliday] = demo.days[7] == 1;
            // With -1 the state stays unset. Only "S" and "US" set it, and both to true.
            if (demo.schoolDay >= 0)
                code.code.states[stSchoolDay] = demo.schoolDay == 1;
            save.codes.append(code);
        }
        // A Christmas Eve the ride never runs, and a day it always does.
        RideDesignationSaveLink never;
        never.tag = 0;
        // The two flags are the link's is_starting and always_valid, in the order periodsOf reads
        // them. The extra day below has them the other way round.
        never.period = {QDate(today.year(), 12, 24), QDate(today.year(), 12, 24), false, true};
        never.periodDescription = QStringLiteral("Wigilia");
        save.links.append(never);
        // Only the ride designations get the extra day; tariffs and reductions keep the single
        // link to Christmas Eve.
        if (demo.type == 1) {
            RideDesignationSaveLink runs;
            runs.tag = 1;
            runs.period = {QDate(today.year(), 5, 2), QDate(today.year(), 5, 2), true, false};
            runs.periodDescription = QStringLiteral("Dzień dodatkowy");
            save.links.append(runs);
        }
        // Periods of the same dates are one record shared by the designations.
        for (RideDesignationSaveLink &link : save.links)
            link.periodId = toInt64(db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_periods WHERE"
                                                             " valid_from = ?1 AND valid_to = ?2"),
                                              {isoDayText(link.period.from), isoDayText(link.period.to)}));
        // Saved inside the loop, before the next designation looks for its periods: with no
        // periods stored yet, "D" brings id 0 and gets new records, and "S" then finds their ids.
        const QJsonObject tree = rideDesignations::saveDesignation(db, save, now);
        ids.append(tree.value(QStringLiteral("id")).toInteger());
    }
    // The demo's reduction versions are valid every day: the fare reductions' designation "U".
    if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table'"
                                         " AND name = 'fare_price_reduction_versions'")))) {
        // The tag alone may not be enough, so the type is asked too. The update fills position 7,
        // counted from 0, of the version's integers: an object {} gets seven zeros and then this
        // id. Versions that already name a designation there keep it, and rows without valid JSON
        // are left out. The table is looked for first because the update would fail without it.
        const SqlValue everyDay =
            db.scalar(QStringLiteral("SELECT id FROM tt_ride_designations WHERE tag = 'U' AND designation_type = 3"));
        // A version stored without its object (the demo's own rows) gets the integers the save would
        // have sent, zeros up to the designation's place.
        db.query(QStringLiteral("UPDATE fare_price_reduction_versions SET version_object = CASE"
                                " WHEN json_type(version_object, '$.fIntegerProperties') = 'array'"
                                " THEN json_set(version_object, '$.fIntegerProperties[7]', ?1)"
                                " ELSE json_set(version_object, '$.fIntegerProperties', json_array(0, 0, 0, 0, 0, 0, 0,"
                                " ?1)) END"
                                " WHERE json_valid(version_object)"
                                " AND COALESCE(json_extract(version_object, '$.fIntegerProperties[7]'), 0) = 0"),
                 {everyDay});
    }
    return ids;
}

} // namespace server
