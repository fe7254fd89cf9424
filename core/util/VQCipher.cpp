#include "core/util/VQCipher.h"

#include "core/util/StrUtilsEx.h"
#include "platform/exceptions/Exceptions.h"

namespace {

const QString LfEscape = QStringLiteral("/#000A#/");
const QString CrEscape = QStringLiteral("/#000D#/");

// Within each class (below 0x20, 0x20-0x3F, 0x40-0x20AB, from 0x20AC) the XOR keeps a code unit
// inside its aligned block of 32, 64 or 128, so the transform undoes itself except for the block
// U+2080-U+20FF, which straddles the 0x20AC threshold.
QString XorWithKey(const QString &aText, const QString &aKey)
{
    if (aText.isEmpty())
        return QString();
    if (aKey.isEmpty())
        throw Exception(QStringLiteral("Pusty klucz pliku ustawień"));
    QString result = aText;
    const qsizetype keyLength = aKey.size();
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t c = result[i].unicode();
        const char16_t k = aKey[i % keyLength].unicode() & 0xFF;
        if (c >= 0x20AC)
            result[i] = QChar(char16_t(c ^ (k & 0x7F)));
        else if (c >= 0x40)
            result[i] = QChar(char16_t(c ^ (k & 0x3F)));
        else if (c >= 0x20)
            result[i] = QChar(char16_t(c ^ (k & 0x1F)));
    }
    return result;
}

} // namespace

QString ScrambleText(const QString &Text, const QString &Key)
{
    const QString xored = XorWithKey(Text, Key);
    const QString noLf = StringReplaceEx(xored, QStringLiteral("\n"), LfEscape, {rfReplaceAll});
    return StringReplaceEx(noLf, QStringLiteral("\r"), CrEscape, {rfReplaceAll});
}

QString UnscrambleText(const QString &Text, const QString &Key)
{
    const QString withLf = StringReplaceEx(Text, LfEscape, QStringLiteral("\n"), {rfReplaceAll});
    const QString withCr = StringReplaceEx(withLf, CrEscape, QStringLiteral("\r"), {rfReplaceAll});
    return XorWithKey(withCr, Key);
}
