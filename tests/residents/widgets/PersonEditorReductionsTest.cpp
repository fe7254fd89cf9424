// The person editor's "Ulgi" sheet against the project's server: the reductions on offer with the
// assignment rules of parameter set 559 preselecting them, the resident's own entitlements, and
// what a save of the ticked and unticked rows stores.
#include "core/objects/DatabaseItemList.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "residents/widgets/reductions/PersonReductionsSheet.h"
#include "server/methods/CardOffice.h"
#include "server/methods/PersonTypeConfig.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/residents/widgets/PersonEditorFixture.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QTabWidget>

namespace {

// The ids the constructor gives the offered reductions. The rule strings repeat them as plain
// text, so a change here must be made there too.
constexpr int Students = 10;
constexpr int Seniors = 11;
constexpr int Pupils = 12;

// Adds three offered reductions and age rules for two of them, so a test can tell a row that is
// merely offered from one that a rule ticks.
class PersonEditorReductions : public PersonEditorFixture
{
protected:
    PersonEditorReductions()
    {
        server::Server &srv = Harness.Server();
        server::createPersonTypeConfigSchema(Db());
        // The codes put for the resident type decide whether the reductions sheet is there: with
        // this list it builds rows, with an empty one it builds none.
        server::putPersonTypeCodes(Db(), TPerson::ptResident, {-61});
        // Taken from the server's clock, so that the validity periods below and the stored dates
        // compared later rest on the same day.
        FToday = QDateTime::fromMSecsSinceEpoch(srv.nowMs()).date();
        server::putFarePriceReductionGroup(srv, 1, QStringLiteral("Ustawowe"));
        server::putFarePriceReduction(srv, Students, QStringLiteral("Studenci"), FToday.addYears(-1), {}, 1);
        server::putFarePriceReduction(srv, Seniors, QStringLiteral("Seniorzy"), FToday.addYears(-1), {}, 1);
        // The one offer with an end date, which lets a test see that end arrive in the saved
        // entitlement.
        server::putFarePriceReduction(srv, Pupils, QStringLiteral("Uczniowie"), FToday.addYears(-1),
                                      FToday.addDays(100), 1);
        // Students under 26, seniors over 70; no rule for pupils.
        PutRules(QStringLiteral("10#0#0##0#26#;11#0#0##1#70#;"));
    }

    // Replaces the whole rule list. Rules end with a semicolon and their fields are split by #: in
    // 10#0#0##0#26# the first field is the reduction, the fifth picks under (0) or over (1), and
    // the sixth is the age limit. 11#0#0##1#70# therefore ticks seniors over 70, and 12#0#0##0#0#,
    // with limit 0, sets no age condition.
    void PutRules(const QString &aRules)
    {
        server::putLpcParameter(
            Harness.Server(), 559, QStringLiteral("Automatyczne przypisywanie ulg"),
            server::lpcDocument(QString(), QStringLiteral("Automatyczne przypisywanie ulg"),
                                server::lpcItem("string", 102, QStringLiteral("ReductionsList"), aRules)));
        // Needed for rules changed in the middle of a test as well, because an editor may already
        // have read the old ones.
        ClearLPCParameterCache();
    }

    // A resident aged aYears (ten days past the birthday).
    std::unique_ptr<TPerson> Resident(int aYears)
    {
        std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
        // Resident(25) is born 25 years and ten days ago, so 25 full years have passed but not 26.
        // The ten days keep the age from hanging on the exact day.
        const QDate born = QDate::currentDate().addYears(-aYears).addDays(-10);
        person->SetDateOfBirth(TDateTime::EncodeDate(born.year(), born.month(), born.day()));
        return person;
    }

    // Puts an unsaved entitlement into the person's list, which takes ownership; it reaches the
    // table when the person is written. The name is fixed to the seniors' one, whatever id is
    // passed.
    static void Hold(TPerson &aPerson, int aReduction)
    {
        std::unique_ptr<TPersonReduction> held = Create<TPersonReduction>(static_cast<TDatabaseItem *>(&aPerson));
        held->SetOwner(&aPerson);
        held->SetReduction_ID(aReduction);
        held->SetReductionName(QStringLiteral("Seniorzy"));
        // A fixed start and no end make the entitlement easy to recognise: once stored it reads
        // 11|2024-01-01| in StoredReductions.
        held->SetValidFrom(TDateTime::EncodeDate(2024, 1, 1));
        aPerson.PersonReductionList()->Add(std::move(held));
    }

    // Returns every match instead of the first, so a reduction shown twice, once as held and once
    // as offered, can be noticed. Validation builds the rows anew, so pointers fetched before it
    // must not be used after it.
    static QList<TframePersonReduction *> Rows(const QWidget &aWindow, int aReduction)
    {
        QList<TframePersonReduction *> rows;
        for (TframePersonReduction *row : Frame(aWindow).ReductionsSheet()->ReductionFrameList())
            if (row->Reduction_ID() == aReduction)
                rows.append(row);
        return rows;
    }
    // Expects exactly one row. The check does not stop the test: with no match the result is null,
    // with several it is the first.
    static TframePersonReduction *Row(const QWidget &aWindow, int aReduction)
    {
        const QList<TframePersonReduction *> rows = Rows(aWindow, aReduction);
        EXPECT_EQ(rows.size(), 1) << aReduction;
        return rows.value(0);
    }
    // click() toggles the box and emits its clicked signal as a user's click does, which
    // setChecked would not.
    static void Click(TframePersonReduction *aRow) { aRow->findChild<QCheckBox *>(QStringLiteral("cbUse"))->click(); }

    // The resident's stored entitlements: reduction id, start and end day.
    QStringList StoredReductions(int aPersonId)
    {
        // Reads the table itself, not the person object, so it shows what the save really left.
        // Dates are cut to ten characters to drop the time, and an open end leaves nothing after
        // the last bar.
        QStringList rows;
        for (const server::SqlRow &row :
             Db().query(QStringLiteral("SELECT FarePriceReduction_ID, substr(ValidFrom, 1, 10),"
                                       " COALESCE(substr(ValidTo, 1, 10), '') FROM driver_fare_price_reductions"
                                       " WHERE Driver_ID = ?1 ORDER BY FarePriceReduction_ID"),
                        {qint64(aPersonId)})
                 .Rows)
            rows.append(server::toText(row.value(0)) + QLatin1Char('|') + server::toText(row.value(1)) +
                        QLatin1Char('|') + server::toText(row.value(2)));
        return rows;
    }

    QDate FToday;
};

TEST_F(PersonEditorReductions, TheRulesPreselectByAgeTwentyFiveButNotTwentySix)
{
    // The ages sit on both sides of the limits: 25 is under 26 and ticks students, 26 is not under
    // it and ticks nothing, 75 is over 70 and ticks seniors.
    struct
    {
        int years;
        bool students;
        bool seniors;
    } const cases[] = {{25, true, false}, {26, false, false}, {75, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.years);
        std::unique_ptr<TPerson> person = Resident(c.years);
        const auto window = Open(*person);
        // All three offers get a row whether or not a rule matches; rules only decide the ticks.
        // Asserted first because Row would give null for a missing one.
        ASSERT_EQ(Frame(*window).ReductionsSheet()->ReductionFrameList().size(), 3);
        EXPECT_EQ(Row(*window, Students)->Ticked(), c.students);
        EXPECT_EQ(Row(*window, Seniors)->Ticked(), c.seniors);
        EXPECT_FALSE(Row(*window, Pupils)->Ticked()) << "no rule, no preselection";
    }
}

TEST_F(PersonEditorReductions, APersonWithoutBirthDateGetsOnlyUnconditionalRules)
{
    // The students' rule needs an age and must not match when none is known, although an age taken
    // as 0 would be under 26. The pupils' rule has no age condition and so still applies.
    PutRules(QStringLiteral("10#0#0##0#26#;12#0#0##0#0#;"));
    std::unique_ptr<TPerson> person = Person(TPerson::ptResident);
    const auto window = Open(*person);
    EXPECT_FALSE(Row(*window, Students)->Ticked());
    EXPECT_TRUE(Row(*window, Pupils)->Ticked());
}

TEST_F(PersonEditorReductions, AHeldReductionIsShownOnceAndTicked)
{
    // At 75 the seniors' rule matches as well, so the held entitlement and the preselected offer
    // both call for the same row.
    std::unique_ptr<TPerson> person = Resident(75);
    Hold(*person, Seniors);
    person = Stored(std::move(person));
    const auto window = Open(*person);
    ASSERT_EQ(Rows(*window, Seniors).size(), 1);
    EXPECT_TRUE(Row(*window, Seniors)->Ticked());
    // A positive id means the row stands for the stored entitlement; an offer not yet saved has id
    // 0.
    EXPECT_GT(Row(*window, Seniors)->Reduction()->Id(), 0) << "the stored entitlement's own row";
    // The held entitlement takes the place of its offer, so the total stays at three.
    EXPECT_EQ(Frame(*window).ReductionsSheet()->ReductionFrameList().size(), 3);
}

TEST_F(PersonEditorReductions, UntickingAStoredOneDeletesItAndTickingAnOfferedOneAddsItWithTheOfferedDates)
{
    std::unique_ptr<TPerson> person = Resident(75);
    Hold(*person, Seniors);
    person = Stored(std::move(person));
    ASSERT_EQ(StoredReductions(person->Id()), QStringList{QStringLiteral("11|2024-01-01|")});
    const auto window = Open(*person);
    // From here the seniors' row is unticked and the pupils' row ticked, so one save has to carry
    // both a deletion and an addition.
    Click(Row(*window, Seniors));
    Click(Row(*window, Pupils));
    // Validation reads the rows back and builds them anew, whatever it says of the other fields.
    (void)Frame(*window).Validate();
    Frame(*window).GetValuesFromInterface(person.get());

    const TDatabaseItemList &list = *person->PersonReductionList();
    // The unticked entitlement stays in the list, marked as deleted, because the write needs its
    // id to remove the stored row. The new one follows it with id 0.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Items(0)->Deleted()) << "the stored seniors' entitlement";
    EXPECT_GT(list.Items(0)->Id(), 0);
    const auto *added = static_cast<const TPersonReduction *>(list.Items(1));
    EXPECT_EQ(added->Reduction_ID(), Pupils);
    EXPECT_EQ(added->Id(), 0);
    EXPECT_FALSE(added->Deleted());

    ASSERT_TRUE(person->WriteToDatabase());
    const QString today = FToday.toString(Qt::ISODate);
    // The period starts today, not a year ago when the offer began, and ends with the offer, 100
    // days on.
    EXPECT_EQ(StoredReductions(person->Id()),
              QStringList{QStringLiteral("12|%1|%2").arg(today, FToday.addDays(100).toString(Qt::ISODate))});
}

TEST_F(PersonEditorReductions, AnUntickedPreselectionIsNotSent)
{
    // The person is stored without any entitlement, so the students' tick can come only from the
    // rule.
    std::unique_ptr<TPerson> person = Stored(Resident(25));
    const auto window = Open(*person);
    // Kept just for the tick check and the click; validation below replaces the rows.
    TframePersonReduction *students = Row(*window, Students);
    ASSERT_TRUE(students->Ticked());
    Click(students);
    // Validation reads the rows back and builds them anew, whatever it says of the other fields.
    (void)Frame(*window).Validate();
    Frame(*window).GetValuesFromInterface(person.get());
    // Unticking something that was never stored drops it altogether, unlike a stored entitlement,
    // which stays in the list marked as deleted.
    EXPECT_EQ(person->PersonReductionList()->Count(), 0) << "nothing never stored is sent as deleted";
    ASSERT_TRUE(person->WriteToDatabase());
    EXPECT_TRUE(StoredReductions(person->Id()).isEmpty());
}

TEST_F(PersonEditorReductions, APreselectionLeftTickedIsSavedAndShownAsHeldAfterValidation)
{
    std::unique_ptr<TPerson> person = Stored(Resident(25));
    const auto window = Open(*person);
    // Validation reads the rows back and builds them anew, whatever it says of the other fields.
    (void)Frame(*window).Validate();
    // Validation rebuilt the rows from the person's list: the new entitlement is its own row.
    ASSERT_EQ(Rows(*window, Students).size(), 1);
    // The tick now comes from the entitlement that validation put in the person's list, which must
    // not appear beside a second, offered row for the same reduction.
    EXPECT_TRUE(Row(*window, Students)->Ticked());
    Frame(*window).GetValuesFromInterface(person.get());
    ASSERT_TRUE(person->WriteToDatabase());
    // Saving after the rebuild must store the entitlement once, not once for the preselection and
    // again for the rebuilt row.
    EXPECT_EQ(StoredReductions(person->Id()).size(), 1);
    EXPECT_TRUE(StoredReductions(person->Id()).value(0).startsWith(QStringLiteral("10|")));
}

TEST_F(PersonEditorReductions, AMissingRulesSetLeavesTheSheetToBeBuiltOnItsActivation)
{
    // A set without its XML: the loader raises "Brak parametru".
    server::putLpcParameter(Harness.Server(), 559, QStringLiteral("Automatyczne przypisywanie ulg"), QString());
    // Drops the rules the fixture put, so that opening the editor really meets the empty set.
    ClearLPCParameterCache();
    std::unique_ptr<TPerson> person = Resident(25);
    const auto window = Open(*person);
    EXPECT_TRUE(Frame(*window).ReductionsSheet()->ReductionFrameList().isEmpty());
    EXPECT_TRUE(Messages.Errors.isEmpty()) << "loading goes on quietly";

    // Restores readable rules while the window stays open, and clears the cache so that activating
    // the sheet reads them.
    PutRules(QStringLiteral("10#0#0##0#26#;"));
    auto *pages = Control<QTabWidget>(*window, "PageControl");
    // Changing the current page is what triggers the second attempt to build the rows; it works
    // without showing the window.
    pages->setCurrentWidget(Control<QWidget>(*window, "tsReduction"));
    EXPECT_EQ(Frame(*window).ReductionsSheet()->ReductionFrameList().size(), 3);
    EXPECT_TRUE(Row(*window, Students)->Ticked());
}

TEST_F(PersonEditorReductions, AHiddenSheetBuildsNoRowsAndLeavesTheListAlone)
{
    server::putPersonTypeCodes(Db(), TPerson::ptResident, {});
    // The type's codes may already be loaded in the managers, so they are cleared for the empty
    // list to take effect.
    DriverDocTypeManagers()->Clear();
    std::unique_ptr<TPerson> person = Resident(75);
    Hold(*person, Seniors);
    person = Stored(std::move(person));
    const auto window = Open(*person);
    EXPECT_TRUE(Frame(*window).ReductionsSheet()->ReductionFrameList().isEmpty());
    // Validation reads the rows back and builds them anew, whatever it says of the other fields.
    (void)Frame(*window).Validate();
    Frame(*window).GetValuesFromInterface(person.get());
    // A sheet without rows must not be read as a sheet with everything unticked, or saving would
    // delete the entitlement the clerk never saw.
    ASSERT_EQ(person->PersonReductionList()->Count(), 1);
    EXPECT_FALSE(person->PersonReductionList()->Items(0)->Deleted());
}

TEST_F(PersonEditorReductions, RowsNeverShownMakeNoDateFieldsAndSaveTheirPeriodsUnchanged)
{
    std::unique_ptr<TPerson> person = Resident(75);
    Hold(*person, Seniors);
    // The cast holds because Hold adds a TPersonReduction. The end is set before storing, so it is
    // part of the period that must survive the save.
    static_cast<TPersonReduction *>(person->PersonReductionList()->Items(0))
        ->SetValidTo(TDateTime::EncodeDate(2030, 6, 30));
    person = Stored(std::move(person));
    const auto window = Open(*person);
    // These pointers are used again at the end of the test, which works because nothing here calls
    // Validate and rebuilds the rows.
    const QList<TframePersonReduction *> rows = Frame(*window).ReductionsSheet()->ReductionFrameList();
    ASSERT_EQ(rows.size(), 3);
    // The first row's fields measure the date columns; the others wait until the sheet is shown.
    for (const TframePersonReduction *row : rows.mid(1))
        EXPECT_TRUE(row->findChildren<QDateTimeEdit *>().isEmpty());

    // Rows without date fields have no edits to read, so their periods have to come from the
    // entitlements themselves.
    Frame(*window).GetValuesFromInterface(person.get());
    ASSERT_TRUE(person->WriteToDatabase());
    EXPECT_EQ(StoredReductions(person->Id()), QStringList{QStringLiteral("11|2024-01-01|2030-06-30")});

    // The window is shown at a real size here because the visibility and width checks below need a
    // finished layout.
    window->resize(1000, 600);
    window->show();
    auto *pages = Control<QTabWidget>(*window, "PageControl");
    pages->setCurrentWidget(Control<QWidget>(*window, "tsReduction"));
    auto *to = Row(*window, Seniors)->findChild<TDateTimePicker *>(QStringLiteral("dtEndtDate"));
    ASSERT_TRUE(to);
    ASSERT_TRUE(to->isVisible());
    // Showing the sheet has created the postponed date field, which must carry the stored end and
    // be checked, as the entitlement has one.
    EXPECT_FALSE(to->EditPending());
    EXPECT_EQ(to->Edit()->date(), QDate(2030, 6, 30));
    EXPECT_TRUE(to->Checked());
    EXPECT_EQ(to->Edit()->width(),
              rows.first()->findChild<TDateTimePicker *>(QStringLiteral("dtEndtDate"))->Edit()->width())
        << "every row's column as wide as the first's";
}

} // namespace
