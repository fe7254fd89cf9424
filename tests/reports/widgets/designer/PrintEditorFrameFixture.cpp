/*
 * Builds the test data for the designer's tests and reads it back. The layout text and the
 * row-coded picture go in through LoadLayout; after a save the tests give the old and new layout
 * to LayoutDifferences, and turn pixels of a displayed or printed strip back into row numbers with
 * RowOf. RowCodedPicture and RowOf share one colour formula, so a change to either needs the same
 * change in the other.
 */
#include "tests/reports/widgets/designer/PrintEditorFrameFixture.h"

#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"

#include <QBuffer>

// A card-sized page with one band and one object of each kind the designer shows, and the same
// again on a second page behind a subreport.
QByteArray DesignerFixtureLayout(int aPages)
{
    // The root element stays open here so that more pages can be appended. Tests depend on the
    // exact text: one cuts the second page out by searching for its opening tag with the two
    // leading spaces, and others expect positions worked out from these numbers, such as Left
    // 18.89765 shown at 19.
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9.3" ScriptLanguage="PascalScript">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="85.6" PaperHeight="54" PaperSize="256" LeftMargin="5" RightMargin="5" TopMargin="4" BottomMargin="4">
    <TfrxMemoView Name="mmoOnPage" Left="1" Top="1" Width="10" Height="10" Text="outside bands"/>
    <TfrxReportTitle Name="ReportTitle1" Top="0" Width="285.7" Height="173.9">
      <TfrxPictureView Name="fpvPrintPicture" Left="0" Top="0" Width="285" Height="173" Center="True"/>
      <TfrxMemoView Name="mmoName" Left="18.89765" Top="37.7953" Width="120.5" Height="18.89765" Font.Name="Arial" Font.Height="-11" HAlign="haBlock" Text="Jan"/>
      <TfrxMemoView Name="mmoEmpty" Left="18.89765" Top="60" Width="50" Height="15"/>
      <TfrxMemoView Name="mmoCoded" Left="18.89765" Top="80" Width="50" Height="15" Description="Nr@#46; @#x41;@#zz;" Text="ignored"/>
      <TfrxPictureView Name="fpvPhoto" Left="200" Top="10" Width="60" Height="80" Description="Zdjęcie"/>
      <TfrxPictureView Name="fpvLogo" Left="200" Top="100" Width="30" Height="30" Restrictions="[rfDontModify]"/>
      <TfrxBarCodeView Name="bcCard" Left="20" Top="122" Width="100" Height="30" BarType="bcCode128" Description="Kod"/>
      <TfrxCheckBoxView Name="chkAgree" Left="130" Top="120" Width="15" Height="15" Checked="False"/>
      <TfrxShapeView Name="shpBox" Left="150" Top="120" Width="20" Height="20"/>
      <TfrxLineView Name="lnOther" Left="0" Top="160" Width="100" Height="0"/>
      <TfrxSubreport Name="subTerms" Left="130" Top="140" Width="60" Height="20" Page="Page2" Description="Warunki"/>
      <TfrxUnknownView Name="uvSomething" Left="1" Top="1" Width="5" Height="5" Odd="1"/>
    </TfrxReportTitle>
  </TfrxReportPage>
  <TfrxReportPage Name="Page2" PaperWidth="85.6" PaperHeight="54" PaperSize="256">
    <TfrxMasterData Name="MasterData1" Top="10" Width="300" Height="40">
      <TfrxMemoView Name="mmoTerms" Left="0" Top="0" Width="100" Height="20" Text="Warunki"/>
    </TfrxMasterData>
  </TfrxReportPage>
)";
    // Page1 and Page2 are already in the text, so aPages = 1 adds nothing and aPages = 2 adds
    // Page3, three design pages in all. One arg() call fills every %1, which keeps the object
    // names distinct from page to page.
    for (int page = 3; page <= aPages + 1; ++page)
        xml += QStringLiteral("  <TfrxReportPage Name=\"Page%1\"><TfrxMasterData Name=\"MasterData%1\" Top=\"0\" "
                              "Width=\"100\" Height=\"20\"><TfrxMemoView Name=\"mmoP%1\" Left=\"1\" Top=\"1\" "
                              "Width=\"10\" Height=\"10\"/></TfrxMasterData></TfrxReportPage>\n")
                   .arg(page)
                   .toUtf8();
    xml += "</TfrxReport>\n";
    return xml;
}

// A picture whose every row has a colour of its own (red = row / 4, green = row % 4 * 60).
QByteArray RowCodedPicture(int aWidth, int aHeight)
{
    QImage image(aWidth, aHeight, QImage::Format_RGB32);
    // Red holds at most 255, so rows are distinct only up to a height of 1024; row 1024 would look
    // like row 0.
    for (int y = 0; y < aHeight; ++y)
        for (int x = 0; x < aWidth; ++x)
            image.setPixel(x, y, qRgb(y / 4, (y % 4) * 60, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, so the exact colours survive encoding; a lossy format would break the row
    // numbers.
    image.save(&buffer, "PNG");
    return bytes;
}

int RowOf(QRgb aPixel)
{
    // Row 333 is stored as red 83 and green 60, and 83 * 4 + 60 / 60 gives 333 again.
    return qRed(aPixel) * 4 + qGreen(aPixel) / 60;
}

// Every attribute of every element that differs between two layouts, as "object.attribute".
QStringList LayoutDifferences(const QByteArray &aBefore, const QByteArray &aAfter)
{
    // These own the trees that the plain pointers below point into, so they must outlive both
    // vectors.
    std::unique_ptr<TfrxComponent> before = ReadFrxXml(aBefore);
    std::unique_ptr<TfrxComponent> after = ReadFrxXml(aAfter);
    QStringList differences;
    std::vector<TfrxComponent *> left;
    std::vector<TfrxComponent *> right;
    before->ForEach([&left](TfrxComponent &c) {
        left.push_back(&c);
        return true;
    });
    after->ForEach([&right](TfrxComponent &c) {
        right.push_back(&c);
        return true;
    });
    // Elements are paired by position, which means nothing once the counts differ.
    if (left.size() != right.size())
        return {QStringLiteral("element count")};
    for (size_t i = 0; i < left.size(); ++i) {
        QStringList names;
        for (const TfrxAttribute &a : left[i]->Attributes())
            names << a.Name;
        // Adds the names found only on the right, so that an added attribute is reported as well
        // as a removed one.
        for (const TfrxAttribute &a : right[i]->Attributes())
            if (!names.contains(a.Name))
                names << a.Name;
        for (const QString &name : names) {
            const std::optional<QByteArray> l = left[i]->RawProp(name);
            const std::optional<QByteArray> r = right[i]->RawProp(name);
            // Raw values are compared, so the same number written differently counts as a
            // difference. The object goes by its name in the first layout, even if it was renamed.
            if (!l || !r || *l != *r)
                differences << left[i]->Name() + u'.' + name;
        }
    }
    return differences;
}
