/*
 * Decodes character codes in layout texts in one pass from left to right, changing the string in
 * place, with a helper that turns each number into a character.
 */
#include "reports/model/PrintLayoutText.h"

namespace {

// The character of one code's number; aFallback when the number is no character.
QString TextCodeCharacter(QStringView aNumber, int aBase, QChar aFallback)
{
    bool ok = false;
    const qulonglong code = aNumber.toULongLong(&ok, aBase);
    // A sign is refused explicitly because the conversion would accept "+65". Surrogates and
    // values above 0x10FFFF are not characters either.
    if (!ok || aNumber.isEmpty() || aNumber.front() == u'+' || aNumber.front() == u'-' || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return QString(aFallback);
    const char32_t character = static_cast<char32_t>(code);
    return QString::fromUcs4(&character, 1);
}

} // namespace

void DecodeTextCodes(QString &aText)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = aText.indexOf(QLatin1String("@#"), from);
        if (start < 0)
            return;
        const qsizetype end = aText.indexOf(QLatin1Char(';'), start + 2);
        if (end < 0)
            return;
        QStringView number = QStringView(aText).mid(start + 2, end - start - 2);
        QString character;
        if (!number.isEmpty() && (number.front() == u'x' || number.front() == u'X'))
            character = TextCodeCharacter(number.mid(1), 16, QChar(0));
        else
            character = TextCodeCharacter(number, 10, QLatin1Char(' '));
        aText.replace(start, end - start + 1, character);
        // Skips the inserted character so it cannot begin another code: "@#64;#65;" becomes
        // "@#65;" and stays so. The size is 2 for characters above 0xFFFF.
        from = start + character.size();
    }
}
