#include "core/print/ImageUtils.h"
#include "core/print/PrintErrors.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using ImageUtils::TGraphicClass;

QByteArray Padded(QByteArray aStart, qsizetype aSize = 64)
{
    aStart.resize(aSize, '\0');
    return aStart;
}

QByteArray Encoded(const char *aFormat)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, aFormat);
    return bytes;
}

TEST(ImageUtils, SignaturesFirstMatchWins)
{
    QByteArray emf = Padded(QByteArray("\x01\x00\x00\x00", 4));
    emf.replace(40, 4, QByteArray(" EMF", 4));
    const struct
    {
        const char *Label;
        QByteArray Bytes;
        TGraphicClass Expected;
    } cases[] = {
        {"TIFF II", Padded(QByteArray("II\x2A\x00", 4)), TGraphicClass::Tiff},
        {"bitmap", Padded("BM"), TGraphicClass::Bitmap},
        {"TIFF MM", Padded(QByteArray("MM\x00\x2A", 4)), TGraphicClass::Tiff},
        {"JPEG", Padded("\xFF\xD8"), TGraphicClass::Jpeg},
        {"PNG", Padded("\x89PNG\r\n\x1A\n"), TGraphicClass::Png},
        {"placeable metafile", Padded("\xD7\xCD\xC6\x9A"), TGraphicClass::Metafile},
        {"enhanced metafile", emf, TGraphicClass::Metafile},
        {"GIF", Padded("GIF89a"), TGraphicClass::Gif},
        {"icon", Padded(QByteArray("\x00\x00\x01\x00", 4)), TGraphicClass::Icon},
        {"unknown", Padded("hello"), TGraphicClass::None},
        {"43 bytes of PNG", Padded("\x89PNG\r\n\x1A\n", 43), TGraphicClass::None},
        {"43 bytes of bitmap", Padded("BM", 43), TGraphicClass::None},
    };
    for (const auto &c : cases) {
        TGraphicClass found = TGraphicClass::Bitmap;
        EXPECT_EQ(ImageUtils::FindGraphicClassBySignature(c.Bytes.constData(), c.Bytes.size(), found),
                  c.Expected != TGraphicClass::None)
            << c.Label;
        EXPECT_EQ(found, c.Expected) << c.Label;
    }
}

TEST(ImageUtils, LoadsByContentAndRefusesWhatItCannotRead)
{
    EXPECT_EQ(ImageUtils::LoadGraphicFromStream(QByteArray()), nullptr);
    for (const char *format : {"PNG", "BMP", "JPEG"}) {
        const auto graphic = ImageUtils::LoadGraphicFromStream(Encoded(format));
        ASSERT_NE(graphic, nullptr) << format;
        EXPECT_EQ(graphic->Image.size(), QSize(8, 6)) << format;
    }
    QByteArray emf = Padded(QByteArray("\x01\x00\x00\x00", 4), 200);
    emf.replace(40, 4, QByteArray(" EMF", 4));
    for (const QByteArray &bad : {Padded("hello"), emf, Padded("\x89PNG\r\n\x1A\n", 100)}) {
        try {
            ImageUtils::LoadGraphicFromStream(bad);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8("Nieprawidłowy obraz"));
        }
    }
    QImage picture(1, 1, QImage::Format_RGB32);
    ImageUtils::LoadPictureFromStream(QByteArray(), picture);
    EXPECT_EQ(picture.size(), QSize(1, 1));
    ImageUtils::LoadPictureFromStream(Encoded("PNG"), picture);
    EXPECT_EQ(picture.size(), QSize(8, 6));
}

} // namespace
