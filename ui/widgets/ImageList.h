#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

#include <functional>
#include <vector>

// A list of equally sized images addressed by index. Images are kept as QImage so that a list
// may outlive the GUI application object; QIcon and QPixmap are made when asked for. An image
// added by its source is made (decoded, drawn) the first time it is asked for, not when added.
class TImageList
{
public:
    explicit TImageList(QSize aSize = QSize(16, 16)) : FSize(aSize) {}

    QSize Size() const { return FSize; }
    int Width() const { return FSize.width(); }
    int Height() const { return FSize.height(); }
    int Count() const { return static_cast<int>(FImages.size()); }
    bool IsValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }

    // Scaled to the list's size when it differs. Answers the new index.
    int Add(const QImage &aImage);
    // The same for the image aSource makes when the index is first asked for.
    int Add(std::function<QImage()> aSource);
    // A null image for an index out of range.
    QImage Image(int aIndex) const;
    QIcon Icon(int aIndex) const;

private:
    struct TEntry
    {
        QImage Image;
        std::function<QImage()> Source; // empty once the image is made
    };

    QImage Fitted(const QImage &aImage) const;

    QSize FSize;
    mutable std::vector<TEntry> FImages;
};
