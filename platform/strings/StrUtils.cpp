/*
 * String helpers with 1-based positions, integer parsing, comparison, quoting and log masking. The
 * integer functions all end in TryStrToInt64, which trims, splits off sign and base prefix, and
 * checks the range; the int versions narrow its result. The throwing and defaulting forms differ
 * just in what they do when parsing fails.
 */
#include "platform/strings/StrUtils.h"

#include "platform/exceptions/Exceptions.h"

#include <QRegularExpression>

#include <limits>

namespace {

bool IsTrimmable(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

QString Trim(const QString &aText)
{
    qsizetype start = 0;
    qsizetype end = aText.size();
    while (start < end && IsTrimmable(aText.at(start)))
        ++start;
    // Stopping at start keeps the length at zero, not negative, for a text of blanks alone.
    while (end > start && IsTrimmable(aText.at(end - 1)))
        --end;
    return aText.mid(start, end - start);
}

QString TrimLeft(const QString &aText)
{
    qsizetype start = 0;
    while (start < aText.size() && IsTrimmable(aText.at(start)))
        ++start;
    return aText.mid(start);
}

QString TrimRight(const QString &aText)
{
    qsizetype end = aText.size();
    while (end > 0 && IsTrimmable(aText.at(end - 1)))
        --end;
    return aText.left(end);
}

int Pos(const QString &aSubText, const QString &aText)
{
    // indexOf finds an empty text at 0, which would be reported here as position 1.
    if (aSubText.isEmpty())
        return 0;
    return static_cast<int>(aText.indexOf(aSubText)) + 1;
}

QString Copy(const QString &aText, int aIndex, int aCount)
{
    // The count is not shortened when the index is raised: Copy("abc", -1, 2) gives "ab".
    if (aIndex < 1)
        aIndex = 1;
    if (aCount <= 0 || aIndex > aText.size())
        return QString();
    return aText.mid(aIndex - 1, aCount);
}

void Delete(QString &aText, int aIndex, int aCount)
{
    // Unlike Copy, an index below 1 is not raised to 1; the text stays as it was.
    if (aIndex < 1 || aIndex > aText.size() || aCount <= 0)
        return;
    aText.remove(aIndex - 1, aCount);
}

bool TryStrToInt64(const QString &aText, qint64 &aValue)
{
    QString text = Trim(aText);
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // isDigit also accepts decimal digits of other scripts, hence the bound at '9'. The check
        // also refuses "- 5", whose inner blank toULongLong would ignore.
        if (base == 10 ? !c.isDigit() || c.unicode() > '9' : !QStringLiteral("0123456789abcdefABCDEF").contains(c))
            return false;
    }
    bool ok = false;
    const quint64 magnitude = text.toULongLong(&ok, base);
    if (!ok)
        return false;
    constexpr quint64 limit = static_cast<quint64>(std::numeric_limits<qint64>::max());
    if (negative) {
        if (magnitude > limit + 1)
            return false;
        // The magnitude 9223372036854775808 fits as a negative value alone and has no positive
        // qint64 to negate, so it is mapped directly. Hexadecimal gets no wrap-around:
        // "$FFFFFFFFFFFFFFFF" exceeds the limit and is refused, not read as -1.
        aValue = magnitude == limit + 1 ? std::numeric_limits<qint64>::min() : -static_cast<qint64>(magnitude);
    } else {
        if (magnitude > limit)
            return false;
        aValue = static_cast<qint64>(magnitude);
    }
    return true;
}

bool TryStrToInt(const QString &aText, int &aValue)
{
    qint64 value = 0;
    // "$FFFFFFFF" is 4294967295 here, above the int range, so it fails too.
    if (!TryStrToInt64(aText, value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return false;
    aValue = static_cast<int>(value);
    return true;
}

int StrToInt(const QString &aText)
{
    int value = 0;
    if (!TryStrToInt(aText, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aText));
    return value;
}

qint64 StrToInt64(const QString &aText)
{
    qint64 value = 0;
    if (!TryStrToInt64(aText, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aText));
    return value;
}

int StrToIntDef(const QString &aText, int aDefault)
{
    int value = 0;
    return TryStrToInt(aText, value) ? value : aDefault;
}

qint64 StrToInt64Def(const QString &aText, qint64 aDefault)
{
    qint64 value = 0;
    return TryStrToInt64(aText, value) ? value : aDefault;
}

bool SameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int CompareText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

QString QuotedStr(const QString &aText, QChar aQuote)
{
    QString inner = aText;
    inner.replace(aQuote, QString(2, aQuote));
    return aQuote + inner + aQuote;
}

QString MaskLogPasswords(const QString &aLine)
{
    // A value ends before a line break, a "|", a double quote, a written-out \r or \n, or ", @". A
    // plain comma belongs to the value: "@Password=a,b, @Id=1" becomes "@Password=***, @Id=1". The
    // captured name keeps its letter case.
    static const QRegularExpression password(QStringLiteral("(@password=)(?:(?!\\r|\\n|\\||, @|\\\\r|\\\\n|\").)*"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!aLine.contains(QLatin1String("@password="), Qt::CaseInsensitive))
        return aLine;
    QString masked = aLine;
    masked.replace(password, QStringLiteral("\\1***"));
    return masked;
}
