// The month of day marks: its days as the year and month are set, and the marks the server
// computes for designations read over real sockets, a failed read leaving them unknown.
#include "territory/model/CalendarDates.h"

#include "server/base/ServerError.h"
#include "server/methods/Calendar.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Days exist only once both year and month are set, so the order of the two setters doesn't
// matter. A changed year builds new, unmarked days.
TEST(CalendarDates, DaysFollowYearAndMonth)
{
    TCalendarDates dates;
    dates.SetMonth(2);
    EXPECT_EQ(dates.Count(), 0); // Month before Year
    dates.SetYear(2024);
    // 2024 is a leap year, and Item counts from 0, so index 28 is 29 February.
    ASSERT_EQ(dates.Count(), 29);
    EXPECT_EQ(dates.Item(28).Date().ToQDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(dates.Item(0).Checked().IsUnassigned());
    dates.SetChecked(TDateTime::FromQDate(QDate(2024, 2, 3)), true);
    dates.SetYear(2024); // unchanged: days and marks kept
    EXPECT_TRUE(dates.Checked(TDateTime::FromQDate(QDate(2024, 2, 3))) == Variant(true));
    // A different year drops the mark set on 3 February (index 2) along with the old days.
    dates.SetYear(2023);
    EXPECT_EQ(dates.Count(), 28);
    EXPECT_TRUE(dates.Item(2).Checked().IsUnassigned());
    // Lookup by date throws for a day outside the current month instead of answering with an unset
    // mark.
    EXPECT_THROW(static_cast<void>(dates.Checked(TDateTime::FromQDate(QDate(2024, 3, 31)))), EListError);
    dates.Clear();
    EXPECT_EQ(dates.Count(), 0);
    EXPECT_EQ(dates.Year(), 0);
}

class CalendarDatesServer : public TServerGlobalsFixture
{
protected:
    CalendarDatesServer() { SeedDemo({server::SettingsTag}); }
    qint64 DemoDesignation(const char *aTag)
    {
        // Ids come from the seeded store, so tests look them up by tag instead of fixing numbers.
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT id FROM tt_ride_designations WHERE tag = ?1"), {QLatin1String(aTag)}));
    }
    QString LastParams() const
    {
        // With no such request the result is an empty string, so a comparison fails normally
        // instead of calling last() on an empty list.
        const QList<server::JournalEntry> opened = Requests(QStringLiteral("GetDataSet"));
        return opened.isEmpty() ? QString()
                                : QJsonDocument::fromJson(opened.last().body).object().value("params").toString();
    }
};

TEST_F(CalendarDatesServer, TheMarksAreTheDaysTheServerComputes)
{
    const qint64 saturdays = DemoDesignation("6");
    ASSERT_GT(saturdays, 0);
    const int year = QDate::currentDate().year();
    TCalendarDates dates;
    dates.ReadDesignations(year, 3, QString::number(saturdays), -1, QString(), DataModule.get());
    ASSERT_EQ(dates.Count(), 31);
    for (int day = 1; day <= 31; ++day) {
        const QDate date(year, 3, day);
        // The expected weekday comes from QDate, so the check holds in whichever year it runs.
        // Other days must hold false, not stay unset.
        EXPECT_TRUE(dates.Item(day - 1).Checked() == Variant(date.dayOfWeek() == Qt::Saturday)) << day;
    }
    // arg(year) fills both %1 places. The -1 and the empty string passed above go out as
    // parameters without a value.
    EXPECT_EQ(LastParams(), QStringLiteral("@DateFromStr=%1-03-01 00:00:00.000\r\n@DateToStr=%1-03-31 23:59:59.997\r\n"
                                           "@DesignationsID=%2\r\n@Province_ID=\r\n@JsonParams=")
                                .arg(year)
                                .arg(saturdays));

    dates.ReadCompareDesignations(year, 3, QString::number(saturdays), 1, 0, DataModule.get());
    // The comparing call's text stops after the empty @Province_ID, with no @JsonParams behind it.
    EXPECT_TRUE(LastParams().endsWith(QStringLiteral("@TabNumber=1\r\n@Province_ID=")));

    // A server that fails: the marks are unknown, not "does not run".
    Harness.Server().procedures().add(QStringLiteral("TT_RideDesignationDateGetForMultipleDesignations"),
                                      [](const server::ProcCall &) -> server::ProcResult {
                                          throw server::ServerError(500, "Internal Server Error",
                                                                    QStringLiteral("awaria"));
                                      });
    // April has 30 days where March had 31, so the count shows that the days were rebuilt although
    // the read failed.
    dates.ReadDesignations(year, 4, QString::number(saturdays), -1, QString(), DataModule.get());
    ASSERT_EQ(dates.Count(), 30);
    // Null stands apart from false here: a caller can tell "not known" from "does not run".
    for (int day = 0; day < 30; ++day)
        EXPECT_TRUE(dates.Item(day).Checked().IsNull()) << day;
}

} // namespace
