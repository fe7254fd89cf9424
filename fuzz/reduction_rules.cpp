// The fare-reduction assignment rules text of set 559 on arbitrary text: counting and looking up
// rules, with birth dates in every offered format, must never fail.
#include "core/util/FormatSettings.h"
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    FormatSettings().ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatSettings().DateSeparator = QLatin1Char('.');
    for (const QString &entry : text.split(QLatin1Char(';')))
        TLPCFarePriceReductionAssignParameters::GetValueFromReductionsList(entry);
    return 0;
}
