// Preparing the grouped list over a data set: pages, groups, totals, formats and page numbers as
// the prepared pages hold them, and those pages written and read back.
#include "ListReport.h"

#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxFormat.h"
#include "platform/report/FrxMemoText.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/FrxXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the report and the data set alive beside the pages prepared from them. Members are
// destroyed in reverse order, so the pages go first and the report last.
struct TPrepared
{
    std::unique_ptr<TfrxReport> Report;
    TClientDataSet Customers{QStringLiteral("Customers")};
    std::unique_ptr<TfrxPreparedReport> Pages;

    // Reads the layout, loads the rows and prepares at once, so a test starts with finished pages.
    // The template can be replaced by an edited copy.
    explicit TPrepared(int aRowsPerCity, const QByteArray &aTemplate = ListReport::Template())
    {
        Report = ReadFrxReport(aTemplate);
        LoadCsvDataSet(Customers, ListReport::CustomersCsv(aRowsPerCity));
        // The preparer lives only as long as this constructor, while the report and the data set
        // it works on are members and stay.
        TfrxPreparer preparer(*Report);
        // The name must match the DataSetName in the layout, and the set has to be filled and
        // registered before Prepare runs.
        preparer.SetDataSet(QStringLiteral("Customers"), &Customers);
        Pages = preparer.Prepare();
    }

    // Returns the texts of the objects with this name in the order FindObjects gives them. The
    // tests below index the result by row, so they depend on that being print order.
    QStringList Texts(QStringView aName) const
    {
        QStringList texts;
        for (TfrxComponent *object : Pages->FindObjects(aName))
            texts << Pages->ObjectText(*object);
        return texts;
    }
};

TEST(FrxPreparer, GroupsTotalsAndPageNumbers)
{
    // Three cities of 30 rows make 90 data bands of at least 40 each, 3600 in all. A page has
    // about 1047 to print on, so the three pages asked for below are a loose lower limit.
    const TPrepared prepared(30);
    const int pages = prepared.Pages->PageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(prepared.Texts(u"mmoTitle"), QStringList{QString::fromUtf8("Lista klientów")});
    EXPECT_EQ(prepared.Texts(u"mmoCity"),
              (QStringList{QString::fromUtf8("Miasto: Gdańsk"), QString::fromUtf8("Miasto: Kraków"),
                           QString::fromUtf8("Miasto: Poznań")}));
    // Rows 1..30 in Gdańsk, row 2 without an amount: 10.5 + 30.5 + ... + 300.5 minus 20.5.
    double gdansk = 0;
    // Works out the expected total apart from the report: 4665 for thirty full rows, less the 20.5
    // that row 2 would have had, gives 4644.5.
    for (int n = 1; n <= 30; ++n)
        gdansk += n == 2 ? 0 : n * 10 + 0.5;
    const QStringList groupTotals = prepared.Texts(u"mmoAmountGroupF");
    ASSERT_EQ(groupTotals.size(), 3);
    EXPECT_EQ(groupTotals[0],
              QStringLiteral("Suma miasta: ") + FormatFrxNumber(gdansk, QStringLiteral("%2,2f"), QLatin1Char(',')));
    double all = 0;
    // The same sum over all 90 rows is 40995 less 20.5, or 40974.5. It shows that the summary's
    // total is not reset by the groups.
    for (int n = 1; n <= 90; ++n)
        all += n == 2 ? 0 : n * 10 + 0.5;
    EXPECT_EQ(prepared.Texts(u"mmoAmountSum"),
              QStringList{QStringLiteral("Razem: ") + FormatFrxNumber(all, QStringLiteral("%2,2f"), QLatin1Char(','))});
    QStringList expectedPages;
    // The first page must already show the final page count, though it is laid out before the last
    // one.
    for (int i = 1; i <= pages; ++i)
        expectedPages << QStringLiteral("%1 / %2").arg(i).arg(pages);
    EXPECT_EQ(prepared.Texts(u"mmoPage"), expectedPages);

    const QStringList amounts = prepared.Texts(u"dbmmoAmount");
    ASSERT_EQ(amounts.size(), 90);
    EXPECT_EQ(amounts[0], QStringLiteral("10,50"));
    EXPECT_EQ(amounts[1], QString()) << "a null field prints empty";
    EXPECT_EQ(amounts[89], QString::fromUtf8("900,50"));
    // Index 4 is the fifth row. The value call gives an empty string for a missing index, so a
    // short list fails the comparison instead of stopping the program.
    const QStringList qr = prepared.Texts(u"qrName");
    EXPECT_EQ(qr.value(4), QStringLiteral("Klient5"));
    const std::vector<TfrxComponent *> checks = prepared.Pages->FindObjects(u"chkPaid");
    ASSERT_EQ(checks.size(), 90u);
    // The fallback passed in is the opposite of the expected answer in both checks, so a missing
    // property fails the test rather than passing by default.
    EXPECT_TRUE(checks[0]->BoolProp(u"Checked", false));
    EXPECT_FALSE(checks[1]->BoolProp(u"Checked", true));
}

TEST(FrxPreparer, BandsStayInsideThePageAndTheLongNoteStretches)
{
    const TPrepared prepared(30);
    // Paper height less the two margins of 10 mm leaves 277 mm, about 1046.93 in the report's
    // units.
    const double printable = (297 - 20) * 3.77953;
    for (int p = 0; p < prepared.Pages->PageCount(); ++p) {
        for (const auto &band : prepared.Pages->Page(p)->Children()) {
            double top = 0, height = 0;
            ParseFrxFloat(prepared.Pages->ObjectProp(*band, u"t"), &top);
            ParseFrxFloat(prepared.Pages->ObjectProp(*band, u"h"), &height);
            EXPECT_LE(top + height, printable + 0.01) << "page " << p;
        }
    }
    // Only the third row has a note, hence index 2. The first row's note is empty and shows the
    // height without any stretching.
    const std::vector<TfrxComponent *> notes = prepared.Pages->FindObjects(u"mmoNote");
    double stretched = 0;
    ParseFrxFloat(prepared.Pages->ObjectProp(*notes[2], u"h"), &stretched);
    EXPECT_GT(stretched, 40) << "three lines of text";
    double plain = 0;
    ParseFrxFloat(prepared.Pages->ObjectProp(*notes[0], u"h"), &plain);
    EXPECT_DOUBLE_EQ(plain, 40) << "smMaxHeight fills its band";
}

TEST(FrxPreparer, StartNewPagePerGroupAndColumns)
{
    // Nine rows would easily fit on one page, so the three pages can only come from the page
    // break. A count of exactly three also means that the first group does not leave an empty page
    // before it.
    QByteArray layout = ListReport::Template();
    layout.replace("Condition=\"Customers.&#34;City&#34;\"",
                   "Condition=\"Customers.&#34;City&#34;\" StartNewPage=\"True\"");
    const TPrepared perCity(3, layout);
    EXPECT_EQ(perCity.Pages->PageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        int cities = 0;
        // Counts the city headings on this page by their full dictionary name, which has the
        // design page's name in front.
        perCity.Pages->Page(p)->ForEach([&](TfrxComponent &object) {
            cities += perCity.Pages->DictionaryName(object) == u"Page1.mmoCity" ? 1 : 0;
            return true;
        });
        EXPECT_EQ(cities, 1) << "page " << p;
    }

    QByteArray columns = ListReport::Template();
    // Two columns of 95 mm fill the 190 mm between the side margins.
    columns.replace("BottomMargin=\"10\">", "BottomMargin=\"10\" Columns=\"2\" ColumnWidth=\"95\">");
    const TPrepared twoColumns(30, columns);
    const TPrepared oneColumn(30);
    EXPECT_LT(twoColumns.Pages->PageCount(), oneColumn.Pages->PageCount());
    bool secondColumn = false;
    // The parent of a found memo is its band. One band with a left position of its own is enough,
    // and the test takes it as the sign that the second column was used.
    for (TfrxComponent *object : twoColumns.Pages->FindObjects(u"dbmmoName"))
        secondColumn = secondColumn || object->Parent()->HasProp(u"l");
    EXPECT_TRUE(secondColumn);
}

TEST(FrxPreparer, PreparedPagesRoundTripInTheEngineForm)
{
    const TPrepared prepared(5);
    // These bytes are the reference for the comparison after reading, so saving has to write the
    // same pages the same way each time.
    const QByteArray bytes = prepared.Pages->SaveToBytes();
    ASSERT_TRUE(TfrxPreparedReport::IsPrepared(bytes));
    TfrxPreparedReport again;
    again.LoadFromBytes(bytes);
    EXPECT_EQ(again.SaveToBytes(), bytes);
    EXPECT_EQ(again.PageCount(), prepared.Pages->PageCount());
    // The name is given in capitals on purpose: the lookup has to ignore case. Five rows in each
    // of three cities make the 15 objects.
    const std::vector<TfrxComponent *> names = again.FindObjects(u"DBMMONAME");
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(again.ObjectText(*names[14]), QStringLiteral("Klient15"));
    // The edit comes after the byte comparison, which it would otherwise upset. Reading the saved
    // result into a third object proves that the new text was written out and not just kept in
    // memory.
    again.SetObjectText(*names[14], QStringLiteral("Zmieniony"));
    TfrxPreparedReport third;
    third.LoadFromBytes(again.SaveToBytes());
    EXPECT_EQ(third.ObjectText(*third.FindObjects(u"dbmmoName")[14]), QStringLiteral("Zmieniony"));
}

TEST(FrxExpression, FormatsAndExpressions)
{
    // The texts are held as plain characters and turned into QString in the loop, the expected
    // ones as UTF-8 because of the non-breaking spaces and the Polish currency sign.
    struct TCase
    {
        double Value;
        const char *Format;
        const char *Expected;
    };
    // The precision may follow a dot or a comma: "%2,3f" rounds 3.14159 to 3,142. Thousands are
    // parted by a non-breaking space in the "n" format and in the mask with a leading comma. A
    // value that rounds to zero loses its minus, so -0.001 gives 0,00. In the masks "0" always
    // prints a digit and "#" only where one is needed, so 1234.5 ends in ,50 while 0.125 keeps its
    // three decimals.
    const TCase numbers[] = {
        {1234567.891, "%2.2n", "1\u00A0234\u00A0567,89"},
        {-5.5, "%2.2f", "-5,50"},
        {3.14159, "%2,3f", "3,142"},
        {1234.5, ",0.00##", "1\u00A0234,50"},
        {42.4, "%d", "42"},
        {-0.001, "%2.2f", "0,00"},
        {12.5, "%2.2m", "12,50 zł"},
        {0.125, "0.0##", "0,125"},
    };
    for (const TCase &c : numbers)
        EXPECT_EQ(FormatFrxNumber(c.Value, QString::fromLatin1(c.Format), QLatin1Char(',')),
                  QString::fromUtf8(c.Expected))
            << c.Format;
    // Single-digit parts show the zero padding, and month 3 differs from minute 5, so a mix-up of
    // the two meanings of "mm" would be seen.
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 30));
    EXPECT_EQ(FormatFrxDateTime(when, QStringLiteral("dd.mm.yyyy hh:nn:ss")), QStringLiteral("07.03.2024 09:05:30"));
    EXPECT_EQ(FormatFrxDateTime(when, QStringLiteral("yyyy-mm-dd")), QStringLiteral("2024-03-07"));
    EXPECT_EQ(FormatFrxDateTime(when, QStringLiteral("hh:mm")), QStringLiteral("09:05")) << "mm after hh is minutes";

    TfrxEvalContext context;
    context.Page = 3;
    context.TotalPagesText = QStringLiteral("9");
    context.Now = when;
    // The key is in lower case while the memo text writes [Tytul], so the lookup must not depend
    // on case. The doubled quote inside the value stands for one, giving It's.
    context.Variables.insert(QStringLiteral("tytul"), QStringLiteral("'It''s'"));
    // A variable that names itself must not be expanded without end; the case below expects an
    // empty text.
    context.Variables.insert(QStringLiteral("loop"), QStringLiteral("loop"));
    // Besides plain values these cover the edges: an unknown field gives nothing, a bracket that
    // is never closed stays as written, and brackets inside a quoted string are ordinary
    // characters. What follows "#" is a format, with "d" for dates and "n" for numbers.
    const struct
    {
        const char *Text;
        const char *Expected;
    } texts[] = {
        {"[Page#] / [TotalPages#]", "3 / 9"},
        {"[PAGE#]", "3"},
        {"[Tytul]!", "It's!"},
        {"[Date #ddd.mm.yyyy]", "07.03.2024"},
        {"[unknown.\"x\"]", ""},
        {"[loop]", ""},
        {"a [ b", "a [ b"},
        {"[12.5 #n%2.1f]", "12,5"},
        {"['[x]']", "[x]"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(ExpandMemoText(QString::fromUtf8(t.Text), context, QString(), QString(), QLatin1Char(',')),
                  QString::fromUtf8(t.Expected))
            << t.Text;
}

} // namespace

// A title's child band filled at run time with more rows than a page holds (a resident's cards),
// or a title itself grown taller than a page (a letter's long text), flows onto further pages,
// each with its footer; nothing is drawn below a page's printable end.
TEST(FrxPreparer, TheTitleAndItsChildBandsFlowOntoFurtherPages)
{
    // The same 30 rows are placed first in a child band of the title and then in the title itself,
    // so both ways of growing past a page meet the same checks.
    for (const bool inTitle : {false, true}) {
        SCOPED_TRACE(inTitle ? "rows in the title" : "rows in the title's child");
        QByteArray rows;
        // Rows are 20 high and start 100 apart, from 30 to 2930, so the last ends at 2950 within
        // the band of 3030. Both "%1" marks in the text are filled by the first arg call, so name
        // and text carry the same number.
        for (int i = 0; i < 30; ++i)
            rows += QStringLiteral("<TfrxMemoView Name=\"mmoRow%1\" Top=\"%2\" Width=\"300\" Height=\"20\" "
                                   "Text=\"Wiersz %1\"/>")
                        .arg(i + 1)
                        .arg(30 + i * 100)
                        .toUtf8();
        QByteArray layout = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>"
                            "<TfrxReport Version=\"6.9.3\"><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" "
                            "PaperHeight=\"297\" TopMargin=\"10\" BottomMargin=\"10\">";
        // The Child attribute sets the chain of bands: the title leads straight to After here, and
        // through Rows to After in the other case. After has to print behind the last row either
        // way.
        if (inTitle)
            layout += "<TfrxReportTitle Name=\"ReportTitle1\" Top=\"0\" Width=\"718\" Height=\"3030\" "
                      "Child=\"After\"><TfrxMemoView Name=\"mmoTitle\" Width=\"300\" Height=\"20\" "
                      "Text=\"Karty\"/>" +
                      rows + "</TfrxReportTitle>";
        else
            layout += "<TfrxReportTitle Name=\"ReportTitle1\" Top=\"0\" Width=\"718\" Height=\"40\" "
                      "Child=\"Rows\"><TfrxMemoView Name=\"mmoTitle\" Width=\"300\" Height=\"20\" "
                      "Text=\"Karty\"/></TfrxReportTitle>"
                      "<TfrxChild Name=\"Rows\" Top=\"50\" Width=\"718\" Height=\"3030\" Child=\"After\">" +
                      rows + "</TfrxChild>";
        layout += "<TfrxChild Name=\"After\" Top=\"3090\" Width=\"718\" Height=\"20\">"
                  "<TfrxMemoView Name=\"mmoAfter\" Width=\"300\" Height=\"20\" Text=\"Koniec\"/></TfrxChild>"
                  "<TfrxPageFooter Name=\"PageFooter1\" Top=\"3130\" Width=\"718\" Height=\"20\">"
                  "<TfrxMemoView Name=\"mmoPage\" Width=\"100\" Height=\"20\" Text=\"[Page#]\"/></TfrxPageFooter>"
                  "</TfrxReportPage></TfrxReport>";
        const std::unique_ptr<TfrxReport> report = ReadFrxReport(layout);
        TfrxPreparer preparer(*report);
        const std::unique_ptr<TfrxPreparedReport> pages = preparer.Prepare();
        // A band of 3030 over pages of about 1047 needs at least three of them.
        ASSERT_GE(pages->PageCount(), 3);
        QStringList footers;
        for (int i = 1; i <= pages->PageCount(); ++i)
            footers << QString::number(i);
        // Comparing the whole list checks that each page has exactly one footer and that the
        // numbers run in order.
        QStringList printed;
        for (TfrxComponent *object : pages->FindObjects(u"mmoPage"))
            printed << pages->ObjectText(*object);
        EXPECT_EQ(printed, footers);
        // Exactly one object per row means that a row at a page break is neither lost nor printed
        // on both pages.
        for (int i = 1; i <= 30; ++i)
            EXPECT_EQ(pages->FindObjects(QStringLiteral("mmoRow%1").arg(i)).size(), 1u) << i;
        EXPECT_EQ(pages->FindObjects(u"mmoAfter").size(), 1u);
        EXPECT_EQ(pages->FindObjects(u"mmoTitle").size(), 1u) << "the title itself prints once";
        // Every band lies within the printable height (277 mm) of its page.
        const double printable = 277 * FrxPixelsPerMm + 0.5;
        for (int p = 0; p < pages->PageCount(); ++p)
            for (const auto &band : pages->Page(p)->Children()) {
                double top = 0;
                double height = 0;
                ParseFrxFloat(pages->ObjectProp(*band, u"t"), &top);
                ParseFrxFloat(pages->ObjectProp(*band, u"h"), &height);
                EXPECT_LE(top + height, printable) << "page " << p + 1 << " " << band->ElementName().toStdString();
            }
    }
}

namespace {

// A page's objects as lines "dictionary name: text", in page order.
std::string PageObjects(const TfrxPreparedReport &aPrepared, const TfrxComponent &aPage)
{
    // Collects one entry per object, so that two preparations can be compared as strings and a
    // mismatch shows readable text.
    QStringList objects;
    // ForEach is called on a non-const page, so the const is cast away; the callback itself only
    // reads the objects.
    const_cast<TfrxComponent &>(aPage).ForEach([&](TfrxComponent &object) {
        // The walk also visits the page itself, which is not one of its own objects.
        if (&object != &aPage)
            objects << aPrepared.DictionaryName(object) + QStringLiteral(": ") + aPrepared.ObjectText(object);
        return true;
    });
    return objects.join(u'\n').toStdString();
}

// A band that may split, holding one memo of fixed height whose text is longer than a page: the
// memo goes on over further pages for as long as its text lasts.
QByteArray LongMemoLayout(int aLines)
{
    // The line breaks are written as character references, because an XML reader turns a raw line
    // break inside an attribute into a space and the text would become one long line.
    QStringList lines;
    for (int i = 1; i <= aLines; ++i)
        lines << QStringLiteral("Wiersz %1").arg(i);
    // The memo's fixed height of 1200 is more than the 1047 or so of a page, so the band has to be
    // split even before the length of the text counts.
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>"
           "<TfrxReport Version=\"6.9.3\"><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
           "TopMargin=\"10\" BottomMargin=\"10\">"
           "<TfrxReportTitle Name=\"ReportTitle1\" Top=\"0\" Width=\"718\" Height=\"1200\" AllowSplit=\"True\">"
           "<TfrxMemoView Name=\"mmoLong\" Width=\"300\" Height=\"1200\" Font.Height=\"-13\" Font.Name=\"Arial\" "
           "Text=\"" +
           lines.join(QStringLiteral("&#13;&#10;")).toUtf8() +
           "\"/></TfrxReportTitle>"
           "<TfrxPageFooter Name=\"PageFooter1\" Top=\"1300\" Width=\"718\" Height=\"20\">"
           "<TfrxMemoView Name=\"mmoPage\" Width=\"200\" Height=\"20\" Text=\"[Page#] / [TotalPages#]\"/>"
           "</TfrxPageFooter></TfrxReportPage></TfrxReport>";
}

} // namespace

// A long report is printed page by page after a pass that only counts its pages: that pass finds
// the pages the full preparation makes, where a text cut between pages decides their number too,
// and every page printed is the full preparation's page, "[TotalPages#]" included.
TEST(FrxPreparer, PagesPreparedOneByOneAreThoseOfTheFullPreparation)
{
    QByteArray columns = ListReport::Template();
    columns.replace("BottomMargin=\"10\">", "BottomMargin=\"10\" Columns=\"2\" ColumnWidth=\"95\">");
    QByteArray perCity = ListReport::Template();
    perCity.replace("Condition=\"Customers.&#34;City&#34;\"",
                    "Condition=\"Customers.&#34;City&#34;\" StartNewPage=\"True\"");
    // Each case states a least number of pages, so that two results of a single page cannot agree
    // without testing any page break. The long memo layouts bind no band to the customers, so
    // their row count does not matter.
    const struct
    {
        const char *Name;
        QByteArray Layout;
        int RowsPerCity;
        int AtLeastPages;
    } cases[] = {
        {"grouped list", ListReport::Template(), 30, 3},
        {"two columns", columns, 40, 2},
        {"a page per city", perCity, 5, 3},
        {"a memo's text over two pages", LongMemoLayout(70), 1, 2},
        {"a memo's text over four pages", LongMemoLayout(200), 1, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TPrepared full(c.RowsPerCity, c.Layout);
        std::vector<std::string> fullPages;
        // Pages are turned into strings one at a time through ReadPage, in the same form the
        // streaming callback uses below.
        for (int p = 0; p < full.Pages->PageCount(); ++p)
            fullPages.push_back(PageObjects(*full.Pages, *full.Pages->ReadPage(p)));
        ASSERT_GE(fullPages.size(), size_t(c.AtLeastPages));

        // The report object is the one already prepared above, so this also needs the first
        // preparation to have left it fit for another. The data set is a new one and does not
        // start where the first run stopped reading.
        TfrxPreparer preparer(*full.Report);
        TClientDataSet customers(QStringLiteral("Customers"));
        LoadCsvDataSet(customers, ListReport::CustomersCsv(c.RowsPerCity));
        preparer.SetDataSet(QStringLiteral("Customers"), &customers);
        std::vector<std::string> streamed;
        const int count =
            preparer.PrepareStreaming([&streamed](const TfrxPreparedReport &aPrepared, const TfrxComponent &aPage) {
                streamed.push_back(PageObjects(aPrepared, aPage));
            });
        EXPECT_EQ(count, int(fullPages.size()));
        // This stops the case if the page counts differ, as the loop below uses one index for both
        // lists.
        ASSERT_EQ(streamed.size(), fullPages.size());
        for (size_t p = 0; p < streamed.size(); ++p)
            EXPECT_EQ(streamed[p], fullPages[p]) << "page " << p + 1;
        // Both marks get the page count, so for four pages the last one must contain ": 4 / 4".
        // The colon in front is the separator PageObjects writes, which keeps a number such as 14
        // from matching.
        EXPECT_NE(fullPages.back().find(QStringLiteral(": %1 / %1").arg(fullPages.size()).toStdString()),
                  std::string::npos);
    }
}
