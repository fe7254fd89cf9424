/*
 * Sets up the calendar and designation tables, fills the calendar for the years around the host's
 * today and serves it through procedures. registerCalendarMethods drives this: schema and filling
 * first, then the procedures, their access entries, and last the designations' own registration.
 * Reads turn their parameters into a date range or an id and pass it to dayRows or breakRows,
 * which answer a ResultTable. Day kinds are computed again at each read, while the local-holiday
 * flag, the description and the winter breaks come from the tables.
 */
#include "server/methods/CalendarMethods.h"

#include "server/base/ServerError.h"
#include "server/methods/Calendar.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/RideDesignationMethods.h"
#include "server/store/ResultTable.h"
#include "server/store/TerritorySchema.h"

#include <QDateTime>

// The calendar's tables and the procedures over them; the designations' own are in
// RideDesignationMethods.cpp.

namespace server {

// Year first and padded fields make text order equal date order, which BETWEEN and ORDER BY on the
// day column depend on. An invalid date gives an empty text.
QString isoDayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Only the first ten characters count, so "2025-03-04 00:00:00" reads as 4 March 2025. Text that
// is no date gives an invalid QDate instead of an error, and the caller has to test for it.
QDate dayOf(const QString &text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Missing, non-numeric and overflowing values are treated alike: refused with the procedure and
// parameter named when required, otherwise read as 0. Spaces around the number are allowed.
qint64 calParam(const ProcCall &call, const char *name, bool required)
{
    const std::optional<QString> text = call.params.value(QLatin1String(name));
    bool ok = false;
    const qint64 value = text ? text->trimmed().toLongLong(&ok) : 0;
    if (!ok && required)
        throw ServerError(400, "Bad Request",
                          QStringLiteral("%1: brak liczbowego parametru @%2.").arg(call.name, QLatin1String(name)));
    return ok ? value : 0;
}

QDate dateParam(const ProcCall &call, const char *name)
{
    return dayOf(call.params.text(QLatin1String(name)).trimmed());
}

// Builds an SQL expression that turns a column of Unix milliseconds into local date and time text;
// the division is there because unixepoch counts seconds. The column name goes into the SQL as it
// is, so pass a fixed name and not a caller's text.
QString stamp(const char *column)
{
    return QStringLiteral("datetime(%1 / 1000, 'unixepoch', 'localtime')").arg(QLatin1String(column));
}

namespace {

// Given as the access rule of the four procedures that change the calendar; their bodies hold no
// check of rights of their own.
bool mayChangeCalendar(const ProcCall &call)
{
    return callerHolds(call, SettingsTag);
}

// Writes the days before the breaks, because the breaks take their calendar_id from the day rows
// just inserted.
void fillYear(Database &db, int year, qint64 now)
{
    // A single row counts as the whole year being there. This keeps the clerks' local holidays and
    // edited breaks from one start to the next, and it is why the caller wraps the filling in a
    // transaction: a half-written year would be taken for complete and never finished.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM calendar_days WHERE day LIKE ?1"),
                          {QStringLiteral("%1-%").arg(year)})) > 0)
        return;
    // Ends when the year changes, so a leap year gets its 366 rows. The description is stored as
    // calendarDay gives it now; holiday names changed later do not reach years already filled.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
        db.query(QStringLiteral("INSERT INTO calendar_days (day, special_day, description, created, modified)"
                                " VALUES (?1, 0, ?2, ?3, ?3)"),
                 {isoDayText(d), calendarDay(d).description, now});
    const QList<QString> &names = calendarProvinceNames();
    for (int p = 0; p < names.size(); ++p) {
        const auto [from, to] = winterBreak(year, p);
        // One statement inserts a row for each of the fourteen days, which makes 224 rows a year
        // for sixteen provinces. The break stays within the year: the latest start is 19 January
        // plus three weeks, 9 February, and that one ends on 22 February.
        db.query(QStringLiteral("INSERT INTO calendar_winter_breaks (calendar_id, province_name, created, modified)"
                                " SELECT id, ?1, ?4, ?4 FROM calendar_days WHERE day BETWEEN ?2 AND ?3"),
                 {names.at(p), isoDayText(from), isoDayText(to), now});
    }
}

// --- the calendar ---------------------------------------------------------------------------

ResultTable dayRows(Database &db, const QDate &from, const QDate &to)
{
    // Columns and values are matched by position alone: 44 columns are declared here, and each row
    // below has to append 44 values in the same order. A column added on one side only shifts
    // everything after it.
    ResultTable table;
    const auto col = [&table](const char *name, FieldKind kind, int size = 0) {
        table.columns.append({QLatin1String(name), kind, size});
    };
    col("ID", FieldKind::Integer);
    col("DATE", FieldKind::DateTime);
    col("Description", FieldKind::String, 100);
    for (const char *name : {"CalendarYear", "CalendarMonth", "FiscalYear", "FiscalMonth"})
        col(name, FieldKind::Integer);
    for (const char *name : {"WorkingDay", "SummerSchoolHoliday", "Holiday", "SpecialDay"})
        col(name, FieldKind::Boolean);
    for (const char *name : {"DayOfYear", "DayOfMonth", "DayOfWeek"})
        col(name, FieldKind::Integer);
    for (const char *name : {"Monday",
                             "Tuesday",
                             "Wednesday",
                             "Thursday",
                             "Friday",
                             "Saturday",
                             "Sunday",
                             "EasterFriday",
                             "EasterSaturday",
                             "EasterSunday",
                             "EasterMonday",
                             "EasterTuesday",
                             "Christmas23",
                             "Christmas24",
                             "Christmas25",
                             "Christmas26",
                             "Christmas27",
                             "Christmas28",
                             "Christmas29",
                             "Christmas30",
                             "Christmas31",
                             "Christmas01",
                             "Christmas02",
                             "ThursdayCorpusChristi",
                             "FridayCorpusChristi",
                             "HolidaySchoolHoliday",
                             "SchoolDay"})
        col(name, FieldKind::Boolean);
    col("TimeChange", FieldKind::String, 10);
    col("CREATED", FieldKind::DateTime);
    col("MODIFIED", FieldKind::DateTime);

    // The range selects stored days only, so a month beyond the filled years answers a table with
    // its columns and no rows.
    const SqlResult rows = db.query(QStringLiteral("SELECT id, day, description, special_day, %1, %2"
                                                   " FROM calendar_days WHERE day BETWEEN ?1 AND ?2 ORDER BY day")
                                        .arg(stamp("created"), stamp("modified")),
                                    {isoDayText(from), isoDayText(to)});
    for (const SqlRow &r : rows.Rows) {
        const QDate d = dayOf(toText(r.at(1)));
        // Recomputed from the date, so a changed rule in calendarDay shows at once for years
        // already stored, too.
        const CalendarDay k = calendarDay(d);
        const auto b = [](bool v) { return SqlValue(qint64(v ? 1 : 0)); };
        // The fiscal year and month repeat the calendar ones. Holiday is the computed public
        // holiday, while SpecialDay next to it is the stored flag, brought to 0 or 1.
        SqlRow row{r.at(0),
                   isoDayText(d) + QStringLiteral(" 00:00:00"),
                   r.at(2),
                   qint64(d.year()),
                   qint64(d.month()),
                   qint64(d.year()),
                   qint64(d.month()),
                   b(k.workingDay),
                   b(k.summerHoliday),
                   b(k.holiday),
                   qint64(toInt64(r.at(3)) ? 1 : 0),
                   qint64(d.dayOfYear()),
                   qint64(d.day()),
                   qint64(d.dayOfWeek())};
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, the order of the columns, so exactly
        // one of the seven is set.
        for (int w = 1; w <= 7; ++w)
            row.append(b(d.dayOfWeek() == w));
        // The easter and christmas arrays already follow the column order and are appended as they
        // stand; a reordered array would put its flags under the wrong day names.
        for (bool e : k.easter)
            row.append(b(e));
        for (bool c : k.christmas)
            row.append(b(c));
        // The empty text stands for TimeChange, which is not computed here. It has to stay so that
        // the two time stamps fall under CREATED and MODIFIED.
        row << b(k.corpusChristiThursday) << b(k.corpusChristiFriday) << b(k.holidaySchoolHoliday) << b(k.schoolDay)
            << QString() << r.at(4) << r.at(5);
        table.rows.append(row);
    }
    return table;
}

// condition is pasted into the SQL, so it must be a fixed text that uses the aliases b (break row)
// and d (its day), with the values bound through params. The join leaves out a break whose
// calendar day does not exist.
ResultTable breakRows(Database &db, const QString &condition, const QList<SqlValue> &params)
{
    // A break row stores the province's name only; PROVINCE_ID comes from the expression
    // ProvinceIdOfBreak, put in for %4.
    return tableFromSql(db,
                        QStringLiteral("SELECT b.id, b.calendar_id, d.day || ' 00:00:00', %4, b.province_name, %1, %2"
                                       " FROM calendar_winter_breaks b JOIN calendar_days d ON d.id = b.calendar_id"
                                       " WHERE %3 ORDER BY b.calendar_id, b.id")
                            .arg(stamp("b.created"), stamp("b.modified"), condition, ProvinceIdOfBreak),
                        params,
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("Calendar_ID"), FieldKind::Integer},
                         {QStringLiteral("Date"), FieldKind::DateTime},
                         {QStringLiteral("PROVINCE_ID"), FieldKind::Integer},
                         {QStringLiteral("PROVINCE_NAME"), FieldKind::String, 100},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

// The last day is the one before the first of the next month, which takes care of month lengths:
// February 2024 gives the 1st to the 29th. A month such as 0 or 13 makes an invalid date and is
// refused.
std::pair<QDate, QDate> monthOf(const ProcCall &call)
{
    const QDate first(static_cast<int>(calParam(call, "year")), static_cast<int>(calParam(call, "month")), 1);
    if (!first.isValid())
        throw ServerError(400, "Bad Request", QStringLiteral("%1: nieprawidłowy miesiąc.").arg(call.name));
    return {first, first.addMonths(1).addDays(-1)};
}

// The year is not checked against the calendar; one that was not filled selects no rows.
std::pair<QDate, QDate> yearOf(const ProcCall &call)
{
    const int year = static_cast<int>(calParam(call, "year"));
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

// A province's winter break on a calendar day, added ("_Insert") or moved ("_Update", by @Id):
// the day and the province must exist, and a province has one break row per day. Answers the
// break's id.
ProcResult writeBreak(const ProcCall &call)
{
    // Both procedures share this function and the called name decides, letter case aside.
    // Registered under a name without the "_Update" ending it inserts.
    const bool update = call.name.endsWith(QLatin1String("_Update"), Qt::CaseInsensitive);
    // An insert keeps 0, which excludes no row from the duplicate test below, since the ids SQLite
    // assigns here start at 1.
    const qint64 id = update ? calParam(call, "Id") : 0;
    const qint64 dayId = calParam(call, "Calendar_ID");
    const qint64 provinceId = calParam(call, "Province_ID");
    const auto refuse = [](const QString &aReason) { throw ServerError(400, "Bad Request", aReason); };
    // Opened before the checks so that what they find still holds when the row is written; a
    // refusal throws before the commit is reached.
    Transaction transaction(call.db);
    // Without this test an update of an unknown id would change no row and still answer that id as
    // if it had been saved.
    if (update && isNull(call.db.scalar(QStringLiteral("SELECT id FROM calendar_winter_breaks WHERE id = ?1"), {id})))
        refuse(QStringLiteral("Nie ma ferii zimowych o identyfikatorze %1.").arg(id));
    const SqlValue day = call.db.scalar(QStringLiteral("SELECT day FROM calendar_days WHERE id = ?1"), {dayId});
    if (isNull(day))
        refuse(QStringLiteral("Nie ma dnia kalendarza o identyfikatorze %1.").arg(dayId));
    // The name itself is needed, as the break row stores it. fillYear writes the names of
    // calendarProvinceNames, so the spelling in tt_provinces has to agree with them for the
    // duplicate test to find filled rows.
    const SqlValue province =
        call.db.scalar(QStringLiteral("SELECT name FROM tt_provinces WHERE id = ?1"), {provinceId});
    if (isNull(province))
        refuse(QStringLiteral("Nie ma województwa o identyfikatorze %1.").arg(provinceId));
    // The row being updated is left out, so saving a break unchanged passes. The table has no
    // unique index on day and province, so only this test stops a second row for the pair.
    if (!isNull(call.db.scalar(QStringLiteral("SELECT id FROM calendar_winter_breaks WHERE calendar_id = ?1"
                                              " AND province_name = ?2 AND id <> ?3"),
                               {dayId, province, id})))
        refuse(QStringLiteral("Dzień %1 jest już dniem ferii zimowych województwa %2.")
                   .arg(toText(day), toText(province)));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 result = id;
    if (update)
        call.db.query(QStringLiteral("UPDATE calendar_winter_breaks SET calendar_id = ?2, province_name = ?3,"
                                     " modified = ?4 WHERE id = ?1"),
                      {id, dayId, province, now});
    else
        result = call.db.insert(QStringLiteral("INSERT INTO calendar_winter_breaks (calendar_id, province_name,"
                                               " created, modified) VALUES (?1, ?2, ?3, ?3)"),
                                {dayId, province, now});
    transaction.commit();
    return result;
}
} // namespace

// Can run at every start: tables and indexes are made only when absent and years already filled
// are skipped. For the same reason a changed column definition here does not alter an existing
// table.
void createCalendarSchema(Database &db, const QDate &today)
{
    createTerritorySchema(db);
    // One column for each ride state, without NOT NULL or a default, because NULL has its own
    // meaning: the rule says nothing about that kind of day, while 0 is a state that is false.
    QStringList states;
    for (const QString &c : rideStateColumns())
        states.append(QStringLiteral("\"%1\" INTEGER").arg(c));
    // The ids that tie these tables together are not declared as foreign keys, so the database
    // does not remove or refuse anything by itself; code that deletes a designation has to delete
    // its codes and links as well.
    db.exec(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS calendar_days (id INTEGER PRIMARY KEY, day TEXT NOT NULL UNIQUE,"
                " special_day INTEGER NOT NULL DEFAULT 0, description TEXT NOT NULL DEFAULT '',"
                " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
                "CREATE TABLE IF NOT EXISTS calendar_winter_breaks (id INTEGER PRIMARY KEY,"
                " calendar_id INTEGER NOT NULL, province_name TEXT NOT NULL,"
                " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
                "CREATE INDEX IF NOT EXISTS calendar_winter_breaks_day ON calendar_winter_breaks (calendar_id);"
                "CREATE TABLE IF NOT EXISTS tt_ride_designations (id INTEGER PRIMARY KEY,"
                " company_id INTEGER NOT NULL DEFAULT 0, designation_type INTEGER NOT NULL DEFAULT 1,"
                " import_id INTEGER NOT NULL DEFAULT 0, tag TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '',"
                " short_name TEXT NOT NULL DEFAULT '', has_code INTEGER NOT NULL DEFAULT 0,"
                " city INTEGER NOT NULL DEFAULT 0, read_only INTEGER NOT NULL DEFAULT 0,"
                " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
                "CREATE TABLE IF NOT EXISTS tt_ride_designation_codes (id INTEGER PRIMARY KEY,"
                " ride_designation_id INTEGER NOT NULL, valid_from TEXT NOT NULL,"
                " include_school INTEGER NOT NULL DEFAULT 0, %1,"
                " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
                "CREATE INDEX IF NOT EXISTS tt_ride_designation_codes_owner"
                " ON tt_ride_designation_codes (ride_designation_id);"
                "CREATE TABLE IF NOT EXISTS tt_ride_designation_periods (id INTEGER PRIMARY KEY,"
                " valid_from TEXT NOT NULL, valid_to TEXT NOT NULL, description TEXT NOT NULL DEFAULT '',"
                " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
                "CREATE TABLE IF NOT EXISTS tt_ride_designation_period_links (id INTEGER PRIMARY KEY,"
                " ride_designation_id INTEGER NOT NULL, period_id INTEGER NOT NULL,"
                " is_starting INTEGER NOT NULL DEFAULT 0, always_valid INTEGER NOT NULL DEFAULT 0,"
                " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
                "CREATE INDEX IF NOT EXISTS tt_ride_designation_links_owner"
                " ON tt_ride_designation_period_links (ride_designation_id);")
                .arg(states.join(QLatin1String(", "))));
    Transaction transaction(db);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With today in 2025 this covers 2023 to 2028. Years are only ever added, and only when this
    // function runs, so a server that keeps running into a new year gets the next one when it
    // registers again.
    for (int year = today.year() - 2; year <= today.year() + 3; ++year)
        fillYear(db, year, now);
    transaction.commit();
}

void registerCalendarMethods(MethodHost &server)
{
    // Today comes from the host's clock, so the filled years follow server.nowMs(), while the
    // created and modified stamps use the system clock. The schema has to be there before a
    // procedure can query it.
    createCalendarSchema(server.database(), QDateTime::fromMSecsSinceEpoch(server.nowMs()).date());
    ProcedureRegistry &procedures = server.procedures();

    procedures.add(QStringLiteral("ADMIN_Calendar_Month"), [](const ProcCall &call) -> ProcResult {
        const auto [from, to] = monthOf(call);
        return dayRows(call.db, from, to);
    });
    procedures.add(QStringLiteral("ADMIN_Calendar_Year"), [](const ProcCall &call) -> ProcResult {
        const auto [from, to] = yearOf(call);
        return dayRows(call.db, from, to);
    });
    procedures.add(QStringLiteral("ADMIN_WinterSchoolHolidays_Month"), [](const ProcCall &call) -> ProcResult {
        const auto [from, to] = monthOf(call);
        // Breaks are stored by day, so a month answers just its own part: one from 20 January to 2
        // February gives twelve rows of that province in January and two in February.
        return breakRows(call.db, QStringLiteral("d.day BETWEEN ?1 AND ?2"), {isoDayText(from), isoDayText(to)});
    });
    procedures.add(QStringLiteral("ADMIN_WinterSchoolHolidays_Year"), [](const ProcCall &call) -> ProcResult {
        const auto [from, to] = yearOf(call);
        return breakRows(call.db, QStringLiteral("d.day BETWEEN ?1 AND ?2"), {isoDayText(from), isoDayText(to)});
    });
    procedures.add(QStringLiteral("ADMIN_WinterSchoolHolidays_Owner"), [](const ProcCall &call) -> ProcResult {
        // Selects by the id of the calendar day, not of a break, so the answer holds a row for
        // each province on break that day.
        return breakRows(call.db, QStringLiteral("b.calendar_id = ?1"), {calParam(call, "calendarid")});
    });
    procedures.add(QStringLiteral("ADMIN_Calendar_Years"), [](const ProcCall &call) -> ProcResult {
        // The years are read from the stored days, so the list shows what has been filled, which
        // can reach further back than the range around today.
        return tableFromSql(call.db,
                            QStringLiteral("SELECT DISTINCT CAST(substr(day, 1, 4) AS INTEGER) AS y FROM calendar_days"
                                           " ORDER BY y"),
                            {}, {{QStringLiteral("YEAR"), FieldKind::Integer}});
    });
    procedures.add(QStringLiteral("ADMIN_CalendarIdFromDate"), [](const ProcCall &call) -> ProcResult {
        const QDate date = dateParam(call, "date");
        // An unreadable date answers the text "0" and no error, so callers have to treat 0 as no
        // day.
        if (!date.isValid())
            return QStringLiteral("0");
        return QString::number(
            toInt64(call.db.scalar(QStringLiteral("SELECT id FROM calendar_days WHERE day = ?1"), {isoDayText(date)})));
    });
    procedures.add(
        QStringLiteral("ADMIN_Calendar_Set_SpecialDay"),
        [](const ProcCall &call) -> ProcResult {
            const qint64 id = calParam(call, "Id");
            // Any value but 0 sets the flag, so -1 works as true as well. The computed Holiday and
            // WorkingDay of the day stay as they are.
            return call.db.change(
                QStringLiteral("UPDATE calendar_days SET special_day = ?1, modified = ?2 WHERE id = ?3"),
                {qint64(calParam(call, "SpecialDay") != 0 ? 1 : 0), QDateTime::currentMSecsSinceEpoch(), id});
        },
        mayChangeCalendar);
    procedures.add(QStringLiteral("ADMIN_CalendarWinterSchoolHolidays_Insert"), writeBreak, mayChangeCalendar);
    procedures.add(QStringLiteral("ADMIN_CalendarWinterSchoolHolidays_Update"), writeBreak, mayChangeCalendar);
    procedures.add(
        QStringLiteral("ADMIN_CalendarWinterSchoolHolidays_Delete"),
        [](const ProcCall &call) -> ProcResult {
            // Removes one province's break on one day; a whole two-week break takes fourteen
            // calls.
            return call.db.change(QStringLiteral("DELETE FROM calendar_winter_breaks WHERE id = ?1"),
                                  {calParam(call, "Id")});
        },
        mayChangeCalendar);

    // The doors of the privilege table: reading for everyone who logged on, changes by the rules
    // registered above.
    AccessTable &access = server.access();
    // Has to follow the add calls above, as it goes through what is registered by now. startsWith
    // minds the letter case, so the prefixes match only because names() gives lower-case names; a
    // new procedure with another prefix is passed over and needs its own entry.
    for (const QString &name : procedures.names()) {
        if (!name.startsWith(QLatin1String("admin_calendar")) && !name.startsWith(QLatin1String("admin_winterschool")))
            continue;
        // Without an access rule a procedure is opened to everyone, so one that changes data must
        // be added with mayChangeCalendar or another rule.
        access.listProcedure(name, procedures.hasAccessRule(name) ? Gate::ownRule() : Gate::everyone());
    }

    // Runs after createCalendarSchema, which makes the designation tables, and after the loop,
    // which therefore does not list the procedures added here.
    registerRideDesignationMethods(server);
}

} // namespace server
