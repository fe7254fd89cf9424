// Printing prepared pages onto Qt's PDF printer, read back with pdfinfo: the scale mode onto A4,
// a page that fits keeping its own size, the sheet mode, copies and a page range; printers by name
// and their papers.
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxPrinting.h"
#include "platform/report/FrxXml.h"
#include "platform/report/ReportErrors.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds small layouts as XML text, prepares them into pages, prints those to a PDF file and
// compares the page sizes that pdfinfo reports with the expected ones. Pages parses and prepares,
// PrintFrxReport draws onto a QPrinter set to PDF, and PageSizes turns the finished file back into
// a list with one entry a page. The layout is destroyed when Pages returns, so the prepared pages
// have to stand on their own. A second test leaves PDF aside and looks printers up by name,
// including one that is not there.
std::unique_ptr<TfrxPreparedReport> Pages(double aWidth, double aHeight, int aRows,
                                          const QByteArray &aReportOptions = {})
{
    const QByteArray layout =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9.3\"" + aReportOptions +
        ">\n<TfrxReportPage Name=\"Page1\" PaperWidth=\"" + QByteArray::number(aWidth) + "\" PaperHeight=\"" +
        QByteArray::number(aHeight) +
        "\" PaperSize=\"256\">\n"
        "<TfrxMasterData Name=\"MasterData1\" Height=\"200\" Top=\"20\" Width=\"500\" RowCount=\"" +
        QByteArray::number(aRows) +
        "\"><TfrxMemoView Name=\"mmoRow\" Width=\"300\" Height=\"20\" Text=\"Wiersz [Line#]\"/></TfrxMasterData>\n"
        "</TfrxReportPage>\n</TfrxReport>\n";
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(layout);
    return TfrxPreparer(*report).Prepare();
}

// pdfinfo's page sizes, one "W x H" in points a page.
QStringList PageSizes(const QString &aPdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"),
                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), aPdf});
    // Blocks for at most 30 seconds. If pdfinfo cannot start or prints nothing, the list stays
    // empty and the comparison in the test fails.
    process.waitForFinished(30000);
    QStringList sizes;
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = size.globalMatch(QString::fromUtf8(process.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Rounding to whole points hides the fractions of the conversion from millimetres: 210 mm
        // is 595.28 points and becomes 595, 297 mm is 841.89 and becomes 842.
        sizes << QStringLiteral("%1x%2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
    }
    return sizes;
}

TEST(FrxPrinting, ModesCopiesAndRangeOnAPdfPrinter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    const struct
    {
        const char *Label;
        double Width;
        double Height;
        QByteArray Options;
        int Rows;
        int Copies;
        int From;
        int To;
        // One entry for every printed page, so the last case expects 2 copies x 2 pages = 4. Its
        // ten rows, 200 units high, need at least four pages of 210 mm, which keeps pages 2 and 3
        // inside the report.
        QStringList Expected;
    } cases[] = {
        {"297 mm wide, scaled onto A4", 297, 420, " PrintOptions.PrintMode=\"pmScale\"", 1, 1, 0, 0, {"595x842"}},
        {"landscape wider than A4", 400, 250, " PrintOptions.PrintMode=\"pmScale\"", 1, 1, 0, 0, {"842x595"}},
        {"148 mm keeps its size", 148, 210, " PrintOptions.PrintMode=\"pmScale\"", 1, 1, 0, 0, {"420x595"}},
        {"own size without a mode", 297, 420, "", 1, 1, 0, 0, {"842x1191"}},
        {"on an A4 sheet", 148, 210, " PrintOptions.PrintOnSheet=\"9\"", 1, 1, 0, 0, {"595x842"}},
        {"two copies of pages 2..3", 148, 210, "", 10, 2, 2, 3, {"420x595", "420x595", "420x595", "420x595"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        const std::unique_ptr<TfrxPreparedReport> pages = Pages(c.Width, c.Height, c.Rows, c.Options);
        const QString pdf = dir.filePath(QStringLiteral("wydruk.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        TfrxPrintJob job;
        job.Copies = c.Copies;
        job.FromPage = c.From;
        job.ToPage = c.To;
        // Each case writes to the same file name, so a failed print has to end the test here;
        // otherwise pdfinfo could read the PDF of the case before.
        ASSERT_TRUE(PrintFrxReport(*pages, printer, job));
        EXPECT_EQ(PageSizes(pdf), c.Expected);
    }
}

TEST(FrxPrinting, PrintersByNameAndTheirPapers)
{
    const std::unique_ptr<TfrxPreparedReport> pages = Pages(210, 297, 1);
    TfrxPrintJob job;
    job.PrinterName = QStringLiteral("Drukarka, której nie ma");
    try {
        PrintFrxReportTo(*pages, job);
        // Reached only when nothing was thrown; FAIL also leaves the test.
        FAIL();
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Drukarka, której nie ma")));
    }
    // The unknown name still gives a list of papers, and it starts with A4 under code 9.
    const std::vector<TfrxPaper> papers = FrxPrinterPapers(job.PrinterName);
    ASSERT_FALSE(papers.empty());
    EXPECT_EQ(papers.front().Code, 9);
    EXPECT_EQ(papers.front().SizeMm, QSizeF(210, 297));
    // On a machine without printers this loop has nothing to check.
    for (const QString &name : FrxPrinterNames())
        EXPECT_FALSE(FrxPrinterPapers(name).empty()) << name.toStdString();
}

} // namespace
