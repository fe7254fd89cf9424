// Layouts as offices keep them, prepared: objects on the page, overlays, subreports, tables,
// linked and filtered data bands, highlights, shifted and split memos, repeated headers, page
// footers on the first and last page, and layouts that would never end.
#include "OfficeLayout.h"

#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxXml.h"
#include "platform/report/ReportErrors.h"

#include <gtest/gtest.h>

namespace {

// Prepares whole layouts over small data sets and looks at where each object landed and what it
// says. TLayoutRun does the work in its constructor: it reads the template, loads the data,
// prepares the pages and keeps them. Tests then ask for objects by their template name with Find,
// for their texts with Texts and for coordinates with Number. Variants come from cutting fragments
// of a template with Replaced, or from RowsLayout, which builds a short page of numbered rows. A
// layout that is refused throws out of the constructor, so such tests catch EReportError around
// it.
struct TFound
{
    // Counts from zero, unlike [Page#] in the layouts, which prints 1 on the first page.
    int Page = 0;
    // Points into the prepared pages of the run that found it, so it must not be used after that
    // run is gone.
    TfrxComponent *Object = nullptr;
};

// Holds everything one preparation needs. Members are destroyed in reverse order, so the pages go
// before the data sets and the template they were made from.
struct TLayoutRun
{
    std::unique_ptr<TfrxReport> Report;
    TClientDataSet Orders{QStringLiteral("Orders")};
    TClientDataSet Items{QStringLiteral("Items")};
    std::unique_ptr<TfrxPreparedReport> Pages;

    // A page limit of 0 leaves the preparer's own limit in place. The items are the same in each
    // run; the orders can be replaced.
    explicit TLayoutRun(const QByteArray &aTemplate, const QByteArray &aOrders = OfficeLayout::OrdersCsv(),
                        int aPageLimit = 0)
    {
        Report = ReadFrxReport(aTemplate);
        LoadCsvDataSet(Orders, aOrders);
        LoadCsvDataSet(Items, OfficeLayout::ItemsCsv());
        // Lives just for the constructor; the tests read the finished pages without it.
        TfrxPreparer preparer(*Report);
        preparer.SetDataSet(QStringLiteral("Orders"), &Orders);
        preparer.SetDataSet(QStringLiteral("Items"), &Items);
        if (aPageLimit > 0)
            preparer.SetPageLimit(aPageLimit);
        Pages = preparer.Prepare();
    }

    // Collects matches page by page, so the result is in page order. One template object can give
    // several results: one for each row it printed, or one for each part it was split into.
    std::vector<TFound> Find(QStringView aName) const
    {
        std::vector<TFound> found;
        for (int p = 0; p < Pages->PageCount(); ++p)
            Pages->Page(p)->ForEach([&](TfrxComponent &object) {
                // The dictionary name has a prefix ending at the first dot. section(…, 1) keeps
                // what follows it, so a name ending in .mmoTotal matches mmoTotal, and a name
                // without a dot gives an empty text.
                const QString name = Pages->DictionaryName(object);
                if (name.section(QLatin1Char('.'), 1).compare(aName, Qt::CaseInsensitive) == 0)
                    found.push_back({p, &object});
                return true;
            });
        return found;
    }

    // Texts in the order of Find; an object that was not printed gives an empty list, not a
    // failure.
    QStringList Texts(QStringView aName) const
    {
        QStringList texts;
        for (const TFound &f : Find(aName))
            texts << Pages->ObjectText(*f.Object);
        return texts;
    }

    // The property comes as text and goes through the engine's number parser. The names used are
    // l, t, w and h, for left, top, width and height.
    double Number(const TfrxComponent &aObject, QStringView aName) const
    {
        double value = 0;
        ParseFrxFloat(Pages->ObjectProp(aObject, aName), &value);
        return value;
    }
};

// The check guards the tests themselves: if the shared template changed and the fragment were
// gone, the layout would stay as it was and a test could pass without trying its case. Each
// occurrence is replaced, so a fragment should be long enough to match just what is meant.
QByteArray Replaced(QByteArray aText, const QByteArray &aFrom, const QByteArray &aTo)
{
    EXPECT_TRUE(aText.contains(aFrom)) << aFrom.toStdString();
    return aText.replace(aFrom, aTo);
}

// Prepared pages are kept and sent as files: whatever a template yields reads back, control
// characters in the texts and stray highlight attributes included.
TEST(FrxLayout, PreparedPagesReadBackWithControlCharactersAndOddHighlights)
{
    // One added attribute has an empty part between its dots and the other nothing after the dot,
    // next to a proper highlight attribute.
    QByteArray layout = Replaced(OfficeLayout::Template(), "Highlight.Font.Style=\"1\"",
                                 "Highlight.Font.Style=\"1\" Highlight..odd=\"1\" Highlight.=\"2\"");
    // The first reference is decimal and the second hexadecimal: 20 is 0x14 and x1 is 0x01, which
    // is why the text is expected to end in \x14\x01.
    layout = Replaced(layout, "Text=\"[Orders.&#34;Total&#34;]\"", "Text=\"[Orders.&#34;Total&#34;]&#20;&#x1;\"");
    const TLayoutRun run(layout);
    const QStringList totals = run.Texts(u"mmoTotal");
    ASSERT_FALSE(totals.isEmpty());
    EXPECT_TRUE(totals.front().endsWith(QStringLiteral("\x14\x01")));
    TfrxPreparedReport again;
    ASSERT_NO_THROW(again.LoadFromBytes(run.Pages->SaveToBytes()));
    // Saving what was loaded has to give the same bytes, so a property lost or altered on the way
    // shows even when loading succeeds.
    EXPECT_EQ(again.SaveToBytes(), run.Pages->SaveToBytes());
}

TEST(FrxLayout, PageObjectsExpressionsTablesAndOverlay)
{
    const TLayoutRun run(OfficeLayout::Template());
    ASSERT_EQ(run.Pages->PageCount(), 1);
    EXPECT_EQ(run.Texts(u"mmoTitle"), QStringList{QString::fromUtf8("Zamówienia tak ABC-42")});
    EXPECT_EQ(run.Texts(u"mmoStamp"), QStringList{QString::fromUtf8("Pieczęć urzędu")});
    ASSERT_EQ(run.Find(u"mmoSide").size(), 1u);
    EXPECT_EQ(run.Texts(u"mmoOverlay"), QStringList{QStringLiteral("KOPIA")});
    // The overlay prints over the bands: last on the page, where it stands.
    const TfrxComponent *page = run.Pages->Page(0);
    const TfrxComponent *last = page->Children().back().get();
    EXPECT_TRUE(run.Pages->DictionaryName(*last).endsWith(QStringLiteral("Overlay1")));
    EXPECT_DOUBLE_EQ(run.Number(*last, u"t"), 500);

    EXPECT_EQ(run.Texts(u"TableCell1"), QStringList{QString::fromUtf8("Komórka A1")});
    EXPECT_EQ(run.Texts(u"TableCell3"), QStringList{QStringLiteral("Scalona 3")});
    const TFound merged = run.Find(u"TableCell3").at(0);
    EXPECT_DOUBLE_EQ(run.Number(*merged.Object, u"w"), 300) << "the joined cell spans both columns";
    EXPECT_DOUBLE_EQ(run.Number(*merged.Object, u"t"), 55);
    // The second column starts at 150, half of the 300 the joined cell covers.
    EXPECT_DOUBLE_EQ(run.Number(*run.Find(u"TableCell2").at(0).Object, u"l"), 150);
}

TEST(FrxLayout, LinkedDetailsFilterHighlightSubreportAndShift)
{
    const TLayoutRun run(OfficeLayout::Template());
    EXPECT_EQ(run.Texts(u"mmoCustomer"),
              (QStringList{QString::fromUtf8("Anna Nowak (Gdańsk)"), QString::fromUtf8("Ewa Lis (Gdańsk)")}))
        << "the filter leaves out the order with no total";
    // Gumka is not here because it belongs to the order that the filter leaves out. The subreport
    // further down lists it, since its band is not tied to an order.
    EXPECT_EQ(run.Texts(u"mmoItem"), (QStringList{QString::fromUtf8("- Pióro x 2"), QStringLiteral("- Zeszyt x 5"),
                                                  QString::fromUtf8("- Ołówek x 1")}))
        << "each order lists only its own items";

    const std::vector<TFound> totals = run.Find(u"mmoTotal");
    ASSERT_EQ(totals.size(), 2u);
    // The first total, 120,5, meets the highlight condition and gets the highlight's font. The
    // second must carry no colour of its own at all, which is why HasProp is asked instead of
    // comparing a value.
    EXPECT_EQ(run.Pages->ObjectProp(*totals[0].Object, u"Font.Color"), QStringLiteral("255"));
    EXPECT_EQ(run.Pages->ObjectProp(*totals[0].Object, u"Font.Style"), QStringLiteral("1"));
    EXPECT_FALSE(totals[1].Object->HasProp(u"Font.Color")) << "35,25 is not over 100";

    EXPECT_EQ(run.Texts(u"mmoSub"),
              (QStringList{QString::fromUtf8("Pozycja: Pióro"), QStringLiteral("Pozycja: Zeszyt"),
                           QString::fromUtf8("Pozycja: Ołówek"), QStringLiteral("Pozycja: Gumka")}));
    // The subreport's bands stand where the subreport does: 320 px right, from the summary's top.
    const TfrxComponent *subBand = run.Find(u"MasterData2").at(0).Object;
    const TfrxComponent *summary = run.Find(u"ReportSummary1").at(0).Object;
    EXPECT_DOUBLE_EQ(run.Number(*subBand, u"l"), 320);
    // Both tops are measured on the page, so they can be compared directly although the two bands
    // come from different template pages.
    EXPECT_DOUBLE_EQ(run.Number(*subBand, u"t"), run.Number(*summary, u"t"));

    // The stretched note pushes the memo below it down by its growth.
    const TfrxComponent *note = run.Find(u"mmoLong").at(0).Object;
    const TfrxComponent *below = run.Find(u"mmoBelow").at(0).Object;
    // 18 is the note's height in the template. If it grew to 50, growth would be 32, the memo
    // below would move from 20 to 52, and the summary would have to be at least 70 high.
    const double growth = run.Number(*note, u"h") - 18;
    ASSERT_GT(growth, 10);
    EXPECT_NEAR(run.Number(*below, u"t"), 20 + growth, 0.01);
    EXPECT_GE(run.Number(*summary, u"h"), 20 + growth + 18 - 0.01) << "the band grows with what it holds";

    // The counterpart: a memo told not to shift stays at 20 although the note above it is the
    // same.
    const TLayoutRun unshifted(
        Replaced(OfficeLayout::Template(), "Text=\"Pod spodem\"", "ShiftMode=\"smDontShift\" Text=\"Pod spodem\""));
    EXPECT_DOUBLE_EQ(unshifted.Number(*unshifted.Find(u"mmoBelow").at(0).Object, u"t"), 20);
}

TEST(FrxLayout, PrintIfDetailEmptyAndMasterFieldsOnTheDataComponent)
{
    // Without a filter the second order has an item too; a third order without items stays out
    // unless the master band prints rows whose details are empty.
    QByteArray layout = Replaced(OfficeLayout::Template(), " Filter=\"&#60;Orders.&#34;Total&#34;&#62; &#62; 0\"", "");
    // Order 4 matches no item. Three orders with items print by default, and the fourth joins them
    // once PrintIfDetailEmpty is set.
    const QByteArray orders = OfficeLayout::OrdersCsv() + "4,Bez Pozycji,Gdynia,5\n";
    EXPECT_EQ(TLayoutRun(layout, orders).Texts(u"mmoCustomer").size(), 3);
    const QByteArray printEmpty =
        Replaced(layout, "Name=\"MasterData1\" ", "Name=\"MasterData1\" PrintIfDetailEmpty=\"True\" ");
    EXPECT_EQ(TLayoutRun(printEmpty, orders).Texts(u"mmoCustomer").size(), 4);

    // The link may sit on the data set's component of the data page instead of the band.
    layout = Replaced(layout, " MasterFields=\"OrderId=Id\"", "");
    // The two sides of the link are written the other way round here: Id=OrderId on the component,
    // OrderId=Id on the band. The count of 4 shows that the link works, since without one each of
    // the three orders would list all four items, 12 in total.
    layout = Replaced(layout, "<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>",
                      "<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\">"
                      "<TfrxUserDataSet Name=\"dsItems\" UserName=\"Items\" MasterFields=\"Id=OrderId\"/>"
                      "</TfrxDataPage>");
    EXPECT_EQ(TLayoutRun(layout).Texts(u"mmoItem").size(), 4);
}

// A list of N numbered rows (a band without a data set) with a page header and footer, for the
// page-flow options.
QByteArray RowsLayout(int aRows, const QByteArray &aHeaderOptions, const QByteArray &aFooterOptions,
                      const QByteArray &aExtra = {})
{
    // The page is 100 mm high with 10 mm margins, which leaves 80 mm for bands. Option texts are
    // put right after a closing quote, so they must begin with a space. Extra bands go between the
    // rows and the page footer. The rows have no data set, so RowCount alone says how many there
    // are, and [Line#] numbers them.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9.3\">\n"
           "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"100\" TopMargin=\"10\" "
           "BottomMargin=\"10\">\n"
           "<TfrxPageHeader Name=\"PageHeader1\" Height=\"20\" Top=\"0\" Width=\"700\">"
           "<TfrxMemoView Name=\"mmoHead\" Width=\"200\" Height=\"18\" Text=\"Nagłówek\"/></TfrxPageHeader>\n"
           "<TfrxHeader Name=\"Header1\" Height=\"20\" Top=\"30\" Width=\"700\"" +
           aHeaderOptions +
           "><TfrxMemoView Name=\"mmoColumns\" Width=\"200\" Height=\"18\" Text=\"Kolumny\"/></TfrxHeader>\n"
           "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" Top=\"60\" Width=\"700\" RowCount=\"" +
           QByteArray::number(aRows) +
           "\"><TfrxMemoView Name=\"mmoRow\" Width=\"200\" Height=\"18\" Text=\"Wiersz [Line#]\"/></TfrxMasterData>\n" +
           aExtra + "<TfrxPageFooter Name=\"PageFooter1\" Height=\"20\" Top=\"200\" Width=\"700\"" + aFooterOptions +
           "><TfrxMemoView Name=\"mmoFoot\" Width=\"200\" Height=\"18\" Text=\"Strona [Page#]\"/></TfrxPageFooter>\n"
           "</TfrxReportPage>\n</TfrxReport>\n";
}

TEST(FrxLayout, RepeatedHeadersAndFootersOnFirstAndLastPage)
{
    // 80 mm of 96 dpi pixels: 302 px, less 20 for the footer; 12 rows of 20 px fill a page.
    const TLayoutRun plain(RowsLayout(40, "", ""));
    const int pages = plain.Pages->PageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(plain.Texts(u"mmoColumns").size(), 1);
    EXPECT_EQ(plain.Texts(u"mmoFoot").size(), pages);
    EXPECT_EQ(plain.Texts(u"mmoRow").size(), 40);

    const TLayoutRun repeated(RowsLayout(40, " ReprintOnNewPage=\"True\"", ""));
    // A header repeated on later pages takes room from the rows there, so the page count may grow
    // but not shrink.
    EXPECT_GE(repeated.Pages->PageCount(), pages);
    const std::vector<TFound> headers = repeated.Find(u"mmoColumns");
    ASSERT_EQ(static_cast<int>(headers.size()), repeated.Pages->PageCount());
    // Equal counts would also fit two headers on one page and none on another, so each header's
    // page is checked as well.
    for (int p = 0; p < repeated.Pages->PageCount(); ++p)
        EXPECT_EQ(headers[p].Page, p);
    EXPECT_EQ(repeated.Texts(u"mmoRow").size(), 40);

    const TLayoutRun footers(RowsLayout(40, "", " PrintOnFirstPage=\"False\" PrintOnLastPage=\"False\""));
    const QStringList texts = footers.Texts(u"mmoFoot");
    QStringList expected;
    // Starts at 2 and stops before the last page: four pages would leave Strona 2 and Strona 3.
    for (int p = 2; p < footers.Pages->PageCount(); ++p)
        expected << QStringLiteral("Strona %1").arg(p);
    EXPECT_EQ(texts, expected);
}

TEST(FrxLayout, KeepTogetherMovesARowAndItsDetailsToTheNextPage)
{
    // Each order is 24 px with its items 20 px each; a tall title leaves room for the first order
    // but not for it with both of its items.
    QByteArray layout = Replaced(OfficeLayout::Template(), "PaperHeight=\"297\"", "PaperHeight=\"100\"");
    layout = Replaced(layout, "<TfrxReportTitle Name=\"ReportTitle1\" Height=\"160\"",
                      "<TfrxReportTitle Name=\"ReportTitle1\" Height=\"240\"");
    // The same layout without the option is the control. It proves that the first order does break
    // across the page, without which the result for the kept layout would mean nothing.
    const TLayoutRun loose(layout);
    const TLayoutRun kept(Replaced(layout, "Name=\"MasterData1\" ", "Name=\"MasterData1\" KeepTogether=\"True\" "));
    EXPECT_EQ(loose.Find(u"mmoCustomer").at(0).Page, 0);
    EXPECT_EQ(loose.Find(u"mmoItem").at(1).Page, 1) << "the fixture must split the first order";
    // The order row itself moves, although it would have fitted on the first page.
    EXPECT_EQ(kept.Find(u"mmoCustomer").at(0).Page, 1);
    EXPECT_EQ(kept.Find(u"mmoItem").at(1).Page, 1);
}

TEST(FrxLayout, MemoTallerThanAPageIsSplitBetweenLines)
{
    QString lines;
    // Line breaks are written as character references because XML turns a raw line break inside an
    // attribute into a space.
    for (int i = 1; i <= 60; ++i)
        lines += QStringLiteral("Linia %1&#13;&#10;").arg(i);
    const QByteArray extra = "<TfrxReportSummary Name=\"ReportSummary1\" Height=\"20\" Top=\"100\" Width=\"700\" "
                             "Stretched=\"True\"><TfrxMemoView Name=\"mmoLong\" Width=\"300\" Height=\"18\" "
                             "StretchMode=\"smActualHeight\" Text=\"" +
                             lines.toUtf8() + "\"/></TfrxReportSummary>\n";
    const TLayoutRun run(RowsLayout(1, "", "", extra));
    const std::vector<TFound> parts = run.Find(u"mmoLong");
    // Find returns a split memo once for each part, all under the same name.
    ASSERT_GE(parts.size(), 3u);
    QString joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Part i on page i means one part a page, with no page skipped and no two parts on the
        // same one.
        EXPECT_EQ(parts[i].Page, static_cast<int>(i));
        QString part = run.Pages->ObjectText(*parts[i].Object);
        // A part may end with or without a line break where it was cut. Giving each part the same
        // ending lets the joined text be compared with the full list, where a line lost, doubled
        // or out of order would show.
        part.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (!part.endsWith(QLatin1Char('\n')))
            part += QLatin1Char('\n');
        joined += part;
        // 302 px is the full 80 mm of the page, an upper bound that no part may pass.
        EXPECT_LE(run.Number(*parts[i].Object, u"h"), 302.0);
    }
    QString expected;
    for (int i = 1; i <= 60; ++i)
        expected += QStringLiteral("Linia %1\n").arg(i);
    EXPECT_EQ(joined, expected) << "every line once, in order";
}

// A band taller than a page made of rows (as rows added at run time make it) is cut between its
// rows: a row's cells go on to the next page together and whole, even a label whose one word is
// wider than its cell.
TEST(FrxLayout, BandOfRowsTallerThanAPageIsCutBetweenRows)
{
    QByteArray rows;
    const int count = 24;
    for (int i = 1; i <= count; ++i) {
        // Row i starts at 40 * (i - 1), with its value 20 px lower: row 2 has its number and label
        // at 40 and its value at 60. The number's cell is 38 px high and spans both lines, so a
        // cut between label and value would go through it.
        const QByteArray top = QByteArray::number(40 * (i - 1));
        const QByteArray below = QByteArray::number(40 * (i - 1) + 20);
        const QByteArray n = QByteArray::number(i);
        // Each cell has its row number in its name, so it can be found on its own after the cut.
        rows += "<TfrxMemoView Name=\"mmoNum" + n + "\" Top=\"" + top + "\" Width=\"30\" Height=\"38\" Text=\"" + n +
                "\"/><TfrxMemoView Name=\"mmoLabel" + n + "\" Left=\"40\" Top=\"" + top +
                "\" Width=\"40\" Height=\"18\" Text=\"Wydrukowana:\"/><TfrxMemoView Name=\"mmoValue" + n +
                "\" Left=\"40\" Top=\"" + below + "\" Width=\"200\" Height=\"18\" Text=\"Wartość " + n + "\"/>";
    }
    const QByteArray band = "<TfrxReportSummary Name=\"ReportSummary1\" Height=\"" + QByteArray::number(40 * count) +
                            "\" Top=\"100\" Width=\"700\">" + rows + "</TfrxReportSummary>\n";
    const TLayoutRun run(RowsLayout(1, "", "", band));
    // 24 rows of 40 px make 960 px. At no more than 302 px a page that needs at least four pages.
    ASSERT_GE(run.Pages->PageCount(), 4);
    int lastPage = 0;
    for (int i = 1; i <= count; ++i) {
        SCOPED_TRACE(i);
        const std::vector<TFound> number = run.Find(QStringLiteral("mmoNum%1").arg(i));
        const std::vector<TFound> label = run.Find(QStringLiteral("mmoLabel%1").arg(i));
        const std::vector<TFound> value = run.Find(QStringLiteral("mmoValue%1").arg(i));
        // Exactly one result means the cell was not cut, as a split memo would be found once for
        // each part.
        ASSERT_EQ(number.size(), 1u);
        ASSERT_EQ(label.size(), 1u);
        ASSERT_EQ(value.size(), 1u);
        EXPECT_EQ(run.Pages->ObjectText(*label[0].Object), QStringLiteral("Wydrukowana:"));
        EXPECT_EQ(run.Pages->ObjectText(*value[0].Object), QString::fromUtf8("Wartość %1").arg(i));
        EXPECT_EQ(label[0].Page, number[0].Page);
        EXPECT_EQ(value[0].Page, number[0].Page);
        // The distance inside the row stays as designed, wherever on the new page the row lands.
        EXPECT_DOUBLE_EQ(run.Number(*value[0].Object, u"t") - run.Number(*number[0].Object, u"t"), 20);
        // Rows keep their order: a later row may share the page of the one before it or follow on
        // a later page, but not go back.
        EXPECT_GE(number[0].Page, lastPage);
        lastPage = number[0].Page;
    }
}

TEST(FrxLayout, SubreportsSideBySideStartTogetherAndTheFlowGoesOnBelowTheLonger)
{
    const QByteArray pages =
        "<TfrxReportPage Name=\"Left\"><TfrxMasterData Name=\"LeftRows\" Height=\"20\" Top=\"0\" Width=\"300\" "
        "RowCount=\"3\"><TfrxMemoView Name=\"mmoLeft\" Width=\"300\" Height=\"18\" Text=\"L[Line#]\"/>"
        "</TfrxMasterData></TfrxReportPage>\n"
        "<TfrxReportPage Name=\"Right\"><TfrxMasterData Name=\"RightRows\" Height=\"20\" Top=\"0\" Width=\"300\" "
        "RowCount=\"5\"><TfrxMemoView Name=\"mmoRight\" Width=\"300\" Height=\"18\" Text=\"R[Line#]\"/>"
        "</TfrxMasterData></TfrxReportPage>\n</TfrxReport>";
    // Puts the two subreport pages in front of the closing tag, which is why the fragment ends
    // with that tag itself.
    const QByteArray layout = Replaced(
        RowsLayout(1, "", "",
                   "<TfrxReportSummary Name=\"ReportSummary1\" Height=\"20\" Top=\"100\" Width=\"700\">"
                   "<TfrxSubreport Name=\"SubLeft\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Page=\"Left\"/>"
                   "<TfrxSubreport Name=\"SubRight\" Left=\"350\" Top=\"0\" Width=\"300\" Height=\"20\" "
                   "Page=\"Right\"/></TfrxReportSummary>\n"
                   "<TfrxReportSummary Name=\"Unused\" Visible=\"False\" Height=\"1\" Top=\"150\"/>\n"),
        "</TfrxReport>", pages);
    const TLayoutRun run(layout);
    const std::vector<TFound> left = run.Find(u"LeftRows");
    const std::vector<TFound> right = run.Find(u"RightRows");
    ASSERT_EQ(left.size(), 3u);
    ASSERT_EQ(right.size(), 5u);
    // Equal tops show that the second subreport starts beside the first instead of under its last
    // row.
    EXPECT_DOUBLE_EQ(run.Number(*left[0].Object, u"t"), run.Number(*right[0].Object, u"t"));
    EXPECT_DOUBLE_EQ(run.Number(*left[0].Object, u"l"), 0);
    // The left edge comes from the subreport object in the summary, since the band on its own page
    // has none.
    EXPECT_DOUBLE_EQ(run.Number(*right[0].Object, u"l"), 350);
    // The longer side runs to its end although the shorter one stopped after three rows.
    EXPECT_EQ(run.Texts(u"mmoRight").last(), QStringLiteral("R5"));
}

TEST(FrxLayout, CrossTabPrintsItsCellsAsATable)
{
    const QByteArray layout =
        Replaced(OfficeLayout::Template(), "</TfrxTableObject>",
                 "</TfrxTableObject><TfrxDBCrossView Name=\"DBCross1\" Left=\"320\" Top=\"30\" Width=\"220\" "
                 "Height=\"60\" DataSetName=\"Orders\" RowFields.Text=\"City\" ColumnFields.Text=\"Id\" "
                 "CellFields.Text=\"Total\"/>");
    const TLayoutRun run(layout);
    // The cells made from the cross tab all carry its name, and Find gives them row by row.
    const std::vector<TFound> cells = run.Find(u"DBCross1");
    QStringList texts;
    for (const TFound &cell : cells)
        texts << run.Pages->ObjectText(*cell.Object);
    // Header: the row field, then the order numbers; a row a city with the totals under their order.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("City"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QString::fromUtf8("Gdańsk"), QStringLiteral("120,5"), QStringLiteral("35,25"),
                                  QString::fromUtf8("Kraków"), QStringLiteral("0")}));
}

TEST(FrxLayout, LayoutsThatWouldNeverEndAreCutOrRefused)
{
    // Child bands naming one another print nothing: refused with the bands of the circle, whether
    // the circle is two bands, one band naming itself or a data band whose child names it back.
    const struct
    {
        const char *Bands;
        const char *Circle;
    } circles[] = {
        {"<TfrxChild Name=\"Child1\" Height=\"20\" Top=\"80\" Width=\"700\" Child=\"Child2\"/>\n"
         "<TfrxChild Name=\"Child2\" Height=\"20\" Top=\"90\" Width=\"700\" Child=\"Child1\"/>\n"
         "<TfrxReportSummary Name=\"ReportSummary1\" Height=\"20\" Top=\"100\" Width=\"700\" Child=\"Child1\"/>\n",
         "Child1 → Child2 → Child1"},
        {"<TfrxChild Name=\"Child1\" Height=\"20\" Top=\"80\" Width=\"700\" Child=\"child1\"/>\n", "Child1 → Child1"},
    };
    for (const auto &c : circles) {
        // The constructor is where the refusal has to happen; reaching FAIL means that pages were
        // made. An exception of another type is not caught here and fails the test too.
        try {
            const TLayoutRun run(RowsLayout(2, "", "", c.Bands));
            FAIL() << "prepared " << run.Pages->PageCount() << " pages of " << c.Circle;
        } catch (const EReportError &e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Nie można przygotować wydruku: ")));
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Circle))) << e.Message().toStdString();
        }
    }
    // The circle runs from MasterData1 to Child1 and back. Just the two names are looked for, as
    // the starting band of the reported path is left open.
    const QByteArray parentCycle =
        Replaced(RowsLayout(2, "", "",
                            "<TfrxChild Name=\"Child1\" Height=\"20\" Top=\"80\" Width=\"700\" "
                            "Child=\"MasterData1\"/>\n"),
                 "<TfrxMasterData ", "<TfrxMasterData Child=\"Child1\" ");
    try {
        const TLayoutRun run(parentCycle);
        FAIL() << "prepared " << run.Pages->PageCount() << " pages";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Message().contains(u"Child1")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"MasterData1")) << e.Message().toStdString();
    }
    // A chain that ends is printed band after band.
    const TLayoutRun chain(RowsLayout(
        2, "", "",
        "<TfrxChild Name=\"Child1\" Height=\"20\" Top=\"80\" Width=\"700\" Child=\"Child2\"/>\n"
        "<TfrxChild Name=\"Child2\" Height=\"20\" Top=\"90\" Width=\"700\"><TfrxMemoView Name=\"mmoAfter\" "
        "Width=\"100\" Height=\"18\" Text=\"Po\"/></TfrxChild>\n"
        "<TfrxReportSummary Name=\"ReportSummary1\" Height=\"20\" Top=\"100\" Width=\"700\" Child=\"Child1\"/>\n"));
    EXPECT_EQ(chain.Texts(u"mmoAfter").size(), 1);

    // A subreport showing its own page.
    const QByteArray summary = RowsLayout(
        2, "", "",
        "<TfrxReportSummary Name=\"ReportSummary1\" Height=\"20\" Top=\"100\" Width=\"700\">"
        "<TfrxSubreport Name=\"Subreport1\" Width=\"300\" Height=\"20\" Page=\"Page2\"/></TfrxReportSummary>\n");
    QByteArray withSelf = Replaced(summary, "</TfrxReport>",
                                   "<TfrxReportPage Name=\"Page2\"><TfrxReportTitle Name=\"Title2\" Height=\"20\" "
                                   "Top=\"0\"><TfrxSubreport Name=\"Subreport2\" Width=\"300\" Height=\"20\" "
                                   "Page=\"Page2\"/><TfrxMemoView Name=\"mmoInside\" Width=\"100\" Height=\"18\" "
                                   "Text=\"Wewnątrz\"/></TfrxReportTitle></TfrxReportPage>\n</TfrxReport>");
    const TLayoutRun run(withSelf);
    EXPECT_EQ(run.Texts(u"mmoRow").size(), 2);
    EXPECT_EQ(run.Texts(u"mmoInside").size(), 1) << "the page prints once, not inside itself";

    // A subreport naming a page that is not there prints the rest.
    const TLayoutRun missing(Replaced(summary, "Page=\"Page2\"", "Page=\"NoSuchPage\""));
    EXPECT_EQ(missing.Texts(u"mmoRow").size(), 2);

    // More pages than the limit: refused with the reason, nothing half-prepared handed out.
    try {
        // At a dozen or so rows a page, a million rows need far more than the 50 pages allowed.
        TLayoutRun endless(RowsLayout(1000000, "", ""), OfficeLayout::OrdersCsv(), 50);
        FAIL() << "prepared " << endless.Pages->PageCount() << " pages";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Nie można przygotować wydruku: ")))
            << e.Message().toStdString();
    }
    // Bands of no height on a page that never fills: the band limit ends it.
    try {
        // With rows 0 px high the page limit of 50 is no help, as all hundred million rows would
        // fit on the first page.
        TLayoutRun flat(Replaced(RowsLayout(100000000, "", ""), "Height=\"20\" Top=\"60\"", "Height=\"0\" Top=\"60\""),
                        OfficeLayout::OrdersCsv(), 50);
        FAIL() << "prepared " << flat.Pages->PageCount() << " pages";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Nie można przygotować wydruku: ")));
    }
}

} // namespace
