#include "ui/widgets/ImageList.h"

#include <QPixmap>

int TImageList::Add(const QImage &aImage)
{
    QImage image = aImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != FSize)
        image = image.scaled(FSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    FImages.push_back(image);
    return Count() - 1;
}

QImage TImageList::Image(int aIndex) const
{
    return IsValidIndex(aIndex) ? FImages[static_cast<size_t>(aIndex)] : QImage();
}

QIcon TImageList::Icon(int aIndex) const
{
    return IsValidIndex(aIndex) ? QIcon(QPixmap::fromImage(Image(aIndex))) : QIcon();
}
