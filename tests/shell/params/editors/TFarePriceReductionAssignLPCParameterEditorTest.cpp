// The fare-reduction assignment rules editor against the project's server: the current
// reductions with their rules (the server's order reversed), one rule edited in the "Ulga"
// dialog, and the rules text written back with the relief switches as they were.
#include "core/lpc/LPCParameterHelpers.h"
#include "server/methods/CardOffice.h"
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"
#include "shell/params/editors/TFarePriceReductionAssignLPCParameterEditor.h"
#include "tests/shell/params/editors/EditorFixture.h"
#include "tests/shell/params/editors/NextDialog.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using enum TframeFarePriceReductionAssignLPCParameterEditor::TColumn;

// The rules are one text: each rule ends with a semicolon and has six fields, each closed by #,
// namely reduction id, group id, birth-date comparison, birth date, age comparison and age. So
// 7#2#1#2001-01-01#0#18#; is reduction 7 for group 2, born after 2001-01-01 and younger than 18.
// For the age, 0 shows as < and 1 as >; a birth-date comparison of 1 shows as >.
class AssignmentRulesEditor : public TEditorFixture
{
protected:
    // Set before an editor is made, since the dates are expected in this format both in the
    // columns and in the rules text.
    AssignmentRulesEditor() { ApplyDateFormat(1, QStringLiteral("yyyy-mm-dd")); }

    void StoreRules(const QString &ARules)
    {
        Store(TLPCFarePriceReductionAssignParameters::ID,
              QStringLiteral("TframeFarePriceReductionAssignLPCParameterEditor"),
              {{"boolean", 100, "StatutoryRelief", QStringLiteral("true")},
               {"boolean", 101, "CommercialRelief", QStringLiteral("false")},
               {"string", 102, "ReductionsList", ARules}});
    }
};

TEST_F(AssignmentRulesEditor, ARuleEditedInTheDialogIsWrittenWithTheOthers)
{
    server::putFarePriceReduction(Harness.Server(), 5, QStringLiteral("Ulga szkolna"), QDate(2020, 1, 1));
    server::putFarePriceReduction(Harness.Server(), 7, QStringLiteral("Ulga seniora"), QDate(2020, 1, 1),
                                  QDate(2099, 12, 31));
    server::putPersonGroup(Harness.Server(), 2, QStringLiteral("Rodzina Kowalskich"));
    server::putPersonGroup(Harness.Server(), 3, QStringLiteral("Wspólnota Lipowa"));
    // Reduction 99 is not offered now: its rule is carried over as it was stored.
    StoreRules(QStringLiteral("7#2#1#2001-01-01#0#18#;99#0#0##0#0#;"));

    // Set up before the wizard, because the dialog is opened from inside the wizard's step by the
    // click on tbtnEdit; Answered() there proves that this block ran.
    TNextDialog position(QStringLiteral("frmFarePriceReductionAssignLPCParameterEditorPosition"), [](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Ulga");
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lName"))->text(), "Ulga szkolna");
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lRedValidFrom"))->text(), "2020-01-01");
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lValidTo"))->text(), QString());
        auto *add = dialog.findChild<QCheckBox *>(QStringLiteral("chkAdd"));
        auto *conditions = dialog.findChild<QGroupBox *>(QStringLiteral("gbConditions"));
        auto *group = dialog.findChild<QComboBox *>(QStringLiteral("cbGroup"));
        EXPECT_FALSE(add->isChecked());
        EXPECT_FALSE(conditions->isEnabled());
        EXPECT_EQ(group->currentText(), "<brak>");
        EXPECT_EQ(group->count(), 3);
        EXPECT_FALSE(dialog.findChild<TDateTimePicker *>(QStringLiteral("edBirthDate"))->Checked());
        // chkAdd decides whether the reduction has a rule at all: the conditions are enabled only
        // once it is checked, so it comes before the values below.
        add->click();
        EXPECT_TRUE(conditions->isEnabled());
        group->setCurrentText(QStringLiteral("Wspólnota Lipowa"));
        // Index 1 is the > comparison, so with 7 the age column becomes >7 and the stored rule
        // ends in 1#7#.
        dialog.findChild<QComboBox *>(QStringLiteral("cbAgeCond"))->setCurrentIndex(1);
        dialog.findChild<QSpinBox *>(QStringLiteral("seAgeValue"))->setValue(7);
        dialog.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
    });
    // The step refers to next itself, which works because it runs only later, when
    // EditLPCParameter opens the wizard. A failed ASSERT in it leaves just the step, so Finished()
    // is checked afterwards as well.
    TNextWizard next({[&]() {
        auto *list = Control<QTreeWidget>(next, "lvReductions");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        // The server lists "Ulga seniora" first; the editor shows its rows the other way round.
        const QTreeWidgetItem *school = list->topLevelItem(0);
        const QTreeWidgetItem *senior = list->topLevelItem(1);
        EXPECT_EQ(school->text(colName), "Ulga szkolna");
        EXPECT_EQ(school->text(colAdd), QString());
        // Without an end date the column stays empty.
        EXPECT_EQ(school->text(colValidTo), QString());
        EXPECT_EQ(school->text(colValidFrom), "2020-01-01");
        EXPECT_EQ(senior->text(colName), "Ulga seniora");
        EXPECT_EQ(senior->text(colValidTo), "2099-12-31");
        EXPECT_EQ(senior->text(colGroup), "Rodzina Kowalskich");
        EXPECT_EQ(senior->text(colBirthDate), ">2001-01-01");
        EXPECT_EQ(senior->text(colAge), "<18");
        EXPECT_EQ(senior->text(colAdd), "Tak");
        list->setCurrentItem(list->topLevelItem(0));
        Control<QToolButton>(next, "tbtnEdit")->click();
        EXPECT_TRUE(position.Answered());
        // school is read again after the dialog, so the editor has to update the row in place; a
        // rebuilt list would leave this pointer dangling.
        EXPECT_EQ(school->text(colAdd), "Tak");
        EXPECT_EQ(school->text(colGroup), "Wspólnota Lipowa");
        EXPECT_EQ(school->text(colAge), ">7");
        // The birth-date box stayed unchecked, so the column is empty although the rule is stored
        // with a date.
        EXPECT_EQ(school->text(colBirthDate), QString());
        Save(next);
    }});
    EXPECT_TRUE(EditLPCParameter(TLPCFarePriceReductionAssignParameters::ID));
    EXPECT_TRUE(next.Finished());
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    // The rules come out in row order, 5 then 7, and rule 99, which has no row, goes last with its
    // empty date still empty. The new rule 5#3#0#1899-12-30#1#7#; means group 3, no birth-date
    // condition, older than 7.
    const auto stored = Stored<TLPCFarePriceReductionAssignParameters>();
    // Without a birth-date condition the date is the empty date in the program's format.
    EXPECT_EQ(stored->ReductionsList(), "5#3#0#1899-12-30#1#7#;7#2#1#2001-01-01#0#18#;99#0#0##0#0#;");
    EXPECT_TRUE(stored->StatutoryRelief());
    EXPECT_FALSE(stored->CommercialRelief());
}

TEST_F(AssignmentRulesEditor, WithoutCurrentReductionsNothingCanBeEditedAndTheStoredRulesStay)
{
    TLPCFarePriceReductionAssignParameters set;
    PutAndLoad(set, {{"boolean", 100, "StatutoryRelief", QStringLiteral("false")},
                     {"boolean", 101, "CommercialRelief", QStringLiteral("true")},
                     {"string", 102, "ReductionsList", QStringLiteral("5#0#0##0#0#;")}});
    TframeFarePriceReductionAssignLPCParameterEditor editor;
    editor.AddParameters(&set);
    editor.PrepareGUI();
    auto *list = editor.findChild<QTreeWidget *>(QStringLiteral("lvReductions"));
    // The single row is a notice, not a reduction, so GetValuesFromInterface must not turn it into
    // a rule.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(colName), "- brak ulg --");
    EXPECT_FALSE(editor.findChild<QToolButton *>(QStringLiteral("tbtnEdit"))->isEnabled());
    // A disabled switch still has to give back its stored value, as checked below.
    EXPECT_FALSE(editor.findChild<QCheckBox *>(QStringLiteral("chkCommercialRelief"))->isEnabled());
    editor.GetValuesFromInterface();
    EXPECT_EQ(set.ReductionsList(), "5#0#0##0#0#;");
    EXPECT_FALSE(set.StatutoryRelief());
    EXPECT_TRUE(set.CommercialRelief());
}

// A list of reductions the server cannot give: the editor refuses to save and the rules stay.
TEST_F(AssignmentRulesEditor, AnUnreadableReductionListRefusesTheSaveAndKeepsTheRules)
{
    TLPCFarePriceReductionAssignParameters set;
    PutAndLoad(set, {{"boolean", 100, "StatutoryRelief", QStringLiteral("false")},
                     {"boolean", 101, "CommercialRelief", QStringLiteral("true")},
                     {"string", 102, "ReductionsList", QStringLiteral("5#0#0##0#0#;7#2#1#2001-01-01#0#18#;")}});
    // The server fails on the reductions it no longer has a table for.
    Harness.Server().database().exec(QStringLiteral("DROP TABLE fare_price_reductions"));
    TframeFarePriceReductionAssignLPCParameterEditor editor;
    editor.AddParameters(&set);
    editor.PrepareGUI();
    // PrepareGUI may already have reported the failed read; clearing here makes the one error
    // counted below that of Validate.
    Messages.Errors.clear();
    EXPECT_FALSE(editor.Validate());
    EXPECT_EQ(Messages.Errors.size(), 1);
    // Called in spite of the refusal, to show that taking the values without a usable list still
    // leaves both rules, in their order, in the set.
    editor.GetValuesFromInterface();
    EXPECT_EQ(set.ReductionsList(), "5#0#0##0#0#;7#2#1#2001-01-01#0#18#;");
}

} // namespace
