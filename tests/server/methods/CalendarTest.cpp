// The server's calendar and ride designations: the day kinds it computes, the one run-day rule,
// the designation body it accepts, and over real sockets the month, the marks, the save with its
// id tree and the privileges.
#include "server/base/ServerError.h"
#include "server/methods/Calendar.h"
#include "tests/server/methods/DemoCalls.h"
#include "tests/support/DataSetReplyRows.h"

#include <QDateTime>

namespace {

// Most dates lie on one side of a rule's edge and are paired with a date on the other side, so
// moving a range by one day breaks at least one expectation.
TEST(CalendarDays, EasterAndTheHolidaysAroundIt)
{
    // The table reaches both ends of the range Easter can take: 25 April 2038 is the latest
    // possible date, and 23 March 2008 is one day after the earliest.
    const struct
    {
        int year;
        QDate easter;
    } easters[] = {
        {2000, QDate(2000, 4, 23)}, {2008, QDate(2008, 3, 23)}, {2011, QDate(2011, 4, 24)}, {2019, QDate(2019, 4, 21)},
        {2024, QDate(2024, 3, 31)}, {2025, QDate(2025, 4, 20)}, {2026, QDate(2026, 4, 5)},  {2038, QDate(2038, 4, 25)},
    };
    for (const auto &c : easters)
        EXPECT_EQ(server::easterSunday(c.year), c.easter) << c.year;

    // 2024: Easter 31 March, Corpus Christi 30 May.
    EXPECT_TRUE(server::calendarDay(QDate(2024, 3, 29)).easter[0]);
    // Good Friday carries its own Easter mark without being a public holiday, so code that needs
    // "no work today" must not read the Easter marks as holidays.
    EXPECT_FALSE(server::calendarDay(QDate(2024, 3, 29)).holiday);
    EXPECT_TRUE(server::calendarDay(QDate(2024, 4, 1)).holiday);
    // The Easter entries count days from Good Friday: 29 March 2024 is entry 0, so Tuesday 2
    // April, four days on, is entry 4.
    EXPECT_TRUE(server::calendarDay(QDate(2024, 4, 2)).easter[4]);
    const server::CalendarDay corpus = server::calendarDay(QDate(2024, 5, 30));
    // Corpus Christi is 60 days after Easter Sunday: 31 March plus 60 days is 30 May. It has a
    // mark of its own and also counts as a holiday, which takes the Thursday out of the working
    // days.
    EXPECT_TRUE(corpus.corpusChristiThursday && corpus.holiday && !corpus.workingDay);
    EXPECT_TRUE(server::calendarDay(QDate(2024, 5, 31)).corpusChristiFriday);
    // The Friday after Corpus Christi gets a mark, yet it stays a working day. The mark exists so
    // that a designation can name the day.
    EXPECT_TRUE(server::calendarDay(QDate(2024, 5, 31)).workingDay);
    // Christmas Eve is a public holiday from 2025 on.
    EXPECT_FALSE(server::calendarDay(QDate(2024, 12, 24)).holiday);
    EXPECT_TRUE(server::calendarDay(QDate(2025, 12, 24)).holiday);
    // The Christmas entries run across the turn of the year, so a January date has to be matched
    // against them too; 2 January is entry 10.
    EXPECT_TRUE(server::calendarDay(QDate(2025, 1, 2)).christmas[10]);
    EXPECT_FALSE(server::calendarDay(QDate(2025, 1, 3)).holidaySchoolHoliday);
    // Summer: from the day after the last Friday of June 2024 (the 28th) to 31 August.
    EXPECT_FALSE(server::calendarDay(QDate(2024, 6, 28)).summerHoliday);
    EXPECT_TRUE(server::calendarDay(QDate(2024, 6, 29)).summerHoliday);
    EXPECT_TRUE(server::calendarDay(QDate(2024, 8, 31)).summerHoliday);
    // 1 September 2024 is a Sunday, so Monday the 2nd is the first weekday after the summer.
    EXPECT_TRUE(server::calendarDay(QDate(2024, 9, 2)).schoolDay);
    // 2 July 2024 is an ordinary Tuesday, so it is the summer holiday that keeps it from being a
    // school day.
    EXPECT_FALSE(server::calendarDay(QDate(2024, 7, 2)).schoolDay);
}

TEST(CalendarDays, EveryProvinceHasTwoWeeksOfWinterBreakInFourGroups)
{
    // The loop below uses the number 16 directly as the range of province indexes, so the list of
    // names has to have that size before it starts.
    ASSERT_EQ(server::calendarProvinceNames().size(), 16);
    QSet<QDate> starts;
    for (int p = 0; p < 16; ++p) {
        const auto [from, to] = server::winterBreak(2025, p);
        EXPECT_EQ(from.dayOfWeek(), Qt::Monday);
        // Both ends belong to the break: Monday plus 13 days is the Sunday of the second week, 14
        // days in all.
        EXPECT_EQ(from.daysTo(to), 13);
        EXPECT_GE(from, QDate(2025, 1, 13));
        starts.insert(from);
    }
    // The set folds equal start dates together, so sixteen provinces must share exactly four
    // different Mondays.
    EXPECT_EQ(starts.size(), 4);
}

// Builds one version of a designation's rules. A state that is not listed stays without a value,
// which the rule treats differently from False: an unset state leaves the decision to a later
// step.
server::RideCode Code(const QDate &aFrom, std::initializer_list<std::pair<int, bool>> aStates,
                      bool aIncludeSchool = false)
{
    server::RideCode code;
    code.validFrom = aFrom;
    code.includeSchool = aIncludeSchool;
    for (const auto &[index, state] : aStates)
        code.states[static_cast<size_t>(index)] = state;
    return code;
}

// Joins what follows from the date alone with the flags that depend on the place, which
// calendarDay does not supply and the caller therefore gives by hand.
server::RideDayContext Day(const QDate &aDate, bool aLocal = false, bool aWinter = false)
{
    return {server::calendarDay(aDate), aLocal, aWinter};
}

// The cases fix which step wins when several apply. A "never" period beats an "always" one, an
// "always" period needs no code, an ordinary period overrides the weekday, and the named day kinds
// are asked before the weekday. Swapping two steps in rideRunsOn shows up as a failing case with
// its text.
TEST(RideRunDays, TheRuleDecidesInItsOrder)
{
    using namespace server;
    // 1 January 2024 is both a Monday and a public holiday. The cases use that to set the holiday
    // state against the weekday state.
    const QDate from(2024, 1, 1);
    // stMonday is the first of seven neighbouring state indexes, so adding 5 gives Saturday and
    // adding 6 gives Sunday. The weekend is said False here, not left unset.
    std::initializer_list<std::pair<int, bool>> weekdays = {
        {stMonday, true},     {stMonday + 1, true},  {stMonday + 2, true}, {stMonday + 3, true},
        {stMonday + 4, true}, {stMonday + 5, false}, {stMonday + 6, false}};
    RideCode workdays = Code(from, weekdays);
    RideCode schoolOnly = workdays;
    schoolOnly.states[stSchoolDay] = true; // narrowing: only on school days
    // The last argument switches the school states from narrowing to widening. Sunday 7 July 2024
    // then runs because it is a summer day, while Saturday 7 September falls back to the weekday's
    // False.
    RideCode summerToo = Code(from, {{stMonday + 5, false}}, true);
    summerToo.states[stSummer] = true; // widening: every summer day
    RideCode holidaysNot = workdays;
    // On Monday 1 January 2024 this False stops a ride the copied weekdays would run. The plain
    // workdays code says nothing about holidays, so there the weekday decides and the ride runs.
    holidaysNot.states[stHoliday] = false;
    holidaysNot.states[stEasterFriday] = true; // Good Friday said before the holiday state
    // With no weekday said, the parity alone decides: Sunday 7 January runs and Monday the 8th
    // does not.
    RideCode oddDays = Code(from, {{stOddDay, true}});
    RideCode oddWorkdays = workdays;
    // Once weekdays are said as well, both have to agree: Tuesday 9 January is odd and a workday
    // and runs, while Saturday the 13th is odd but stays out.
    oddWorkdays.states[stOddDay] = true;
    RideCode localNot = workdays;
    // This state answers to the local flag passed to Day and not to the date: the same Monday, 8
    // January, runs without the flag and stops with it.
    localNot.states[stSpecialDay] = false;
    // From 1 March this version replaces the earlier one as a whole and nothing is merged: Monday
    // 4 March does not run, because Monday is unset here although the earlier version had it True.
    const RideCode later = Code(QDate(2024, 3, 1), {{stMonday + 5, true}});

    const struct
    {
        const char *what;
        RideDayContext day;
        // The versions may come in either order. One case lists the later one first and another
        // lists it last, so the choice must go by validFrom and not by position.
        QList<RideCode> codes;
        // A period is its first day, its last day, whether rides run on those days, and whether
        // that holds as "always" or "never". Both end days belong to it, as the one-day periods
        // show.
        QList<RidePeriod> periods;
        bool runs;
    } cases[] = {
        {"a Monday", Day(QDate(2024, 1, 8)), {workdays}, {}, true},
        {"a Sunday", Day(QDate(2024, 1, 7)), {workdays}, {}, false},
        {"no code yet", Day(QDate(2023, 12, 29)), {workdays}, {}, false},
        {"no code at all", Day(QDate(2024, 1, 8)), {}, {}, false},
        {"NULL weekday does not run", Day(QDate(2024, 1, 8)), {Code(from, {})}, {}, false},
        {"the later version holds", Day(QDate(2024, 3, 4)), {workdays, later}, {}, false},
        {"the later version's Saturday", Day(QDate(2024, 3, 2)), {later, workdays}, {}, true},
        {"holiday said False", Day(QDate(2024, 1, 1)), {holidaysNot}, {}, false},
        {"holiday not said: the weekday", Day(QDate(2024, 1, 1)), {workdays}, {}, true},
        {"Good Friday before the weekday", Day(QDate(2024, 3, 29)), {holidaysNot}, {}, true},
        {"Easter Monday: Easter state NULL, holiday False", Day(QDate(2024, 4, 1)), {holidaysNot}, {}, false},
        {"narrow: a school day", Day(QDate(2024, 9, 2)), {schoolOnly}, {}, true},
        {"narrow: a summer weekday", Day(QDate(2024, 7, 2)), {schoolOnly}, {}, false},
        {"widen: a summer Sunday", Day(QDate(2024, 7, 7)), {summerToo}, {}, true},
        {"widen: a September Saturday", Day(QDate(2024, 9, 7)), {summerToo}, {}, false},
        {"odd days only", Day(QDate(2024, 1, 7)), {oddDays}, {}, true},
        {"odd days only, even day", Day(QDate(2024, 1, 8)), {oddDays}, {}, false},
        {"odd and weekday both needed", Day(QDate(2024, 1, 9)), {oddWorkdays}, {}, true},
        {"odd and weekday, weekend", Day(QDate(2024, 1, 13)), {oddWorkdays}, {}, false},
        {"local holiday", Day(QDate(2024, 1, 8), true), {localNot}, {}, false},
        {"no local holiday", Day(QDate(2024, 1, 8), false), {localNot}, {}, true},
        {"period runs on a Sunday",
         Day(QDate(2024, 1, 7)),
         {workdays},
         {{QDate(2024, 1, 7), QDate(2024, 1, 7), true, false}},
         true},
        {"period stops a Monday",
         Day(QDate(2024, 1, 8)),
         {workdays},
         {{QDate(2024, 1, 1), QDate(2024, 1, 31), false, false}},
         false},
        {"never beats a running period",
         Day(QDate(2024, 1, 8)),
         {workdays},
         {{QDate(2024, 1, 8), QDate(2024, 1, 8), true, false}, {QDate(2024, 1, 8), QDate(2024, 1, 8), false, true}},
         false},
        {"always without any code",
         Day(QDate(2024, 1, 7)),
         {},
         {{QDate(2024, 1, 1), QDate(2024, 1, 7), true, true}},
         true},
        {"never and always on one day: never",
         Day(QDate(2024, 1, 7)),
         {},
         {{QDate(2024, 1, 7), QDate(2024, 1, 7), true, true}, {QDate(2024, 1, 7), QDate(2024, 1, 7), false, true}},
         false},
    };
    // The case's text goes into the failure message, since the compared values are bare Booleans
    // that would not tell which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(rideRunsOn(c.day, c.codes, c.periods), c.runs) << c.what;
}

// Reading the body is tested here without a server or a database, so each refusal comes from the
// shape or the values of the JSON itself.
TEST(RideDesignationBody, WhatIsNotASaveIsRefusedWithItsReason)
{
    // The bodies go from no JSON object at all, through missing or wrongly typed parts, to
    // well-formed ones with bad values: a code dated 0, a period whose end lies 86400000 ms, one
    // day, before its start, and a link without its period.
    const char *const bodies[] = {
        "",
        "[]",
        "{\"Codes\":[],\"Periods\":[]}",
        "{\"RideDesignation\":1,\"Codes\":[],\"Periods\":[]}",
        "{\"RideDesignation\":{},\"Periods\":[]}",
        "{\"RideDesignation\":{},\"Codes\":{},\"Periods\":[]}",
        "{\"RideDesignation\":{},\"Codes\":[1],\"Periods\":[]}",
        "{\"RideDesignation\":{},\"Codes\":[{\"fDateTimeProperties\":[0]}],\"Periods\":[]}",
        "{\"RideDesignation\":{},\"Codes\":[],\"Periods\":[{\"fDatabaseItemProperties\":[{\"fDateTimeProperties\":"
        "[1735776000000,1735689600000]}]}]}",
        "{\"RideDesignation\":{},\"Codes\":[],\"Periods\":[{}]}",
    };
    for (const char *body : bodies) {
        try {
            // The result is dropped on purpose, as the exception is what counts; reaching the next
            // line means the body was accepted.
            static_cast<void>(server::readRideDesignationBody(QByteArray(body)));
            ADD_FAILURE() << "accepted: " << body;
        } catch (const server::ServerError &e) {
            // The status has to be 400, a fault of the request, and the reason must not be empty
            // because it is what the caller gets to see.
            EXPECT_EQ(e.status(), 400) << body;
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // A deleted code needs no date, and a state that is no Boolean stays NULL.
    const server::RideDesignationSave save = server::readRideDesignationBody(
        "{\"RideDesignation\":{\"FId\":4,\"fStringProperties\":[\"ABCD\"]},\"Codes\":[{\"FId\":7,\"fToDelete\":true},"
        "{\"fDateTimeProperties\":[1735689600000],\"fVariantProperties\":[\"True\",\"13\",\"False\"]}],\"Periods\":[]"
        "}");
    EXPECT_EQ(save.id, 4);
    // The tag is cut to three characters, so "ABCD" is read as "ABC" and not refused.
    EXPECT_EQ(save.designationTag, QStringLiteral("ABC"));
    // The code marked for deletion stays in the list next to the new one, so whoever stores the
    // save can still see which row to remove.
    ASSERT_EQ(save.codes.size(), 2);
    EXPECT_EQ(save.codes.at(1).code.states[0], std::optional<bool>(true));
    // The text "13" is neither "True" nor "False". Reading it as False would turn "not said" into
    // a ban on that day, so it has to stay empty.
    EXPECT_FALSE(save.codes.at(1).code.states[1].has_value());
    EXPECT_EQ(save.codes.at(1).code.states[2], std::optional<bool>(false));
}

// Builds request bodies the way the client sends them: the property arrays are positional, so a
// value's meaning lies in its index and a missing element would shift the ones after it.
class CalendarCalls : public TDemoCalls
{
protected:
    // An FId of 0 asks for a new designation. The first integer is the company, with 0 for none,
    // and the second is the designation's type; the strings start with the tag and the name.
    QJsonObject Designation(const QString &aTag, int aType)
    {
        return QJsonObject{{"FId", 0},
                           {"fTag", 0},
                           {"fIntegerProperties", QJsonArray{0, aType, 0}},
                           {"fStringProperties", QJsonArray{aTag, QStringLiteral("Próba"), QStringLiteral("P")}},
                           {"fBooleanProperties", QJsonArray{true, false, false}}};
    }
    // Takes midnight in the machine's own time zone. The number turns back into the same date only
    // when it is read in that zone; read in another one it can land on the day before.
    static qint64 Ms(const QDate &aDate) { return QDateTime(aDate, QTime(0, 0)).toMSecsSinceEpoch(); }
    TReply Save(const QByteArray &aAuth, const QJsonObject &aBody)
    {
        return Call("POST", "SetRideDesignation", aAuth, QJsonDocument(aBody).toJson(QJsonDocument::Compact));
    }
    // Asks for the marked days of one designation and returns them as ISO dates, in the order of
    // the reply, so a test can compare a whole month with a plain list.
    QStringList Marks(const QByteArray &aAuth, qint64 aId, const QDate &aFrom, const QDate &aTo)
    {
        // The two-argument arg fills %1 and %2 together, and the following one fills the lowest
        // number left, %3. The end time of 23:59:59.997 keeps the last day inside the range.
        const TReply reply = Open(aAuth, "TT_RideDesignationDateGetForMultipleDesignations",
                                  QStringLiteral("@DateFromStr=%1 00:00:00.000\r\n@DateToStr=%2 23:59:59.997\r\n"
                                                 "@DesignationsID=%3\r\n@Province_ID=\r\n@JsonParams=")
                                      .arg(aFrom.toString(Qt::ISODate), aTo.toString(Qt::ISODate))
                                      .arg(aId));
        // This is an EXPECT because the ASSERT macros return without a value and do not compile in
        // a function that returns a list.
        EXPECT_EQ(reply.Status, 200);
        QStringList days;
        const std::unique_ptr<TDatasetSimpleObj> transfer = TDatasetSimpleObj::FromJson(reply.Element);
        // An element that is no data set gives an empty list, so the caller's comparison fails
        // with a readable difference instead of a null pointer being used.
        if (!transfer)
            return days;
        TClientDataSet set;
        transfer->ToClientDataSet(set);
        for (set.First(); !set.Eof(); set.Next())
            days.append(set.FieldByName(QStringLiteral("date")).AsDateTime().ToQDate().toString(Qt::ISODate));
        return days;
    }
};

TEST_F(CalendarCalls, AMonthHasItsDaysAndTheBreaksOfItsProvinces)
{
    // The year is taken from the clock, so the calendar under test has to hold the current year
    // whenever the test runs.
    const int year = QDate::currentDate().year();
    const TReply month = Open(As(Clerk), "ADMIN_Calendar_Month", QStringLiteral("@year=%1\r\n@month=2").arg(year));
    ASSERT_EQ(month.Status, 200);
    // February is the month whose length depends on the year, so the number of rows also shows
    // that the leap day is handled; winter breaks fall in it as well.
    const bool leap = QDate::isLeapYear(year);
    EXPECT_EQ(DataSetReplyRows(month.Element, {"DayOfMonth"}).size(), leap ? 29 : 28);
    const TReply breaks =
        Open(As(Clerk), "ADMIN_WinterSchoolHolidays_Month", QStringLiteral("@year=%1\r\n@month=2").arg(year));
    ASSERT_EQ(breaks.Status, 200);
    EXPECT_FALSE(DataSetReplyRows(breaks.Element, {"PROVINCE_NAME"}).isEmpty());
    // Nobody may read it; only a holder of "Ustawienia" sets a local holiday.
    EXPECT_EQ(Open(As(Nobody), "ADMIN_Calendar_Month", QStringLiteral("@year=%1\r\n@month=2").arg(year)).Status, 200);
    // The procedures name a day by its row id and not by its date, so the id is looked up first.
    const qint64 day = toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT id FROM calendar_days WHERE day = ?1"), {QStringLiteral("%1-02-10").arg(year)}));
    EXPECT_EQ(Procedure(As(Nobody), "ADMIN_Calendar_Set_SpecialDay", QStringLiteral("@SpecialDay=1\r\n@Id=%1").arg(day))
                  .Status,
              403);
    EXPECT_EQ(Procedure(As(Admin), "ADMIN_Calendar_Set_SpecialDay", QStringLiteral("@SpecialDay=1\r\n@Id=%1").arg(day))
                  .Element.toInteger(),
              1);
    // The procedure's answer of 1 is not taken as proof; the table is read to see that the mark
    // was stored.
    EXPECT_EQ(toInt64(Harness.Server().database().scalar(
                  QStringLiteral("SELECT special_day FROM calendar_days WHERE id = ?1"), {day})),
              1);
}

TEST_F(CalendarCalls, OnlyAHolderOfSettingsWritesBreaksAndRemovesUnusedPeriods)
{
    server::Database &db = Harness.Server().database();
    const int year = QDate::currentDate().year();
    // No winter break reaches 15 July, so the day starts with no break rows and the counts below
    // can be exact.
    const qint64 day = toInt64(db.scalar(QStringLiteral("SELECT id FROM calendar_days WHERE day = ?1"),
                                         {QStringLiteral("%1-07-15").arg(year)}));
    const qint64 province = toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM tt_provinces")));
    const QString params = QStringLiteral("@Calendar_ID=%1\r\n@Province_ID=%2").arg(day).arg(province);
    // Queries the table anew on each call, so the same lambda shows the state after a refused call
    // and after an accepted one.
    const auto breaks = [&db, day] {
        return toInt64(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM calendar_winter_breaks WHERE calendar_id = ?1"), {day}));
    };
    EXPECT_EQ(Procedure(As(Nobody), "ADMIN_CalendarWinterSchoolHolidays_Insert", params).Status, 403);
    EXPECT_EQ(breaks(), 0);
    const TReply added = Procedure(As(Admin), "ADMIN_CalendarWinterSchoolHolidays_Insert", params);
    ASSERT_EQ(added.Status, 200);
    // The insert answers the id of the new row, which the delete below then uses.
    EXPECT_GT(added.Element.toInteger(), 0);
    EXPECT_EQ(breaks(), 1);
    EXPECT_EQ(Procedure(As(Nobody), "ADMIN_CalendarWinterSchoolHolidays_Delete",
                        QStringLiteral("@Id=%1").arg(added.Element.toInteger()))
                  .Status,
              403);
    EXPECT_EQ(breaks(), 1);

    // Written straight into the table and linked to no designation, which makes it unused. The
    // year 2032 lies apart from the rest, so exactly one period is expected to go.
    db.query(QStringLiteral("INSERT INTO tt_ride_designation_periods (valid_from, valid_to) VALUES"
                            " ('2032-01-01', '2032-01-02')"));
    // The refused call comes first: had it removed the period anyway, the permitted call after it
    // would answer 0 and not 1.
    EXPECT_EQ(Procedure(As(Nobody), "TT_RideDesignationCalendarPeriod_DelUnused", QStringLiteral("@year=2032")).Status,
              403);
    EXPECT_EQ(Procedure(As(Admin), "TT_RideDesignationCalendarPeriod_DelUnused", QStringLiteral("@year=2032"))
                  .Element.toInteger(),
              1);
}

TEST_F(CalendarCalls, ASavedDesignationRunsOnTheDaysItsRulesName)
{
    QJsonArray states;
    // The array gets its full length before single states are set, because the index operator
    // needs an existing element and each state is recognised by its position.
    for (int i = 0; i < server::RideDesignationStateCount; ++i)
        states.append(QJsonValue::Null);
    states[server::stMonday + 5] = QStringLiteral("True");
    states[server::stSchoolDay] = QStringLiteral("False");
    const QJsonObject code{{"FId", 0},
                           {"fTag", 0},
                           {"fDateTimeProperties", QJsonArray{Ms(QDate(2024, 1, 1))}},
                           {"fBooleanProperties", QJsonArray{true}},
                           {"fVariantProperties", states}};
    // 3 and 4 June 2024 are a Monday and a Tuesday, which the Saturday rule leaves out, so their
    // marks can come only from this period.
    const QJsonObject period{{"FId", 0},
                             {"fTag", 0},
                             {"fDateTimeProperties", QJsonArray{Ms(QDate(2024, 6, 3)), Ms(QDate(2024, 6, 4))}},
                             {"fStringProperties", QJsonArray{QStringLiteral("dodatkowe")}}};
    // The link says how the designation uses the period, here as running but not "always", and
    // carries the period itself as a nested item. Both have an id of 0, so one save creates them
    // together.
    const QJsonObject link{{"FId", 0},
                           {"fTag", 0},
                           {"fIntegerProperties", QJsonArray{0, 0}},
                           {"fBooleanProperties", QJsonArray{true, false}},
                           {"fDatabaseItemProperties", QJsonArray{period}}};
    const QJsonObject body{{"RideDesignation", Designation(QStringLiteral("SB"), 3)},
                           {"Codes", QJsonArray{code}},
                           {"Periods", QJsonArray{link}}};
    EXPECT_EQ(Save(As(Nobody), body).Status, 403);
    const TReply saved = Save(As(Admin), body);
    ASSERT_EQ(saved.Status, 200);
    // The element is a text that itself holds JSON, so it has to be parsed a second time before
    // the ids can be read.
    const QJsonObject tree = QJsonDocument::fromJson(saved.Element.toString().toUtf8()).object();
    const qint64 id = tree.value("id").toInteger();
    ASSERT_GT(id, 0);
    // The order is not that of the request: the first list holds the links, each with its period
    // under "Items", and the second holds the codes. The client needs these ids to save the same
    // objects again.
    const QJsonArray lists = tree.value("Lists").toArray();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_GT(lists.at(1).toArray().at(0).toObject().value("id").toInteger(), 0);
    EXPECT_GT(lists.at(0).toArray().at(0).toObject().value("Items").toArray().at(0).toObject().value("id").toInteger(),
              0);
    // June 2024: the Saturdays, and the two days of the period.
    EXPECT_EQ(Marks(As(Clerk), id, QDate(2024, 6, 1), QDate(2024, 6, 30)),
              QStringList(
                  {"2024-06-01", "2024-06-03", "2024-06-04", "2024-06-08", "2024-06-15", "2024-06-22", "2024-06-29"}));
    // A NULL state stays NULL in the version's row, False stays False.
    const TReply codes =
        Open(As(Clerk), "TT_RideDesignationHistory_GetList", QStringLiteral("@RideDesignation_ID=%1").arg(id));
    EXPECT_EQ(DataSetReplyRows(codes.Element, {"Saturday", "SchoolDay", "IncludeSchool"}),
              QStringList({"True|False|True"}));
    // Read from the table itself, because a Monday stored as 0 would mean "does not run" and no
    // longer "not said".
    EXPECT_TRUE(isNull(Harness.Server().database().scalar(
        QStringLiteral("SELECT \"Monday\" FROM tt_ride_designation_codes WHERE ride_designation_id = ?1"), {id})));

    // A period ending before it starts is refused and nothing is stored.
    QJsonObject backwards = body;
    // These are copies, and they have to be rebuilt from the inside out: once a JSON object has
    // been placed in another, changing the original no longer reaches the placed one.
    QJsonObject badPeriod = period;
    badPeriod["fDateTimeProperties"] = QJsonArray{Ms(QDate(2024, 6, 4)), Ms(QDate(2024, 6, 3))};
    QJsonObject badLink = link;
    badLink["fDatabaseItemProperties"] = QJsonArray{badPeriod};
    backwards["Periods"] = QJsonArray{badLink};
    const qint64 before =
        toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations")));
    EXPECT_EQ(Save(As(Admin), backwards).Status, 400);
    // The designation in this body is valid on its own. The unchanged count shows that a bad
    // period refuses the whole save and leaves no designation without its periods.
    EXPECT_EQ(toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations"))),
              before);
}

TEST_F(CalendarCalls, PreviewCopiesStayOutOfTheListsAndTagsAreCheckedPerCompany)
{
    const TReply demo = Open(As(Clerk), "TT_RideDesignation_Select", QStringLiteral("@DesignationType=3"));
    const QStringList tags = DataSetReplyRows(demo.Element, {"Tag"});
    EXPECT_EQ(tags, QStringList({"U", "US", "UW"}));
    QJsonObject preview = Designation(QStringLiteral("000"), 3);
    // A company of -1 marks a preview copy, which is stored like other designations but left out
    // of the lists.
    preview["fIntegerProperties"] = QJsonArray{-1, 3, 0};
    // An ASSERT, because the unchanged list below proves something only if the copy was really
    // stored.
    ASSERT_EQ(
        Save(As(Admin), QJsonObject{{"RideDesignation", preview}, {"Codes", QJsonArray()}, {"Periods", QJsonArray()}})
            .Status,
        200);
    EXPECT_EQ(DataSetReplyRows(
                  Open(As(Clerk), "TT_RideDesignation_Select", QStringLiteral("@DesignationType=3")).Element, {"Tag"}),
              tags);
    const auto taken = [this](const QString &aParams) {
        const QJsonObject body{
            {"schema", "dbo"}, {"proc", "TT_RideDesignation_CheckTagForCompanyIDNull"}, {"params", aParams}};
        return Call("POST", "StoredFunc", As(Clerk), QJsonDocument(body).toJson(QJsonDocument::Compact))
            .Element.toString();
    };
    // "us" meets the stored "US", so letter case is ignored here. The id of 0 belongs to a
    // designation not stored yet, which has no row of its own to leave out.
    EXPECT_EQ(taken(QStringLiteral("@tag=us\r\n@id=0")), QStringLiteral("1"));
    EXPECT_EQ(taken(QStringLiteral("@tag=XYZ\r\n@id=0")), QStringLiteral("0"));
}

// The demo's "Wigilia" period is one record every demo designation links: by itself it is neither
// deleted nor moved, and every designation reads back its periods as they were.
TEST_F(CalendarCalls, APeriodTheDesignationsLinkIsNeitherDeletedNorMovedByItself)
{
    Database &db = Harness.Server().database();
    const qint64 shared =
        toInt64(db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_periods WHERE description = 'Wigilia'")));
    ASSERT_GT(shared, 0);
    // The date is read from the row itself, so the test does not depend on the year the demo gives
    // this period.
    const QDate eve = QDate::fromString(
        toText(db.scalar(QStringLiteral("SELECT valid_from FROM tt_ride_designation_periods WHERE id = ?1"), {shared})),
        Qt::ISODate);
    const QList<qint64> designations = idsOf(db, QStringLiteral("SELECT id FROM tt_ride_designations ORDER BY id"));
    // The refusal text expected below names the same number, so both have to change together when
    // the demo gains or loses a designation.
    ASSERT_EQ(designations.size(), 10);
    // Takes a snapshot of the periods as each designation reads them, one string per designation
    // with its id in front. Comparing two snapshots shows a change in any of them.
    const auto periodsRead = [this, &designations] {
        QStringList all;
        for (const qint64 id : designations)
            all << QString::number(id) + QLatin1Char(':') +
                       DataSetReplyRows(Open(As(Clerk), "TT_RideDesignationCalendarPeriodXREF_GetList",
                                             QStringLiteral("@RideDesignation_ID=%1").arg(id))
                                            .Element,
                                        {"ID", "RideDesignationCalendarPeriod_ID", "ValidFrom", "ValidTo", "IsStarting",
                                         "AlwaysValid"})
                           .join(QLatin1Char(';'));
        return all;
    };
    const QStringList before = periodsRead();
    // The period's id is the second column and so stands between bars. Without this check the
    // snapshots could stay equal simply because the shared period was not in them.
    ASSERT_TRUE(before.join(QString()).contains(QStringLiteral("|%1|").arg(shared)));

    const TReply deleted =
        Procedure(As(Admin), "TT_RideDesignationCalendarPeriod_Delete", QStringLiteral("@Id=%1").arg(shared));
    EXPECT_EQ(deleted.Status, 400);
    EXPECT_TRUE(deleted.Error.contains(QStringLiteral("przypisany do 10 oznaczeń i nie może zostać usunięty")))
        << deleted.Error.toStdString();

    // Saves a period by itself, outside any designation: an id of 0 creates one and answers its
    // id, another id changes that row.
    const auto periodSave = [&](const QDate &aFrom, const QDate &aTo, const QString &aDescription, qint64 aId) {
        const QJsonObject period{{"FId", aId},
                                 {"fDateTimeProperties", QJsonArray{Ms(aFrom), Ms(aTo)}},
                                 {"fStringProperties", QJsonArray{aDescription}}};
        return Call("POST", "SetObject/CalendarAndSymbol.TRideDesignationPeriod", As(Admin),
                    QJsonDocument(period).toJson(QJsonDocument::Compact));
    };
    // Moving the start by a single day while the end stays is enough to be refused, even for a
    // user who holds the privilege.
    const TReply moved = periodSave(eve.addDays(-1), eve, QStringLiteral("Wigilia"), shared);
    EXPECT_EQ(moved.Status, 400);
    EXPECT_TRUE(moved.Error.contains(QStringLiteral("jego daty nie mogą zostać zmienione")))
        << moved.Error.toStdString();
    EXPECT_EQ(periodsRead(), before);
    // Its description is no date: it may change.
    EXPECT_EQ(periodSave(eve, eve, QStringLiteral("Wigilia Bożego Narodzenia"), shared).Status, 200);
    EXPECT_EQ(periodsRead(), before);

    // A period no designation links goes.
    const TReply lone = periodSave(QDate(2033, 3, 3), QDate(2033, 3, 4), QStringLiteral("samotny"), 0);
    ASSERT_EQ(lone.Status, 200);
    const qint64 loneId = lone.Element.toInteger();
    ASSERT_GT(loneId, 0);
    // With no designation linking it, the same kind of move that was refused above is accepted.
    EXPECT_EQ(periodSave(QDate(2033, 3, 5), QDate(2033, 3, 6), QStringLiteral("samotny"), loneId).Status, 200);
    EXPECT_EQ(
        Procedure(As(Admin), "TT_RideDesignationCalendarPeriod_Delete", QStringLiteral("@Id=%1").arg(loneId)).Status,
        200);
    EXPECT_TRUE(
        DataSetReplyRows(
            Open(As(Clerk), "TT_RideDesignationCalendarPeriods_WhereId", QStringLiteral("@id=%1").arg(loneId)).Element,
            {"ID"})
            .isEmpty());
    EXPECT_EQ(periodsRead(), before);
}

// A tag is a designation's symbol within its company, letter case aside.
TEST_F(CalendarCalls, ATagAnotherDesignationOfTheSameCompanyCarriesIsRefused)
{
    // Collects the designations of all three types, so a stored, lost or renamed row shows up
    // whatever its type.
    const auto tags = [this] {
        QStringList all;
        for (int type = 1; type <= 3; ++type)
            all << DataSetReplyRows(
                Open(As(Clerk), "TT_RideDesignation_Select", QStringLiteral("@DesignationType=%1").arg(type)).Element,
                {"ID", "Tag", "Company_ID"});
        return all;
    };
    const auto body = [this](const QString &aTag, qint64 aCompany, qint64 aId) {
        QJsonObject designation = Designation(aTag, 1);
        designation["FId"] = aId;
        designation["fIntegerProperties"] = QJsonArray{aCompany, 1, 0};
        return QJsonObject{{"RideDesignation", designation}, {"Codes", QJsonArray()}, {"Periods", QJsonArray()}};
    };
    // The order of the cases matters: "D" is stored for company 5 first, and the following "d" is
    // refused because of it. "US" is refused although it belongs to type 3 and the new one is of
    // type 1, so a tag is unique across types.
    const struct
    {
        const char *tag;
        qint64 company;
        const char *refusal; // none: stored
    } cases[] = {
        {"d", 0, "Symbol \"d\" ma już inne oznaczenie bez firmy: \"Kursuje w dni robocze\""},
        {"US", 0, "Symbol \"US\" ma już inne oznaczenie bez firmy: \"Ulga ważna w dni nauki szkolnej\""},
        {"D", 5, nullptr},
        {"d", 5, "Symbol \"d\" ma już inne oznaczenie tej firmy: \"Próba\""},
        {"Q", 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        // Taken anew for each case, since the accepted ones add a row.
        const QStringList before = tags();
        const TReply saved = Save(As(Admin), body(QString::fromUtf8(c.tag), c.company, 0));
        if (!c.refusal) {
            EXPECT_EQ(saved.Status, 200);
            EXPECT_EQ(tags().size(), before.size() + 1);
            continue;
        }
        EXPECT_EQ(saved.Status, 400);
        EXPECT_TRUE(saved.Error.startsWith(QString::fromUtf8(c.refusal))) << saved.Error.toStdString();
        EXPECT_EQ(tags(), before);
    }

    // A stored designation given another's tag keeps its own; saved with its own it is stored.
    const qint64 q = toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT id FROM tt_ride_designations WHERE tag = 'Q' AND company_id = 0")));
    ASSERT_GT(q, 0);
    const QStringList before = tags();
    const TReply renamed = Save(As(Admin), body(QStringLiteral("s"), 0, q));
    EXPECT_EQ(renamed.Status, 400);
    EXPECT_TRUE(renamed.Error.contains(QStringLiteral("Kursuje w dni nauki szkolnej"))) << renamed.Error.toStdString();
    EXPECT_EQ(tags(), before);
    // "q" equals the stored "Q" apart from its case, so the check has to leave out the row being
    // saved; otherwise no designation could be saved again.
    EXPECT_EQ(Save(As(Admin), body(QStringLiteral("q"), 0, q)).Status, 200);
}

TEST_F(CalendarCalls, TheDemoReductionVersionsAreValidOnTheEveryDayDesignation)
{
    const qint64 reduction = toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT MIN(reduction_id) FROM fare_price_reduction_versions")));
    ASSERT_GT(reduction, 0);
    const TReply versions =
        Open(As(Admin), "TCK_FarePriceReductionHistory_GetAll", QStringLiteral("@parentid=%1").arg(reduction));
    ASSERT_EQ(versions.Status, 200);
    const QStringList rows = DataSetReplyRows(versions.Element, {"Tag", "DesignationName"});
    // The loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(rows.isEmpty());
    for (const QString &row : rows)
        EXPECT_EQ(row, QStringLiteral("U|Ulga ważna codziennie"));
}

} // namespace
