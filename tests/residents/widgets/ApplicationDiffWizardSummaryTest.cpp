// The change summary of an online application ("Pole", "Było", "Jest") against the project's
// server: the difference it computes from the stored resident and the application, long values cut
// with their full text as the hint, the red rows, the vehicle form, and the walk through a list of
// applications with the wizard's previous and next buttons. The step stands here on its own and in
// a bare wizard: no screen of the program hosts it.
#include "platform/dataset/DataSet.h"
#include "residents/model/Person.h"
#include "residents/widgets/ApplicationDiffWizardSummary.h"
#include "server/methods/ApplicationDiff.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/ui/TestCard.h"
#include "ui/wizard/BaseWizard.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Checks the summary step by feeding it differences and reading back the rows of its tree widget.
// In most fixture tests an application is stored in the test server, its id is wrapped in a test
// card, and PrepareInterface fetches the difference and fills the rows. The remaining tests skip
// parts of that path: rows are added by hand, a ready data set goes to ShowDifference, or a wizard
// drives the step. gtest builds a new fixture for each test, so the step starts without rows and
// the user starts with the residents privilege.
const QString LongEmail = QStringLiteral("ewa.lis@poczta-demo.pl.xyz"); // 26 characters

class ApplicationDiff : public TServerGlobalsFixture
{
protected:
    ApplicationDiff()
    {
        RegisterPersonClasses();
        RegisterTestCard();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
    }

    // Returns the id of a resident written through the data module, the "before" side of a
    // comparison. The write is checked with EXPECT_TRUE because gtest's ASSERT macros return
    // without a value and so cannot stand in a function that returns an int.
    int StoredResident()
    {
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
        person->SetFirstName(QStringLiteral("Ewa"));
        person->SetLastName(QStringLiteral("Lis"));
        person->SetEmail(QStringLiteral("ewa@poczta-demo.pl"));
        EXPECT_TRUE(person->WriteToDatabase());
        return person->Id();
    }

    // An application item of that id, read through the fixture's data module.
    std::unique_ptr<TTestCard> Application(qint64 aId)
    {
        std::unique_ptr<TTestCard> item = Create<TTestCard>();
        // Only the id is set and nothing is read from the database, so the id need not belong to a
        // stored card. That lets a test pass an id that the server does not know.
        item->SetId(static_cast<int>(aId));
        item->SetdmMain(DataModule.get());
        return item;
    }

    // The widget is looked up by its object name, so renaming lvDiff in the step makes this return
    // null and the tests crash on it.
    QTreeWidget *Rows() { return Step.findChild<QTreeWidget *>(QStringLiteral("lvDiff")); }
    // Caption, shown before, shown after.
    QStringList Row(int aRow)
    {
        const QTreeWidgetItem *item = Rows()->topLevelItem(aRow);
        return {item->text(0), item->text(1), item->text(2)};
    }
    // Looks at the caption column only. A row without a brush of its own gives Qt's default brush,
    // whose colour is black, and so counts as not red.
    bool Red(int aRow) { return Rows()->topLevelItem(aRow)->background(0).color() == QColor(Qt::red); }

    // A member of the derived fixture, so it is destroyed before the server harness and data
    // module of the base class.
    TframeApplicationDiffWizardSummary Step;
};

TEST_F(ApplicationDiff, TheServerComparesTheStoredResidentWithTheApplication)
{
    const int person = StoredResident();
    // One changed value, one equal value and one that is both changed and too long for its column.
    // The rows are expected in this order, with the field names as captions.
    const qint64 id = server::putOnlineApplication(Harness.Server(), person, 2,
                                                   {{QStringLiteral("LastName"), QStringLiteral("Lis-Kowalska")},
                                                    {QStringLiteral("FirstName"), QStringLiteral("Ewa")},
                                                    {QStringLiteral("EMail"), LongEmail}});
    const std::unique_ptr<TTestCard> application = Application(id);
    Step.PrepareInterface(application.get(), true, {});

    // Fatal on purpose: topLevelItem returns null past the end, and Row and Red would dereference
    // it.
    ASSERT_EQ(Rows()->topLevelItemCount(), 3);
    EXPECT_EQ(Row(0), (QStringList{"LastName", "Lis", "Lis-Kowalska"}));
    EXPECT_TRUE(Red(0));
    EXPECT_EQ(Row(1), (QStringList{"FirstName", "Ewa", "Ewa"}));
    EXPECT_FALSE(Red(1)) << "equal values are drawn normally";
    // The address has 26 characters, one over the limit, so the cell shows the first 25, ending in
    // ".pl.xy", and then three dots.
    EXPECT_EQ(Row(2), (QStringList{"EMail", "ewa@poczta-demo.pl", LongEmail.left(25) + "..."}));
    EXPECT_EQ(Rows()->topLevelItem(2)->toolTip(2), LongEmail) << "the full value as the hint";
    // The hint is set for values that fit as well, here one of 18 characters, while the caption
    // column gets none.
    EXPECT_EQ(Rows()->topLevelItem(2)->toolTip(1), QStringLiteral("ewa@poczta-demo.pl"));
    EXPECT_TRUE(Rows()->topLevelItem(2)->toolTip(0).isEmpty());
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(ApplicationDiff, ValuesOfTwentyFiveCharactersShowWholeAndAMissingSideCountsAsDifferent)
{
    // Exactly 25 characters, the longest value shown without dots. The empty other side makes the
    // row red.
    Step.AddElement(QStringLiteral("Pole"), LongEmail.left(25), QString());
    Step.AddElement(QStringLiteral("Data"), TDateTime::EncodeDate(2025, 3, 1), TDateTime::EncodeDate(2025, 3, 1));
    Step.AddElement(QStringLiteral("Zgoda"), true, false);
    // No row has this caption, so the call must leave the list as it is: the count below stays at
    // 3 and no fourth row appears.
    Step.AddElementAfterChange(QStringLiteral("Brak takiego pola"), QStringLiteral("x"));
    ASSERT_EQ(Rows()->topLevelItemCount(), 3);
    EXPECT_EQ(Row(0), (QStringList{"Pole", LongEmail.left(25), ""}));
    EXPECT_TRUE(Red(0));
    EXPECT_FALSE(Red(1));
    EXPECT_EQ(Row(2), (QStringList{"Zgoda", "tak", "nie"}));
}

TEST_F(ApplicationDiff, AnApplicationOfAPersonNotStoredShowsOnlyTheNewValues)
{
    // Person id 0 stands for nobody stored, so there is no old value to compare with. The "before"
    // cell stays empty, and empty against "Nowy" counts as a change.
    const qint64 id =
        server::putOnlineApplication(Harness.Server(), 0, 1, {{QStringLiteral("LastName"), QStringLiteral("Nowy")}});
    const std::unique_ptr<TTestCard> application = Application(id);
    Step.PrepareInterface(application.get(), true, {});
    ASSERT_EQ(Rows()->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0), (QStringList{"LastName", "", "Nowy"}));
    EXPECT_TRUE(Red(0));
}

TEST_F(ApplicationDiff, AFailedDifferenceKeepsTheRowsShown)
{
    // This row must survive the failed request below. The step may therefore clear its list only
    // once a difference has arrived, not before asking for it.
    Step.AddElement(QStringLiteral("Imię"), QStringLiteral("Ewa"), QStringLiteral("Anna"));
    const std::unique_ptr<TTestCard> unknown = Application(987654);
    Step.PrepareInterface(unknown.get(), true, {});
    ASSERT_EQ(Rows()->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0), (QStringList{"Imię", "Ewa", "Anna"}));
    EXPECT_FALSE(Messages.Errors.isEmpty()) << "the data module shows the failure";
}

TEST_F(ApplicationDiff, OnlyResidentClerksMayAskForADifference)
{
    const qint64 id =
        server::putOnlineApplication(Harness.Server(), StoredResident(), 2, {{QStringLiteral("PESEL"), QString()}});
    server::Database &db = Harness.Server().database();
    // Takes back the privilege granted in the fixture's constructor. It comes after
    // StoredResident, which still writes through the data module as a user with that privilege.
    db.query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {qint64(Harness.UserId())});
    const std::unique_ptr<TTestCard> application = Application(id);
    Step.PrepareInterface(application.get(), true, {});
    EXPECT_EQ(Rows()->topLevelItemCount(), 0);
    EXPECT_FALSE(Messages.Errors.isEmpty());
}

// Needs no server, so it is a plain TEST. It has a suite name of its own because gtest fails a
// suite that mixes TEST with TEST_F.
TEST(ApplicationDiffVehicles, TwoBusColumnsWithThreeRowsShowThreeVehicles)
{
    TClientDataSet result;
    result.FieldDefs().Add(QStringLiteral("Bus1_Name"), TFieldType::ftWideString, 50);
    result.FieldDefs().Add(QStringLiteral("Bus2_Name"), TFieldType::ftWideString, 50);
    result.CreateDataSet();
    // The three pairs cover an unchanged vehicle, a replaced one and an added one, whose old name
    // is empty.
    const QStringList before = {"WA 1234", "WA 5678", ""};
    const QStringList after = {"WA 1234", "WB 0001", "WX 7777"};
    for (int ix = 0; ix < 3; ++ix) {
        result.Append();
        result.FieldByName(QStringLiteral("Bus1_Name")).SetAsString(before.at(ix));
        result.FieldByName(QStringLiteral("Bus2_Name")).SetAsString(after.at(ix));
        result.Post();
    }
    TframeApplicationDiffWizardSummary step;
    // A leftover row that ShowDifference has to remove: the count expected below is 3, not 4.
    step.AddElement(QStringLiteral("stary wiersz"));
    step.ShowDifference(result);
    const auto *rows = step.findChild<QTreeWidget *>(QStringLiteral("lvDiff"));
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    for (int ix = 0; ix < 3; ++ix) {
        const QTreeWidgetItem *row = rows->topLevelItem(ix);
        EXPECT_EQ(row->text(0), QStringLiteral("Pojazd %1").arg(ix + 1));
        EXPECT_EQ(row->text(1), before.at(ix));
        EXPECT_EQ(row->text(2), after.at(ix));
        // Row 0 has "WA 1234" on both sides and stays plain. Row 1 goes from "WA 5678" to "WB
        // 0001" and row 2 from empty to "WX 7777", so both are red.
        EXPECT_EQ(row->background(0).color() == QColor(Qt::red), ix > 0);
    }
}

TEST_F(ApplicationDiff, TheWizardWalksTheApplicationsWithPreviousAndNextDisabledAtTheEnds)
{
    const int person = StoredResident();
    // The applications are read as test cards of the same ids.
    TClientDataSet applications;
    applications.FieldDefs().Add(QStringLiteral("id"), TFieldType::ftInteger);
    applications.CreateDataSet();
    const QStringList names = {QStringLiteral("Lis-A"), QStringLiteral("Lis-B"), QStringLiteral("Lis-C")};
    for (const QString &name : names) {
        std::unique_ptr<TTestCard> card = Create<TTestCard>();
        card->SetName(name);
        ASSERT_TRUE(card->WriteToDatabase());
        // Inserted by SQL so that the application gets the id of the card just written. The same
        // number then reads a test card as the item and finds an application when the difference
        // is asked for.
        Harness.Server().database().query(
            QStringLiteral(
                "INSERT INTO person_online_applications (ID, Driver_ID, ApplicationType) VALUES (?1, ?2, 2)"),
            {qint64(card->Id()), qint64(person)});
        Harness.Server().database().query(
            QStringLiteral("INSERT INTO person_online_application_fields (Application_ID, Field, Value)"
                           " VALUES (?1, 'LastName', ?2)"),
            {qint64(card->Id()), name});
        applications.Append();
        applications.FieldByName(QStringLiteral("id")).SetAsInteger(card->Id());
        applications.Post();
    }
    // Appending leaves the cursor on the last record. Without this the item read below would be
    // "Lis-C" and the walk would start at its end.
    applications.First();

    TfrmBaseWizard wizard;
    auto *step = static_cast<TframeApplicationDiffWizardSummary *>(
        wizard.AddStep(WizardStepClass<TframeApplicationDiffWizardSummary>()));
    const std::unique_ptr<TTestCard> item = Create<TTestCard>();
    item->SetdmMain(DataModule.get());
    ASSERT_TRUE(item->ReadFromDatabase(applications.FieldByName(QStringLiteral("id")).AsInteger()));
    step->SetDatabaseItem(item.get());
    step->Wizard = &wizard;
    // The step gets the address of the data set and walks its records. The data set is declared
    // before the wizard and so outlives it. The item and the wizard are set first, and EnterStep
    // comes last.
    step->InitializeDatabaseItem({Variant(QStringLiteral("ShowHeader=1")), Variant(&applications)});
    step->EnterStep();
    EXPECT_TRUE(step->ShowHeader());

    const auto *rows = step->findChild<QTreeWidget *>(QStringLiteral("lvDiff"));
    QPushButton *prior = wizard.PriorButton();
    QPushButton *next = wizard.SaveOrNextButton();
    // Gives the new last name only when there is exactly one row. Rows left over from the previous
    // application would yield an empty text and fail the comparison.
    const auto shown = [&] { return rows->topLevelItemCount() == 1 ? rows->topLevelItem(0)->text(2) : QString(); };
    EXPECT_EQ(shown(), names.at(0));
    EXPECT_FALSE(prior->isEnabled()) << "the first application";
    EXPECT_TRUE(next->isEnabled());
    // Qt ignores click() on a disabled button, so the enabled state checked before each click is
    // also what lets the walk move on.
    next->click();
    EXPECT_EQ(shown(), names.at(1));
    EXPECT_TRUE(prior->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    next->click();
    EXPECT_EQ(shown(), names.at(2));
    EXPECT_TRUE(prior->isEnabled());
    EXPECT_FALSE(next->isEnabled()) << "the last application";
    prior->click();
    EXPECT_EQ(shown(), names.at(1));
    EXPECT_EQ(wizard.ActualStepIndex(), 0) << "the buttons walk the applications, not the steps";
}

} // namespace
