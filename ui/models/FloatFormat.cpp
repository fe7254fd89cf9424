/*
 * Parses a numeric display format into sections once and then writes values with them. The
 * constructor cuts the format apart and turns each section into literal text, digit counts and a
 * grouping mark. Format picks the section from the value's sign and its rounded size, and Apply
 * builds the text. With "#,##0.00" the value 1234.5 becomes "1,234.50".
 */
#include "ui/models/FloatFormat.h"

#include <cmath>

namespace {

// The format split at the ";" outside quotes.
QStringList SplitSections(const QString &aFormat)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : aFormat) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        // Quote marks stay in the section text, because ParseSection reads them again to tell
        // literals from digit marks.
        current += c;
    }
    sections << current;
    return sections;
}

QString GroupThousands(const QString &aDigits)
{
    QString grouped;
    const qsizetype count = aDigits.size();
    for (qsizetype i = 0; i < count; ++i) {
        // A comma goes in where the digits left are a multiple of three: in "1234567" before index
        // 1 (6 left) and index 4 (3 left).
        if (i > 0 && (count - i) % 3 == 0)
            grouped += u',';
        grouped += aDigits[i];
    }
    return grouped;
}

} // namespace

TFloatFormat::TFloatFormat(const QString &aFormat)
{
    if (aFormat.isEmpty())
        return;
    const QStringList sections = SplitSections(aFormat);
    for (qsizetype i = 0; i < sections.size() && i < 3; ++i)
        FSections[static_cast<std::size_t>(i)] = ParseSection(sections[i]);
    FSectionCount = static_cast<int>(std::min<qsizetype>(sections.size(), 3));
}

TFloatFormat::TSection TFloatFormat::ParseSection(const QString &aText)
{
    TSection section;
    bool inDigits = false;
    bool afterDigits = false;
    bool afterPoint = false;
    QChar quote;
    for (const QChar c : aText) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inDigits || afterDigits ? section.Suffix : section.Prefix) += c;
            continue;
        }
        const bool digit = c == u'0' || c == u'#';
        if (digit && !afterDigits) {
            inDigits = true;
            if (afterPoint) {
                ++section.MaxDecimals;
                // The last "0" after the point sets the minimum: "0.0#" gives 1 to 2 decimals,
                // "0.#0" exactly 2.
                if (c == u'0')
                    section.MinDecimals = section.MaxDecimals;
            } else if (c == u'0') {
                ++section.MinIntDigits;
            }
            continue;
        }
        if (c == u'.' && !afterPoint && !afterDigits) {
            afterPoint = true;
            inDigits = true;
            continue;
        }
        if (c == u',' && inDigits && !afterDigits) {
            section.Thousands = true;
            continue;
        }
        // The first other character ends the digit run for good; a later "0" or "#" is copied into
        // the suffix.
        if (inDigits) {
            inDigits = false;
            afterDigits = true;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        (afterDigits ? section.Suffix : section.Prefix) += c;
    }
    return section;
}

QString TFloatFormat::Apply(const TSection &aSection, double aValue, bool aMinus)
{
    QString text = QString::number(std::fabs(aValue), 'f', aSection.MaxDecimals);
    QString decimals;
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0) {
        decimals = text.mid(point + 1);
        text.truncate(point);
    }
    while (decimals.size() > aSection.MinDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    // "#.##" requires no integer digit, so 0.5 reads ".5".
    if (text == u"0" && aSection.MinIntDigits == 0)
        text.clear();
    // Padding comes before grouping so that the added zeros are grouped too: 12 with "0,000"
    // becomes "0012", then "0,012".
    while (text.size() < aSection.MinIntDigits)
        text.prepend(u'0');
    if (aSection.Thousands)
        text = GroupThousands(text);
    QString result = aSection.Prefix;
    if (aMinus)
        result += u'-';
    result += text;
    if (!decimals.isEmpty())
        result += u'.' + decimals;
    return result + aSection.Suffix;
}

QString TFloatFormat::Format(double aValue) const
{
    if (FSectionCount == 0)
        return QString::number(aValue, 'g', 15);
    const TSection &positive = FSections[0];
    // The value as the positive section rounds it decides whether the zero section applies.
    const double rounded = std::round(std::fabs(aValue) * std::pow(10.0, positive.MaxDecimals));
    // A value that rounds to zero counts as zero: 0.3 with "0;(0);zero" gives "zero". A zero
    // section with no text, required digit or decimals gives way to the positive one.
    if (rounded == 0 && FSectionCount == 3 &&
        !(FSections[2].Prefix.isEmpty() && FSections[2].Suffix.isEmpty() && FSections[2].MinIntDigits == 0 &&
          FSections[2].MaxDecimals == 0))
        return Apply(FSections[2], 0, false);
    // A value that rounds to zero gets no minus: -0.004 with "0.00" is "0.00". A negative section
    // brings its own sign text, so -5 with "0;(0)" is "(5)".
    if (aValue < 0 && rounded != 0) {
        if (FSectionCount >= 2)
            return Apply(FSections[1], aValue, false);
        return Apply(positive, aValue, true);
    }
    return Apply(positive, aValue, false);
}

QString FormatFloat(const QString &aFormat, double aValue)
{
    return TFloatFormat(aFormat).Format(aValue);
}
