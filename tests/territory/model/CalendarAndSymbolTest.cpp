// Calendar days and ride designations: the views over their flags and states, the period
// captions and conflicts, and against the project's server the month with its breaks, the local
// holiday, the designation lists and a designation written and read back whole.
#include "territory/model/CalendarAndSymbol.h"

#include "core/objects/DatabaseItemList.h"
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

class CalendarRecords : public ::testing::Test
{
protected:
    CalendarRecords() { RegisterCalendarAndSymbolClasses(); }
};

TEST_F(CalendarRecords, IndexedViewsIgnoreIndexesOutsideTheirDays)
{
    auto day = Create<TCalendar>();
    day->SetEaster(3, true);
    EXPECT_FALSE(day->Easter(3));
    day->SetEaster(7, true);
    EXPECT_TRUE(day->Easter(7));
    EXPECT_TRUE(day->GetBooleanProperty(TCalendar::boolEasterSunday));
    day->SetChristmas(22, true);
    EXPECT_FALSE(day->Christmas(22));
    day->SetChristmas(2, true);
    EXPECT_TRUE(day->GetBooleanProperty(TCalendar::boolChristmas02));
    day->SetIsDayOfWeek(8, true);
    EXPECT_FALSE(day->IsDayOfWeek(8));
    day->SetDescription(QString(150, QLatin1Char('x')));
    EXPECT_EQ(day->Description().size(), 100);
    day->SetDate(Day(2024, 2, 29));
    EXPECT_EQ(day->Year(), 2024);
    EXPECT_EQ(day->Month(), 2);
    day->SetDate(Day(2024, 1, 8));
    EXPECT_EQ(day->LongDayName(), QStringLiteral("poniedziałek, 8 stycznia 2024"));
}

TEST_F(CalendarRecords, ProvinceNamesLeaveEmptyNamesOut)
{
    auto day = Create<TCalendar>();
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
    EXPECT_TRUE(code->IsNull());
    for (int i = 0; i < TRideDesignationCode::varCount; ++i)
        EXPECT_TRUE(code->State(i).IsNull()) << i;
    code->SetDayOfWeek(1, Variant(13));
    EXPECT_TRUE(code->IsNull());
    code->SetState(TRideDesignationCode::varSchoolDay, true);
    EXPECT_TRUE(code->IsNull());
    EXPECT_TRUE(code->Easter(3).IsNull());
    code->SetState(TRideDesignationCode::varOddDayOfMonth, false);
    EXPECT_FALSE(code->IsNull());

    auto other = Create<TRideDesignationCode>();
    other->SetValidFrom(Day(2024, 1, 1));
    EXPECT_FALSE(code->IsSameDaysSettings(*other));
    other->SetDayOfWeek(1, Variant(13));
    other->SetState(TRideDesignationCode::varSchoolDay, true);
    other->SetState(TRideDesignationCode::varOddDayOfMonth, false);
    EXPECT_TRUE(code->IsSameDaysSettings(*other));
    other->SetIncludeSchool(true);
    EXPECT_FALSE(code->IsSameDaysSettings(*other));
}

TEST_F(CalendarRecords, CodesSortNewestFirstAndDeletedLast)
{
    auto designation = Create<TRideDesignation>();
    TDatabaseItemList &codes = *designation->Codes();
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
    const auto period = [](TDateTime aFrom, TDateTime aTo) {
        auto p = Create<TRideDesignationPeriod>();
        p->SetValidFrom(aFrom);
        p->SetValidTo(aTo);
        return p;
    };
    EXPECT_EQ(period(Day(2024, 5, 5), Day(2024, 5, 5))->Caption(), QStringLiteral("05.05.2024"));
    EXPECT_EQ(period(Day(2024, 5, 5), Day(2024, 5, 6))->Caption(), QStringLiteral("05.05.2024 - 06.05.2024"));
    const auto june = period(Day(2024, 6, 1), Day(2024, 6, 10));
    EXPECT_TRUE(june->InConflict(*period(Day(2024, 6, 10), Day(2024, 6, 20))));
    EXPECT_FALSE(june->InConflict(*period(Day(2024, 6, 11), Day(2024, 6, 20))));
    EXPECT_TRUE(period(Day(2023, 12, 1), Day(2025, 1, 1))->InYear(2024));
    EXPECT_FALSE(june->InYear(2025));
    auto designation = Create<TRideDesignation>();
    designation->SetDesignationTag(QStringLiteral("ABCD"));
    designation->SetName(QString(300, QLatin1Char('n')));
    EXPECT_EQ(designation->DesignationTag(), QStringLiteral("ABC"));
    EXPECT_EQ(designation->Name().size(), 240);
    EXPECT_FALSE(designation->CanDeleteFromDatabase(nullptr));
}

class CalendarServer : public TServerGlobalsFixture
{
protected:
    CalendarServer()
    {
        RegisterCalendarAndSymbolClasses();
        SeedDemo({server::SettingsTag});
    }
    QStringList ProcParams(const QString &aMethod, const QString &aProc) const
    {
        QStringList params;
        for (const server::JournalEntry &entry : Requests(aMethod)) {
            const QJsonObject body = QJsonDocument::fromJson(entry.body).object();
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
    EXPECT_EQ(days.back()->DayOfWeek(), QDate(leap, 2, 29).dayOfWeek());
    int withBreaks = 0;
    for (const auto &day : days)
        if (day->SchoolBreaks()->Count() > 0) {
            ++withBreaks;
            EXPECT_FALSE(day->ProvinceNames().isEmpty());
        }
    EXPECT_GT(withBreaks, 0);

    std::vector<std::unique_ptr<TCalendar>> january;
    ASSERT_TRUE(TCalendar::ReadMonthFromDatabase(year, 1, january, DataModule.get()));
    EXPECT_TRUE(january.front()->Holyday());
    EXPECT_TRUE(january.front()->Christmas(1));

    QStringList years;
    ASSERT_TRUE(TCalendar::Years(years, DataModule.get()));
    EXPECT_TRUE(years.contains(QString::number(year)));

    EXPECT_EQ(TCalendar::IdFromDate(TDateTime(), DataModule.get()), 0);
    EXPECT_EQ(ProcParams(QStringLiteral("StoredFunc"), QStringLiteral("ADMIN_CalendarIdFromDate")),
              QStringList({"@date="}));
    const int id = TCalendar::IdFromDate(TDateTime::FromQDate(QDate(year, 3, 10)), DataModule.get());
    EXPECT_GT(id, 0);

    // A local holiday: none without an id; written for a day that has one.
    auto unsaved = Create<TCalendar>();
    unsaved->SetLocalHolyday(true);
    const qsizetype before = Requests(QStringLiteral("StoredProc")).size();
    EXPECT_FALSE(unsaved->WriteLocalHoliday());
    EXPECT_EQ(Requests(QStringLiteral("StoredProc")).size(), before);
    auto day = Create<TCalendar>();
    day->SetId(id);
    day->SetLocalHolyday(true);
    EXPECT_TRUE(day->WriteLocalHoliday());
    std::vector<std::unique_ptr<TCalendar>> march;
    ASSERT_TRUE(TCalendar::ReadMonthFromDatabase(year, 3, march, DataModule.get()));
    EXPECT_TRUE(march.at(9)->LocalHolyday());
}

TEST_F(CalendarServer, ADesignationIsWrittenWholeAndReadBackWithEveryState)
{
    TStringList reductions;
    ASSERT_TRUE(TRideDesignation::ReadListFromDatabase(3, reductions, DataModule.get()));
    EXPECT_EQ(reductions.Count(), 3);

    auto designation = Create<TRideDesignation>();
    designation->SetDesignationTag(QStringLiteral("PR"));
    designation->SetName(QStringLiteral("Próba"));
    designation->SetDesignationType(3);
    designation->SetHasCode(true);
    auto code = Create<TRideDesignationCode>();
    code->SetValidFrom(Day(2024, 1, 1));
    code->SetDayOfWeek(6, true);
    code->SetDayOfWeek(7, false);
    code->SetState(TRideDesignationCode::varSchoolDay, false);
    code->SetState(TRideDesignationCode::varOddDayOfMonth, true);
    code->SetIncludeSchool(true);
    designation->Codes()->Add(std::move(code));
    auto link = Create<TRideDesignationPeriodInDesignation>();
    link->RideDesignationPeriod()->SetValidFrom(Day(2024, 6, 3));
    link->RideDesignationPeriod()->SetValidTo(Day(2024, 6, 4));
    link->RideDesignationPeriod()->SetDescription(QStringLiteral("dodatkowe"));
    link->SetRun(true);
    designation->CalendarPeriods()->Add(std::move(link));
    ASSERT_TRUE(designation->WriteToDatabase());
    EXPECT_GT(designation->Codes()->Items(0)->Id(), 0);
    const auto *written = static_cast<TRideDesignationPeriodInDesignation *>(designation->CalendarPeriods()->Items(0));
    EXPECT_GT(written->Id(), 0);
    EXPECT_GT(written->ParentId(), 0);
    EXPECT_EQ(TRideDesignationPeriod::IdFromPeriod(Day(2024, 6, 3), Day(2024, 6, 4), DataModule.get()),
              written->ParentId());
    EXPECT_TRUE(TRideDesignation::CheckTag(QStringLiteral("PR"), 0, DataModule.get()));
    EXPECT_FALSE(TRideDesignation::CheckTag(QStringLiteral("PR"), designation->Id(), DataModule.get()));

    auto read = Create<TRideDesignation>();
    read->SetId(designation->Id());
    ASSERT_TRUE(read->ReadSubItems());
    ASSERT_EQ(read->Codes()->Count(), 1);
    const auto *readCode = static_cast<const TRideDesignationCode *>(read->Codes()->Items(0));
    EXPECT_TRUE(readCode->DayOfWeek(6) == Variant(true));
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
    EXPECT_TRUE(static_cast<const TRideDesignationCode *>(again->Codes()->Items(0))->IsSameDaysSettings(*readCode));
    EXPECT_EQ(again->CalendarPeriods()->Count(), 1);
}

} // namespace
