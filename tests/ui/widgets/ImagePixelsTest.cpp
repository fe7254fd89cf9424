#include "ui/widgets/DeferredIcon.h"
#include "ui/widgets/ImagePixels.h"

#include <QColorSpace>
#include <QDirIterator>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The icon theme the build decodes into the resources (ui/CMakeLists.txt).
const QString ThemeDir = QStringLiteral("/usr/share/icons/Tango/");
const QString ResourceDir = QStringLiteral(":/icons/tango/");
const QString PixelsSuffix = QStringLiteral(".pixels");

void ExpectSamePicture(const QImage &aActual, const QImage &aExpected)
{
    ASSERT_FALSE(aExpected.isNull());
    ASSERT_FALSE(aActual.isNull());
    EXPECT_EQ(aActual.format(), aExpected.format());
    EXPECT_EQ(aActual.size(), aExpected.size());
    EXPECT_EQ(aActual.colorTable(), aExpected.colorTable());
    EXPECT_EQ(aActual.colorSpace(), aExpected.colorSpace());
    EXPECT_TRUE(aActual == aExpected) << "other pixels";
}

// Every icon of the resources is the theme's picture as Qt decodes it, down to the pixmap it is drawn
// from; the program's resources hold no undecoded picture of the theme beside them.
TEST(ResourcePictures, EveryIconIsTheThemesPictureDecoded)
{
    int icons = 0;
    QDirIterator pictures(ResourceDir, QDir::Files, QDirIterator::Subdirectories);
    while (pictures.hasNext()) {
        const QString resource = pictures.next();
        if (!resource.endsWith(PixelsSuffix)) {
            EXPECT_FALSE(resource.endsWith(QStringLiteral(".png"))) << qPrintable(resource);
            continue;
        }
        const QString name = resource.chopped(PixelsSuffix.size());
        SCOPED_TRACE(qPrintable(name));
        QImageReader reader(ThemeDir + name.mid(ResourceDir.size()), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage theme = reader.read();
        const QImage kept = ResourceImage(name);
        ExpectSamePicture(kept, theme);
        EXPECT_TRUE(QPixmap::fromImage(kept).toImage() == QPixmap::fromImage(theme).toImage());
        ++icons;
    }
    // The three sizes of the theme's some two hundred pictures.
    EXPECT_GT(icons, 600);
}

// The icons the program shows come out of ResourceIcon drawn as the theme's pictures.
TEST(ResourcePictures, AnIconDrawsTheThemesPicture)
{
    for (const char *name : {"32x32/actions/system-log-out.png", "16x16/actions/process-stop.png",
                             "24x24/actions/document-print.png", "16x16/status/mail-attachment.png"}) {
        SCOPED_TRACE(name);
        const QString relative = QString::fromLatin1(name);
        const int side = relative.left(2).toInt();
        QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            ResourceIcon(ResourceDir + relative).paint(&painter, drawn.rect());
        }
        QImage expected(side, side, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.drawImage(0, 0, QImage(ThemeDir + relative, "png"));
        }
        EXPECT_TRUE(drawn == expected);
    }
}

QImage Filled(QSize aSize, QImage::Format aFormat)
{
    QImage image(aSize, aFormat);
    if (aFormat == QImage::Format_Indexed8) {
        image.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0), qRgba(0, 128, 255, 128), qRgb(7, 7, 7)});
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, static_cast<uint>((x * 3 + y) % 4));
        return image;
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 17 % 256, y * 29 % 256, (x + y) * 7 % 256, (x * y) % 256));
    return image;
}

// What is kept comes back as it was: each pixel format, lines with padding, the colour table and the
// colour space, a named one or one only its profile describes.
TEST(ImagePixels, AnImageComesBackAsItWas)
{
    const QColorSpace ownSpace(QColorSpace::Primaries::AdobeRgb, 1.8F);
    struct TCase
    {
        const char *Name;
        QSize Size;
        QImage::Format Format;
        QColorSpace Space;
    };
    const TCase cases[] = {
        {"alpha, sRGB", {24, 24}, QImage::Format_ARGB32, QColorSpace(QColorSpace::SRgb)},
        {"no alpha, none", {16, 5}, QImage::Format_RGB32, QColorSpace()},
        {"premultiplied, Display P3", {3, 2}, QImage::Format_ARGB32_Premultiplied, QColorSpace(QColorSpace::DisplayP3)},
        {"colour table, odd width", {13, 7}, QImage::Format_Indexed8, QColorSpace()},
        {"grey, padded lines", {5, 3}, QImage::Format_Grayscale8, QColorSpace()},
        {"one byte a pixel, own profile", {9, 4}, QImage::Format_Alpha8, ownSpace},
    };
    for (const TCase &testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        QImage image = Filled(testCase.Size, testCase.Format);
        image.setColorSpace(testCase.Space);
        ExpectSamePicture(ImageFromPixels(ImagePixels(image)), image);
    }
    EXPECT_TRUE(ImagePixels(QImage()).isEmpty());
}

// Bytes that are not a kept picture give no picture rather than one read past their end.
TEST(ImagePixels, BytesThatAreNoPictureGiveNone)
{
    const QByteArray good = ImagePixels(Filled({6, 4}, QImage::Format_ARGB32));
    ASSERT_FALSE(ImageFromPixels(good).isNull());
    const auto changed = [&good](int aWord, quint32 aValue) {
        QByteArray bytes = good;
        std::memcpy(bytes.data() + aWord * 4, &aValue, sizeof aValue);
        return bytes;
    };
    // Four bytes of a profile ahead of the lines, where no profile is: the length is right, the
    // profile describes no colour space.
    QByteArray badProfile = changed(7, 4);
    badProfile.insert(32, "ICC?");
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"half a header", good.left(12)},
        {"a line short", good.chopped(24)},
        {"a byte more", good + 'x'},
        {"another mark", changed(0, 0x474e5089)},
        {"no width", changed(1, 0)},
        {"too wide", changed(1, 1u << 30)},
        {"no format", changed(3, QImage::Format_Invalid)},
        {"unknown format", changed(3, QImage::NImageFormats)},
        {"other line length", changed(4, 20)},
        {"a table too long", changed(5, 1u << 31)},
        {"unknown colour space", changed(6, 99)},
        {"a profile too long", changed(7, 0xffffffffu)},
        {"a profile that describes nothing", badProfile},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        EXPECT_TRUE(ImageFromPixels(testCase.Bytes).isNull());
    }
}

} // namespace
