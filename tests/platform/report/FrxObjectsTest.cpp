// The typed objects over a template: finding by name and what the printouts set.
#include "FrxFixtures.h"

#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PropStream.h"
#include "platform/report/ReportErrors.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Builds a whole template around the parts a test cares about. aRootExtra goes inside the root's
// start tag, so it must begin with a blank; aLists lands ahead of the pages, and aViews inside the
// title band of Page1. Page2 has no attributes but its name, which lets a test see the default
// paper size.
QByteArray Layout(const QByteArray &aRootExtra, const QByteArray &aLists, const QByteArray &aViews)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport Version=\"6.0\"" + aRootExtra +
           ">\r\n" + aLists +
           "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>\r\n"
           "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\">\r\n"
           "    <TfrxReportTitle Name=\"ReportTitle1\" Height=\"200\" Top=\"18.89765\" Width=\"718.1107\">\r\n" +
           aViews +
           "    </TfrxReportTitle>\r\n"
           "  </TfrxReportPage>\r\n"
           "  <TfrxReportPage Name=\"Page2\"/>\r\n"
           "</TfrxReport>\r\n";
}

TEST(FrxObjects, VariablesOfOldBinaryPropertyDataAreReadAndRewritten)
{
    // Each item is itself a piece of attribute text. " Dane", with a leading blank and no Value,
    // is the entry that has to come out as a category.
    const QByteArray propData =
        FrxFixtures::PropDataHex({{"Datasets", {" DataSet=\"DM.MONEYREPORT\" DataSetName=\"MONEYREPORT\""}},
                                  {"Variables", {" Name=\" Dane\"", " Name=\"Title\" Value=\"'Raport'\""}}});
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(Layout(" PropData=\"" + propData + "\"", {}, {}));
    ASSERT_EQ(report->Datasets().size(), 1u);
    EXPECT_EQ(report->Datasets()[0].DataSet, QStringLiteral("DM.MONEYREPORT"));
    EXPECT_EQ(report->Datasets()[0].DataSetName, QStringLiteral("MONEYREPORT"));
    ASSERT_EQ(report->Variables().size(), 2u);
    EXPECT_TRUE(report->Variables()[0].IsCategory());
    // The lookup ignores case. The single quotes belong to the value and are not stripped.
    EXPECT_EQ(report->Variable(u"title"), QStringLiteral("'Raport'"));

    // "Title" exists and is replaced, while "Date" below is new and has to be added. The double
    // quotes test the escaping, since the value is kept between double quotes inside its item.
    report->SetVariable(QStringLiteral("Title"), QStringLiteral("'Nowy \"tytuł\"'"));
    report->SetVariable(QStringLiteral("Date"), QStringLiteral("'2024-01-01'"));
    EXPECT_FALSE(report->ChildElement(u"Variables")) << "old files keep their variables in the property data";
    // Writing and reading again proves that the changes reached the stored property data and not
    // just the objects in memory.
    const std::unique_ptr<TfrxReport> again = ReadFrxReport(WriteFrxXml(*report));
    EXPECT_EQ(again->Variable(u"Title"), QString::fromUtf8("'Nowy \"tytuł\"'"));
    EXPECT_EQ(again->Variable(u"Date"), QStringLiteral("'2024-01-01'"));
    EXPECT_EQ(again->Datasets().size(), 1u);
    // The rest of the stream (the icon position) is untouched.
    const std::vector<TPropItem> items = ReadPropList(FromHex(*again->RawProp(u"PropData")));
    ASSERT_NE(FindProp(items, "Left"), nullptr);
    EXPECT_EQ(FindProp(items, "Left")->Value.Int, 320);
    // The type is checked along with the number: a writer that picked its own integer size could
    // keep 320 and still change the bytes.
    EXPECT_EQ(FindProp(items, "Left")->Value.Type, TPropValueType::vaInt16);
}

TEST(FrxObjects, VariablesOfNewerFilesAreChildElements)
{
    struct TCase
    {
        const char *Label;
        QByteArray Lists;
    };
    // The second case has neither list elements nor property data, so the first SetVariable has to
    // create the list.
    const TCase cases[] = {
        {"with lists",
         "  <Datasets>\r\n    <item DataSet=\"frxDBDataset1\" DataSetName=\"Customers\"/>\r\n  </Datasets>\r\n"
         "  <Variables>\r\n    <item Name=\" Group\"/>\r\n    <item Name=\"X\" Value=\"1\"/>\r\n"
         "  </Variables>\r\n"},
        {"without lists", {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const std::unique_ptr<TfrxReport> report = ReadFrxReport(Layout({}, c.Lists, {}));
        // In the first case "x" must replace the existing "X" and not add a second variable; the
        // lookup by "X" below would otherwise still find 1.
        report->SetVariable(QStringLiteral("x"), QStringLiteral("2"));
        report->SetVariable(QStringLiteral("Y"), QStringLiteral("'tekst'"));
        const std::unique_ptr<TfrxReport> again = ReadFrxReport(WriteFrxXml(*report));
        EXPECT_EQ(again->Variable(u"X"), QStringLiteral("2"));
        EXPECT_EQ(again->Variable(u"Y"), QStringLiteral("'tekst'"));
        // The lists precede the pages, as the engine writes them.
        const auto &children = again->Children();
        // Datasets comes first when the template had the lists; Variables does when SetVariable
        // had to create its element.
        EXPECT_TRUE(children[0]->ElementName() == u"Datasets" || children[0]->ElementName() == u"Variables");
    }
}

TEST(FrxObjects, FindingAndSettingWhatThePrintoutsSet)
{
    const QByteArray png = FrxFixtures::PngImage(4, 3);
    // One view of each kind the test changes, with values that differ from what is set later, so
    // that a setter without effect is noticed.
    const QByteArray views =
        "      <TfrxMemoView Name=\"mmoName\" Left=\"10\" Top=\"10\" Width=\"100\" Height=\"20\" Hint=\"Nazwisko\" "
        "DisplayFormat.FormatStr=\"%2.2n\" Text=\"\"/>\r\n"
        "      <TfrxCheckBoxView Name=\"chkOriginal\" Left=\"0\" Top=\"0\" Width=\"18\" Height=\"18\" "
        "Checked=\"False\"/>\r\n"
        "      <TfrxBarCodeView Name=\"BarCode1\" BarType=\"bcCode128C\" Text=\"12345678\"/>\r\n"
        "      <TfrxBarcode2DView Name=\"qrCode\" BarType=\"bcCodeQR\" HexData=\"410042004300\"/>\r\n"
        "      <TfrxPictureView Name=\"fpvPrintPicture\" Picture.PropData=\"" +
        FrxFixtures::PicturePropDataHex("TPNGObject", png) +
        "\"/>\r\n"
        "      <TfrxPictureView Name=\"imgBitmap\" Picture.PropData=\"" +
        FrxFixtures::PicturePropDataHex("TBitmap", "BM0123456789") + "\"/>\r\n";
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(Layout({}, {}, views));

    // Compares pointers: both spellings must lead to the same object, since names ignore case
    // unless Qt::CaseSensitive is passed.
    EXPECT_EQ(report->FindObject(u"MMONAME"), report->FindObject(u"mmoName"));
    EXPECT_EQ(report->FindObject(u"MMONAME", Qt::CaseSensitive), nullptr);
    EXPECT_EQ(report->FindObject(u"nothing"), nullptr);

    auto *memo = dynamic_cast<TfrxMemoView *>(report->FindObject(u"mmoName"));
    auto *check = dynamic_cast<TfrxCheckBoxView *>(report->FindObject(u"chkOriginal"));
    auto *barcode = dynamic_cast<TfrxBarCodeView *>(report->FindObject(u"BarCode1"));
    auto *qr = dynamic_cast<TfrxBarcode2DView *>(report->FindObject(u"qrCode"));
    auto *picture = dynamic_cast<TfrxPictureView *>(report->FindObject(u"fpvPrintPicture"));
    auto *bitmap = dynamic_cast<TfrxPictureView *>(report->FindObject(u"imgBitmap"));
    // Stops the test if a view is missing or has another class, because the casts give null then
    // and the pointers are used below.
    ASSERT_TRUE(memo && check && barcode && qr && picture && bitmap);
    EXPECT_EQ(memo->Hint(), QStringLiteral("Nazwisko"));
    EXPECT_EQ(memo->DisplayFormat(), QStringLiteral("%2.2n"));
    EXPECT_FALSE(check->Checked());
    // HexData holds UTF-16 with the low byte first: 41 00, 42 00, 43 00 is "ABC".
    EXPECT_EQ(qr->Text(), QStringLiteral("ABC"));
    EXPECT_EQ(picture->PictureData(), png);
    // These bytes are no real bitmap, so PictureData must hand them out without decoding them, and
    // without the 32-bit length that precedes them in the stream.
    EXPECT_EQ(bitmap->PictureData(), QByteArray("BM0123456789"));

    // Quote marks, a line break and Polish letters are what an XML attribute can easily spoil; the
    // text read back has to match exactly.
    memo->SetText(QString::fromUtf8("Kowalski \"Jan\"\r\nłódź"));
    memo->SetVisible(false);
    check->SetChecked(true);
    barcode->SetText(QStringLiteral("999"));
    qr->SetText(QString::fromUtf8("Zażółć"));
    picture->SetPrintable(false);
    // The view held a bitmap and now gets a PNG. The two are laid out differently in the stream,
    // as a bitmap has a length before its bytes, so the stored class must change with the data.
    bitmap->SetPictureData(png);
    auto *page = report->FindPage(u"page1");
    ASSERT_NE(page, nullptr);
    page->SetPaperWidth(297);
    page->SetPaperHeight(210);
    // Set after the two sizes, and 297 is still the width afterwards: the flag does not swap width
    // and height by itself.
    page->SetLandscape(true);
    // Index 1 is Page2, as the data page is not among the design pages.
    report->DesignPages()[1]->SetPaperWidth(247.47);

    const std::unique_ptr<TfrxReport> again = ReadFrxReport(WriteFrxXml(*report));
    EXPECT_EQ(dynamic_cast<TfrxMemoView *>(again->FindObject(u"mmoName"))->Text(),
              QString::fromUtf8("Kowalski \"Jan\"\r\nłódź"));
    EXPECT_FALSE(again->FindObject(u"mmoName")->Visible());
    EXPECT_TRUE(dynamic_cast<TfrxCheckBoxView *>(again->FindObject(u"chkOriginal"))->Checked());
    EXPECT_EQ(dynamic_cast<TfrxBarCodeView *>(again->FindObject(u"BarCode1"))->Text(), QStringLiteral("999"));
    EXPECT_EQ(dynamic_cast<TfrxBarcode2DView *>(again->FindObject(u"qrCode"))->Text(), QString::fromUtf8("Zażółć"));
    EXPECT_FALSE(dynamic_cast<TfrxPictureView *>(again->FindObject(u"fpvPrintPicture"))->Printable());
    EXPECT_EQ(dynamic_cast<TfrxPictureView *>(again->FindObject(u"imgBitmap"))->PictureData(), png);
    EXPECT_TRUE(again->FindPage(u"Page1")->Landscape());
    EXPECT_DOUBLE_EQ(again->FindPage(u"Page1")->PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(again->FindPage(u"Page2")->PaperWidth(), 247.47);
    EXPECT_DOUBLE_EQ(again->FindPage(u"Page2")->PaperHeight(), 297) << "the engine's default";
    EXPECT_EQ(again->Pages().size(), 3u);
    // Pages counts the data page as well, DesignPages just the two report pages.
    EXPECT_EQ(again->DesignPages().size(), 2u);
}

// Returns an encoded picture in the given format. The callers compare encoded bytes and not
// pixels, so the losses of JPEG do not matter.
QByteArray EncodedImage(const char *aFormat)
{
    if (QByteArrayView(aFormat) == "GIF") // Qt reads GIF but writes none: a 1 x 1 picture
        return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00"
                          "\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                          "D\x01\x00;",
                          43);
    // AJpegPictureStoredWithTheOldLengthByteShowsWhole relies on this size of 24 x 16.
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, aFormat)) << aFormat;
    return bytes;
}

// Every image the desk takes or loads comes back whole from the stored layout, under the class name
// the engine reads: the name's length byte is the name's length.
TEST(FrxObjects, PicturesOfEveryKindAreStoredWithTheirClassAndReadBackWhole)
{
    const struct
    {
        const char *Format;
        QByteArray ClassName;
    } cases[] = {{"JPG", "TJPEGImage"}, {"PNG", "TPNGObject"}, {"BMP", "TBitmap"}, {"GIF", "TGIFImage"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Format);
        const QByteArray image = EncodedImage(c.Format);
        const std::unique_ptr<TfrxReport> report =
            ReadFrxReport(Layout({}, {}, "      <TfrxPictureView Name=\"fpvPhoto\"/>\r\n"));
        auto *photo = dynamic_cast<TfrxPictureView *>(report->FindObject(u"fpvPhoto"));
        ASSERT_NE(photo, nullptr);
        // No format is passed along, so the class name has to be worked out from the image bytes.
        photo->SetPictureData(image);
        // A missing attribute turns into an empty stream, so the check below fails with a message
        // and no empty optional is read.
        const QByteArray stream = QByteArray::fromHex(photo->RawProp(u"Picture.PropData").value_or(QByteArray()));
        // Looks for the length byte and the name together: for TJPEGImage that is 0A followed by
        // its ten letters, for TBitmap 07 and seven letters.
        EXPECT_TRUE(stream.contains(char(c.ClassName.size()) + c.ClassName)) << stream.left(40).toHex().toStdString();

        const std::unique_ptr<TfrxReport> again = ReadFrxReport(WriteFrxXml(*report));
        const QByteArray read = dynamic_cast<TfrxPictureView *>(again->FindObject(u"fpvPhoto"))->PictureData();
        EXPECT_EQ(read, image);
        // Equal bytes could still be equally useless, so the picture must also decode.
        EXPECT_FALSE(QImage::fromData(read).isNull());
    }
}

// Layouts stored by earlier versions name the JPEG class with one byte too many, the image's first.
TEST(FrxObjects, AJpegPictureStoredWithTheOldLengthByteShowsWhole)
{
    const QByteArray jpeg = EncodedImage("JPG");
    // The old stream is built on the first byte being FF, so this is made sure of before anything
    // else.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    // The name is given as eleven bytes, the last being the image's own FF, and the image follows
    // from its second byte. The result is 0B, "TJPEGImage", FF, D8 and so on: the same bytes as in
    // a correct stream, except that the length says 11 and not 10.
    const QByteArray views = "      <TfrxPictureView Name=\"fpvLogo\" Picture.PropData=\"" +
                             FrxFixtures::PicturePropDataHex(QByteArray("TJPEGImage\xFF", 11), jpeg.mid(1)) +
                             "\"/>\r\n";
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(Layout({}, {}, views));
    const QByteArray read = dynamic_cast<TfrxPictureView *>(report->FindObject(u"fpvLogo"))->PictureData();
    // Trusting the length byte would lose the leading FF, and the rest would no longer be a JPEG.
    EXPECT_EQ(read, jpeg);
    EXPECT_EQ(QImage::fromData(read).size(), QSize(24, 16));
}

TEST(FrxObjects, PropertyStreamsComeBackByteForByte)
{
    // Every value type the engine's designer writes.
    QByteArray stream;
    // Appends a property name with its length byte. The comma after each call keeps a name and its
    // value together on one line.
    auto name = [&stream](const char *n) { stream.append(char(qstrlen(n))).append(n); };
    // The lengths are passed because many values contain zero bytes. Here the type byte 02 is
    // followed by FF, which is -1 as a signed byte.
    name("I8"), stream.append("\x02\xFF", 2);
    name("I16"), stream.append("\x03\x34\x12", 3);
    name("I32"), stream.append("\x04\x78\x56\x34\x12", 5);
    name("I64"), stream.append("\x13\x01\x02\x03\x04\x05\x06\x07\x08", 9);
    // The literal is split after the type byte because "A" is a hex digit: written together, it
    // would become part of the \x escape. The other split literals below keep their escapes and
    // letters apart in the same way.
    name("Ext"), stream.append("\x05"
                               "ABCDEFGHIJ",
                               11);
    name("Dbl"), stream.append("\x15"
                               "ABCDEFGH",
                               9);
    name("Id"), stream.append("\x07\x05"
                              "clRed",
                              7);
    name("T"), stream.append("\x09", 1);
    name("F"), stream.append("\x08", 1);
    // The count of 2 means UTF-16 units, so four bytes follow: 41 01 is "Ł" and 42 00 is "B".
    name("W"), stream.append("\x12\x02\x00\x00\x00\x41\x01\x42\x00", 9);
    // Here the count of 2 means bytes: C5 82 is the single letter "ł" in UTF-8.
    name("U"), stream.append("\x14\x02\x00\x00\x00\xC5\x82", 7);
    // The members of a set are short strings, and an empty one, a lone zero byte, ends it: 1 + 7 +
    // 9 + 1 = 18 bytes.
    name("Set"), stream.append("\x0B\x06"
                               "fsBold"
                               "\x08"
                               "fsItalic"
                               "\x00",
                               18);
    // Two items. The first is 01, the property "A" with the string "x", and 00. The second has the
    // integer 5 (02 05) ahead of its 01 and holds no properties. The last zero ends the
    // collection.
    name("Col"), stream.append("\x0E\x01\x01"
                               "A"
                               "\x06\x01"
                               "x"
                               "\x00\x02\x05\x01\x00\x00",
                               13);
    stream.append('\0');
    qsizetype consumed = 0;
    const std::vector<TPropItem> items = ReadPropList(stream, &consumed);
    // The closing zero counts as consumed, so a caller can go on reading right behind the list.
    EXPECT_EQ(consumed, stream.size());
    // Equal bytes mean that every value kept its own type: a writer that chose the shortest form
    // would fail on the 32-bit or 64-bit integer if the value allowed a smaller one.
    EXPECT_EQ(WritePropList(items), stream);
    EXPECT_EQ(FindProp(items, "i8")->Value.Int, -1);
    EXPECT_EQ(FindProp(items, "W")->Value.AsText(), QString::fromUtf8("ŁB"));
    EXPECT_EQ(FindProp(items, "U")->Value.AsText(), QString::fromUtf8("ł"));
    EXPECT_EQ(FindProp(items, "Col")->Value.Collection.size(), 2u);
}

TEST(FrxObjects, BrokenPropertyStreamsAreRefused)
{
    // In order: a binary value that claims 0x7FFFFFFF bytes where none follow, a name of length 1
    // without its letter, a type byte 0x63 that has no meaning here, and a stream with no closing
    // zero at all. The claimed length must be checked against what is left before it is used.
    for (const QByteArray &bytes : {QByteArray("\x04"
                                               "Data"
                                               "\x0A\xFF\xFF\xFF\x7F",
                                               10),
                                    QByteArray("\x01", 1),
                                    QByteArray("\x01"
                                               "A"
                                               "\x63",
                                               3),
                                    QByteArray()}) {
        EXPECT_THROW(ReadPropList(bytes), EPropStreamError);
    }
    // Three digits make no whole number of bytes; "GG" below has the right count but is not
    // hexadecimal.
    EXPECT_THROW(FromHex("ABC"), EPropStreamError);
    EXPECT_THROW(FromHex("GG"), EPropStreamError);
}

} // namespace

// Attributes keep their file order through every change, whatever their names and lengths: a value
// replaced stays in its place, a removed one leaves the others in order, lengths past one and two
// bytes of length field and names outside ASCII come back whole, and an empty value is a value.
TEST(FrxComponent, AttributesKeepTheirOrderThroughChanges)
{
    // At seven bits a byte, one length byte reaches 127 and two reach 16383, so 200 and 20000 each
    // lie past one of these limits.
    const QByteArray longValue(200, 'x');
    const QByteArray veryLongValue(20000, 'y');
    TfrxComponent c(QStringLiteral("TfrxMemoView"));
    c.AppendRawProp(u"Name", "Memo1");
    c.AppendRawProp(u"Left", "7.5");
    c.AppendRawProp(QString::fromUtf8("Zażółć"), "gęś");
    c.AppendRawProp(u"Empty", "");
    // "Text" is new, so SetRawProp adds it at the end, as AppendRawProp would.
    c.SetRawProp(u"Text", longValue);
    // Grows a value from 3 to 20000 bytes in the middle of the list; everything behind it has to
    // move and still be found.
    c.SetRawProp(u"Left", veryLongValue);
    // The opposite case: the first value shrinks from five bytes to one.
    c.SetRawProp(u"Name", "M");
    // Removing a name that is not there changes nothing and raises nothing.
    c.RemoveProp(u"Missing");
    c.RemoveProp(u"Empty");
    // Once removed, "Empty" has lost its old place. Setting it again puts it last, behind "Text",
    // as the expected list shows.
    c.SetRawProp(u"Empty", "");

    const std::vector<std::pair<QString, QByteArray>> expected = {
        {QStringLiteral("Name"), "M"},        {QStringLiteral("Left"), veryLongValue},
        {QString::fromUtf8("Zażółć"), "gęś"}, {QStringLiteral("Text"), longValue},
        {QStringLiteral("Empty"), ""},
    };
    const std::vector<TfrxAttribute> attributes = c.Attributes();
    // An ASSERT, because the loop below indexes both lists by the same number.
    ASSERT_EQ(attributes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(attributes[i].Name, expected[i].first);
        EXPECT_EQ(attributes[i].Value, expected[i].second);
        // Keeps the next line from reading an empty optional. It also tells a stored empty value,
        // as "Empty" has, from a missing one.
        ASSERT_TRUE(c.RawProp(expected[i].first).has_value());
        EXPECT_EQ(*c.RawProp(expected[i].first), expected[i].second);
    }
    EXPECT_FALSE(c.HasProp(u"Missing"));
    EXPECT_FALSE(c.HasProp(u"Nam")) << "a name is not found by its beginning";
    EXPECT_FALSE(c.HasProp(u"Names"));
    EXPECT_EQ(c.Prop(QString::fromUtf8("zażółć")), QString()) << "attribute names keep their case";

    // A value taken from the object itself, set on a new name and on a name it has.
    c.SetRawProp(u"Copy", *c.RawView(u"Left"));
    // "Name" grows from one byte to 200, and its source "Text" stands behind it in the list. If
    // the view points into the object's own storage, the text moves while it is being copied, so
    // SetRawProp must not depend on it staying in place.
    c.SetRawProp(u"Name", *c.RawView(u"Text"));
    EXPECT_EQ(*c.RawProp(u"Copy"), veryLongValue);
    EXPECT_EQ(*c.RawProp(u"Name"), longValue);
}

// A copy shares its original's attributes until one of them changes; the change reaches only the
// one changed, and geometry written with either decimal separator reads back as a number.
TEST(FrxComponent, ACopyIsIndependentOfItsOriginal)
{
    const std::unique_ptr<TfrxReport> report =
        ReadFrxReport(Layout({}, {},
                             "      <TfrxMemoView Name=\"Memo1\" Left=\"7,5\" Top=\"1E-5\" Width=\"+3\" Height=\" 4\" "
                             "Text=\"a\"/>\r\n"));
    TfrxComponent *memo = report->FindObject(u"Memo1");
    ASSERT_NE(memo, nullptr);
    // Four spellings of a number: a decimal comma, an exponent, a plus sign and a leading blank.
    EXPECT_DOUBLE_EQ(memo->Left(), 7.5);
    EXPECT_DOUBLE_EQ(memo->Top(), 1e-5);
    EXPECT_DOUBLE_EQ(memo->Width(), 3);
    EXPECT_DOUBLE_EQ(memo->Height(), 4);

    const std::unique_ptr<TfrxComponent> copy = memo->Clone();
    // The copy is changed first and the original second, so a leak in either direction would show
    // up in the checks below.
    copy->SetProp(QStringLiteral("Text"), QStringLiteral("b"));
    memo->RemoveProp(u"Top");
    EXPECT_EQ(memo->Prop(u"Text"), QStringLiteral("a"));
    EXPECT_EQ(copy->Prop(u"Text"), QStringLiteral("b"));
    EXPECT_FALSE(memo->HasProp(u"Top"));
    EXPECT_TRUE(copy->HasProp(u"Top"));
    // The copy still has all six: Name, Left, Top, Width, Height and Text. The original is down to
    // five.
    EXPECT_EQ(copy->Attributes().size(), 6u);
}
