// Layouts of every generation of the engine's files (3.x to 2022.x) holding page objects, a
// subreport, a table, turned texts and expressions: they come back byte for byte, and prepared over
// CSV data sets with the fields their expressions name they draw pages that are not blank and hold
// those fields' values.
#include "../FrxFixtures.h"

#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/FrxXml.h"
#include "tests/platform/report/paint/ImageInk.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Builds the same report in the dialect of each file generation and takes it through the whole
// path: read, write back, prepare, render. A TFileGeneration row holds what differs between
// generations, and Layout turns it into the bytes of a file. The test compares the rewritten bytes
// with those, binds CSV data to the data sets the file names, then checks the texts on the
// prepared page and that the drawn page has ink. The texts expected are the same for each
// generation, so a dialect read wrongly shows up as a missing text.
struct TFileGeneration
{
    const char *Label;
    QByteArray Prolog;
    QByteArray Break;
    // Appended straight after the tag name, so the value has to begin with a space.
    QByteArray RootAttributes;
    bool PropData; // data sets and variables in the root's binary property data (up to 4.x)
    bool DataPage;
    QByteArray MemoText; // "Memo.Text" in early files
    // Decimal mark of the fractional coordinates, put in by num in Layout.
    char Separator;
};

// Page1 holds two memos directly on the page, a title with a table and a data band over Orders.
// That band's subreport points to Page2, which lists the items of the current order.
QByteArray Layout(const TFileGeneration &g)
{
    const QByteArray br = g.Break;
    // Swaps each point in the text for the separator, so 718.1107 becomes 718,1107 for a comma
    // file. Give it bare numbers, as a point anywhere else would change too.
    auto num = [&g](QByteArray aText) { return aText.replace('.', g.Separator); };
    const QByteArray text = g.MemoText;
    QByteArray xml = g.Prolog + br + "<TfrxReport" + g.RootAttributes;
    // Carries the same data sets and variables as the XML branch below, so both forms must lead to
    // the same bindings and the same value of Prog.
    if (g.PropData)
        xml += " PropData=\"" +
               FrxFixtures::PropDataHex(
                   {{"Datasets",
                     {" DataSet=\"frxOrders\" DataSetName=\"Orders\"", " DataSet=\"frxItems\" DataSetName=\"Items\""}},
                    {"Variables", {" Name=\" Raport\"", " Name=\"Prog\" Value=\"100\""}}}) +
               "\"";
    xml += ">" + br;
    if (!g.PropData)
        xml += "  <Datasets>" + br + "    <item DataSet=\"frxOrders\" DataSetName=\"Orders\"/>" + br +
               "    <item DataSet=\"frxItems\" DataSetName=\"Items\"/>" + br + "  </Datasets>" + br + "  <Variables>" +
               br + "    <item Name=\" Raport\"/>" + br + "    <item Name=\"Prog\" Value=\"100\"/>" + br +
               "  </Variables>" + br;
    if (g.DataPage)
        xml += "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>" + br;
    xml += "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
           "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">" +
           br;
    // The part after # is a date format for the value before it: with the clock on 1 May 2024 the
    // memo reads Wydano 01.05.2024.
    xml += "    <TfrxMemoView Name=\"mmoStamp\" Left=\"" + num("500.5") + "\" Top=\"" + num("900.25") +
           "\" Width=\"200\" Height=\"20\" " + text + "=\"Wydano [Date #ddd.mm.yyyy]\"/>" + br;
    // The character references stand for <, " and >, which the attribute cannot hold plainly here.
    // The memo belongs to no data band and prints the city of the first order, GDAŃSK.
    xml += "    <TfrxMemoView Name=\"mmoSide\" Left=\"690\" Top=\"300\" Width=\"" + num("22.5") +
           "\" Height=\"300\" Rotation=\"90\" " + text + "=\"[UpperCase(&#60;Orders.&#34;City&#34;&#62;)]\"/>" + br;
    xml += "    <TfrxReportTitle Name=\"ReportTitle1\" Height=\"" + num("80.5") + "\" Top=\"" + num("18.89765") +
           "\" Width=\"" + num("718.1107") + "\">" + br;
    xml += "      <TfrxTableObject Name=\"Table1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"50\">" + br +
           "        <TfrxTableColumn Name=\"TableColumn1\" Width=\"150\"/>" + br +
           "        <TfrxTableColumn Name=\"TableColumn2\" Width=\"150\"/>" + br +
           "        <TfrxTableRow Name=\"TableRow1\" Height=\"25\">" + br +
           "          <TfrxTableCell Name=\"TableCell1\" " + text + "=\"Nr\" Frame.Typ=\"15\"/>" + br +
           "          <TfrxTableCell Name=\"TableCell2\" " + text + "=\"Klient\" Frame.Typ=\"15\"/>" + br +
           "        </TfrxTableRow>" + br + "      </TfrxTableObject>" + br;
    xml += "    </TfrxReportTitle>" + br;
    xml += "    <TfrxMasterData Name=\"MasterData1\" Height=\"24\" Top=\"120\" Width=\"" + num("718.1107") +
           "\" DataSet=\"frxOrders\" DataSetName=\"Orders\" RowCount=\"0\">" + br;
    // Order 1 has 120.5, over the 100 of Prog, and prints wysoka; order 2 has 7 and prints niska.
    xml += "      <TfrxMemoView Name=\"mmoOrder\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"20\" " + text +
           "=\"[Orders.&#34;Id&#34;]: [Orders.&#34;Customer&#34;] [IIF(&#60;Orders.&#34;Total&#34;&#62; &#62; "
           "&#60;Prog&#62;, 'wysoka', 'niska')]\"/>" +
           br;
    xml += "      <TfrxSubreport Name=\"Subreport1\" Left=\"420\" Top=\"0\" Width=\"200\" Height=\"20\" "
           "Page=\"Page2\"/>" +
           br;
    xml += "    </TfrxMasterData>" + br + "  </TfrxReportPage>" + br;
    // The filter reads a field of the other data set, so it has to be worked out again for each
    // order: order 1 gets Pióro and Gumka, order 2 gets Zeszyt.
    xml += "  <TfrxReportPage Name=\"Page2\">" + br +
           "    <TfrxMasterData Name=\"MasterData2\" Height=\"20\" Top=\"20\" Width=\"200\" DataSet=\"frxItems\" "
           "DataSetName=\"Items\" Filter=\"&#60;Items.&#34;OrderId&#34;&#62; = &#60;Orders.&#34;Id&#34;&#62;\">" +
           br + "      <TfrxMemoView Name=\"mmoItem\" Width=\"200\" Height=\"18\" " + text +
           "=\"[Items.&#34;Item&#34;] x [Items.&#34;Qty&#34;]\"/>" + br + "    </TfrxMasterData>" + br +
           "  </TfrxReportPage>" + br;
    xml += "</TfrxReport>" + br;
    return xml;
}

std::vector<TFileGeneration> FileGenerations()
{
    const QByteArray plain = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    const QByteArray standalone = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";
    // The values follow the field order of TFileGeneration. Between them the rows cover both line
    // breaks, both decimal marks, both places for the data set list and both names of the text
    // attribute.
    return {
        {"3.x", plain, "\r\n", " Name=\"\" ScriptLanguage=\"PascalScript\"", true, false, "Memo.Text", '.'},
        {"4.x", plain, "\r\n", " Version=\"4.15.6\" ReportOptions.LastChange=\"45462,4646953819\"", true, true, "Text",
         ','},
        {"5.x", standalone, "\r\n", " Version=\"5.6.8\" ScriptText.Text=\"\"", false, true, "Text", '.'},
        {"6.x", standalone, "\n", " Version=\"6.9.3\"", false, true, "Text", ','},
        {"2022.x", standalone, "\r\n", " Version=\"2022.2.8\"", false, true, "Text", '.'},
    };
}

TEST(FrxGenerations, ComeBackByteForByteAndPrintTheirFields)
{
    for (const TFileGeneration &generation : FileGenerations()) {
        SCOPED_TRACE(generation.Label);
        const QByteArray bytes = Layout(generation);
        const std::unique_ptr<TfrxReport> report = ReadFrxReport(bytes);
        // Fatal on purpose of the steps below: a file that does not come back the same ends the
        // test, later generations included.
        ASSERT_EQ(WriteFrxXml(*report), bytes);

        // Created anew for each generation, so no row position is carried over, and declared
        // before the preparer so that they outlive it.
        TClientDataSet orders(QStringLiteral("Orders"));
        TClientDataSet items(QStringLiteral("Items"));
        LoadCsvDataSet(orders, "Id,Customer,City,Total\n1,Anna Nowak,Gdańsk,120.5\n2,Jan Lis,Kraków,7\n");
        // The items of order 1 are not next to each other, so a filter that stopped at the first
        // mismatch would lose Gumka.
        LoadCsvDataSet(items, "OrderId,Item,Qty\n1,Pióro,2\n2,Zeszyt,5\n1,Gumka,1\n");
        TfrxPreparer preparer(*report);
        // The names come from the file read, not from the test, so a data set list that was not
        // understood leaves the bands without data and the texts below missing.
        for (const TfrxDataSetBinding &binding : report->Datasets())
            preparer.SetDataSet(binding.DataSetName, binding.DataSetName == u"Orders"  ? &orders
                                                     : binding.DataSetName == u"Items" ? &items
                                                                                       : nullptr);
        preparer.SetNow(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        const std::unique_ptr<TfrxPreparedReport> prepared = preparer.Prepare();
        // The report has two page objects but yields one page, as Page2 prints inside the
        // subreport.
        ASSERT_EQ(prepared->PageCount(), 1);
        QStringList texts;
        prepared->Page(0)->ForEach([&](TfrxComponent &object) {
            texts << prepared->ObjectText(object);
            return true;
        });
        // The list is searched for whole texts, not parts of them, and in no set order.
        for (const char *expected : {"1: Anna Nowak wysoka", "2: Jan Lis niska", "Pióro x 2", "Gumka x 1", "Zeszyt x 5",
                                     "Wydano 01.05.2024", "GDAŃSK", "Klient"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;

        // A4 at 96 dpi: 210 mm / 25.4 * 96 is about 794 and 297 mm about 1123.
        QImage image(794, 1123, QImage::Format_RGB32);
        // A new QImage has undefined pixels, and dark leftovers would count as ink.
        image.fill(Qt::white);
        QPainter painter(&image);
        TfrxRenderer(*prepared).RenderPage(0, painter, true);
        // Drawing has to be finished before the pixels are read.
        painter.end();
        EXPECT_TRUE(HasInk(image));
    }
}

} // namespace
