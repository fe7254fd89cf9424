/*
 * Decodes a picture from bytes under size limits, reduces it to black and white, and writes it out
 * as BMP bytes. Both reductions turn the picture into 32-bit pixels, weigh each with GreyOnWhite
 * and share the BlackWhite table, so index 0 is black and 1 white in either result. DitherSierra
 * spreads the rounding error, while ToOneBit judges each pixel alone. Failure shows as a null
 * image or empty bytes.
 */
#include "core/print/MonoPicture.h"

#include <QBuffer>
#include <QImageReader>

#include <vector>

namespace MonoPicture {

namespace {

const QList<QRgb> BlackWhite{qRgb(0, 0, 0), qRgb(255, 255, 255)};

// Grey of a pixel laid on white, 0 to 255.
int GreyOnWhite(QRgb aPixel)
{
    // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
    // 1000 = 76. Black at alpha 128 then comes out as (255 * 127 + 127) / 255 = 127, just on the
    // black side of the threshold of 128.
    const int alpha = qAlpha(aPixel);
    const int grey = (qRed(aPixel) * 299 + qGreen(aPixel) * 587 + qBlue(aPixel) * 114 + 500) / 1000;
    return (grey * alpha + 255 * (255 - alpha) + 127) / 255;
}

} // namespace

QImage ReadPicture(const QByteArray &aBytes)
{
    if (aBytes.isEmpty() || aBytes.size() > MaxFileBytes)
        return {};
    QByteArray bytes = aBytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Leaves any stored orientation unapplied, so the width and height are the ones the header
    // check below sees.
    reader.setAutoTransform(false);
    // Enough for the largest picture allowed, in 32 bits per pixel.
    reader.setAllocationLimit(MaxSide * MaxSide * 4 / (1024 * 1024) + 1);
    // A format that cannot tell its size before decoding gives an invalid size and is refused
    // here.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxSide || size.height() > MaxSide)
        return {};
    QImage picture = reader.read();
    // Checked again, since the decoded picture need not match the size told beforehand.
    if (picture.isNull() || picture.width() > MaxSide || picture.height() > MaxSide)
        return {};
    return picture;
}

bool IsOneBit(const QImage &aPicture)
{
    return !aPicture.isNull() && aPicture.depth() == 1;
}

QImage DitherSierra(const QImage &aPicture)
{
    if (aPicture.isNull())
        return {};
    const QImage source = aPicture.convertToFormat(QImage::Format_ARGB32);
    const int width = source.width();
    const int height = source.height();
    // Three rows of error, two pixels of margin on each side.
    const int stride = width + 4;
    std::vector<int> errors(static_cast<size_t>(stride) * 3, 0);
    // The three rows form a ring: row y + 3 reuses the slot of row y. The + 2 skips the left
    // margin, so x - 2 at the first pixel and x + 2 at the last stay inside the row.
    auto row = [&](int aOffset) { return errors.data() + static_cast<size_t>((aOffset % 3) * stride) + 2; };
    QImage result(width, height, QImage::Format_Indexed8);
    result.setColorTable(BlackWhite);
    for (int y = 0; y < height; ++y) {
        int *current = row(y);
        int *next = row(y + 1);
        int *after = row(y + 2);
        const auto *pixels = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Errors are kept as whole 32nds and divided only here. With grey 100 everywhere, the
            // first pixel turns black with error 100, and the second gets 100 * 5 / 32 = 15 more,
            // wants 115 and turns black too.
            const int wanted = GreyOnWhite(pixels[x]) + current[x] / 32;
            const bool white = wanted >= 128;
            out[x] = white ? 1 : 0;
            const int error = wanted - (white ? 255 : 0);
            current[x + 1] += error * 5;
            current[x + 2] += error * 3;
            next[x - 2] += error * 2;
            next[x - 1] += error * 4;
            next[x] += error * 5;
            next[x + 1] += error * 4;
            next[x + 2] += error * 2;
            after[x - 1] += error * 2;
            after[x] += error * 3;
            after[x + 1] += error * 2;
        }
        // The slot serves next as the row two below the coming one, so it must start from zero,
        // margins included; otherwise old errors would be counted again.
        std::fill(current - 2, current + width + 2, 0);
    }
    return result;
}

QImage ToOneBit(const QImage &aPicture)
{
    if (aPicture.isNull())
        return {};
    const QImage source = aPicture.convertToFormat(QImage::Format_ARGB32);
    // In this format setPixel takes a colour table index, not a colour.
    QImage result(source.width(), source.height(), QImage::Format_Mono);
    result.setColorTable(BlackWhite);
    for (int y = 0; y < source.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            result.setPixel(x, y, GreyOnWhite(pixels[x]) >= 128 ? 1 : 0);
    }
    return result;
}

QByteArray BmpBytes(const QImage &aPicture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (aPicture.isNull() || !buffer.open(QIODevice::WriteOnly) || !aPicture.save(&buffer, "BMP"))
        return {};
    return bytes;
}

} // namespace MonoPicture
