// Calendar days and ride designations: the views over their flags and states, the period
// captions and conflicts, and against the project's server the month with its breaks, the local
// holiday, a day's breaks read, written and deleted, the designation lists (also those offered to a
// ride) and their filters, a designation written and read back whole, its copy, and the periods
// shared, counted, listed, read and removed once nothing links them.
#include "territory/model/CalendarAndSymbol.h"

#include "core/objects/DatabaseItemList.h"
#include "core/objects/Filter.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TDateTime Day(int aYear, int aMonth, int aDay)
{
    return TDateTime::FromQDate(QDate(aYear, aMonth, aDay));
}

// Plain in-memory tests with no server behind them. The classes are registered in the constructor,
// before a test body creates its first object.
class CalendarRecords : public ::testing::Test
{
protected:
    CalendarRecords() { RegisterCalendarAndSymbolClasses(); }
};

TEST_F(CalendarRecords, IndexedViewsIgnoreIndexesOutsideTheirDays)
{
    auto day = Create<TCalendar>();
    // Easter is indexed by the day of the week. 3 is no Easter day, so the set is dropped without
    // an error, while 7 lands in the Easter Sunday flag.
    day->SetEaster(3, true);
    EXPECT_FALSE(day->Easter(3));
    day->SetEaster(7, true);
    EXPECT_TRUE(day->Easter(7));
    EXPECT_TRUE(day->GetBooleanProperty(TCalendar::boolEasterSunday));
    // The Christmas view behaves alike: 22 has no flag behind it and is ignored, 2 reaches
    // boolChristmas02.
    day->SetChristmas(22, true);
    EXPECT_FALSE(day->Christmas(22));
    day->SetChristmas(2, true);
    EXPECT_TRUE(day->GetBooleanProperty(TCalendar::boolChristmas02));
    // Days of the week end at 7, so 8 is neither stored nor an error when read.
    day->SetIsDayOfWeek(8, true);
    EXPECT_FALSE(day->IsDayOfWeek(8));
    day->SetDescription(QString(150, QLatin1Char('x')));
    EXPECT_EQ(day->Description().size(), 100);
    // Year and month follow from the date alone; nothing else on the day has been set. 29 February
    // checks that the leap day is kept as February.
    day->SetDate(Day(2024, 2, 29));
    EXPECT_EQ(day->Year(), 2024);
    EXPECT_EQ(day->Month(), 2);
    day->SetDate(Day(2024, 1, 8));
    // 8 January 2024 was a Monday. The caption is Polish, with the month name in the genitive and
    // no leading zero on the day.
    EXPECT_EQ(day->LongDayName(), QStringLiteral("poniedziałek, 8 stycznia 2024"));
}

TEST_F(CalendarRecords, ProvinceNamesLeaveEmptyNamesOut)
{
    auto day = Create<TCalendar>();
    // Three breaks go in and two names come out: the empty one leaves no stray separator behind,
    // and the spaces around the second are trimmed.
    for (const QString &name : {QString(), QStringLiteral(" mazowieckie "), QStringLiteral("śląskie")}) {
        auto schoolBreak = Create<TSchoolBreak>();
        schoolBreak->SetProvinceName(name);
        day->SchoolBreaks()->Add(std::move(schoolBreak));
    }
    EXPECT_EQ(day->ProvinceNames(), QStringLiteral("mazowieckie, śląskie"));
}

TEST_F(CalendarRecords, ACodeIsNullUntilADayStateIsSaid)
{
    auto code = Create<TRideDesignationCode>();
    // States have three values: null for "not said", true and false. A new code has all of them
    // null.
    EXPECT_TRUE(code->IsNull());
    for (int i = 0; i < TRideDesignationCode::varCount; ++i)
        EXPECT_TRUE(code->State(i).IsNull()) << i;
    // Neither a day of the week nor the school-day state ends the null condition, so IsNull()
    // stays true after both.
    code->SetDayOfWeek(1, Variant(13));
    EXPECT_TRUE(code->IsNull());
    code->SetState(TRideDesignationCode::varSchoolDay, true);
    EXPECT_TRUE(code->IsNull());
    EXPECT_TRUE(code->Easter(3).IsNull());
    // False counts as said: the odd-day state set to false is enough to make the code no longer
    // null.
    code->SetState(TRideDesignationCode::varOddDayOfMonth, false);
    EXPECT_FALSE(code->IsNull());

    auto other = Create<TRideDesignationCode>();
    // Only the second code gets a start date, yet the two compare equal once their states match.
    // The start date is therefore not part of the day settings.
    other->SetValidFrom(Day(2024, 1, 1));
    EXPECT_FALSE(code->IsSameDaysSettings(*other));
    other->SetDayOfWeek(1, Variant(13));
    other->SetState(TRideDesignationCode::varSchoolDay, true);
    other->SetState(TRideDesignationCode::varOddDayOfMonth, false);
    EXPECT_TRUE(code->IsSameDaysSettings(*other));
    // IncludeSchool does take part in the comparison, so this one flag makes the two codes differ
    // again.
    other->SetIncludeSchool(true);
    EXPECT_FALSE(code->IsSameDaysSettings(*other));
}

TEST_F(CalendarRecords, CodesSortNewestFirstAndDeletedLast)
{
    auto designation = Create<TRideDesignation>();
    // A reference to the designation's own list, so the sort below rearranges the designation's
    // codes in place.
    TDatabaseItemList &codes = *designation->Codes();
    // The codes go in as March, January, February, so the expected order is neither the order of
    // insertion nor the ascending one.
    for (const TDateTime from : {Day(2024, 3, 1), Day(2024, 1, 1), Day(2024, 2, 1)}) {
        auto code = Create<TRideDesignationCode>();
        code->SetValidFrom(from);
        codes.Add(std::move(code));
    }
    codes.Items(1)->SetDeleted(true);
    TRideDesignationCodeList::SortByDate(codes);
    QStringList order;
    for (const TDatabaseItem *item : codes)
        order.append(static_cast<const TRideDesignationCode *>(item)->ValidFrom().ToQDate().toString(Qt::ISODate));
    EXPECT_EQ(order, QStringList({"2024-03-01", "2024-02-01", "2024-01-01"}));
}

TEST_F(CalendarRecords, PeriodCaptionsAndConflicts)
{
    // Returns an owning pointer. Used as *period(...) in an argument, the temporary lives until
    // the end of the full expression, which is long enough for the comparison.
    const auto period = [](TDateTime aFrom, TDateTime aTo) {
        auto p = Create<TRideDesignationPeriod>();
        p->SetValidFrom(aFrom);
        p->SetValidTo(aTo);
        return p;
    };
    // A period of one day shows its date once; the dash and second date appear as soon as the ends
    // differ.
    EXPECT_EQ(period(Day(2024, 5, 5), Day(2024, 5, 5))->Caption(), QStringLiteral("05.05.2024"));
    EXPECT_EQ(period(Day(2024, 5, 5), Day(2024, 5, 6))->Caption(), QStringLiteral("05.05.2024 - 06.05.2024"));
    const auto june = period(Day(2024, 6, 1), Day(2024, 6, 10));
    // Both ends belong to the period: 1-10 June and 10-20 June share the 10th and conflict, while
    // a start on the 11th leaves no common day.
    EXPECT_TRUE(june->InConflict(*period(Day(2024, 6, 10), Day(2024, 6, 20))));
    EXPECT_FALSE(june->InConflict(*period(Day(2024, 6, 11), Day(2024, 6, 20))));
    // Neither end lies in 2024, but the period covers the whole year. InYear therefore has to test
    // for overlap, not compare the years of the two ends.
    EXPECT_TRUE(period(Day(2023, 12, 1), Day(2025, 1, 1))->InYear(2024));
    EXPECT_FALSE(june->InYear(2025));
    auto designation = Create<TRideDesignation>();
    designation->SetDesignationTag(QStringLiteral("ABCD"));
    designation->SetName(QString(300, QLatin1Char('n')));
    // The tag keeps 3 characters and the name 240, so "ABCD" becomes "ABC" without an error.
    EXPECT_EQ(designation->DesignationTag(), QStringLiteral("ABC"));
    EXPECT_EQ(designation->Name().size(), 240);
    // This designation was never stored, and the answer is False even with no data module to ask.
    EXPECT_FALSE(designation->CanDeleteFromDatabase(nullptr));
}

// These tests talk to the project's server through the fixture's harness. The demo data seeded in
// the constructor supplies the calendar and the designations they rely on.
class CalendarServer : public TServerGlobalsFixture
{
protected:
    CalendarServer()
    {
        RegisterCalendarAndSymbolClasses();
        SeedDemo({server::SettingsTag});
    }
    // Searches the journal of requests for calls of one stored procedure and returns their
    // parameter texts in journal order. An empty result means that no such call was made.
    QStringList ProcParams(const QString &aMethod, const QString &aProc) const
    {
        QStringList params;
        for (const server::JournalEntry &entry : Requests(aMethod)) {
            const QJsonObject body = QJsonDocument::fromJson(entry.body).object();
            // The procedure's name sits under one of two keys, depending on the method. A missing
            // key gives an empty string, so joining both yields whichever is present.
            const QString proc = body.value("proc").toString() + body.value("stroredprocname").toString();
            if (proc == aProc)
                params.append(body.value("params").toString());
        }
        return params;
    }
};

TEST_F(CalendarServer, AMonthComesWithItsDaysAndBreaks)
{
    const int year = QDate::currentDate().year();
    const int leap = QDate::isLeapYear(year) ? year : (QDate::isLeapYear(year + 1) ? year + 1 : year + 2);
    std::vector<std::unique_ptr<TCalendar>> days;
    ASSERT_TRUE(TCalendar::ReadMonthFromDatabase(leap, 2, days, DataModule.get()));
    ASSERT_EQ(days.size(), 29u);
    EXPECT_EQ(days.back()->Date().ToQDate(), QDate(leap, 2, 29));
    // Days of the week are numbered as QDate does it, from 1 for Monday to 7 for Sunday.
    EXPECT_EQ(days.back()->DayOfWeek(), QDate(leap, 2, 29).dayOfWeek());
    // How many days have breaks depends on the seeded calendar, so only "at least one" is
    // required. Each such day must also be able to name its provinces.
    int withBreaks = 0;
    for (const auto &day : days)
        if (day->SchoolBreaks()->Count() > 0) {
            ++withBreaks;
            EXPECT_FALSE(day->ProvinceNames().isEmpty());
        }
    EXPECT_GT(withBreaks, 0);

    std::vector<std::unique_ptr<TCalendar>> january;
    ASSERT_TRUE(TCalendar::ReadMonthFromDatabase(year, 1, january, DataModule.get()));
    // front() is 1 January, which the calendar marks both as a holiday and under Christmas index
    // 1.
    EXPECT_TRUE(january.front()->Holyday());
    EXPECT_TRUE(january.front()->Christmas(1));

    QStringList years;
    ASSERT_TRUE(TCalendar::Years(years, DataModule.get()));
    EXPECT_TRUE(years.contains(QString::number(year)));

    // An empty date is still sent to the server, as a parameter with no value, and gives id 0. The
    // journal has to be checked before the next IdFromDate call, which would add a second entry.
    EXPECT_EQ(TCalendar::IdFromDate(TDateTime(), DataModule.get()), 0);
    EXPECT_EQ(ProcParams(QStringLiteral("StoredFunc"), QStringLiteral("ADMIN_CalendarIdFromDate")),
              QStringList({"@date="}));
    const int id = TCalendar::IdFromDate(TDateTime::FromQDate(QDate(year, 3, 10)), DataModule.get());
    EXPECT_GT(id, 0);

    // A local holiday: none without an id; written for a day that has one.
    auto unsaved = Create<TCalendar>();
    unsaved->SetLocalHolyday(true);
    // The count of StoredProc requests is taken before and after, which shows that a day without
    // an id is turned down before anything is sent.
    const qsizetype before = Requests(QStringLiteral("StoredProc")).size();
    EXPECT_FALSE(unsaved->WriteLocalHoliday());
    EXPECT_EQ(Requests(QStringLiteral("StoredProc")).size(), before);
    auto day = Create<TCalendar>();
    day->SetId(id);
    day->SetLocalHolyday(true);
    EXPECT_TRUE(day->WriteLocalHoliday());
    std::vector<std::unique_ptr<TCalendar>> march;
    ASSERT_TRUE(TCalendar::ReadMonthFromDatabase(year, 3, march, DataModule.get()));
    // The vector starts at 0 for the first day of the month, so index 9 is 10 March, the day whose
    // id was looked up above.
    EXPECT_TRUE(march.at(9)->LocalHolyday());
}

TEST_F(CalendarServer, ADesignationIsWrittenWholeAndReadBackWithEveryState)
{
    TStringList reductions;
    // Read before the new designation is stored: that one is of type 3 as well, and would make the
    // count 4.
    ASSERT_TRUE(TRideDesignation::ReadListFromDatabase(3, reductions, DataModule.get()));
    EXPECT_EQ(reductions.Count(), 3);

    auto designation = Create<TRideDesignation>();
    designation->SetDesignationTag(QStringLiteral("PR"));
    designation->SetName(QStringLiteral("Próba"));
    designation->SetDesignationType(3);
    designation->SetHasCode(true);
    auto code = Create<TRideDesignationCode>();
    code->SetValidFrom(Day(2024, 1, 1));
    // Saturday is set to true, Sunday to false and the other days stay null, so the read-back can
    // tell "no" from "not said".
    code->SetDayOfWeek(6, true);
    code->SetDayOfWeek(7, false);
    code->SetState(TRideDesignationCode::varSchoolDay, false);
    code->SetState(TRideDesignationCode::varOddDayOfMonth, true);
    code->SetIncludeSchool(true);
    designation->Codes()->Add(std::move(code));
    auto link = Create<TRideDesignationPeriodInDesignation>();
    // The link carries a period object of its own that has no id yet. Writing the designation also
    // stores the period and puts its id into the link's ParentId.
    link->RideDesignationPeriod()->SetValidFrom(Day(2024, 6, 3));
    link->RideDesignationPeriod()->SetValidTo(Day(2024, 6, 4));
    link->RideDesignationPeriod()->SetDescription(QStringLiteral("dodatkowe"));
    link->SetRun(true);
    designation->CalendarPeriods()->Add(std::move(link));
    ASSERT_TRUE(designation->WriteToDatabase());
    // The ids assigned by the server are filled into the objects in memory, so a code or link is
    // no longer new after the save.
    EXPECT_GT(designation->Codes()->Items(0)->Id(), 0);
    const auto *written = static_cast<TRideDesignationPeriodInDesignation *>(designation->CalendarPeriods()->Items(0));
    EXPECT_GT(written->Id(), 0);
    EXPECT_GT(written->ParentId(), 0);
    // A lookup by the two dates alone finds the same period row that the link refers to.
    EXPECT_EQ(TRideDesignationPeriod::IdFromPeriod(Day(2024, 6, 3), Day(2024, 6, 4), DataModule.get()),
              written->ParentId());
    // True means that some other designation has the tag. With id 0 nobody is left out and "PR" is
    // found; with the designation's own id it does not count against itself.
    EXPECT_TRUE(TRideDesignation::CheckTag(QStringLiteral("PR"), 0, DataModule.get()));
    EXPECT_FALSE(TRideDesignation::CheckTag(QStringLiteral("PR"), designation->Id(), DataModule.get()));

    auto read = Create<TRideDesignation>();
    // The id is all that ReadSubItems needs to find the codes and period links; the other fields
    // of this object stay unset.
    read->SetId(designation->Id());
    ASSERT_TRUE(read->ReadSubItems());
    ASSERT_EQ(read->Codes()->Count(), 1);
    const auto *readCode = static_cast<const TRideDesignationCode *>(read->Codes()->Items(0));
    EXPECT_TRUE(readCode->DayOfWeek(6) == Variant(true));
    // Compared with Variant(false) and not just tested for falsehood, because an unset day would
    // otherwise pass as well.
    EXPECT_TRUE(readCode->DayOfWeek(7) == Variant(false));
    EXPECT_TRUE(readCode->DayOfWeek(1).IsNull());
    EXPECT_TRUE(readCode->State(TRideDesignationCode::varSchoolDay) == Variant(false));
    EXPECT_TRUE(readCode->State(TRideDesignationCode::varOddDayOfMonth) == Variant(true));
    EXPECT_TRUE(readCode->State(TRideDesignationCode::varEvenDayOfMonth).IsNull());
    EXPECT_TRUE(readCode->IncludeSchool());
    ASSERT_EQ(read->CalendarPeriods()->Count(), 1);
    const auto *readLink = static_cast<const TRideDesignationPeriodInDesignation *>(read->CalendarPeriods()->Items(0));
    EXPECT_TRUE(readLink->Run());
    EXPECT_EQ(readLink->RideDesignationPeriod()->Caption(), QStringLiteral("03.06.2024 - 04.06.2024"));

    // Saved again with what was read: nothing is lost.
    ASSERT_TRUE(read->WriteToDatabase());
    auto again = Create<TRideDesignation>();
    again->SetId(designation->Id());
    ASSERT_TRUE(again->ReadSubItems());
    // readCode points into the list held by read, so read must not be loaded again before this
    // comparison.
    EXPECT_TRUE(static_cast<const TRideDesignationCode *>(again->Codes()->Items(0))->IsSameDaysSettings(*readCode));
    EXPECT_EQ(again->CalendarPeriods()->Count(), 1);
}

// A day with winter breaks and its id, read from the server's calendar.
std::pair<int, int> DayWithBreaks(TdmMain *aModule)
{
    // Looks through January to March for the first day with more than one break. The caller needs
    // two: it keeps working with the first and deletes the last. A month that cannot be read is
    // skipped, and {0, 0} tells the caller that no day was found.
    const int year = QDate::currentDate().year();
    for (int month : {1, 2, 3}) {
        std::vector<std::unique_ptr<TCalendar>> days;
        if (!TCalendar::ReadMonthFromDatabase(year, month, days, aModule))
            continue;
        for (const auto &day : days)
            if (day->SchoolBreaks()->Count() > 1)
                return {day->Id(), day->SchoolBreaks()->Count()};
    }
    return {0, 0};
}

// Builds a day that holds just an id and a data module. That is enough for reading or writing its
// breaks, but the date and flags of such an object are not filled in.
std::unique_ptr<TCalendar> StoredDay(int aId, TdmMain *aModule)
{
    auto day = Create<TCalendar>();
    day->SetId(aId);
    day->SetdmMain(aModule);
    return day;
}

// Neither the index nor the type is checked, so the break has to exist. The reference is to an
// item the list holds and must not be used once the list is read again or the item removed.
TSchoolBreak &BreakAt(const TCalendar &aDay, int aIndex)
{
    return *static_cast<TSchoolBreak *>(aDay.SchoolBreaks()->Items(aIndex));
}

TEST_F(CalendarServer, ADaysBreaksAreReadWithTheirProvincesWrittenAndDeleted)
{
    const auto [winterId, breakCount] = DayWithBreaks(DataModule.get());
    ASSERT_GT(winterId, 0);
    auto winter = StoredDay(winterId, DataModule.get());
    // The actions object is reached through a more general type, so the cast can give null and is
    // checked before use.
    auto *actions = dynamic_cast<TAutoDBTransActions *>(winter->DBActions());
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->ReadSubItemsFromDatabase(winter.get()));
    ASSERT_EQ(winter->SchoolBreaks()->Count(), breakCount);
    TSchoolBreak &first = BreakAt(*winter, 0);
    // A break read as part of a day is tied to it in both ways, by owner pointer and by calendar
    // id. It starts unchanged, as it matches what is stored.
    EXPECT_EQ(first.Owner(), winter.get());
    EXPECT_EQ(first.Calendar_ID(), winterId);
    EXPECT_FALSE(first.Changed());
    ASSERT_GT(first.Province_ID(), 0);

    // The province is read whole by its id; a break without one has its province cleared.
    const QString listedName = first.ProvinceName();
    // The name is spoiled in memory only. Getting the listed name back shows that the province is
    // looked up by Province_ID and its old content replaced.
    first.Province()->SetName(QStringLiteral("cokolwiek"));
    ASSERT_TRUE(dynamic_cast<TAutoDBTransActions *>(first.DBActions())->ReadSubItemsFromDatabase(&first));
    EXPECT_EQ(first.ProvinceName(), listedName);
    EXPECT_EQ(first.Province()->Id(), first.Province_ID());
    // With no province id there is nothing to look up. The leftover name is cleared and the answer
    // is still True, so True does not mean that a province was found.
    auto loose = Create<TSchoolBreak>();
    loose->Province()->SetName(QStringLiteral("mazowieckie"));
    EXPECT_TRUE(loose->ReadProvinceFromDatabase());
    EXPECT_TRUE(loose->ProvinceName().isEmpty());

    // One break moves to a summer day (written as a new one there), another is deleted.
    const int provinceId = first.Province_ID();
    const int summerId =
        TCalendar::IdFromDate(TDateTime::FromQDate(QDate(QDate::currentDate().year(), 7, 15)), DataModule.get());
    ASSERT_GT(summerId, 0);
    auto summer = StoredDay(summerId, DataModule.get());
    ASSERT_TRUE(TSchoolBreak::ReadAllForOwner(summer.get(), *summer->SchoolBreaks(), DataModule.get()));
    // The day has to be free of breaks at this point, because the server refuses a province that
    // the day already has.
    ASSERT_EQ(summer->SchoolBreaks()->Count(), 0);
    auto added = Create<TSchoolBreak>();
    // Only the owner and the province are set here; the break gets its day through the owner,
    // without a calendar id of its own being given.
    added->SetOwner(summer.get());
    added->SetProvince_ID(provinceId);
    summer->SchoolBreaks()->Add(std::move(added));
    int resultIndex = 0;
    ASSERT_TRUE(dynamic_cast<TAutoDBTransActions *>(summer->DBActions())
                    ->WriteSubItemsToDatabase(summer.get(), resultIndex, QString()));
    EXPECT_GT(BreakAt(*summer, 0).Id(), 0);
    // Read into a new object, so that the check sees what the server stored and not the break
    // still held by summer.
    auto summerRead = StoredDay(summerId, DataModule.get());
    ASSERT_TRUE(TSchoolBreak::ReadAllForOwner(summerRead.get(), *summerRead->SchoolBreaks(), DataModule.get()));
    ASSERT_EQ(summerRead->SchoolBreaks()->Count(), 1);
    EXPECT_EQ(BreakAt(*summerRead, 0).ProvinceName(), listedName);

    // SetDeleted only marks the break. Writing the day's breaks carries out the delete and then
    // takes the item out of the list. With more than one break on the day, the last is never the
    // one first refers to.
    BreakAt(*winter, breakCount - 1).SetDeleted(true);
    ASSERT_TRUE(actions->WriteSubItemsToDatabase(winter.get(), resultIndex, QString()));
    EXPECT_EQ(winter->SchoolBreaks()->Count(), breakCount - 1);
    auto winterRead = StoredDay(winterId, DataModule.get());
    ASSERT_TRUE(TSchoolBreak::ReadAllForOwner(winterRead.get(), *winterRead->SchoolBreaks(), DataModule.get()));
    EXPECT_EQ(winterRead->SchoolBreaks()->Count(), breakCount - 1);

    // Refused, with the reason, and nothing stored: an unknown province, the same province twice
    // on one day, a day that does not exist.
    const struct
    {
        // The second case depends on the break written above: the summer day already has this
        // province. The reasons are matched as parts of the server's message.
        int Day;
        int Province;
        const char *Reason;
    } refusals[] = {{summerId, 999999, "Nie ma województwa o identyfikatorze 999999."},
                    {summerId, provinceId, "jest już dniem ferii zimowych województwa"},
                    {999999, provinceId, "Nie ma dnia kalendarza o identyfikatorze 999999."}};
    for (const auto &refusal : refusals) {
        // Cleared for each case, so that exactly one message afterwards belongs to this refusal
        // and not to an earlier one.
        Messages.Errors.clear();
        auto wrong = Create<TSchoolBreak>();
        wrong->SetCalendar_ID(refusal.Day);
        wrong->SetProvince_ID(refusal.Province);
        EXPECT_FALSE(wrong->WriteToDatabase()) << refusal.Reason;
        // The id stays 0, so a refused break still counts as new.
        EXPECT_EQ(wrong->Id(), 0);
        ASSERT_EQ(Messages.Errors.size(), 1);
        EXPECT_TRUE(Messages.Errors.first().contains(QString::fromUtf8(refusal.Reason)))
            << Messages.Errors.first().toStdString();
    }
    // The list already held one break before this read. Finding one again shows both that no
    // refused break was stored and that reading does not append.
    ASSERT_TRUE(TSchoolBreak::ReadAllForOwner(summerRead.get(), *summerRead->SchoolBreaks(), DataModule.get()));
    EXPECT_EQ(summerRead->SchoolBreaks()->Count(), 1);

    // A break deleted by its id; a second delete finds nothing.
    const int summerBreakId = BreakAt(*summerRead, 0).Id();
    EXPECT_TRUE(Create<TSchoolBreak>()->DeleteFromDatabase(summerBreakId, QString(), DataModule.get()));
    ASSERT_TRUE(TSchoolBreak::ReadAllForOwner(summerRead.get(), *summerRead->SchoolBreaks(), DataModule.get()));
    EXPECT_EQ(summerRead->SchoolBreaks()->Count(), 0);

    // A calendar day is never fetched from elsewhere: the answer is no, not an error.
    EXPECT_FALSE(winter->UserGetFromRemote());
}

// Builds an unsaved designation of type 1 with one rule, running on Mondays from 2024, and one
// link to a period with the given dates. Company 0 makes it a general one. Lists show it as tag
// and name: "FA" becomes "FA - Oznaczenie FA".
std::unique_ptr<TRideDesignation> DesignationWithPeriod(const QString &aTag, int aCompany, const QDate &aFrom,
                                                        const QDate &aTo)
{
    auto designation = Create<TRideDesignation>();
    designation->SetDesignationTag(aTag);
    designation->SetName(QStringLiteral("Oznaczenie ") + aTag);
    designation->SetShortName(aTag);
    designation->SetDesignationType(1);
    designation->SetCompany_ID(aCompany);
    designation->SetHasCode(true);
    auto code = Create<TRideDesignationCode>();
    code->SetValidFrom(Day(2024, 1, 1));
    code->SetDayOfWeek(1, true);
    designation->Codes()->Add(std::move(code));
    auto link = Create<TRideDesignationPeriodInDesignation>();
    link->RideDesignationPeriod()->SetValidFrom(TDateTime::FromQDate(aFrom));
    link->RideDesignationPeriod()->SetValidTo(TDateTime::FromQDate(aTo));
    link->SetRun(true);
    designation->CalendarPeriods()->Add(std::move(link));
    return designation;
}

// A link keeps the id of its period in ParentId. The designation has to have at least one link, as
// the first is taken without a check.
int LinkedPeriodId(const TRideDesignation &aDesignation)
{
    return static_cast<const TRideDesignationPeriodInDesignation *>(aDesignation.CalendarPeriods()->Items(0))
        ->ParentId();
}

TEST_F(CalendarServer, PeriodsAreSharedCountedListedReadAndGoWhenNothingLinksThem)
{
    const QDate from(2030, 6, 3);
    const QDate to(2030, 6, 4);
    auto first = DesignationWithPeriod(QStringLiteral("P1"), 0, from, to);
    // Each designation has a period object of its own with the same dates. The second save finds
    // the row stored by the first and links it, so both end up with one period id.
    auto second = DesignationWithPeriod(QStringLiteral("P2"), 0, from, to);
    ASSERT_TRUE(first->WriteToDatabase());
    ASSERT_TRUE(second->WriteToDatabase());
    const int periodId = LinkedPeriodId(*first);
    ASSERT_GT(periodId, 0);
    EXPECT_EQ(LinkedPeriodId(*second), periodId);

    auto period = Create<TRideDesignationPeriod>();
    period->SetdmMain(DataModule.get());
    ASSERT_TRUE(period->ReadFromDatabase(periodId));
    EXPECT_EQ(period->Caption(), QStringLiteral("03.06.2030 - 04.06.2030"));
    EXPECT_EQ(period->AssignCount(), 2);
    // A failed read does not leave the earlier period in place: the object that held periodId a
    // moment ago now has id 0.
    EXPECT_FALSE(period->ReadFromDatabase(999999));
    EXPECT_EQ(period->Id(), 0);

    TStringList periods;
    TRideDesignationPeriod::ReadToStrings(periods, DataModule.get());
    // Periods are listed under their captions, and the period object itself is attached to the
    // entry, so the id can be taken from there.
    const int listed = periods.IndexOf(QStringLiteral("03.06.2030 - 04.06.2030"));
    ASSERT_GE(listed, 0);
    EXPECT_EQ(static_cast<const TRideDesignationPeriod *>(periods.Objects(listed))->Id(), periodId);
    QStringList years;
    TRideDesignationPeriod::ReadYearsToStrings(years, DataModule.get());
    EXPECT_TRUE(years.contains(QStringLiteral("2030")));

    // A link reads its period by the period's id; none: cleared; an unknown one: False.
    auto link = Create<TRideDesignationPeriodInDesignation>();
    link->SetdmMain(DataModule.get());
    link->SetParentId(periodId);
    ASSERT_TRUE(link->ReadRideDesignationPeriodFromDatabase());
    EXPECT_EQ(link->ValidFrom().ToQDate(), from);
    EXPECT_EQ(link->ValidTo().ToQDate(), to);
    link->SetParentId(999999);
    EXPECT_FALSE(link->ReadRideDesignationPeriodFromDatabase());
    link->SetParentId(0);
    EXPECT_TRUE(link->ReadRideDesignationPeriodFromDatabase());
    // Clearing also resets the dates: the start goes back to the zero value of TDateTime, not to
    // the dates read before.
    EXPECT_EQ(link->ValidFrom().Value(), 0.0);

    // A period no designation links is removed by its year; a used one stays.
    auto unused = Create<TRideDesignationPeriod>();
    // 2031 holds only this period and no link to it, while the period in 2030 is linked by two
    // designations.
    unused->SetValidFrom(Day(2031, 1, 1));
    unused->SetValidTo(Day(2031, 1, 2));
    ASSERT_TRUE(unused->WriteToDatabase());
    EXPECT_EQ(unused->AssignCount(), 0);
    // The answer tells whether something was removed: False for 2030, where the period is in use,
    // True for 2031. The two lookups below confirm that the first period is still there and the
    // second is gone.
    EXPECT_FALSE(TRideDesignationPeriod::DeleteUnusedFromDatabase(2030, DataModule.get()));
    EXPECT_TRUE(TRideDesignationPeriod::DeleteUnusedFromDatabase(2031, DataModule.get()));
    EXPECT_EQ(TRideDesignationPeriod::IdFromPeriod(Day(2031, 1, 1), Day(2031, 1, 2), DataModule.get()), 0);
    EXPECT_EQ(TRideDesignationPeriod::IdFromPeriod(Day(2030, 6, 3), Day(2030, 6, 4), DataModule.get()), periodId);

    // The period goes with the last link to it: dropped by a save, then by a delete.
    first->CalendarPeriods()->Items(0)->SetDeleted(true);
    ASSERT_TRUE(first->WriteToDatabase());
    // -1 stands for a period that could not be read, which keeps a missing row apart from one with
    // no links.
    EXPECT_EQ(period->ReadFromDatabase(periodId) ? period->AssignCount() : -1, 1);
    ASSERT_TRUE(Create<TRideDesignation>()->DeleteFromDatabase(second->Id(), DataModule.get()));
    // With the second designation deleted the last link is gone, and the period row has been
    // removed with it without a separate call.
    EXPECT_EQ(TRideDesignationPeriod::IdFromPeriod(Day(2030, 6, 3), Day(2030, 6, 4), DataModule.get()), 0);
}

TEST_F(CalendarServer, ARideIsOfferedItsCompanysAndTheGeneralDesignations)
{
    const QDate day(2030, 5, 2);
    // One designation for each of two companies and one for none. The objects are dropped right
    // after the save; just the stored rows matter from here on.
    for (const auto &[tag, company] : {std::pair{"FA", 77}, std::pair{"FB", 78}, std::pair{"GA", 0}})
        ASSERT_TRUE(DesignationWithPeriod(QString::fromLatin1(tag), company, day, day)->WriteToDatabase());
    TStringList general;
    ASSERT_TRUE(TRideDesignation::ReadListFromDatabase(1, 0, general, DataModule.get()));
    TStringList forRide;
    ASSERT_TRUE(TRideDesignation::ReadListFromDatabase(1, 77, forRide, DataModule.get(), 5));
    // The list for company 77 is the general list plus FA. GA is already in the general one, and
    // FB of company 78 must appear in neither.
    EXPECT_EQ(forRide.Count(), general.Count() + 1);
    EXPECT_GE(forRide.IndexOf(QStringLiteral("FA - Oznaczenie FA")), 0);
    EXPECT_GE(forRide.IndexOf(QStringLiteral("GA - Oznaczenie GA")), 0);
    EXPECT_LT(forRide.IndexOf(QStringLiteral("FB - Oznaczenie FB")), 0);
    for (int i = 0; i < forRide.Count(); ++i) {
        const auto *designation = static_cast<const TRideDesignation *>(forRide.Objects(i));
        // An id of 0 or less means that the designation belongs to no company.
        EXPECT_TRUE(designation->Company_ID() == 77 || designation->Company_ID() <= 0)
            << designation->Name().toStdString();
    }
}

TEST_F(CalendarServer, TheFiltersOfADesignationListSelectItsRows)
{
    const QDate day(2030, 5, 2);
    ASSERT_TRUE(DesignationWithPeriod(QStringLiteral("FA"), 77, day, day)->WriteToDatabase());
    auto city = DesignationWithPeriod(QStringLiteral("M"), 0, day, day);
    city->SetCity(true);
    // The helper gave this designation a code and a period, but HasCode is switched off, and it is
    // expected to be the one row without rules.
    city->SetHasCode(false);
    ASSERT_TRUE(city->WriteToDatabase());

    TFilterList filters;
    Create<TRideDesignation>()->Filters(&filters, DataModule.get());
    ASSERT_EQ(filters.Count(), 2);
    QHash<QString, QString> expressions;
    // Flattens the two groups of filters into one map from caption to expression, so the checks
    // below can refer to a filter by the caption shown to the user.
    for (const auto &top : filters)
        for (const auto &child : top->Children())
            expressions.insert(child->Caption, child->Filter);
    ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("TT_RideDesignation_Select"),
                                           QStringLiteral("@DesignationType=1"), 1, false));
    // Dataset 1 is the one opened by the call above. The reference is good until
    // StoredProcClose(1) at the end of the test.
    TClientDataSet &rows = *DataModule->CustomDataSet(1);
    // Taken before any filter is applied, since the record count follows the filter while one is
    // active.
    const int all = rows.RecordCount();
    // Switches the filter off again after counting, so that each expression is applied to all the
    // rows and not to what the last one left.
    const auto count = [&rows](const QString &aFilter) {
        rows.SetFilter(aFilter);
        rows.SetFiltered(true);
        const int n = rows.RecordCount();
        rows.SetFiltered(false);
        return n;
    };
    // The filters of a pair split the list between them: FA is the one row with a company, and the
    // other all - 1 rows, M among them, have none.
    EXPECT_EQ(count(expressions.value(QStringLiteral("Firmowe"))), 1);
    EXPECT_EQ(count(expressions.value(QStringLiteral("Ogólne (bez firmy)"))), all - 1);
    EXPECT_EQ(count(expressions.value(QStringLiteral("Miejskie"))), 1);
    EXPECT_EQ(count(expressions.value(QStringLiteral("Bez reguł"))), 1);
    EXPECT_EQ(count(expressions.value(QStringLiteral("Z regułami lub okresami"))), all - 1);
    DataModule->StoredProcClose(1);
}

// A demo designation as a list reads it, with its links and codes (the demo's tags are unique).
std::unique_ptr<TRideDesignation> DemoDesignationRead(const QString &aTag, TdmMain *aModule)
{
    // Tries the designation types one after another and stops at the first entry with the tag, so
    // a tag present in two types would give the one of the lower type.
    for (int type = 1; type <= 3; ++type) {
        TStringList list(true);
        EXPECT_TRUE(TRideDesignation::ReadListFromDatabase(type, list, aModule));
        for (int i = 0; i < list.Count(); ++i) {
            const auto *listed = static_cast<const TRideDesignation *>(list.Objects(i));
            if (listed->DesignationTag() != aTag)
                continue;
            // The list goes away when the function returns, so the entry is cloned to give the
            // caller an object of its own. Clone returns the base type; release and the cast pass
            // ownership on without a second copy.
            std::unique_ptr<TRideDesignation> designation(static_cast<TRideDesignation *>(listed->Clone().release()));
            designation->SetdmMain(aModule);
            EXPECT_TRUE(designation->ReadSubItems());
            return designation;
        }
    }
    // A failure that ends the test cannot be raised in a function that returns a value. The
    // failure is recorded and an empty designation returned, so the caller does not meet a null
    // pointer.
    ADD_FAILURE() << "no designation " << aTag.toStdString();
    return Create<TRideDesignation>();
}

// Gives the first link with this description, or null. The link still belongs to the designation,
// so the pointer is only good as long as that object lives and keeps the link.
TRideDesignationPeriodInDesignation *LinkDescribed(const TRideDesignation &aDesignation, const QString &aDescription)
{
    for (TDatabaseItem *item : *aDesignation.CalendarPeriods()) {
        auto *link = static_cast<TRideDesignationPeriodInDesignation *>(item);
        if (link->Description() == aDescription)
            return link;
    }
    return nullptr;
}

// Every period of the designations of the tags, read back: tag, caption, period id, states.
QStringList PeriodsRead(const QStringList &aTags, TdmMain *aModule)
{
    QStringList all;
    for (const QString &tag : aTags)
        for (const TDatabaseItem *item : *DemoDesignationRead(tag, aModule)->CalendarPeriods()) {
            const auto *link = static_cast<const TRideDesignationPeriodInDesignation *>(item);
            // Run and AlwaysRun stand side by side at the end: a link of "S" to period 12 that
            // runs but not always gives "S", the caption and "#12 10". Comparing two such lists
            // thus reveals a changed date, period or state.
            all << QStringLiteral("%1 %2 #%3 %4%5")
                       .arg(tag, link->RideDesignationPeriod()->Caption())
                       .arg(link->ParentId())
                       .arg(int(link->Run()))
                       .arg(int(link->AlwaysRun()));
        }
    return all;
}

TEST_F(CalendarServer, ADesignationThatMovesASharedPeriodGetsItsOwnAndTheOthersKeepTheirs)
{
    // Two editors opened on demo designations before either saves; every demo designation links
    // the one "Wigilia" period.
    std::unique_ptr<TRideDesignation> daily = DemoDesignationRead(QStringLiteral("D"), DataModule.get());
    std::unique_ptr<TRideDesignation> school = DemoDesignationRead(QStringLiteral("S"), DataModule.get());
    TRideDesignationPeriodInDesignation *eveLink = LinkDescribed(*daily, QStringLiteral("Wigilia"));
    ASSERT_NE(eveLink, nullptr);
    // The id and the date are noted before the edit, because the save gives this link another
    // period id.
    const int shared = eveLink->ParentId();
    const QDate eve = eveLink->ValidFrom().ToQDate();
    auto sharedPeriod = Create<TRideDesignationPeriod>();
    ASSERT_TRUE(sharedPeriod->ReadFromDatabase(shared));
    // Ten links: the one of "D" and those of the nine designations listed in others.
    ASSERT_EQ(sharedPeriod->AssignCount(), 10);
    const QStringList others = {"S", "6", "7", "C", "T", "TW", "U", "US", "UW"};
    const QStringList before = PeriodsRead(others, DataModule.get());

    // One designation's editor moves the end of its copy of the period.
    eveLink->RideDesignationPeriod()->SetValidTo(TDateTime::FromQDate(eve.addDays(2)));
    // The edit was made on the period inside the link, so the link itself is marked as changed
    // before the save.
    eveLink->SetChanged(true);
    ASSERT_TRUE(daily->WriteToDatabase());
    // Reads "D" from the server at each call and gives the caption with the period id, for example
    // "24.12.2030 - 26.12.2030 #57", or an empty string if the link is gone.
    const auto dailyEve = [this] {
        std::unique_ptr<TRideDesignation> read = DemoDesignationRead(QStringLiteral("D"), DataModule.get());
        const TRideDesignationPeriodInDesignation *link = LinkDescribed(*read, QStringLiteral("Wigilia"));
        return link ? QStringLiteral("%1 #%2").arg(link->RideDesignationPeriod()->Caption()).arg(link->ParentId())
                    : QString();
    };
    const QString moved = dailyEve();
    // The save has put the id of the new period into the link in memory; the text read from the
    // server below has to show the same id.
    const int own = eveLink->ParentId();
    EXPECT_NE(own, shared);
    EXPECT_EQ(moved, QStringLiteral("%1 - %2 #%3")
                         .arg(eve.toString(QStringLiteral("dd.MM.yyyy")),
                              eve.addDays(2).toString(QStringLiteral("dd.MM.yyyy")))
                         .arg(own));
    ASSERT_TRUE(sharedPeriod->ReadFromDatabase(shared));
    EXPECT_EQ(sharedPeriod->Caption(), eve.toString(QStringLiteral("dd.MM.yyyy")));
    // One link fewer than before, 10 - 1 = 9, and the shared period still has its single date.
    EXPECT_EQ(sharedPeriod->AssignCount(), 9);
    EXPECT_EQ(PeriodsRead(others, DataModule.get()), before);

    // The editor opened before saves what it read: the others keep their period, the moved one
    // stays moved.
    ASSERT_TRUE(school->WriteToDatabase());
    EXPECT_EQ(PeriodsRead(others, DataModule.get()), before);
    EXPECT_EQ(dailyEve(), moved);

    // A period only this designation links is its own: moved again in place.
    std::unique_ptr<TRideDesignation> again = DemoDesignationRead(QStringLiteral("D"), DataModule.get());
    TRideDesignationPeriodInDesignation *ownLink = LinkDescribed(*again, QStringLiteral("Wigilia"));
    ASSERT_NE(ownLink, nullptr);
    // This time the period has a single link, so nobody else is affected by the change. The
    // expected text has the new end date but the same id as after the first move.
    ownLink->RideDesignationPeriod()->SetValidTo(TDateTime::FromQDate(eve.addDays(3)));
    ownLink->SetChanged(true);
    ASSERT_TRUE(again->WriteToDatabase());
    EXPECT_EQ(dailyEve(), QStringLiteral("%1 - %2 #%3")
                              .arg(eve.toString(QStringLiteral("dd.MM.yyyy")),
                                   eve.addDays(3).toString(QStringLiteral("dd.MM.yyyy")))
                              .arg(own));
    EXPECT_EQ(PeriodsRead(others, DataModule.get()), before);
}

TEST_F(CalendarServer, ACopyIsANewDesignationWithTheStoredRulesAndPeriods)
{
    auto source = DesignationWithPeriod(QStringLiteral("K1"), 0, QDate(2030, 8, 1), QDate(2030, 8, 3));
    source->SetdmMain(DataModule.get());
    ASSERT_TRUE(source->WriteToDatabase());
    // Has to be taken before the lists are cleared, as it reads the first link.
    const int periodId = LinkedPeriodId(*source);
    // What the object holds in memory does not matter: the copy is of what is stored.
    source->Codes()->Clear();
    source->CalendarPeriods()->Clear();
    // A read-only designation can still be copied, and the flag must not pass to the copy, which
    // is meant to be edited.
    source->SetReadOnly(true);
    EXPECT_TRUE(source->CanCopy());

    const std::unique_ptr<TRideDesignation> copy = source->CopyForInsert();
    ASSERT_NE(copy, nullptr);
    // Ids of 0 on the copy, its code and its link make the save insert new rows. The period is the
    // exception: the link keeps its id, so the copy shares it with the source.
    EXPECT_EQ(copy->Id(), 0);
    EXPECT_FALSE(copy->IsReadOnly());
    ASSERT_EQ(copy->Codes()->Count(), 1);
    EXPECT_EQ(copy->Codes()->Items(0)->Id(), 0);
    ASSERT_EQ(copy->CalendarPeriods()->Count(), 1);
    EXPECT_EQ(copy->CalendarPeriods()->Items(0)->Id(), 0);
    EXPECT_EQ(LinkedPeriodId(*copy), periodId);

    copy->SetDesignationTag(QStringLiteral("K2"));
    ASSERT_TRUE(copy->WriteToDatabase());
    EXPECT_NE(copy->Id(), source->Id());
    auto read = Create<TRideDesignation>();
    read->SetId(copy->Id());
    ASSERT_TRUE(read->ReadSubItems());
    ASSERT_EQ(read->Codes()->Count(), 1);
    EXPECT_TRUE(static_cast<const TRideDesignationCode *>(read->Codes()->Items(0))->DayOfWeek(1) == Variant(true));
    ASSERT_EQ(read->CalendarPeriods()->Count(), 1);
    EXPECT_EQ(LinkedPeriodId(*read), periodId);
    auto period = Create<TRideDesignationPeriod>();
    ASSERT_TRUE(period->ReadFromDatabase(periodId));
    // One link from the source and one from the copy: the period was linked again, not duplicated.
    EXPECT_EQ(period->AssignCount(), 2);
    // The source as stored is untouched.
    auto sourceRead = Create<TRideDesignation>();
    sourceRead->SetId(source->Id());
    ASSERT_TRUE(sourceRead->ReadSubItems());
    EXPECT_EQ(sourceRead->Codes()->Count(), 1);
}

} // namespace
