// The generated reports' list of a definition against the project's server with the demo's
// results: the server's refusals to delete, the reports without a printout, sorting by creation
// time, the read-only list, and the name step with renaming.
#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/widgets/ReportNameWizardStep1.h"
#include "reports/widgets/ReportResultListHelper.h"
#include "reports/widgets/ReportsFrame.h"
#include "reports/widgets/ReportsGeneratedReportsGUICommunication.h"
#include "reports/widgets/ReportsPage.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/print/PrintPreviewFrame.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/wizard/BaseWizard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// Each test starts with freshly seeded demo data and a new frame. Show loads one definition's
// rows, Select focuses one of them by name, and Stored asks the database directly, so a test can
// compare what the list claims with what the server holds. Messages.Errors collects the texts in
// order until a test clears it.
class GeneratedReports : public TServerGlobalsFixture
{
protected:
    GeneratedReports()
    {
        RegisterReportResultClasses();
        TScreenRegistry screens = Screens();
        RegisterReports(screens);
        SeedDemo({server::ReportGeneratorTag});
        Frame = std::make_unique<TframeReports>();
        Frame->SetdmMain(DataModule.get());
        // The width of 800 is what the column test counts on: 150 for the time and the remaining
        // 650 for the name.
        Frame->resize(800, 500);
    }

    // The definition's reports in the list, the first one focused.
    void Show(int aDefinition)
    {
        // The definition's id is also what GetReloadListParams gives back as text, so Show(72)
        // leads to "72" there.
        Frame->Communication().ReportDefTypeId = aDefinition;
        TClientDataSet *rows = DataModule->cdsStoredProcAdmin_ReportResultWhereReportTypeId;
        // A failed ASSERT returns from the function it stands in, which must be void; that is why
        // Show gives no result.
        ASSERT_TRUE(DataModule->DataSetOpen(rows, QString::number(aDefinition), false));
        ASSERT_TRUE(Frame->ViewGeneratedReports(rows));
        // Made after the rows are read and replaced on each Show, the tester watches the model's
        // signals and indexes through every later delete and rename.
        FTester = std::make_unique<QAbstractItemModelTester>(&Frame->SearchFrame()->Model());
    }

    // Focuses the report whose name starts with aName; its id.
    int Select(const QString &aName)
    {
        // The name is matched as a prefix, so aName has to be long enough to single out one
        // report, as "Aktywne ulgi - Anna" does beside "Aktywne ulgi - rozliczenie".
        const qint64 id = server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT ID FROM report_results WHERE NAME LIKE ?1"), {aName + QLatin1Char('%')}));
        Frame->SelectItemId(static_cast<int>(id));
        // The id comes from the database but the focus from the list, so this fails when the
        // report's definition was not loaded by Show first.
        EXPECT_EQ(Frame->SelectedListItemId(), id);
        return static_cast<int>(id);
    }

    bool Stored(int aId)
    {
        // The query gives 1 for an existing row and null for none; the list is not asked, as it
        // could still show a deleted row.
        return !server::isNull(Harness.Server().database().scalar(
            QStringLiteral("SELECT 1 FROM report_results WHERE ID = ?1"), {qint64(aId)}));
    }

    TReportsGeneratedReportsGUICommunication &Communication() { return Frame->Communication(); }

    // The constructor's body builds the frame, after the classes and screens are registered and
    // the demo data is seeded.
    std::unique_ptr<TframeReports> Frame;

private:
    // Declared after Frame and therefore destroyed before it, while the model it watches still
    // exists.
    std::unique_ptr<QAbstractItemModelTester> FTester;
};

TEST_F(GeneratedReports, TheServersRefusalsToDeleteAreToldAndTheOthersDeleted)
{
    Show(71);
    EXPECT_EQ(Frame->SearchFrame()->Model().rowCount(), 2);
    EXPECT_EQ(Frame->SearchFrame()->Model().headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Data utworzenia"));
    EXPECT_EQ(Frame->SearchFrame()->Model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));

    const int relief = Select(QStringLiteral("Aktywne ulgi - rozliczenie"));
    EXPECT_TRUE(Communication().CanDo());
    // The command is offered even for a report that cannot be deleted; the refusal comes only when
    // Delete asks the server, and then as a message.
    EXPECT_TRUE(Communication().CanDeleteItem());
    EXPECT_FALSE(Communication().Delete());
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Wykonany eksport dopłat. Nie można usunąć!")});
    EXPECT_TRUE(Stored(relief));

    const int plain = Select(QStringLiteral("Aktywne ulgi - Anna"));
    // CanDo is false for the plain report and true for the exported one, yet it is the plain one
    // that can be deleted: the two answers are independent.
    EXPECT_FALSE(Communication().CanDo());
    EXPECT_TRUE(Communication().Delete());
    EXPECT_FALSE(Stored(plain));

    // Printed from an application: refused with the other text.
    Messages.Errors.clear();
    Show(74);
    const int application = Select(QStringLiteral("Wniosek - Piotr"));
    EXPECT_FALSE(Communication().Delete());
    EXPECT_EQ(Messages.Errors,
              QStringList{QStringLiteral("Druk wygenerowany na podstawie wniosku. Nie można usunąć!")});
    EXPECT_TRUE(Stored(application));
}

// The list's columns keep the widths they were given once the frame is shown and its rows read.
TEST_F(GeneratedReports, TheColumnsHaveTheirWidthsWhenShown)
{
    Frame->show();
    Show(71);
    // Layout and resize events are delivered here; without this the section sizes could be read
    // before the header has its final width.
    QCoreApplication::processEvents();
    // The same header is measured again after the second Show, so reading other rows must not
    // replace the tree's header.
    const QHeaderView *header = Frame->SearchFrame()->Tree()->header();
    ASSERT_EQ(header->count(), 2);
    EXPECT_EQ(header->sectionSize(0), 150);
    EXPECT_EQ(header->sectionSize(1), 650);
    // Read again (as after generating a report): the same widths.
    Show(72);
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(0), 150);
    EXPECT_EQ(header->sectionSize(1), 650);
}

TEST_F(GeneratedReports, AReportWithoutItsPrintoutRefusesPreviewAndPrintButShowsItsProperties)
{
    Show(74);
    Select(QStringLiteral("Wniosek - Piotr"));
    EXPECT_FALSE(Communication().EditItem());
    Communication().OtherButtonClick();
    // Preview and print each add the message once, hence two equal entries; a silent refusal of
    // either would leave just one.
    EXPECT_EQ(Messages.Errors, (QStringList{NoPrintoutMessage, NoPrintoutMessage}));

    // Both flags start with the value that fails the test, so a callback that does not run cannot
    // pass for a good result.
    bool previewed = false;
    bool printOffered = true;
    // The handler has to exist before the dialog opens, because ShowItemProperty returns only
    // after the modal dialog has been closed.
    TOnModal<TfrmBaseWizard> look([&](TfrmBaseWizard &aWizard) {
        auto *preview = aWizard.findChild<TframePrintPreview *>();
        previewed = preview != nullptr;
        // isHidden tells whether the button itself was hidden, whatever the state of its parents.
        printOffered = preview && !preview->PrintB->isHidden();
        aWizard.close();
    });
    Communication().ShowItemProperty();
    EXPECT_TRUE(look.Ran);
    EXPECT_TRUE(previewed);
    EXPECT_FALSE(printOffered);
}

TEST_F(GeneratedReports, SortingByTheFirstColumnOrdersByTheTimeNotItsText)
{
    Show(72);
    // The list writes the times in the program's date format.
    const TFormatSettings saved = FormatSettings();
    // FormatSettings() is shared by the whole program, so the guard puts the old settings back
    // however the test ends; otherwise later tests would write dates in this format.
    const auto restore = qScopeGuard([saved] { FormatSettings() = saved; });
    FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    // The slash in the format stands for the separator, so 9 March 2025 is written "09.03.2025".
    FormatSettings().DateSeparator = QLatin1Char('.');
    // The cast is unchecked and relies on this frame's list using a TReportResultListHelper.
    TReportResultListHelper &helper = static_cast<TReportResultListHelper &>(*Frame->ListHelper());
    TReportResultListItem february;
    february.Created = TDateTime::FromQDateTime(QDateTime(QDate(2025, 2, 10), QTime(8, 0)));
    february.Name = QStringLiteral("b");
    TReportResultListItem march;
    march.Created = TDateTime::FromQDateTime(QDateTime(QDate(2025, 3, 9), QTime(8, 0)));
    march.Name = QStringLiteral("A");
    // As texts "09.03.2025" comes before "10.02.2025".
    EXPECT_LT(helper.GetText(march, 0), helper.GetText(february, 0));
    // Column 0 compares Created: 10 February is before 9 March, so the result is negative although
    // the texts sort the other way round.
    EXPECT_LT(helper.Compare(february, march, 0), 0);
    EXPECT_GT(helper.Compare(february, march, 1), 0) << "names ignore case";
    QString text;
    // The item's text is the name followed directly by the date, without the time and without a
    // blank between them.
    helper.ItemToStr(&march, text);
    EXPECT_EQ(text, QStringLiteral("A09.03.2025"));
    EXPECT_EQ(helper.GetText(march, 0), QStringLiteral("09.03.2025 08:00:00"));
    // In another format, that one.
    FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    FormatSettings().DateSeparator = QLatin1Char('-');
    // The item is unchanged, so the text must be made from the settings in force at each call and
    // not kept from the first one.
    EXPECT_EQ(helper.GetText(march, 0), QStringLiteral("2025-03-09 08:00:00"));
}

TEST_F(GeneratedReports, AReadOnlyListOffersPreviewButNeitherGeneratingNorDeleting)
{
    Show(72);
    Select(QStringLiteral("Informacja o karcie - Anna"));
    EXPECT_TRUE(Communication().CanInsertNew());
    EXPECT_TRUE(Communication().CanDeleteItem());
    // Set with the report already focused and without reading the list again: the Can... answers
    // have to follow the flag at once.
    Communication().ReadOnlyList = true;
    EXPECT_FALSE(Communication().CanInsertNew());
    EXPECT_FALSE(Communication().CanDeleteItem());
    EXPECT_TRUE(Communication().CanEditItem());
    EXPECT_TRUE(Communication().CanShowItemProperty());
    EXPECT_EQ(Communication().GetReloadListParams(), QStringLiteral("72"));
}

TEST_F(GeneratedReports, TheNameStepRefusesBlanksAndKeepsTheNameAsTyped)
{
    const struct
    {
        const char *name;
        QString typed;
        bool accepted;
    } cases[] = {
        {"blanks only", QStringLiteral("   "), false},
        {"empty", QString(), false},
        {"blanks around", QStringLiteral("  Raport marzec "), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new step and output for each case keep the name and the error mark of one case out of
        // the next.
        TframeReportNameWizardStep1 step;
        TOutputWizardParams output;
        // The step writes its result into this list, so it must be set before BeforeSaveEditMode.
        step.OutputWizardParams = &output;
        step.InitializeDatabaseItem({Variant(QStringLiteral("propozycja"))});
        EXPECT_EQ(step.edtName->text(), QStringLiteral("propozycja"));
        step.edtName->setText(c.typed);
        EXPECT_EQ(step.Validate(), c.accepted);
        EXPECT_EQ(step.Errors().GetFrameVisible(step.edtName), !c.accepted);
        if (!c.accepted)
            continue;
        step.BeforeSaveEditMode();
        ASSERT_EQ(output.size(), 1u);
        // Validate ignores blanks only to decide whether there is a name; "  Raport marzec " is
        // handed on with its blanks.
        EXPECT_EQ(output[0].AsString(), c.typed);
    }
}

// Enter in the name saves it, as "Zapisz" does; a blank name is marked and the dialog stays.
TEST_F(GeneratedReports, EnterInTheReportNameSavesIt)
{
    // Key_Return is the main Enter key and Key_Enter the one on the numeric keypad; Qt reports
    // them as different keys.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QString name = QStringLiteral("propozycja");
        bool stayedOnBlank = false;
        TOnModal<TfrmBaseWizard> answer([&](TfrmBaseWizard &aWizard) {
            auto *edit = aWizard.findChild<QLineEdit *>(QStringLiteral("edtName"));
            edit->setFocus();
            edit->clear();
            QTest::keyClick(edit, key);
            // Read right after the first Enter, while the field is still blank; the second Enter
            // must close the dialog, or AskReportName would not return.
            stayedOnBlank = aWizard.isVisible();
            QTest::keyClicks(edit, QStringLiteral("Raport marzec"));
            QTest::keyClick(edit, key);
        });
        // The variable goes in as the proposed name and comes back holding the typed one.
        EXPECT_TRUE(AskReportName(name));
        EXPECT_TRUE(answer.Ran);
        EXPECT_TRUE(stayedOnBlank);
        EXPECT_EQ(name, QStringLiteral("Raport marzec"));
    }
}

TEST_F(GeneratedReports, RenamingStoresOneLineAndARefusalKeepsTheOldName)
{
    Show(72);
    // The answer is prepared first, as EditReportName waits in its modal dialog until the handler
    // has clicked the save button.
    const auto rename = [this](const QString &aTyped) {
        TOnModal<TfrmBaseWizard> answer([&](TfrmBaseWizard &aWizard) {
            aWizard.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(aTyped);
            aWizard.SaveOrNextButton()->click();
        });
        Communication().EditReportName();
        EXPECT_TRUE(answer.Ran);
    };
    const int id = Select(QStringLiteral("Informacja o karcie - Jan"));
    // The line break is removed with nothing put in its place, while the leading blank stays: "
    // Jan K.\r\nwiersz" becomes " Jan K.wiersz".
    rename(QStringLiteral(" Jan K.\r\nwiersz"));
    const auto *item = static_cast<TReportResultListItem *>(Frame->ListHelper()->GetSelectedItem());
    EXPECT_EQ(item->Name, QStringLiteral(" Jan K.wiersz"));
    EXPECT_EQ(server::toText(Harness.Server().database().scalar(
                  QStringLiteral("SELECT NAME FROM report_results WHERE ID = ?1"), {qint64(id)})),
              QStringLiteral(" Jan K.wiersz"));
    EXPECT_TRUE(Messages.Errors.isEmpty());

    // Deleted by someone else meanwhile: the server renames nothing and the list keeps the name.
    Harness.Server().database().query(QStringLiteral("DELETE FROM report_results WHERE ID = ?1"), {qint64(id)});
    rename(QStringLiteral("Inna"));
    // The list takes the new name only after the server has changed a row; here none was left to
    // change, so the earlier name remains.
    EXPECT_EQ(item->Name, QStringLiteral(" Jan K.wiersz"));
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Nie udało się zmienić nazwy raportu.")});
}

} // namespace
