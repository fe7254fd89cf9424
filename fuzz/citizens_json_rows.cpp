// The resident printouts' table columns: any text, valid JSON or not, gives rows of exactly the
// keys asked for, never a crash; the text routines stay within their input.
#include "reports/model/CitizensJSONRows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const QStringList keys{QStringLiteral("Num"), QStringLiteral("DiscountName"), QStringLiteral("ValidFrom"),
                                  QStringLiteral("ValidTo"), QStringLiteral("DiscountType")};
    for (const QStringList &row : CitizensJSONRows(text, keys))
        if (row.size() != keys.size())
            std::abort();
    const QString stripped = StripOuterChars(text);
    if (stripped.size() > text.size())
        std::abort();
    for (const QString &object : SplitJSONObjects(stripped))
        if (JSONStringValue(object, QStringLiteral("Num")).size() > object.size())
            std::abort();
    return 0;
}
