// The web portal's submitted form (a person document's JSON) on arbitrary text: the person number
// and the readable lines must never fail, and malformed text gives no line.
#include "residents/model/WebRegistrationForm.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    static const QList<TWebRegFormDescription> descriptions{
        {QStringLiteral("FirstName"), QString(), QStringLiteral("Imię"), -1},
        {QStringLiteral("CardType"), QStringLiteral("1"), QStringLiteral("Karta mieszkańca"), -1},
        {QStringLiteral("School"), QString(), QStringLiteral("Szkoła"), 2},
    };
    (void)WebRegFormPersonNo(text);
    const QStringList lines = WebRegFormLines(text, descriptions);
    if (lines.size() > descriptions.size())
        __builtin_trap();
    return 0;
}
