#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

#include <functional>

// Icons read when first drawn, not when made. A window builds its buttons long before it shows,
// and many are never drawn at all (a hidden page, a toolbar's overflow button).

// An icon made by aMake the first time it is drawn or measured.
QIcon DeferredIcon(std::function<QIcon()> aMake);

// A picture of the program's resources (":/icons/..."): the pixels the build decoded it to where the
// resources hold them (ui/widgets/ImagePixels.h, "NAME.pixels"), else read in the format its suffix
// names. Qt's own reading guesses the format from the bytes, loading every image format plugin to
// ask it.
QImage ResourceImage(const QString &aPath);

// The deferred icon of such a picture, decoded once per process.
QIcon ResourceIcon(const QString &aPath);
