/*
 * Keeps each image either ready or as a function that makes it; Image() runs that function once,
 * and both routes pass through Fitted.
 */
#include "ui/widgets/ImageList.h"

#include <QPixmap>

QImage TImageList::Fitted(const QImage &aImage) const
{
    QImage image = aImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The proportions are kept, so a 32x16 picture in a 16x16 list becomes 16x8.
    if (image.size() != FSize)
        image = image.scaled(FSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

int TImageList::Add(const QImage &aImage)
{
    FImages.push_back(TEntry{Fitted(aImage), {}});
    return Count() - 1;
}

int TImageList::Add(std::function<QImage()> aSource)
{
    FImages.push_back(TEntry{QImage(), std::move(aSource)});
    return Count() - 1;
}

QImage TImageList::Image(int aIndex) const
{
    if (!IsValidIndex(aIndex))
        return QImage();
    TEntry &entry = FImages[static_cast<size_t>(aIndex)];
    if (entry.Source) {
        // Taken out first: a source may ask this list for another of its images.
        const std::function<QImage()> source = std::move(entry.Source);
        entry.Source = nullptr;
        const QImage made = Fitted(source());
        // Indexed afresh, because a source that adds to this list may reallocate the vector and
        // leave the entry reference dangling.
        FImages[static_cast<size_t>(aIndex)].Image = made;
    }
    return FImages[static_cast<size_t>(aIndex)].Image;
}

QIcon TImageList::Icon(int aIndex) const
{
    return IsValidIndex(aIndex) ? QIcon(QPixmap::fromImage(Image(aIndex))) : QIcon();
}
