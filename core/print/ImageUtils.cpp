/*
 * Decodes pictures from bytes or a file, choosing the decoder by signature.
 * FindGraphicClassBySignature names the class, Format turns it into the reader's format name, and
 * LoadGraphicFromStream decodes with it; the file and QImage variants both go through that
 * function. Empty input gives a quiet null result, while unknown or undecodable input throws
 * EInvalidGraphic.
 */
#include "core/print/ImageUtils.h"

#include "core/print/PrintErrors.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cstring>

namespace ImageUtils {

namespace {

// Null means the class has no reader, which LoadGraphicFromStream turns into the exception.
const char *Format(TGraphicClass aClass)
{
    switch (aClass) {
    case TGraphicClass::Bitmap:
        return "BMP";
    case TGraphicClass::Jpeg:
        return "JPEG";
    case TGraphicClass::Png:
        return "PNG";
    case TGraphicClass::Tiff:
        return "TIFF";
    case TGraphicClass::Gif:
        return "GIF";
    case TGraphicClass::Icon:
        return "ICO";
    case TGraphicClass::Metafile:
    case TGraphicClass::None:
        break;
    }
    return nullptr;
}

[[noreturn]] void Invalid()
{
    throw EInvalidGraphic(QStringLiteral("Nieprawidłowy obraz"));
}

} // namespace

bool FindGraphicClassBySignature(const char *aBuffer, qsizetype aSize, TGraphicClass &aGraphicClass)
{
    aGraphicClass = TGraphicClass::None;
    // The furthest read is 4 bytes at offset 40, in the metafile test, hence 40 + 4 = 44.
    if (!aBuffer || aSize < 44)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(aBuffer);
    // Words are read low byte first on every platform, so the bytes FF D8 compare as 0xD8FF and
    // "BM" (42 4D) as 0x4D42.
    const quint16 word0 = qFromLittleEndian<quint16>(bytes);
    const quint16 word1 = qFromLittleEndian<quint16>(bytes + 2);
    // The order matters: the icon test looks at a single word, so it comes last, after the more
    // specific signatures.
    if (word0 == 0x4949 && word1 == 42)
        aGraphicClass = TGraphicClass::Tiff;
    else if (word0 == 0x4D42)
        aGraphicClass = TGraphicClass::Bitmap;
    else if (word0 == 0x4D4D && word1 == 0x2A00)
        aGraphicClass = TGraphicClass::Tiff;
    else if (word0 == 0xD8FF)
        aGraphicClass = TGraphicClass::Jpeg;
    else if (memcmp(bytes, "\x89PNG\r\n\x1A\n", 8) == 0)
        aGraphicClass = TGraphicClass::Png;
    else if (qFromLittleEndian<quint32>(bytes) == 0x9AC6CDD7 ||
             (word0 == 1 && qFromLittleEndian<quint32>(bytes + 40) == 0x464D4520))
        aGraphicClass = TGraphicClass::Metafile;
    else if (memcmp(bytes, "GIF", 3) == 0)
        aGraphicClass = TGraphicClass::Gif;
    else if (word1 == 1)
        aGraphicClass = TGraphicClass::Icon;
    return aGraphicClass != TGraphicClass::None;
}

std::unique_ptr<TGraphic> LoadGraphicFromStream(const QByteArray &aStream)
{
    if (aStream.isEmpty())
        return nullptr;
    TGraphicClass graphicClass = TGraphicClass::None;
    if (!FindGraphicClassBySignature(aStream.constData(), aStream.size(), graphicClass))
        Invalid();
    const char *format = Format(graphicClass);
    if (!format)
        Invalid();
    QBuffer buffer;
    buffer.setData(aStream);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    auto graphic = std::make_unique<TGraphic>();
    graphic->Class = graphicClass;
    // A failed read shows as a null image, not as an exception.
    graphic->Image = reader.read();
    if (graphic->Image.isNull())
        Invalid();
    return graphic;
}

std::unique_ptr<TGraphic> LoadGraphicFromFile(const QString &aFileName)
{
    // A file that cannot be opened throws, while an empty one gives null.
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(aFileName, file.errorString()));
    return LoadGraphicFromStream(file.readAll());
}

void LoadPictureFromStream(const QByteArray &aStream, QImage &aPicture)
{
    // The assignment follows a successful decode, so aPicture also stays unchanged when decoding
    // throws.
    if (const std::unique_ptr<TGraphic> graphic = LoadGraphicFromStream(aStream))
        aPicture = graphic->Image;
}

} // namespace ImageUtils
