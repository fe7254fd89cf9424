#pragma once

// Whether a label can be read where it is painted: the contrast between its text and what lies
// behind it, measured on the window's own picture.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cmath>

// The relative luminance of aColour (sRGB), 0 for black to 1 for white.
inline double RelativeLuminance(QRgb aColour)
{
    const auto channel = [](int aValue) {
        const double c = aValue / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(aColour)) + 0.7152 * channel(qGreen(aColour)) + 0.0722 * channel(qBlue(aColour));
}

// The contrast ratio (1 to 21) between aLabel's text and its background in aShot, a picture of
// aWindow: the background is the colour most of the label's pixels have, the text the pixel
// farthest from it in luminance. 1 when the label paints nothing but its background.
inline double LabelTextContrast(const QImage &aShot, const QWidget &aWindow, const QLabel &aLabel)
{
    const qreal scale = aShot.devicePixelRatio();
    const QRect area(aLabel.mapTo(&aWindow, QPoint()) * scale, aLabel.size() * scale);
    QHash<QRgb, int> counts;
    for (int y = std::max(0, area.top()); y <= std::min(aShot.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(aShot.width() - 1, area.right()); ++x)
            ++counts[aShot.pixel(x, y) & RGB_MASK];
    if (counts.isEmpty())
        return 1;
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    const double behind = RelativeLuminance(background);
    double farthest = behind;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (std::abs(RelativeLuminance(it.key()) - behind) > std::abs(farthest - behind))
            farthest = RelativeLuminance(it.key());
    return (std::max(behind, farthest) + 0.05) / (std::min(behind, farthest) + 0.05);
}
