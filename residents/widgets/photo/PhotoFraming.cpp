/*
 * Holds the calculations and image file steps behind the photograph frame, as free functions
 * without lasting state. Sizes are rounded through one half-to-even routine, so crop, zoom and
 * scaled sizes follow the same rule. LowestZoom gives the scale at which a picture can cover the
 * crop, and CoveringPosition then keeps it covering while it is moved.
 */
#include "residents/widgets/photo/PhotoFraming.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

constexpr int CropHeight = 360;
// A camera's photograph of 50 megapixels and more (200 MB and more at 32 bits a pixel) is read
// whole; the readers' usual limit is 128 MB.
constexpr int PhotoAllocationLimitMB = 1024;

} // namespace

// The caller's rounding mode is put back afterwards. std::round would turn 2.5 into 3 instead of
// 2. The value must fit an int.
int RoundHalfEven(double aValue)
{
    // The default rounding mode of the floating-point environment rounds halves to even.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(aValue);
    std::fesetround(mode);
    return static_cast<int>(rounded);
}

// The height is fixed and the width follows the ratio: 4 to 5 gives 360 x 4 / 5 = 288.
QSize PhotoCropSize(int aRatioWidth, int aRatioHeigth)
{
    if (aRatioWidth <= 0 || aRatioHeigth <= 0)
        return {CropHeight, CropHeight};
    return {RoundHalfEven(double(CropHeight) * aRatioWidth / aRatioHeigth), CropHeight};
}

// The larger of the two side ratios wins, as the smaller would leave the other side uncovered. A
// 288 x 360 crop over 4000 x 3000 compares 0.072 with 0.12 and gives 120.
int LowestZoom(QSize aCrop, QSize aPicture)
{
    if (aPicture.width() <= 0 || aPicture.height() <= 0)
        return 1000;
    return RoundHalfEven(
        1000.0 * std::max(double(aCrop.width()) / aPicture.width(), double(aCrop.height()) / aPicture.height()));
}

QPoint CoveringPosition(QPoint aCandidate, QSize aPicture, const QRect &aCrop)
{
    // Handles one axis and expects a picture at least as long as the crop. With a crop from 100 to
    // 388 and a length of 500, a start of 150 becomes 100, and a start of -200, ending at 300,
    // becomes -112.
    const auto cover = [](int aStart, int aLength, int aCropStart, int aCropLength) {
        if (aStart > aCropStart)
            return aCropStart;
        if (aStart + aLength < aCropStart + aCropLength)
            return aStart + (aCropStart + aCropLength - (aStart + aLength));
        return aStart;
    };
    return {cover(aCandidate.x(), aPicture.width(), aCrop.left(), aCrop.width()),
            cover(aCandidate.y(), aPicture.height(), aCrop.top(), aCrop.height())};
}

QString TooSmallPictureMessage(QSize aPicture, QSize aCrop)
{
    return QStringLiteral("Fotografia w rozdzielczości (%1x%2) punktów.\r\nMinimalna rozdzielczość (%3x%4) punktów.")
        .arg(aPicture.width())
        .arg(aPicture.height())
        .arg(aCrop.width())
        .arg(aCrop.height());
}

QString PhotoDownloadName(const QString &APesel, const QString &ASurname, const QString &AFirstName)
{
    QString name = APesel;
    for (const QString &part : {ASurname, AFirstName}) {
        if (part.isEmpty())
            continue;
        if (!name.isEmpty())
            name += QLatin1Char('_');
        name += part;
    }
    return name;
}

QImage ReadPhotoFile(const QString &aFileName, QString &aError)
{
    QImageReader reader(aFileName);
    // Applies the orientation stored in the file, so the width and height of the result are those
    // of the upright picture.
    reader.setAutoTransform(true);
    const int limit = QImageReader::allocationLimit();
    // The limit is shared by all readers in the process, so it is put back right after this read.
    QImageReader::setAllocationLimit(std::max(limit, PhotoAllocationLimitMB));
    QImage picture = reader.read();
    QImageReader::setAllocationLimit(limit);
    if (picture.isNull()) {
        aError = reader.errorString();
        return {};
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

QImage ScalePhoto(const QImage &aPicture, int aScalePercent)
{
    if (aScalePercent == 1000 || aPicture.isNull())
        return aPicture;
    const double x = aScalePercent / 1000.0;
    return aPicture.scaled(RoundHalfEven(aPicture.width() * x), RoundHalfEven(aPicture.height() * x),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray EncodePhotoJpeg(const QImage &aPicture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(false);
    // A failed write may leave partial data in the buffer, so an empty array is returned instead.
    if (!writer.write(aPicture))
        return {};
    return bytes;
}
