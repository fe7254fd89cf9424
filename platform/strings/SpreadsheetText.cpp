/*
 * Tells from a text's first character whether a spreadsheet would compute it, reading further
 * after a minus sign alone. Both overloads run one template, over UTF-16 units or bytes. The
 * function that wraps a text does not call the test, so the caller decides when to wrap.
 */
#include "platform/strings/SpreadsheetText.h"

#include <type_traits>

namespace {

template <typename TChar> bool IsDigit(TChar aChar)
{
    return aChar >= TChar('0') && aChar <= TChar('9');
}

// After a leading "-": digits, at most one decimal separator with digits after it, nothing else.
template <typename TView> bool IsPlainNumberAfterSign(TView aText)
{
    using TChar = std::decay_t<decltype(aText[0])>;
    qsizetype i = 1;
    const qsizetype size = aText.size();
    qsizetype digits = 0;
    for (; i < size && IsDigit(aText[i]); ++i)
        ++digits;
    if (digits == 0)
        return false;
    if (i < size && (aText[i] == TChar('.') || aText[i] == TChar(','))) {
        qsizetype fraction = 0;
        for (++i; i < size && IsDigit(aText[i]); ++i)
            ++fraction;
        if (fraction == 0)
            return false;
    }
    // "-12,50" ends with i at 6, its size, and passes; "-1+cmd" stops at i = 2 and fails.
    return i == size;
}

template <typename TView> bool StartsLikeFormulaIn(TView aText)
{
    using TChar = std::decay_t<decltype(aText[0])>;
    if (aText.isEmpty())
        return false;
    const TChar first = aText[0];
    if (first == TChar('=') || first == TChar('+') || first == TChar('@'))
        return true;
    return first == TChar('-') && !IsPlainNumberAfterSign(aText);
}

} // namespace

bool StartsLikeFormula(QStringView aText)
{
    return StartsLikeFormulaIn(aText);
}

bool StartsLikeFormula(QByteArrayView aUtf8)
{
    return StartsLikeFormulaIn(aUtf8);
}

QString SpreadsheetTextFormula(QStringView aText)
{
    // The text a"b becomes ="a""b".
    return QStringLiteral("=\"") + aText.toString().replace(u'"', QStringLiteral("\"\"")) + u'"';
}
