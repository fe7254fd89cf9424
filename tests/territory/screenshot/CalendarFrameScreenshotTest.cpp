// The calendar frame as a clerk sees it on an X display: the demo's reduction designation valid
// on school days, moved a month on with ">", its days coloured by kind and by the server's marks,
// saved as a PNG for a look.
#include "server/methods/Privileges.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/widgets/calendar/CalendarFrame.h"
#include "territory/widgets/calendar/InfoCalendar.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class CalendarFrameScreenshot : public TServerGlobalsFixture
{
};

TEST_F(CalendarFrameScreenshot, ASchoolDayDesignationMovedToFebruary)
{
    RegisterCalendarAndSymbolClasses();
    SeedDemo({server::SettingsTag});
    const qint64 id = server::toInt64(
        Harness.Server().database().scalar(QStringLiteral("SELECT id FROM tt_ride_designations WHERE tag = 'US'")));
    ASSERT_GT(id, 0);
    TframeCalendar frame;
    frame.setWindowTitle(QStringLiteral("Kalendarz"));
    frame.SetDmMain(DataModule.get());
    frame.resize(360, 300);
    const int year = QDate::currentDate().year();
    frame.Prepare(QString::number(id), -1, QDate(year, 1, 1), std::nullopt, 0, QDate(year, 1, 20), QString());
    frame.show();
    ASSERT_TRUE(WaitUntil([&]() { return frame.isVisible() && frame.windowHandle()->isExposed(); }));
    frame.findChild<QPushButton *>(QStringLiteral("bitbtnNextMonth"))->click();
    ASSERT_EQ(frame.Calendar()->Month(), 2);
    QApplication::processEvents();

    const QImage shot = frame.grab().toImage();
    const QString output = ScreenshotPath("calendar-frame.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();
}

} // namespace
