// The local-holiday dialog against the project's server: Cancel sends nothing, OK writes the
// flag, and a write the server refuses puts the old flag back and says so.
#include "territory/widgets/calendar/CalendarLocalHolydayEditor.h"

#include "server/base/ServerError.h"
#include "server/methods/Privileges.h"
#include "territory/model/CalendarAndSymbol.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Each test takes a day read from the server, sets up a TOnModal handler and then calls
// LocalHolydayEdit, which blocks until the handler has pressed a button. The outcome is checked on
// the day object in memory and on the stored row, and for Cancel by counting requests.
class CalendarLocalHoliday : public TServerGlobalsFixture
{
protected:
    CalendarLocalHoliday() { RegisterCalendarAndSymbolClasses(); }

    // Reads the whole of May and moves one day out of the vector; the others are freed on return.
    // Day 20 is taken from index 19, which relies on the month arriving complete and in date
    // order.
    std::unique_ptr<TCalendar> ReadDay(int aDay)
    {
        std::vector<std::unique_ptr<TCalendar>> days;
        EXPECT_TRUE(TCalendar::ReadMonthFromDatabase(Year, 5, days, DataModule.get()));
        std::unique_ptr<TCalendar> day = std::move(days.at(static_cast<size_t>(aDay - 1)));
        day->SetdmMain(DataModule.get());
        return day;
    }
    // Asks the database directly, so the answer does not depend on what the day object holds.
    qint64 StoredFlag(int aId)
    {
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT special_day FROM calendar_days WHERE id = ?1"), {aId}));
    }
    qsizetype Writes() const { return Requests(QStringLiteral("StoredProc")).size(); }
    // Answers the dialog: ticks the flag and a description, then presses the button.
    static void Answer(TfrmBaseEditor &aForm, const char *aButton)
    {
        // The fields are changed before either button is pressed, so Cancel too has changes to
        // discard.
        aForm.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        aForm.findChild<QLineEdit *>(QStringLiteral("edDescription"))->setText(QStringLiteral("Dni miasta"));
        aForm.findChild<QPushButton *>(QLatin1String(aButton))->click();
    }

    const int Year = QDate::currentDate().year();
};

TEST_F(CalendarLocalHoliday, CancelSendsNothingAndOkWritesTheFlag)
{
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::SettingsTag});
    std::unique_ptr<TCalendar> day = ReadDay(20);
    // Counted after the day is read, so only requests made by the dialog can raise the number.
    const qsizetype before = Writes();
    {
        // The inner block destroys this handler before the one for the Save button is made.
        TOnModal<TfrmBaseEditor> cancel([](TfrmBaseEditor &aForm) { Answer(aForm, "bitbtnCancel"); });
        EXPECT_FALSE(LocalHolydayEdit(*day, 10, 10));
        EXPECT_TRUE(cancel.Ran);
    }
    EXPECT_EQ(Writes(), before);
    EXPECT_FALSE(day->LocalHolyday());
    EXPECT_TRUE(day->Description().isEmpty());

    TOnModal<TfrmBaseEditor> ok([](TfrmBaseEditor &aForm) { Answer(aForm, "bitbtnSave"); });
    EXPECT_TRUE(LocalHolydayEdit(*day, 10, 10));
    EXPECT_TRUE(day->LocalHolyday());
    EXPECT_EQ(day->Description(), QStringLiteral("Dni miasta"));
    EXPECT_EQ(StoredFlag(day->Id()), 1);
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(CalendarLocalHoliday, ARefusedWritePutsTheOldFlagBack)
{
    std::unique_ptr<TCalendar> day = ReadDay(21);
    // The procedure now throws a 500 error, so pressing Save leads to a failed write.
    Harness.Server().procedures().add(
        QStringLiteral("ADMIN_Calendar_Set_SpecialDay"), [](const server::ProcCall &) -> server::ProcResult {
            throw server::ServerError(500, "Internal Server Error", QStringLiteral("awaria"));
        });
    TOnModal<TfrmBaseEditor> ok([](TfrmBaseEditor &aForm) { Answer(aForm, "bitbtnSave"); });
    EXPECT_FALSE(LocalHolydayEdit(*day, 10, 10));
    // The handler had ticked the box, so a clear flag here means the old value was restored in
    // memory; the stored row must be 0 as well.
    EXPECT_FALSE(day->LocalHolyday());
    EXPECT_EQ(StoredFlag(day->Id()), 0);
    EXPECT_EQ(Messages.Errors, QStringList({"Nie udało się zapisać święta lokalnego."}));
}

} // namespace
