// Preparing and rendering to PDF a list report of 1,000 pages over a data set of 50,000 rows (50
// rows a page: four framed cells a row, a page header with a subreport's caption beside the column
// captions, "[Page#] / [TotalPages#]" in the page footer, an upright text placed on the page and an
// overlay), beside a hand-written QPainter loop drawing the same cells, lines, texts and page
// numbers into a PDF in the same run. Then the 1,000 prepared pages exported to CSV, HTML and .xlsx,
// each beside a plain loop writing the same cells (Qt's file streams, the zip archive writer).
// Targets: within 1.3x of the loop's time; resident memory while preparing and rendering under 2x
// what the data set takes. Times are wall-clock medians with their spread over the runs (five for
// the PDF, nine for the exports, each taken in turn with its plain loop); the PDF's sides are also
// timed as the thread's processor time, which other work on a shared machine does not blur, with
// the median of the runs' ratios. The first argument gives another number of rows, the second
// another number of PDF runs, the third a folder that keeps both PDFs (bench_report_hand.pdf,
// bench_report_ours.pdf) for a comparison of their texts and positions. The two PDFs' texts
// (pdftotext's words, in any order) are compared: both sides must have drawn the same words.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/libraries/ZipArchive.h"
#include "platform/report/FrxExport.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/FrxXml.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>

namespace {

constexpr double RowHeight = 20;

// Peak and current resident set size in MB (VmHWM, VmRSS).
double StatusMb(const char *aKey)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(aKey))
            return line.mid(qstrlen(aKey)).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

QByteArray Template()
{
    const QByteArray font =
        "Font.Charset=\"1\" Font.Color=\"0\" Font.Height=\"-13\" Font.Name=\"Arial\" Font.Style=\"0\" "
        "Frame.Typ=\"15\"";
    QByteArray t = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport Version=\"6.9.3\">\r\n"
                   "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
                   "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\r\n"
                   "    <TfrxPageHeader Name=\"PageHeader1\" Height=\"20\" Top=\"20\" Width=\"718\">\r\n";
    const char *fields[] = {"ID", "Name", "City", "Amount"};
    for (int i = 0; i < 4; ++i)
        t += "      <TfrxMemoView Name=\"mmo" + QByteArray(fields[i]) + "Header\" Left=\"" +
             QByteArray::number(i * 170) + "\" Top=\"0\" Width=\"170\" Height=\"20\" " + font + " Text=\"" + fields[i] +
             "\"/>\r\n";
    t += "      <TfrxSubreport Name=\"Subreport1\" Left=\"680\" Top=\"0\" Width=\"38\" Height=\"20\" "
         "Page=\"Page2\"/>\r\n";
    t += "    </TfrxPageHeader>\r\n"
         "    <TfrxMasterData Name=\"MasterData1\" Height=\"20\" Top=\"60\" Width=\"718\" DataSetName=\"Rows\">\r\n";
    for (int i = 0; i < 4; ++i)
        t += "      <TfrxMemoView Name=\"dbmmo" + QByteArray(fields[i]) + "\" Left=\"" + QByteArray::number(i * 170) +
             "\" Top=\"0\" Width=\"170\" Height=\"20\" " + font + " Text=\"[Rows.&#34;" + fields[i] + "&#34;]\"/>\r\n";
    t += "    </TfrxMasterData>\r\n"
         "    <TfrxPageFooter Name=\"PageFooter1\" Height=\"" +
         QByteArray::number((297 - 20) * FrxPixelsPerMm - 20 - 50 * RowHeight, 'f', 4) +
         "\" Top=\"120\" Width=\"718\">\r\n"
         "      <TfrxMemoView Name=\"mmoPage\" Left=\"500\" Top=\"0\" Width=\"200\" Height=\"20\" Font.Height=\"-13\" "
         "Font.Name=\"Arial\" HAlign=\"haRight\" Text=\"[Page#] / [TotalPages#]\"/>\r\n"
         "    </TfrxPageFooter>\r\n"
         "    <TfrxMemoView Name=\"mmoUpright\" Left=\"700\" Top=\"300\" Width=\"18\" Height=\"300\" "
         "Font.Height=\"-13\" Font.Name=\"Arial\" Rotation=\"90\" Text=\"Wydruk kontrolny\"/>\r\n"
         "    <TfrxOverlay Name=\"Overlay1\" Height=\"30\" Top=\"500\" Width=\"718\">\r\n"
         "      <TfrxMemoView Name=\"mmoCopy\" Left=\"200\" Top=\"0\" Width=\"300\" Height=\"30\" "
         "Font.Height=\"-24\" Font.Name=\"Arial\" HAlign=\"haCenter\" Text=\"KOPIA\"/>\r\n"
         "    </TfrxOverlay>\r\n  </TfrxReportPage>\r\n"
         "  <TfrxReportPage Name=\"Page2\">\r\n"
         "    <TfrxReportTitle Name=\"ReportTitle2\" Height=\"20\" Top=\"0\" Width=\"38\">\r\n"
         "      <TfrxMemoView Name=\"mmoList\" Left=\"0\" Top=\"0\" Width=\"38\" Height=\"20\" Font.Height=\"-13\" "
         "Font.Name=\"Arial\" Text=\"Lista\"/>\r\n"
         "    </TfrxReportTitle>\r\n  </TfrxReportPage>\r\n</TfrxReport>\r\n";
    return t;
}

double Ms(const std::function<void()> &aRun)
{
    const auto start = std::chrono::steady_clock::now();
    aRun();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of this thread, in milliseconds.
double ThreadMs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

void HandLoop(TClientDataSet &aRows, const QString &aFile)
{
    QPdfWriter writer(aFile);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const double scale = writer.resolution() / 96.0;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    QPen framePen(Qt::black, 1);
    framePen.setJoinStyle(Qt::MiterJoin);
    const int rowsPerPage = 50;
    const int pages = (aRows.RecordCount() + rowsPerPage - 1) / rowsPerPage;
    const QStringList fields{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("City"),
                             QStringLiteral("Amount")};
    aRows.First();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.resetTransform();
        painter.scale(scale, scale);
        painter.translate(10 * FrxPixelsPerMm, 10 * FrxPixelsPerMm);
        painter.setFont(font);
        // The report's frames: each cell's four sides alike, their corners square.
        painter.setPen(framePen);
        auto cell = [&painter](double x, double y, const QString &text) {
            const QRectF r(x, y, 170, RowHeight);
            painter.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            painter.drawRect(r);
        };
        for (int i = 0; i < 4; ++i)
            cell(i * 170, 0, fields[i]);
        // The report writes the amount with the office's decimal comma; the loop writes the same.
        for (int r = 0; r < rowsPerPage && !aRows.Eof(); ++r, aRows.Next())
            for (int i = 0; i < 4; ++i)
                cell(i * 170, 20 + r * RowHeight,
                     i == 3 ? aRows.Fields(i).AsString().replace(u'.', u',') : aRows.Fields(i).AsString());
        painter.drawText(QRectF(500, (297 - 20) * FrxPixelsPerMm - 20, 200, 20), Qt::AlignRight,
                         QStringLiteral("%1 / %2").arg(page).arg(pages));
        painter.drawText(QRectF(682, 1, 34, 18), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QStringLiteral("Lista"));
        painter.save();
        painter.translate(709, 450);
        painter.rotate(-90);
        painter.drawText(QRectF(-148, -8, 296, 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QStringLiteral("Wydruk kontrolny"));
        painter.restore();
        QFont big = font;
        big.setPixelSize(24);
        painter.setFont(big);
        painter.drawText(QRectF(200, 500, 300, 30), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QStringLiteral("KOPIA"));
    }
}

struct TFigure
{
    double Median = 0;
    double Min = 0;
    double Max = 0;
};

TFigure Figure(std::vector<double> aTimes)
{
    std::sort(aTimes.begin(), aTimes.end());
    return {aTimes[aTimes.size() / 2], aTimes.front(), aTimes.back()};
}

// The words of a PDF's text by pdftotext, sorted; empty when the tool cannot be run.
QStringList PdfWords(const QString &aFile)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-q"), aFile, QStringLiteral("-")});
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    QStringList words = QString::fromUtf8(tool.readAllStandardOutput())
                            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

// "same (N words)", "differ: ..." or why the texts were not compared.
QString SameWords(const QString &aFirst, const QString &aSecond)
{
    const QStringList first = PdfWords(aFirst);
    const QStringList second = PdfWords(aSecond);
    if (first.isEmpty() || second.isEmpty())
        return QStringLiteral("not compared (pdftotext could not read them)");
    if (first == second)
        return QStringLiteral("same (%1 words)").arg(first.size());
    QStringList onlyFirst;
    QStringList onlySecond;
    std::set_difference(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(onlyFirst));
    std::set_difference(second.begin(), second.end(), first.begin(), first.end(), std::back_inserter(onlySecond));
    return QStringLiteral("differ: %1 words only in the loop's (%2), %3 only in ours (%4)")
        .arg(onlyFirst.size())
        .arg(onlyFirst.mid(0, 5).join(u' '))
        .arg(onlySecond.size())
        .arg(onlySecond.mid(0, 5).join(u' '));
}

// The plain loops: the data set's cells written straight into each format.
void PlainCsv(TClientDataSet &aRows, const QString &aFile)
{
    QFile file(aFile);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    out << QChar(0xFEFF);
    for (aRows.First(); !aRows.Eof(); aRows.Next())
        out << aRows.Fields(0).AsString() << ';' << aRows.Fields(1).AsString() << ';' << aRows.Fields(2).AsString()
            << ';' << aRows.Fields(3).AsString() << "\r\n";
}

void PlainHtml(TClientDataSet &aRows, const QString &aFile)
{
    QFile file(aFile);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body><table>\n";
    for (aRows.First(); !aRows.Eof(); aRows.Next()) {
        out << "<tr>";
        for (int i = 0; i < 4; ++i)
            out << "<td>" << aRows.Fields(i).AsString().toHtmlEscaped() << "</td>";
        out << "</tr>\n";
    }
    out << "</table></body></html>\n";
}

void PlainXlsx(TClientDataSet &aRows, const QString &aFile)
{
    QString sheet = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                                   "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    int row = 0;
    for (aRows.First(); !aRows.Eof(); aRows.Next()) {
        ++row;
        sheet += QStringLiteral("<row r=\"%1\">").arg(row);
        for (int i = 0; i < 4; ++i)
            sheet += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                         .arg(QChar(u'A' + i))
                         .arg(row)
                         .arg(aRows.Fields(i).AsString().toHtmlEscaped());
        sheet += QStringLiteral("</row>");
    }
    sheet += QStringLiteral("</sheetData></worksheet>");
    WriteZipEntries({{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>"), false},
                     {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8(), false}},
                    aFile);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    const double before = StatusMb("VmRSS:");
    TClientDataSet data(QStringLiteral("Rows"));
    data.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    data.FieldDefs().Add(QStringLiteral("Name"), TFieldType::ftWideString, 40);
    data.FieldDefs().Add(QStringLiteral("City"), TFieldType::ftWideString, 40);
    data.FieldDefs().Add(QStringLiteral("Amount"), TFieldType::ftFloat);
    data.CreateDataSet();
    for (int i = 1; i <= rows; ++i) {
        data.Append();
        data.Fields(0).SetAsInteger(i);
        data.Fields(1).SetAsString(QStringLiteral("Klient numer %1").arg(i));
        data.Fields(2).SetAsString(i % 3 ? QStringLiteral("Gdańsk") : QStringLiteral("Kraków"));
        data.Fields(3).SetAsFloat(i * 1.25);
        data.Post();
    }
    const double dataSetMb = StatusMb("VmRSS:") - before;
    const QString dir = QDir::tempPath();
    const int pdfRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QString keepDir = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString pdfDir = keepDir.isEmpty() ? dir : keepDir;
    const QString handFile = pdfDir + QStringLiteral("/bench_report_hand.pdf");
    const QString oursFile = pdfDir + QStringLiteral("/bench_report_ours.pdf");
    // The loop once alone first, for its own peak; then both in turn.
    std::vector<double> handTimes{Ms([&] { HandLoop(data, handFile); })};
    const double afterHand = StatusMb("VmRSS:");

    const double handPeak = StatusMb("VmHWM:");

    const std::unique_ptr<TfrxReport> report = ReadFrxReport(Template());
    int pages = 0;
    std::vector<double> oursTimes;
    std::vector<double> handCpu;
    std::vector<double> oursCpu;
    std::vector<double> cpuRatios;
    for (int run = 0; run < pdfRuns; ++run) {
        double start = ThreadMs();
        handTimes.push_back(Ms([&] { HandLoop(data, handFile); }));
        handCpu.push_back(ThreadMs() - start);
        start = ThreadMs();
        oursTimes.push_back(Ms([&] {
            TfrxPreparer preparer(*report);
            preparer.SetDataSet(QStringLiteral("Rows"), &data);
            pages = ExportFrxPdf(preparer, oursFile);
        }));
        oursCpu.push_back(ThreadMs() - start);
        cpuRatios.push_back(oursCpu.back() / handCpu.back());
    }
    const TFigure hand = Figure(handTimes);
    const TFigure ours = Figure(oursTimes);
    const double peak = StatusMb("VmHWM:");
    std::unique_ptr<TfrxPreparedReport> prepared;
    const double inMemory = Ms([&] {
        TfrxPreparer preparer(*report);
        preparer.SetDataSet(QStringLiteral("Rows"), &data);
        prepared = preparer.Prepare();
    });

    auto line = [](const char *aLabel, const TFigure &aFigure) {
        std::printf("%-46s %9.0f ms (spread %.0f..%.0f)\n", aLabel, aFigure.Median, aFigure.Min, aFigure.Max);
    };
    double load[3] = {0, 0, 0};
    if (QFile loadavg(QStringLiteral("/proc/loadavg")); loadavg.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = loadavg.readAll().split(' ');
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            load[i] = parts[i].toDouble();
    }
    std::printf("%d rows, %d pages; load average %.2f %.2f %.2f\n", rows, pages, load[0], load[1], load[2]);
    line("hand-written QPainter loop to PDF:", hand);
    line("prepare (two passes) and render to PDF:", ours);
    std::printf("ratio to the loop (medians):                  %9.2f (target <= 1.3)\n", ours.Median / hand.Median);
    const TFigure handThread = Figure(handCpu);
    const TFigure oursThread = Figure(oursCpu);
    const TFigure threadRatio = Figure(cpuRatios);
    line("hand loop, thread processor time:", handThread);
    line("ours, thread processor time:", oursThread);
    std::printf("ratio of processor times (median of %zu runs):   %6.2f (spread %.2f..%.2f)\n", cpuRatios.size(),
                threadRatio.Median, threadRatio.Min, threadRatio.Max);
    const QString compared = SameWords(handFile, oursFile);
    std::printf("the two PDFs' words:                          %s\n", qPrintable(compared));
    std::printf("for information, preparing all pages in memory: %7.0f ms\n", inMemory);
    std::printf("data set resident:                            %9.1f MB\n", dataSetMb);
    std::printf("resident before the runs (data set and Qt):   %9.1f MB\n", afterHand);
    std::printf("peak of the hand loop:                        %9.1f MB\n", handPeak);
    std::printf("peak while preparing and rendering:           %9.1f MB (growth over the loop's peak %.1f MB = %.2fx "
                "the data set; target < 2)\n",
                peak, peak - handPeak, (peak - handPeak) / std::max(0.1, dataSetMb));

    // Exports of the prepared pages beside plain loops writing the same cells.
    const struct
    {
        const char *Label;
        TfrxExportFormat Format;
        void (*Plain)(TClientDataSet &, const QString &);
        const char *Extension;
    } exports[] = {
        {"CSV", TfrxExportFormat::Csv, PlainCsv, "csv"},
        {"HTML", TfrxExportFormat::Html, PlainHtml, "html"},
        {".xlsx", TfrxExportFormat::Xlsx, PlainXlsx, "xlsx"},
    };
    for (const auto &e : exports) {
        const QString plainFile = dir + QStringLiteral("/bench_report_plain.") + QLatin1String(e.Extension);
        const QString oursFile = dir + QStringLiteral("/bench_report_export.") + QLatin1String(e.Extension);
        // Turn about, so that both see the same load of the machine.
        std::vector<double> plainTimes;
        std::vector<double> exportTimes;
        for (int run = 0; run < 9; ++run) {
            plainTimes.push_back(Ms([&] { e.Plain(data, plainFile); }));
            exportTimes.push_back(Ms([&] { ExportFrxReport(*prepared, e.Format, oursFile); }));
        }
        const TFigure plain = Figure(plainTimes);
        const TFigure exported = Figure(exportTimes);
        std::printf("%-6s plain loop:                            %9.0f ms (spread %.0f..%.0f)\n", e.Label, plain.Median,
                    plain.Min, plain.Max);
        std::printf(
            "%-6s export of the prepared pages:          %9.0f ms (spread %.0f..%.0f), ratio %.2f (target <= 2)\n",
            e.Label, exported.Median, exported.Min, exported.Max, exported.Median / plain.Median);
        QFile::remove(plainFile);
        QFile::remove(oursFile);
    }
    if (keepDir.isEmpty()) {
        QFile::remove(handFile);
        QFile::remove(oursFile);
    }
    return compared.startsWith(QLatin1String("differ")) ? 1 : 0;
}
