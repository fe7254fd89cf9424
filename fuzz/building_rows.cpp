// The server's reader of a street's building rows on arbitrary text: it answers the rows or
// refuses with its reason, never anything else; rows it accepts keep their bounds.
#include "server/base/ServerError.h"
#include "server/methods/BuildingRows.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        for (const server::BuildingRow &row : server::parseBuildingRows(text))
            if (row.id < 0 || row.number.trimmed().isEmpty() || row.number.size() > server::BuildingNumberMaxLength)
                std::abort();
    } catch (const server::ServerError &error) {
        if (error.status() != 400)
            std::abort();
    }
    return 0;
}
