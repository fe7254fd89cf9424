// Character codes in layout texts on arbitrary text: decoding must never fail, never grow the text
// (each code of at least four characters becomes one or two), and text without "@#" stays as it is.
#include "reports/model/PrintLayoutText.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    QString decoded = text;
    DecodeTextCodes(decoded);
    if (decoded.size() > text.size())
        std::abort();
    if (!text.contains(QLatin1String("@#")) && decoded != text)
        std::abort();
    return 0;
}
