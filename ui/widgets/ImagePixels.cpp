#include "ui/widgets/ImagePixels.h"

#include <QColorSpace>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Eight numbers ahead of the colour table, the colour space's profile and the lines: the mark, the
// width, the height, the pixel format, the bytes of one line, the colours of the table, the named
// colour space (0: none, or one by its profile) and the bytes of that profile.
constexpr std::uint32_t Mark = 0x31585054; // "TPX1"
constexpr std::size_t HeaderWords = 8;
constexpr std::size_t HeaderBytes = HeaderWords * sizeof(std::uint32_t);
constexpr std::uint32_t MaxProfileBytes = 1 << 20;

// The named colour space the image's is, 0 for none of them.
std::uint32_t NamedSpace(const QColorSpace &aSpace)
{
    for (const auto name : {QColorSpace::SRgb, QColorSpace::SRgbLinear, QColorSpace::AdobeRgb, QColorSpace::DisplayP3,
                            QColorSpace::ProPhotoRgb}) {
        if (aSpace == QColorSpace(name))
            return static_cast<std::uint32_t>(name);
    }
    return 0;
}

} // namespace

QByteArray ImagePixels(const QImage &aImage)
{
    if (aImage.isNull())
        return {};
    const QList<QRgb> colours = aImage.colorTable();
    const auto lineBytes = static_cast<std::size_t>(aImage.bytesPerLine());
    const QColorSpace space = aImage.colorSpace();
    const std::uint32_t named = space.isValid() ? NamedSpace(space) : 0;
    const QByteArray profile = space.isValid() && named == 0 ? space.iccProfile() : QByteArray();
    const std::array<std::uint32_t, HeaderWords> header = {Mark,
                                                           static_cast<std::uint32_t>(aImage.width()),
                                                           static_cast<std::uint32_t>(aImage.height()),
                                                           static_cast<std::uint32_t>(aImage.format()),
                                                           static_cast<std::uint32_t>(lineBytes),
                                                           static_cast<std::uint32_t>(colours.size()),
                                                           named,
                                                           static_cast<std::uint32_t>(profile.size())};
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(HeaderBytes + colours.size() * sizeof(QRgb) + profile.size() +
                                         lineBytes * aImage.height()));
    bytes.append(reinterpret_cast<const char *>(header.data()), HeaderBytes);
    bytes.append(reinterpret_cast<const char *>(colours.constData()),
                 static_cast<qsizetype>(colours.size() * sizeof(QRgb)));
    bytes.append(profile);
    for (int y = 0; y < aImage.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(aImage.constScanLine(y)), static_cast<qsizetype>(lineBytes));
    return bytes;
}

QImage ImageFromPixels(QByteArrayView aPixels)
{
    std::array<std::uint32_t, HeaderWords> header{};
    if (static_cast<std::size_t>(aPixels.size()) < HeaderBytes)
        return {};
    std::memcpy(header.data(), aPixels.data(), HeaderBytes);
    const auto [mark, width, height, format, lineBytes, colourCount, named, profileBytes] = header;
    if (mark != Mark || width == 0 || height == 0 || width > 4096 || height > 4096 ||
        format == QImage::Format_Invalid || format >= QImage::NImageFormats || colourCount > 256 ||
        named > QColorSpace::ProPhotoRgb || profileBytes > MaxProfileBytes)
        return {};
    // The length is checked before the image is made: a header that promises more lines than the
    // bytes hold allocates nothing.
    const std::size_t tableBytes = colourCount * sizeof(QRgb);
    if (static_cast<std::size_t>(aPixels.size()) !=
        HeaderBytes + tableBytes + profileBytes + std::size_t{lineBytes} * height)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), static_cast<QImage::Format>(format));
    if (image.isNull() || static_cast<std::uint32_t>(image.bytesPerLine()) != lineBytes)
        return {};
    const char *from = aPixels.data() + HeaderBytes;
    if (colourCount > 0) {
        QList<QRgb> colours(static_cast<qsizetype>(colourCount));
        std::memcpy(colours.data(), from, tableBytes);
        image.setColorTable(colours);
        from += tableBytes;
    }
    if (named != 0)
        image.setColorSpace(QColorSpace(static_cast<QColorSpace::NamedColorSpace>(named)));
    else if (profileBytes > 0) {
        // Only a profile that describes a colour space is ever written.
        const QColorSpace space = QColorSpace::fromIccProfile(QByteArray(from, static_cast<qsizetype>(profileBytes)));
        if (!space.isValid())
            return {};
        image.setColorSpace(space);
    }
    from += profileBytes;
    for (std::uint32_t y = 0; y < height; ++y, from += lineBytes)
        std::memcpy(image.scanLine(static_cast<int>(y)), from, lineBytes);
    return image;
}
