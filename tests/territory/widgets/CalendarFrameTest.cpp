// The calendar frame against the project's server: the month read once, the days outside the
// dates grey, running days coloured by their kind, list mode marking the days every line runs
// (and none when a line could not be read), and without a data module the marks alone.
#include "territory/widgets/calendar/CalendarFrame.h"

#include "core/objects/DatabaseItemList.h"
#include "server/methods/Privileges.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/widgets/calendar/InfoCalendar.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class CalendarFrame : public TServerGlobalsFixture
{
protected:
    CalendarFrame()
    {
        RegisterCalendarAndSymbolClasses();
        SeedDemo({server::SettingsTag});
        Frame.SetDmMain(DataModule.get());
    }
    QString Designation(const char *aTag)
    {
        return QString::number(server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT id FROM tt_ride_designations WHERE tag = ?1"), {QLatin1String(aTag)})));
    }
    std::vector<std::unique_ptr<TCalendar>> Month(int aYear, int aMonth)
    {
        std::vector<std::unique_ptr<TCalendar>> days;
        EXPECT_TRUE(TCalendar::ReadMonthFromDatabase(aYear, aMonth, days, DataModule.get()));
        return days;
    }
    const TDay &Cell(int aDay) { return Frame.Calendar()->Days().Item(aDay); }

    TframeCalendar Frame;
    const int Year = QDate::currentDate().year();
};

TEST_F(CalendarFrame, DaysBeforeTheStartAreGreyAndRunningSundaysBoldRed)
{
    Frame.Prepare(Designation("UW"), -1, QDate(Year, 3, 10), std::nullopt, 0, QDate(Year, 3, 15), QString());
    const QColor grey = Frame.palette().color(QPalette::Button);
    for (int day = 1; day <= 9; ++day)
        EXPECT_EQ(Cell(day).Color, grey) << day;
    for (const auto &day : Month(Year, 3)) {
        const int n = day->Day();
        if (n < 10)
            continue;
        if (day->DayOfWeek() == 7) {
            EXPECT_EQ(Cell(n).Color, day->SchoolBreaks()->Count() > 0 ? TframeCalendar::FreeSchoolHolidayColor
                                                                      : TframeCalendar::FreeDayColor)
                << n;
            EXPECT_TRUE(Cell(n).Font.bold());
            EXPECT_EQ(Cell(n).FontColor, TframeCalendar::HolidayFontColor);
        } else if (day->DayOfWeek() <= 5 && !day->Holyday()) {
            EXPECT_EQ(Cell(n).Color, Frame.palette().color(QPalette::Base)) << n; // does not run
        }
    }
    EXPECT_EQ(Frame.findChild<QLabel *>(QStringLiteral("pInfo"))->text(),
              QLocale(QLocale::Polish).standaloneMonthName(3, QLocale::LongFormat) + QStringLiteral(" %1").arg(Year));
}

TEST_F(CalendarFrame, AWinterSundayIsAquaAndTheMonthMovesByTheButtons)
{
    // Some province's winter break covers every Sunday from the third week of January on.
    Frame.Prepare(Designation("UW"), -1, std::nullopt, std::nullopt, 0, QDate(Year, 1, 5), QString());
    Frame.findChild<QPushButton *>(QStringLiteral("bitbtnNextMonth"))->click();
    ASSERT_EQ(Frame.Calendar()->Month(), 2);
    int sundays = 0;
    for (const auto &day : Month(Year, 2))
        if (day->DayOfWeek() == 7 && day->SchoolBreaks()->Count() > 0) {
            ++sundays;
            EXPECT_EQ(Cell(day->Day()).Color, TframeCalendar::FreeSchoolHolidayColor) << day->Day();
        }
    EXPECT_GT(sundays, 0);
    const qsizetype reads = Requests(QStringLiteral("GetDataSet")).size();
    Frame.findChild<QPushButton *>(QStringLiteral("bitbtnNextYear"))->click();
    EXPECT_EQ(Frame.Calendar()->Year(), Year + 1);
    EXPECT_EQ(Frame.Calendar()->Month(), 2);
    // The year change and the month change of one move: the month's days read once.
    int monthReads = 0;
    for (qsizetype i = reads; i < Requests(QStringLiteral("GetDataSet")).size(); ++i)
        if (Requests(QStringLiteral("GetDataSet")).at(i).body.contains("ADMIN_Calendar_Month"))
            ++monthReads;
    EXPECT_EQ(monthReads, 1);
}

TEST_F(CalendarFrame, ListModeMarksTheDaysEveryLineRuns)
{
    Frame.PrepareFromList({Designation("U"), Designation("UW")}, -1, std::nullopt, std::nullopt, 0, QDate(Year, 10, 1),
                          QString());
    for (const auto &day : Month(Year, 10)) {
        const bool weekend = day->DayOfWeek() >= 6 || day->Holyday();
        EXPECT_TRUE(Frame.Marks().Item(day->Day() - 1).Checked() == Variant(weekend)) << day->Day();
    }
}

TEST_F(CalendarFrame, ListModeWithALineTheServerDidNotAnswerLeavesTheMonthUnmarked)
{
    // The second line's read fails, the first one's succeeds; either way no day is shown as one
    // the lines do not run on.
    for (const int failing : {1, 0}) {
        const QString lines[] = {Designation("U"), Designation("UW")};
        server::Fault fault = server::Fault::respond("POST", "", 500, "Blad", "{}");
        fault.bodyContains = QStringLiteral("@DesignationsID=%1\\r\\n").arg(lines[failing]).toUtf8();
        Harness.AddFault(fault);
        Frame.PrepareFromList({lines[0], lines[1]}, -1, std::nullopt, std::nullopt, 0, QDate(Year, 10, 1), QString());
        for (int day = 1; day <= 31; ++day) {
            EXPECT_TRUE(Frame.Marks().Item(day - 1).Checked().IsEmptyOrNull()) << failing << " " << day;
            EXPECT_EQ(Cell(day).Color, Frame.palette().color(QPalette::Button)) << failing << " " << day;
        }
        Harness.Server().faults().clear();
        // Read again once the server answers: the marks come back.
        Frame.PrepareFromList({lines[0], lines[1]}, -1, std::nullopt, std::nullopt, 0, QDate(Year, 10, 1), QString());
        int marked = 0;
        for (int day = 1; day <= 31; ++day)
            marked += Frame.Marks().Item(day - 1).Checked() == Variant(true) ? 1 : 0;
        EXPECT_GT(marked, 0) << failing;
    }
}

TEST(CalendarFrameAlone, WithoutADataModuleTheDatesMarkButNothingIsColoured)
{
    RegisterCalendarAndSymbolClasses();
    TframeCalendar frame;
    frame.Prepare(QStringLiteral("1"), -1, QDate(2024, 5, 10), QDate(2024, 5, 20), 0, QDate(2024, 5, 1), QString());
    for (int day = 1; day <= 31; ++day) {
        EXPECT_TRUE(frame.Marks().Item(day - 1).Checked() == Variant(day >= 10 && day <= 20)) << day;
        EXPECT_FALSE(frame.Calendar()->Days().Item(day).Color.isValid()) << day;
    }
}

} // namespace
