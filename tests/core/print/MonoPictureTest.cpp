/*
 * Checks the path from an arbitrary picture file to a two-colour bitmap: ReadPicture decodes
 * within size limits, DitherSierra reduces to black and white, ToOneBit packs the result and
 * BmpBytes writes it out. The dithered picture still has eight bits per pixel, so packing is a
 * separate step. Results are compared as rows of '1' and '0' taken from pixel brightness, which
 * makes the order of the colour table irrelevant. Failure is reported by null images and empty
 * byte arrays.
 */
#include "core/print/MonoPicture.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray MonoTestEncoded(const QImage &aImage, const char *aFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    aImage.save(&buffer, aFormat);
    return bytes;
}

// The format keeps the alpha channel, which the transparent case of the dithering test needs.
QImage MonoTestFilled(int aWidth, int aHeight, QRgb aColor)
{
    QImage image(aWidth, aHeight, QImage::Format_ARGB32);
    image.fill(aColor);
    return image;
}

// The rows of a two-colour picture as '1' (white) and '0' (black).
QStringList MonoTestRows(const QImage &aPicture)
{
    QStringList rows;
    for (int y = 0; y < aPicture.height(); ++y) {
        QString row;
        for (int x = 0; x < aPicture.width(); ++x)
            row += qGray(aPicture.pixel(x, y)) > 127 ? QLatin1Char('1') : QLatin1Char('0');
        rows.append(row);
    }
    return rows;
}

} // namespace

TEST(MonoPicture, ReadPictureRefusesWhatIsNoPictureOrTooLarge)
{
    const QByteArray png = MonoTestEncoded(MonoTestFilled(5, 3, qRgb(10, 20, 30)), "PNG");
    QByteArray overLimit = png;
    // A readable PNG with zeros behind it: the total exceeds the limit by the size of the PNG. The
    // picture in front is valid, so it is the length that has to cause the refusal.
    overLimit.append(QByteArray(MonoPicture::MaxFileBytes, '\0'));
    const QByteArray wide = MonoTestEncoded(MonoTestFilled(MonoPicture::MaxSide + 1, 1, qRgb(0, 0, 0)), "PNG");
    // A bitmap header claiming 100000 rows: refused before a pixel is decoded.
    QByteArray tallClaim = MonoTestEncoded(MonoTestFilled(5, 3, qRgb(10, 20, 30)), "BMP");
    // The height is a little-endian 32-bit number at offset 22: 14 bytes of file header plus 8
    // into the information header. The pixel data still holds three rows.
    qToLittleEndian<qint32>(100000, tallClaim.data() + 22);
    // The truncated case keeps 30 bytes, which ends inside the PNG's first chunk: signature and
    // header chunk together take 33.
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty", {}},
        {"text", QByteArray("no picture at all, only words")},
        {"truncated", png.left(30)},
        {"over 4 MB", overLimit},
        {"4097 wide", wide},
        {"header claims 100000 high", tallClaim},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(MonoPicture::ReadPicture(c.Bytes).isNull()) << c.Name;

    const QImage read = MonoPicture::ReadPicture(png);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(5, 3));
    // The limit itself is allowed: MaxSide passes here, while MaxSide + 1 is refused above.
    const QImage square =
        MonoPicture::ReadPicture(MonoTestEncoded(MonoTestFilled(MonoPicture::MaxSide, 1, qRgb(255, 255, 255)), "BMP"));
    EXPECT_EQ(square.width(), MonoPicture::MaxSide);
}

TEST(MonoPicture, SierraDitheringSpreadsTheErrorAlongTheRowAndDown)
{
    // Middle grey: white first, its error darkens the next pixel to black, and so on; the row
    // below starts black from the error spread down, giving a checkerboard.
    EXPECT_EQ(MonoTestRows(MonoPicture::DitherSierra(MonoTestFilled(4, 1, qRgb(128, 128, 128)))),
              QStringList({"1010"}));
    EXPECT_EQ(MonoTestRows(MonoPicture::DitherSierra(MonoTestFilled(2, 2, qRgb(128, 128, 128)))),
              QStringList({"10", "01"}));
    // Plain colours stay plain; transparency is laid on white.
    struct Case
    {
        QRgb Color;
        QChar Expected;
    } cases[] = {
        {qRgb(0, 0, 0), QLatin1Char('0')},
        {qRgb(255, 255, 255), QLatin1Char('1')},
        {qRgba(0, 0, 0, 0), QLatin1Char('1')},
        {qRgb(0, 0, 200), QLatin1Char('0')},
    };
    for (const Case &c : cases) {
        // 7 x 5 pixels give the 35 equal characters expected; one stray dot from accumulated error
        // would fail the comparison.
        const QStringList rows = MonoTestRows(MonoPicture::DitherSierra(MonoTestFilled(7, 5, c.Color)));
        EXPECT_EQ(rows.join(QString()), QString(35, c.Expected)) << std::hex << c.Color;
    }
    // A grey field keeps its brightness: a quarter-bright field comes out about a quarter white.
    const QImage dithered = MonoPicture::DitherSierra(MonoTestFilled(64, 64, qRgb(64, 64, 64)));
    const qsizetype white = MonoTestRows(dithered).join(QString()).count(QLatin1Char('1'));
    // 64 / 255 is about 0.251, or some 1028 white pixels of 4096. The tolerance of 0.02 allows
    // about 82 pixels either way, as the borders lose part of the error.
    EXPECT_NEAR(static_cast<double>(white) / (64 * 64), 64.0 / 255, 0.02);
    EXPECT_EQ(dithered.format(), QImage::Format_Indexed8);
    EXPECT_EQ(dithered.colorCount(), 2);
}

TEST(MonoPicture, AOneBitBitmapKeepsItsPixels)
{
    const QImage dithered = MonoPicture::DitherSierra(MonoTestFilled(4, 2, qRgb(128, 128, 128)));
    const QImage mono = MonoPicture::ToOneBit(dithered);
    ASSERT_TRUE(MonoPicture::IsOneBit(mono));
    const QByteArray bmp = MonoPicture::BmpBytes(mono);
    // The bit depth read below takes the two bytes at offset 28, so 30 bytes must exist first.
    ASSERT_GE(bmp.size(), 30);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 1) << "bits per pixel";
    // Four pixels fill half a byte and bitmap rows are padded to four bytes, so the round trip
    // also shows that no padding turns up as pixels.
    const QImage back = MonoPicture::ReadPicture(bmp);
    EXPECT_TRUE(MonoPicture::IsOneBit(back));
    EXPECT_EQ(MonoTestRows(back), QStringList({"1010", "0101"}));
    // Having two colours is not enough: the dithered picture is indexed with eight bits per pixel
    // and does not count as one-bit. Neither does a null image.
    EXPECT_FALSE(MonoPicture::IsOneBit(dithered));
    EXPECT_FALSE(MonoPicture::IsOneBit(QImage()));
    EXPECT_TRUE(MonoPicture::BmpBytes(QImage()).isEmpty());
}
