/*
 * Builds the binary property streams that templates carry in hex, plus a PNG to put in them. A
 * stream is a row of properties, each a name with a length byte, a type byte and the value, closed
 * by a zero byte. The public functions put it together from ShortString and Int32 and return
 * upper-case hex.
 */
#include "FrxFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

namespace FrxFixtures {

namespace {

// The length is a single byte, so the text may have at most 255 bytes.
void ShortString(QByteArray &aOut, const QByteArray &aText)
{
    aOut.append(static_cast<char>(aText.size())).append(aText);
}

void Int32(QByteArray &aOut, qint32 aValue)
{
    char bytes[4];
    qToLittleEndian(aValue, bytes);
    aOut.append(bytes, 4);
}

} // namespace

QByteArray PropDataHex(const QList<std::pair<QByteArray, QList<QByteArray>>> &aLists)
{
    QByteArray stream;
    ShortString(stream, "Left");
    // Low byte first: 0x40 + 0x01 * 256 = 320.
    stream.append(char(3)).append("\x40\x01", 2); // vaInt16 320
    ShortString(stream, "Top");
    stream.append(char(2)).append(char(16)); // vaInt8 16
    for (const auto &[name, items] : aLists) {
        ShortString(stream, name);
        stream.append(char(1)); // vaList
        for (const QByteArray &item : items) {
            stream.append(char(6)); // vaString
            ShortString(stream, item);
        }
        stream.append(char(0));
    }
    stream.append(char(0));
    return stream.toHex().toUpper();
}

QByteArray PicturePropDataHex(const QByteArray &aClassName, const QByteArray &aImage)
{
    QByteArray blob;
    ShortString(blob, aClassName);
    // A bitmap's bytes follow a 32-bit length; the other classes have the image right after the
    // name.
    if (aClassName == "TBitmap")
        Int32(blob, static_cast<qint32>(aImage.size()));
    blob.append(aImage);
    QByteArray stream;
    ShortString(stream, "Data");
    stream.append(char(10)); // vaBinary
    Int32(stream, static_cast<qint32>(blob.size()));
    stream.append(blob);
    stream.append(char(0));
    return stream.toHex().toUpper();
}

QByteArray PngImage(int aWidth, int aHeight)
{
    QImage image(aWidth, aHeight, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace FrxFixtures
