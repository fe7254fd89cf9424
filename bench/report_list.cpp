// Preparing and rendering to PDF a list report of 1,000 pages over a data set of 50,000 rows (50
// rows a page: four framed cells a row, a page header and "[Page#] / [TotalPages#]" in the page
// footer), beside a hand-written QPainter loop drawing the same cells, lines and page numbers into
// a PDF in the same run. Targets: within 2x of the loop's time; resident memory while preparing and
// rendering under 2x what the data set takes. Times are wall-clock, one run each (the PDF runs are
// long); an argument gives another number of rows.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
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

#include <chrono>
#include <cstdio>
#include <functional>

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
         "    </TfrxPageFooter>\r\n  </TfrxReportPage>\r\n</TfrxReport>\r\n";
    return t;
}

double Ms(const std::function<void()> &aRun)
{
    const auto start = std::chrono::steady_clock::now();
    aRun();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
        auto cell = [&painter](double x, double y, const QString &text) {
            const QRectF r(x, y, 170, RowHeight);
            painter.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            painter.drawRect(r);
        };
        for (int i = 0; i < 4; ++i)
            cell(i * 170, 0, fields[i]);
        for (int r = 0; r < rowsPerPage && !aRows.Eof(); ++r, aRows.Next())
            for (int i = 0; i < 4; ++i)
                cell(i * 170, 20 + r * RowHeight, aRows.Fields(i).AsString());
        painter.drawText(QRectF(500, (297 - 20) * FrxPixelsPerMm - 20, 200, 20), Qt::AlignRight,
                         QStringLiteral("%1 / %2").arg(page).arg(pages));
    }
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
    const double hand = Ms([&] { HandLoop(data, dir + QStringLiteral("/bench_report_hand.pdf")); });
    const double afterHand = StatusMb("VmRSS:");

    const double handPeak = StatusMb("VmHWM:");

    const std::unique_ptr<TfrxReport> report = ReadFrxReport(Template());
    int pages = 0;
    const double ours = Ms([&] {
        TfrxPreparer preparer(*report);
        preparer.SetDataSet(QStringLiteral("Rows"), &data);
        pages = ExportFrxPdf(preparer, dir + QStringLiteral("/bench_report_ours.pdf"));
    });
    const double peak = StatusMb("VmHWM:");
    std::unique_ptr<TfrxPreparedReport> prepared;
    const double inMemory = Ms([&] {
        TfrxPreparer preparer(*report);
        preparer.SetDataSet(QStringLiteral("Rows"), &data);
        prepared = preparer.Prepare();
    });

    std::printf("%d rows, %d pages\n", rows, pages);
    std::printf("hand-written QPainter loop to PDF:            %9.0f ms\n", hand);
    std::printf("prepare (two passes) and render to PDF:       %9.0f ms\n", ours);
    std::printf("ratio to the loop:                            %9.2f (target <= 2)\n", ours / hand);
    std::printf("for information, preparing all pages in memory: %7.0f ms\n", inMemory);
    std::printf("data set resident:                            %9.1f MB\n", dataSetMb);
    std::printf("resident before the runs (data set and Qt):   %9.1f MB\n", afterHand);
    std::printf("peak of the hand loop:                        %9.1f MB\n", handPeak);
    std::printf("peak while preparing and rendering:           %9.1f MB (growth over the loop's peak %.1f MB = %.2fx "
                "the data set; target < 2)\n",
                peak, peak - handPeak, (peak - handPeak) / std::max(0.1, dataSetMb));
    QFile::remove(dir + QStringLiteral("/bench_report_hand.pdf"));
    QFile::remove(dir + QStringLiteral("/bench_report_ours.pdf"));
    return 0;
}
