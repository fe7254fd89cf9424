/*
 * Builds, from string constants and a picture drawn on the spot, the XML of a grouped customer
 * list and the CSV rows that fill it. The layout is put together band by band, and the picture
 * goes into it as hexadecimal digits. The CSV header names the fields that the layout's memos,
 * group condition and totals refer to, so a renamed column has to change in both. Neither function
 * keeps state: each call builds its result afresh, and a test can edit its own copy of the layout
 * before reading it.
 */
#include "ListReport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>

namespace ListReport {

namespace {

// Wraps a small PNG as a named binary value and returns it in hex, since the layout holds it in an
// XML attribute. Both the value's name and the class name inside the blob have a byte with their
// length in front.
QByteArray PicturePropData()
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(4, 4, 16, 16, Qt::darkBlue);
    // Drawing has to be finished before the image is encoded below, so the painter is ended here
    // rather than at the end of the function.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The 10 in front is the length of "TPNGObject", so another class name needs another count.
    QByteArray blob = QByteArray(1, char(10)) + "TPNGObject" + png;
    QByteArray stream = QByteArray(1, char(4)) + "Data" + QByteArray(1, char(10));
    char length[4];
    // The size covers the length byte, the ten letters and the PNG, but not the zero byte added
    // after the blob. A PNG of 100 bytes gives 111, written low byte first on any host.
    qToLittleEndian(static_cast<qint32>(blob.size()), length);
    stream.append(length, 4).append(blob).append('\0');
    return stream.toHex().toUpper();
}

} // namespace

QByteArray Template()
{
    const QByteArray memo =
        "Font.Charset=\"1\" Font.Color=\"0\" Font.Height=\"-13\" Font.Name=\"Arial\" Font.Style=\"0\"";
    // The tests look for the exact text BottomMargin="10"> to add columns to the page. If the end
    // of the page tag changes, their replacement finds nothing and leaves the layout as it was,
    // without an error.
    QByteArray t =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
        "<TfrxReport Version=\"6.9.3\" DotMatrixReport=\"False\" ReportOptions.Name=\"Lista\" "
        "ScriptLanguage=\"PascalScript\" ScriptText.Text=\"begin&#13;&#10;  ShowMessage('x');&#13;&#10;end.\">\r\n"
        "  <Datasets>\r\n    <item DataSet=\"frxDBDataset1\" DataSetName=\"Customers\"/>\r\n  </Datasets>\r\n"
        "  <Variables>\r\n    <item Name=\" Raport\"/>\r\n    <item Name=\"Tytul\" Value=\"'Lista klientów'\"/>\r\n"
        "  </Variables>\r\n"
        "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>\r\n"
        "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
        "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\r\n";
    // The variable's value is itself a quoted string expression, so the title prints Lista
    // klientów without the quotes.
    t += "    <TfrxReportTitle Name=\"ReportTitle1\" Height=\"30\" Top=\"18.89765\" Width=\"718.1107\">\r\n"
         "      <TfrxMemoView Name=\"mmoTitle\" Left=\"0\" Top=\"0\" Width=\"718\" Height=\"26\" " +
         memo + " HAlign=\"haCenter\" Text=\"[Tytul]\"/>\r\n    </TfrxReportTitle>\r\n";
    t += "    <TfrxPageHeader Name=\"PageHeader1\" Height=\"22\" Top=\"60\" Width=\"718.1107\">\r\n"
         "      <TfrxMemoView Name=\"mmoNameHeader\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" " +
         memo +
         " Frame.Typ=\"8\" Text=\"Nazwisko\"/>\r\n"
         "      <TfrxMemoView Name=\"mmoAmountHeader\" Left=\"200\" Top=\"0\" Width=\"120\" Height=\"20\" " +
         memo + " Frame.Typ=\"8\" HAlign=\"haRight\" Text=\"Kwota\"/>\r\n    </TfrxPageHeader>\r\n";
    // A group lasts while the condition's value stays the same, which is why the rows come sorted
    // by city. The tests also replace this exact Condition text to start a page per group.
    t += "    <TfrxGroupHeader Name=\"GroupHeader1\" Height=\"24\" Top=\"100\" Width=\"718.1107\" "
         "Condition=\"Customers.&#34;City&#34;\">\r\n"
         "      <TfrxMemoView Name=\"mmoCity\" Left=\"0\" Top=\"2\" Width=\"400\" Height=\"20\" " +
         memo + " Text=\"Miasto: [Customers.&#34;City&#34;]\"/>\r\n    </TfrxGroupHeader>\r\n";
    // The band is 40 high to hold the QR code of 38. The note is only 20 high in the design and
    // depends on its stretch mode to fill the band or grow with its text.
    t += "    <TfrxMasterData Name=\"MasterData1\" Height=\"40\" Top=\"140\" Width=\"718.1107\" "
         "DataSet=\"frxDBDataset1\" DataSetName=\"Customers\" RowCount=\"0\" Stretched=\"True\">\r\n"
         "      <TfrxMemoView Name=\"dbmmoName\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" " +
         memo +
         " Text=\"[Customers.&#34;Name&#34;]\"/>\r\n"
         "      <TfrxMemoView Name=\"dbmmoAmount\" Left=\"200\" Top=\"0\" Width=\"120\" Height=\"20\" " +
         memo +
         " HAlign=\"haRight\" DisplayFormat.FormatStr=\"%2.2n\" DisplayFormat.Kind=\"fkNumeric\" "
         "Text=\"[Customers.&#34;Amount&#34;]\"/>\r\n"
         "      <TfrxCheckBoxView Name=\"chkPaid\" Left=\"340\" Top=\"2\" Width=\"16\" Height=\"16\" CheckColor=\"0\" "
         "CheckStyle=\"csCheck\" DataField=\"Paid\" DataSet=\"frxDBDataset1\" DataSetName=\"Customers\"/>\r\n"
         "      <TfrxBarcode2DView Name=\"qrName\" Left=\"380\" Top=\"0\" Width=\"38\" Height=\"38\" "
         "BarType=\"bcCodeQR\" "
         "Expression=\"Customers.&#34;Name&#34;\" HexData=\"\"/>\r\n"
         "      <TfrxPictureView Name=\"imgLogo\" Left=\"440\" Top=\"0\" Width=\"30\" Height=\"30\" "
         "Picture.PropData=\"" +
         PicturePropData() +
         "\"/>\r\n"
         "      <TfrxMemoView Name=\"mmoNote\" Left=\"480\" Top=\"0\" Width=\"230\" Height=\"20\" " +
         memo +
         " StretchMode=\"smMaxHeight\" Text=\"[Customers.&#34;Note&#34;]\"/>\r\n"
         "    </TfrxMasterData>\r\n";
    // The memo is 320 wide and aligned right, so the total ends where the amount column does (200
    // + 120).
    t += "    <TfrxGroupFooter Name=\"GroupFooter1\" Height=\"24\" Top=\"200\" Width=\"718.1107\">\r\n"
         "      <TfrxMemoView Name=\"mmoAmountGroupF\" Left=\"0\" Top=\"0\" Width=\"320\" Height=\"20\" " +
         memo +
         " HAlign=\"haRight\" Text=\"Suma miasta: [SUM(&#60;Customers.&#34;Amount&#34;&#62;,MasterData1) "
         "#n%2,2f]\"/>\r\n"
         "    </TfrxGroupFooter>\r\n";
    t += "    <TfrxReportSummary Name=\"ReportSummary1\" Height=\"24\" Top=\"240\" Width=\"718.1107\">\r\n"
         "      <TfrxMemoView Name=\"mmoAmountSum\" Left=\"0\" Top=\"0\" Width=\"320\" Height=\"20\" " +
         memo +
         " HAlign=\"haRight\" Text=\"Razem: [SUM(&#60;Customers.&#34;Amount&#34;&#62;,MasterData1) #n%2,2f]\"/>\r\n"
         "    </TfrxReportSummary>\r\n";
    t += "    <TfrxPageFooter Name=\"PageFooter1\" Height=\"22\" Top=\"280\" Width=\"718.1107\">\r\n"
         "      <TfrxMemoView Name=\"mmoPage\" Left=\"600\" Top=\"0\" Width=\"118\" Height=\"20\" " +
         memo + " HAlign=\"haRight\" Text=\"[Page#] / [TotalPages#]\"/>\r\n    </TfrxPageFooter>\r\n";
    t += "  </TfrxReportPage>\r\n</TfrxReport>\r\n";
    return t;
}

// Row numbers run on across the cities: with 30 rows per city Gdańsk has 1 to 30 and Kraków 31 to
// 60. With none per city only the header line is returned.
QByteArray CustomersCsv(int aRowsPerCity)
{
    QByteArray csv = "City,Name,Amount,Paid,Note\r\n";
    const char *cities[] = {"Gdańsk", "Kraków", "Poznań"};
    int n = 0;
    for (const char *city : cities)
        for (int i = 0; i < aRowsPerCity; ++i) {
            ++n;
            // Row n costs n * 10 + 0.5, so row 1 has 10.5 and row 90 has 900.5. Row 2 leaves the
            // field empty to give a null amount.
            const QByteArray amount = n == 2 ? QByteArray() : QByteArray::number(n * 10) + ".5";
            // Odd rows are paid. The note of row 3 contains commas and therefore stands in quotes,
            // or it would be read as several fields.
            csv += QByteArray(city) + ",Klient" + QByteArray::number(n) + "," + amount + "," +
                   (n % 2 ? "True" : "False") + "," +
                   (n == 3 ? "\"Uwaga, długa notatka, która nie mieści się w "
                             "jednym wierszu i musi się rozciągnąć\""
                           : "") +
                   "\r\n";
        }
    return csv;
}

} // namespace ListReport
