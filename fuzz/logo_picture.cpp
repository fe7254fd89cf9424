// A logo file chosen by the user: any bytes give a picture within the limits or nothing, never a
// crash; a picture given turns into a one-bit bitmap of its own size that reads back as one bit.
#include "core/print/MonoPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const QImage picture = MonoPicture::ReadPicture(bytes);
    if (picture.isNull())
        return 0;
    if (picture.width() > MonoPicture::MaxSide || picture.height() > MonoPicture::MaxSide)
        std::abort();
    // Dithering is linear in the pixels; large pictures only cost the fuzzer time.
    if (static_cast<qint64>(picture.width()) * picture.height() > 256 * 256)
        return 0;
    const QImage mono = MonoPicture::ToOneBit(MonoPicture::DitherSierra(picture));
    const QImage back = MonoPicture::ReadPicture(MonoPicture::BmpBytes(mono));
    if (!MonoPicture::IsOneBit(back) || back.size() != picture.size())
        std::abort();
    return 0;
}
