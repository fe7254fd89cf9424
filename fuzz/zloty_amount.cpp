// A rounding bound typed as złoty on arbitrary text: the reading into grosze must never fail,
// and whatever it accepts lies between 0 and the cap, whatever the digits, separators and spaces.
#include "cards/model/FarePriceReductionPeriods.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const std::optional<qint64> grosze = ZlotyTextToGrosze(text);
    if (grosze && (*grosze < 0 || *grosze > MaxRoundBoundGrosze))
        std::abort();
    return 0;
}
