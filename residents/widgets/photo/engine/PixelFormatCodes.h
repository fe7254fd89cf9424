#pragma once

#include <QString>
#include <QVideoFrameFormat>

// The four-character code a capture format is known by in the format list ("640x480  (YUY2)");
// empty for a pixel format that has none.
QString PixelFormatCode(QVideoFrameFormat::PixelFormat aFormat);
