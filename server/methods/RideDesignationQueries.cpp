/*
 * Answers the lists of designations, code versions, period links and periods, and works out on
 * which days of a range given designations run. The lists are single SELECTs whose columns are
 * matched by position with a list of names and types, so both have to change together. For the
 * days, runDays loads the calendar, the winter breaks, the codes and the periods once and asks
 * rideRunsOn for each day and designation. Days travel as offsets from the start of the range
 * until dateRows turns them into dates.
 */
#include "server/methods/RideDesignationQueries.h"

#include "server/base/ServerError.h"
#include "server/methods/Calendar.h"
#include "server/methods/CalendarMethods.h"
#include "server/methods/RideDesignationMethods.h"
#include "server/store/ResultTable.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

// The designations' lists (designations, code versions, period links, periods) and the days they run on.

namespace server::rideDesignations {

namespace {

// The codes of every designation of ids, by designation: one query for all of them.
QHash<qint64, QList<RideCode>> codesOf(Database &db, const QList<qint64> &ids)
{
    // The state columns come from rideStateColumns and are put into the SQL as quoted names, in
    // the order of the state numbers; the reading below depends on that order.
    QStringList columns;
    for (const QString &c : rideStateColumns())
        columns.append(QStringLiteral("\"%1\"").arg(c));
    // An empty id list gives "IN ()", which SQLite accepts and which selects nothing. The versions
    // of a designation come in no set order.
    const SqlResult rows = db.query(QStringLiteral("SELECT ride_designation_id, valid_from, include_school, %1 FROM"
                                                   " tt_ride_designation_codes WHERE ride_designation_id IN (%2)")
                                        .arg(columns.join(QLatin1String(", ")), idList(ids)));
    QHash<qint64, QList<RideCode>> codes;
    for (const SqlRow &r : rows.Rows) {
        RideCode code;
        code.validFrom = dayOf(toText(r.at(1)));
        code.includeSchool = toInt64(r.at(2)) != 0;
        // Three fixed columns come first, so state s is column 3 + s. A NULL leaves the state
        // unset, which keeps "not said" apart from "no".
        for (int s = 0; s < RideDesignationStateCount; ++s)
            if (!isNull(r.at(3 + s)))
                code.states[static_cast<size_t>(s)] = toInt64(r.at(3 + s)) != 0;
        codes[toInt64(r.at(0))].append(code);
    }
    return codes;
}

// The linked periods by designation, again in one query. A designation without links has no entry,
// and runDays then works with an empty list. The braces fill RidePeriod by position: from, to,
// is_starting, always_valid.
QHash<qint64, QList<RidePeriod>> periodsOf(Database &db, const QList<qint64> &ids)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT x.ride_designation_id, p.valid_from, p.valid_to, x.is_starting,"
                                " x.always_valid FROM tt_ride_designation_period_links x"
                                " JOIN tt_ride_designation_periods p ON p.id = x.period_id"
                                " WHERE x.ride_designation_id IN (%1)")
                     .arg(idList(ids)));
    QHash<qint64, QList<RidePeriod>> periods;
    for (const SqlRow &r : rows.Rows)
        periods[toInt64(r.at(0))].append(
            {dayOf(toText(r.at(1))), dayOf(toText(r.at(2))), toInt64(r.at(3)) != 0, toInt64(r.at(4)) != 0});
    return periods;
}

// Reads the ids from the caller's text, separated by commas, semicolons or white space. What is
// not a positive number is dropped, and so are repeats: "12,0;7 12,x" gives 12 and 7. The order is
// kept because TabNumber counts positions in this cleaned list.
QList<qint64> designationIds(const QString &text)
{
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok);
        if (ok && id > 0 && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

// The days of [from, to] each designation runs on, as a set of day numbers from `from`.
QList<QSet<qint64>> runDays(Database &db, const QList<qint64> &ids, const QDate &from, const QDate &to,
                            qint64 provinceId)
{
    // The special_day mark of the calendar's days. A day without a row is missing here, and
    // value() below then gives false for it.
    QHash<QString, bool> local;
    for (const SqlRow &r : db.query(QStringLiteral("SELECT day, special_day FROM calendar_days WHERE day BETWEEN ?1"
                                                   " AND ?2"),
                                    {isoDayText(from), isoDayText(to)})
                               .Rows)
        local.insert(toText(r.at(0)), toInt64(r.at(1)) != 0);
    // The days inside a winter break of the province. With a province of 0 or less the break of
    // any province counts, and DISTINCT keeps a day that several provinces share from coming more
    // than once.
    QSet<QString> winter;
    for (const SqlRow &r :
         db.query(QStringLiteral("SELECT DISTINCT d.day FROM calendar_winter_breaks b JOIN calendar_days d"
                                 " ON d.id = b.calendar_id WHERE d.day BETWEEN ?1 AND ?2 AND (?3 <= 0 OR %1 = ?3)")
                      .arg(ProvinceIdOfBreak),
                  {isoDayText(from), isoDayText(to), provinceId})
             .Rows)
        winter.insert(toText(r.at(0)));
    // What is known of a day is the same for all designations, so it is put together once, and
    // index i is the day i days after `from`.
    QList<RideDayContext> days;
    for (QDate d = from; d <= to; d = d.addDays(1))
        days.append({calendarDay(d), local.value(isoDayText(d)), winter.contains(isoDayText(d))});

    // One set per id, in the order of the ids, also for a designation without codes or periods;
    // the compare variant finds its designation by this position.
    QList<QSet<qint64>> result;
    const QHash<qint64, QList<RideCode>> allCodes = codesOf(db, ids);
    const QHash<qint64, QList<RidePeriod>> allPeriods = periodsOf(db, ids);
    for (const qint64 id : ids) {
        const QList<RideCode> codes = allCodes.value(id);
        const QList<RidePeriod> periods = allPeriods.value(id);
        QSet<qint64> runs;
        // With `from` 2025-03-01 the day 2025-03-05 is kept as 4.
        for (qsizetype i = 0; i < days.size(); ++i)
            if (rideRunsOn(days.at(i), codes, periods))
                runs.insert(i);
        result.append(runs);
    }
    return result;
}

// Turns offsets back into dates, one row a day: from 2025-03-01 the offset 4 becomes "2025-03-05
// 00:00:00". The set is sorted first, as a QSet has no order. No days give a table with its column
// and no rows.
ResultTable dateRows(const QDate &from, const QSet<qint64> &days)
{
    QList<qint64> sorted(days.cbegin(), days.cend());
    std::sort(sorted.begin(), sorted.end());
    ResultTable table;
    table.columns = {{QStringLiteral("date"), FieldKind::DateTime}};
    for (const qint64 i : sorted)
        table.rows.append(SqlRow{isoDayText(from.addDays(i)) + QStringLiteral(" 00:00:00")});
    return table;
}

// "@Province_ID=": empty or not a number means no province.
qint64 provinceParam(const ProcCall &call)
{
    return calParam(call, "Province_ID", false);
}

// The range of a month-marks request; a range of more than about a year is refused, so that one
// request cannot make the server evaluate centuries.
std::pair<QDate, QDate> rangeOf(const ProcCall &call)
{
    const QDate from = dateParam(call, "DateFromStr");
    const QDate to = dateParam(call, "DateToStr");
    // The validity tests are needed beside the length test, since daysTo gives 0 for an invalid
    // date. 400 is the difference of the two dates: 2025-01-01 to 2026-02-05 just passes, one day
    // more is refused.
    if (!from.isValid() || !to.isValid() || to < from || from.daysTo(to) > 400)
        throw ServerError(400, "Bad Request", QStringLiteral("%1: nieprawidłowy zakres dat.").arg(call.name));
    return {from, to};
}

} // namespace

// The days on which at least one of the designations runs. Uniting the sets gives a day one row
// however many designations share it; a list without a usable id gives no rows.
ProcResult datesForMultiple(const ProcCall &call)
{
    const auto [from, to] = rangeOf(call);
    QSet<qint64> all;
    for (const QSet<qint64> &days : runDays(call.db, designationIds(call.params.text(QStringLiteral("DesignationsID"))),
                                            from, to, provinceParam(call)))
        all.unite(days);
    return dateRows(from, all);
}

// The compare variant: the days on which the designation at position TabNumber (from 1) runs
// and at least one other of the list does not; out of range: the days any of them runs.
ProcResult datesForMultipleCompare(const ProcCall &call)
{
    const auto [from, to] = rangeOf(call);
    const QList<QSet<qint64>> days = runDays(
        call.db, designationIds(call.params.text(QStringLiteral("DesignationsID"))), from, to, provinceParam(call));
    const qint64 tab = calParam(call, "TabNumber", false);
    QSet<qint64> result;
    // TabNumber counts from 1 and the list from 0, hence the "- 1" below. Checking the range first
    // keeps at() inside the list.
    if (tab >= 1 && tab <= days.size()) {
        for (const qint64 d : days.at(tab - 1)) {
            // With three designations, the first running on days 0, 1, 2, the second on 0, 1 and
            // the third on 0, 2, tab 1 gives 1 and 2: only on day 0 do both others run too.
            bool othersAll = true;
            for (qsizetype i = 0; i < days.size(); ++i)
                if (i != tab - 1 && !days.at(i).contains(d))
                    othersAll = false;
            // A single designation has no others, so othersAll stays true; the size test then lets
            // all its days through instead of none.
            if (!othersAll || days.size() == 1)
                result.insert(d);
        }
    } else {
        // Outside the list's positions the answer is the same union datesForMultiple gives.
        for (const QSet<qint64> &set : days)
            result.unite(set);
    }
    return dateRows(from, result);
}

// The condition becomes part of the SQL, so callers pass fixed text and bind their values through
// `params` as ?1, ?2. It follows an AND, so a condition with an OR at its top needs its own
// brackets. Rows with company -1 are left out of every list made here, and so are rows whose
// company is NULL, since the comparison is then not true.
ResultTable designationRows(Database &db, const QString &condition, const QList<SqlValue> &params)
{
    return tableFromSql(db,
                        QStringLiteral("SELECT id, tag, short_name, name, has_code, city, company_id, designation_type,"
                                       " read_only, %1, %2 FROM tt_ride_designations WHERE company_id <> -1 AND %3"
                                       " ORDER BY tag, name, id")
                            .arg(stamp("created"), stamp("modified"), condition),
                        params,
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("Tag"), FieldKind::String, 3},
                         {QStringLiteral("ShortName"), FieldKind::String, 30},
                         {QStringLiteral("Name"), FieldKind::String, 240},
                         {QStringLiteral("Code"), FieldKind::Boolean},
                         {QStringLiteral("CityDesignation"), FieldKind::Boolean},
                         {QStringLiteral("Company_ID"), FieldKind::Integer},
                         {QStringLiteral("DesignationType"), FieldKind::Integer},
                         {QStringLiteral("ReadOnly"), FieldKind::Boolean},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

// The code versions of one designation, the latest start first. The number of columns depends on
// rideStateColumns.
ProcResult codeRows(const ProcCall &call)
{
    QStringList columns;
    QList<ResultColumn> typed{{QStringLiteral("ID"), FieldKind::Integer},
                              {QStringLiteral("RideDesignation_ID"), FieldKind::Integer},
                              {QStringLiteral("ValidFrom"), FieldKind::DateTime},
                              {QStringLiteral("IncludeSchool"), FieldKind::Boolean}};
    // One loop fills both the SQL columns and the result columns, so a state added to
    // rideStateColumns appears in both at the same place. CREATED and MODIFIED are appended after
    // it because the SELECT ends with them.
    for (const QString &c : rideStateColumns()) {
        columns.append(QStringLiteral("\"%1\"").arg(c));
        typed.append({c, FieldKind::Boolean});
    }
    typed.append({QStringLiteral("CREATED"), FieldKind::DateTime});
    typed.append({QStringLiteral("MODIFIED"), FieldKind::DateTime});
    // Only the day is stored; the added " 00:00:00" makes it the date and time text that a
    // DateTime column carries, as dateRows does.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, ride_designation_id, valid_from || ' 00:00:00', include_school, %1,"
                                       " %2, %3 FROM tt_ride_designation_codes WHERE ride_designation_id = ?1"
                                       " ORDER BY valid_from DESC, id")
                            .arg(columns.join(QLatin1String(", ")), stamp("created"), stamp("modified")),
                        {calParam(call, "RideDesignation_ID")}, typed);
}

// One row per link: ID is the link's own id, RideDesignationCalendarPeriod_ID the shared period's.
// Dates and description come from the period, so designations that share it show the same ones;
// the two flags belong to the link and may differ between them.
ProcResult linkRows(const ProcCall &call)
{
    return tableFromSql(call.db,
                        QStringLiteral("SELECT x.id, x.ride_designation_id, x.period_id, p.valid_from || ' 00:00:00',"
                                       " p.valid_to || ' 00:00:00', p.description, x.is_starting, x.always_valid,"
                                       " %1, %2 FROM tt_ride_designation_period_links x"
                                       " JOIN tt_ride_designation_periods p ON p.id = x.period_id"
                                       " WHERE x.ride_designation_id = ?1 ORDER BY p.valid_from, x.id")
                            .arg(stamp("x.created"), stamp("x.modified")),
                        {calParam(call, "RideDesignation_ID")},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("RideDesignation_ID"), FieldKind::Integer},
                         {QStringLiteral("RideDesignationCalendarPeriod_ID"), FieldKind::Integer},
                         {QStringLiteral("ValidFrom"), FieldKind::DateTime},
                         {QStringLiteral("ValidTo"), FieldKind::DateTime},
                         {QStringLiteral("Description"), FieldKind::String, 100},
                         {QStringLiteral("IsStarting"), FieldKind::Boolean},
                         {QStringLiteral("AlwaysValid"), FieldKind::Boolean},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

// Every period, or with "@id=" above 0 the one of that id (no row when there is none).
ProcResult periodRows(const ProcCall &call)
{
    // One statement serves both forms: for an id of 0 or less "?1 <= 0" is true for each row,
    // otherwise only "id = ?1" can match.
    const qint64 id = calParam(call, "id", false);
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, valid_from || ' 00:00:00', valid_to || ' 00:00:00', description, %1,"
                                       " %2 FROM tt_ride_designation_periods WHERE ?1 <= 0 OR id = ?1"
                                       " ORDER BY valid_from, valid_to, id")
                            .arg(stamp("created"), stamp("modified")),
                        {id},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("ValidFrom"), FieldKind::DateTime},
                         {QStringLiteral("ValidTo"), FieldKind::DateTime},
                         {QStringLiteral("Description"), FieldKind::String, 100},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

} // namespace server::rideDesignations
