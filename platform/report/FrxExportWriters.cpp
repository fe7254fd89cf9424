/*
 * Turns a finished export grid into CSV, HTML, RTF, spreadsheet XML or XLSX, and adds title,
 * subject and author to a PDF already on disk. The four text writers work alike: they append to
 * the string of a TChunkedFile, call Spill as each row begins and Finish at the end, holding one
 * reference to that string throughout. The XLSX writer instead builds its sheet in memory and
 * packs it as a zip. The writers walk a row's cells once, so cells must come in rising Column
 * order and rows grouped by page. PDF information is appended after the export has written the
 * file.
 */
#include "platform/report/FrxExport.h"

#include "platform/libraries/ZipArchive.h"
#include "platform/report/FrxExportFile.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/ReportErrors.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Escapes one UTF-16 unit at a time, so a character above U+FFFF passes through as its two
// surrogates. Line feeds are kept: the HTML writer turns them into breaks afterwards.
QString XmlText(const QString &aText)
{
    QString out;
    out.reserve(aText.size() + 8);
    for (const QChar c : aText) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        // Dropping the carriage return makes "a\r\nb" into "a\nb", which then gives one line break
        // and not two.
        case '\r':
            break;
        default:
            // Characters XML 1.0 does not allow are left out.
            if (c.unicode() >= 0x20 || c == u'\n' || c == u'\t')
                out += c;
            break;
        }
    }
    return out;
}

// A text that reads as a number ("1 234,50", "-3.5") for the spreadsheet: its value with a point.
bool SpreadsheetNumber(const QString &aText, QString *aNumber)
{
    // At most 15 digits on either side of the separator: a double holds about 15 significant
    // digits, so a longer code such as a 16-digit number stays a text.
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,15}(?:[.,]\\d{1,15})?$"));
    QString text = aText.trimmed();
    // A non-breaking space may group thousands: "1 234,56" written with one becomes "1234,56" and
    // ends as "1234.56". An ordinary space inside the text is kept and fails the pattern.
    text.remove(QChar(0xA0));
    // "007" stops here, while "0" and "0,5" go on because no digit follows the zero.
    if (text.size() > 1 && text.startsWith(QLatin1Char('0')) && text[1].isDigit())
        return false; // codes with leading zeros stay texts
    if (!number.match(text).hasMatch())
        return false;
    // A fraction written with a trailing zero ("1.10", a version or a paragraph) would lose it as
    // a number: it stays the text it is.
    if ((text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(','))) && text.endsWith(QLatin1Char('0')))
        return false;
    *aNumber = text.replace(QLatin1Char(','), QLatin1Char('.'));
    // aNumber is set on this path alone, so callers may reuse one string for many cells. It holds
    // just digits, a minus sign and a point, which is why they write it without XmlText.
    return true;
}

// Counts in base 26 without a zero digit, hence the n - 1 in both places: column 0 gives A and 25
// gives Z. Column 26 starts with n = 27, puts down A, goes on with n = 1 and puts another A before
// it: AA.
QString ColumnLetters(int aColumn)
{
    QString letters;
    for (int n = aColumn + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QLatin1Char(static_cast<char>('A' + (n - 1) % 26)));
    return letters;
}

QString RtfText(const QString &aText)
{
    QString out;
    for (const QChar c : aText) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += QLatin1Char('\\') + c;
        else if (c == u'\n')
            out += QStringLiteral("\\line ");
        else if (c == u'\r')
            continue;
        else if (c.unicode() < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(c.unicode()));
    }
    return out;
}

} // namespace

void WriteFrxCsv(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    TChunkedFile file(aFileName, false);
    QString &out = file.Text();
    // The byte-order mark lets spreadsheet programs recognise the text as Unicode.
    out += QStringLiteral("\uFEFF");
    for (const TfrxExportRow &row : aGrid.Rows) {
        file.Spill();
        int column = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            // column counts the separators written so far, not the cells. With four columns and
            // cells at 0 and 2 the row becomes "a;;b" here, and the loop after the cells adds the
            // last one: "a;;b;".
            for (; column < cell.Column; ++column)
                out += QLatin1Char(';');
            out += CsvField(cell.Text);
        }
        // Pads short and empty rows, so that rows have Columns - 1 separators and the same number
        // of fields.
        for (; column < aGrid.Columns - 1; ++column)
            out += QLatin1Char(';');
        out += QStringLiteral("\r\n");
    }
    file.Finish();
}

void WriteFrxHtml(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    TChunkedFile file(aFileName, false);
    QString &out = file.Text();
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>Wydruk</title>\n<style>table{border-collapse:collapse;margin-bottom:2em}"
                          "td{padding:2px 6px;vertical-align:top}</style>\n</head>\n<body>\n");
    // -1 means that no table is open yet. An empty grid therefore writes a body without a table,
    // and the closing tag after the loop is skipped.
    int page = -1;
    for (const TfrxExportRow &row : aGrid.Rows) {
        // A change of page closes the open table and starts the next. Pages count from 0 and the
        // ids from 1; rows of one page must stand together, or its id would appear twice.
        if (row.Page != page) {
            if (page >= 0)
                out += QStringLiteral("</table>\n");
            page = row.Page;
            out += QStringLiteral("<table class=\"page\" id=\"page%1\">\n").arg(page + 1);
        }
        file.Spill();
        out += QStringLiteral("<tr>");
        // Here column is the next column to fill, so it also moves on past each written cell,
        // unlike in the CSV writer. Missing cells at the end of a row are not padded.
        int column = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            for (; column < cell.Column; ++column)
                out += QStringLiteral("<td></td>");
            out += cell.Bold ? QStringLiteral("<td><b>") : QStringLiteral("<td>");
            // Escaping comes first; in the other order the inserted break tags would be escaped
            // too and show as text.
            out += XmlText(cell.Text).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            out += cell.Bold ? QStringLiteral("</b></td>") : QStringLiteral("</td>");
            ++column;
        }
        out += QStringLiteral("</tr>\n");
    }
    if (page >= 0)
        out += QStringLiteral("</table>\n");
    out += QStringLiteral("</body>\n</html>\n");
    file.Finish();
}

void WriteFrxRtf(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    TChunkedFile file(aFileName, true);
    QString &out = file.Text();
    out += QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs18\n");
    // At least one column, so that the division below is defined and a row has a cell even for an
    // empty grid.
    const int columns = std::max(1, aGrid.Columns);
    // Widths are in twips, 1440 to the inch. Four columns get 2500 each; from 17 columns on the
    // minimum of 600 applies and the table grows wider than 10000.
    const int width = std::max(600, 10000 / columns);
    // The row definition is the same for all rows, so it is built once. \cellx takes the right
    // edge of a cell, not its width: 2500, 5000, 7500, 10000 for four columns.
    QString rowStart = QStringLiteral("\\trowd\\trgaph60");
    for (int c = 0; c < columns; ++c)
        rowStart += QStringLiteral("\\cellx%1").arg((c + 1) * width);
    int page = -1;
    for (const TfrxExportRow &row : aGrid.Rows) {
        // The break goes between pages, so there is none before the first row.
        if (row.Page != page && page >= 0)
            out += QStringLiteral("\\page\n");
        page = row.Page;
        file.Spill();
        out += rowStart;
        size_t next = 0;
        // Goes through the columns and not the cells, since RTF expects one \cell for each \cellx
        // of the row definition. next waits at the first cell not yet written; a cell out of order
        // would hold back those after it.
        for (int c = 0; c < columns; ++c) {
            out += QStringLiteral("\\pard\\intbl ");
            if (next < row.Cells.size() && row.Cells[next].Column == c) {
                const TfrxExportCell &cell = row.Cells[next++];
                out += cell.Bold ? QStringLiteral("{\\b ") + RtfText(cell.Text) + QLatin1Char('}') : RtfText(cell.Text);
            }
            out += QStringLiteral("\\cell ");
        }
        out += QStringLiteral("\\row\n");
    }
    out += QStringLiteral("}\n");
    file.Finish();
}

void WriteFrxSpreadsheetXml(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    TChunkedFile file(aFileName, false);
    QString &out = file.Text();
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                          "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                          "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                          "<Worksheet ss:Name=\"Wydruk\">\n<Table>\n");
    QString number;
    for (const TfrxExportRow &row : aGrid.Rows) {
        file.Spill();
        out += QStringLiteral("<Row>");
        // The column a reader assigns when ss:Index is absent. Cells at 0, 1 and 4 need the
        // attribute just on the last, as 5, because the index counts from 1.
        int expected = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            out += cell.Column == expected ? QStringLiteral("<Cell>")
                                           : QStringLiteral("<Cell ss:Index=\"%1\">").arg(cell.Column + 1);
            if (SpreadsheetNumber(cell.Text, &number))
                out += QStringLiteral("<Data ss:Type=\"Number\">") + number;
            else
                out += QStringLiteral("<Data ss:Type=\"String\">") + XmlText(cell.Text);
            out += QStringLiteral("</Data></Cell>");
            expected = cell.Column + 1;
        }
        out += QStringLiteral("</Row>\n");
    }
    out += QStringLiteral("</Table>\n</Worksheet>\n</Workbook>\n");
    file.Finish();
}

void WriteFrxXlsx(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    QString sheet =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    QString number;
    // Rows are numbered from 1 across the whole grid, so the pages follow one another on a single
    // sheet.
    int rowNumber = 0;
    for (const TfrxExportRow &row : aGrid.Rows) {
        ++rowNumber;
        sheet += QStringLiteral("<row r=\"%1\">").arg(rowNumber);
        for (const TfrxExportCell &cell : row.Cells) {
            // Column 2 in row 7 gives "C7".
            const QString reference = ColumnLetters(cell.Column) + QString::number(rowNumber);
            if (SpreadsheetNumber(cell.Text, &number))
                sheet += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(reference, number);
            else
                sheet += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
                             .arg(reference, XmlText(cell.Text));
        }
        sheet += QStringLiteral("</row>");
    }
    sheet += QStringLiteral("</sheetData></worksheet>\n");
    // The smallest package a spreadsheet program opens. The names must agree along the chain: the
    // root relationship leads to the workbook, and rId1 in the workbook leads through its own
    // relationships to sheet1.xml.
    const std::vector<TZipEntry> entries{
        {QStringLiteral("[Content_Types].xml"),
         QByteArrayLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "</Types>\n"),
         false},
        {QStringLiteral("_rels/.rels"),
         QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                           "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>\n"),
         false},
        {QStringLiteral("xl/workbook.xml"),
         QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<sheets><sheet name=\"Wydruk\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>\n"),
         false},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                           "Target=\"worksheets/sheet1.xml\"/></Relationships>\n"),
         false},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8(), false},
    };
    try {
        WriteZipEntries(entries, aFileName);
    } catch (const EZipArchiveError &e) {
        // Callers get the same error type as from the other report failures, with the file name
        // and the archive's own message.
        throw EReportError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(aFileName, e.Message()));
    }
}

namespace {

// Writes a PDF hexadecimal string in big-endian UTF-16 after the mark FEFF: "AB" becomes
// FEFF00410042. Brackets and backslashes in a title need no escaping this way, and letters outside
// Latin-1 survive.
QByteArray PdfText(const QString &aText)
{
    QByteArray out = "<FEFF";
    for (const QChar c : aText)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

} // namespace

// Works as a PDF incremental update: the existing bytes stay where they are, so their offsets
// remain valid, and a new information object, a one-entry cross-reference section and a trailer
// are added at the end. Throws EReportError when the file cannot be opened, understood or written.
void SetFrxPdfInfo(const QString &aFileName, const TfrxPdfInfo &aInfo)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadWrite))
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
    const QByteArray bytes = file.readAll();
    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression root(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression info(QStringLiteral("/Info\\s+(\\d+)\\s+\\d+\\s+R"));
    // The last trailer is the one in force, as earlier updates leave theirs in the file. A file
    // without the trailer keyword, such as one using just cross-reference streams, is refused.
    const qsizetype trailer = bytes.lastIndexOf("trailer");
    const qsizetype startxref = bytes.lastIndexOf("startxref");
    if (trailer < 0 || startxref < trailer)
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
    const QString trailerText = QString::fromLatin1(bytes.mid(trailer, startxref - trailer));
    // 9 is the length of "startxref"; the number on the next line is the offset of the current
    // cross-reference table. Text that is no number reads as 0 and is refused below.
    const QString afterStart = QString::fromLatin1(bytes.mid(startxref + 9, 32)).trimmed();
    const QRegularExpressionMatch sizeMatch = size.match(trailerText);
    const QRegularExpressionMatch rootMatch = root.match(trailerText);
    const qint64 previous = afterStart.section(QLatin1Char('\n'), 0, 0).trimmed().toLongLong();
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch() || previous <= 0)
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
    // The old information keeps its number, so that the update replaces it.
    const QRegularExpressionMatch infoMatch = info.match(trailerText);
    const int objectSize = sizeMatch.captured(1).toInt();
    // /Size is one more than the highest object number, so it is itself the first free number.
    // With /Size 12 and no information the new object is 12 and the size becomes 13; with
    // information object 3 both numbers stay.
    const int object = infoMatch.hasMatch() ? infoMatch.captured(1).toInt() : objectSize;
    QByteArray update = "\n";
    // Counts the line break just added: in a file of 5000 bytes the object starts at 5001.
    const qint64 objectOffset = bytes.size() + update.size();
    update += QByteArray::number(object) + " 0 obj\n<<";
    if (!aInfo.Title.isEmpty())
        update += "\n/Title " + PdfText(aInfo.Title);
    if (!aInfo.Subject.isEmpty())
        update += "\n/Subject " + PdfText(aInfo.Subject);
    if (!aInfo.Author.isEmpty())
        update += "\n/Author " + PdfText(aInfo.Author);
    update += "\n/Creator (Tessaria)\n/Producer (Tessaria)\n>>\nendobj\n";
    const qint64 xrefOffset = bytes.size() + update.size();
    // A cross-reference entry must be exactly 20 bytes, hence the ten-digit offset and the space
    // before the line break.
    update += "xref\n" + QByteArray::number(object) + " 1\n" +
              QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    // /Prev leads readers back to the earlier table for the other objects, and /Root is repeated
    // because the newest trailer is read first.
    update += "trailer\n<<\n/Size " + QByteArray::number(std::max(objectSize, object + 1)) + "\n/Root " +
              rootMatch.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " +
              QByteArray::number(previous) + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    // A short write or a failed flush, as on a full disk, is reported here and not lost when the
    // file closes.
    if (!file.seek(bytes.size()) || file.write(update) != update.size() || !file.flush())
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
}

// The export must be complete first, since the information is appended to its bytes. If that
// second step throws, the exported file stays on disk.
void ExportFrxPdf(const TfrxPreparedReport &aPrepared, const QString &aFileName, const TfrxPdfInfo &aInfo)
{
    ExportFrxPdf(aPrepared, aFileName);
    SetFrxPdfInfo(aFileName, aInfo);
}

int ExportFrxPdf(TfrxPreparer &aPreparer, const QString &aFileName, const TfrxPdfInfo &aInfo)
{
    const int pages = ExportFrxPdf(aPreparer, aFileName);
    SetFrxPdfInfo(aFileName, aInfo);
    return pages;
}
