// The framing arithmetic, the capture formats and the JPEG of a cut-out, apart from the widgets.
#include "residents/widgets/photo/PhotoFraming.h"
#include "residents/widgets/photo/VFrames.h"

#include <QImageReader>

#include <gtest/gtest.h>

namespace {

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 22.5 gives 22. The values 2.4999 and
// 2.5001 lie just beside a tie and round to the nearer number as usual, and -0.5 ends at 0 and not
// at -1.
TEST(PhotoFraming, RoundingHalvesToEven)
{
    const struct
    {
        double value;
        int rounded;
    } cases[] = {{2.5, 2}, {3.5, 4}, {22.5, 22}, {-0.5, 0}, {2.4999, 2}, {2.5001, 3}, {0.0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

// The width is 360 * ratioWidth / ratioHeigth, so 35:45 gives 360 * 35 / 45 = 280. A zero on
// either side must not reach the division, which is why 5:0 and 0:6 are both tried.
TEST(PhotoFraming, TheCropIs360HighAndAsWideAsTheRatio)
{
    const struct
    {
        int ratioWidth, ratioHeigth, width;
    } cases[] = {
        {5, 6, 300}, {35, 45, 280}, {3, 4, 270}, {1, 16, 22}, // 22.5: halves to even, where qRound gives 23
        {3, 16, 68},                                          // 67.5 rounds up to the even 68
        {1, 1, 360}, {0, 6, 360},   {5, 0, 360},              // a missing proportion gives a square
    };
    for (const auto &c : cases)
        EXPECT_EQ(PhotoCropSize(c.ratioWidth, c.ratioHeigth), QSize(c.width, 360))
            << c.ratioWidth << ":" << c.ratioHeigth;
}

// Zoom counts in thousandths. The lowest one is the larger of crop width / picture width and crop
// height / picture height, because the smaller would leave a strip of the crop bare. For 1200x1200
// these are 300/1200 = 250 and 360/1200 = 300, so 300 wins; for 3000x7200 the width decides with
// 100 against 50.
TEST(PhotoFraming, TheLowestZoomJustCoversTheCrop)
{
    const struct
    {
        QSize picture;
        int lowest;
    } cases[] = {
        {{6000, 7200}, 50}, {{300, 360}, 1000}, {{600, 360}, 1000}, {{3000, 7200}, 100}, {{1200, 1200}, 300},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LowestZoom(QSize(300, 360), c.picture), c.lowest) << c.picture.width() << "x" << c.picture.height();
}

TEST(PhotoFraming, APictureIsMovedBackToTheCropEdgeItWouldUncover)
{
    // The crop ends at x = 184 + 300 = 484 and y = 75 + 360 = 435; QRect::right() and bottom()
    // would give one less. A 600x720 picture therefore covers it with its left edge from -116 to
    // 184 and its top edge from -285 to 75, and a candidate outside these ranges goes to the
    // nearer end.
    const QRect crop(184, 75, 300, 360);
    const QSize picture(600, 720);
    const struct
    {
        QPoint candidate, position;
    } cases[] = {
        {{0, 0}, {0, 0}},            // covers: stays
        {{200, 0}, {184, 0}},        // left edge inside the crop
        {{-200, 0}, {-116, 0}},      // right edge inside: 484 - 600
        {{0, 100}, {0, 75}},         // top edge inside
        {{0, -400}, {0, -285}},      // bottom edge inside: 435 - 720
        {{500, -9000}, {184, -285}}, // both at once
        {{184, 75}, {184, 75}},      // exactly on the edges
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoveringPosition(c.candidate, picture, crop), c.position)
            << c.candidate.x() << "," << c.candidate.y();
}

TEST(PhotoFraming, TheRefusalOfASmallPictureAndTheDownloadName)
{
    EXPECT_EQ(TooSmallPictureMessage(QSize(299, 400), QSize(300, 360)),
              QStringLiteral("Fotografia w rozdzielczości (299x400) punktów.\r\n"
                             "Minimalna rozdzielczość (300x360) punktów."));
    // An empty part drops out together with its underscore, so the name neither starts nor ends
    // with one and has no doubled one. With all three empty the name is empty too, and a caller
    // has to cope with that.
    const struct
    {
        const char *pesel, *surname, *firstName, *name;
    } cases[] = {
        {"85010112345", "Lis", "Ewa", "85010112345_Lis_Ewa"},
        {"", "Lis", "Ewa", "Lis_Ewa"},
        {"85010112345", "", "Ewa", "85010112345_Ewa"},
        {"", "", "Ewa", "Ewa"},
        {"85010112345", "", "", "85010112345"},
        {"", "", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            PhotoDownloadName(QString::fromUtf8(c.pesel), QString::fromUtf8(c.surname), QString::fromUtf8(c.firstName)),
            QString::fromUtf8(c.name));
}

TEST(PhotoFraming, TheCutOutIsAJpegOfItsOwnSize)
{
    QImage cut(300, 360, QImage::Format_RGB32);
    cut.fill(QColor(200, 120, 40));
    const QByteArray jpeg = EncodePhotoJpeg(cut);
    // FF D8 is the marker that opens a JPEG stream, so this checks the format before the picture
    // is decoded.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(jpeg, "JPEG"));
    EXPECT_EQ(back.size(), QSize(300, 360));
    // Quality 100: a flat colour comes back within a step or two.
    const QColor pixel = back.pixelColor(150, 180);
    EXPECT_NEAR(pixel.red(), 200, 2);
    EXPECT_NEAR(pixel.green(), 120, 2);
    EXPECT_NEAR(pixel.blue(), 40, 2);
    // A null image gives an empty array, which lets a caller tell that there is nothing to store.
    EXPECT_TRUE(EncodePhotoJpeg(QImage()).isEmpty());
}

TEST(CaptureFormats, EntryTextsAndThePreferredFormat)
{
    // Two spaces stand before the bracketed format, and the brackets stay even when the format is
    // empty. The last number of the format does not show in the text.
    EXPECT_EQ(VideoSizeText({640, 480, QStringLiteral("YUY2"), 3}), QStringLiteral("640x480  (YUY2)"));
    EXPECT_EQ(VideoSizeText({640, 360, QString(), 0}), QStringLiteral("640x360  ()"));
    // The entries' own numbers start at 10, so a result of 0, 1 or 2 can be nothing but a position
    // in the list.
    const auto sizes = [](std::initializer_list<const char *> aTexts) {
        QList<TVideoSize> list;
        int index = 10;
        for (const char *text : aTexts)
            list.append({QString::fromLatin1(text), index++});
        return list;
    };
    // The format decides and not the size: 640x360 in RGB24 is taken before 640x480 in YUY2. I420
    // goes before YUY2 and MJPG, YUYV before MJPG, and MJPG before an entry without a format. If
    // no entry names a format the first is taken, and an empty list gives -1.
    const struct
    {
        QList<TVideoSize> sizes;
        int chosen;
    } cases[] = {
        {sizes({"640x480  (MJPG)", "640x480  (YUY2)", "640x480  (I420)"}), 2},
        {sizes({"640x480  (YUY2)", "640x360  (RGB24)"}), 1},
        {sizes({"640x480  (MJPG)", "640x360  (YUYV)"}), 1},
        {sizes({"640x480  ()", "640x480  (MJPG)"}), 1},
        {sizes({"640x480  ()", "640x360  ()"}), 0},
        {sizes({}), -1},
    };
    // first() needs a list with an entry, so the empty case prints an empty text.
    for (const auto &c : cases)
        EXPECT_EQ(PreferredVideoSize(c.sizes), c.chosen) << (c.sizes.isEmpty() ? "" : qPrintable(c.sizes.first().Text));
}

TEST(CaptureFormats, DeviceManagersAreNotOffered)
{
    // A name is dropped when it holds "manager" in either letter case, at its start or its end;
    // the devices left keep their order.
    EXPECT_EQ(OfferedVideoDevices({QStringLiteral("HD Webcam"), QStringLiteral("Device Manager"),
                                   QStringLiteral("MANAGER kamer"), QStringLiteral("Kamera USB")}),
              (QStringList{QStringLiteral("HD Webcam"), QStringLiteral("Kamera USB")}));
    EXPECT_EQ(OfferedVideoDevices({}), QStringList());
}

} // namespace
