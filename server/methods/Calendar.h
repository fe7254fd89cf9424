#pragma once

#include "server/store/Database.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace server {

class MethodHost;

// The calendar the server keeps: one row per day for the years around today (two before, three
// after), the kinds of each day computed here from the date, and the winter school breaks of the
// sixteen provinces. Only the local-holiday flag ("SpecialDay") is stored as the clerks set it.
//
// Day kinds (Poland):
// - public holidays: 1 and 6 January, Easter Sunday and Monday, 1 and 3 May, Pentecost Sunday,
//   Corpus Christi, 15 August, 1 and 11 November, 25 and 26 December, and 24 December from 2025;
// - Easter by the Gregorian computus; its Friday to Tuesday are the Easter days;
// - Corpus Christi is Easter + 60 days (a Thursday); the Friday after it is flagged too;
// - 23 December to 2 January are the Christmas days and the holiday school break;
// - the summer break runs from the day after the last Friday of June to 31 August;
// - winter breaks last two weeks; the provinces are in four groups starting one week apart from
//   the first Monday on or after 13 January; the groups rotate by one every year;
// - a school day is Monday to Friday outside holidays, the summer and the holiday school break
//   (a province's winter break is per province and stays on the break rows);
// - a working day is Monday to Friday outside public holidays.
struct CalendarDay
{
    QDate date;
    bool workingDay = false;
    bool summerHoliday = false;
    bool holiday = false;
    std::array<bool, 5> easter{};     // Friday, Saturday, Sunday, Monday, Tuesday
    std::array<bool, 11> christmas{}; // 23..31 December, 1 and 2 January
    bool holidaySchoolHoliday = false;
    bool corpusChristiThursday = false;
    bool corpusChristiFriday = false;
    bool schoolDay = false;
    QString description;
};

QDate easterSunday(int year);
CalendarDay calendarDay(const QDate &date);
// The sixteen provinces in the order of their winter-break groups.
const QList<QString> &calendarProvinceNames();
// The first and last day of the winter break of province index (0..15) in that year.
std::pair<QDate, QDate> winterBreak(int year, int provinceIndex);

// The states of one version of a designation's day rules, by the column order of
// "TT_RideDesignationHistory_GetList": Holiday, SpecialDay, SummerSchoolHoliday,
// WinterSchoolHoliday, EasterFriday..EasterTuesday, Christmas23..Christmas02, Monday..Sunday,
// HolidaySchoolHoliday, ThursdayCorpusChristi, FridayCorpusChristi, SchoolDay, OddDayOfMonth,
// EvenDayOfMonth. Empty optional: the rule says nothing (NULL).
constexpr int RideDesignationStateCount = 33;
using RideStates = std::array<std::optional<bool>, RideDesignationStateCount>;
enum RideStateIndex
{
    stHoliday,
    stSpecialDay,
    stSummer,
    stWinter,
    stEasterFriday,    // .. stEasterFriday + 4 = Tuesday
    stChristmas23 = 9, // .. + 10 = 2 January
    stMonday = 20,     // .. + 6 = Sunday
    stHolidaySchool = 27,
    stCorpusThursday,
    stCorpusFriday,
    stSchoolDay,
    stOddDay,
    stEvenDay,
};
const QList<QString> &rideStateColumns();

struct RideCode
{
    QDate validFrom;
    bool includeSchool = false;
    RideStates states{};
};
struct RidePeriod
{
    QDate from;
    QDate to;
    bool run = false;
    bool always = false;
};
// What the rule needs to know of a day beyond its kind.
struct RideDayContext
{
    CalendarDay day;
    bool localHoliday = false;
    bool winterBreak = false; // of the province asked for (any province when none is named)
};

// Whether a designation runs on a day. The one rule of the run days:
// 1. A period marked "always" ("zawsze kursuje") or "never" ("nigdy nie kursuje") that holds the
//    day decides; when both kinds hold it, "never" wins.
// 2. Otherwise a plain period that holds the day decides ("kursuje" runs, "nie kursuje" does not;
//    a day in both kinds does not run).
// 3. Otherwise the code valid that day (the latest ValidFrom not after it; none: not running):
//    a. the specific-day states, in this order, each when the day is of that kind and the state is
//       not NULL: Christmas (its day), Easter (its day), Corpus Christi Thursday and Friday, public
//       holiday, local holiday: the first decides;
//    b. the school states that apply to the day (summer break, winter break, holiday school break,
//       school day): with IncludeSchool (widen) one that is True makes the day run and one that is
//       False makes it not run; without it (narrow) one that is False makes it not run, and when the
//       code has school states that are True none of which applies, the day does not run;
//    c. the weekday state and the odd/even-day state: those not NULL must all be True; both NULL:
//       not running.
bool rideRunsOn(const RideDayContext &day, const QList<RideCode> &codes, const QList<RidePeriod> &periods);

// The body of "SetRideDesignation" read: the designation's object JSON, its codes and its
// period links (each with its period). Anything else is refused with the reason.
struct RideDesignationSaveCode
{
    qint64 id = 0;
    int tag = 0;
    bool toDelete = false;
    RideCode code;
};
struct RideDesignationSaveLink
{
    qint64 id = 0;
    int tag = 0;
    bool toDelete = false;
    qint64 periodId = 0;
    int periodTag = 0;
    QString periodDescription;
    RidePeriod period;
};
struct RideDesignationSave
{
    qint64 id = 0;
    int tag = 0;
    qint64 companyId = 0;
    int designationType = 0;
    int importId = 0;
    QString designationTag;
    QString name;
    QString shortName;
    bool hasCode = false;
    bool city = false;
    bool readOnly = false;
    QList<RideDesignationSaveCode> codes;
    QList<RideDesignationSaveLink> links;
};
// Throws ServerError 400 with the reason for a body that is not an object with "RideDesignation"
// (an object), "Codes" and "Periods" (arrays of objects), a code without ValidFrom, a period
// without both dates or ending before it starts.
RideDesignationSave readRideDesignationBody(const QByteArray &body);

// The calendar's tables, filled for the years around the server's today; the designations'.
void createCalendarSchema(Database &db, const QDate &today);

// "ADMIN_Calendar_Month" / "_Year" / "_Years", "ADMIN_WinterSchoolHolidays_Month" / "_Year" /
// "_Owner", "ADMIN_CalendarIdFromDate", "ADMIN_Calendar_Set_SpecialDay" (holders of "Ustawienia"),
// "ADMIN_CalendarWinterSchoolHolidays_Insert" / "_Update" / "_Delete" (the same); the designations'
// lists (also those a ride of a company may carry), tag checks, period lists (all, or one by id),
// counts and the removal of unused ones, "TT_RideDesignationCalendarPeriod_IdFromPeriod", the run days of
// "TT_RideDesignationDateGetForMultipleDesignations" and "...Compare", the deletes, the method
// "SetRideDesignation" and "SetObject/CalendarAndSymbol.TRideDesignationPeriod" (holders of "Ulgi"
// or "Ustawienia"). Reading: every user who logged on. Preview copies (Company_ID -1) stay out of
// every list. A period is one record per pair of dates, shared by the designations that link it,
// and goes with the save or delete that drops its last link. A designation's save never changes a
// period another designation links: a link that brings other dates gets the period of those dates,
// and the others keep theirs. "TT_RideDesignationCalendarPeriod_Delete" and a period's own
// "SetObject" that would change its dates are refused (400, with the number of designations) while
// any designation links it. A save that gives a designation a tag another designation of the same
// company (or, without one, another without a company) carries, letter case aside, is refused; a
// designation stored so already keeps saving while its tag and company stay.
void registerCalendarMethods(MethodHost &server);

// Demo data: designations of types 1 to 3 with versions and periods; answers their ids.
QList<qint64> seedDemoRideDesignations(MethodHost &server);

} // namespace server
