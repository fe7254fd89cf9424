#include "platform/report/FrxExport.h"

#include "platform/libraries/ZipArchive.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportErrors.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

double ExportNumber(const QString &aText)
{
    double value = 0;
    if (!aText.isEmpty())
        ParseFrxFloat(aText, &value);
    return std::isfinite(value) ? value : 0;
}

// A plain number of a rendered object's own attribute ("l", "t": "-12", "3,5") read from its bytes;
// anything else as ExportNumber reads it.
double ExportNumber(QByteArrayView aValue)
{
    char digits[24];
    const qsizetype size = aValue.size();
    if (size == 0 || size >= qsizetype(sizeof digits))
        return ExportNumber(QString::fromLatin1(aValue));
    qsizetype i = aValue[0] == '-' ? 1 : 0;
    const qsizetype first = i;
    bool separator = false;
    for (; i < size; ++i) {
        const char c = aValue[i];
        if (c >= '0' && c <= '9') {
            digits[i] = c;
        } else if ((c == '.' || c == ',') && !separator && i > first && i + 1 < size) {
            digits[i] = '.';
            separator = true;
        } else {
            return ExportNumber(QString::fromLatin1(aValue));
        }
    }
    if (i == first)
        return ExportNumber(QString::fromLatin1(aValue));
    digits[0] = aValue[0];
    bool ok = false;
    const double value = QByteArrayView(digits, size).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

struct TPlacedText
{
    int Page = 0;
    long Top = 0;
    long Left = 0;
    QString Text;
    bool Bold = false;
};

// What a source object gives every rendered object made from it, read once.
struct TSourceFacts
{
    bool Text = false;
    bool Visible = true;
    double Left = 0;
    double Top = 0;
    bool Bold = false;
    QString Value;
};

class TTextCollector
{
public:
    explicit TTextCollector(const TfrxPreparedReport &aPrepared)
        : FPrepared(aPrepared), FInfo(aPrepared.Root().FileInfo())
    {
    }

    void Collect(const TfrxComponent &aParent, int aPage, double aX, double aY, std::vector<TPlacedText> &aOut)
    {
        for (const auto &object : aParent.Children()) {
            if (object->Kind() != TfrxComponent::TNodeKind::Element)
                continue;
            const TfrxComponent *source = FPrepared.SourceObject(*object);
            if (!source)
                continue;
            auto it = FFacts.find(source);
            if (it == FFacts.end())
                it = FFacts.insert(source, Facts(*source));
            const TSourceFacts &facts = *it;
            if (!facts.Text)
                continue;
            // A rendered object carries only what differs from its source: usually its text.
            bool visible = facts.Visible;
            double left = facts.Left;
            double top = facts.Top;
            bool bold = facts.Bold;
            // Views into the object's own attributes, valid while it is not changed.
            std::optional<TfrxAttributeView> text;
            for (const TfrxAttributeView attribute : object->AttributeViews()) {
                const QByteArrayView name = attribute.Name;
                if (name.size() == 1) {
                    const char letter = name.front();
                    if (letter == 'u')
                        text = attribute;
                    else if (letter == 'l')
                        left = ExportNumber(attribute.Value);
                    else if (letter == 't')
                        top = ExportNumber(attribute.Value);
                } else if (name == "Visible") {
                    visible = attribute.Value != "False";
                } else if (name == "Font.Style") {
                    bold = attribute.Value.toInt() & 1;
                }
            }
            if (!visible)
                continue;
            aOut.push_back({aPage, std::lround(aY + top), std::lround(aX + left),
                            !text   ? facts.Value
                            : FInfo ? FInfo->Decode(QString::fromUtf8(text->Name), text->Value.toByteArray())
                                    : QString::fromUtf8(text->Value),
                            bold});
        }
    }

private:
    static TSourceFacts Facts(const TfrxComponent &aSource)
    {
        TSourceFacts facts;
        const auto *memo = dynamic_cast<const TfrxMemoView *>(&aSource);
        facts.Text =
            memo || dynamic_cast<const TfrxRichView *>(&aSource) || aSource.ElementName() == u"TfrxDBCrossView";
        if (!facts.Text)
            return facts;
        facts.Visible = aSource.Prop(u"Visible") != u"False";
        facts.Left = ExportNumber(aSource.Prop(u"Left"));
        facts.Top = ExportNumber(aSource.Prop(u"Top"));
        facts.Bold = aSource.IntProp(u"Font.Style", 0) & 1;
        facts.Value = memo ? memo->Text() : aSource.Prop(u"Text");
        return facts;
    }

    const TfrxPreparedReport &FPrepared;
    const TfrxFileInfo *FInfo;
    QHash<const TfrxComponent *, TSourceFacts> FFacts;
};

// A text file written in pieces: a long export never holds its whole text, nor its bytes, at once.
class TChunkedFile
{
public:
    TChunkedFile(const QString &aFileName, bool aLatin1) : FFile(aFileName), FLatin1(aLatin1)
    {
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fail();
        FText.reserve(ChunkSize + 4096);
    }

    QString &Text() { return FText; }

    void Spill()
    {
        if (FText.size() >= ChunkSize)
            Write();
    }

    void Finish()
    {
        Write();
        if (!FFile.flush())
            Fail();
    }

private:
    static constexpr qsizetype ChunkSize = 256 * 1024;

    void Write()
    {
        const QByteArray bytes = FLatin1 ? FText.toLatin1() : FText.toUtf8();
        if (FFile.write(bytes) != bytes.size())
            Fail();
        FText.resize(0);
    }

    [[noreturn]] void Fail()
    {
        throw EReportError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(FFile.fileName(), FFile.errorString()));
    }

    QFile FFile;
    bool FLatin1;
    QString FText;
};

QString CsvField(const QString &aText)
{
    bool quote = false;
    for (const QChar c : aText)
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    if (!quote)
        return aText;
    return QLatin1Char('"') + QString(aText).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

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
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,15}(?:[.,]\\d{1,15})?$"));
    QString text = aText.trimmed();
    text.remove(QChar(0xA0));
    if (text.size() > 1 && text.startsWith(QLatin1Char('0')) && text[1].isDigit())
        return false; // codes with leading zeros stay texts
    if (!number.match(text).hasMatch())
        return false;
    *aNumber = text.replace(QLatin1Char(','), QLatin1Char('.'));
    return true;
}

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

bool FrxExportFormatFromName(const QString &aName, TfrxExportFormat *aFormat)
{
    static const QHash<QString, TfrxExportFormat> names{
        {QStringLiteral("csv"), TfrxExportFormat::Csv},   {QStringLiteral("html"), TfrxExportFormat::Html},
        {QStringLiteral("rtf"), TfrxExportFormat::Rtf},   {QStringLiteral("xml"), TfrxExportFormat::SpreadsheetXml},
        {QStringLiteral("xlsx"), TfrxExportFormat::Xlsx},
    };
    const auto it = names.constFind(aName.toLower());
    if (it == names.constEnd())
        return false;
    *aFormat = *it;
    return true;
}

TfrxExportGrid FrxExportGrid(const TfrxPreparedReport &aPrepared, bool aData)
{
    TTextCollector collector(aPrepared);
    // Bands come down the page in order: most pages need no sorting, the others (objects placed on
    // the page, overlays) are sorted page by page.
    const auto above = [](const TPlacedText &a, const TPlacedText &b) {
        return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
    };
    TfrxExportGrid grid;
    // Texts of one page at a time (the vector's room serves every page), then moved into the grid's
    // one vector of cells. A cell's column holds its left edge until all edges are known.
    std::vector<TPlacedText> texts;
    std::vector<long> lefts; // the distinct left edges, few: kept sorted as they turn up
    std::vector<size_t> rowStarts;
    const int pageCount = aPrepared.PageCount();
    for (int p = 0; p < pageCount; ++p) {
        texts.clear();
        const TfrxComponent &page = *aPrepared.Page(p);
        for (const auto &band : page.Children()) {
            if (band->Kind() != TfrxComponent::TNodeKind::Element)
                continue;
            const TfrxComponent *source = aPrepared.SourceObject(*band);
            const auto *sourceBand = dynamic_cast<const TfrxBand *>(source);
            if (!sourceBand)
                continue; // objects placed on the page itself are gathered below

            const TfrxBandType type = sourceBand->BandType();
            if (aData &&
                (type == TfrxBandType::PageHeader || type == TfrxBandType::PageFooter || type == TfrxBandType::Overlay))
                continue;
            double left = 0;
            double top = 0;
            bool ownLeft = false;
            for (const TfrxAttributeView attribute : band->AttributeViews()) {
                if (attribute.Name == "l") {
                    left = ExportNumber(attribute.Value);
                    ownLeft = true;
                } else if (attribute.Name == "t") {
                    top = ExportNumber(attribute.Value);
                }
            }
            if (!ownLeft)
                left = sourceBand->Left();
            collector.Collect(*band, p, left, top, texts);
        }
        if (!aData)
            collector.Collect(page, p, 0, 0, texts);
        if (!std::is_sorted(texts.begin(), texts.end(), above))
            std::stable_sort(texts.begin(), texts.end(), above);
        // The pages of a report are much alike: the first tells how many cells the rest will bring.
        if (p == 0 && pageCount > 1)
            grid.AllCells.reserve(texts.size() * static_cast<size_t>(pageCount) + 64);
        for (size_t i = 0; i < texts.size(); ++i) {
            TPlacedText &text = texts[i];
            const auto at = std::lower_bound(lefts.begin(), lefts.end(), text.Left);
            if (at == lefts.end() || *at != text.Left)
                lefts.insert(at, text.Left);
            if (i == 0 || text.Top != texts[i - 1].Top) {
                grid.Rows.push_back({p, {}});
                rowStarts.push_back(grid.AllCells.size());
            } else if (texts[i - 1].Left == text.Left) {
                // Texts meeting in one cell.
                QString &joined = grid.AllCells.back().Text;
                joined += QLatin1Char(' ');
                joined += text.Text;
                continue;
            }
            grid.AllCells.push_back({static_cast<int>(text.Left), std::move(text.Text), text.Bold});
        }
    }
    grid.Columns = static_cast<int>(lefts.size());
    for (TfrxExportCell &cell : grid.AllCells)
        cell.Column = static_cast<int>(std::lower_bound(lefts.begin(), lefts.end(), long{cell.Column}) - lefts.begin());
    for (size_t r = 0; r < grid.Rows.size(); ++r) {
        const size_t end = r + 1 < rowStarts.size() ? rowStarts[r + 1] : grid.AllCells.size();
        grid.Rows[r].Cells = std::span<const TfrxExportCell>(grid.AllCells.data() + rowStarts[r], end - rowStarts[r]);
    }
    return grid;
}

void WriteFrxCsv(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    TChunkedFile file(aFileName, false);
    QString &out = file.Text();
    out += QStringLiteral("\uFEFF");
    for (const TfrxExportRow &row : aGrid.Rows) {
        file.Spill();
        int column = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            for (; column < cell.Column; ++column)
                out += QLatin1Char(';');
            out += CsvField(cell.Text);
        }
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
    int page = -1;
    for (const TfrxExportRow &row : aGrid.Rows) {
        if (row.Page != page) {
            if (page >= 0)
                out += QStringLiteral("</table>\n");
            page = row.Page;
            out += QStringLiteral("<table class=\"page\" id=\"page%1\">\n").arg(page + 1);
        }
        file.Spill();
        out += QStringLiteral("<tr>");
        int column = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            for (; column < cell.Column; ++column)
                out += QStringLiteral("<td></td>");
            out += cell.Bold ? QStringLiteral("<td><b>") : QStringLiteral("<td>");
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
    const int columns = std::max(1, aGrid.Columns);
    const int width = std::max(600, 10000 / columns);
    QString rowStart = QStringLiteral("\\trowd\\trgaph60");
    for (int c = 0; c < columns; ++c)
        rowStart += QStringLiteral("\\cellx%1").arg((c + 1) * width);
    int page = -1;
    for (const TfrxExportRow &row : aGrid.Rows) {
        if (row.Page != page && page >= 0)
            out += QStringLiteral("\\page\n");
        page = row.Page;
        file.Spill();
        out += rowStart;
        size_t next = 0;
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
    int rowNumber = 0;
    for (const TfrxExportRow &row : aGrid.Rows) {
        ++rowNumber;
        sheet += QStringLiteral("<row r=\"%1\">").arg(rowNumber);
        for (const TfrxExportCell &cell : row.Cells) {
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
        throw EReportError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(aFileName, e.Message()));
    }
}

void ExportFrxReport(const TfrxPreparedReport &aPrepared, TfrxExportFormat aFormat, const QString &aFileName)
{
    switch (aFormat) {
    case TfrxExportFormat::Csv:
        WriteFrxCsv(FrxExportGrid(aPrepared, true), aFileName);
        return;
    case TfrxExportFormat::Html:
        WriteFrxHtml(FrxExportGrid(aPrepared, false), aFileName);
        return;
    case TfrxExportFormat::Rtf:
        WriteFrxRtf(FrxExportGrid(aPrepared, false), aFileName);
        return;
    case TfrxExportFormat::SpreadsheetXml:
        WriteFrxSpreadsheetXml(FrxExportGrid(aPrepared, true), aFileName);
        return;
    case TfrxExportFormat::Xlsx:
        WriteFrxXlsx(FrxExportGrid(aPrepared, true), aFileName);
        return;
    }
}

namespace {

QByteArray PdfText(const QString &aText)
{
    QByteArray out = "<FEFF";
    for (const QChar c : aText)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

} // namespace

void SetFrxPdfInfo(const QString &aFileName, const TfrxPdfInfo &aInfo)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadWrite))
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
    const QByteArray bytes = file.readAll();
    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression root(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression info(QStringLiteral("/Info\\s+(\\d+)\\s+\\d+\\s+R"));
    const qsizetype trailer = bytes.lastIndexOf("trailer");
    const qsizetype startxref = bytes.lastIndexOf("startxref");
    if (trailer < 0 || startxref < trailer)
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
    const QString trailerText = QString::fromLatin1(bytes.mid(trailer, startxref - trailer));
    const QString afterStart = QString::fromLatin1(bytes.mid(startxref + 9, 32)).trimmed();
    const QRegularExpressionMatch sizeMatch = size.match(trailerText);
    const QRegularExpressionMatch rootMatch = root.match(trailerText);
    const qint64 previous = afterStart.section(QLatin1Char('\n'), 0, 0).trimmed().toLongLong();
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch() || previous <= 0)
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
    // The old information keeps its number, so that the update replaces it.
    const QRegularExpressionMatch infoMatch = info.match(trailerText);
    const int objectSize = sizeMatch.captured(1).toInt();
    const int object = infoMatch.hasMatch() ? infoMatch.captured(1).toInt() : objectSize;
    QByteArray update = "\n";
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
    update += "xref\n" + QByteArray::number(object) + " 1\n" +
              QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(std::max(objectSize, object + 1)) + "\n/Root " +
              rootMatch.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " +
              QByteArray::number(previous) + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    if (!file.seek(bytes.size()) || file.write(update) != update.size() || !file.flush())
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
}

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
