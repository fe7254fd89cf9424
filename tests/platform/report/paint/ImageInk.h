#pragma once

#include <QImage>

// Whether a rendered page holds anything dark enough to be ink.
inline bool HasInk(const QImage &aImage)
{
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if (qGray(aImage.pixel(x, y)) < 128)
                return true;
    return false;
}
