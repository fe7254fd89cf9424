// Drawing prepared pages: turned memos and bar codes, the page's background picture, and file links
// read only from the program's own folders.
#include "../FrxFixtures.h"

#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/FrxXml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One page of 100 x 100 mm without margins holding the given objects.
QByteArray PageWith(const QByteArray &aObjects, const QByteArray &aPageExtra = {})
{
    // Without margins an object's Left and Top are also its pixel position in the image that
    // Render returns, which the pixel checks below depend on.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9.3\">\n"
           "<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"100\" LeftMargin=\"0\" RightMargin=\"0\" "
           "TopMargin=\"0\" BottomMargin=\"0\"" +
           aPageExtra + ">\n" + aObjects + "\n</TfrxReportPage>\n</TfrxReport>\n";
}

// Takes a layout through reading, preparing and drawing, and returns its first page. 100 mm at 96
// pixels an inch is 100 / 25.4 x 96 = 377.95, hence 378 pixels a side and one pixel for each
// layout unit. The white fill matters because a new QImage holds undefined pixels, which Ink could
// take for drawing.
QImage Render(const QByteArray &aTemplate)
{
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(aTemplate);
    TfrxPreparer preparer(*report);
    const std::unique_ptr<TfrxPreparedReport> prepared = preparer.Prepare();
    QImage image(378, 378, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TfrxRenderer(*prepared).RenderPage(0, painter, true);
    // Ended explicitly so that the painter has let go of the image before it is handed to the
    // caller.
    painter.end();
    return image;
}

// The box around every dark pixel; empty when there is none.
QRect Ink(const QImage &aImage)
{
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. Colours
    // count by their grey value: pure red comes to 255 x 11 / 32 = 87, below 128, so a red picture
    // is ink as well.
    QRect box;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if (qGray(aImage.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(FrxRender, MemosTurnByTheNearestRightAngleAndStayInTheirBox)
{
    // Angles between the right angles go to the nearer one: 40 is 40 away from 0 but 50 from 90,
    // so it stays flat, while 100 goes to 90. -90 is the same turn as 270.
    const struct
    {
        const char *Rotation;
        bool Upright;
    } cases[] = {{"0", false},  {"90", true},  {"180", false}, {"270", true},
                 {"40", false}, {"100", true}, {"-90", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Rotation);
        // The box is square, so whether the ink is taller than wide follows from the turn of the
        // text and not from the shape of the box.
        const QImage image = Render(PageWith(
            "<TfrxMemoView Name=\"mmoTurned\" Left=\"100\" Top=\"50\" Width=\"200\" Height=\"200\" Font.Height=\"-16\" "
            "HAlign=\"haCenter\" VAlign=\"vaCenter\" Rotation=\"" +
            QByteArray(c.Rotation) + "\" Text=\"TEKST OBRÓCONY\"/>"));
        const QRect ink = Ink(image);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(QRect(100, 50, 200, 200).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        EXPECT_EQ(ink.height() > ink.width(), c.Upright) << ink.width() << "x" << ink.height();
    }
    // A turned text longer than its box is clipped to the box.
    const QRect clipped = Ink(Render(PageWith("<TfrxMemoView Name=\"mmoLong\" Left=\"100\" Top=\"100\" Width=\"30\" "
                                              "Height=\"60\" Rotation=\"90\" Text=\"Bardzo długi tekst pionowy\"/>")));
    // QRect::contains is false for a null rectangle, so this also fails when nothing at all was
    // drawn.
    EXPECT_TRUE(QRect(100, 100, 30, 60).contains(clipped));
}

TEST(FrxRender, BarCodesTurnWithoutBeingSqueezedAndHonourTheModuleWidth)
{
    // The same code in all three drawings, without its text line, so that the ink is the bars
    // alone and the widths can be compared.
    const QByteArray code128 = "BarType=\"bcCode128\" Text=\"ABC-12345\" ShowText=\"False\"";
    const QRect flat = Ink(Render(PageWith("<TfrxBarCodeView Name=\"bc\" Left=\"20\" Top=\"20\" Width=\"300\" "
                                           "Height=\"60\" " +
                                           code128 + "/>")));
    EXPECT_GE(flat.width(), 290);
    // Width and height are swapped against the flat code, so the turned bars have the same 300
    // units to run along.
    const QRect upright = Ink(Render(PageWith("<TfrxBarCodeView Name=\"bc\" Left=\"20\" Top=\"20\" Width=\"60\" "
                                              "Height=\"300\" Rotation=\"90\" " +
                                              code128 + "/>")));
    EXPECT_GE(upright.height(), 290) << "the code runs along the height";
    EXPECT_LE(upright.width(), 61);
    const QRect zoomed = Ink(Render(PageWith("<TfrxBarCodeView Name=\"bc\" Left=\"20\" Top=\"20\" Width=\"300\" "
                                             "Height=\"60\" Zoom=\"1\" " +
                                             code128 + "/>")));
    // Nine characters at 11 modules, with start, check and stop signs, make 99 + 11 + 11 + 13 =
    // 134 modules. Packing digits in pairs makes the code shorter, so the bounds of 80 and 150
    // leave room for either encoding.
    EXPECT_LT(zoomed.width(), 150) << "one pixel a module, not stretched to the width";
    EXPECT_GT(zoomed.width(), 80);

    // QR codes: a higher error level needs more modules, so the same box holds a bigger symbol
    // whose modules are smaller; a quiet zone keeps the edges blank.
    const QByteArray qr = "<TfrxBarcode2DView Name=\"qr\" Left=\"20\" Top=\"20\" Width=\"200\" Height=\"200\" "
                          "BarType=\"bcCodeQR\" Expression=\"'https://example.invalid/karta/123456'\"";
    // Both symbols have the same text and error level and therefore the same modules, so the
    // difference between them comes from the quiet zone alone.
    const QRect low = Ink(Render(PageWith(qr + " BarProperties.ErrorLevels=\"ecL\"/>")));
    const QRect quiet =
        Ink(Render(PageWith(qr + " BarProperties.ErrorLevels=\"ecL\" BarProperties.QuietZone=\"4\"/>")));
    ASSERT_FALSE(low.isEmpty());
    EXPECT_LT(quiet.width(), low.width());
    EXPECT_GT(quiet.left(), low.left());
    // The corner patterns of a QR code touch all four sides of the symbol, so the ink box measures
    // the whole of it.
    const QRect turned = Ink(Render(PageWith(qr + " Rotation=\"90\"/>")));
    EXPECT_NEAR(turned.width(), turned.height(), 2) << "a turned QR code stays square";
}

TEST(FrxRender, MemoLookHtmlTagsUnderlinesAndFrameSides)
{
    // The tags are written as character references because a bare < is not allowed in an XML
    // attribute; reading the XML turns them back into tags before the memo is drawn.
    const QImage html = Render(PageWith("<TfrxMemoView Name=\"mmoHtml\" Left=\"10\" Top=\"10\" Width=\"300\" "
                                        "Height=\"40\" Font.Height=\"-20\" AllowHTMLTags=\"True\" "
                                        "Text=\"&#60;b&#62;Pan&#60;/b&#62; &#60;font color=&#34;#ff0000&#34;&#62;"
                                        "Kowalski&#60;/font&#62;\"/>"));
    bool red = false;
    // Looks for one clearly red pixel inside the memo's box and stops at the first; black letters
    // and their grey edges have too little red or too much green to pass.
    for (int y = 10; y < 50 && !red; ++y)
        for (int x = 10; x < 310 && !red; ++x)
            red = qRed(html.pixel(x, y)) > 200 && qGreen(html.pixel(x, y)) < 80;
    EXPECT_TRUE(red) << "<font color> colours its words";
    EXPECT_FALSE(Ink(html).isEmpty());

    // Underlines: a rule under every line across the memo's width, even below the text.
    const QImage ruled = Render(PageWith("<TfrxMemoView Name=\"mmoRuled\" Left=\"10\" Top=\"10\" Width=\"300\" "
                                         "Height=\"100\" Underlines=\"True\" Text=\"Jedna linia\"/>"));
    // Counts pixel rows that are dark nearly all the way across: over 280 of the 296 sampled.
    // Letters leave gaps and cannot fill a row, and the memo has one line of text, so reaching
    // four needs rules in the empty part too.
    int rules = 0;
    for (int y = 10; y < 110; ++y) {
        int dark = 0;
        for (int x = 12; x < 308; ++x)
            dark += qGray(ruled.pixel(x, y)) < 200;
        rules += dark > 280;
    }
    EXPECT_GE(rules, 4);

    // Only the sides the frame names, each with its own colour.
    const QImage framed = Render(PageWith("<TfrxMemoView Name=\"mmoFrame\" Left=\"50\" Top=\"50\" Width=\"200\" "
                                          "Height=\"100\" Frame.Typ=\"9\" Frame.Width=\"3\" "
                                          "Frame.LeftLine.Color=\"255\" Frame.BottomLine.Color=\"16711680\"/>"));
    // Frame.Typ 9 is 1 + 8, the left and bottom sides. Colours keep red in the lowest byte, so 255
    // is red and 16711680, or 0xFF0000, is blue. The samples lie in the middle of each side of the
    // box from (50, 50) to (250, 150), away from the corners where two sides meet.
    EXPECT_EQ(QColor(framed.pixel(50, 100)), QColor(Qt::red));
    EXPECT_EQ(QColor(framed.pixel(150, 150)), QColor(Qt::blue));
    EXPECT_EQ(QColor(framed.pixel(150, 50)), QColor(Qt::white)) << "no top side";
    EXPECT_EQ(QColor(framed.pixel(250, 100)), QColor(Qt::white)) << "no right side";
}

TEST(FrxRender, BackgroundPictureCoversThePage)
{
    const QByteArray picture = FrxFixtures::PicturePropDataHex("TPNGObject", FrxFixtures::PngImage(10, 10));
    const QImage image = Render(PageWith("<TfrxMemoView Name=\"m\" Left=\"10\" Top=\"10\" Width=\"100\" Height=\"20\" "
                                         "Text=\"Na tle\"/>",
                                         " BackPicture.PropData=\"" + picture + "\""));
    // The picture is only 10 x 10 pixels, so drawn once at its own size it would leave the far
    // corner white.
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(370, 370)), QColor(Qt::red));
}

TEST(FrxRender, FileLinksAreReadOnlyFromTheProgramsFolder)
{
    QTemporaryDir elsewhere;
    const QByteArray png = FrxFixtures::PngImage(8, 8);
    const QString outside = elsewhere.filePath(QStringLiteral("tessaria-link-test.png"));
    QFile file(outside);
    // A real, readable picture, so an empty page further down means that the link was refused and
    // not that the file was missing or broken.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    auto picture = [](const QString &aLink) {
        return PageWith("<TfrxPictureView Name=\"fpvLogo\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"100\" "
                        "KeepAspectRatio=\"False\" FileLink=\"" +
                        aLink.toUtf8() + "\"/>");
    };
    // Has to run before the copy in the program's folder exists: both files have the same name,
    // and a link is looked up there by its name alone.
    EXPECT_TRUE(Ink(Render(picture(outside))).isEmpty()) << "a path the layout names is not read";
    EXPECT_TRUE(Ink(Render(picture(QStringLiteral("../../etc/passwd")))).isEmpty());

    const QString own = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessaria-link-test.png"));
    QFile ownFile(own);
    ASSERT_TRUE(ownFile.open(QIODevice::WriteOnly));
    ownFile.write(png);
    ownFile.close();
    // The folders of a Windows path are dropped whatever system the test runs on, leaving only the
    // file name to look up.
    const QImage image = Render(picture(QStringLiteral("C:\\Obrazy\\tessaria-link-test.png")));
    // Removed before the check, because a copy left behind would be found by the first link of the
    // next run and make that check fail.
    QFile::remove(own);
    EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(Qt::red)) << "the file of that name in the program's folder";
}

} // namespace
