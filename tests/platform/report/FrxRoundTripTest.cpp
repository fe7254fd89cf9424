// Templates of every engine generation, written by the rules of the engine's files, read and
// written back: the bytes, and so every element and attribute, come back as they were.
#include "FrxFixtures.h"

#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "platform/report/ReportErrors.h"

#include <gtest/gtest.h>

namespace {

// Builds sample report files in memory and checks that reading one with ReadFrxXml and writing it
// with WriteFrxXml gives the same bytes. Generations() holds what differs between engine
// generations, Template() turns one entry into a complete file, and ExpectRoundTrip() reads,
// writes, compares and reads again, with ExpectSameTree() comparing the two trees. Other tests
// carry small handwritten files for cases the templates lack: control characters, unknown
// elements, inherited reports, code pages and malformed input. Several of them also load the bytes
// with ReadFrxReport, to check that typed objects decode and change values by the conventions of
// the file they came from.
struct TGeneration
{
    const char *Label;
    QByteArray Prolog;
    QByteArray Break;
    // Starts with a space, because Template() appends it directly after the element name.
    QByteArray RootAttributes;
    QByteArray Lists; // child elements before the pages (5.x on)
    // A bare element: Template() adds its indent and line break, whereas Lists brings its own.
    QByteArray DataPage;
    QByteArray MemoText;   // the memo's text attribute
    // Starts with a space and ends without one, since it is placed between two attributes of the
    // memo.
    QByteArray FrameExtra; // 6.x per-side frame lines
    // The decimal separator that Template() puts into the fractional numbers.
    char Separator;
};

// The layout has to be exactly what the writer produces (two spaces per level, one Break after
// each element, no space before "/>"), because the result is compared byte for byte.
QByteArray Template(const TGeneration &g)
{
    const QByteArray br = g.Break;
    const char sep = g.Separator;
    // Takes its argument by value because replace() works in place. With ',' the text "18.89765"
    // becomes "18,89765". Only numbers go through it, so dots in names such as Font.Height stay.
    auto num = [sep](QByteArray text) { return text.replace('.', sep); };
    QByteArray xml = g.Prolog + br;
    xml += "<TfrxReport" + g.RootAttributes + ">" + br;
    // An empty list adds nothing, not even a line break, so a generation without lists leaves no
    // blank line before its pages.
    if (!g.Lists.isEmpty())
        xml += g.Lists;
    if (!g.DataPage.isEmpty())
        xml += "  " + g.DataPage + br;
    xml += "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\""
           " RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">" +
           br;
    xml += "    <TfrxMasterData Name=\"MasterData1\" Height=\"" + num("18.89765") + "\" Left=\"0\" Top=\"" +
           num("102.04731") + "\" Width=\"" + num("718.1107") +
           "\" DataSet=\"frxDBDataset1\" DataSetName=\"Customers\""
           " RowCount=\"0\">" +
           br;
    // The Top value has an exponent, so reading must cope with "-2.685E-5" as well as "-2,685E-5".
    // FileConventionsAreRead checks the number it gives.
    xml += "      <TfrxMemoView Name=\"Memo1\" Left=\"" + num("3.77953") + "\" Top=\"" + num("-2.685E-5") +
           "\" Width=\"" + num("94.48825") + "\" Height=\"" + num("18.89765") +
           "\" Font.Charset=\"1\""
           " Font.Color=\"0\" Font.Height=\"-13\" Font.Name=\"Arial\" Font.Style=\"1\" Frame.Typ=\"15\"" +
           g.FrameExtra + " HAlign=\"haCenter\" " + g.MemoText +
           "=\"[Customers.&#34;Company&#34;]&#13;&#10;&#60;x&#62;\"/>" + br;
    // Whole numbers carry no separator and are therefore the same in every generation.
    xml += "      <TfrxCheckBoxView Name=\"CheckBox1\" Left=\"200\" Top=\"0\" Width=\"18\" Height=\"18\""
           " CheckColor=\"0\" CheckStyle=\"csCheck\" DataField=\"Paid\" DataSet=\"frxDBDataset1\"/>" +
           br;
    xml += "    </TfrxMasterData>" + br;
    xml += "    <TfrxGroupHeader Name=\"GroupHeader1\" Height=\"22\" Top=\"60\" Width=\"" + num("718.1107") +
           "\" Condition=\"Customers.&#34;Company&#34;\" StartNewPage=\"True\"/>" + br;
    xml += "  </TfrxReportPage>" + br;
    xml += "</TfrxReport>" + br;
    return xml;
}

const QByteArray Utf8Decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const QByteArray StandaloneDecl = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";

// The 3.x and 4.x entries keep their data sets and variables in this hex attribute of the root;
// the later ones have them as child elements in Lists. Style has no items, which covers an empty
// list.
QByteArray OldPropData()
{
    return FrxFixtures::PropDataHex({{"Datasets", {" DataSet=\"DM.MONEYREPORT\" DataSetName=\"MONEYREPORT\""}},
                                     {"Variables", {" Name=\" Group\"", " Name=\"Title\" Value=\"'Raport'\""}},
                                     {"Style", {}}});
}

// The order of the entries matters: FileConventionsAreRead pairs them by index with its expected
// values.
std::vector<TGeneration> Generations()
{
    const QByteArray lists5 = "  <Datasets>\r\n    <item DataSet=\"frxDBDataset1\" DataSetName=\"Customers\"/>\r\n"
                              "  </Datasets>\r\n  <Variables>\r\n    <item Name=\" Group\"/>\r\n"
                              "    <item Name=\"X\" Value=\"expr\"/>\r\n  </Variables>\r\n";
    // The 6.x entry breaks lines with "\n" alone. With the lists left at "\r\n" that file would
    // mix two kinds of line break, and no single LineBreak could describe it.
    QByteArray lists5Lf = lists5;
    lists5Lf.replace("\r\n", "\n");
    const QByteArray dataPage = "<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>";
    return {
        {"3.x",
         Utf8Decl,
         "\r\n",
         " Name=\"\" DotMatrixReport=\"False\" IniFile=\"\\Software\\Fast Reports\" "
         "ReportOptions.CreateDate=\"38339.7290485532\""
         " ScriptLanguage=\"PascalScript\" ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\" PropData=\"" +
             OldPropData() + "\"",
         {},
         {},
         "Memo.Text",
         {},
         '.'},
        {"4.x",
         Utf8Decl,
         "\r\n",
         " Version=\"4.15.6\" DotMatrixReport=\"False\" PreviewOptions.Buttons=\"4095\" PreviewOptions.Zoom=\"1\""
         " ReportOptions.LastChange=\"45462,4646953819\" PropData=\"" +
             OldPropData() + "\"",
         {},
         dataPage,
         "Text",
         {},
         ','},
        {"5.x",
         StandaloneDecl,
         "\r\n",
         " Version=\"5.6.8\" DotMatrixReport=\"False\" PrintOptions.Printer=\"Domyślna\" "
         "PrintOptions.PrintOnSheet=\"0\""
         " ReportOptions.Name=\"Lista\" ScriptLanguage=\"PascalScript\" ScriptText.Text=\"\"",
         lists5,
         dataPage,
         "Text",
         {},
         '.'},
        {"6.x", StandaloneDecl, "\n",
         " Version=\"6.9.3\" ReportOptions.Description.Text=\"Zestawienie &#34;roczne&#34;\"", lists5Lf, dataPage,
         "Text", " Frame.LeftLine.Color=\"255\" Frame.TopLine.Style=\"fsDot\"", ','},
        {"2022.x", StandaloneDecl, "\r\n", " Version=\"2022.2.8\" IniFile=\"\\Software\\Fast Reports\"", lists5,
         dataPage, "Text", " Frame.LeftLine.Color=\"255\"", '.'},
    };
}

// The tree, element by element and attribute by attribute (names and value bytes).
void ExpectSameTree(const TfrxComponent &aExpected, const TfrxComponent &aActual)
{
    // An ASSERT leaves only the current call. After a mismatch in one child, the loop in the
    // caller still goes on to compare its siblings.
    ASSERT_EQ(aExpected.ElementName(), aActual.ElementName());
    // Must be fatal: the loop below uses the expected count to index the actual attributes.
    ASSERT_EQ(aExpected.Attributes().size(), aActual.Attributes().size()) << aExpected.ElementName().toStdString();
    for (size_t i = 0; i < aExpected.Attributes().size(); ++i) {
        // Compared by position, so a changed attribute order fails too, even when the names and
        // values are the same.
        EXPECT_EQ(aExpected.Attributes()[i].Name, aActual.Attributes()[i].Name);
        EXPECT_EQ(aExpected.Attributes()[i].Value, aActual.Attributes()[i].Value);
    }
    // Fatal for the same reason as the attribute count, since the children are also indexed in
    // pairs.
    ASSERT_EQ(aExpected.Children().size(), aActual.Children().size()) << aExpected.ElementName().toStdString();
    for (size_t i = 0; i < aExpected.Children().size(); ++i)
        ExpectSameTree(*aExpected.Children()[i], *aActual.Children()[i]);
}

void ExpectRoundTrip(const QByteArray &aBytes)
{
    const std::unique_ptr<TfrxComponent> first = ReadFrxXml(aBytes);
    const QByteArray written = WriteFrxXml(*first);
    // Finds the first byte that differs, so that a failure shows a short excerpt and its offset
    // instead of two whole files.
    qsizetype at = 0;
    while (at < written.size() && at < aBytes.size() && written[at] == aBytes[at])
        ++at;
    // This still compares everything. With equal files the offset is the full size and both
    // excerpts are empty; if one file is only the beginning of the other, the excerpt of the
    // longer one is not empty and the check fails.
    EXPECT_EQ(written.mid(at, 60).toStdString(), aBytes.mid(at, 60).toStdString()) << "at byte " << at;
    // Equal capacity and size show that the buffer was reserved at its exact length; growing by
    // appending would normally leave spare room.
    EXPECT_EQ(written.capacity(), written.size()) << "the file is counted before it is written";
    // The tree read from the written bytes is a temporary that lives until the call returns, so
    // passing a reference to it is fine.
    ExpectSameTree(*first, *ReadFrxXml(written));
}

TEST(FrxRoundTrip, EveryGenerationComesBackByteForByte)
{
    for (const TGeneration &generation : Generations()) {
        // Adds the label to the failures reported inside the helpers, which could not otherwise
        // tell which generation they were checking.
        SCOPED_TRACE(generation.Label);
        ExpectRoundTrip(Template(generation));
    }
}

TEST(FrxRoundTrip, ControlCharacterReferencesAndTrailerComeBack)
{
    // ExpectRoundTrip() does not fit here: "&#x1F;" is written back as "&#31;", so the bytes
    // differ although the value is the same.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<TfrxReport Version=\"6.9.3\" Note=\"a&#20;b&#0;&#x1F;\">\r\n"
                             "  <TfrxReportPage Name=\"Page1\" Text=\"&#9;&#13;&#10;&#38;\"/>\r\n"
                             "  <Remark>x&#17;y</Remark>\r\n"
                             "</TfrxReport>\r\n"
                             "[Form4]\r\n";
    const std::unique_ptr<TfrxComponent> root = ReadFrxXml(bytes);
    // The literal is split because "\x14b" would be read as one longer hex escape. The length 5
    // (a, 0x14, b, 0, 0x1F) is needed since the constructor would otherwise stop at the zero byte
    // and keep only three.
    EXPECT_EQ(*root->RawProp(u"Note"), QByteArray("a\x14"
                                                  "b\0\x1F",
                                                  5));
    // The trailer begins right after the closing tag of the root, so the line break there belongs
    // to it.
    EXPECT_EQ(root->FileInfo()->Trailer, QByteArray("\r\n[Form4]\r\n"));
    const QByteArray written = WriteFrxXml(*root);
    EXPECT_TRUE(written.contains("Note=\"a&#20;b&#0;&#31;\"")) << written.toStdString();
    EXPECT_TRUE(written.contains("<Remark>x&#17;y</Remark>")) << written.toStdString();
    EXPECT_EQ(written.capacity(), written.size()) << "references and the trailer are counted as written";
    ExpectSameTree(*root, *ReadFrxXml(written));
}

TEST(FrxRoundTrip, FileConventionsAreRead)
{
    struct TCase
    {
        const char *Label;
        QChar Separator;
        QByteArray Break;
        TfrxStringEncoding Strings;
    };
    const std::vector<TGeneration> generations = Generations();
    // Must stay in the order of Generations(), as entry i is checked against generation i. The
    // three string encodings follow the generation: all strings in a code page, all but texts,
    // then everything in UTF-8.
    const TCase cases[] = {
        {"3.x", '.', "\r\n", TfrxStringEncoding::Ansi},    {"4.x", ',', "\r\n", TfrxStringEncoding::AnsiExceptText},
        {"5.x", '.', "\r\n", TfrxStringEncoding::Utf8},    {"6.x", ',', "\n", TfrxStringEncoding::Utf8},
        {"2022.x", '.', "\r\n", TfrxStringEncoding::Utf8},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Label);
        // In the 6.x template commas occur only in the element numbers, so its separator has to be
        // recognised from those.
        const std::unique_ptr<TfrxReport> report = ReadFrxReport(Template(generations[i]));
        EXPECT_EQ(report->FileInfo()->DecimalSeparator, cases[i].Separator);
        EXPECT_EQ(report->FileInfo()->LineBreak, cases[i].Break);
        EXPECT_EQ(report->FileInfo()->Strings, cases[i].Strings);
        // Asked for in lower case although the file says "Memo1": object names are found in any
        // letter case.
        auto *memo = dynamic_cast<TfrxMemoView *>(report->FindObject(u"memo1"));
        ASSERT_NE(memo, nullptr);
        // The same call serves 3.x, where the attribute is Memo.Text, and the later generations,
        // where it is Text. The references come out decoded, for example "&#34;" as a quote and
        // "&#13;&#10;" as a line break.
        EXPECT_EQ(memo->Text(), QStringLiteral("[Customers.\"Company\"]\r\n<x>"));
        EXPECT_DOUBLE_EQ(memo->Top(), -2.685E-5);
        // A value set is written with the file's separator.
        memo->SetLeft(7.5);
        // Gives "7,5" for 4.x and 6.x and "7.5" for the others.
        EXPECT_EQ(*memo->RawProp(u"Left"), QByteArray("7") + QByteArray(1, cases[i].Separator.toLatin1()) + "5");
    }
}

TEST(FrxRoundTrip, UnknownElementsAttributesAndTrailerStay)
{
    // Zeta stands before Alpha on purpose: a writer that sorted attributes would be caught by it.
    const QByteArray bytes =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
        "<TfrxReport Version=\"6.9.3\" FutureOption=\"x\">\r\n"
        "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\">\r\n"
        "    <TfrxADODatabase Name=\"ADODatabase1\" DatabaseName=\"Provider=SQLOLEDB\" LoginPrompt=\"False\"/>\r\n"
        "  </TfrxDataPage>\r\n"
        "  <TfrxReportPage Name=\"Page1\" Zeta=\"1\" Alpha=\"2\">\r\n"
        "    <TfrxReportTitle Name=\"ReportTitle1\" Height=\"40\" Top=\"18.89765\" Width=\"718.1107\">\r\n"
        "      <TfrxGaugeView Name=\"Gauge1\" Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\" Kind=\"gkCircle\">\r\n"
        "        <Scale Min=\"0\" Max=\"100\"/>\r\n"
        "      </TfrxGaugeView>\r\n"
        "      <TfrxDBCrossView Name=\"DBCross1\" RowFields.Text=\"a\" PropData=\"3C63726F73733E\"/>\r\n"
        "      <TfrxRichView Name=\"Rich1\" PropData=\"0852696368546578740A\"/>\r\n"
        "    </TfrxReportTitle>\r\n"
        "  </TfrxReportPage>\r\n"
        "</TfrxReport>\r\n"
        "[Form4.TfrxObjectInspector]\r\nSplitPos=75\r\n";
    // Checks the untouched bytes first, so a failure further down can only come from the typed
    // report or the change made to it.
    ExpectRoundTrip(bytes);
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(bytes);
    EXPECT_EQ(report->FileInfo()->Trailer, QByteArray("\r\n[Form4.TfrxObjectInspector]\r\nSplitPos=75\r\n"));
    TfrxComponent *gauge = report->FindObject(u"Gauge1");
    ASSERT_NE(gauge, nullptr);
    // Even with attributes and children of its own, the gauge is read as a view, so its geometry
    // can be set like that of any other view.
    EXPECT_NE(dynamic_cast<TfrxView *>(gauge), nullptr);
    // Scale has no Name, so it is reached by its element name rather than with FindObject().
    EXPECT_EQ(gauge->ChildElement(u"Scale")->Prop(u"Max"), QStringLiteral("100"));
    // A changed object keeps its place and its neighbours' attribute order.
    gauge->SetWidth(30);
    const QByteArray written = WriteFrxXml(*report);
    // Width goes from 3 to 30 between Top and Height; a setter that removed and re-added the
    // attribute would move it to the end.
    EXPECT_TRUE(written.contains("<TfrxGaugeView Name=\"Gauge1\" Left=\"1\" Top=\"2\" Width=\"30\" Height=\"4\" "
                                 "Kind=\"gkCircle\">"));
    EXPECT_TRUE(written.contains("<TfrxReportPage Name=\"Page1\" Zeta=\"1\" Alpha=\"2\">"));
}

TEST(FrxRoundTrip, InheritedReportKeepsItsParentAndTypesByDepth)
{
    // Every inherited element has the same tag, so its type has to come from its depth: the root
    // is the report, then page, band and view. The memo with a tag of its own shows that both
    // kinds can sit side by side in one band.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<inherited ParentReport=\"RelBase.fr3\" ReportOptions.LastChange=\"44000,5\">\r\n"
                             "  <inherited Name=\"Page1\">\r\n"
                             "    <inherited Name=\"PageHeader1\" Height=\"60,5\">\r\n"
                             "      <inherited Name=\"mmoTitle\" Width=\"300\"/>\r\n"
                             "      <TfrxMemoView Name=\"mmoExtra\" Left=\"10\" Top=\"0\" Width=\"50\" Height=\"20\" "
                             "Text=\"Nowy\"/>\r\n"
                             "    </inherited>\r\n"
                             "  </inherited>\r\n"
                             "</inherited>\r\n";
    ExpectRoundTrip(bytes);
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(bytes);
    EXPECT_TRUE(report->IsInherited());
    EXPECT_EQ(report->ParentReport(), QStringLiteral("RelBase.fr3"));
    // Fatal, because the next lines index the first page and then its first band.
    ASSERT_EQ(report->DesignPages().size(), 1u);
    ASSERT_EQ(report->DesignPages()[0]->Bands().size(), 1u);
    // "60,5" must be read with the comma as decimal separator to give 60.5.
    EXPECT_DOUBLE_EQ(report->DesignPages()[0]->Bands()[0]->Height(), 60.5);
    EXPECT_NE(dynamic_cast<TfrxView *>(report->FindObject(u"MMOTITLE")), nullptr);
    EXPECT_NE(dynamic_cast<TfrxMemoView *>(report->FindObject(u"mmoExtra")), nullptr);
    EXPECT_EQ(report->FileInfo()->DecimalSeparator, QLatin1Char(','));
}

TEST(FrxRoundTrip, AnsiAttributesOfA4xFileStayAndDecodeInTheirCodePage)
{
    // DataSetName in cp1256 (Arabic), the memo text in UTF-8, as 4.x engines wrote them.
    const QByteArray arabic = "\xC7\xE1\xDA\xE3\xE1\xC7\xC1"; // "العملاء"
    // One file holds two encodings: the Author and DataSetName bytes are not valid UTF-8, while
    // the memo text is. Decoding the whole file as UTF-8 would lose the former, so values have to
    // be kept as raw bytes.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<TfrxReport Version=\"4.12\" ReportOptions.Author=\"\xC3\xE4\xC7\">\r\n"
                             "  <TfrxReportPage Name=\"Page1\">\r\n"
                             "    <TfrxMasterData Name=\"MasterData1\" DataSetName=\"" +
                             arabic +
                             "\">\r\n"
                             "      <TfrxMemoView Name=\"Memo1\" Text=\"Zażółć\"/>\r\n"
                             "    </TfrxMasterData>\r\n"
                             "  </TfrxReportPage>\r\n"
                             "</TfrxReport>\r\n";
    ExpectRoundTrip(bytes);
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(bytes);
    // The prolog says utf-8, so the code page must be supplied from outside. Setting it after
    // reading is early enough, because the strings are decoded when they are asked for.
    report->FileInfo()->CodePage = "windows-1256";
    auto *band = dynamic_cast<TfrxBand *>(report->FindObject(u"MasterData1"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->DataSetName(), QString::fromUtf8("العملاء"));
    // Decoding the value must leave the stored bytes as they were.
    EXPECT_EQ(*band->RawProp(u"DataSetName"), arabic);
    auto *memo = dynamic_cast<TfrxMemoView *>(report->FindObject(u"Memo1"));
    EXPECT_EQ(memo->Text(), QString::fromUtf8("Zażółć"));
    // New values go out as the engine of that file wrote them: texts in UTF-8, other strings in the
    // code page.
    band->SetProp(QStringLiteral("DataSetName"), QString::fromUtf8("العملاء"));
    // Seven letters make the same seven bytes again; in UTF-8 they would take fourteen.
    EXPECT_EQ(*band->RawProp(u"DataSetName"), arabic);
    memo->SetText(QString::fromUtf8("عربي"));
    // Four letters make eight bytes here, as texts of a 4.x file stay in UTF-8 whatever the code
    // page is.
    EXPECT_EQ(*memo->RawProp(u"Text"), QString::fromUtf8("عربي").toUtf8());
}

TEST(FrxRoundTrip, EarlyFileKeepsItsAnsiMemoText)
{
    const QByteArray gbk = "\xD6\xD0\xCE\xC4"; // "中文"
    // The root has no Version and the text is in Memo.Text, as in the 3.x template. Here the memo
    // text itself is in the code page, unlike in a 4.x file.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<TfrxReport Name=\"\">\r\n"
                             "  <TfrxReportPage Name=\"Page1\">\r\n"
                             "    <TfrxReportTitle Name=\"ReportTitle1\">\r\n"
                             "      <TfrxMemoView Name=\"Memo1\" Memo.Text=\"" +
                             gbk +
                             "\"/>\r\n"
                             "    </TfrxReportTitle>\r\n"
                             "  </TfrxReportPage>\r\n"
                             "</TfrxReport>\r\n";
    ExpectRoundTrip(bytes);
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(bytes);
    report->FileInfo()->CodePage = "GBK";
    auto *memo = dynamic_cast<TfrxMemoView *>(report->FindObject(u"Memo1"));
    // Each character takes two bytes in GBK, so the four bytes give two characters.
    EXPECT_EQ(memo->Text(), QString::fromUtf8("中文"));
    memo->SetText(QString::fromUtf8("文"));
    // The new text replaces the value under the attribute name the file already uses; a Text
    // attribute added beside it would leave the memo with two texts.
    EXPECT_FALSE(memo->HasProp(u"Text"));
    EXPECT_EQ(*memo->RawProp(u"Memo.Text"), QByteArray("\xCE\xC4"));
}

TEST(FrxRoundTrip, MalformedInputIsAClearError)
{
    // Four ways to have no usable tree: no bytes at all, no markup, an element closed by the wrong
    // tag, and a prolog with no root element after it.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not xml"), QByteArray("<TfrxReport><a></TfrxReport>"),
                                    QByteArray("<?xml version=\"1.0\"?>")}) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_THROW(ReadFrxXml(bytes), EReportError);
    }
    // This is well-formed XML, so it is the root element that makes ReadFrxReport refuse it:
    // prepared pages are not a template.
    EXPECT_THROW(ReadFrxReport("<preparedreport/>"), EReportError);
}

} // namespace
