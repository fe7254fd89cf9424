#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures for one-bit printers: a chosen file read within sane limits, turned into black and
// white by Sierra error diffusion, written as a one-bit bitmap.
namespace MonoPicture {

constexpr qsizetype MaxFileBytes = 4 * 1024 * 1024;
constexpr int MaxSide = 4096;

// The picture the bytes hold; a null image for more than MaxFileBytes, bytes no reader knows, or
// a picture wider or taller than MaxSide (told by its header, before any pixel is decoded).
QImage ReadPicture(const QByteArray &aBytes);

// True for a picture of one bit per pixel.
bool IsOneBit(const QImage &aPicture);

// Black and white by Sierra dithering: each pixel's grey (transparency laid on white) goes to
// black below the middle, and its error spreads over the next pixels of its row and the two rows
// below (5 3 / 2 4 5 4 2 / 2 3 2, in 32nds). An eight-bit picture of two colours, black (index 0)
// and white (index 1).
QImage DitherSierra(const QImage &aPicture);

// The picture reduced to the nearer of black and white, one bit per pixel (index 0 black).
QImage ToOneBit(const QImage &aPicture);

// The picture as a BMP file; empty when it cannot be written.
QByteArray BmpBytes(const QImage &aPicture);

} // namespace MonoPicture
