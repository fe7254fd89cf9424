/*
 * Checks that pictures are recognised by their leading bytes and then decoded, whatever their
 * source claims to be. Small samples are built in memory: zero-padded signatures, pictures encoded
 * by Qt, and one TIFF assembled byte by byte. The first test asks just for the class of each
 * sample; the second loads samples in full. Loading has three results to keep apart: null for
 * empty input, a graphic for readable input, and EInvalidGraphic for the rest.
 */
#include "core/print/ImageUtils.h"
#include "core/print/PrintErrors.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using ImageUtils::TGraphicClass;

// Fills up with zeros to the wanted size. The default of 64 lies above the 43 bytes at which even
// a correct signature is refused in the table below.
QByteArray Padded(QByteArray aStart, qsizetype aSize = 64)
{
    aStart.resize(aSize, '\0');
    return aStart;
}

// If Qt has no writer for the format, save fails and the result stays empty; the TIFF check
// further down relies on this to report a missing plugin.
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

// An 8 x 6 grey picture as a big-endian ("MM") TIFF, uncompressed, one strip.
QByteArray BigEndianTiff()
{
    // The explicit length is needed because the signature contains a zero byte, which would end a
    // plain C string after "MM".
    QByteArray bytes("MM\x00\x2A", 4);
    const auto put16 = [&bytes](quint16 aValue) {
        bytes.append(char(aValue >> 8));
        bytes.append(char(aValue & 0xFF));
    };
    const auto put32 = [&](quint32 aValue) {
        put16(quint16(aValue >> 16));
        put16(quint16(aValue & 0xFFFF));
    };
    const quint16 entries = 8;
    // The pixels follow the header (8), the entry count (2), the entries (8 * 12 = 96) and the
    // link to the next directory (4), so they start at offset 110. Adding an entry moves them,
    // which is why the offset is computed from the count.
    const quint32 pixels = 8 + 2 + entries * 12 + 4;
    // The directory starts at offset 8, straight after the header this number completes.
    put32(8);
    put16(entries);
    // Tag, type (3 short, 4 long), count, value (a short sits in the first two bytes).
    const auto entry = [&](quint16 aTag, quint16 aType, quint32 aValue) {
        put16(aTag);
        put16(aType);
        put32(1);
        // A short written as a long would land in the last two bytes in this byte order. Width 8
        // has to come out as 00 08 00 00.
        if (aType == 3) {
            put16(quint16(aValue));
            put16(0);
        } else {
            put32(aValue);
        }
    };
    entry(256, 3, 8);      // width
    entry(257, 3, 6);      // height
    entry(258, 3, 8);      // bits per sample
    entry(259, 3, 1);      // no compression
    entry(262, 3, 1);      // black is zero
    entry(273, 4, pixels); // strip offset
    entry(278, 3, 6);      // rows per strip
    entry(279, 4, 48);     // strip bytes
    // Zero ends the chain of directories: the file holds one picture.
    put32(0);
    // 8 x 6 pixels at one byte each make the 48 bytes announced in the strip entry.
    bytes.append(QByteArray(48, char(0x80)));
    return bytes;
}

TEST(ImageUtils, SignaturesFirstMatchWins)
{
    QByteArray emf = Padded(QByteArray("\x01\x00\x00\x00", 4));
    // The second mark of an enhanced metafile sits in bytes 40 to 43, so at least 44 bytes are
    // needed to see it.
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
        // Starts with a class that is wrong for the unknown samples, so the check for None proves
        // that the call resets the output even when it returns false.
        TGraphicClass found = TGraphicClass::Bitmap;
        EXPECT_EQ(ImageUtils::FindGraphicClassBySignature(c.Bytes.constData(), c.Bytes.size(), found),
                  c.Expected != TGraphicClass::None)
            << c.Label;
        EXPECT_EQ(found, c.Expected) << c.Label;
    }
}

TEST(ImageUtils, LoadsByContentAndRefusesWhatItCannotRead)
{
    // Empty input is no error: it gives null, unlike unreadable bytes, which raise.
    EXPECT_EQ(ImageUtils::LoadGraphicFromStream(QByteArray()), nullptr);
    for (const char *format : {"PNG", "BMP", "JPEG"}) {
        const auto graphic = ImageUtils::LoadGraphicFromStream(Encoded(format));
        ASSERT_NE(graphic, nullptr) << format;
        EXPECT_EQ(graphic->Image.size(), QSize(8, 6)) << format;
    }
    // TIFF scans of either byte order (Qt's image format plugins read them).
    for (const QByteArray &tiff : {Encoded("TIFF"), BigEndianTiff()}) {
        SCOPED_TRACE(tiff.left(4).toHex().toStdString());
        ASSERT_GE(tiff.size(), 44) << "no TIFF writer: Qt's image format plugins are missing";
        std::unique_ptr<ImageUtils::TGraphic> graphic;
        ASSERT_NO_THROW(graphic = ImageUtils::LoadGraphicFromStream(tiff));
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->Class, TGraphicClass::Tiff);
        EXPECT_EQ(graphic->Image.size(), QSize(8, 6));
    }
    // Both this metafile and the zero-filled PNG carry a valid signature, so they pass recognition
    // and must fail while being decoded. "hello" already fails at recognition.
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
    // The 1 x 1 size marks the picture as untouched: empty input must leave it as it is, and a
    // real PNG must replace it.
    QImage picture(1, 1, QImage::Format_RGB32);
    ImageUtils::LoadPictureFromStream(QByteArray(), picture);
    EXPECT_EQ(picture.size(), QSize(1, 1));
    ImageUtils::LoadPictureFromStream(Encoded("PNG"), picture);
    EXPECT_EQ(picture.size(), QSize(8, 6));
}

} // namespace
