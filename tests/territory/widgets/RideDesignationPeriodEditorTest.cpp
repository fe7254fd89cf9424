// The period calendar of a ride designation: the months it shows, painting days with Ctrl and
// Shift clicks, the grid's state cells, and against the project's server the painting turned into
// periods and links, a link reaching before the rows split, a failed lookup that leaves the links as
// they were, new periods stored only by a save that succeeds, and overlapping links shown as the
// server runs them.
#include "territory/widgets/calendar/RideDesignationPeriodCalendarEditor.h"

#include "core/objects/DatabaseItemList.h"
#include "server/methods/Privileges.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/model/CalendarDates.h"
#include "territory/widgets/calendar/InfoCalendar.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "ui/lists/DBGridEx.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TDateTime PeriodTestDay(int aYear, int aMonth, int aDay)
{
    return TDateTime::FromQDate(QDate(aYear, aMonth, aDay));
}

void AddLink(TRideDesignation &aDesignation, const QDate &aFrom, const QDate &aTo, bool aRun, bool aAlways)
{
    auto link = Create<TRideDesignationPeriodInDesignation>();
    link->RideDesignationPeriod()->SetValidFrom(TDateTime::FromQDate(aFrom));
    link->RideDesignationPeriod()->SetValidTo(TDateTime::FromQDate(aTo));
    link->SetRun(aRun);
    link->SetAlwaysRun(aAlways);
    aDesignation.CalendarPeriods()->Add(std::move(link));
}

const TRideDesignationPeriodInDesignation &LinkAt(const TRideDesignation &aDesignation, int aIndex)
{
    return static_cast<const TRideDesignationPeriodInDesignation &>(*aDesignation.CalendarPeriods()->Items(aIndex));
}

QPoint CellOfDay(const TInfoCalendar &aCalendar, int aDay)
{
    for (int row = 1; row <= 6; ++row)
        for (int col = 0; col < 7; ++col) {
            const QPoint centre = aCalendar.CellRect(col, row).center();
            if (aCalendar.MouseToDay(centre) == aDay)
                return centre;
        }
    return {};
}

class PeriodCalendarPainting : public ::testing::Test
{
protected:
    PeriodCalendarPainting()
    {
        RegisterCalendarAndSymbolClasses();
        Designation = Create<TRideDesignation>();
        Frame.SetToday(QDate(2025, 3, 15));
        Frame.resize(800, 400);
    }
    std::unique_ptr<TRideDesignation> Designation;
    TframeRideDesignationPeriodCalendarEditor Frame;
};

TEST_F(PeriodCalendarPainting, TheMonthsRunFromTheFirstLinkOrHalfAYearBackToAYearAhead)
{
    struct TCase
    {
        const char *What;
        QDate FirstLink; // invalid: no link
        int FirstId;
        int LastId;
    };
    const TCase cases[] = {
        {"no link", QDate(), 202409, 202603},
        {"a link in 2023", QDate(2023, 5, 10), 202305, 202603},
        // Further ahead than a year: the range reaches the link rather than stay empty.
        {"a link in 2027", QDate(2027, 8, 2), 202708, 202708},
    };
    for (const TCase &c : cases) {
        auto designation = Create<TRideDesignation>();
        if (c.FirstLink.isValid())
            AddLink(*designation, c.FirstLink, c.FirstLink, true, false);
        Frame.PrepareInterface(designation.get(), false, {});
        TClientDataSet &months = Frame.Months();
        months.First();
        EXPECT_EQ(months.FieldByName(QStringLiteral("id")).AsInteger(), c.FirstId) << c.What;
        months.Last();
        EXPECT_EQ(months.FieldByName(QStringLiteral("id")).AsInteger(), c.LastId) << c.What;
        if (c.FirstLink.isValid()) {
            EXPECT_EQ(Frame.DayState(c.FirstLink.year(), c.FirstLink.month(), c.FirstLink.day()), rdsRide) << c.What;
        }
    }
    // Without a link the grid opens on the current month, its month text two digits.
    Frame.PrepareInterface(Designation.get(), false, {});
    EXPECT_EQ(Frame.Months().RecordCount(), 19);
    EXPECT_EQ(Frame.Months().FieldByName(QStringLiteral("month")).AsString(), QStringLiteral("03"));
    EXPECT_EQ(Frame.Calendar()->Year(), 2025);
    EXPECT_EQ(Frame.Calendar()->Month(), 3);
}

TEST_F(PeriodCalendarPainting, CtrlPaintsOrClearsADayAndShiftARangeEitherWay)
{
    Frame.PrepareInterface(Designation.get(), false, {});
    Frame.SetChosenState(rdsNotRide);
    // Through the calendar's own mouse presses.
    QTest::mouseClick(Frame.Calendar(), Qt::LeftButton, Qt::ControlModifier, CellOfDay(*Frame.Calendar(), 5));
    EXPECT_EQ(Frame.DayState(2025, 3, 5), rdsNotRide);
    EXPECT_EQ(Frame.Calendar()->Days().Item(5).Color, Frame.StateColor(rdsNotRide));
    EXPECT_EQ(Frame.Calendar()->Days().Item(5).FontColor, QColor(Qt::white));
    QTest::mouseClick(Frame.Calendar(), Qt::LeftButton, Qt::ControlModifier, CellOfDay(*Frame.Calendar(), 5));
    EXPECT_EQ(Frame.DayState(2025, 3, 5), rdsNone);
    EXPECT_EQ(Frame.Calendar()->Days().Item(5).Color, Frame.StateColor(rdsNone));
    // A plain click paints nothing.
    QTest::mouseClick(Frame.Calendar(), Qt::LeftButton, Qt::NoModifier, CellOfDay(*Frame.Calendar(), 6));
    EXPECT_EQ(Frame.DayState(2025, 3, 6), rdsNone);

    Frame.SetChosenState(rdsRide);
    Frame.MarkDay(20, Qt::ShiftModifier);
    EXPECT_EQ(Frame.DayState(2025, 3, 20), rdsNone); // the first click only remembers
    Frame.MarkDay(10, Qt::ShiftModifier);
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(Frame.DayState(2025, 3, day), day >= 10 && day <= 20 ? rdsRide : rdsNone) << day;
    // A range ending on a day of the chosen state clears it; the day of another month (0) is
    // ignored and leaves the pending range alone.
    Frame.MarkDay(12, Qt::ShiftModifier);
    Frame.MarkDay(0, Qt::ShiftModifier);
    Frame.MarkDay(14, Qt::ShiftModifier);
    for (int day = 10; day <= 20; ++day)
        EXPECT_EQ(Frame.DayState(2025, 3, day), day >= 12 && day <= 14 ? rdsNone : rdsRide) << day;

    Frame.SetChosenState(rdsNeverRide);
    Frame.MarkDay(31, Qt::ControlModifier);
    Frame.Months().Locate(QStringLiteral("id"), Variant(202503));
    const quint32 march = static_cast<quint32>(Frame.Months().CurrentRecord());
    EXPECT_TRUE(Frame.RowHasState(march, rdsRide));
    EXPECT_TRUE(Frame.RowHasState(march, rdsNeverRide));
    EXPECT_FALSE(Frame.RowHasState(march, rdsRideAlways));
    EXPECT_FALSE(Frame.RowHasState(march, rdsNotRide));

    // Read-only: nothing is painted.
    Frame.PrepareInterface(Designation.get(), true, {});
    Frame.MarkDay(3, Qt::ControlModifier);
    EXPECT_EQ(Frame.DayState(2025, 3, 3), rdsNone);
}

TEST_F(PeriodCalendarPainting, ClearingTheCalendarEmptiesEveryMonth)
{
    AddLink(*Designation, QDate(2025, 1, 1), QDate(2025, 6, 30), false, true);
    Frame.PrepareInterface(Designation.get(), false, {});
    EXPECT_EQ(Frame.DayState(2025, 4, 10), rdsNeverRide);
    Frame.ClearAllCalendar();
    EXPECT_EQ(Frame.DayState(2025, 4, 10), rdsNone);
    EXPECT_EQ(Frame.DayState(2025, 1, 1), rdsNone);
}

class PeriodCalendarSave : public TServerGlobalsFixture
{
protected:
    PeriodCalendarSave()
    {
        RegisterCalendarAndSymbolClasses();
        Designation = Create<TRideDesignation>();
        Designation->SetdmMain(DataModule.get());
        Frame.SetdmMain(DataModule.get());
        Frame.SetToday(QDate(2025, 1, 15));
    }
    std::unique_ptr<TRideDesignation> Designation;
    TframeRideDesignationPeriodCalendarEditor Frame;
};

TEST_F(PeriodCalendarSave, DaysAcrossAMonthEndBecomeOnePeriodStoredOnTheServer)
{
    SeedDemo({server::SettingsTag});
    Frame.PrepareInterface(Designation.get(), false, {});
    Frame.SetChosenState(rdsRide);
    Frame.MarkDay(30, Qt::ShiftModifier);
    Frame.MarkDay(31, Qt::ShiftModifier);
    ASSERT_TRUE(Frame.GoToMonth(2025, 2));
    Frame.MarkDay(1, Qt::ControlModifier);
    Frame.SetChosenState(rdsRideAlways);
    Frame.MarkDay(10, Qt::ControlModifier);

    ASSERT_TRUE(Frame.Validate());
    Frame.GetValuesFromInterface(Designation.get());
    ASSERT_EQ(Designation->CalendarPeriods()->Count(), 2);
    const auto &first = LinkAt(*Designation, 0);
    EXPECT_EQ(first.RideDesignationPeriod()->Caption(), QStringLiteral("30.01.2025 - 01.02.2025"));
    EXPECT_TRUE(first.Run());
    EXPECT_FALSE(first.AlwaysRun());
    // New periods travel with their links and are stored by the designation's save.
    EXPECT_EQ(first.ParentId(), 0);
    const auto &second = LinkAt(*Designation, 1);
    EXPECT_EQ(second.RideDesignationPeriod()->Caption(), QStringLiteral("10.02.2025"));
    EXPECT_TRUE(second.Run() && second.AlwaysRun());

    // The designation saved and read back shows the same painting.
    Designation->SetDesignationTag(QStringLiteral("OK1"));
    Designation->SetName(QStringLiteral("Okresy"));
    Designation->SetDesignationType(1);
    ASSERT_TRUE(Designation->WriteToDatabase());
    EXPECT_GT(first.ParentId(), 0);
    EXPECT_EQ(first.ParentId(), TRideDesignationPeriod::IdFromPeriod(PeriodTestDay(2025, 1, 30),
                                                                     PeriodTestDay(2025, 2, 1), DataModule.get()));
    auto read = Create<TRideDesignation>();
    read->SetdmMain(DataModule.get());
    read->SetId(Designation->Id());
    ASSERT_TRUE(read->ReadSubItems());
    Frame.PrepareInterface(read.get(), false, {});
    EXPECT_EQ(Frame.DayState(2025, 1, 30), rdsRide);
    EXPECT_EQ(Frame.DayState(2025, 2, 1), rdsRide);
    EXPECT_EQ(Frame.DayState(2025, 2, 10), rdsRideAlways);
    EXPECT_EQ(Frame.DayState(2025, 2, 2), rdsNone);

    // Cleared days drop their stored links at the next save.
    Frame.ClearAllCalendar();
    ASSERT_TRUE(Frame.Validate());
    Frame.GetValuesFromInterface(read.get());
    ASSERT_EQ(read->CalendarPeriods()->Count(), 2);
    EXPECT_TRUE(LinkAt(*read, 0).Deleted());
    EXPECT_TRUE(LinkAt(*read, 1).Deleted());
}

TEST_F(PeriodCalendarSave, ALinkReachingBeforeTheMonthsKeepsItsEarlierPart)
{
    SeedDemo({server::SettingsTag});
    // The rows start at the first link's month, January; the second link began in November.
    AddLink(*Designation, QDate(2025, 1, 1), QDate(2025, 3, 31), true, false);
    AddLink(*Designation, QDate(2024, 11, 1), QDate(2025, 2, 28), false, false);
    Frame.PrepareInterface(Designation.get(), false, {});
    EXPECT_EQ(Frame.DayState(2025, 2, 28), rdsNotRide);
    EXPECT_EQ(Frame.DayState(2025, 3, 1), rdsRide);

    ASSERT_TRUE(Frame.Validate());
    Frame.GetValuesFromInterface(Designation.get());
    QStringList live;
    for (const TDatabaseItem *item : *Designation->CalendarPeriods()) {
        const auto *link = static_cast<const TRideDesignationPeriodInDesignation *>(item);
        if (!link->Deleted())
            live << link->RideDesignationPeriod()->Caption() +
                        (link->Run() ? QStringLiteral(" K") : QStringLiteral(" NK"));
    }
    live.sort();
    EXPECT_EQ(live,
              (QStringList{QStringLiteral("01.01.2025 - 28.02.2025 NK"), QStringLiteral("01.03.2025 - 31.03.2025 K"),
                           QStringLiteral("01.11.2024 - 31.12.2024 NK")}));
}

TEST_F(PeriodCalendarSave, AFailedLookupKeepsTheLinksAndTheWindow)
{
    SeedDemo({server::SettingsTag});
    server::Fault lookup = server::Fault::respond("POST", "", 500, "Blad", "{}");
    lookup.bodyContains = "2025-01-25";
    auto designation = Create<TRideDesignation>();
    designation->SetdmMain(DataModule.get());
    AddLink(*designation, QDate(2025, 1, 5), QDate(2025, 1, 6), true, false);
    Frame.PrepareInterface(designation.get(), false, {});
    Frame.SetChosenState(rdsNotRide);
    Frame.MarkDay(20, Qt::ControlModifier);
    Frame.MarkDay(25, Qt::ControlModifier);
    Harness.AddFault(lookup);
    Messages.Errors.clear();

    EXPECT_FALSE(Frame.Validate());
    EXPECT_EQ(Messages.Errors, QStringList{TframeRideDesignationPeriodCalendarEditor::SaveFailedMessage});
    // The window stays open with the designation's links as they were.
    ASSERT_EQ(designation->CalendarPeriods()->Count(), 1);
    EXPECT_FALSE(LinkAt(*designation, 0).Deleted());
    EXPECT_EQ(LinkAt(*designation, 0).RideDesignationPeriod()->Caption(), QStringLiteral("05.01.2025 - 06.01.2025"));
}

TEST_F(PeriodCalendarSave, NewPeriodsAreStoredOnlyByASaveThatSucceeds)
{
    SeedDemo({server::SettingsTag});
    const auto periods = [this] {
        return server::toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designation_periods")));
    };
    const qint64 before = periods();
    Designation->SetDesignationTag(QStringLiteral("NP"));
    Designation->SetName(QStringLiteral("Nowe okresy"));
    Designation->SetDesignationType(1);
    Frame.PrepareInterface(Designation.get(), false, {});
    Frame.SetChosenState(rdsRide);
    Frame.MarkDay(20, Qt::ControlModifier);
    Frame.SetChosenState(rdsNeverRide);
    Frame.MarkDay(25, Qt::ControlModifier);

    // Validating writes nothing; a save the server refuses leaves nothing either.
    ASSERT_TRUE(Frame.Validate());
    Frame.GetValuesFromInterface(Designation.get());
    EXPECT_EQ(periods(), before);
    ASSERT_EQ(Designation->CalendarPeriods()->Count(), 2);
    EXPECT_EQ(LinkAt(*Designation, 0).ParentId(), 0);
    Harness.AddFault(server::Fault::respond("POST", "SetRideDesignation", 500, "Blad", "{}"));
    EXPECT_FALSE(Designation->WriteToDatabase());
    EXPECT_EQ(periods(), before);

    // The same save once the server takes it stores both periods with their links.
    Harness.Server().faults().clear();
    ASSERT_TRUE(Designation->WriteToDatabase());
    EXPECT_EQ(periods(), before + 2);
    EXPECT_GT(LinkAt(*Designation, 0).ParentId(), 0);
    EXPECT_EQ(
        LinkAt(*Designation, 1).ParentId(),
        TRideDesignationPeriod::IdFromPeriod(PeriodTestDay(2025, 1, 25), PeriodTestDay(2025, 1, 25), DataModule.get()));

    // Saved again unchanged, the stored periods are looked up, read and kept, never doubled.
    Frame.PrepareInterface(Designation.get(), false, {});
    ASSERT_TRUE(Frame.Validate());
    Frame.GetValuesFromInterface(Designation.get());
    ASSERT_TRUE(Designation->WriteToDatabase());
    EXPECT_EQ(periods(), before + 2);
}

TEST_F(PeriodCalendarSave, OverlappingLinksShowTheDaysTheServerRunsOn)
{
    SeedDemo({server::SettingsTag});
    // Listed so that a later link overwriting an earlier one would show something else.
    AddLink(*Designation, QDate(2025, 1, 5), QDate(2025, 1, 6), false, false);  // nie kursuje
    AddLink(*Designation, QDate(2025, 1, 8), QDate(2025, 1, 9), false, true);   // nigdy nie kursuje
    AddLink(*Designation, QDate(2025, 1, 1), QDate(2025, 1, 10), true, false);  // kursuje
    AddLink(*Designation, QDate(2025, 1, 8), QDate(2025, 1, 8), true, true);    // zawsze kursuje
    AddLink(*Designation, QDate(2025, 1, 12), QDate(2025, 1, 12), true, false); // kursuje
    AddLink(*Designation, QDate(2025, 1, 12), QDate(2025, 1, 12), true, true);  // zawsze kursuje
    Designation->SetDesignationTag(QStringLiteral("NA"));
    Designation->SetName(QStringLiteral("Nakładanie"));
    Designation->SetDesignationType(1);
    ASSERT_TRUE(Designation->WriteToDatabase());
    Frame.PrepareInterface(Designation.get(), false, {});
    const int expected[] = {rdsRide, rdsRide,      rdsRide,      rdsRide, rdsNotRide, rdsNotRide,
                            rdsRide, rdsNeverRide, rdsNeverRide, rdsRide, rdsNone,    rdsRideAlways};
    TCalendarDates marks;
    marks.ReadDesignations(2025, 1, QString::number(Designation->Id()), -1, QString(), DataModule.get());
    for (int day = 1; day <= 12; ++day) {
        const int state = Frame.DayState(2025, 1, day);
        EXPECT_EQ(state, expected[day - 1]) << day;
        // Without day rules the designation runs exactly on the days its periods say it runs.
        const bool runs = state == rdsRide || state == rdsRideAlways;
        EXPECT_EQ(marks.Checked(PeriodTestDay(2025, 1, day)) == Variant(true), runs) << day;
    }
}

} // namespace
