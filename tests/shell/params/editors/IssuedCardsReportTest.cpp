// The demo's list of the cards handed to residents, a report of columns, against the project's
// server: the reports page opens it with its editor and the column chooser holding every column of
// its layout; the columns chosen there are the ones printed, in their order, over the rows the
// server's procedure computes from the stored cards for the days asked; the workbook written from
// it keeps the card numbers' digits; the procedure's refusals.
#include "core/app/Globals.h"
#include "core/lpc/LPCReportIssuedCardsParameters.h"
#include "core/print/BasePrintManager.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/report/FrxExport.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportPrintHelper.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/widgets/ReportActions.h"
#include "reports/widgets/ReportColumnsFrame.h"
#include "server/base/ServerError.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/IssuedCardsReport.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "shell/params/editors/ReportConfigurationWizardStep1.h"
#include "shell/params/editors/TReportIssuedCardsLPCParameterEditor.h"
#include "tests/shell/params/editors/PrintEditorFixture.h"
#include "tests/shell/params/editors/WizardAnswers.h"
#include "ui/widgets/DateTimePicker.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace {

const QStringList EveryCaption{QStringLiteral("Numer karty"), QStringLiteral("Mieszkaniec"),
                               QStringLiteral("PESEL"),       QStringLiteral("Przypisana"),
                               QStringLiteral("Wydrukowana"), QStringLiteral("Ważna do")};

QStringList Texts(const QListWidget &aList)
{
    QStringList texts;
    for (int i = 0; i < aList.count(); ++i)
        texts.append(aList.item(i)->text());
    return texts;
}

void Select(QListWidget &aList, const QStringList &aTexts)
{
    aList.clearSelection();
    for (int i = 0; i < aList.count(); ++i)
        aList.item(i)->setSelected(aTexts.contains(aList.item(i)->text()));
}

// The lines of a CSV file (";"-separated fields, quotes kept as written).
QStringList CsvLines(const QString &aFile)
{
    QFile file(aFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aFile.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line.remove(QLatin1Char('\r'));
    return lines;
}

// The cells of the rows printed under the columns' header (aHeader, its captions joined by ";");
// empty when the header was not printed. The data holds the header once, though the pages repeat it.
QList<QStringList> RowsUnder(const QStringList &aLines, const QString &aHeader)
{
    QList<QStringList> rows;
    const qsizetype header = aLines.indexOf(aHeader);
    EXPECT_GE(header, 0) << aLines.join(u'\n').toStdString();
    EXPECT_EQ(aLines.count(aHeader), 1) << aLines.join(u'\n').toStdString();
    if (header < 0)
        return rows;
    const qsizetype columns = aHeader.count(QLatin1Char(';')) + 1;
    for (const QString &line : aLines.mid(header + 1)) {
        const QStringList cells = line.split(QLatin1Char(';'));
        if (cells.size() == columns)
            rows.append(cells);
    }
    return rows;
}

QStringList Column(const QList<QStringList> &aRows, int aColumn)
{
    QStringList cells;
    for (const QStringList &row : aRows)
        cells.append(row.value(aColumn));
    return cells;
}

class IssuedCardsReport : public TPrintEditorFixture
{
protected:
    IssuedCardsReport()
    {
        RegisterReportDefClasses();
        RegisterReportResultClasses();
        const QList<int> tags{server::ParametersTag, server::ReportGeneratorTag};
        SeedDemo(tags);
        TBasePrintHelper::SetParametersWizard(ExecuteReportConfigurationWizard);
        std::unique_ptr<TUser> user = Create<TUser>();
        user->SetId(static_cast<int>(Harness.UserId()));
        user->SetLogin(TServerHarness::UserLogin);
        user->SetPassword(TServerHarness::UserPassword);
        for (const int tag : tags) {
            std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
            privilege->SetPrivilegeTag(tag);
            privilege->SetEnabled(true);
            user->Privileges().Add(std::move(privilege));
        }
        SetCurrentUser(std::move(user));
        Definition = Create<TReportDef>();
        EXPECT_TRUE(Definition->ReadFromDatabase(75));
    }
    ~IssuedCardsReport() override { TBasePrintHelper::SetParametersWizard({}); }

    // Runs the definition as the reports page does; aInStep acts in its step.
    void InTheReportsStep(const std::function<void(TframeReportConfigurationWizardStep1 &,
                                                   TframeReportIssuedCardsLPCParameterEditor &)> &aInStep)
    {
        bool shown = false;
        TWizardAnswers step([&](TfrmBaseWizard &aWizard) {
            auto *reportStep = aWizard.findChild<TframeReportConfigurationWizardStep1 *>();
            auto *editor =
                reportStep ? dynamic_cast<TframeReportIssuedCardsLPCParameterEditor *>(reportStep->Editor()) : nullptr;
            shown = editor != nullptr;
            if (editor) {
                // The windows the editor's buttons open are closed as they come.
                TWizardAnswers inner([](TfrmBaseWizard &aInner) { aInner.close(); });
                aInStep(*reportStep, *editor);
            }
            aWizard.close();
        });
        RunReportDef(*Definition, false);
        EXPECT_TRUE(shown) << "the list's own editor in the report's step";
    }

    // The printed pages of the editor's report as CSV lines; aPages, when given, gets their number.
    QStringList PrintedLines(TframeReportIssuedCardsLPCParameterEditor &aEditor, int *aPages = nullptr)
    {
        TBasePrintManager *manager = aEditor.ReportPrintHelper()->PrintManager();
        EXPECT_NE(manager->PreparedPages(), nullptr);
        if (!manager->PreparedPages())
            return {};
        const QString csv = Folder.filePath(QStringLiteral("wydruk.csv"));
        if (aPages)
            *aPages = manager->PreparedPages()->PageCount();
        ExportFrxReport(*manager->PreparedPages(), TfrxExportFormat::Csv, csv);
        return CsvLines(csv);
    }

    // The card numbers the server holds for residents' cards assigned on or after aFrom (any day
    // when empty), in the order of assignment.
    QStringList StoredCardNumbers(const QString &aFrom = {})
    {
        const server::SqlResult rows = Harness.Server().database().query(
            QStringLiteral("SELECT COALESCE(c.CardNumber, '') FROM em_card_x_passanger x"
                           " JOIN persons p ON p.id = x.Driver_ID LEFT JOIN em_cards c ON c.ID = x.EmCard_ID"
                           " WHERE ?1 = '' OR substr(x.CREATED, 1, 10) >= ?1 ORDER BY x.CREATED, x.ID"),
            {aFrom});
        QStringList numbers;
        for (const server::SqlRow &row : rows.Rows)
            numbers.append(server::toText(row.value(0)));
        return numbers;
    }

    std::unique_ptr<TReportDef> Definition;
    QTemporaryDir Folder;
};

TEST_F(IssuedCardsReport, TheReportsPageOpensItWithEveryColumnOfItsLayoutInTheChooser)
{
    InTheReportsStep(
        [&](TframeReportConfigurationWizardStep1 &aStep, TframeReportIssuedCardsLPCParameterEditor &aEditor) {
            auto *box = aStep.findChild<QGroupBox *>(QStringLiteral("gbReportColumns"));
            ASSERT_NE(box, nullptr);
            TFrameReportColumns *chooser = aEditor.ReportColumnsFrame();
            EXPECT_TRUE(box->isAncestorOf(chooser));
            EXPECT_TRUE(chooser->isVisible());
            // "SHOW_ALL": every column, left to right as the layout places them.
            EXPECT_EQ(Texts(*chooser->lstShowColumns), EveryCaption);
            EXPECT_EQ(chooser->lstAvailableColumns->count(), 0);
            EXPECT_TRUE(aEditor.findChild<QPushButton *>(QStringLiteral("btnPreviewReport"))->isEnabled());
            // Both days open: every card.
            EXPECT_FALSE(aEditor.findChild<TDateTimePicker *>(QStringLiteral("dtpDateFrom"))->Checked());
            EXPECT_FALSE(aEditor.findChild<TDateTimePicker *>(QStringLiteral("dtpDateTo"))->Checked());
        });
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(Messages.Warnings.isEmpty()) << Messages.Warnings.join(u'\n').toStdString();
}

// Two columns left out and one moved up: the preview prints the other four in the chosen order, one
// line per stored card; storing the settings keeps the chosen columns by their names.
TEST_F(IssuedCardsReport, TheChosenColumnsArePrintedInTheirOrderOverTheStoredCards)
{
    const QStringList cards = StoredCardNumbers();
    ASSERT_GT(cards.size(), 10);
    QStringList printed;
    int pages = 0;
    InTheReportsStep([&](TframeReportConfigurationWizardStep1 &, TframeReportIssuedCardsLPCParameterEditor &aEditor) {
        TFrameReportColumns &chooser = *aEditor.ReportColumnsFrame();
        Select(*chooser.lstShowColumns, {QStringLiteral("PESEL"), QStringLiteral("Wydrukowana")});
        chooser.MoveColumnsLeft();
        Select(*chooser.lstShowColumns, {QStringLiteral("Mieszkaniec")});
        chooser.MoveUp();
        EXPECT_EQ(Texts(*chooser.lstShowColumns),
                  (QStringList{QStringLiteral("Mieszkaniec"), QStringLiteral("Numer karty"),
                               QStringLiteral("Przypisana"), QStringLiteral("Ważna do")}));
        aEditor.findChild<QPushButton *>(QStringLiteral("btnPreviewReport"))->click();
        printed = PrintedLines(aEditor, &pages);
        aEditor.findChild<QPushButton *>(QStringLiteral("btnSaveReportSettings"))->click();
    });
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_FALSE(printed.join(u'\n').contains(QStringLiteral("PESEL"))) << "a column left out is not printed";
    EXPECT_GT(pages, 1) << "the pages repeat the header the data holds once";
    EXPECT_EQ(Column(RowsUnder(printed, QStringLiteral("Mieszkaniec;Numer karty;Przypisana;Ważna do")), 1), cards);
    EXPECT_EQ(Stored<TLPCReportIssuedCardsParameters>()->ReportColumns(),
              QStringLiteral("Person\r\nCardNumber\r\nCreated\r\nValidToDate\r\n"));
}

// The first day asked leaves out the cards assigned before it: the server computes the rows for the
// days the editor sends.
TEST_F(IssuedCardsReport, TheFirstDayAskedLeavesOutTheCardsAssignedBefore)
{
    const QString from = server::toText(
        Harness.Server().database().scalar(QStringLiteral("SELECT substr(CREATED, 1, 10) FROM em_card_x_passanger"
                                                          " ORDER BY CREATED DESC LIMIT 1 OFFSET 5")));
    const QStringList cards = StoredCardNumbers(from);
    ASSERT_LT(cards.size(), StoredCardNumbers().size());
    QStringList printed;
    InTheReportsStep([&](TframeReportConfigurationWizardStep1 &, TframeReportIssuedCardsLPCParameterEditor &aEditor) {
        auto *first = aEditor.findChild<TDateTimePicker *>(QStringLiteral("dtpDateFrom"));
        first->SetChecked(true);
        first->SetDateTime(TDateTime::FromQDate(QDate::fromString(from, Qt::ISODate)));
        aEditor.findChild<QPushButton *>(QStringLiteral("btnPreviewReport"))->click();
        printed = PrintedLines(aEditor);
    });
    EXPECT_EQ(Column(RowsUnder(printed, EveryCaption.join(u';')), 0), cards);
}

// The workbook written from the step holds the chosen columns, and a card number of 20 digits stays
// its digits (a number would keep 15).
TEST_F(IssuedCardsReport, TheWorkbookKeepsTheCardNumbersDigits)
{
    const QString longNumber = QStringLiteral("12345678901234567890");
    Harness.Server().database().query(QStringLiteral("UPDATE em_cards SET CardNumber = ?1 WHERE ID ="
                                                     " (SELECT MIN(EmCard_ID) FROM em_card_x_passanger"
                                                     " WHERE EmCard_ID > 0)"),
                                      {longNumber});
    ASSERT_TRUE(StoredCardNumbers().contains(longNumber));
    Messages.ChosenFile = Folder.filePath(QStringLiteral("karty.xlsx"));
    InTheReportsStep([&](TframeReportConfigurationWizardStep1 &, TframeReportIssuedCardsLPCParameterEditor &aEditor) {
        TFrameReportColumns &chooser = *aEditor.ReportColumnsFrame();
        Select(*chooser.lstShowColumns, {QStringLiteral("Mieszkaniec"), QStringLiteral("PESEL"),
                                         QStringLiteral("Przypisana"), QStringLiteral("Wydrukowana")});
        chooser.MoveColumnsLeft();
        aEditor.findChild<QPushButton *>(QStringLiteral("btnExportReport"))->click();
    });
    ASSERT_TRUE(QFile::exists(Messages.ChosenFile));
    // No program opens workbooks in the test: the clerk is told where the file is.
    EXPECT_EQ(Messages.Information, QStringList{ExportedFileMessage(Messages.ChosenFile)});
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice missing: the workbook's cells are not read back";
    QProcess convert;
    convert.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=file://") + Folder.filePath(QStringLiteral("lo")),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                   QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"), QStringLiteral("--outdir"),
                   Folder.path(), Messages.ChosenFile});
    ASSERT_TRUE(convert.waitForFinished(120000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    const QStringList lines = CsvLines(Folder.filePath(QStringLiteral("karty.csv")));
    const QString all = lines.join(u'\n');
    EXPECT_EQ(lines.count(QStringLiteral("Numer karty;Ważna do")), 1) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Mieszkaniec"))) << all.toStdString();
    EXPECT_TRUE(all.contains(longNumber + QLatin1Char(';'))) << all.toStdString();
}

// The procedure answers only the report generator's holders and refuses a day that is no date.
TEST_F(IssuedCardsReport, TheProcedureRefusesOthersAndADayThatIsNoDate)
{
    server::ProcedureRegistry &procedures = Harness.Server().procedures();
    const server::ProcCall asUser{QStringLiteral("dbo"), server::IssuedCardsProcedure,
                                  server::parseParamText(QStringLiteral("@DateFrom=1900-01-01, @DateTo=1900-01-01")),
                                  Harness.Server().database(), Harness.UserId()};
    EXPECT_TRUE(procedures.allows(asUser));
    EXPECT_EQ(server::resultAsTable(procedures.call(asUser)).rows.size(), StoredCardNumbers().size());
    server::ProcCall asClerk = asUser;
    asClerk.userId = server::addDemoUser(Harness.Server(), QStringLiteral("bezraportow"), QStringLiteral("Haslo-123"),
                                         QStringLiteral("Bez Raportów"), {server::ResidentsTag});
    ASSERT_GT(asClerk.userId, 0);
    EXPECT_FALSE(procedures.allows(asClerk));
    server::ProcCall wrong = asUser;
    wrong.params = server::parseParamText(QStringLiteral("@DateFrom=31.12.2026"));
    try {
        procedures.call(wrong);
        ADD_FAILURE() << "no refusal";
    } catch (const server::ServerError &e) {
        EXPECT_EQ(e.status(), 400);
    }
}

} // namespace
