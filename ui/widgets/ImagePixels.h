#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// A decoded picture kept as its pixels: the size, the pixel format, the colour table and the lines
// as the image holds them, so that it comes back without decoding, exactly as it was read. The
// build keeps the program's icons so (tools/icon-pixels): drawing one then needs neither a decoder
// nor Qt's search of its image format plugins.
QByteArray ImagePixels(const QImage &aImage);

// The picture of ImagePixels' bytes; a null image for bytes that are not such a picture.
QImage ImageFromPixels(QByteArrayView aPixels);
