// The exports of a generated report of 1,000 pages (the pages as a stored result holds them, loaded
// by the engine): CSV, HTML, RTF, spreadsheet XML and the .xlsx workbook, each beside a plain writer
// of the same cells in the same run: Qt's text stream for the text formats, libzip called directly
// with the workbook's same entries. Ours is the whole export from the prepared pages (their grid,
// then the file); the plain writers start from the grid made beforehand, so the grid's own time is
// shown apart. Goal: within 2x of the plain writer. Five rounds, ours and the plain writer in turn,
// the one that goes first changing every round; medians with their spread, and the load average of
// the machine. The plain CSV writes the same bytes as ours, and the run stops when they differ; the
// other plain writers write the same cells in a simpler dress, so only their sizes are shown.
//
// bench_report_export [pages] [format...]: the formats by name ("csv", "xlsx"), all when none.
#include "bench/GeneratedReport.h"
#include "platform/report/FrxExport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <zip.h>

#include <cstdio>
#include <stdexcept>

namespace {

// Measures whole exports against simple writers and splits their time into grid and writer. The
// grid lists rows that hold just their filled cells, each with its column number, so the plain
// writers here must restore the gaps in the way their format wants. They share one signature,
// which lets main keep them in a table beside the format's name and extension. For each chosen
// format main makes one grid outside the clock, times both sides into two files in the temporary
// directory, then times the grid and our writer separately. The files are removed after their
// sizes are printed.
constexpr int Rounds = 5;

// Quotes a text that holds a semicolon, a quotation mark or a line break, and doubles the
// quotation marks inside: a;"b" becomes "a;""b""". Other texts stay bare. The rule has to match
// our own CSV writer's, as main compares the two files byte for byte.
QString CsvCell(const QString &aText)
{
    if (!aText.contains(QLatin1Char(';')) && !aText.contains(QLatin1Char('"')) && !aText.contains(QLatin1Char('\n')) &&
        !aText.contains(QLatin1Char('\r')))
        return aText;
    return QLatin1Char('"') + QString(aText).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString RtfCell(const QString &aText)
{
    QString out;
    for (const QChar c : aText) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(c.unicode()));
    }
    return out;
}

void PlainCsv(const TfrxExportGrid &aGrid, const QString &aFile)
{
    QFile file(aFile);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("the plain CSV could not be written");
    QTextStream out(&file);
    // The byte order mark is part of the bytes compared with our file. The file is opened without
    // text mode, so the line ends below are also written as they stand.
    out << QChar(0xFEFF);
    for (const TfrxExportRow &row : aGrid.Rows) {
        // Counts the separators written, which is why it doesn't advance after a cell. With five
        // columns and the cells A at 1 and B at 3 the row becomes ;A;;B; with four separators.
        // Cells must come in ascending column order.
        int column = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            for (; column < cell.Column; ++column)
                out << ';';
            out << CsvCell(cell.Text);
        }
        for (; column < aGrid.Columns - 1; ++column)
            out << ';';
        out << "\r\n";
    }
}

void PlainHtml(const TfrxExportGrid &aGrid, const QString &aFile)
{
    QFile file(aFile);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("the plain HTML could not be written");
    QTextStream out(&file);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
    // No page yet, so the first row opens a table without closing one. A later change of page
    // closes the table and opens the next.
    int page = -1;
    for (const TfrxExportRow &row : aGrid.Rows) {
        if (row.Page != page) {
            out << (page >= 0 ? "</table>\n<table>\n" : "<table>\n");
            page = row.Page;
        }
        out << "<tr>";
        int column = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            for (; column < cell.Column; ++column)
                out << "<td></td>";
            out << "<td>" << cell.Text.toHtmlEscaped() << "</td>";
            // Here a cell takes up a column by itself, unlike in the CSV where the separators are
            // counted. A at 1 and B at 3 give an empty cell, A, an empty cell and B; nothing is
            // added after the last one.
            ++column;
        }
        out << "</tr>\n";
    }
    out << "</table>\n</body></html>\n";
}

void PlainRtf(const TfrxExportGrid &aGrid, const QString &aFile)
{
    QFile file(aFile);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("the plain RTF could not be written");
    QTextStream out(&file);
    out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs18\n";
    // At least one column, because the width below divides by this number.
    const int columns = std::max(1, aGrid.Columns);
    QString rowStart = QStringLiteral("\\trowd\\trgaph60");
    // \cellx takes the right edge of a cell in twips, so the values add up: four columns end at
    // 2500, 5000, 7500 and 10000. A column is never narrower than 600, so twenty columns reach
    // 12000 instead of 10000.
    for (int c = 0; c < columns; ++c)
        rowStart += QStringLiteral("\\cellx%1").arg((c + 1) * std::max(600, 10000 / columns));
    int page = -1;
    for (const TfrxExportRow &row : aGrid.Rows) {
        // The break stands between two pages, not before the first.
        if (row.Page != page && page >= 0)
            out << "\\page\n";
        page = row.Page;
        out << rowStart;
        // Index of the next cell to write. The row definition announces all columns, so \cell is
        // written for empty ones too. A cell whose column is already passed would block the ones
        // after it, so the cells must be in ascending order.
        size_t next = 0;
        for (int c = 0; c < columns; ++c) {
            out << "\\pard\\intbl ";
            if (next < row.Cells.size() && row.Cells[next].Column == c)
                out << RtfCell(row.Cells[next++].Text);
            out << "\\cell ";
        }
        out << "\\row\n";
    }
    out << "}\n";
}

void PlainSpreadsheetXml(const TfrxExportGrid &aGrid, const QString &aFile)
{
    QFile file(aFile);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("the plain spreadsheet XML could not be written");
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook "
           "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<Worksheet ss:Name=\"Wydruk\">\n<Table>\n";
    for (const TfrxExportRow &row : aGrid.Rows) {
        out << "<Row>";
        // Gaps need no empty cells here, since ss:Index names the column, counted from 1: a cell
        // in column 3 gets index 4.
        for (const TfrxExportCell &cell : row.Cells)
            out << "<Cell ss:Index=\"" << cell.Column + 1 << "\"><Data ss:Type=\"String\">" << cell.Text.toHtmlEscaped()
                << "</Data></Cell>";
        out << "</Row>\n";
    }
    out << "</Table>\n</Worksheet>\n</Workbook>\n";
}

// Turns a column number from 0 into spreadsheet letters. There is no zero digit, hence the c - 1
// in both steps: 25 gives Z and 26 gives AA. For 27, c is 28, which yields B and leaves 1, which
// yields A, so the name is AB.
QString ColumnName(int aColumn)
{
    QString name;
    for (int c = aColumn + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// The workbook's entries, the sheet with inline strings, written by libzip itself.
void PlainXlsx(const TfrxExportGrid &aGrid, const QString &aFile)
{
    QString sheet = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
                                   "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    // Runs on across page boundaries, as all pages go into one sheet, and starts at 1 as the cell
    // references do.
    int rowNumber = 0;
    for (const TfrxExportRow &row : aGrid.Rows) {
        ++rowNumber;
        sheet += QStringLiteral("<row r=\"%1\">").arg(rowNumber);
        // The text is filled in last, so a %1 within it isn't taken for a placeholder.
        for (const TfrxExportCell &cell : row.Cells)
            sheet += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                         .arg(ColumnName(cell.Column))
                         .arg(rowNumber)
                         .arg(cell.Text.toHtmlEscaped());
        sheet += QStringLiteral("</row>");
    }
    sheet += QStringLiteral("</sheetData></worksheet>\n");
    const QByteArray sheetBytes = sheet.toUtf8();
    // The parts refer to each other by name and id: the package relationships lead to the
    // workbook, whose rId1 leads to the sheet. Renaming one means changing the references too.
    const std::pair<const char *, QByteArray> entries[] = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
         "PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>\n"},
        {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>\n"},
        {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook "
                            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                            "<sheet name=\"Wydruk\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>\n"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>\n"},
        {"xl/worksheets/sheet1.xml", sheetBytes},
    };
    int error = 0;
    // Truncating discards the file left by the previous round, so its entries don't collide with
    // the new ones.
    zip_t *archive = zip_open(QFile::encodeName(aFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("libzip could not create the workbook");
    for (const auto &[name, bytes] : entries) {
        // With the last argument 0 libzip neither copies nor frees the bytes. It reads them in
        // zip_close, so entries must live until then.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
        // A successful add hands the source over to the archive. After a failure it still belongs
        // to this function and is freed here, which does nothing for a null source.
        if (!source || zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("libzip could not add an entry");
        }
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("libzip could not write the workbook");
}

QByteArray FileBytes(const QString &aFile)
{
    QFile file(aFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The page count has to come first whenever formats are named, because those are read from the
    // second argument on.
    const int pageCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    // The pages as they come back from the server: saved and loaded again.
    TfrxPreparedReport pages;
    // The save and load stay outside the clock.
    pages.LoadFromBytes(bench::GenerateListReport(pageCount)->SaveToBytes());
    const QString dir = QDir::tempPath();

    struct TFormat
    {
        const char *Name;
        TfrxExportFormat Format;
        bool Data; // the grid of the data only, as the format's export takes it
        void (*Plain)(const TfrxExportGrid &, const QString &);
        const char *PlainName;
        const char *Extension;
    };
    // The Data flag decides which grid the plain writer gets. It must agree with what
    // ExportFrxReport uses for the format, or the two sides write different cells.
    const TFormat formats[] = {
        {"CSV", TfrxExportFormat::Csv, true, PlainCsv, "QTextStream", "csv"},
        {"HTML", TfrxExportFormat::Html, false, PlainHtml, "QTextStream", "html"},
        {"RTF", TfrxExportFormat::Rtf, false, PlainRtf, "QTextStream", "rtf"},
        {"XML", TfrxExportFormat::SpreadsheetXml, true, PlainSpreadsheetXml, "QTextStream", "xml"},
        {"XLSX", TfrxExportFormat::Xlsx, true, PlainXlsx, "libzip", "xlsx"},
    };
    std::printf("%d prepared pages; %d interleaved rounds; load average %s\n", pages.PageCount(), Rounds,
                bench::LoadAverage().constData());
    QStringList only;
    // The names are lowered and compared with the file extensions, so XLSX and xlsx both select
    // the workbook.
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]).toLower();
    for (const TFormat &f : formats) {
        if (!only.isEmpty() && !only.contains(QLatin1String(f.Extension)))
            continue;
        const TfrxExportGrid grid = FrxExportGrid(pages, f.Data);
        const QString ours = dir + QStringLiteral("/bench_report_export_ours.") + QLatin1String(f.Extension);
        const QString plain = dir + QStringLiteral("/bench_report_export_plain.") + QLatin1String(f.Extension);
        std::vector<double> oursTimes, gridTimes, writerTimes, plainTimes;
        for (int round = 0; round < Rounds; ++round) {
            const auto runOurs = [&] {
                oursTimes.push_back(bench::Ms([&] { ExportFrxReport(pages, f.Format, ours); }));
            };
            const auto runPlain = [&] { plainTimes.push_back(bench::Ms([&] { f.Plain(grid, plain); })); };
            // With five rounds ours goes first in three and the plain writer in two.
            if (round % 2 == 0) {
                runOurs();
                runPlain();
            } else {
                runPlain();
                runOurs();
            }
            if (f.Format == TfrxExportFormat::Csv && FileBytes(ours) != FileBytes(plain)) {
                std::fprintf(stderr, "%s: ours and the plain writer wrote different files\n", f.Name);
                return 1;
            }
            // The grid is built again just for its time; the writer below uses the one made before
            // the rounds.
            gridTimes.push_back(bench::Ms([&] { static_cast<void>(FrxExportGrid(pages, f.Data)); }));
            writerTimes.push_back(bench::Ms([&] {
                // A format added to the table needs its case here too, otherwise its writer time
                // measures an empty run.
                switch (f.Format) {
                case TfrxExportFormat::Csv:
                    WriteFrxCsv(grid, ours);
                    break;
                case TfrxExportFormat::Html:
                    WriteFrxHtml(grid, ours);
                    break;
                case TfrxExportFormat::Rtf:
                    WriteFrxRtf(grid, ours);
                    break;
                case TfrxExportFormat::SpreadsheetXml:
                    WriteFrxSpreadsheetXml(grid, ours);
                    break;
                case TfrxExportFormat::Xlsx:
                    WriteFrxXlsx(grid, ours);
                    break;
                }
            }));
        }
        const bench::TFigure o = bench::Figure(oursTimes);
        const bench::TFigure p = bench::Figure(plainTimes);
        const bench::TFigure g = bench::Figure(gridTimes);
        const bench::TFigure w = bench::Figure(writerTimes);
        // The whole export, the grid and the writer are timed in separate runs, so the two parts
        // need not add up exactly to ours. The first ratio includes the grid and the second leaves
        // it out: with 300 ms in all, 220 ms for the writer and 200 ms for the plain one they are
        // 1.50 and 1.10.
        std::printf("%-5s ours %8.1f ms (%.1f..%.1f) = grid %.1f + writer %.1f; %-11s %8.1f ms (%.1f..%.1f); "
                    "ratio %.2f, writer alone %.2f (goal <= 2); %lld vs %lld bytes\n",
                    f.Name, o.Median, o.Min, o.Max, g.Median, w.Median, f.PlainName, p.Median, p.Min, p.Max,
                    o.Median / p.Median, w.Median / p.Median, static_cast<long long>(QFile(ours).size()),
                    static_cast<long long>(QFile(plain).size()));
        QFile::remove(ours);
        QFile::remove(plain);
    }
    return 0;
}
