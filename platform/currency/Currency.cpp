/*
 * Turns doubles and decimal text into the scaled integer and back, and multiplies two such values.
 * Text is parsed digit by digit without passing through a double, so FromString and ToString stay
 * exact to four decimals.
 */
#include "platform/currency/Currency.h"

#include "platform/exceptions/Exceptions.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

Currency Currency::FromDouble(double aValue)
{
    return FromRaw(std::llround(aValue * Scale));
}

bool Currency::TryFromString(const QString &aText, Currency &aResult)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const QRegularExpressionMatch m = re.match(aText);
    // Every part of the pattern is optional, so "", "-" and "." match too; at least one digit is
    // required.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    const QString whole = m.captured(2);
    QString frac = m.captured(3);
    // Leading zeros count towards the 15, which keep toLongLong from overflowing.
    if (whole.size() > 15)
        return false;
    bool roundUp = false;
    // The fifth decimal alone decides: "0.99995" gives 9999 plus 1, raw 10000. The sign comes
    // later, so "-0.00005" rounds away from zero to raw -1.
    if (frac.size() > 4) {
        roundUp = frac.at(4) >= QLatin1Char('5');
        frac.truncate(4);
    }
    while (frac.size() < 4)
        frac.append(QLatin1Char('0'));
    __int128 raw =
        static_cast<__int128>(whole.isEmpty() ? 0 : whole.toLongLong()) * Scale + frac.toLongLong() + (roundUp ? 1 : 0);
    if (m.captured(1) == QLatin1String("-"))
        raw = -raw;
    // Fifteen digits can still exceed 64 bits once scaled; aResult is left untouched on failure.
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        return false;
    aResult = FromRaw(static_cast<qint64>(raw));
    return true;
}

Currency Currency::FromString(const QString &aText)
{
    Currency result;
    if (!TryFromString(aText, result))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(aText));
    return result;
}

QString Currency::ToString() const
{
    // Unsigned, so that the smallest value has a magnitude too.
    const quint64 absRaw = FRaw < 0 ? quint64(0) - static_cast<quint64>(FRaw) : static_cast<quint64>(FRaw);
    QString text = QString::number(absRaw / Scale);
    quint64 frac = absRaw % Scale;
    if (frac != 0) {
        // Raw 5 needs its leading zeros, "0005", or it would read as 0.5.
        QString digits = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return FRaw < 0 ? QLatin1Char('-') + text : text;
}

Currency operator*(Currency a, Currency b)
{
    // 128-bit intermediate: the product of two scaled values overflows 64 bits long before the
    // result does.
    const __int128 product = static_cast<__int128>(a.FRaw) * b.FRaw;
    const __int128 half = Currency::Scale / 2;
    // Division truncates towards zero, so half is added with the product's sign: raw -1 times 5000
    // gives -1.
    const __int128 rounded = product >= 0 ? (product + half) / Currency::Scale : (product - half) / Currency::Scale;
    return Currency::FromRaw(static_cast<qint64>(rounded));
}
