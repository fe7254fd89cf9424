// The report configuration step and the report part of the parameter editors against the project's
// server: a small editor of the tests' own on a report of columns (definition 80) with generated
// reports, the step's list and export menu, its read-only mode, an unknown editor, generating a
// report through the name step, the preview without printing, and the definitions' paging.
#include "core/app/Globals.h"
#include "core/lpc/SmsApisParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/widgets/ReportDefPagination.h"
#include "reports/widgets/ReportNameWizardStep1.h"
#include "reports/widgets/ReportsFrame.h"
#include "reports/widgets/ReportsGeneratedReportsGUICommunication.h"
#include "reports/widgets/ReportsPage.h"
#include "residents/widgets/desk/DeskViews.h"
#include "server/base/ServerError.h"
#include "server/demo/DemoReportResults.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "server/methods/ReportDefs.h"
#include "server/methods/ReportResults.h"
#include "shell/params/editors/ParameterEditorClasses.h"
#include "shell/params/editors/ReportConfigurationWizardStep1.h"
#include "tests/reports/support/ColumnReport.h"
#include "tests/shell/params/ParameterSetFixture.h"
#include "tests/shell/params/editors/WizardAnswers.h"
#include "tests/shell/params/editors/TestParameterEditor.h"
#include "ui/lists/BasePagination.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/print/PrintPreviewFrame.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/wizard/BaseWizard.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace {

// The constructor stores definition 80 with two generated reports and ties a print helper to it.
// The tests then open the whole configuration step through ExecuteReportConfigurationWizard, or
// drive the small editor alone with the same helper and set. The wizards run inside the calls that
// open them, so a TWizardAnswers is put in place first; its callback inspects the window and
// closes it or presses its button. Set names the chosen columns, the editor applies them to the
// helper's report, and a generated report ends up as one more row in report_results.
class ReportConfiguration : public TParameterSetFixture
{
protected:
    ReportConfiguration()
    {
        RegisterReportResultClasses();
        // The step makes its editor from a class name passed as text, so the class has to be
        // registered before a wizard opens. A name that was not registered ends in the exception
        // checked at the end of the first test.
        RegisterParameterEditorClass<TframeTestLPCParameterEditor>();
        TScreenRegistry screens = Screens();
        RegisterReports(screens);
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ReportGeneratorTag, server::ParametersTag});
        server::putReportType(Harness.Server(), 15, QStringLiteral("Wydruki"));
        const QByteArray layout = ColumnReportLayout(Columns);
        // The definition names its procedure "X"; the test of a failing procedure registers its
        // own under that name.
        server::putReportDef(Harness.Server(), 80, 15, QStringLiteral("Zestawienie kart"), QString(),
                             QStringLiteral("X"), layout);
        const QByteArray pages = server::demoPreparedPages(layout, {});
        // These two reports are the two rows the list tests expect. They share the same pages,
        // since only their number matters there.
        server::putReportResult(Harness.Server(), {80, QStringLiteral("Pierwsze"), pages});
        server::putReportResult(Harness.Server(), {80, QStringLiteral("Drugie"), pages});
        Definition = Create<TReportDef>();
        // An EXPECT, because the fatal assertions of GoogleTest cannot be used in a constructor.
        EXPECT_TRUE(Definition->ReadFromDatabase(80));
        // The definition travels with the helper: its name becomes the step's caption and the
        // proposed report name, and its id goes into the stored report.
        Report.Helper->SetDataBaseItem(Definition.get());
        // With a custom data set the rows are the test's own and the procedure is not called. The
        // test of the failing procedure turns this off.
        Report.Helper->SetCustomDataSet(true);
        Report.Helper->SetPrintManager(&Report.Manager);
    }

    // The columns are given as SHOW_ALL or as field names, each ended by "\r\n", in the order
    // wanted: "Name\r\nNum\r\n" puts Name first.
    void LoadSet(const QString &aColumns)
    {
        PutAndLoad(Set, {{"string", 101, "global_Sender", QStringLiteral("Gmina")},
                         {"string", 900, "ReportColumns", aColumns}});
    }

    TVariantArray Options(const QString &aEditor = QStringLiteral("TframeTestLPCParameterEditor"))
    {
        // The order is fixed: editor class name, print helper, parameter set. Both objects are
        // passed as plain pointers to their TObject base and stay owned by the fixture, which has
        // to outlive the wizard.
        return {Variant(aEditor), Variant(static_cast<TObject *>(Report.Helper.get())),
                Variant(static_cast<TObject *>(&Set))};
    }

    int StoredResults()
    {
        // Counted in the database itself, not through the list, so a test can compare the number
        // before and after a run. It starts at 2.
        return static_cast<int>(server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM report_results WHERE ReportDef_ID = 80"))));
    }

    // Declared before Report, which is built from it: members are initialized in the order of
    // their declaration.
    const QList<QPair<QString, QString>> Columns{{QStringLiteral("Num"), QStringLiteral("Numer")},
                                                 {QStringLiteral("Name"), QStringLiteral("Nazwisko")}};
    TColumnReport Report{Columns};
    std::unique_ptr<TReportDef> Definition;
    TSmsApisParameters Set;
};

TEST_F(ReportConfiguration, TheStepShowsTheEditorBesideTheDefinitionsReportsWithTheExportMenu)
{
    LoadSet(QStringLiteral("SHOW_ALL"));
    // The same step is opened twice, first for editing and then read-only; apart from the delete
    // button, the same checks run in both passes.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        // Without this flag a wizard that never opened would pass, as none of the checks in the
        // callback would have run.
        bool looked = false;
        TWizardAnswers look([&](TfrmBaseWizard &aWizard) {
            looked = true;
            auto *step = aWizard.findChild<TframeReportConfigurationWizardStep1 *>();
            ASSERT_NE(step, nullptr);
            EXPECT_NE(dynamic_cast<TframeTestLPCParameterEditor *>(step->Editor()), nullptr);
            EXPECT_EQ(step->StepCaption, QStringLiteral("Zestawienie kart"));
            TframeReports *list = step->FrameReports();
            EXPECT_EQ(list->SearchFrame()->Model().rowCount(), 2);
            // Neither id is among the options, so the step must have taken both from the helper's
            // definition.
            EXPECT_EQ(list->Communication().ReportDefTypeId, 80);
            EXPECT_EQ(list->Communication().ReportTypeId, 15);
            QStringList entries;
            for (const QAction *action : list->FrameBase->tbtnProperies->menu()->actions())
                entries.append(action->text());
            EXPECT_EQ(entries, (QStringList{"Eksport do Excela", "Eksport do Excela (szybki,xml)", "Eksport do CSV",
                                            "Eksport do RTF", "Eksport do PDF", "Eksport do HTML"}));
            EXPECT_EQ(list->FrameBase->tbRemote->toolTip(), QStringLiteral("Edycja nazwy raportu"));
            // On a free area of 1920 by 1080 the wizard must be 864 high and between 1440 and 1920
            // wide.
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            // Three quarters of the screen at least, widened up to the whole screen so that the
            // editor keeps its own width beside the list.
            EXPECT_EQ(aWizard.height(), screen.height() * 4 / 5);
            EXPECT_GE(aWizard.width(), screen.width() * 3 / 4);
            EXPECT_LE(aWizard.width(), screen.width());
            const int editorWidth = step->Editor()->width();
            // The editor may be narrower than 420 only when the wizard already fills the width of
            // the screen and has no room left to grow.
            EXPECT_TRUE(editorWidth >= 420 || aWizard.width() == screen.width()) << editorWidth;
            EXPECT_EQ(aWizard.CancelOrCloseButton()->text(), QStringLiteral("Zamknij"));
            EXPECT_EQ(step->Editor()->isEnabled(), !readOnly);
            // A disabled parent disables its children, so this mainly matters in the first pass,
            // where the field must not have been disabled on its own.
            EXPECT_EQ(step->Editor()->findChild<QLineEdit *>()->isEnabled(), !readOnly);
            EXPECT_EQ(list->Communication().ReadOnlyList, readOnly);
            if (readOnly) {
                EXPECT_FALSE(list->FrameBase->tbtnDelete->isEnabled());
            }
            // Closing the window lets ExecuteReportConfigurationWizard return.
            aWizard.close();
        });
        ExecuteReportConfigurationWizard(Options(), readOnly);
        EXPECT_TRUE(looked);
    }
    try {
        // The unknown name has to throw; the next line is reached only if it did not. An exception
        // of another type would leave the test and fail it as well.
        ExecuteReportConfigurationWizard(Options(QStringLiteral("TframeNieMa")), false);
        ADD_FAILURE() << "no message";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nieznana klasa edytora!"));
    }
}

// A set keeping its columns shows the column chooser in the step, loaded from them; a column the
// report no longer has is left out with a note, and the step still opens whole.
TEST_F(ReportConfiguration, TheStepOpensTheColumnChooserFromTheSetsColumns)
{
    // The report has Name but no Ulica, so one column can be chosen and the other has to be
    // dropped.
    LoadSet(QStringLiteral("Name\r\nUlica\r\n"));
    bool looked = false;
    // Held by pointer so that it can be taken away before the second wizard opens.
    auto look = std::make_unique<TWizardAnswers>([&](TfrmBaseWizard &aWizard) {
        looked = true;
        auto *step = aWizard.findChild<TframeReportConfigurationWizardStep1 *>();
        ASSERT_NE(step, nullptr);
        auto *box = step->findChild<QGroupBox *>(QStringLiteral("gbReportColumns"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), QStringLiteral("Kolumny raportu"));
        TFrameReportColumns *chooser = step->Editor()->ReportColumnsFrame();
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(box->isAncestorOf(chooser));
        EXPECT_TRUE(chooser->isVisible());
        // The set stores field names while the chooser shows captions: Name appears as "Nazwisko"
        // among the chosen columns. Num is not in the set and is offered as "Numer".
        ASSERT_EQ(chooser->lstShowColumns->count(), 1);
        EXPECT_EQ(chooser->lstShowColumns->item(0)->text(), QStringLiteral("Nazwisko"));
        ASSERT_EQ(chooser->lstAvailableColumns->count(), 1);
        EXPECT_EQ(chooser->lstAvailableColumns->item(0)->text(), QStringLiteral("Numer"));
        EXPECT_EQ(step->FrameReports()->SearchFrame()->Model().rowCount(), 2) << "the step is filled whole";
        aWizard.close();
    });
    ExecuteReportConfigurationWizard(Options(), false);
    EXPECT_TRUE(looked);
    // Compared with the whole list, so a second warning would fail too.
    EXPECT_EQ(Messages.Warnings, QStringList{QStringLiteral("Pominięto kolumny, których nie ma w raporcie: Ulica")});
    // Removed before the next answerer is made, so that only one of them handles the second
    // wizard.
    look.reset();

    // Without the item, no chooser.
    PutAndLoad(Set, {{"string", 101, "global_Sender", QStringLiteral("Gmina")}});
    TWizardAnswers plain([&](TfrmBaseWizard &aWizard) {
        EXPECT_EQ(aWizard.findChild<QGroupBox *>(QStringLiteral("gbReportColumns")), nullptr);
        aWizard.close();
    });
    ExecuteReportConfigurationWizard(Options(), false);
    // Shows that the wizard did open, without which the check for a missing chooser would never
    // have run.
    EXPECT_EQ(plain.Count, 1);
}

// A definition deleted since its row was listed says so rather than naming an unknown id.
TEST_F(ReportConfiguration, ADeletedDefinitionSaysTheReportIsGone)
{
    // Filled in memory only and never stored, so it looks like a listed row whose definition is
    // gone from the server.
    std::unique_ptr<TReportDef> gone = Create<TReportDef>();
    gone->SetId(9876);
    gone->SetName(QStringLiteral("Usunięty"));
    TWizardAnswers never([](TfrmBaseWizard &aWizard) { aWizard.close(); });
    EXPECT_FALSE(gone->UserEdit({}, 0, 0));
    // The message has to come before any window: UserEdit returns false and no wizard is opened.
    EXPECT_EQ(never.Count, 0);
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Ten raport już nie istnieje (został usunięty).")});
}

// The reports beside the editor show their columns as wide as the list gives them, once shown.
TEST_F(ReportConfiguration, TheReportsListShowsItsColumnsAtTheirWidths)
{
    LoadSet(QStringLiteral("SHOW_ALL"));
    // Opened from the desk's view, whose action names the list's saved layout (none saved yet).
    QAction view(QStringLiteral("Generator raportów"));
    view.setObjectName(QStringLiteral("actReports"));
    SetCurrentViewAction(&view);
    // The action is local to this test while the desk keeps a pointer to it. The guard is declared
    // after it and so runs before it is destroyed, also when an assertion leaves the test early.
    const auto restoreView = qScopeGuard([] { SetCurrentViewAction(nullptr); });
    bool looked = false;
    TWizardAnswers look([&](TfrmBaseWizard &aWizard) {
        looked = true;
        // Lets the events waiting after the window opened run first, since the widths are checked
        // as they stand once the list is shown.
        QApplication::processEvents();
        auto *step = aWizard.findChild<TframeReportConfigurationWizardStep1 *>();
        ASSERT_NE(step, nullptr);
        const QHeaderView *header = step->FrameReports()->SearchFrame()->Tree()->header();
        ASSERT_EQ(header->count(), 2);
        EXPECT_EQ(header->sectionSize(0), 150);
        EXPECT_EQ(header->sectionSize(1), 650);
        aWizard.close();
    });
    ExecuteReportConfigurationWizard(Options(), false);
    EXPECT_TRUE(looked);
}

TEST_F(ReportConfiguration, GeneratingAsksTheNameFromTheDefinitionAndStoresNothingWhenCancelled)
{
    LoadSet(QStringLiteral("Name\r\nNum\r\n"));
    TframeTestLPCParameterEditor editor;
    // The tests that use the editor alone keep this order: the helper, then the set, then
    // PrepareGUI. The column chooser needs both, captions from the helper's report and chosen
    // names from the set.
    editor.SetPrintHelper(Report.Helper.get());
    editor.AddParameters(&Set);
    editor.PrepareGUI();
    const int before = StoredResults();

    QString proposed;
    // Reads the proposed name and closes the window without pressing the save button, which counts
    // as cancelling.
    TWizardAnswers cancel([&](TfrmBaseWizard &aWizard) {
        proposed = aWizard.findChild<QLineEdit *>(QStringLiteral("edtName"))->text();
        aWizard.close();
    });
    editor.GenerateReport(true, QString(), false, QString());
    EXPECT_EQ(proposed, QStringLiteral("Zestawienie kart"));
    EXPECT_EQ(StoredResults(), before);
    // The id stays 0 as long as the editor has generated nothing.
    EXPECT_EQ(editor.ReportResultId(), 0);
}

TEST_F(ReportConfiguration, GeneratingStoresTheReportUnderTheTypedNameAndPreviewsIt)
{
    LoadSet(QStringLiteral("Name\r\n"));
    TframeTestLPCParameterEditor editor;
    editor.SetPrintHelper(Report.Helper.get());
    editor.AddParameters(&Set);
    editor.PrepareGUI();
    bool printOffered = false;
    // Called once for the name step and once for the preview; the name field tells the two apart.
    // The first call does not close its window, because the click on the button moves the work on.
    TWizardAnswers answers([&](TfrmBaseWizard &aWizard) {
        if (auto *name = aWizard.findChild<QLineEdit *>(QStringLiteral("edtName"))) {
            // The leading space is there on purpose: the name must be stored as typed, without
            // trimming.
            name->setText(QStringLiteral(" Karty marzec"));
            aWizard.SaveOrNextButton()->click();
            return;
        }
        if (auto *preview = aWizard.findChild<TframePrintPreview *>())
            printOffered = !preview->PrintB->isHidden();
        aWizard.close();
    });
    editor.GenerateReport(true, QString(), false, QString());
    EXPECT_EQ(answers.Count, 2);
    EXPECT_TRUE(printOffered);
    // Asserted, as the id is needed to read the report back from the server.
    ASSERT_GT(editor.ReportResultId(), 0);
    std::unique_ptr<TReportResult> stored = Create<TReportResult>();
    ASSERT_TRUE(stored->ReadFromDatabase(editor.ReportResultId()));
    EXPECT_EQ(stored->NAME(), QStringLiteral(" Karty marzec"));
    EXPECT_EQ(stored->ReportDef_ID(), 80);
    // The helper is back on its own report.
    EXPECT_EQ(Report.Helper->Report(), &Report.Manager.Report());
    EXPECT_EQ(Report.Helper->PrintManager(), &Report.Manager);
}

// A report whose procedure fails after a good run stores nothing and shows nothing: the clerk is
// told why, and the earlier run's rows print nowhere.
TEST_F(ReportConfiguration, AFailedProcedureStoresAndShowsNothing)
{
    LoadSet(QStringLiteral("Name\r\n"));
    // Takes the place of the definition's procedure and fails on every call.
    Harness.Server().procedures().add(QStringLiteral("X"), [](const server::ProcCall &) -> server::ProcResult {
        throw server::ServerError(500, "Internal Server Error", QStringLiteral("Brak tabeli raportu"));
    });
    // Makes the run fetch its rows through the procedure; with a custom data set the failing one
    // would not be called.
    Report.Helper->SetCustomDataSet(false);
    TframeTestLPCParameterEditor editor;
    editor.SetPrintHelper(Report.Helper.get());
    editor.AddParameters(&Set);
    editor.PrepareGUI();
    const int before = StoredResults();
    TWizardAnswers answers([&](TfrmBaseWizard &aWizard) {
        if (auto *name = aWizard.findChild<QLineEdit *>(QStringLiteral("edtName"))) {
            name->setText(QStringLiteral("Nieudany"));
            aWizard.SaveOrNextButton()->click();
            return;
        }
        aWizard.close();
    });
    editor.GenerateReport(true, QString(), false, QString());
    // A preview would have come to the same callback and raised the count to 2.
    EXPECT_EQ(answers.Count, 1) << "the name only: no preview";
    EXPECT_EQ(StoredResults(), before);
    EXPECT_FALSE(Messages.Errors.isEmpty());
    // Asked for again after the failure: the preview must still refuse, so the count stays at 1.
    editor.PrintPreview(true, false, true, false);
    EXPECT_EQ(answers.Count, 1) << "no preview of a failed run";
}

TEST_F(ReportConfiguration, ThePreviewOffersNoPrintingWhenNotAskedAndNeedsAColumn)
{
    LoadSet(QStringLiteral("Name\r\nNum\r\n"));
    TframeTestLPCParameterEditor editor;
    editor.SetPrintHelper(Report.Helper.get());
    editor.AddParameters(&Set);
    editor.PrepareGUI();
    // The report's own rows: the chosen columns put its fields in their order.
    TClientDataSet &rows = *Report.Helper->ReportDataSet();
    // The fields are defined as Num, Name, the reverse of the set's order, so that the reordering
    // can be seen. They have to be defined before CreateDataSet, which builds the data set from
    // them.
    rows.FieldDefs().Add(QStringLiteral("Num"), TFieldType::ftInteger);
    rows.FieldDefs().Add(QStringLiteral("Name"), TFieldType::ftString, 20);
    rows.CreateDataSet();
    // Starts as true, so that the check also fails when no preview was found.
    bool printOffered = true;
    TWizardAnswers look([&](TfrmBaseWizard &aWizard) {
        if (auto *preview = aWizard.findChild<TframePrintPreview *>())
            printOffered = !preview->PrintB->isHidden();
        aWizard.close();
    });
    editor.PrintPreview(true, false, false, false);
    EXPECT_EQ(look.Count, 1) << (Messages.Warnings + Messages.Errors + Messages.Information).join(u'|').toStdString();
    EXPECT_FALSE(printOffered);
    // The set's "Name\r\nNum\r\n" has moved Name from the second place to the first.
    EXPECT_EQ(rows.Fields(0).FieldName(), QStringLiteral("Name"));
    EXPECT_EQ(rows.Fields(1).FieldName(), QStringLiteral("Num"));

    // Every column taken away: the warning, no window.
    editor.ReportColumnsFrame()->lstShowColumns->selectAll();
    // Moves the selected columns back to the available ones, which leaves no column to show.
    editor.ReportColumnsFrame()->MoveColumnsLeft();
    editor.PrintPreview(true, false, false, false);
    // Still the one window from before: the second call ends with the warning.
    EXPECT_EQ(look.Count, 1);
    EXPECT_EQ(Messages.Warnings, QStringList{QStringLiteral("Brak kolumn do wyświetlenia.")});
}

TEST_F(ReportConfiguration, TheDefinitionsArePagedWithTheTypeConditionAndACleanSearch)
{
    // The type condition is added by the driver itself. A grid filter goes before it, joined by
    // AND without spaces, and without one no AND may be left over.
    const struct
    {
        const char *name;
        QString grid;
        QString filter;
    } filters[] = {
        {"no grid filter", QString(), QStringLiteral("(ReportType_ID=15)")},
        {"grid filter", QStringLiteral("(F)"), QStringLiteral("(F)AND(ReportType_ID=15)")},
    };
    for (const auto &c : filters) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TReportDefPagination::CalcFilterText(c.grid), c.filter);
    }
    // Page 3 of 20 rows runs from (3 - 1) * 20 + 1 = 41 to 3 * 20 = 60. The search text loses its
    // leading space, the bar and the line break, so " kar|ty\r\n" is sent as "karty".
    const QStringList page = TReportDefPagination::PageParams(QStringLiteral(" kar|ty\r\n"), 3, 20,
                                                              QStringLiteral("Name DESC"), QStringLiteral("(X)"));
    EXPECT_EQ(page, (QStringList{"@search=karty", "@countonly=0", "@rowfrom=41", "@rowto=60", "@sortby=Name DESC",
                                 "@filter=(X)"}));

    // The server answers the page with the type's definitions only.
    server::putReportDef(Harness.Server(), 81, 16, QStringLiteral("Innego typu"), QString(), QStringLiteral("X"), {});
    TClientDataSet *rows = DataModule->cdsStoredProcReportDef;
    ASSERT_TRUE(DataModule->DataSetFromJSON(
        *rows, QStringLiteral("GetReportDefPagination"),
        QJsonArray::fromStringList(TReportDefPagination::PageParams(QString(), 1, 20, QString(),
                                                                    TReportDefPagination::CalcFilterText(QString())))));
    EXPECT_EQ(rows->RecordCount(), 1);
    // The total is asked for separately and has to use the same filter, or it would not agree with
    // the rows of the page.
    EXPECT_EQ(TDBReportDefActions::Count(DataModule.get(), QString(), TReportDefPagination::CalcFilterText(QString())),
              1);

    // The desk's "Raporty" view finds the definitions' prototype and this driver by the list's name.
    const TNamedList list = Screens().NamedList(DeskReportsList);
    // Both are functions that make an object when called, so they are checked to be set before the
    // calls below.
    ASSERT_TRUE(list.Prototype && list.Pagination);
    EXPECT_NE(dynamic_cast<TReportDef *>(list.Prototype().get()), nullptr);
    EXPECT_NE(dynamic_cast<TReportDefPagination *>(list.Pagination().get()), nullptr);
}

} // namespace
