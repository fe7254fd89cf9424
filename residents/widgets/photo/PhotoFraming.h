#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The arithmetic of framing a photograph, apart from the widgets.

// The nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(double aValue);
// The crop rectangle's size: 360 pixels high, 360 x aRatioWidth / aRatioHeigth wide (rounded,
// halves to even); square when a ratio item is not positive.
QSize PhotoCropSize(int aRatioWidth, int aRatioHeigth);
// The lowest zoom in thousandths: the scale at which aPicture just covers aCrop.
int LowestZoom(QSize aCrop, QSize aPicture);
// Where a picture of aPicture's size whose top-left corner would go to aCandidate may go so that it
// still covers aCrop: moved back to the crop's edge on each side it would uncover.
QPoint CoveringPosition(QPoint aCandidate, QSize aPicture, const QRect &aCrop);
// The refusal of a picture smaller than the crop rectangle.
QString TooSmallPictureMessage(QSize aPicture, QSize aCrop);
// The proposed file name of a download: the PESEL, "_" and the surname, "_" and the first name,
// each part only when known and each "_" only after something.
QString PhotoDownloadName(const QString &APesel, const QString &ASurname, const QString &AFirstName);
// The picture of an image file at full size (in the frame's 32-bit format), also a camera's
// photograph beyond the image readers' usual size limit; a null image with aError when it cannot be
// read.
QImage ReadPhotoFile(const QString &aFileName, QString &aError);
// aPicture at aScalePercent thousandths of its size (each side rounded, halves to even), smoothly
// resampled; aPicture itself at 1000.
QImage ScalePhoto(const QImage &aPicture, int aScalePercent);
// The picture as JPEG at quality 100, written by QImageWriter with its best-quality settings; empty
// when it cannot be encoded.
QByteArray EncodePhotoJpeg(const QImage &aPicture);
