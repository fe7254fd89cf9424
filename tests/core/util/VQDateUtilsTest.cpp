/*
 * Pins down the date helpers: ages, ISO texts, period checks, month bounds and conversions to
 * dates. Expected values are mostly built with D, and larger sets of cases run as tables through
 * one loop. The age tests depend on the current moment, so they install a fixed process clock
 * through ScopedClock, which lasts until its scope ends; the other tests pass in the dates they
 * need. Several cases lie before 30 December 1899, where the day number is negative, or just one
 * second or millisecond away from a limit.
 */
#include "core/util/VQDateUtils.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "tests/support/TestDates.h"

#include <gtest/gtest.h>

namespace {

// Omitted time parts are zero, so D(2024, 3, 5) is midnight at the start of that day. The
// whole-day tests rely on this.
TDateTime D(int AYear, int AMonth, int ADay, int AHour = 0, int AMin = 0, int ASec = 0, int AMSec = 0)
{
    return TDateTime::EncodeDateTime(AYear, AMonth, ADay, AHour, AMin, ASec, AMSec);
}

// Sets the process clock for one test and restores the system clock afterwards.
class ScopedClock
{
public:
    explicit ScopedClock(TDateTime ANow) : FClock(ANow) {}

private:
    // Must stay declared before FInstalled, which takes its address. Members are built in this
    // order and destroyed in reverse, so the clock outlives the guard that points to it.
    TFixedClock FClock;
    const TSeamGuard<const TClock *> FInstalled{&SetClock, &FClock};
};

TEST(VQDateUtilsTest, AgeInYearsCountsUpOnTheBirthdayItself)
{
    const ScopedClock clock(D(2024, 6, 15, 8, 30));
    struct Case
    {
        TDateTime Birth;
        int Age;
    };
    // The age is the difference in years, less one while the birthday is still ahead: for 16 June
    // 1994 it is 2024 - 1994 = 30, less 1, so 29. Births after the current moment give 0, not a
    // negative age.
    const Case cases[] = {
        {D(1994, 6, 15), 30},                                    // born this day 30 years ago
        {D(1994, 6, 15, 23, 59), 30},                            // the hour of birth does not matter
        {D(1994, 6, 16), 29},                                    // birthday tomorrow
        {D(1994, 6, 14), 30},         {D(1994, 5, 31), 30},      // birth month already past
        {D(1994, 7, 1), 29},                                     // birth month still to come
        {D(2023, 6, 16), 0},          {D(2024, 6, 15, 8, 0), 0}, // born earlier today
        {D(2024, 6, 15, 9, 0), 0},                               // later today: not yet born
        {D(2030, 1, 1), 0},                                      // in the future
        {D(1899, 1, 1), 125},                                    // before the base date
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgeInYears(c.Birth), c.Age) << c.Birth.ToQDateTime().toString(Qt::ISODate).toStdString();
}

TEST(VQDateUtilsTest, AgeInYearsOfALeapDayBirthCountsUpOnFirstMarch)
{
    // A common year has no 29 February. On 28 February 2023 the day is still below 29, so the age
    // is 23 - 1 = 22; one second into 1 March the birth month is past and it is 23.
    const TDateTime birth = D(2000, 2, 29);
    {
        // Each clock has its own block, so the first is uninstalled before the second is put in
        // place.
        const ScopedClock clock(D(2023, 2, 28, 12));
        EXPECT_EQ(AgeInYears(birth), 22);
    }
    {
        const ScopedClock clock(D(2023, 3, 1, 0, 0, 1));
        EXPECT_EQ(AgeInYears(birth), 23);
    }
}

TEST(VQDateUtilsTest, ISOTextsRoundTripAndKeepTheMillisecondsAfterAColon)
{
    const TDateTime moment = D(2024, 3, 5, 7, 8, 9, 10);
    EXPECT_EQ(DateTimeToISOStr(u'T', moment), "2024-03-05T07:08:09:010");
    EXPECT_EQ(DateTimeToISOStr(u' ', D(987, 12, 31)), "0987-12-31 00:00:00:000");
    // The expected moment has no milliseconds: the :010 written by DateTimeToISOStr is accepted
    // but not carried back, so the round trip is exact only to the second.
    EXPECT_EQ(ISOStrToDateTime(DateTimeToISOStr(u'T', moment), u'T'), D(2024, 3, 5, 7, 8, 9));
    EXPECT_EQ(ISOStrToDateTime(QStringLiteral("2024-03-05 23:59:58"), u' '), D(2024, 3, 5, 23, 59, 58));
    // Without the separator only the date is read.
    EXPECT_EQ(ISOStrToDateTime(QStringLiteral("2024-03-05T07:08:09"), u' '), D(2024, 3, 5));
    // Noon on a day with a negative day number, where the time fraction has to be taken away from
    // the day, not added to it.
    EXPECT_EQ(ISOStrToDateTime(QStringLiteral("1850-01-02T12:00:00"), u'T'), D(1850, 1, 2, 12));
}

TEST(VQDateUtilsTest, ISOStrToDateTimeRaisesConversionErrors)
{
    // Each text is read with T as the separator. Once the separator is there a full time must
    // follow it, so 10:00 without seconds is an error and not 10:00:00.
    const char *bad[] = {
        "2024-02-30", // no such day
        "2024-13-01",          "20x4-03-05", "",
        "2024-03-05T25:00:00", // no such hour
        "2024-03-05Tab:00:00",
        "2024-03-05T10:00", // seconds missing
    };
    for (const char *text : bad)
        EXPECT_THROW(ISOStrToDateTime(QString::fromUtf8(text), u'T'), EConvertError) << text;
}

TEST(VQDateUtilsTest, IsDateInPeriodWidensToWholeDaysOnlyWhenAsked)
{
    // Both limits are at noon, so that widening to whole days changes the result: midnight on 5
    // March lies before the start but inside its day.
    const TDateTime from = D(2024, 3, 5, 12);
    const TDateTime to = D(2024, 3, 7, 12);
    struct Case
    {
        bool WholeDays;
        TDateTime Date;
        bool Inside;
    };
    // Both limits belong to the period. With whole days it runs from 00:00 on 5 March to the last
    // millisecond of 7 March, and 8 March at 00:00 is already outside.
    const Case cases[] = {
        {false, D(2024, 3, 5, 12), true},  {false, D(2024, 3, 7, 12), true},
        {false, D(2024, 3, 5, 11), false}, {false, D(2024, 3, 7, 13), false},
        {true, D(2024, 3, 5), true},       {true, D(2024, 3, 7, 23, 59, 59, 999), true},
        {true, D(2024, 3, 8), false},      {true, D(2024, 3, 4, 23, 59, 59, 999), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsDateInPeriod(c.WholeDays, from, to, c.Date), c.Inside)
            << c.WholeDays << " " << c.Date.ToQDateTime().toString(Qt::ISODateWithMs).toStdString();
}

TEST(VQDateUtilsTest, IsDateInPeriodWholeDaysBeforeTheBaseDate)
{
    // Before 30 December 1899 the time fraction counts away from zero.
    const TDateTime day = D(1899, 12, 29);
    // 29 December 1899 is day -1 and 18:00 on it is -1.75, a smaller number than the day itself.
    // Comparing raw values would place the evening before its own midnight.
    EXPECT_TRUE(IsDateInPeriod(true, day, day, D(1899, 12, 29, 18)));
    EXPECT_FALSE(IsDateInPeriod(true, day, day, D(1899, 12, 30, 1)));
}

TEST(VQDateUtilsTest, PeriodsOverlap)
{
    struct Case
    {
        bool WholeDays;
        // A default TDateTime as an end marks the period as open.
        TDateTime Start1, End1, Start2, End2;
        bool Overlap;
    };
    const Case cases[] = {
        // An open end stands for 1 January 2099.
        {false, D(2024, 1, 1), TDateTime(), D(2030, 5, 1), D(2030, 6, 1), true},
        {false, D(2024, 1, 1), TDateTime(), D(2099, 1, 1, 0, 0, 1), D(2099, 6, 1), false},
        // Touching at one instant overlaps; one millisecond apart does not.
        {false, D(2024, 1, 1), D(2024, 2, 1, 12), D(2024, 2, 1, 12), D(2024, 3, 1), true},
        {false, D(2024, 1, 1), D(2024, 2, 1, 12), D(2024, 2, 1, 12, 0, 0, 1), D(2024, 3, 1), false},
        // Whole days: the same calendar day overlaps whatever the hours.
        {true, D(2024, 1, 1), D(2024, 2, 1, 8), D(2024, 2, 1, 20), D(2024, 3, 1), true},
        {true, D(2024, 1, 1), D(2024, 1, 31, 23), D(2024, 2, 1), D(2024, 3, 1), false},
        // One period inside the other.
        {false, D(2024, 1, 1), D(2024, 12, 31), D(2024, 5, 1), D(2024, 6, 1), true},
        {false, D(2024, 5, 1), D(2024, 6, 1), D(2024, 1, 1), D(2024, 12, 31), true},
        // Both open.
        {false, D(2024, 1, 1), TDateTime(), D(2025, 1, 1), TDateTime(), true},
    };
    // The index goes into the failure message because a case has no text of its own to identify
    // it.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(PeriodsOverlap(c.WholeDays, c.Start1, c.End1, c.Start2, c.End2), c.Overlap) << "case " << i;
    }
}

TEST(VQDateUtilsTest, SecondsToTimeRaisesFromADayOn)
{
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence 1:02:05.
    EXPECT_EQ(SecondsToTime(3725), TDateTime::EncodeTime(1, 2, 5, 0));
    EXPECT_EQ(SecondsToTime(0), TDateTime());
    EXPECT_EQ(SecondsToTime(86399), TDateTime::EncodeTime(23, 59, 59, 0));
    // 86399 is the last second of a day. The first value past it raises an error and does not wrap
    // round to midnight.
    EXPECT_THROW(SecondsToTime(86400), EConvertError);
    EXPECT_THROW(SecondsToTime(-1), EConvertError);
}

TEST(VQDateUtilsTest, FirstAndLastDayOfMonthAreAtMidnight)
{
    EXPECT_EQ(FirstDayOfMonth(D(2024, 2, 17, 15, 30)), D(2024, 2, 1));
    EXPECT_EQ(LastDayOfMonth(D(2024, 2, 17, 15, 30)), D(2024, 2, 29));
    EXPECT_EQ(LastDayOfMonth(D(2023, 2, 1)), D(2023, 2, 28));
    // 1900 divides by 100 but not by 400, so it is no leap year and its February ends on the 28th.
    EXPECT_EQ(LastDayOfMonth(D(1900, 2, 1)), D(1900, 2, 28));
    EXPECT_EQ(LastDayOfMonth(D(2024, 12, 31, 23, 59)), D(2024, 12, 31));
}

TEST(VQDateUtilsTest, IsDateWithinComparesWholeDays)
{
    // The hours are ignored on both sides: 23:00 is later than the limit of 01:00, yet it falls on
    // the same last day.
    EXPECT_TRUE(IsDateWithin(D(2024, 3, 7, 23), D(2024, 3, 5, 12), D(2024, 3, 7, 1)));
    EXPECT_TRUE(IsDateWithin(D(2024, 3, 5), D(2024, 3, 5, 12), D(2024, 3, 7, 1)));
    EXPECT_FALSE(IsDateWithin(D(2024, 3, 8), D(2024, 3, 5), D(2024, 3, 7, 23)));
}

TEST(VQDateUtilsTest, VarToDateDefTakesOnlyNonZeroDates)
{
    const TDateTime fallback = D(2000, 1, 1);
    EXPECT_EQ(VarToDateDef(Variant(D(2024, 3, 5)), fallback), D(2024, 3, 5));
    // A default TDateTime has the value zero, which counts as no date even though the variant
    // holds the date type.
    EXPECT_EQ(VarToDateDef(Variant(TDateTime()), fallback), fallback);
    EXPECT_EQ(VarToDateDef(Variant::Null(), fallback), fallback);
    EXPECT_EQ(VarToDateDef(Variant::Unassigned(), fallback), fallback);
    // 45356 is the day number of 5 March 2024, so the type of the variant decides here, not
    // whether its value could be read as a date.
    EXPECT_EQ(VarToDateDef(Variant(45356.0), fallback), fallback); // a number, not a date
    EXPECT_EQ(VarToDateDef(Variant("2024-03-05"), fallback), fallback);
}

} // namespace
