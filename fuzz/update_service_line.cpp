// The update service's request reading on arbitrary bytes from a connection: the framer with its
// length cap, the HTTP test and the keyword parsing must never crash, and a line handed out never
// exceeds the cap.
#include "update/service/UpdateServiceProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The first byte decides how the stream is cut into reads, as a socket would deliver it.
    const qsizetype piece = size > 0 ? 1 + data[0] % 64 : 1;
    TLineReader reader(256);
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        if (!reader.Append(bytes.mid(at, piece)))
            break;
        while (const std::optional<QByteArray> line = reader.NextLine()) {
            if (line->size() > 256)
                std::abort();
            LooksLikeHttp(*line);
            const TServiceLine parsed = ParseServiceLine(*line);
            ServiceLineBytes(parsed.Value);
        }
    }
    return 0;
}
