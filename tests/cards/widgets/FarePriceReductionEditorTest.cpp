// The reduction editor headless against the project's server: a new commercial reduction's first
// version, a version added after the others, the marks of overlapping and reversed periods, the
// free numbers that must exist, versions listed by their days, what a statutory reduction lets
// be edited, a company's reduction code, and the edit window that saves or leaves the reduction
// as it was.
#include "cards/model/FarePriceReduction.h"
#include "cards/widgets/DBClassesFarePriceReductionHelper.h"
#include "cards/widgets/TFarePriceReductionEditorFrame.h"
#include "core/app/ProgramSeams.h"
#include "companies/model/Companies.h"
#include "core/util/FormatSettings.h"
#include "platform/seam/Seam.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionEditor.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "territory/widgets/calendar/CalendarFrame.h"
#include "territory/widgets/calendar/InfoCalendar.h"
#include "tests/support/TestDates.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// A clock stopped at 13 December 2026, so that "today" in the editor is one known day. The
// expected dates 13 and 14 December in the tests below rest on it.
class TEditorDay final : public TClock
{
public:
    // The hour is half past ten, not midnight, so a new version that kept the time of day would
    // not equal the plain day the first test compares it with.
    TDateTime Now() const override { return TDateTime::EncodeDateTime(2026, 12, 13, 10, 30, 0, 0); }
};

// Each test gets a fresh server database, clock and editor frame, since GoogleTest builds the
// fixture anew for it. Most tests drive FFrame directly through PrepareInterface, the control
// handlers, Validate and GetValuesFromInterface; the window tests go through UserEdit and
// UserInsert instead.
class FarePriceReductionEditor : public TServerGlobalsFixture
{
protected:
    FarePriceReductionEditor()
    {
        InstallServerSeams(FSeams, [] {});
        // The clock is handed over by address, so FDay has to outlive its use; the destructor
        // takes it back.
        SetClock(&FDay);
        server::grantPrivileges(Db(), Harness.UserId(), {server::ReductionsTag});
        // Group 1 is the statutory one and group 5 the commercial one. The tests pass these two
        // ids to Reduction(), and what the editor lets be changed depends on them.
        server::putFarePriceReductionGroup(Harness.Server(), 1, QStringLiteral("Ulgi ustawowe"));
        server::putFarePriceReductionGroup(Harness.Server(), 5, QStringLiteral("Ulgi handlowe"));
        // Method 2 is stored first and has the lower id. The first test expects it at index 0 of
        // the list, and AddVersion gives it to its versions.
        server::putReductionRoundMethod(Harness.Server(), 2, QStringLiteral("Do 5 gr"), QStringLiteral("5 gr"));
        server::putReductionRoundMethod(Harness.Server(), 6, QStringLiteral("Progowa"), QStringLiteral("progi"),
                                        server::RoundBounds{500, 1000});
        TScreenRegistry screens = Screens();
        RegisterFarePriceReductionEditors(screens);
        // The frame needs its data module before any PrepareInterface, so it is set once here for
        // all tests.
        FFrame.SetdmMain(DataModule.get());
    }
    // A destructor's body runs before the members are destroyed, so the clock is withdrawn while
    // FDay still exists.
    ~FarePriceReductionEditor() override { SetClock(nullptr); }

    server::Database &Db() { return Harness.Server().database(); }

    // Builds a reduction in memory only: it has no version and no number, and it is not in the
    // database until a test calls WriteToDatabase. Tests that depend on a certain number set it
    // themselves.
    std::unique_ptr<TFarePriceReduction> Reduction(int aGroup, const QString &aName = QStringLiteral("Bilet testowy"))
    {
        auto reduction = Create<TFarePriceReduction>();
        reduction->SetdmMain(DataModule.get());
        reduction->ReductionGroup()->SetId(aGroup);
        reduction->SetName(aName);
        return reduction;
    }
    // Appends a version at the end of the history whatever its dates, which lets a test build a
    // history out of order. Without aTo the end stays the zero date, which stands for an open
    // period.
    static TFarePriceReductionHistory &AddVersion(TFarePriceReduction &aReduction, TDateTime aFrom,
                                                  TDateTime aTo = TDateTime(), int aPercent = 20)
    {
        auto version = Create<TFarePriceReductionHistory>(static_cast<TDatabaseItem *>(&aReduction));
        version->SetOwner(&aReduction);
        version->SetValidFrom(aFrom);
        version->SetValidTo(aTo);
        version->SetReduction(aPercent);
        version->RoundMethod()->SetId(2);
        // The reference is taken before the pointer is moved into the list, because version is
        // empty afterwards. The object itself stays where it is, now owned by the history.
        TFarePriceReductionHistory &added = *version;
        aReduction.ReductionHistory()->Add(std::move(version));
        return added;
    }
    // The cast is unchecked and so is the index here, so callers pass an index they know to exist,
    // mostly after asserting Count().
    static TFarePriceReductionHistory *Version(const TFarePriceReduction &aReduction, int aIndex)
    {
        return static_cast<TFarePriceReductionHistory *>((*aReduction.ReductionHistory())[aIndex]);
    }

    // Looks a control up by its object name and its type together; findChild gives null when
    // either differs. Renaming a control in the editor therefore means changing the name here too.
    template <typename T> T *Control(const char *aName) { return FFrame.findChild<T *>(QLatin1String(aName)); }
    // Gives the texts in the order of the list, so that a comparison checks the order of the
    // versions as well as their wording.
    QStringList VersionTexts()
    {
        QStringList texts;
        auto *list = Control<QComboBox>("cboxValid");
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->itemText(i));
        return texts;
    }
    // The user picks version aIndex from the list.
    void PickVersion(int aIndex)
    {
        Control<QComboBox>("cboxValid")->setCurrentIndex(aIndex);
        // Setting the index from code does not emit activated, the signal Qt keeps for a pick by
        // the user, so the handler is called by hand.
        FFrame.cboxValidChange();
    }
    // Sets the period as a user would on the two pickers, without touching the version itself. The
    // editor has to take it over from the controls.
    void SetPeriod(TDateTime aFrom, TDateTime aTo)
    {
        Control<TDateTimePicker>("dtpValidFrom")->SetDateTime(aFrom);
        auto *to = Control<TDateTimePicker>("dtpValidTo");
        // The check box of the end picker carries the open end: a zero aTo clears it, and the date
        // under it is then left as it was.
        to->SetChecked(!aTo.IsZero());
        if (!aTo.IsZero())
            to->SetDateTime(aTo);
    }
    // Searches for a plain QWidget, so one helper serves pickers, lists and line edits alike. It
    // tells only whether the mark shows; the message is read separately where it matters.
    bool Marked(const char *aName)
    {
        return FFrame.Errors().GetFrameVisible(FFrame.findChild<QWidget *>(QLatin1String(aName)));
    }

    // Members are destroyed in reverse order, so the frame goes first, then the clock, and the
    // seams last. Moving FFrame above the others would let it outlive what it was set up with.
    TSeamGuards FSeams;
    TEditorDay FDay;
    TframeFarePriceReduction FFrame;
};

TEST_F(FarePriceReductionEditor, ANewCommercialReductionGetsOneOpenVersionFromToday)
{
    auto reduction = Reduction(5);
    // The reduction has no version yet. Preparing the interface is enough to add one, before
    // anything is read back from the controls.
    FFrame.PrepareInterface(reduction.get(), false, {});
    ASSERT_EQ(reduction->ReductionHistory()->Count(), 1);
    EXPECT_EQ(Version(*reduction, 0)->ValidFrom(), Day(2026, 12, 13));
    EXPECT_TRUE(Version(*reduction, 0)->ValidTo().IsZero());
    EXPECT_EQ(VersionTexts(), QStringList{Version(*reduction, 0)->PeriodStr()});
    EXPECT_EQ(Control<QComboBox>("cboxRoundMethod")->currentIndex(), 0) << "the first rounding method";
    EXPECT_FALSE(Control<TDateTimePicker>("dtpValidTo")->Checked());
    EXPECT_TRUE(Control<QComboBox>("cboxNumber")->isEnabled());
    EXPECT_EQ(Control<QComboBox>("cboxNumber")->currentText(), QStringLiteral("1")) << "the first free number";
    // Only now do the control values reach the reduction: index 0 of the rounding list comes back
    // as method 2.
    FFrame.GetValuesFromInterface(reduction.get());
    EXPECT_EQ(Version(*reduction, 0)->RoundMethod()->Id(), 2);
    // The test set none of these three switches, so they are the defaults a new reduction gets.
    EXPECT_TRUE(reduction->ActiveBusSale() && reduction->ActiveStationarySale() && reduction->ActiveKestranoSale());
}

// The open version ends today, or on its own first day if that is later, and the new one starts
// the day after. This way no version ends before it starts and no two share a day.
TEST_F(FarePriceReductionEditor, AddingAVersionClosesTheOpenOne)
{
    struct Case
    {
        const char *what;
        TDateTime openFrom, closedOn, nextFrom;
    };
    // In the second case today, 13 December 2026, lies before 1 February 2027. Closing on today
    // would reverse the period, so it becomes the single day 1 February and the next version
    // starts on 2 February.
    const Case cases[] = {
        {"open since before today: closed today", Day(2026, 1, 1), Day(2026, 12, 13), Day(2026, 12, 14)},
        {"open from after today: closed on its first day", Day(2027, 2, 1), Day(2027, 2, 1), Day(2027, 2, 2)},
    };
    // One frame serves both cases, so PrepareInterface also has to replace the versions and the
    // selection left by the first.
    for (const Case &c : cases) {
        auto reduction = Reduction(5);
        AddVersion(*reduction, c.openFrom);
        FFrame.PrepareInterface(reduction.get(), false, {});
        Control<QPushButton>("bitbtnAdd")->click();
        ASSERT_EQ(reduction->ReductionHistory()->Count(), 2) << c.what;
        EXPECT_EQ(Version(*reduction, 0)->ValidTo(), c.closedOn) << c.what;
        EXPECT_EQ(Version(*reduction, 1)->ValidFrom(), c.nextFrom) << c.what;
        EXPECT_TRUE(Version(*reduction, 1)->ValidTo().IsZero()) << c.what;
        EXPECT_EQ(VersionTexts(),
                  (QStringList{Version(*reduction, 0)->PeriodStr(), Version(*reduction, 1)->PeriodStr()}))
            << c.what;
        // The added version becomes the selected one, so the clerk goes on editing it and not the
        // one just closed.
        EXPECT_EQ(Control<QComboBox>("cboxValid")->currentIndex(), 1) << c.what;
        EXPECT_TRUE(Control<QPushButton>("bitbtnDel")->isEnabled()) << c.what;
        // The closed period and the new one are adjacent, for example up to 13 December and from
        // 14 December, which must not count as an overlap.
        EXPECT_TRUE(FFrame.Validate()) << c.what;
    }
}

TEST_F(FarePriceReductionEditor, OverlappingPeriodsAreMarkedOnBothPickers)
{
    auto reduction = Reduction(5);
    AddVersion(*reduction, Day(2027, 1, 1), Day(2027, 1, 31));
    AddVersion(*reduction, Day(2027, 2, 1));
    FFrame.PrepareInterface(reduction.get(), false, {});
    EXPECT_TRUE(FFrame.Validate()) << "January and an open February are apart";

    // After PrepareInterface the later version is selected, so the January one has to be picked
    // before its period can be changed.
    PickVersion(0);
    ASSERT_EQ(FFrame.LastValidIndex(), 0);
    // The end moves by one day, from 31 January to 1 February, the day the other version starts.
    // Both ends belong to the period, so one shared day is already an overlap.
    SetPeriod(Day(2027, 1, 1), Day(2027, 2, 1));
    EXPECT_FALSE(FFrame.Validate());
    EXPECT_TRUE(Marked("dtpValidFrom"));
    EXPECT_TRUE(Marked("dtpValidTo"));
    // The period itself runs forward, so the mark for a badly defined period stays off. Only the
    // two pickers carry the overlap.
    EXPECT_FALSE(Marked("cboxValid"));

    // Another version cannot be shown while this one overlaps: the list stays on it.
    PickVersion(1);
    EXPECT_EQ(Control<QComboBox>("cboxValid")->currentIndex(), 0);
    EXPECT_EQ(FFrame.LastValidIndex(), 0);
}

// The only version has no other to collide with, yet a period that ends before it starts marks
// both pickers as well as the version list.
TEST_F(FarePriceReductionEditor, AReversedPeriodShowsItsMarkWithBothDisjointnessMarks)
{
    auto reduction = Reduction(5);
    AddVersion(*reduction, Day(2027, 3, 1));
    FFrame.PrepareInterface(reduction.get(), false, {});
    SetPeriod(Day(2027, 3, 10), Day(2027, 3, 1));
    EXPECT_FALSE(FFrame.Validate());
    EXPECT_TRUE(Marked("cboxValid"));
    // The message is one string in parts divided by bars, with the title first and the text
    // second. The whole of it is compared, so the title counts too.
    EXPECT_EQ(FFrame.Errors().GetFrameMessage(Control<QComboBox>("cboxValid")),
              QStringLiteral("Okres|Nieprawidłowo zdefiniowany okres.|0"));
    EXPECT_TRUE(Marked("dtpValidFrom"));
    EXPECT_TRUE(Marked("dtpValidTo"));
}

TEST_F(FarePriceReductionEditor, NoFreeNumberBlocksTheSaveWhateverTheName)
{
    // Takes every number from 1 to 99 in group 5 with plain inserts. No number is then left to
    // offer, and the number list below has to be empty.
    for (int number = 1; number <= 99; ++number)
        Db().query(QStringLiteral("INSERT INTO fare_price_reductions (name, valid_from, group_id, reduction_number)"
                                  " VALUES (?1, '2020-01-01 00:00:00.000', 5, ?2)"),
                   {QStringLiteral("Ulga %1").arg(number), qint64(number)});
    auto reduction = Reduction(5, QStringLiteral("Pełna nazwa"));
    FFrame.PrepareInterface(reduction.get(), false, {});
    EXPECT_EQ(Control<QComboBox>("cboxNumber")->count(), 0);
    EXPECT_FALSE(FFrame.Validate());
    auto *numbers = Control<QComboBox>("cboxNumber");
    EXPECT_TRUE(FFrame.Errors().GetFrameVisible(numbers));
    EXPECT_EQ(FFrame.Errors().GetFrameMessage(numbers),
              QStringLiteral("Numer|Brak wolnych numerów dla wybranej grupy ulg.\r\nZapis niemożliwy.\r\n|0"));
    // The name is filled in and stays unmarked, so the refusal comes from the numbers alone.
    EXPECT_FALSE(Marked("edName"));
}

// The first days are chosen so that neither the month nor the day of the month alone gives the
// right order: by date the months run 12, 3, 1, 10.
TEST_F(FarePriceReductionEditor, VersionsAcrossMonthsAndYearsAreListedByDateWithTheLatestSelected)
{
    auto reduction = Reduction(5);
    reduction->SetReductionNumber(4);
    AddVersion(*reduction, Day(2024, 10, 1), TDateTime(), 30);
    AddVersion(*reduction, Day(2023, 3, 15), Day(2023, 12, 31), 20);
    AddVersion(*reduction, Day(2024, 1, 1), Day(2024, 9, 30), 25);
    AddVersion(*reduction, Day(2022, 12, 1), Day(2023, 3, 14), 10);
    // Written and read back into a second object, so that the editor gets a history that came from
    // the server and not the one built here.
    ASSERT_TRUE(reduction->WriteToDatabase());
    auto read = Create<TFarePriceReduction>();
    read->SetdmMain(DataModule.get());
    ASSERT_TRUE(read->ReadFromDatabase(reduction->Id()));

    // The server lists them in some order; the editor by their days in any case.
    read->ReductionHistory()->Exchange(0, 3);
    read->ReductionHistory()->Exchange(1, 2);
    FFrame.PrepareInterface(read.get(), false, {true});
    const QStringList texts = VersionTexts();
    ASSERT_EQ(texts.size(), 4);
    const QString firstDays[] = {DateToStr(Day(2022, 12, 1)), DateToStr(Day(2023, 3, 15)), DateToStr(Day(2024, 1, 1)),
                                 DateToStr(Day(2024, 10, 1))};
    // Only the first three periods are closed and carry " do " with an end. The fourth is open, so
    // its whole text is compared below.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(texts.at(i).startsWith(QStringLiteral("od ") + firstDays[i] + QStringLiteral(" do ")))
            << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.at(3), QStringLiteral("od ") + firstDays[3]);
    EXPECT_EQ(Control<QComboBox>("cboxValid")->currentIndex(), 3);
    // 30 percent belongs to the version from 1 October 2024, which was added first. The fields
    // therefore follow the selected version and not the position in which it was added.
    EXPECT_EQ(Control<QSpinBox>("sedReduction")->value(), 30);
    EXPECT_FALSE(Control<QComboBox>("cboxNumber")->isEnabled()) << "an existing reduction keeps its number";
    // Number 4 is taken by this very reduction, and the list still has to show it.
    EXPECT_EQ(Control<QComboBox>("cboxNumber")->currentText(), QStringLiteral("4"));
}

// The same controls that a commercial reduction leaves open are locked here: the text fields
// become read-only, the others are disabled, and the button for a new version is hidden.
TEST_F(FarePriceReductionEditor, AStatutoryReductionWithoutEditableColumnsIsShownOnly)
{
    auto reduction = Reduction(1, QStringLiteral("Ustawowa 37%"));
    reduction->SetReductionNumber(2);
    AddVersion(*reduction, Day(2020, 1, 1), TDateTime(), 37);
    FFrame.PrepareInterface(reduction.get(), false, {});
    EXPECT_TRUE(Control<QLineEdit>("edName")->isReadOnly());
    EXPECT_TRUE(Control<QLineEdit>("edDoc")->isReadOnly());
    EXPECT_FALSE(Control<QComboBox>("cboxNumber")->isEnabled());
    EXPECT_FALSE(Control<QComboBox>("cboxGroup")->isEnabled());
    EXPECT_FALSE(Control<TDateTimePicker>("dtpValidFrom")->isEnabled());
    EXPECT_FALSE(Control<TDateTimePicker>("dtpValidTo")->isEnabled());
    EXPECT_FALSE(Control<QSpinBox>("sedReduction")->isEnabled());
    EXPECT_FALSE(Control<QComboBox>("cboxRoundMethod")->isEnabled());
    // The frame is never shown, so isVisible would be false for every control. isHidden tells
    // whether this one was hidden on purpose.
    EXPECT_TRUE(Control<QPushButton>("bitbtnAdd")->isHidden());
    // The reduction already has a version, so preparing the interface adds none.
    EXPECT_EQ(reduction->ReductionHistory()->Count(), 1);
    auto *tabs = Control<QTabWidget>("pcReduction");
    // The visibility of a tab is a flag of its own in the tab widget, so it can be read although
    // the frame is not on the screen.
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Control<QWidget>("tsLimits"))));
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Control<QWidget>("tsUsage"))));
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Control<QWidget>("tsCalendar"))));
}

// The editor finds the clash itself, in Validate, before anything is sent to be saved.
TEST_F(FarePriceReductionEditor, ACompanyCannotHoldTwoReductionsWithOneCode)
{
    Db().query(QStringLiteral("INSERT INTO companies (id, code, name) VALUES (7, 'MPK', 'MPK Tessaria')"));
    // The company's existing reduction has number 3 and code 3, the same pair the new one is given
    // below.
    Db().query(QStringLiteral("INSERT INTO fare_price_reductions (name, valid_from, group_id, reduction_number,"
                              " reduction_code, company_id) VALUES ('Inna', '2020-01-01 00:00:00.000', 5, 3, 3, 7)"));
    auto reduction = Reduction(5);
    reduction->Company()->SetId(7);
    reduction->Company()->SetName(QStringLiteral("MPK Tessaria"));
    reduction->SetReductionNumber(3);
    reduction->SetReductionCode(3);
    FFrame.PrepareInterface(reduction.get(), false, {});
    EXPECT_EQ(FFrame.CompanyId(), 7);
    // The number the reduction came with is shown although another reduction of the group holds
    // it, so the clash can be marked.
    EXPECT_EQ(Control<QComboBox>("cboxNumber")->currentText(), QStringLiteral("3"));
    EXPECT_FALSE(FFrame.Validate());
    auto *company = Control<QLineEdit>("edCompany");
    EXPECT_TRUE(FFrame.Errors().GetFrameVisible(company));
    EXPECT_EQ(FFrame.Errors().GetFrameMessage(company),
              QStringLiteral("Firma|Dla firmy istnieje inna ulga o kodzie 3!|0"));

    // Only the number changes here, and the clash over the code goes away with it.
    Control<QComboBox>("cboxNumber")->setCurrentIndex(1);
    EXPECT_TRUE(FFrame.Validate()) << "a free number of the company";
}

TEST_F(FarePriceReductionEditor, SavingACompanyReductionClearsItsServiceFlagsAndOffice)
{
    auto reduction = Reduction(5);
    // The flags and the office are filled beforehand, so finding them empty later proves that the
    // save clears them and not merely that they were never set.
    reduction->SetUseInOrdynaryComm(true);
    reduction->SetUseInExpressComm(true);
    reduction->SetSkipReduction(true);
    reduction->SetGovOffice(QStringLiteral("ZTM"));
    reduction->SetNoPlace(true);
    AddVersion(*reduction, Day(2026, 1, 1));
    FFrame.PrepareInterface(reduction.get(), false, {});
    // The values go back into the same object the interface was prepared from.
    FFrame.GetValuesFromInterface(reduction.get());
    EXPECT_FALSE(reduction->UseInOrdynaryComm());
    EXPECT_FALSE(reduction->UseInExpressComm());
    EXPECT_FALSE(reduction->SkipReduction());
    EXPECT_TRUE(reduction->GovOffice().isEmpty());
    EXPECT_TRUE(reduction->NoPlace()) << "the no-seat switch is the company reduction's own";
}

TEST_F(FarePriceReductionEditor, TheEditWindowSavesOnOkAndLeavesTheReductionOnCancel)
{
    auto stored = Reduction(5, QStringLiteral("Przed"));
    stored->SetReductionNumber(2);
    AddVersion(*stored, Day(2026, 1, 1));
    ASSERT_TRUE(stored->WriteToDatabase());
    // The window edits a second object read from the database, as a list would hold it, while
    // stored serves only for its id.
    auto listed = Create<TFarePriceReduction>();
    listed->SetdmMain(DataModule.get());
    ASSERT_TRUE(listed->ReadFromDatabase(stored->Id()));

    // UserEdit blocks until the window closes, so the steps inside it are handed over before the
    // call and run while the window is open. The modal result ends it.
    TOnModal<TfrmBaseEditor> cancel([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Edycja..."));
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Ulga"));
        aWindow.Frame()->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Porzucona"));
        // Adding a version also closes the open one, so a cancel has two changes to the history to
        // leave behind, besides the name.
        aWindow.Frame()->findChild<QPushButton *>(QStringLiteral("bitbtnAdd"))->click();
        aWindow.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(listed->UserEdit({}, -1, -1));
    // Without this check a window that never opened would pass, since the expectations inside the
    // callback would not run at all.
    ASSERT_TRUE(cancel.Ran);
    EXPECT_EQ(listed->Name(), QStringLiteral("Przed"));
    EXPECT_EQ(listed->ReductionHistory()->Count(), 1);
    // The open end is still there, so the window worked on something other than the listed
    // reduction itself.
    EXPECT_TRUE(Version(*listed, 0)->ValidTo().IsZero());

    TOnModal<TfrmBaseEditor> save([&](TfrmBaseEditor &aWindow) {
        aWindow.Frame()->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Po"));
        aWindow.Frame()->findChild<QPushButton *>(QStringLiteral("bitbtnAdd"))->click();
        aWindow.SetModalResult(mrOk);
    });
    EXPECT_TRUE(listed->UserEdit({}, -1, -1));
    ASSERT_TRUE(save.Ran);
    EXPECT_EQ(listed->Name(), QStringLiteral("Po"));
    EXPECT_EQ(server::toText(Db().scalar(QStringLiteral("SELECT name FROM fare_price_reductions WHERE id = ?1"),
                                         {qint64(stored->Id())})),
              QStringLiteral("Po"));
    // The version open from 1 January 2026 now has an end, and the one added after it is open.
    // Exactly one row therefore has a valid_to.
    EXPECT_EQ(server::toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions"
                                                         " WHERE reduction_id = ?1 AND valid_to IS NOT NULL"),
                                          {qint64(stored->Id())})),
              1)
        << "the open version closed today";
    // One version from before and one from the save. Had the addition in the cancelled window
    // stayed, there would be three.
    EXPECT_EQ(server::toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions"
                                                         " WHERE reduction_id = ?1"),
                                          {qint64(stored->Id())})),
              2);
}

TEST_F(FarePriceReductionEditor, InsertingFromTheStatutoryPrototypeGivesGroupOne)
{
    // The prototype has an empty name and only its group set; the group is what the new reduction
    // has to take over.
    auto prototype = Reduction(1, QString());
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Dodanie..."));
        // A commercial reduction opens under the plain title "Ulga", as the test before shows;
        // here the title names the statutory kind.
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Ulga ustawowa"));
        const auto *reduction = dynamic_cast<const TFarePriceReduction *>(aWindow.DatabaseItem());
        ASSERT_NE(reduction, nullptr);
        EXPECT_EQ(reduction->ReductionGroup()->Id(), 1);
        aWindow.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(prototype->UserInsert({}, -1, -1));
    ASSERT_TRUE(look.Ran);
}

// A number that carries a name shows as the number; choosing it gives the reduction its name,
// which cannot be typed over, and the save takes the number. A number taken meanwhile is refused
// by the server with its reason, and nothing is stored.
TEST_F(FarePriceReductionEditor, ANamedFreeNumberShowsAsItsNumberAndGivesItsName)
{
    // The name has to be on the server before PrepareInterface fills the list of numbers.
    server::putReductionNumberName(Harness.Server(), 5, 12, QStringLiteral("Bilet"));
    auto reduction = Reduction(5, QString());
    FFrame.PrepareInterface(reduction.get(), false, {});
    auto *numbers = Control<QComboBox>("cboxNumber");
    auto *name = Control<QLineEdit>("edName");
    // No number of the group is taken yet, so the list starts at 1 and number 12 stands at index
    // 11.
    ASSERT_GE(numbers->count(), 12);
    EXPECT_EQ(numbers->itemText(11), QStringLiteral("12"));
    // The number and its name joined into one text must not reach the clerk; the entry reads just
    // "12".
    EXPECT_EQ(numbers->findText(QStringLiteral("12$$$$Bilet")), -1);
    EXPECT_FALSE(name->isReadOnly());

    numbers->setCurrentIndex(11);
    // The handler is what puts the name in and locks the field, and it is called by hand after the
    // index is set from code.
    FFrame.cboxNumberChange();
    EXPECT_EQ(name->text(), QStringLiteral("Bilet"));
    EXPECT_TRUE(name->isReadOnly());
    ASSERT_TRUE(FFrame.Validate());
    FFrame.GetValuesFromInterface(reduction.get());
    EXPECT_EQ(reduction->ReductionNumber(), 12);
    ASSERT_TRUE(reduction->WriteToDatabase());
    // This object starts with an empty name, so "Bilet" can only come from the database.
    auto read = Reduction(5, QString());
    ASSERT_TRUE(read->ReadFromDatabase(reduction->Id()));
    EXPECT_EQ(read->ReductionNumber(), 12);
    EXPECT_EQ(read->Name(), QStringLiteral("Bilet"));

    // Another number gives the name back to the clerk.
    numbers->setCurrentIndex(0);
    FFrame.cboxNumberChange();
    EXPECT_FALSE(name->isReadOnly());

    // The named number, taken by the reduction above, for a second one.
    auto second = Reduction(5, QStringLiteral("Bilet"));
    second->SetReductionNumber(12);
    AddVersion(*second, Day(2026, 1, 1));
    // Cleared so that the single error counted below is the one from this write.
    Messages.Errors.clear();
    EXPECT_FALSE(second->WriteToDatabase());
    // The id stays 0, as for a reduction that was never stored.
    EXPECT_EQ(second->Id(), 0);
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("Numer ulgi 12 jest już zajęty")))
        << Messages.Errors.first().toStdString();
    EXPECT_EQ(server::toInt64(Db().scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM fare_price_reductions WHERE group_id = 5 AND reduction_number = 12"))),
              1);
}

TEST_F(FarePriceReductionEditor, TheHiddenCalendarTabListsReductionDesignationsAndShowsTheChosenOnesDays)
{
    // The id of the new row is kept, because the request for the days has to name it.
    const qint64 weekends = Db().insert(QStringLiteral("INSERT INTO tt_ride_designations (designation_type, tag, name)"
                                                       " VALUES (3, 'W', 'Weekendy')"));
    Db().query(
        QStringLiteral("INSERT INTO tt_ride_designations (designation_type, tag, name) VALUES (1, 'K', 'Kurs')"));
    auto reduction = Reduction(5);
    FFrame.PrepareInterface(reduction.get(), false, {});
    auto *designations = Control<QComboBox>("cboxDesignation");
    ASSERT_EQ(designations->count(), 2) << "'_brak' and the one designation of type 3";
    EXPECT_EQ(designations->itemText(1), QStringLiteral("Weekendy"));
    auto *tabs = Control<QTabWidget>("pcReduction");
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Control<QWidget>("tsCalendar"))));

    // The start is set before the designation is chosen, since the calendar opens on the start of
    // the version shown.
    SetPeriod(Day(2026, 3, 10), TDateTime());
    // Here the change of index alone is enough to fill the calendar; no handler is called.
    designations->setCurrentIndex(1);
    auto *calendar = Control<TframeCalendar>("frameCalendar");
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->Calendar()->CalendarDate(), QDate(2026, 3, 10));
    QString asked;
    // The requests are searched for the one that asks for the days of designations. If there are
    // several, the last one stays in asked.
    for (const server::JournalEntry &entry : Requests(QStringLiteral("GetDataSet")))
        if (entry.body.contains("TT_RideDesignationDateGetForMultipleDesignations"))
            asked = QJsonDocument::fromJson(entry.body).object().value("params").toString();
    // The line break after the id belongs to the match. Without it, id 1 would also be found in a
    // request for id 12.
    EXPECT_TRUE(asked.contains(QStringLiteral("@DesignationsID=%1\r\n").arg(weekends))) << asked.toStdString();
    // Days before the version's start are grey.
    EXPECT_EQ(calendar->Calendar()->Days().Item(9).Color, calendar->palette().color(QPalette::Button));
}

} // namespace
