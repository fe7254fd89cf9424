// Bytes offered as a kept picture: reading them never fails other than with a null image, and a
// picture that is read comes back the same once written and read again.
#include "ui/widgets/ImagePixels.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QImage image =
        ImageFromPixels(QByteArrayView(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize)));
    if (image.isNull())
        return 0;
    if (ImageFromPixels(ImagePixels(image)) != image)
        std::abort();
    return 0;
}
