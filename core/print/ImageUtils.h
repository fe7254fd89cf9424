#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

// Pictures from bytes, their kind told by their first bytes rather than a file name.
namespace ImageUtils {

enum class TGraphicClass
{
    None,
    Bitmap,
    Jpeg,
    Png,
    Tiff,
    Metafile,
    Gif,
    Icon,
};

// A decoded picture and the class its signature named.
struct TGraphic
{
    TGraphicClass Class = TGraphicClass::None;
    QImage Image;
};

// The class the first bytes name, first match: TIFF "II*", bitmap "BM", TIFF "MM*", JPEG FF D8, PNG,
// placeable or enhanced metafile, GIF, icon. False (class None) for fewer than 44 bytes or an
// unknown signature.
bool FindGraphicClassBySignature(const char *aBuffer, qsizetype aSize, TGraphicClass &aGraphicClass);

// Null for empty bytes; EInvalidGraphic "Nieprawidłowy obraz" for an unknown signature or bytes the
// named class cannot read (metafiles have no reader here).
std::unique_ptr<TGraphic> LoadGraphicFromStream(const QByteArray &aStream);
std::unique_ptr<TGraphic> LoadGraphicFromFile(const QString &aFileName);
// The picture decoded into aPicture; aPicture stays as it was for empty bytes.
void LoadPictureFromStream(const QByteArray &aStream, QImage &aPicture);

} // namespace ImageUtils
