// The ride designation editor as the registry opens it for a demo designation, on the smallest
// desk screen (1366 x 768) under a window manager: within the screen, a version added, days painted
// on the period calendar with Ctrl and Shift clicks and the preview month, each saved as a PNG for a
// look; the preview copy is gone after the window closes.
#include "server/methods/Privileges.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/widgets/calendar/DBClassesCalendarAndSymbolHelper.h"
#include "territory/widgets/calendar/InfoCalendar.h"
#include "territory/widgets/calendar/RideDesignationEditorFrame.h"
#include "territory/widgets/calendar/RideDesignationPeriodCalendarEditor.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/SmallScreen.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The constructor fills the demo database and registers the editors, so that the test can open a
// real window through UserEdit. That call blocks while the window is open, so the clicks, checks
// and photographs run inside the TOnModal handler. What can be judged only after closing, such as
// the preview row, is checked once UserEdit has returned.
class DesignationEditorSmallScreen : public TServerGlobalsFixture
{
protected:
    DesignationEditorSmallScreen()
    {
        RegisterCalendarAndSymbolClasses();
        SeedDemo({server::SettingsTag});
        TScreenRegistry screens = Screens();
        RegisterCalendarAndSymbolEditors(screens);
    }

    // Pending events are handled before the grab, so the picture shows the result of the last
    // click. A failed save is recorded with its path, and the walk goes on.
    void Photograph(QWidget &aWindow, const char *aName)
    {
        QApplication::processEvents();
        const QString path = ScreenshotPath(QString::fromUtf8(aName) + ".png");
        EXPECT_TRUE(SaveScreenshot(aWindow.grab().toImage(), path)) << path.toStdString();
    }
};

// Turns MouseToDay round by probing the centres of 42 cells, rows 1 to 6 by columns 0 to 6, until
// one answers with the wanted day.
QPoint DayCell(const TInfoCalendar &aCalendar, int aDay)
{
    for (int row = 1; row <= 6; ++row)
        for (int col = 0; col < 7; ++col)
            if (aCalendar.MouseToDay(aCalendar.CellRect(col, row).center()) == aDay)
                return aCalendar.CellRect(col, row).center();
    // QTest::mouseClick takes a null point as the widget's centre, so ask only for days the shown
    // month has.
    return {};
}

TEST_F(DesignationEditorSmallScreen, AVersionAddedDaysPaintedAndThePreviewMonth)
{
    const qint64 id = server::toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT id FROM tt_ride_designations WHERE tag = 'S' AND designation_type = 1")));
    ASSERT_GT(id, 0);
    auto designation = Create<TRideDesignation>();
    designation->SetdmMain(DataModule.get());
    designation->SetId(static_cast<int>(id));
    designation->SetDesignationType(1);
    designation->SetDesignationTag(QStringLiteral("S"));
    designation->SetName(QStringLiteral("Kursuje w dni nauki szkolnej"));
    designation->SetShortName(QStringLiteral("Kursuje w dni nauki szkolnej"));
    ASSERT_TRUE(designation->ReadSubItems());

    // Lives outside the handler because the row count after closing needs it.
    int previewId = 0;
    TOnModal<TfrmBaseEditor> walk([&](TfrmBaseEditor &aWindow) {
        auto *frame = qobject_cast<TframeRideDesignation *>(aWindow.Frame());
        ASSERT_NE(frame, nullptr);
        if (ShownOnDisplay(aWindow))
            ExpectWithinSmallScreen(aWindow, "small-screen-designation-code");
        const QDate today = QDate::currentDate();
        // Always the first of the next month: any day in December 2024 gives 1 January 2025.
        frame->AddVersion(QDate(today.year(), today.month(), 1).addMonths(1));
        frame->PanelButton(60, 1)->click(); // Saturdays too
        Photograph(aWindow, "small-screen-designation-version");

        auto *tabs = frame->findChild<QTabWidget *>(QStringLiteral("pctrlCode"));
        tabs->setCurrentWidget(frame->findChild<QWidget *>(QStringLiteral("tsPeriodsCalendar")));
        // Lets the newly shown tab settle before DayCell asks the calendar for its cell
        // rectangles.
        QApplication::processEvents();
        TframeRideDesignationPeriodCalendarEditor *periods = frame->PeriodsFrame();
        TInfoCalendar *calendar = periods->Calendar();
        // The chosen state is what the following clicks paint, so it has to be set before them.
        periods->SetChosenState(rdsNotRide);
        QTest::mouseClick(calendar, Qt::LeftButton, Qt::ControlModifier, DayCell(*calendar, 3));
        periods->SetChosenState(rdsRide);
        QTest::mouseClick(calendar, Qt::LeftButton, Qt::ShiftModifier, DayCell(*calendar, 20));
        // The second Shift click goes backwards, from 20 to 14. Day 17 lies between them and is
        // never clicked itself, while day 3 must keep its earlier state.
        QTest::mouseClick(calendar, Qt::LeftButton, Qt::ShiftModifier, DayCell(*calendar, 14));
        EXPECT_EQ(periods->DayState(calendar->Year(), calendar->Month(), 3), rdsNotRide);
        EXPECT_EQ(periods->DayState(calendar->Year(), calendar->Month(), 17), rdsRide);
        Photograph(aWindow, "small-screen-designation-periods");

        tabs->setCurrentWidget(frame->findChild<QWidget *>(QStringLiteral("tsheetPreview")));
        // Read with the preview tab current; an id of 0 would make the final row count
        // meaningless.
        previewId = frame->PreviewId();
        EXPECT_GT(previewId, 0);
        Photograph(aWindow, "small-screen-designation-preview");
        aWindow.SetModalResult(mrCancel);
    });
    // False because the handler ended the window with mrCancel.
    EXPECT_FALSE(designation->UserEdit({}, -1, -1));
    ASSERT_TRUE(walk.Ran);
    EXPECT_EQ(server::toInt64(Harness.Server().database().scalar(
                  QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations WHERE id = ?1"), {qint64(previewId)})),
              0);
}

} // namespace
