// Print layouts arrive from the server as hexadecimal text; any text must give a stream of at
// most half its length, never a crash.
#include "core/util/VQUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::unique_ptr<QBuffer> stream = HexStrToStream(text);
    if (!stream || stream->size() > text.size() / 2 || stream->pos() != 0)
        std::abort();
    return 0;
}
