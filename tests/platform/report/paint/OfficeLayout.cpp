/*
 * Returns a fixed report layout and the two small CSV tables it is meant to print. The parts are
 * tied together by text alone: the layout names the data sets Orders and Items and their columns,
 * and links items to orders by OrderId=Id. A change to a name, a key or a total in one constant
 * therefore changes what the others produce. Nothing is computed or kept between calls, so the
 * functions can be called in any order.
 */
#include "OfficeLayout.h"

namespace OfficeLayout {

// The custom delimiter frx is needed because the text of mmoCustomer ends in a bracket followed by
// a quote, which would close a plain raw string early. The XML declaration follows the opening
// bracket directly, as nothing may stand before it, not even a line break. Inside attributes,
// quotes and angle brackets are written as character references. The title's expressions come to
// "tak" and "ABC-42", and the joined cell spans both columns of 150, the full table width of 300.
QByteArray Template()
{
    return QByteArrayLiteral(R"frx(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9.3" ReportOptions.Name="Próba">
  <Datasets>
    <item DataSet="dsOrders" DataSetName="Orders"/>
    <item DataSet="dsItems" DataSetName="Items"/>
  </Datasets>
  <Variables>
    <item Name="Prog" Value="10"/>
  </Variables>
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMemoView Name="mmoStamp" Left="500" Top="900" Width="200" Height="20" Font.Height="-13" Font.Name="Arial" Text="Pieczęć urzędu"/>
    <TfrxMemoView Name="mmoSide" Left="690" Top="300" Width="24" Height="300" Font.Height="-13" Font.Name="Arial" Rotation="90" Text="TEKST PIONOWY"/>
    <TfrxReportTitle Name="ReportTitle1" Height="160" Top="18.89765" Width="718.1107">
      <TfrxMemoView Name="mmoTitle" Left="0" Top="0" Width="500" Height="20" Font.Height="-13" Font.Name="Arial" Text="Zamówienia [IIF(2 &#62; 1, 'tak', 'nie')] [UpperCase('abc') + '-' + IntToStr(7 * 6)]"/>
      <TfrxBarCodeView Name="bcRot" Left="550" Top="0" Width="60" Height="150" BarType="bcCode128" Rotation="90" Text="ABC-12345" ShowText="False"/>
      <TfrxTableObject Name="Table1" Left="0" Top="30" Width="300" Height="50">
        <TfrxTableColumn Name="TableColumn1" Width="150"/>
        <TfrxTableColumn Name="TableColumn2" Width="150"/>
        <TfrxTableRow Name="TableRow1" Height="25">
          <TfrxTableCell Name="TableCell1" Text="Komórka A1" Frame.Typ="15"/>
          <TfrxTableCell Name="TableCell2" Text="Komórka B1" Frame.Typ="15"/>
        </TfrxTableRow>
        <TfrxTableRow Name="TableRow2" Height="25">
          <TfrxTableCell Name="TableCell3" ColSpan="2" Text="Scalona [1+2]" Frame.Typ="15"/>
        </TfrxTableRow>
      </TfrxTableObject>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="24" Top="200" Width="718.1107" DataSet="dsOrders" DataSetName="Orders" Filter="&#60;Orders.&#34;Total&#34;&#62; &#62; 0">
      <TfrxMemoView Name="mmoCustomer" Left="0" Top="0" Width="300" Height="20" Text="[Orders.&#34;Customer&#34;] ([Orders.&#34;City&#34;])"/>
      <TfrxMemoView Name="mmoTotal" Left="300" Top="0" Width="100" Height="20" Text="[Orders.&#34;Total&#34;]" Highlight.Condition="Value &#62; 100" Highlight.Font.Color="255" Highlight.Font.Style="1"/>
    </TfrxMasterData>
    <TfrxDetailData Name="DetailData1" Height="20" Top="240" Width="718.1107" DataSet="dsItems" DataSetName="Items" MasterFields="OrderId=Id">
      <TfrxMemoView Name="mmoItem" Left="20" Top="0" Width="200" Height="18" Text="- [Items.&#34;Item&#34;] x [Items.&#34;Qty&#34;]"/>
    </TfrxDetailData>
    <TfrxReportSummary Name="ReportSummary1" Height="60" Top="300" Width="718.1107" Stretched="True">
      <TfrxMemoView Name="mmoLong" Left="0" Top="0" Width="150" Height="18" StretchMode="smActualHeight" Text="Długi tekst który się rozciąga na kilka wierszy w wąskiej ramce notatki"/>
      <TfrxMemoView Name="mmoBelow" Left="0" Top="20" Width="300" Height="18" Text="Pod spodem"/>
      <TfrxSubreport Name="Subreport1" Left="320" Top="0" Width="300" Height="40" Page="Page2"/>
    </TfrxReportSummary>
    <TfrxOverlay Name="Overlay1" Height="40" Top="500" Width="718.1107">
      <TfrxMemoView Name="mmoOverlay" Left="100" Top="0" Width="400" Height="30" Text="KOPIA"/>
    </TfrxOverlay>
  </TfrxReportPage>
  <TfrxReportPage Name="Page2">
    <TfrxMasterData Name="MasterData2" Height="20" Top="20" Width="300" DataSet="dsItems" DataSetName="Items">
      <TfrxMemoView Name="mmoSub" Left="0" Top="0" Width="300" Height="18" Text="Pozycja: [Items.&#34;Item&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)frx");
}

// The totals are chosen for the layout's conditions. The filter "greater than 0" drops order 2 and
// keeps 1 and 3; the highlight "greater than 100" applies to 120.50 but not to 35.25.
QByteArray OrdersCsv()
{
    return QByteArrayLiteral("Id,Customer,City,Total\n"
                             "1,Anna Nowak,Gdańsk,120.50\n"
                             "2,Jan Kowalski,Kraków,0\n"
                             "3,Ewa Lis,Gdańsk,35.25\n");
}

// The item of order 3 stands before that of order 2, so the rows are not sorted by the linking
// column. Under the filtered orders the detail band has Pióro and Zeszyt for order 1 and Ołówek
// for order 3. Gumka belongs to the order that is filtered out, so it can appear only in the
// subreport, whose band has no link to the orders.
QByteArray ItemsCsv()
{
    return QByteArrayLiteral("OrderId,Item,Qty\n"
                             "1,Pióro,2\n"
                             "1,Zeszyt,5\n"
                             "3,Ołówek,1\n"
                             "2,Gumka,3\n");
}

} // namespace OfficeLayout
