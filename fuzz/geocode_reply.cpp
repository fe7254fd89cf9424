// The geocoder's reply as the map frame reads it before the page's showSearch: any bytes must give
// the "results" array's JSON text or nothing, never crash, and what is given must be one array
// that the page's script call can carry.
#include "territory/model/MapSettings.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    if (const std::optional<QString> results = GeocodeResultsFromReply(bytes)) {
        if (!QJsonDocument::fromJson(results->toUtf8()).isArray())
            std::abort();
        static_cast<void>(MapPageScript::ShowSearch(*results));
    }
    static_cast<void>(GeocodeSearchText(QString::fromUtf8(bytes)));
    return 0;
}
