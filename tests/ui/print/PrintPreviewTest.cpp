// The preview frame's toolbar (zoom, pages, printing allowed) and the preview wizard step's
// caption and print scaling over a prepared list report.
#include "core/print/BasePrintManager.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "tests/platform/report/paint/ListReport.h"
#include "tests/support/TestBuild.h"
#include "ui/print/FrxPreview.h"
#include "ui/print/FrxPrinting.h"
#include "ui/print/InfoDialogForm.h"
#include "ui/print/PrintPreviewFrame.h"
#include "ui/print/PrintPreviewWizardStep1.h"

#include <QComboBox>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Checks the preview from the toolbar down to the printed PDF: zoom and page steps on the frame,
// the wizard step's caption and scaling, page setup, the wait box, and page sizes as pdfinfo reads
// them. TPreparedList gives most of these tests a report that is already prepared; a changed
// layout may be passed in to get another paper size. The frame or wizard step then takes the
// manager's pages, and the printing tests send such pages to a PDF device.
struct TPreparedList
{
    // Declared before Manager, so destroyed after it: the manager is given a plain pointer to this
    // data set.
    TClientDataSet Customers{QStringLiteral("Customers")};
    TBasePrintManager Manager;

    explicit TPreparedList(const QByteArray &aLayout = ListReport::Template())
    {
        // Rows, layout and data set name are all in place before PrepareReport, which builds the
        // pages from them.
        LoadCsvDataSet(Customers, ListReport::CustomersCsv(30));
        Manager.LoadPrintLayout(aLayout);
        Manager.SetDataSet(QStringLiteral("Customers"), &Customers);
        Manager.PrepareReport();
    }
};

TEST(PrintPreviewFrame, ZoomBoxPlusMinusAndPrinting)
{
    TframePrintPreview frame;
    frame.resize(900, 700);
    // A new frame starts on the whole-page entry, index 7; index 6, picked further down, is page
    // width.
    EXPECT_EQ(frame.ZoomCB->currentIndex(), 7);
    EXPECT_EQ(frame.Preview()->ZoomMode(), TfrxPreview::TZoomMode::WholePage);
    // The cases run in order on one frame, so a text that is no number expects the zoom of the
    // case before it: "abc" keeps the 1.5 set by "150 %". A blank before the percent sign and a
    // decimal comma are both accepted, "12,5%" giving 0.125.
    const struct
    {
        const char *Typed;
        double Zoom;
    } cases[] = {{"150 %", 1.5}, {"abc", 1.5}, {"75%", 0.75}, {"12,5%", 0.125}, {"", 0.125}};
    for (const auto &c : cases) {
        frame.ZoomCB->setCurrentText(QString::fromUtf8(c.Typed));
        frame.ZoomCBClick();
        EXPECT_DOUBLE_EQ(frame.Preview()->Zoom(), c.Zoom) << c.Typed;
    }
    frame.ZoomCB->setCurrentText(QStringLiteral("100%"));
    frame.ZoomCBClick();
    // Plus moves to the next step and writes it back into the box: 100% becomes 125%. The two
    // minus clicks then go through 100% to 75%.
    frame.ZoomPlusBClick();
    EXPECT_DOUBLE_EQ(frame.Preview()->Zoom(), 1.25);
    EXPECT_EQ(frame.ZoomCB->currentText(), QStringLiteral("125%"));
    frame.ZoomMinusBClick();
    frame.ZoomMinusBClick();
    EXPECT_EQ(frame.ZoomCB->currentText(), QStringLiteral("75%"));
    frame.ZoomCB->setCurrentIndex(6);
    frame.ZoomCBClick();
    EXPECT_EQ(frame.Preview()->ZoomMode(), TfrxPreview::TZoomMode::PageWidth);

    // isHidden tells whether the widget itself was hidden, so it works here although the frame is
    // never shown; isVisible would be false for every button.
    EXPECT_TRUE(frame.PrintB->isHidden());
    frame.SetCanPrint(true);
    EXPECT_FALSE(frame.PrintB->isHidden());
    EXPECT_TRUE(frame.PrintB->isEnabled());
    for (QToolButton *hidden : {frame.OpenB, frame.ExportB, frame.PdfB, frame.EmailB, frame.DesignerB})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    // Looked up by object name, which pins the name as well as the text.
    EXPECT_EQ(frame.findChild<QLineEdit *>(QStringLiteral("PageE"))->text(), QStringLiteral("1"));
}

TEST(PrintPreviewFrame, PagesFollowTheEditAndTheButtons)
{
    // Declared before the frame, so the manager and its pages are still there when the frame is
    // destroyed.
    TPreparedList list;
    TframePrintPreview frame;
    frame.resize(900, 700);
    frame.SetPages(list.Manager.PreparedPages());
    const int pages = frame.Preview()->PageCount();
    // The steps below go to page 2, then on to page 3, and need both to exist.
    ASSERT_GE(pages, 3);
    frame.PageE->setText(QStringLiteral("2"));
    frame.PageEClick();
    EXPECT_EQ(frame.Preview()->PageNo(), 2);
    frame.NextBClick();
    EXPECT_EQ(frame.PageE->text(), QStringLiteral("3"));
    frame.LastBClick();
    EXPECT_EQ(frame.PageE->text(), QString::number(pages));
    // A text that is no page number leaves the preview where LastBClick put it.
    frame.PageE->setText(QStringLiteral("x"));
    frame.PageEClick();
    EXPECT_EQ(frame.Preview()->PageNo(), pages);
    // Back to the first page, so that a page number above 1 after Find shows that the search
    // itself moved the view.
    frame.FirstBClick();
    EXPECT_TRUE(frame.Preview()->Find(QStringLiteral("miasto: kraków")));
    EXPECT_GT(frame.Preview()->PageNo(), 1);
    EXPECT_FALSE(frame.Preview()->Find(QStringLiteral("nie ma takiego tekstu")));

    int printed = 0;
    // The handler notes how many pages it was given and reports success when there was at least
    // one. A count still at 0 after the first click therefore proves it was not called while
    // printing was not allowed.
    frame.SetPrintHandler([&printed](const TfrxPreparedReport &aPages) { return (printed = aPages.PageCount()) > 0; });
    frame.PrintBClick();
    EXPECT_EQ(printed, 0) << "printing not allowed";
    frame.SetCanPrint(true);
    frame.PrintBClick();
    EXPECT_EQ(printed, pages);
}

TEST(PrintPreviewWizardStep, Captions)
{
    // The width is compared with A4 lying the same way: 210 mm upright, 297 mm in landscape. So
    // 297 is too wide upright but fits exactly in landscape. The expected figures are one above
    // the nearest whole percent: 297/210 is 41.4 % over and gives 42, 400/297 is 34.7 % over and
    // gives 36. Only a page that is too wide asks for scaling, and OnlyCount leaves the size
    // sentence out even at 297 upright.
    const struct
    {
        int Pages;
        double Width;
        bool Landscape;
        bool OnlyCount;
        const char *Caption;
        bool Scaled;
    } cases[] = {
        {3, 297, false, false, "Podgląd wydruku (stron 3). Rozmiar raportu przekracza A4 o 42 %.", true},
        {2, 297, true, false, "Podgląd wydruku (stron 2). Rozmiar raportu A4.", false},
        {1, 210, false, false, "Podgląd wydruku (stron 1). Rozmiar raportu A4.", false},
        {4, 400, true, false, "Podgląd wydruku (stron 4). Rozmiar raportu przekracza A4 o 36 %.", true},
        {5, 297, false, true, "Podgląd wydruku (stron 5).", false},
        // Narrower than A4: at its own size, never "przekracza A4 o -29 %".
        {1, 148, false, false, "Podgląd wydruku (stron 1).", false},
        {2, 210, true, false, "Podgląd wydruku (stron 2).", false},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of what is expected, so a function that never writes the flag
        // fails in each case.
        bool scaled = !c.Scaled;
        EXPECT_EQ(PrintPreviewStepCaption(c.Pages, c.Width, c.Landscape, c.OnlyCount, &scaled),
                  QString::fromUtf8(c.Caption));
        EXPECT_EQ(scaled, c.Scaled) << c.Caption;
    }
}

TEST(PrintPreviewWizardStep, ShowsThePreparedReportAndSetsTheScaling)
{
    QByteArray wide = ListReport::Template();
    // Makes the page A3. QByteArray::replace does nothing when the text is not found, so a
    // template with other paper attributes would stay as it is and fail the 42 % caption below.
    wide.replace("PaperWidth=\"210\" PaperHeight=\"297\"", "PaperWidth=\"297\" PaperHeight=\"420\"");
    TPreparedList list(wide);
    TframePrintPreviewWizardStep1 step;
    step.InitializeDatabaseItem({Variant(static_cast<TObject *>(&list.Manager)), Variant(true)});
    const int pages = list.Manager.PreparedPages()->PageCount();
    EXPECT_EQ(step.StepCaption,
              QStringLiteral("Podgląd wydruku (stron %1). Rozmiar raportu przekracza A4 o 42 %.").arg(pages));
    EXPECT_TRUE(step.FramePrintPreview()->PageSettingsB->isHidden()) << "two options: no page setup";
    EXPECT_TRUE(step.StepShowCaption);
    EXPECT_FALSE(step.FramePrintPreview()->PrintB->isHidden());
    // Initializing the step also writes into the manager's report: a page wider than A4 is set to
    // be scaled. The sheet number 9 is the PaperSize that the template carries beside 210 x 297.
    EXPECT_EQ(list.Manager.Report().Prop(u"PrintOptions.PrintMode"), QStringLiteral("pmScale"));
    EXPECT_EQ(list.Manager.Report().Prop(u"PrintOptions.PrintOnSheet"), QStringLiteral("9"));
    EXPECT_EQ(step.FramePrintPreview()->Preview()->PageCount(), pages);

    TPreparedList a4;
    TframePrintPreviewWizardStep1 plain;
    plain.InitializeDatabaseItem(
        {Variant(static_cast<TObject *>(&a4.Manager)), Variant(false), Variant(true), Variant(false), Variant(false)});
    EXPECT_TRUE(plain.StepCaption.endsWith(QStringLiteral("Rozmiar raportu A4.")));
    EXPECT_FALSE(plain.FramePrintPreview()->PageSettingsB->isHidden());
    EXPECT_FALSE(plain.StepShowCaption);
    // The A4 report fits, so its print mode stays at the default.
    EXPECT_EQ(a4.Manager.Report().Prop(u"PrintOptions.PrintMode"), QStringLiteral("pmDefault"));
}

TEST(FrxPrinting, PagesGoToThePrinterAtTheirSizeOrScaledToA4)
{
    // The PDF is judged by an outside program; without it the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    QByteArray wide = ListReport::Template();
    wide.replace("PaperWidth=\"210\" PaperHeight=\"297\"", "PaperWidth=\"297\" PaperHeight=\"420\"");
    for (const bool scaled : {false, true}) {
        SCOPED_TRACE(scaled);
        // Prepared anew in each pass, so the print mode set for the scaled one cannot reach the
        // other.
        TPreparedList list(wide);
        // Set on the report behind the prepared pages, because those pages are all that
        // PrintFrxPages gets besides the printer.
        if (scaled)
            list.Manager.PreparedPages()->Report()->SetRawProp(QStringLiteral("PrintOptions.PrintMode"), "pmScale");
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("druk.pdf")));
        ASSERT_TRUE(PrintFrxPages(*list.Manager.PreparedPages(), printer));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {printer.outputFileName()});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        // The line end in the pattern keeps a count of 1 from matching 12.
        const QRegularExpression pages(
            QStringLiteral("Pages:\\s+%1\\n").arg(list.Manager.PreparedPages()->PageCount()));
        EXPECT_TRUE(text.contains(pages)) << text.toStdString();
        // The page at its own size (297 x 420 mm is A3, 842 x 1191 points), or fitted onto A4.
        EXPECT_TRUE(text.contains(scaled ? QStringLiteral("595 x 842 pts") : QStringLiteral("842 x 1191 pts")))
            << text.toStdString();
    }
}

// A printer that takes the first page and fails on the next: the job is no success.
class TFailingOnSecondPage final : public QPdfWriter
{
public:
    using QPdfWriter::QPdfWriter;
    // A QPdfWriter opens its first page when painting begins, so newPage is first asked for at the
    // second page and that is where the job breaks.
    bool newPage() override { return false; }
};

TEST(FrxPrinting, APrinterThatFailsMidJobIsNoSuccess)
{
    TPreparedList list;
    // With a single page there would be no page break to fail.
    ASSERT_GT(list.Manager.PreparedPages()->PageCount(), 1);
    QTemporaryDir dir;
    TFailingOnSecondPage writer(dir.filePath(QStringLiteral("druk.pdf")));
    EXPECT_FALSE(PaintFrxPages(*list.Manager.PreparedPages(), writer, writer.resolution(), false));
    // The same pages through an ordinary writer succeed, so the failure above comes from newPage
    // and not from the report.
    QPdfWriter whole(dir.filePath(QStringLiteral("caly.pdf")));
    EXPECT_TRUE(PaintFrxPages(*list.Manager.PreparedPages(), whole, whole.resolution(), false));
}

// The first page's size as pdfinfo tells it ("595 x 842 pts").
QString PdfPageSize(const QString &aFile)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {aFile});
    // An empty result means pdfinfo did not start or did not finish within 30 seconds.
    if (!info.waitForFinished(30000))
        return {};
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]*)")).match(text);
    // A line such as "Page size: 595 x 842 pts (A4)" gives "595 x 842 pts (A4)". Without such a
    // line the whole output is returned, so that the failing comparison shows what pdfinfo said.
    return size.hasMatch() ? size.captured(1).trimmed() : text;
}

TEST(PrintPreviewWizardStep, APageWiderThanA4PrintsOntoA4AndANarrowerOneAtItsOwnSize)
{
    if (RunningUnderSanitizers()) {
        // LeakSanitizer's thread tracer crashes at this program's exit after Qt's PDF printer has
        // run beside the other preview tests (no leak reported, the tests pass); the normal build
        // runs it.
        GTEST_SKIP() << "the leak checker's tracer fails after the PDF printer here";
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    const struct
    {
        const char *Paper;
        const char *CaptionEnd;
        const char *PdfSize;
    } cases[] = {
        // 297 x 420 mm (A3) fitted onto A4.
        {"PaperWidth=\"297\" PaperHeight=\"420\"", "). Rozmiar raportu przekracza A4 o 42 %.", "595 x 842"},
        // 148 x 210 mm (A5) as it is.
        {"PaperWidth=\"148\" PaperHeight=\"210\"", ").", "420 x 595"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Paper);
        QByteArray layout = ListReport::Template();
        // PaperSize is taken out together with the old measures; left in, it would still say 9,
        // the A4 template's value, beside another width and height.
        layout.replace("PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\"", c.Paper);
        TPreparedList list(layout);
        TframePrintPreviewWizardStep1 step;
        step.InitializeDatabaseItem({Variant(static_cast<TObject *>(&list.Manager)), Variant(true)});
        EXPECT_TRUE(step.StepCaption.endsWith(QString::fromUtf8(c.CaptionEnd))) << step.StepCaption.toStdString();
        // A page narrower than A4 must not show a negative percentage, and the minus sign would
        // give it away.
        EXPECT_FALSE(step.StepCaption.contains(QStringLiteral("-"))) << step.StepCaption.toStdString();

        // What the preview shows is what goes to the printer.
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("podglad.pdf")));
        // The pages are taken from the frame and not from the manager, so the test prints exactly
        // what the step handed to its preview.
        const TframePrintPreview *frame = step.FramePrintPreview();
        ASSERT_NE(frame->Preview()->Pages(), nullptr);
        ASSERT_TRUE(PrintFrxPages(*frame->Preview()->Pages(), printer));
        const QString size = PdfPageSize(printer.outputFileName());
        // The first three words are compared: "595 x 842 pts (A4)" is cut to "595 x 842", leaving
        // out the unit and any paper name after it.
        EXPECT_EQ(size.section(QLatin1Char(' '), 0, 2).toStdString(), c.PdfSize) << size.toStdString();
    }
}

TEST(InfoDialogFrm, WaitBoxWithItsCaption)
{
    QWidget owner;
    owner.setGeometry(100, 100, 1000, 800);
    TInfoDialogFrm box(&owner, QString::fromUtf8("Trwa generowanie raportu..."));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Czekaj.."));
    // The box keeps its own size whatever the size of its owner, here 1000 x 800.
    EXPECT_EQ(box.size(), QSize(423, 78));
    auto *label = box.findChild<QLabel *>(QStringLiteral("lCaption"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->text(), QString::fromUtf8("Trwa generowanie raportu..."));
    // A later caption goes into the same label, which still spans the full width of the box.
    box.SetCaption(QStringLiteral("Gotowe"));
    EXPECT_EQ(label->text(), QStringLiteral("Gotowe"));
    EXPECT_EQ(label->width(), box.width());
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
}

// The page setup works on the report's design pages: a card lying on its long side comes to the
// dialog lying, what the dialog gives goes to every design page, and over pages loaded as they were
// prepared (nothing to prepare again) the button is not offered.
TEST(PrintPreviewWizardStep, PageSetupChangesTheDesignPagesOrIsNotOffered)
{
    const std::unique_ptr<TfrxReport> card =
        ReadFrxReport("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9.3\">\n"
                      "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"85.6\" PaperHeight=\"54\" LeftMargin=\"1\" "
                      "RightMargin=\"2\" TopMargin=\"3\" BottomMargin=\"4\"/>\n"
                      "  <TfrxReportPage Name=\"Page2\" PaperWidth=\"85.6\" PaperHeight=\"54\"/>\n"
                      "</TfrxReport>\n");
    // The card has no orientation attribute; 85.6 wide by 54 high is enough to make the layout
    // landscape.
    const QPageLayout layout = FrxPageLayout(*card->DesignPages().front());
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(layout.fullRect(QPageLayout::Millimeter).width(), 85.6, 0.01);
    EXPECT_NEAR(layout.margins(QPageLayout::Millimeter).bottom(), 4, 0.01);

    // QMarginsF takes left, top, right, bottom, so the left margin is 5 and the bottom one 8. A5
    // is 148 x 210 mm upright; in landscape the pages must get width 210 and height 148.
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(5, 6, 7, 8),
                         QPageLayout::Millimeter);
    ApplyFrxPageLayout(*card, a5);
    // Both pages are checked, since the second had no margins of its own and must get the new ones
    // too.
    for (TfrxReportPage *page : card->DesignPages()) {
        SCOPED_TRACE(page->Name().toStdString());
        EXPECT_TRUE(page->Landscape());
        EXPECT_NEAR(page->PaperWidth(), 210, 0.01);
        EXPECT_NEAR(page->PaperHeight(), 148, 0.01);
        EXPECT_NEAR(page->LeftMargin(), 5, 0.01);
        EXPECT_NEAR(page->BottomMargin(), 8, 0.01);
    }

    // Offered over a template, not over prepared pages alone.
    TPreparedList list;
    TframePrintPreviewWizardStep1 withLayout;
    withLayout.InitializeDatabaseItem(
        {Variant(static_cast<TObject *>(&list.Manager)), Variant(false), Variant(true), Variant(false), Variant(true)});
    EXPECT_FALSE(withLayout.FramePrintPreview()->PageSettingsB->isHidden());
    TBasePrintManager prepared;
    // Only the finished pages pass over to this manager, as bytes; it never loads a template. The
    // options below are the same as for withLayout, so the manager alone decides whether the
    // button is hidden.
    prepared.LoadPreparedPrintLayout(list.Manager.PreparedPages()->SaveToBytes());
    TframePrintPreviewWizardStep1 pagesOnly;
    pagesOnly.InitializeDatabaseItem(
        {Variant(static_cast<TObject *>(&prepared)), Variant(false), Variant(true), Variant(false), Variant(true)});
    EXPECT_TRUE(pagesOnly.FramePrintPreview()->PageSettingsB->isHidden());
}

} // namespace
