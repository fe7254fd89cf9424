// The report tool's PDF and exports of the office layout, each opened by a reader of its own:
// poppler for the PDF (the upright text, the document information), zbar for the turned bar code,
// LibreOffice for the workbooks and the RTF, Python's HTML parser for the HTML.
#include "OfficeLayout.h"
#include "ToolRun.h"

#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxExport.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PreparedReport.h"
#include "tests/support/TestBuildPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <span>

namespace {

// Gives each of its tests a temporary directory with the layout and its two CSV data files already
// in it. The tool's output, LibreOffice's profile and the converted files go there too, so the
// tests share no files, and QTemporaryDir removes the directory when the fixture is destroyed.
class FrxExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Write(QStringLiteral("uklad.fr3"), OfficeLayout::Template());
        Write(QStringLiteral("zamowienia.csv"), OfficeLayout::OrdersCsv());
        Write(QStringLiteral("pozycje.csv"), OfficeLayout::ItemsCsv());
    }

    // Returns void because ASSERT_TRUE can stand only in a function that does. QFile flushes and
    // closes when it goes out of scope, so a tool started after this call reads the complete file.
    void Write(const QString &aName, const QByteArray &aBytes)
    {
        QFile file(FDir.filePath(aName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    }

    QString Path(const QString &aName) const { return FDir.filePath(aName); }

    // Puts the two --data bindings behind the caller's arguments, so a caller lists just the
    // command, the layout, the target and its options. The CSV files are bound under the names
    // Orders and Items.
    TToolRun Report(const QStringList &aArguments)
    {
        return RunTool(QString::fromUtf8(TestBuildPaths::ReportProgram),
                       aArguments + QStringList{QStringLiteral("--data"),
                                                QStringLiteral("Orders=") + Path(QStringLiteral("zamowienia.csv")),
                                                QStringLiteral("--data"),
                                                QStringLiteral("Items=") + Path(QStringLiteral("pozycje.csv"))});
    }

    // LibreOffice's conversion of files (of distinct base names) into another format in one start,
    // each read back as UTF-8.
    QStringList Converted(const QStringList &aFiles, const QString &aFilter, const QString &aExtension)
    {
        const QString out = Path(QStringLiteral("conv"));
        // A profile inside the test's directory keeps this start apart from a LibreOffice the user
        // has open. With a shared profile the command could be handed over to the running
        // instance, and the user's settings could change the result.
        const TToolRun run =
            RunTool(QStringLiteral("soffice"),
                    QStringList{QStringLiteral("-env:UserInstallation=file://") + Path(QStringLiteral("lo")),
                                QStringLiteral("--headless"), QStringLiteral("--convert-to"), aFilter,
                                QStringLiteral("--outdir"), out} +
                        aFiles);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        QStringList texts;
        for (const QString &converted : aFiles) {
            // LibreOffice names its output after the input's base name, so uklad-xlsx.xlsx becomes
            // conv/uklad-xlsx.csv. Two inputs of one base name would end up in the same path,
            // which is why the names must differ.
            QFile file(QDir(out).filePath(QFileInfo(converted).completeBaseName() + QLatin1Char('.') + aExtension));
            // EXPECT, since ASSERT cannot be used in a function returning a value. A file that
            // does not open still adds an empty text, so the result has one entry per input in the
            // same order and a caller can match them by index.
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            texts << QString::fromUtf8(file.readAll());
        }
        return texts;
    }

    // The texts every export holds.
    static QStringList Cells()
    {
        return {QString::fromUtf8("Zamówienia tak ABC-42"),
                QString::fromUtf8("Komórka A1"),
                QStringLiteral("Scalona 3"),
                QString::fromUtf8("Anna Nowak (Gdańsk)"),
                QString::fromUtf8("- Ołówek x 1"),
                QString::fromUtf8("Pozycja: Gumka"),
                QStringLiteral("Pod spodem")};
    }

    QTemporaryDir FDir;
};

TEST_F(FrxExportTest, PdfHoldsUprightTextTurnedBarCodeAndDocumentInformation)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    const QString pdf = Path(QStringLiteral("uklad.pdf"));
    const TToolRun report =
        Report({QStringLiteral("pdf"), Path(QStringLiteral("uklad.fr3")), pdf, QStringLiteral("--title"),
                QString::fromUtf8("Zamówienia"), QStringLiteral("--subject"), QStringLiteral("Lista"),
                QStringLiteral("--author"), QString::fromUtf8("Urząd Miasta")});
    ASSERT_EQ(report.ExitCode, 0) << report.Err.toStdString();
    // The last argument "-" sends the text to standard output, where Out collects it; -layout
    // keeps texts that stand side by side on the page on one line.
    const QString text = QString::fromUtf8(
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).Out);
    // KOPIA is asked for here because the PDF shows the page with its overlay; the CSV test below
    // demands that the same text be absent.
    for (const QString &cell : Cells() + QStringList{QString::fromUtf8("Pieczęć urzędu"), QStringLiteral("KOPIA"),
                                                     QStringLiteral("TEKST PIONOWY")})
        EXPECT_TRUE(text.contains(cell)) << cell.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Jan Kowalski"))) << "filtered out";

    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {pdf}).Out);
    EXPECT_TRUE(info.contains(QString::fromUtf8("Zamówienia"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QString::fromUtf8("Urząd Miasta")));
    EXPECT_TRUE(info.contains(QStringLiteral("Lista")));
    // The line break is part of the pattern: without it a document of 10 or 12 pages would match
    // as well.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();

    // Checked this late so that the text and information checks above run even without zbar. A
    // failure among them still makes the test failed, not skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbar-tools missing (tools/install-deps)";
    // With -singlefile no page number is added to the name, so the prefix strona gives strona.png,
    // the file zbarimg reads next. 300 dots per inch is twice pdftoppm's default and gives narrow
    // bars more pixels.
    ASSERT_EQ(RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), pdf, Path(QStringLiteral("strona"))})
                  .ExitCode,
              0);
    const TToolRun decoded = RunTool(
        QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), Path(QStringLiteral("strona.png"))});
    EXPECT_TRUE(decoded.Out.contains("ABC-12345")) << decoded.Out.toStdString() << decoded.Err.toStdString();
}

// Exports the layout twice and compares in two ways: the CSV is searched as one string, while the
// HTML is taken apart into cells that must equal the expected texts in full. The CSV part needs no
// program besides the report tool, so it runs before the check for python3.
TEST_F(FrxExportTest, CsvAndHtmlHoldTheCells)
{
    const QString csv = Path(QStringLiteral("uklad.csv"));
    ASSERT_EQ(
        Report({QStringLiteral("export"), QStringLiteral("csv"), Path(QStringLiteral("uklad.fr3")), csv}).ExitCode, 0);
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(csvFile.readAll());
    for (const QString &cell : Cells())
        EXPECT_TRUE(csvText.contains(cell)) << cell.toStdString();
    EXPECT_FALSE(csvText.contains(QStringLiteral("KOPIA"))) << "overlays dress the page, they are no data";
    // This checks places as well as texts: two empty cells follow the name, so the amount stands
    // three columns to its right. Its decimal comma needs no quotes because the separator is a
    // semicolon.
    EXPECT_TRUE(csvText.contains(QStringLiteral("Anna Nowak (Gdańsk);;;120,5")));

    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 missing";
    const QString html = Path(QStringLiteral("uklad.html"));
    ASSERT_EQ(
        Report({QStringLiteral("export"), QStringLiteral("html"), Path(QStringLiteral("uklad.fr3")), html}).ExitCode,
        0);
    // Collects the text of the td elements. The cell is None outside a td, so text between cells
    // is ignored, and HTMLParser resolves character references before handle_data sees them. Empty
    // cells are dropped, and the rest is written through stdout.buffer as UTF-8, whatever encoding
    // the console's locale would choose.
    const QString script =
        QStringLiteral("import sys, html.parser\n"
                       "class P(html.parser.HTMLParser):\n"
                       "    def __init__(self):\n"
                       "        super().__init__(); self.cells = []; self.cell = None\n"
                       "    def handle_starttag(self, tag, attrs):\n"
                       "        if tag == 'td': self.cell = ''\n"
                       "    def handle_endtag(self, tag):\n"
                       "        if tag == 'td': self.cells.append(self.cell); self.cell = None\n"
                       "    def handle_data(self, data):\n"
                       "        if self.cell is not None: self.cell += data\n"
                       "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
                       "sys.stdout.buffer.write('\\n'.join(c for c in p.cells if c).encode('utf-8'))\n");
    const TToolRun parsed = RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, html});
    ASSERT_EQ(parsed.ExitCode, 0) << parsed.Err.toStdString();
    const QStringList cells = QString::fromUtf8(parsed.Out).split(QLatin1Char('\n'));
    // Contains on a list compares whole entries, so a cell with extra text around the expected one
    // fails here, unlike in the CSV search above.
    for (const QString &cell : Cells() + QStringList{QStringLiteral("KOPIA")})
        EXPECT_TRUE(cells.contains(cell)) << cell.toStdString();
}

TEST_F(FrxExportTest, WorkbooksAndRtfOpenInLibreOffice)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice missing";
    // The base names differ because xlsx and xml are both converted to csv in one folder; a common
    // base name would give both the same output file. In the filter options 44 and 34 are the
    // character codes of the comma and the double quote, and 76 stands for UTF-8, the encoding
    // Converted reads.
    const struct
    {
        const char *Format;
        const char *File;
        const char *Filter;
        const char *Extension;
    } cases[] = {
        {"xlsx", "uklad-xlsx.xlsx", "csv:Text - txt - csv (StarCalc):44,34,76", "csv"},
        {"xml", "uklad-xml.xml", "csv:Text - txt - csv (StarCalc):44,34,76", "csv"},
        {"rtf", "uklad-rtf.rtf", "txt:Text (encoded):UTF8", "txt"},
    };
    // Exports the three files before LibreOffice is started, since one start converts several of
    // them together. The ASSERT ends the test at the first failed export, so no conversion is
    // tried on a file that was not written.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Format);
        const TToolRun report = Report({QStringLiteral("export"), QString::fromLatin1(c.Format),
                                        Path(QStringLiteral("uklad.fr3")), Path(QString::fromLatin1(c.File))});
        ASSERT_EQ(report.ExitCode, 0) << report.Err.toStdString();
    }
    // The files of one filter converted by one start of LibreOffice.
    QStringList filters;
    // Gathers the distinct filters in order of appearance. The xlsx and xml cases have the same
    // one, so three files need two starts.
    for (const auto &c : cases)
        if (!filters.contains(QLatin1String(c.Filter)))
            filters << QLatin1String(c.Filter);
    for (const QString &filter : filters) {
        QStringList files;
        // Filled in step with files, so that texts[i] below belongs to formats[i] and a failure is
        // reported under the right format.
        QList<const char *> formats;
        QString extension;
        for (const auto &c : cases) {
            if (filter == QLatin1String(c.Filter)) {
                files << Path(QString::fromLatin1(c.File));
                formats << c.Format;
                extension = QString::fromLatin1(c.Extension);
            }
        }
        const QStringList texts = Converted(files, filter, extension);
        // Guards the loop below, which uses one index for both lists.
        ASSERT_EQ(texts.size(), formats.size());
        for (int i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(formats[i]);
            const QString &text = texts[i];
            for (const QString &cell : Cells())
                EXPECT_TRUE(text.contains(cell)) << cell.toStdString() << "\n" << text.toStdString();
            // The QByteArray makes this a comparison of characters; two const char pointers would
            // compare addresses. The RTF is left out because the number check concerns workbooks:
            // the layout's CSV shows this amount as 120,5, so the point tells that the cell
            // arrived as a number and not as that text.
            if (QByteArray(formats[i]) != "rtf") {
                EXPECT_TRUE(text.contains(QStringLiteral("120.5"))) << "numbers are numbers in a workbook";
            }
        }
    }
}

// A workbook keeps what each cell is: a text that reads like a number but would change as one (a
// trailing zero, a card number of 20 digits, a leading zero) stays the text, a text beginning with
// "=" stays a text and is never computed, and a number is a number.
TEST_F(FrxExportTest, AWorkbooksCellsKeepTheirTexts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice missing";
    const QStringList texts{QStringLiteral("1.10"), QStringLiteral("12345678901234567890"),
                            QStringLiteral("=1+1"), QStringLiteral("=SUM(A1:A9)"),
                            QStringLiteral("007"),  QStringLiteral("120.5"),
                            QStringLiteral("2,50"), QString::fromUtf8("Zażółć \"gęślą\" jaźń")};
    // Built by hand, without a layout or prepared pages, so that the workbook writer gets exactly
    // these texts, one per row in a single column.
    TfrxExportGrid grid;
    grid.Columns = 1;
    for (int i = 0; i < texts.size(); ++i)
        grid.AllCells.push_back({0, texts.at(i), false});
    // A second loop, because each row is a span into AllCells: a push_back may move the cells, and
    // a span taken before it would then point to freed memory. The rows can be made only when the
    // last cell is in place.
    for (size_t i = 0; i < grid.AllCells.size(); ++i)
        grid.Rows.push_back({0, std::span<const TfrxExportCell>(&grid.AllCells[i], 1)});
    const QString workbook = Path(QStringLiteral("typy.xlsx"));
    WriteFrxXlsx(grid, workbook);
    const QStringList converted =
        Converted({workbook}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("csv"));
    ASSERT_EQ(converted.size(), 1);
    // None of the texts holds a line break, so one line of the converted file is one cell. The
    // empty part after the last line break is skipped.
    QStringList lines = converted.first().split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    // Undoes the CSV quoting so that the lines compare with the plain texts. The cell 2,50 comes
    // back in quotes because it holds the separator, and in the last text the quotes around one
    // word are doubled: the outer pair is cut off first, then each doubled quote becomes one.
    for (QString &line : lines) {
        line.remove(QLatin1Char('\r'));
        if (line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"')))
            line = line.mid(1, line.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    // Written as shown: a number that had been read from "1.10" would show "1.1", a formula its result.
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("1.10"), QStringLiteral("12345678901234567890"), QStringLiteral("=1+1"),
                           QStringLiteral("=SUM(A1:A9)"), QStringLiteral("007"), QStringLiteral("120.5"),
                           QStringLiteral("2,50"), QString::fromUtf8("Zażółć \"gęślą\" jaźń")}));
}

// A layout prepared over the rows of a CSV text bound as "Rows", its pages saved as the server keeps
// them.
QByteArray PreparedBytes(const QByteArray &aLayout, const char *aRows)
{
    // The preparer gets the data set by address, so rows has to live until Prepare has finished.
    // What is returned is a byte array of its own, and no caller depends on these locals.
    TClientDataSet rows(QStringLiteral("Rows"));
    LoadCsvDataSet(rows, QByteArray(aRows));
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(aLayout);
    TfrxPreparer preparer(*report);
    preparer.SetDataSet(QStringLiteral("Rows"), &rows);
    return preparer.Prepare()->SaveToBytes();
}

// The grid of prepared pages: a column for each distinct left edge, a row for each top of a page,
// texts meeting in one cell joined by a blank, hidden texts left out, the page's dressing only when
// asked for; the rows keep viewing their cells when the grid moves.
TEST(FrxExportGridTest, ColumnsByLeftEdgeRowsByTopAndTextsMeetingInACell)
{
    const QByteArray memo = "Width=\"90\" Height=\"20\" Font.Name=\"Arial\" Font.Height=\"-13\"";
    // The left edges carry the test. 100 and 100.4 must count as one column, so the name and the
    // suffix meet in a cell. The hidden memo at 400 must not open a column. The footer's memo at
    // 500 adds one only when the page's dressing is exported.
    const QByteArray layout =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"6.9.3\">\r\n"
        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
        "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\r\n"
        "<TfrxPageHeader Name=\"PageHeader1\" Height=\"20\" Top=\"0\" Width=\"718\">"
        "<TfrxMemoView Name=\"mmoHeader\" Left=\"0\" Top=\"0\" " +
        memo +
        " Text=\"Lista\"/>"
        "</TfrxPageHeader>\r\n"
        "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" Top=\"40\" Width=\"718\" DataSetName=\"Rows\">"
        "<TfrxMemoView Name=\"mmoId\" Left=\"0\" Top=\"0\" " +
        memo +
        " Text=\"[Rows.&#34;ID&#34;]\"/>"
        "<TfrxMemoView Name=\"mmoName\" Left=\"100\" Top=\"0\" " +
        memo +
        " Text=\"[Rows.&#34;Name&#34;]\"/>"
        "<TfrxMemoView Name=\"mmoSuffix\" Left=\"100.4\" Top=\"0\" " +
        memo +
        " Text=\"ż\"/>"
        "<TfrxMemoView Name=\"mmoHidden\" Left=\"400\" Top=\"0\" Visible=\"False\" " +
        memo +
        " Text=\"ukryty\"/>"
        "<TfrxMemoView Name=\"mmoFixed\" Left=\"250\" Top=\"0\" " +
        memo +
        " Text=\"stały\"/>"
        "</TfrxMasterData>\r\n"
        "<TfrxPageFooter Name=\"PageFooter1\" Height=\"20\" Top=\"200\" Width=\"718\">"
        "<TfrxMemoView Name=\"mmoPage\" Left=\"500\" Top=\"0\" " +
        memo +
        " Text=\"[Page#]\"/>"
        "</TfrxPageFooter>\r\n</TfrxReportPage>\r\n</TfrxReport>\r\n";
    // The pages as the server gives them back.
    TfrxPreparedReport pages;
    // The third row has an empty Name, to show that an empty text still takes part in the joining:
    // its cell is expected to be a blank followed by ż.
    pages.LoadFromBytes(PreparedBytes(layout, "ID;Name\r\n1;Anna\r\n2;Jan Kowalski\r\n3;\r\n"));

    // Writes a row as its page, then column:text for each cell, parted by bars. Page 0 with the
    // cells 1, Anna ż and stały becomes 0|0:1|1:Anna ż|2:stały, so one string comparison checks
    // page, columns, order and texts.
    const auto cellsOf = [](const TfrxExportGrid &aGrid) {
        QStringList lines;
        for (const TfrxExportRow &row : aGrid.Rows) {
            QStringList cells;
            for (const TfrxExportCell &cell : row.Cells)
                cells << QStringLiteral("%1:%2").arg(cell.Column).arg(cell.Text);
            lines << QStringLiteral("%1|").arg(row.Page) + cells.join(QLatin1Char('|'));
        }
        return lines;
    };
    // With true the page header and footer are left out. The edges 0, 100 and 250 remain, which
    // gives three columns.
    TfrxExportGrid data = FrxExportGrid(pages, true);
    EXPECT_EQ(data.Columns, 3);
    const QStringList dataRows{QString::fromUtf8("0|0:1|1:Anna ż|2:stały"),
                               QString::fromUtf8("0|0:2|1:Jan Kowalski ż|2:stały"),
                               QString::fromUtf8("0|0:3|1: ż|2:stały")};
    EXPECT_EQ(cellsOf(data), dataRows);
    const TfrxExportGrid moved = std::move(data);
    EXPECT_EQ(cellsOf(moved), dataRows);

    // With false the header and footer come in. The header's memo shares the edge 0 with the ID,
    // so only the footer's edge 500 is new: it becomes column 3, and [Page#] shows there as 1.
    const TfrxExportGrid whole = FrxExportGrid(pages, false);
    EXPECT_EQ(whole.Columns, 4);
    const QStringList wholeRows =
        QStringList{QStringLiteral("0|0:Lista")} + dataRows + QStringList{QStringLiteral("0|3:1")};
    EXPECT_EQ(cellsOf(whole), wholeRows);
}

// The export reads pages kept as bytes straight from them; what it writes must be what the same
// pages give as objects, whatever their texts hold: references, line breaks, quotes, 8-bit bytes,
// values the object reader changes (a raw tab), a file that keeps its strings in a code page.
TEST(FrxExportGridTest, PagesReadFromTheirBytesExportAsTheirObjects)
{
    const QByteArray memo = "Width=\"90\" Height=\"20\" Font.Name=\"Arial\" Font.Height=\"-13\"";
    // mmoName and mmoJoined have the same left edge and top, so each name is joined with its ID,
    // as in "Anna 1". That takes the changed text through the joining of cells too, and it is why
    // the expected cells below end in 2.
    const QByteArray layout =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"6.9.3\">\r\n"
        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
        "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\r\n"
        "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" Top=\"40\" Width=\"718\" DataSetName=\"Rows\">"
        "<TfrxMemoView Name=\"mmoId\" Left=\"0\" Top=\"0\" " +
        memo +
        " Text=\"[Rows.&#34;ID&#34;]\"/>"
        "<TfrxMemoView Name=\"mmoName\" Left=\"100\" Top=\"0\" " +
        memo +
        " Text=\"[Rows.&#34;Name&#34;]\"/>"
        "<TfrxMemoView Name=\"mmoJoined\" Left=\"100\" Top=\"0\" " +
        memo +
        " Text=\"[Rows.&#34;ID&#34;]\"/>"
        "</TfrxMasterData>\r\n</TfrxReportPage>\r\n</TfrxReport>\r\n";
    const QByteArray saved = PreparedBytes(layout, "ID;Name\r\n1;Anna\r\n2;NAZWISKO\r\n3;Ewa\r\n");
    // NAZWISKO marks the place where each case puts its own bytes. If it were not in the saved
    // pages as plain characters, replace would change nothing and the cases would not test their
    // texts.
    ASSERT_TRUE(saved.contains("NAZWISKO"));

    // Text goes into the saved pages as raw attribute bytes, so it has to be escaped already where
    // XML needs it. Cell is the finished CSV cell, with its quoting and the joined ID.
    struct TCase
    {
        const char *Name;
        QByteArray Text; // in place of NAZWISKO, as the file holds it
        QString Cell;    // the text the CSV holds for it
        bool CodePage = false;
    };
    // In the first case the references resolve to Jan "Kowal"; & syn <3>, and the joined ID adds a
    // blank and 2. As the text holds quotes and a semicolon, the CSV puts the cell in quotes and
    // doubles those inside. The expected text of the control character is split into two literals
    // because b is a hexadecimal digit and would otherwise be read as part of the escape.
    const TCase cases[] = {
        {"references and quoting", "Jan &quot;Kowal&quot;; &amp; syn &lt;3&gt;",
         QStringLiteral("\"Jan \"\"Kowal\"\"; & syn <3> 2\"")},
        {"line break by reference", "Jan&#13;&#10;Kowalski", QStringLiteral("\"Jan\r\nKowalski 2\"")},
        {"characters by reference", "&#8364; &#x1F600;", QString::fromUtf8("€ 😀 2")},
        {"a character below 256 by reference is its byte", "&#xF3;w", QString::fromUtf8("ów 2")},
        {"a control character", "a&#1;b",
         QStringLiteral("a\x01"
                        "b 2")},
        {"UTF-8 as it is", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", QString::fromUtf8("Zażółć 2")},
        {"a raw tab the reader makes a space", "Jan\tKowalski", QStringLiteral("Jan Kowalski 2")},
        {"a byte that is no UTF-8", "Jan Ko\xB3odziej", QString::fromUtf8("Jan Kołodziej 2")},
        {"a byte order mark in front", "\xEF\xBB\xBFJan", QString::fromUtf8("Jan 2")},
        {"a code page file", "Jan Ko\xB3odziej", QString::fromUtf8("Jan Kołodziej 2"), true},
    };
    QTemporaryDir dir;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray bytes = saved;
        bytes.replace("NAZWISKO", c.Text);
        TfrxPreparedReport pages;
        pages.LoadFromBytes(bytes);
        // Set before the first export, so that the three results of this case are made under the
        // same encoding and can be compared.
        if (c.CodePage)
            pages.Root().FileInfo()->Strings = TfrxStringEncoding::Ansi;
        // Lets the given export write to a file in dir and returns the bytes of that file, so the
        // comparisons below cover the byte order mark and the line ends too.
        const auto csv = [&](const QString &aName, const auto &aExport) {
            const QString file = dir.filePath(aName);
            aExport(file);
            QFile read(file);
            EXPECT_TRUE(read.open(QIODevice::ReadOnly));
            return read.readAll();
        };
        // Has to run before the loop that calls Page(i), because from then on the pages are kept
        // as objects. Moved below that loop, this export would take the same path as fromObjects
        // and the comparison would prove nothing.
        const QByteArray fromBytes = csv(QStringLiteral("bytes.csv"), [&](const QString &aFile) {
            ExportFrxReport(pages, TfrxExportFormat::Csv, aFile);
        });
        const QByteArray throughGrid = csv(
            QStringLiteral("grid.csv"), [&](const QString &aFile) { WriteFrxCsv(FrxExportGrid(pages, true), aFile); });
        for (int i = 0; i < pages.PageCount(); ++i)
            ASSERT_NE(pages.Page(i), nullptr); // kept as objects from now on
        const QByteArray fromObjects = csv(QStringLiteral("objects.csv"), [&](const QString &aFile) {
            ExportFrxReport(pages, TfrxExportFormat::Csv, aFile);
        });
        EXPECT_EQ(fromBytes, fromObjects);
        EXPECT_EQ(throughGrid, fromObjects);
        // Only the second row changes from case to case. Rows 1 and 3 are the same in all of them,
        // so a replaced text that disturbed its neighbours would show up here.
        const QString expected = QStringLiteral("\uFEFF1;Anna 1\r\n2;") + c.Cell + QStringLiteral("\r\n3;Ewa 3\r\n");
        EXPECT_EQ(fromBytes, expected.toUtf8());
    }
}

// A later page bringing a column the first page does not have: every row of the file counts it.
TEST(FrxExportGridTest, CsvColumnsOfEveryPage)
{
    // Wraps page elements into a complete prepared report. The dictionary ties the short element
    // names to the memos of the source page, and the left edges come from there: m5 at 0, m7 at
    // 50, m6 at 100. So m7 belongs in the middle column, although its memo is declared last.
    const auto pages = [](const QByteArray &aPages) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><preparedreport><previewpages>" + aPages +
               "</previewpages><outline/><logicalpagenumbers><page n=\"1\" t=\"3\"/><page n=\"2\" t=\"3\"/>"
               "<page n=\"3\" t=\"3\"/></logicalpagenumbers><report><TfrxReport Version=\"6.9.3\"/></report>"
               "<sourcepages><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"MasterData1\" Left=\"0\">"
               "<TfrxMemoView Name=\"Memo5\" Left=\"0\" Text=\"x\"/><TfrxMemoView Name=\"Memo6\" Left=\"100\" "
               "Text=\"y\"/><TfrxMemoView Name=\"Memo7\" Left=\"50\" Text=\"z\"/></TfrxMasterData>"
               "</TfrxReportPage></sourcepages><dictionary><b4 name=\"Page1.MasterData1\"/>"
               "<m5 name=\"Page1.Memo5\"/><m6 name=\"Page1.Memo6\"/><m7 name=\"Page1.Memo7\"/></dictionary>"
               "<picturecache/><postprocessing/></preparedreport>";
    };
    // In the second case page one has the edges 0 and 100 and page two adds 50. The first row must
    // therefore be a;;b, with an empty middle cell for a column that appears later, and the short
    // rows of page three are filled up to three cells. The byte order mark is a literal of its own
    // because the a after it would be read as a hexadecimal digit.
    const struct
    {
        const char *Name;
        QByteArray Pages;
        QByteArray Csv;
    } cases[] = {
        {"the first page has them all",
         "<page0><b4 t=\"0\"><m5 u=\"a\"/><m7 u=\"b\"/><m6 u=\"c\"/></b4></page0>"
         "<page0><b4 t=\"0\"><m5 u=\"d\"/></b4></page0>",
         "\xEF\xBB\xBF"
         "a;b;c\r\nd;;\r\n"},
        {"the second page brings one",
         "<page0><b4 t=\"0\"><m5 u=\"a\"/><m6 u=\"b\"/></b4></page0>"
         "<page0><b4 t=\"0\"><m5 u=\"c\"/><m7 u=\"d\"/><m6 u=\"e\"/></b4></page0>"
         "<page0><b4 t=\"0\"><m5 u=\"f\"/></b4><b4 t=\"20\"><m6 u=\"g\"/></b4></page0>",
         "\xEF\xBB\xBF"
         "a;;b\r\nc;d;e\r\nf;;\r\n;;g\r\n"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TfrxPreparedReport prepared;
        prepared.LoadFromBytes(pages(c.Pages));
        const QString exported = dir.filePath(QStringLiteral("export.csv"));
        const QString written = dir.filePath(QStringLiteral("grid.csv"));
        // Two ways to the same file: the direct export, and a grid built first and then written.
        // The first is compared with the expected bytes and the second with the first, so the two
        // cannot drift apart unnoticed.
        ExportFrxReport(prepared, TfrxExportFormat::Csv, exported);
        WriteFrxCsv(FrxExportGrid(prepared, true), written);
        QFile exportedFile(exported);
        QFile writtenFile(written);
        ASSERT_TRUE(exportedFile.open(QIODevice::ReadOnly));
        ASSERT_TRUE(writtenFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = exportedFile.readAll();
        EXPECT_EQ(bytes, c.Csv);
        EXPECT_EQ(bytes, writtenFile.readAll());
    }
}

// The exit codes tell two kinds of failure apart: 2 for a format the tool does not know, 1 for an
// export that is started but cannot write its file. The folder brak/folderu is not created in the
// temporary directory, so the target cannot be opened.
TEST_F(FrxExportTest, UnknownFormatAndUnwritableFileAreRefused)
{
    EXPECT_EQ(Report({QStringLiteral("export"), QStringLiteral("docx"), Path(QStringLiteral("uklad.fr3")),
                      Path(QStringLiteral("x.docx"))})
                  .ExitCode,
              2);
    const TToolRun run = Report({QStringLiteral("export"), QStringLiteral("csv"), Path(QStringLiteral("uklad.fr3")),
                                 Path(QStringLiteral("brak/folderu/x.csv"))});
    EXPECT_EQ(run.ExitCode, 1);
    // Decoded with the local 8-bit encoding, unlike the files above, because this text comes from
    // the tool's standard error.
    EXPECT_TRUE(QString::fromLocal8Bit(run.Err).contains(QString::fromUtf8("Nie można zapisać pliku")));
}

} // namespace

namespace {

// Prepared pages over a page with a header and a group header that both repeat on a new page, and
// a data band; aPages are the pages' elements.
QByteArray RepeatingHeaderPages(const QByteArray &aPages)
{
    // In the dictionary b1 is the header, b2 the group header, b3 the data band and b4 the page
    // footer. The memos lie at 0 and 100, which makes two columns. An element without a text of
    // its own takes the one from the source page, so empty m1 and m2 elements print Nr and Nazwa.
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><preparedreport><previewpages>" + aPages +
           "</previewpages><outline/><logicalpagenumbers/><report><TfrxReport Version=\"6.9.3\"/></report>"
           "<sourcepages><TfrxReportPage Name=\"Page1\">"
           "<TfrxHeader Name=\"Header1\" Left=\"0\" ReprintOnNewPage=\"True\">"
           "<TfrxMemoView Name=\"Memo1\" Left=\"0\" Text=\"Nr\"/>"
           "<TfrxMemoView Name=\"Memo2\" Left=\"100\" Text=\"Nazwa\"/></TfrxHeader>"
           "<TfrxGroupHeader Name=\"GroupHeader1\" Left=\"0\" ReprintOnNewPage=\"True\">"
           "<TfrxMemoView Name=\"Memo3\" Left=\"0\" Text=\"g\"/></TfrxGroupHeader>"
           "<TfrxMasterData Name=\"MasterData1\" Left=\"0\">"
           "<TfrxMemoView Name=\"Memo4\" Left=\"0\" Text=\"x\"/><TfrxMemoView Name=\"Memo5\" Left=\"100\" "
           "Text=\"y\"/></TfrxMasterData>"
           "<TfrxPageFooter Name=\"PageFooter1\" Left=\"0\"><TfrxMemoView Name=\"Memo6\" Left=\"0\" "
           "Text=\"s\"/></TfrxPageFooter>"
           "</TfrxReportPage></sourcepages><dictionary><b1 name=\"Page1.Header1\"/>"
           "<b2 name=\"Page1.GroupHeader1\"/><b3 name=\"Page1.MasterData1\"/><b4 name=\"Page1.PageFooter1\"/>"
           "<m1 name=\"Page1.Memo1\"/><m2 name=\"Page1.Memo2\"/><m3 name=\"Page1.Memo3\"/>"
           "<m4 name=\"Page1.Memo4\"/><m5 name=\"Page1.Memo5\"/><m6 name=\"Page1.Memo6\"/></dictionary>"
           "<picturecache/><postprocessing/></preparedreport>";
}

// Writes to the fixed name export.csv in aDir, so a second call with the same directory replaces
// the first file. If the file cannot be opened the check fails and the result is empty.
QByteArray ExportedCsv(const TfrxPreparedReport &aPrepared, const QTemporaryDir &aDir)
{
    const QString exported = aDir.filePath(QStringLiteral("export.csv"));
    ExportFrxReport(aPrepared, TfrxExportFormat::Csv, exported);
    QFile file(exported);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

// A header printed again at the top of each page is the data's header once: a data file holds it at
// the top only. A group header printed again over the rest of its group goes the same way, while a
// group header of another group, at a page's top or not, stays: it says something new. The pages
// themselves keep every repetition.
TEST(FrxExportGridTest, HeadersRepeatedOnEveryPageAreTheDatasOnce)
{
    // Page two opens with Grupa A again, which repeats the group still running and is dropped from
    // the data, while Grupa B further down starts a new group and stays. Page three has Grupa C at
    // the very top, where a repeated header would stand, and its different text keeps it. The
    // column header is dropped on pages two and three, and the footer Strona 1 does not reach the
    // data.
    const QByteArray pages =
        "<page0><b1 t=\"0\"><m1/><m2/></b1><b2 t=\"20\"><m3 u=\"Grupa A\"/></b2>"
        "<b3 t=\"40\"><m4 u=\"1\"/><m5 u=\"a1\"/></b3><b3 t=\"60\"><m4 u=\"2\"/><m5 u=\"a2\"/></b3>"
        "<b4 t=\"900\"><m6 u=\"Strona 1\"/></b4></page0>"
        "<page0><b1 t=\"0\"><m1/><m2/></b1><b2 t=\"20\"><m3 u=\"Grupa A\"/></b2>"
        "<b3 t=\"40\"><m4 u=\"3\"/><m5 u=\"a3\"/></b3><b2 t=\"60\"><m3 u=\"Grupa B\"/></b2>"
        "<b3 t=\"80\"><m4 u=\"4\"/><m5 u=\"b1\"/></b3></page0>"
        "<page0><b1 t=\"0\"><m1/><m2/></b1><b2 t=\"20\"><m3 u=\"Grupa C\"/></b2>"
        "<b3 t=\"40\"><m4 u=\"5\"/><m5 u=\"c1\"/></b3></page0>";
    TfrxPreparedReport prepared;
    prepared.LoadFromBytes(RepeatingHeaderPages(pages));
    QTemporaryDir dir;
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Nr;Nazwa\r\nGrupa A;\r\n1;a1\r\n2;a2\r\n3;a3\r\nGrupa B;\r\n4;b1\r\n"
                                "Grupa C;\r\n5;c1\r\n";
    EXPECT_EQ(ExportedCsv(prepared, dir), expected);
    const QString written = dir.filePath(QStringLiteral("grid.csv"));
    WriteFrxCsv(FrxExportGrid(prepared, true), written);
    QFile writtenFile(written);
    ASSERT_TRUE(writtenFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(writtenFile.readAll(), expected);

    // The other direction: with the dressing asked for, the three pages must still show three
    // header rows. A row without cells is passed over first, as front() on an empty row is
    // undefined.
    int headers = 0;
    for (const TfrxExportRow &row : FrxExportGrid(prepared, false).Rows)
        headers += !row.Cells.empty() && row.Cells.front().Text == u"Nr";
    EXPECT_EQ(headers, 3) << "every page keeps its header";
}

// Texts a spreadsheet would compute are written as texts, and a spreadsheet reads them as written;
// plain numbers stay numbers.
TEST_F(FrxExportTest, CsvCellsThatLookLikeFormulasAreTexts)
{
    // A leading sign alone does not decide. -12 and -12,50 are plain numbers and stay unmarked,
    // while -1+2, -abc and the telephone number begin with a sign but are no such numbers and have
    // to be marked as texts.
    const QStringList texts{
        QStringLiteral("=1+1"),  QStringLiteral("+48 600 100 200"), QStringLiteral("-1+2"), QStringLiteral("@SUM(A1)"),
        QStringLiteral("-abc"),  QStringLiteral("=\"a;b\""),        QStringLiteral("-12"),  QStringLiteral("-12,50"),
        QStringLiteral("Zwykły")};
    QByteArray pageObjects;
    // Places each text in a data band 20 below the one before, so each gets a row of its own. Only
    // m4 is used, which leaves one column and no separators. Escaping the quote is enough, since
    // none of the texts holds an ampersand or an angle bracket.
    for (int i = 0; i < texts.size(); ++i) {
        QString escaped = texts.at(i);
        escaped.replace(u'"', QStringLiteral("&quot;"));
        pageObjects += "<b3 t=\"" + QByteArray::number(i * 20) + "\"><m4 u=\"" + escaped.toUtf8() + "\"/></b3>";
    }
    TfrxPreparedReport prepared;
    prepared.LoadFromBytes(RepeatingHeaderPages("<page0>" + pageObjects + "</page0>"));
    const QByteArray csv = ExportedCsv(prepared, FDir);
    // A marked text is written as a formula that yields the text: =1+1 becomes ="=1+1", and the
    // CSV quoting then doubles the quotes and adds an outer pair. The text with quotes of its own
    // has them doubled twice, once inside the formula and once for the CSV, so four stand before
    // a;b.
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "\"=\"\"=1+1\"\"\"\r\n\"=\"\"+48 600 100 200\"\"\"\r\n\"=\"\"-1+2\"\"\"\r\n"
                   "\"=\"\"@SUM(A1)\"\"\"\r\n\"=\"\"-abc\"\"\"\r\n\"=\"\"=\"\"\"\"a;b\"\"\"\"\"\"\"\r\n"
                   "-12\r\n-12,50\r\nZwyk\xC5\x82y\r\n");
    // The grid's path writes the same cells.
    const QString written = Path(QStringLiteral("grid.csv"));
    WriteFrxCsv(FrxExportGrid(prepared, true), written);
    QFile writtenFile(written);
    ASSERT_TRUE(writtenFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(writtenFile.readAll(), csv);

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice missing: the cells are not read back";
    Write(QStringLiteral("formuly.csv"), csv);
    const QString out = Path(QStringLiteral("conv"));
    // Reads with a semicolon (59) as the separator and a double quote (34) as the text mark, as
    // the file was written. The output uses a tab (9) and no text mark (0), so the cells come out
    // bare and compare directly with the texts. The separate folder keeps the result, also named
    // formuly.csv, from replacing the input.
    const TToolRun run =
        RunTool(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=file://") + Path(QStringLiteral("lo")),
                 QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:59,34,76,1"),
                 QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):9,0,76"),
                 QStringLiteral("--outdir"), out, Path(QStringLiteral("formuly.csv"))});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QFile shown(QDir(out).filePath(QStringLiteral("formuly.csv")));
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(shown.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line.remove(u'\r');
    // Equality with the source texts shows that the marking is gone once a spreadsheet has read
    // the file: it displays =1+1 itself, not 2 and not the surrounding formula.
    EXPECT_EQ(lines, texts);
}
