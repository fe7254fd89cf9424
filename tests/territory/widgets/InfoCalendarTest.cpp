// The month calendar: where the 1st lands, the other months' cells, the moves across month and
// year ends, the ignored parts, the events of a change and the read-only clicks.
#include "territory/widgets/calendar/InfoCalendar.h"

#include "platform/exceptions/Exceptions.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the calendar widget through date setters, month and year moves and simulated clicks, then
// reads back cell texts, the current date and signal counts. Row 0 of the grid holds the weekday
// names and rows 1 to 6 the days. Each test gets a fresh widget with Monday in the first column,
// but the steps inside a test build on each other, because a new date or week start changes which
// day a cell shows.
class InfoCalendar : public ::testing::Test
{
protected:
    InfoCalendar()
    {
        Calendar.resize(7 * 30, 7 * 20);
        Calendar.SetStartOfWeek(1);
    }
    // The cell (col, row) showing day aDay of the month shown.
    std::pair<int, int> CellOf(int aDay) const
    {
        // A number can appear twice, once for a neighbouring month. In September 2024, 26 in row 1
        // belongs to August and is refused by the aDay < 8 test, so the match is row 5. The last
        // two rows accept only days above 20, which shuts out the next month's first days.
        for (int row = 1; row <= 6; ++row)
            for (int col = 0; col < 7; ++col)
                if (Calendar.CellText(col, row) == QString::number(aDay) && (row > 1 || aDay < 8) &&
                    (row < 5 || aDay > 20))
                    return {col, row};
        return {-1, -1};
    }
    void ClickCell(int aCol, int aRow)
    {
        QTest::mouseClick(&Calendar, Qt::LeftButton, {}, Calendar.CellRect(aCol, aRow).center());
    }

    TInfoCalendar Calendar;
};

TEST_F(InfoCalendar, TheFirstLandsInTheFirstWeekRow)
{
    // April 2024 starts on a Monday, September 2024 on a Sunday.
    Calendar.SetCalendarDate(QDate(2024, 4, 10));
    EXPECT_EQ(Calendar.CellText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(Calendar.CellText(6, 5), QStringLiteral("5")); // 29, 30 April then 1..5 May
    Calendar.SetCalendarDate(QDate(2024, 9, 10));
    EXPECT_EQ(Calendar.CellText(6, 1), QStringLiteral("1"));
    EXPECT_EQ(Calendar.CellText(0, 1), QStringLiteral("26")); // 26..31 August before it
    EXPECT_EQ(Calendar.CellText(5, 1), QStringLiteral("31"));
    EXPECT_EQ(Calendar.CellText(0, 0), QStringLiteral("Pn"));
    EXPECT_EQ(Calendar.CellText(6, 0), QStringLiteral("N"));
    Calendar.SetStartOfWeek(0); // Sunday first: the 1st opens the week
    EXPECT_EQ(Calendar.CellText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(Calendar.CellText(0, 0), QStringLiteral("N"));

    // Monday must lead again before the next check: with Sunday first, cell (0, 1) holds the 1st
    // and would not go blank.
    Calendar.SetStartOfWeek(1);
    Calendar.SetShowOtherMonths(false);
    EXPECT_TRUE(Calendar.CellText(0, 1).isEmpty());
    const QDate before = Calendar.CalendarDate();
    ClickCell(0, 1); // an empty cell cannot be selected
    EXPECT_EQ(Calendar.CalendarDate(), before);
}

TEST_F(InfoCalendar, MovesKeepTheDayWithinTheMonth)
{
    // A day that the target month lacks becomes its last day, so 31 January moves to 29 February
    // in 2024 but to 28 February in 2023.
    const struct
    {
        QDate from;
        void (TInfoCalendar::*move)();
        QDate to;
    } cases[] = {
        {QDate(2024, 1, 31), &TInfoCalendar::NextMonth, QDate(2024, 2, 29)},
        {QDate(2023, 1, 31), &TInfoCalendar::NextMonth, QDate(2023, 2, 28)},
        {QDate(2024, 3, 31), &TInfoCalendar::PrevMonth, QDate(2024, 2, 29)},
        {QDate(2024, 12, 15), &TInfoCalendar::NextMonth, QDate(2025, 1, 15)},
        {QDate(2024, 2, 29), &TInfoCalendar::NextYear, QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), &TInfoCalendar::PrevYear, QDate(2023, 2, 28)},
    };
    for (const auto &c : cases) {
        Calendar.SetCalendarDate(c.from);
        (Calendar.*c.move)();
        // Two rows start on 2024-02-29; the expected date in the failure output tells them apart.
        EXPECT_EQ(Calendar.CalendarDate(), c.to) << c.from.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(InfoCalendar, IgnoredPartsFireNothingAndChangesWithinAMonthKeepTheColours)
{
    Calendar.SetCalendarDate(QDate(2024, 5, 10));
    Calendar.Days().Item(12).Color = Qt::cyan;
    // The spies are attached after the setup, so its signals are not counted. Counts then add up
    // to the end of the test.
    QSignalSpy before(&Calendar, &TInfoCalendar::BeforeChange);
    QSignalSpy changed(&Calendar, &TInfoCalendar::Change);
    QSignalSpy month(&Calendar, &TInfoCalendar::MonthChange);
    QSignalSpy year(&Calendar, &TInfoCalendar::YearChange);
    Calendar.SetMonth(13);
    Calendar.SetDay(0);
    Calendar.SetDay(32);
    EXPECT_EQ(before.count() + changed.count() + month.count(), 0);
    EXPECT_EQ(Calendar.CalendarDate(), QDate(2024, 5, 10));

    Calendar.SetDay(20);
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(month.count(), 0);
    EXPECT_EQ(Calendar.Days().Item(12).Color, QColor(Qt::cyan));
    EXPECT_FALSE(Calendar.UseCurrentDate());

    // Going from May to June rebuilds the day items: the colour on day 12 is lost and 30 items
    // remain, so asking for 31 throws.
    Calendar.SetMonth(6);
    EXPECT_EQ(month.count(), 1);
    EXPECT_EQ(year.count(), 0);
    EXPECT_FALSE(Calendar.Days().Item(12).Color.isValid());
    EXPECT_EQ(Calendar.Days().Count(), 30);
    EXPECT_THROW(Calendar.Days().Item(31), EListError);
    Calendar.SetYear(2025);
    EXPECT_EQ(year.count(), 1);
}

TEST_F(InfoCalendar, ClicksSelectDaysOfThisAndTheNeighbouringMonths)
{
    Calendar.SetCalendarDate(QDate(2024, 9, 10));
    // 16 September 2024 is the Monday of row 4, so the 18th is found at column 2, row 4.
    const auto [col, row] = CellOf(18);
    ClickCell(col, row);
    EXPECT_EQ(Calendar.CalendarDate(), QDate(2024, 9, 18));
    ClickCell(0, 1); // 26 August
    EXPECT_EQ(Calendar.CalendarDate(), QDate(2024, 8, 26));

    Calendar.SetReadOnly(true);
    // The click on 26 August switched the grid to August, so the cell must be looked up again: the
    // 5th is now at column 0, row 2.
    const auto [c2, r2] = CellOf(5);
    ClickCell(c2, r2);
    EXPECT_EQ(Calendar.CalendarDate(), QDate(2024, 8, 26));
    // Read-only blocks selection but not the lookup of a day by position; a header cell gives 0.
    EXPECT_EQ(Calendar.MouseToDay(Calendar.CellRect(c2, r2).center()), 5);
    EXPECT_EQ(Calendar.MouseToDay(Calendar.CellRect(3, 0).center()), 0);
}

} // namespace
