#include "ui/widgets/DeferredIcon.h"

#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ImagePixels.h"

#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QResource>

#include <optional>

namespace {

class TDeferredIconEngine : public QIconEngine
{
public:
    explicit TDeferredIconEngine(std::function<QIcon()> aMake) : FMake(std::move(aMake)) {}

    void paint(QPainter *aPainter, const QRect &aRect, QIcon::Mode aMode, QIcon::State aState) override
    {
        Icon().paint(aPainter, aRect, Qt::AlignCenter, aMode, aState);
    }
    QSize actualSize(const QSize &aSize, QIcon::Mode aMode, QIcon::State aState) override
    {
        return Icon().actualSize(aSize, aMode, aState);
    }
    QPixmap pixmap(const QSize &aSize, QIcon::Mode aMode, QIcon::State aState) override
    {
        return Icon().pixmap(aSize, aMode, aState);
    }
    QPixmap scaledPixmap(const QSize &aSize, QIcon::Mode aMode, QIcon::State aState, qreal aScale) override
    {
        return Icon().pixmap(aSize, aScale, aMode, aState);
    }
    QList<QSize> availableSizes(QIcon::Mode aMode, QIcon::State aState) override
    {
        return Icon().availableSizes(aMode, aState);
    }
    // Answered without reading: a caller that only asks whether there is an icon (a button laying
    // itself out) must not make it.
    bool isNull() override { return FMade ? FMade->isNull() : !FMake; }
    QIconEngine *clone() const override { return new TDeferredIconEngine(*this); }

private:
    const QIcon &Icon()
    {
        if (!FMade)
            FMade = FMake ? FMake() : QIcon();
        return *FMade;
    }

    std::function<QIcon()> FMake;
    std::optional<QIcon> FMade;
};

} // namespace

QIcon DeferredIcon(std::function<QIcon()> aMake)
{
    return QIcon(new TDeferredIconEngine(std::move(aMake)));
}

QImage ResourceImage(const QString &aPath)
{
    // Decoded by the build already: the pixels beside the picture's name.
    if (const QResource pixels(aPath + QStringLiteral(".pixels")); pixels.isValid())
        return ImageFromPixels(pixels.uncompressedData());
    QImageReader reader(aPath, QFileInfo(aPath).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon ResourceIcon(const QString &aPath)
{
    // One icon per picture for the whole process: every row and button showing it shares the one
    // decoding.
    return dmCommon().SharedIcon(
        aPath, [&aPath] { return DeferredIcon([aPath] { return QIcon(QPixmap::fromImage(ResourceImage(aPath))); }); });
}
