// The reduction assignment wizard, headless, against the project's server over real sockets: the
// stored function's parameter text per ticked reduction, the summary rebuilt on every entry, the age
// range check before the residents' step is left, and the entitlements the server stores for exactly
// the residents chosen.
#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/AssignReductionsWizard.h"
#include "cards/widgets/Creator_CreatorFrame.h"
#include "cards/widgets/FarePriceReductionAssignCreator0.h"
#include "cards/widgets/FarePriceReductionAssignCreator2.h"
#include "cards/widgets/FarePriceReductionAssignCreator3.h"
#include "core/app/ProgramSeams.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/seam/Seam.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/ui/EditorTestHost.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/FrameGridWithSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the assignment wizard from its first page to its results against a small, fixed set of
// residents and reductions, and also sends the stored function's parameter texts directly. The
// fixture stores the data and offers helpers that click through the pages; a test calls Open
// first, since the other wizard helpers work on the creator it finds. Effects are read in three
// places: the server's journal for what was sent, the entitlement table for what was stored, and
// the results list for what the clerk is told. The expected counts and holders all follow from the
// residents' table below.
enum : qint64
{
    // The direct server tests spell these ids out as 10 and 11 in their parameter texts and SQL,
    // and the group of seniors as 1, so a change here has to be made there too.
    ReductionA = 10,
    ReductionB = 11,
    ReductionC = 12,
    Seniors = 1,
    Youth = 2,
};

// One row of the persons table. Gender and age are not stored beside it but follow from the PESEL,
// or the age from the stored date where the PESEL is empty.
struct TResident
{
    qint64 Id;
    const char *Pesel;
    const char *DateOfBirth; // stored date of birth, "" for none
    // Type 60 is a resident whom the change may choose; 62, given to one person below, keeps that
    // person out of every expected list.
    qint64 Type = 60;
};

// Women have an even next to last PESEL digit; the 2000s add 20 to the month.
const TResident Residents[] = {
    {1, "50031012348", ""},         // a woman of 1950, a senior
    {2, "90072045651", ""},         // a man of 1990
    {3, "10250578923", ""},         // a girl of 2010, youth
    {4, "", "1985-01-15T00:00:00"}, // no PESEL: no known gender; 1985 by the stored date
    {5, "60010112340", "", 62},     // an applicant, never a resident
    {6, "95121298766", ""},         // a woman of 1995, a senior holding reduction B and A
};

// Each test starts with the same data: three reductions in one group, six persons, and resident 6
// holding A and B. A new person or entitlement here shifts the expected answers of nearly all
// tests, because these count the residents changed.
class AssignReductions : public TServerGlobalsFixture
{
protected:
    AssignReductions()
    {
        InstallServerSeams(FSeams, [] {});
        server::MethodHost &host = Harness.Server();
        server::registerResidents(host);
        server::grantPrivileges(Db(), Harness.UserId(), {server::ReductionsTag, server::ResidentsTag});
        server::putFarePriceReductionGroup(host, 5, QStringLiteral("Ulgi komercyjne"));
        server::putFarePriceReduction(host, ReductionA, QStringLiteral("Ulga A"), QDate(2020, 1, 1), {}, 5);
        server::putFarePriceReduction(host, ReductionB, QStringLiteral("Ulga B"), QDate(2020, 1, 1), {}, 5);
        server::putFarePriceReduction(host, ReductionC, QStringLiteral("Ulga C"), QDate(2020, 1, 1), {}, 5);
        server::putPersonGroup(host, Seniors, QStringLiteral("Seniorzy"));
        server::putPersonGroup(host, Youth, QStringLiteral("Młodzież"));
        // An empty DateOfBirth is stored as an empty SqlValue and not as a text, while an empty
        // PESEL stays an empty text. Only resident 4 has a date here, so the others get their age
        // from the PESEL.
        for (const TResident &resident : Residents)
            Db().query(QStringLiteral("INSERT INTO persons (id, first_name, last_name, person_type_id, pesel,"
                                      " DateOfBirth) VALUES (?1, 'Imię', 'Nazwisko', ?2, ?3, ?4)"),
                       {resident.Id, resident.Type, QString::fromLatin1(resident.Pesel),
                        *resident.DateOfBirth ? server::SqlValue(QString::fromLatin1(resident.DateOfBirth))
                                              : server::SqlValue()});
        // Residents 1 and 6 are seniors and 3 is youth; 2, 4 and 5 belong to no group.
        for (const auto &[person, group] : {std::pair<qint64, qint64>{1, Seniors}, {6, Seniors}, {3, Youth}})
            Db().query(QStringLiteral("INSERT INTO person_group_x_driver (Driver_ID, PersonGroup_ID) VALUES (?1, ?2)"),
                       {person, group});
        // Resident 6 is the one holder at the start. The description "stara" on A lets a test tell
        // an entitlement left alone from one written anew.
        Db().query(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID,"
                                  " ValidFrom, Description) VALUES (6, ?1, '2021-01-01T00:00:00', 'stara'),"
                                  " (6, ?2, '2021-01-01T00:00:00', '')"),
                   {qint64(ReductionA), qint64(ReductionB)});
        Numbering = Create<TFarePriceReductionNumbering>();
        Numbering->SetdmMain(DataModule.get());
    }

    server::Database &Db() { return Harness.Server().database(); }

    // The holders of a reduction, by id.
    QList<qint64> Holders(qint64 aReduction)
    {
        QList<qint64> ids;
        // The ids come in ascending order, so a test can compare the list as a whole.
        for (const server::SqlRow &row :
             Db().query(QStringLiteral("SELECT Driver_ID FROM driver_fare_price_reductions"
                                       " WHERE FarePriceReduction_ID = ?1 ORDER BY Driver_ID"),
                        {aReduction})
                 .Rows)
            ids << server::toInt64(row.value(0));
        return ids;
    }

    // ---- driving the wizard ----
    void Open()
    {
        // A failed assertion in here leaves only this helper. Creator points into the window just
        // made and is good as long as that window lives.
        Window = NewAssignReductionsWizard(*Numbering, -1, -1);
        Window->show();
        Creator = Window->findChild<TframeCreator *>();
        ASSERT_NE(Creator, nullptr);
    }
    // Finds the row by the name shown to the clerk, and gives null when no row bears it. It needs
    // Open to have run, as the rows belong to page 0 of the creator.
    TframePersonReduction *Row(const QString &aName) const
    {
        const auto *step = dynamic_cast<TframeFarePriceReductionAssignCreator0 *>(Creator->Page(0));
        for (TframePersonReduction *row : step->ReductionFrameList())
            if (row->Reduction()->ReductionName() == aName)
                return row;
        return nullptr;
    }
    // A click toggles the box, so a second Tick on the same name takes the reduction out again;
    // the test that goes back relies on this.
    void Tick(const QString &aName)
    {
        TframePersonReduction *row = Row(aName);
        ASSERT_NE(row, nullptr) << aName.toStdString();
        row->findChild<QCheckBox *>(QStringLiteral("cbUse"))->click();
    }
    // The search covers all the creator's pages, whichever is active, and gives null for an
    // unknown name.
    template <class T> T *Control(const char *aName) const { return Creator->findChild<T *>(QLatin1String(aName)); }
    // Clicking a disabled button does nothing in Qt, so a refused step shows as an unchanged page
    // index and not as a failure here.
    void Next() { Creator->Button(cbNext)->click(); }
    void Back() { Creator->Button(cbBack)->click(); }
    QString Summary() const
    {
        return dynamic_cast<TframeFarePriceReductionAssignCreator2 *>(Creator->Page(2))->Summary();
    }
    // The parameter texts of the stored function calls, each as its lines.
    QList<QStringList> SetUpdateCalls() const
    {
        // The journal keeps all requests, so the list grows over a test and stays empty until the
        // last step is entered. Splitting at ", @" eats the sign of each line but the first:
        // "@operation=0, @gender=0" becomes "@operation=0" and "gender=0", which is why the
        // expected texts differ in this.
        QList<QStringList> calls;
        for (const server::JournalEntry &entry : Requests(QStringLiteral("StoredFunc"))) {
            const QJsonObject body = QJsonDocument::fromJson(entry.body).object();
            if (body.value(QLatin1String("proc")).toString() ==
                QLatin1String("PLAN_DriverFarePriceReduction_SetUpdate"))
                calls << body.value(QLatin1String("params")).toString().split(QStringLiteral(", @"));
        }
        return calls;
    }
    // The results list as "reduction|valid to|answer" lines.
    QStringList Results() const
    {
        // Columns 0, 3 and 4 are joined, so "Ulga A||5" reads as reduction A, no end date and five
        // residents changed. An empty last part means that the call gave no answer.
        QStringList lines;
        const QTreeWidget *list = Control<QTreeWidget>("lvResult");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            lines << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(3) +
                         QLatin1Char('|') + list->topLevelItem(i)->text(4);
        return lines;
    }
    // Runs the reduction picker as if the clerk picked aName.
    TSeamGuard<TChoiceGridRunner> PickReduction(const QString &aName)
    {
        // The name is captured by value because the runner is called after this function has
        // returned. On a match the loop returns at once and leaves the data set on that record, as
        // a clerk's selection would; without a match the choice is rejected. The runner stays in
        // place while the returned guard lives.
        return TSeamGuard<TChoiceGridRunner>(&SetChoiceGridRunner, [aName](TfrmChoiceGrid &aForm) {
            TClientDataSet *data = aForm.GridWithSearch()->DataSet();
            for (data->First(); !data->Eof(); data->Next())
                if (data->FieldByName(QStringLiteral("NAME")).AsString() == aName)
                    return int(QDialog::Accepted);
            return int(QDialog::Rejected);
        });
    }

    // Members are destroyed in reverse order: the window goes first, then the numbering it was
    // built on, and the seams last.
    TSeamGuards FSeams;
    std::unique_ptr<TFarePriceReductionNumbering> Numbering;
    std::unique_ptr<TfrmBaseEditor> Window;
    TframeCreator *Creator = nullptr;
};

TEST_F(AssignReductions, EachRowsColumnsStandUnderTheirCaptionsWithTheLongestNameWhole)
{
    // The fourth reduction must be stored before the wizard opens, as the rows are built from what
    // the server holds then. Its name is long enough to show a column that would cut it.
    const QString longName = QStringLiteral("Ulga gminna 100% - Karta Dużej Rodziny z opiekunem i dziećmi");
    server::putFarePriceReduction(Harness.Server(), 13, longName, QDate(2020, 1, 1), {}, 5);
    Open();
    QApplication::processEvents();
    const auto *step = dynamic_cast<TframeFarePriceReductionAssignCreator0 *>(Creator->Page(0));
    // Only direct children count as header sections, so a label nested deeper would not shift the
    // indexes used below.
    const QList<QLabel *> sections =
        step->findChild<QWidget *>(QStringLiteral("pHeader"))->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(sections.size(), 6);
    // Header and rows have different parents, so their left edges are compared in global
    // coordinates.
    const auto left = [](const QWidget *aWidget) { return aWidget->mapToGlobal(QPoint()).x(); };
    const std::pair<const char *, int> columns[] = {
        {"lRedName", 1}, {"dtStartDate", 2}, {"dtEndtDate", 3}, {"lRedType", 4}, {"edDesc", 5}};
    ASSERT_EQ(step->ReductionFrameList().size(), 4);
    for (const TframePersonReduction *row : step->ReductionFrameList()) {
        SCOPED_TRACE(row->Reduction()->ReductionName().toStdString());
        for (const auto &[name, section] : columns) {
            const auto *column = row->findChild<QWidget *>(QLatin1String(name));
            ASSERT_TRUE(column && column->isVisible()) << name;
            EXPECT_NEAR(left(column), left(sections.at(section)), 2)
                << name << " under " << sections.at(section)->text().toStdString();
        }
        const auto *label = row->findChild<QLabel *>(QStringLiteral("lRedName"));
        // The label must be at least as wide as its text drawn in its own font, or the name would
        // be cut.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("lRedType"))->text(), QStringLiteral("Ulgi komercyjne"));
    }
}

TEST_F(AssignReductions, OneCallPerTickedReductionWithTheThirteenLinesInOrder)
{
    Open();
    EXPECT_FALSE(Creator->Button(cbNext)->isEnabled()) << "Next before any reduction is ticked";
    Tick(QStringLiteral("Ulga A"));
    Tick(QStringLiteral("Ulga C"));
    EXPECT_TRUE(Creator->Button(cbNext)->isEnabled());
    // Three steps lead from page 0 to page 3, and entering page 3 is what sends the calls.
    Next();
    Next();
    Next();
    ASSERT_EQ(Creator->ActivePageIndex(), 3);
    const QList<QStringList> calls = SetUpdateCalls();
    ASSERT_EQ(calls.size(), 2);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList &lines = calls.at(i);
        ASSERT_EQ(lines.size(), 13);
        EXPECT_EQ(lines.at(0), "@operation=0");
        EXPECT_EQ(lines.at(1), "gender=0");
        EXPECT_EQ(lines.at(2), "age=0");
        EXPECT_EQ(lines.at(3), "ageFrom=") << "the age limit is not ticked though the spin edits hold 0 and 20";
        EXPECT_EQ(lines.at(4), "ageTo=");
        EXPECT_EQ(lines.at(5), QStringLiteral("FarePriceReduction_ID=%1").arg(i == 0 ? ReductionA : ReductionC));
        // Only the start is compared, since the line may go on with a time after the date.
        EXPECT_TRUE(lines.at(6).startsWith(QStringLiteral("ValidFrom=") + today)) << lines.at(6).toStdString();
        EXPECT_EQ(lines.at(7), "ValidTo=") << "the end date is not ticked";
        EXPECT_EQ(lines.at(8), "Description=");
        EXPECT_EQ(lines.at(9), "updateOld=1");
        EXPECT_EQ(lines.at(10), "PersonGroup_Id=0");
        EXPECT_EQ(lines.at(11), "FarePriceReduction_ID_Has=0");
        EXPECT_EQ(lines.at(12), "FarePriceReduction_ID_NoHas=0");
    }
    // Everyone but the applicant gets A (the holder has it updated); C likewise.
    EXPECT_EQ(Results(), (QStringList{"Ulga A||5", "Ulga C||5"}));
    // Residents 1 to 4 are new holders of A and 6 had it already; as updateOld is 1, resident 6
    // counts too and the answer is 5.
    EXPECT_EQ(Holders(ReductionA), (QList<qint64>{1, 2, 3, 4, 6}));
    EXPECT_EQ(Holders(ReductionC), (QList<qint64>{1, 2, 3, 4, 6}));
    EXPECT_TRUE(Creator->Button(cbFinish)->isVisible());
    EXPECT_FALSE(Creator->Button(cbBack)->isVisible()) << "the last step is the point of no return";
    Creator->Button(cbFinish)->click();
    EXPECT_EQ(Window->ModalResult(), mrOk);
}

TEST_F(AssignReductions, RemoveWithTheUpdateBoxDisabledStillSendsItsTickAndRemovesFromTheChosenOnly)
{
    Open();
    Tick(QStringLiteral("Ulga A"));
    Next();
    // Choosing removal disables the update box but does not clear its tick, so the call still
    // carries updateOld=1.
    Control<QRadioButton>("rbOperationMinus")->click();
    EXPECT_FALSE(Control<QCheckBox>("cbUpdateOld")->isEnabled());
    Control<QRadioButton>("rbGenderWomen")->click();
    Next();
    EXPECT_TRUE(Summary().contains("      usunięcie ulgi\n      tylko kobiety\n      grupa wszystkie"))
        << Summary().toStdString();
    Next();
    const QList<QStringList> calls = SetUpdateCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).at(0), "@operation=1");
    EXPECT_EQ(calls.at(0).at(1), "gender=1");
    EXPECT_EQ(calls.at(0).at(9), "updateOld=1");
    // Only the woman holding A loses it.
    EXPECT_EQ(Results(), QStringList{"Ulga A||1"});
    // The women are 1, 3 and 6, but only 6 held A, hence the answer 1. Her entitlement to B must
    // outlive the removal.
    EXPECT_TRUE(Holders(ReductionA).isEmpty());
    EXPECT_EQ(Holders(ReductionB), QList<qint64>{6});
}

TEST_F(AssignReductions, AnAgeLimitSendsItsRangeAndNextIsRefusedWhileFromIsAboveTo)
{
    Open();
    Tick(QStringLiteral("Ulga B"));
    Next();
    Control<QCheckBox>("cbYear")->click();
    EXPECT_TRUE(Control<QSpinBox>("seYearFrom")->isEnabled());
    // From 40 to 30 is a range nobody can meet; the step refuses to be left and says why, so no
    // call is made for it.
    Control<QSpinBox>("seYearFrom")->setValue(40);
    Control<QSpinBox>("seYearTo")->setValue(30);
    Next();
    EXPECT_EQ(Creator->ActivePageIndex(), 1);
    EXPECT_EQ(Creator->Steps().at(1)->MessagePanel()->text(),
              QStringLiteral("   Wiek \"od\" nie może być większy niż wiek \"do\"!"));
    Control<QSpinBox>("seYearFrom")->setValue(30);
    Control<QSpinBox>("seYearTo")->setValue(80);
    Next();
    ASSERT_EQ(Creator->ActivePageIndex(), 2);
    EXPECT_TRUE(Summary().contains("      ograniczenie wiekowe od 30 do 80 lat")) << Summary().toStdString();
    Next();
    const QList<QStringList> calls = SetUpdateCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).mid(2, 3), (QStringList{"age=1", "ageFrom=30", "ageTo=80"}));
    // 76, 36, 41 by the stored date and 31 (already holding B, updated); not the girl of 16.
    EXPECT_EQ(Results(), QStringList{"Ulga B||4"});
    // Person 5, born in 1960, would fit the range by age as well, but is an applicant and so does
    // not appear.
    EXPECT_EQ(Holders(ReductionB), (QList<qint64>{1, 2, 4, 6}));
}

TEST_F(AssignReductions, AHasReductionPickedAndClearedSendsZeroAndLeavesTheSummary)
{
    Open();
    Tick(QStringLiteral("Ulga C"));
    Next();
    {
        // Both picks go through the runner seam, so the guard has to live across the two clicks;
        // the braces take it away before the wizard goes on.
        const auto picker = PickReduction(QStringLiteral("Ulga B"));
        Control<QToolButton>("BitBtnReductionYes")->click();
        Control<QToolButton>("BitBtnReductionNo")->click();
    }
    Next();
    EXPECT_TRUE(Summary().contains("      posiada ulgę: Ulga B")) << Summary().toStdString();
    EXPECT_TRUE(Summary().contains("      nie posiada ulgi: Ulga B"));
    Back();
    Control<QToolButton>("BitBtnClearReductionYes")->click();
    Next();
    // The line still left reads "nie posiada ulgi:", with another ending, so it does not match the
    // text looked for here.
    EXPECT_FALSE(Summary().contains("posiada ulgę:")) << Summary().toStdString();
    Back();
    Control<QToolButton>("BitBtnClearReductionNo")->click();
    Next();
    Next();
    const QList<QStringList> calls = SetUpdateCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).mid(11), (QStringList{"FarePriceReduction_ID_Has=0", "FarePriceReduction_ID_NoHas=0"}));
}

TEST_F(AssignReductions, GoingBackAndUntickingARowDropsItFromTheSummaryAndTheCalls)
{
    Open();
    Tick(QStringLiteral("Ulga A"));
    Tick(QStringLiteral("Ulga B"));
    Next();
    Next();
    EXPECT_TRUE(Summary().startsWith("ULGI\n  1. Ulga A / Ulgi komercyjne\n")) << Summary().toStdString();
    EXPECT_TRUE(Summary().contains("  2. Ulga B / Ulgi komercyjne"));
    Back();
    Back();
    // The second click on A unticks it. The summary is then built anew, so B moves from number 2
    // to number 1.
    Tick(QStringLiteral("Ulga A"));
    Next();
    Next();
    EXPECT_TRUE(Summary().startsWith("ULGI\n  1. Ulga B / Ulgi komercyjne\n")) << Summary().toStdString();
    EXPECT_FALSE(Summary().contains("Ulga A"));
    EXPECT_TRUE(SetUpdateCalls().isEmpty()) << "nothing reaches the server before the last step";
    Next();
    ASSERT_EQ(SetUpdateCalls().size(), 1);
    EXPECT_EQ(SetUpdateCalls().at(0).at(5), QStringLiteral("FarePriceReduction_ID=%1").arg(ReductionB));
}

TEST_F(AssignReductions, CancelBeforeTheLastStepClosesWithoutAnyChange)
{
    Open();
    Tick(QStringLiteral("Ulga C"));
    Next();
    Next();
    Creator->Button(cbCancel)->click();
    EXPECT_EQ(Window->ModalResult(), mrCancel);
    EXPECT_TRUE(SetUpdateCalls().isEmpty());
    // Nobody holds C at the start, so an empty list proves that nothing was stored.
    EXPECT_TRUE(Holders(ReductionC).isEmpty());
}

// Docked in the main window, "Zakończ" and "Anuluj" close the wizard as they do a window of its
// own: they reach the editor window that holds the creator, not the main window around it.
TEST_F(AssignReductions, TheWizardsButtonsCloseItDockedInTheMainWindow)
{
    TEditorTestHost host;
    host.show();
    for (const TCreatorButton button : {cbCancel, cbFinish}) {
        SCOPED_TRACE(button == cbCancel ? "Anuluj" : "Zakończ");
        Window = NewAssignReductionsWizard(*Numbering, -1, -1);
        Creator = Window->findChild<TframeCreator *>();
        ASSERT_NE(Creator, nullptr);
        bool docked = false;
        bool keptOpen = false;
        // ShowModal blocks, so the clicks have to be started from within. The zero timer puts them
        // off until the window's showing is done; button is captured by value, the flags by
        // reference.
        Window->OnAfterShow = [&](QObject *) {
            QTimer::singleShot(0, Window.get(), [&, button]() {
                docked = host.isAncestorOf(Window.get());
                // The finishing button belongs to the last page, so this round has to pass through
                // all steps first, while cancelling works from page 0.
                if (button == cbFinish) {
                    Tick(QStringLiteral("Ulga C"));
                    Next();
                    Next();
                    Next();
                }
                Creator->Button(button)->click();
            });
            // A wizard its buttons cannot close is cancelled after a while, and the test fails.
            QTimer::singleShot(10000, Window.get(), [&]() {
                keptOpen = true;
                Window->SetModalResult(mrCancel);
            });
        };
        EXPECT_EQ(Window->ShowModal(), button == cbFinish ? mrOk : mrCancel);
        EXPECT_TRUE(docked);
        EXPECT_FALSE(keptOpen);
        EXPECT_TRUE(host.MainAreaPanel()->isEnabled());
        // Destroying the window also drops its pending ten-second timer, which is bound to it and
        // refers to flags that end with this round.
        Window.reset();
    }
}

// The server's change for a parameter text sent as the wizard sends it: exactly the residents the
// criteria choose get reduction A; the holder keeps its period unless asked to update it.
TEST_F(AssignReductions, TheServerChangesTheEntitlementsOfExactlyTheChosenResidents)
{
    // Each case names its criteria, the answer as text, who holds A afterwards, and the
    // description on resident 6's entitlement: "stara" when it was left alone, "nowa" when it was
    // updated. For the women, 1 and 3 are added and 6 is kept as she was, so the answer is 2 with
    // three holders.
    const struct
    {
        const char *What;
        const char *Criteria; // lines after "@operation=0"
        const char *Answer;
        QList<qint64> Holders;
        const char *HolderDescription;
    } cases[] = {
        {"without updating the holder", "@gender=0\r\n@updateOld=0", "4", {1, 2, 3, 4, 6}, "stara"},
        {"women", "@gender=1\r\n@updateOld=0", "2", {1, 3, 6}, "stara"},
        {"men: the one without a PESEL is left out", "@gender=2\r\n@updateOld=0", "1", {2, 6}, "stara"},
        {"a group", "@PersonGroup_Id=1\r\n@updateOld=1", "2", {1, 6}, "nowa"},
        {"holders of B", "@FarePriceReduction_ID_Has=11\r\n@updateOld=0", "0", {6}, "stara"},
        {"not holding B", "@FarePriceReduction_ID_NoHas=11\r\n@updateOld=0", "4", {1, 2, 3, 4, 6}, "stara"},
        {"youth by age", "@age=1\r\n@ageFrom=10\r\n@ageTo=20\r\n@updateOld=0", "1", {3, 6}, "stara"},
        {"an empty age range", "@age=1\r\n@ageFrom=40\r\n@ageTo=30\r\n@updateOld=1", "0", {6}, "stara"},
        {"everyone", "@gender=0\r\n@updateOld=1", "5", {1, 2, 3, 4, 6}, "nowa"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Brings A back to its single holder with the old description, so that a case does not
        // depend on the one before it.
        Db().exec(QStringLiteral("DELETE FROM driver_fare_price_reductions WHERE FarePriceReduction_ID = 10 AND"
                                 " Driver_ID <> 6; UPDATE driver_fare_price_reductions SET Description = 'stara'"));
        const QString params = QStringLiteral("@operation=0\r\n%1\r\n@FarePriceReduction_ID=10\r\n"
                                              "@ValidFrom=2027-01-01 00:00:00\r\n@ValidTo=\r\n@Description=nowa")
                                   .arg(QLatin1String(c.Criteria));
        // The text goes straight to the server here, past the wizard and its checks. That is how
        // the reversed range 40 to 30 gets this far; it chooses nobody and answers 0 instead of
        // failing.
        EXPECT_EQ(DataModule->StoredFunc(QStringLiteral("dbo"),
                                         QStringLiteral("PLAN_DriverFarePriceReduction_SetUpdate"), params),
                  QLatin1String(c.Answer));
        EXPECT_EQ(Holders(ReductionA), c.Holders);
        EXPECT_EQ(server::toText(Db().scalar(QStringLiteral("SELECT Description FROM driver_fare_price_reductions"
                                                            " WHERE Driver_ID = 6 AND FarePriceReduction_ID = 10"))),
                  QLatin1String(c.HolderDescription));
    }
    // The last change gave the new period.
    EXPECT_EQ(server::toText(Db().scalar(QStringLiteral("SELECT ValidFrom FROM driver_fare_price_reductions"
                                                        " WHERE Driver_ID = 1 AND FarePriceReduction_ID = 10"))),
              "2027-01-01T00:00:00");
}

TEST_F(AssignReductions, TheServerRefusesWhatItCannotStoreAndWhoMayNotAsk)
{
    // Each text is whole and wrong in one point, so a refusal can be laid to that point.
    const struct
    {
        const char *What;
        const char *Params;
    } refused[] = {
        {"an unknown reduction", "@operation=0\r\n@FarePriceReduction_ID=99"},
        {"an unknown group", "@operation=0\r\n@FarePriceReduction_ID=10\r\n@PersonGroup_Id=77"},
        {"an operation out of range", "@operation=2\r\n@FarePriceReduction_ID=10"},
        {"an age limit without ages", "@operation=0\r\n@age=1\r\n@ageFrom=\r\n@ageTo=\r\n@FarePriceReduction_ID=10"},
        {"a date that is none", "@operation=0\r\n@FarePriceReduction_ID=10\r\n@ValidFrom=jutro"},
        {"an end before the start",
         "@operation=0\r\n@FarePriceReduction_ID=10\r\n@ValidFrom=2027-01-02 00:00:00\r\n@ValidTo=2027-01-01 00:00:00"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.What);
        EXPECT_ANY_THROW((void)DataModule->StoredFunc(
            QStringLiteral("dbo"), QStringLiteral("PLAN_DriverFarePriceReduction_SetUpdate"), QLatin1String(c.Params)));
        // Resident 6 held A before, so a list with 6 alone means that the refused call added
        // nobody and removed nobody.
        EXPECT_EQ(Holders(ReductionA), QList<qint64>{6}) << "nothing is stored";
    }
    // The residents' privilege alone reads the groups but changes nobody's entitlements.
    Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    // All privileges are taken away first, so the residents' one is the only one left.
    server::grantPrivileges(Db(), Harness.UserId(), {server::ResidentsTag});
    EXPECT_TRUE(DataModule->StoredProcOpen(
        QStringLiteral("dbo"), QStringLiteral("PLAN_PersonGroupForDriverFarePriceReduction"), QString(), 3, false));
    // The two records are the groups of seniors and youth stored by the fixture.
    EXPECT_EQ(DataModule->CustomDataSet(3)->RecordCount(), 2);
    // Reduction 10 exists and the operation is in range, so the refusal comes from the missing
    // privilege and not from the text.
    EXPECT_ANY_THROW((void)DataModule->StoredFunc(QStringLiteral("dbo"),
                                                  QStringLiteral("PLAN_DriverFarePriceReduction_SetUpdate"),
                                                  QStringLiteral("@operation=0\r\n@FarePriceReduction_ID=10")));
    EXPECT_EQ(Holders(ReductionA), QList<qint64>{6});
}

TEST_F(AssignReductions, AFailedCallLeavesItsCellEmptyAndTheOthersAreStillSent)
{
    Open();
    Tick(QStringLiteral("Ulga A"));
    Tick(QStringLiteral("Ulga B"));
    Next();
    // Reduction A disappears before the change is sent.
    Db().query(QStringLiteral("DELETE FROM fare_price_reductions WHERE id = ?1"), {qint64(ReductionA)});
    // The rows were read when the wizard opened, so A is still ticked and still sent although its
    // record is gone.
    Next();
    Next();
    // The calls are independent of one another: A fails and keeps an empty answer, while B goes to
    // residents 1 to 4 and is updated for 6, which makes 5.
    EXPECT_EQ(Results(), (QStringList{"Ulga A||", "Ulga B||5"}));
    // The server's refusal, as the program words a refused call.
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_FALSE(Messages.Errors.at(0).isEmpty());
}

TEST_F(AssignReductions, TheDesksNumberingOpensTheInstalledWizard)
{
    EXPECT_FALSE(Numbering->AutoAssign(0, 0, {})) << "no wizard installed";
    TFarePriceReductionNumbering *opened = nullptr;
    const TSeamGuard<TAssignReductionsWizard> wizard(
        &SetAssignReductionsWizard,
        [&opened](TFarePriceReductionNumbering &aNumbering, int, int, const TVariantArray &) {
            opened = &aNumbering;
            return true;
        });
    EXPECT_TRUE(Numbering->AutoAssign(0, 0, {}));
    EXPECT_EQ(opened, Numbering.get());
}

} // namespace
