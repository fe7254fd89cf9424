/*
 * Prints numbers and dates by format strings. FormatFrxNumber tries three readings in turn: a
 * printf form such as "%2.2n", a digit pattern such as "#,##0.00", and otherwise up to 15
 * significant digits. Fixed and FormatFloatPattern build the digits from the absolute value, group
 * them if asked and add the sign last. FormatFrxDateTime walks its format run by run and asks Qt
 * for one piece at a time, carrying along only whether an hour came before.
 */
#include "platform/report/FrxFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace {

QString GroupThousands(const QString &aDigits, const QString &aSeparator)
{
    QString out;
    const qsizetype n = aDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // n - i is the number of digits still to come, so groups count from the right: "1234567"
        // breaks before the 2 and the 5. The test i > 0 keeps "123456" from starting with a
        // separator. A sign would count as a digit, so aDigits must have none.
        if (i > 0 && (n - i) % 3 == 0)
            out += aSeparator;
        out += aDigits[i];
    }
    return out;
}

QString Fixed(double aValue, int aDecimals, QChar aDecimalSeparator, bool aThousands)
{
    QString text = QString::number(std::fabs(aValue), 'f', aDecimals);
    QString integer = text.section(QLatin1Char('.'), 0, 0);
    const QString fraction = text.section(QLatin1Char('.'), 1);
    // The separator is a non-breaking space, which keeps a number from being split between two
    // lines.
    if (aThousands)
        integer = GroupThousands(integer, QStringLiteral("\u00A0"));
    QString out = integer;
    if (aDecimals > 0)
        out += aDecimalSeparator + fraction;
    // The sign depends on the rounded digits: -0.004 with 2 decimals prints as "0.00", not
    // "-0.00".
    const bool negative = aValue < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + out : out;
}

// FormatFloat patterns: '0' a digit always shown, '#' a digit when needed, ',' thousands, '.' point.
QString FormatFloatPattern(double aValue, const QString &aPattern, QChar aDecimalSeparator)
{
    const QString pattern = aPattern.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString fractionPattern = point >= 0 ? pattern.mid(point + 1) : QString();
    const int minDecimals = static_cast<int>(fractionPattern.count(QLatin1Char('0')));
    // The value is rounded to the places of both kinds, then the loop below strips zeros down to
    // the required count. With "0.0##", 1.5 goes from "1.500" to "1.5" and 2 ends as "2.0".
    const int maxDecimals = minDecimals + static_cast<int>(fractionPattern.count(QLatin1Char('#')));
    QString text = QString::number(std::fabs(aValue), 'f', maxDecimals);
    QString integer = text.section(QLatin1Char('.'), 0, 0);
    QString fraction = text.section(QLatin1Char('.'), 1);
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A comma anywhere in the pattern turns grouping on; its position does not matter.
    if (pattern.contains(QLatin1Char(',')))
        integer = GroupThousands(integer, QStringLiteral("\u00A0"));
    QString out = integer;
    // When no decimals are left the point goes too: "0.##" prints 2 as "2".
    if (!fraction.isEmpty())
        out += aDecimalSeparator + fraction;
    return aValue < 0 ? QLatin1Char('-') + out : out;
}

} // namespace

QString FormatFrxNumber(double aValue, const QString &aFormat, QChar aDecimalSeparator)
{
    // Tried before the digit patterns, since "%10.2n" also contains a '0' and would be taken for
    // one.
    static const QRegularExpression printf(QStringLiteral("^%(-?\\d*)(?:[.,](\\d+))?([dfnmeEgGsx])$"));
    const QRegularExpressionMatch m = printf.match(aFormat);
    if (m.hasMatch()) {
        const QChar kind = m.captured(3).at(0).toLower();
        const int decimals = m.captured(2).isEmpty() ? 2 : m.captured(2).toInt();
        // "%2,2f": the comma names the separator to print.
        const QChar separator = aFormat.contains(QLatin1Char(',')) ? QLatin1Char(',') : aDecimalSeparator;
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (kind == u'd')
            return QString::number(std::llround(aValue));
        if (kind == u'f')
            return Fixed(aValue, decimals, separator, false);
        // For 1234.5, "%2,2f" gives "1234,50"; "%2,2n" adds a non-breaking space after the 1.
        if (kind == u'n')
            return Fixed(aValue, decimals, separator, true);
        if (kind == u'm')
            return Fixed(aValue, decimals, separator, true) + QStringLiteral(" zł");
        if (kind == u'e')
            return QString::number(aValue, 'E', decimals).replace(QLatin1Char('.'), separator);
        return QString::number(aValue, 'g', 15).replace(QLatin1Char('.'), separator);
    }
    if (aFormat.contains(QLatin1Char('0')) || aFormat.contains(QLatin1Char('#')))
        return FormatFloatPattern(aValue, aFormat, aDecimalSeparator);
    return QString::number(aValue, 'g', 15).replace(QLatin1Char('.'), aDecimalSeparator);
}

// For an invalid aValue Qt returns empty strings, so only the literal parts of the format appear.
QString FormatFrxDateTime(const QDateTime &aValue, const QString &aFormat)
{
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < aFormat.size();) {
        const QChar c = aFormat[i].toLower();
        qsizetype run = 1;
        while (i + run < aFormat.size() && aFormat[i + run].toLower() == c)
            ++run;
        if (c == u'"' || c == u'\'') {
            // Quoted text runs to the next quote of the same kind, or to the end if there is none.
            // The continue leaves afterHour as it was, so in hh'h'mm the mm still means minutes.
            const qsizetype end = aFormat.indexOf(aFormat[i], i + 1);
            out += aFormat.mid(i + 1, (end < 0 ? aFormat.size() : end) - i - 1);
            i = end < 0 ? aFormat.size() : end + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'y':
            out += run <= 2 ? aValue.toString(QStringLiteral("yy")) : aValue.toString(QStringLiteral("yyyy"));
            break;
        case 'm':
            // In "dd.mm.yyyy hh:mm" the first mm is the month and the second the minutes.
            if (afterHour)
                out += aValue.toString(run >= 2 ? QStringLiteral("mm") : QStringLiteral("m"));
            else
                out += aValue.toString(run >= 4   ? QStringLiteral("MMMM")
                                       : run == 3 ? QStringLiteral("MMM")
                                       : run == 2 ? QStringLiteral("MM")
                                                  : QStringLiteral("M"));
            break;
        case 'd':
            out += aValue.toString(run >= 4   ? QStringLiteral("dddd")
                                   : run == 3 ? QStringLiteral("ddd")
                                   : run == 2 ? QStringLiteral("dd")
                                              : QStringLiteral("d"));
            break;
        case 'h':
            // Capital H asks Qt for the 24-hour clock.
            out += aValue.toString(run >= 2 ? QStringLiteral("HH") : QStringLiteral("H"));
            break;
        case 'n':
            out += aValue.toString(run >= 2 ? QStringLiteral("mm") : QStringLiteral("m"));
            break;
        case 's':
            out += aValue.toString(run >= 2 ? QStringLiteral("ss") : QStringLiteral("s"));
            break;
        default:
            // Copied here and not passed to Qt, which would read some letters as codes of its own.
            out += aFormat.mid(i, run);
            break;
        }
        // Marks such as ':' keep the hour in force; a letter other than h ends it, the minutes'
        // own m included.
        afterHour = c == u'h' || (afterHour && !c.isLetter());
        i += run;
    }
    return out;
}
