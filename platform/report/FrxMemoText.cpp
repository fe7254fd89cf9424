/*
 * Turns memo text with bracketed expressions into printable text and finds the aggregate calls in
 * a text. Expansion copies the literal stretches, cuts out each balanced bracket pair, splits off
 * an inline format, evaluates the rest in the caller's context and formats the value by a
 * one-letter kind. The aggregate search is separate: it matches calls by pattern and evaluates
 * nothing.
 */
#include "platform/report/FrxMemoText.h"

#include "platform/report/FrxFormat.h"

#include <QRegularExpression>

namespace {

// Applies the format only where the kind letter suits the value's type; any other pairing falls
// through to the value's plain text.
QString FormatValue(const TfrxValue &aValue, QChar aKind, const QString &aFormat, QChar aDecimalSeparator)
{
    if (aValue.Kind == TfrxValue::TKind::Null)
        return {};
    if (aKind == u'n' && aValue.Kind == TfrxValue::TKind::Number)
        return FormatFrxNumber(aValue.Number, aFormat, aDecimalSeparator);
    if (aKind == u'n' && aValue.Kind == TfrxValue::TKind::Text) {
        bool ok = false;
        // Works on a copy because replace edits in place. "12,5" parses as 12.5, while "1,234.5"
        // becomes "1.234.5", fails to parse and prints unchanged.
        const double number = QString(aValue.Text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok)
            return FormatFrxNumber(number, aFormat, aDecimalSeparator);
    }
    if (aKind == u'd' && aValue.Kind == TfrxValue::TKind::DateTime)
        return FormatFrxDateTime(aValue.DateTime, aFormat);
    if (aKind == u'b' && aValue.Kind == TfrxValue::TKind::Boolean) {
        const QStringList names = aFormat.split(QLatin1Char(','));
        // The format lists the false text first: with "No,Yes" true prints "Yes". Without exactly
        // two names the plain text is used.
        return names.size() == 2 ? names[aValue.Boolean ? 1 : 0] : aValue.ToString();
    }
    return aValue.ToString();
}

QChar KindLetter(const QString &aFormatKind)
{
    if (aFormatKind == u"fkNumeric")
        return QLatin1Char('n');
    if (aFormatKind == u"fkDateTime")
        return QLatin1Char('d');
    if (aFormatKind == u"fkBoolean")
        return QLatin1Char('b');
    // FormatValue has no case for 't', so unknown kinds print as plain text.
    return QLatin1Char('t');
}

} // namespace

QString ExpandMemoText(const QString &aText, const TfrxEvalContext &aContext, const QString &aFormatKind,
                       const QString &aFormatStr, QChar aDecimalSeparator)
{
    QString out;
    out.reserve(aText.size());
    qsizetype i = 0;
    while (i < aText.size()) {
        const qsizetype open = aText.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += QStringView(aText).mid(i);
            break;
        }
        out += QStringView(aText).mid(i, open - i);
        // Brackets nest ("[SUM(<a.b>)]" has none, but "[a[1]]" may).
        int depth = 0;
        qsizetype close = -1;
        bool quoted = false;
        // Brackets inside single quotes do not count, so the "]" in ['a]b'] does not end the
        // expression.
        for (qsizetype j = open; j < aText.size(); ++j) {
            const QChar c = aText[j];
            if (c == u'\'')
                quoted = !quoted;
            else if (!quoted && c == u'[')
                ++depth;
            else if (!quoted && c == u']' && --depth == 0) {
                close = j;
                break;
            }
        }
        if (close < 0) {
            // An unclosed bracket is no expression; the rest is copied as it stands.
            out += QStringView(aText).mid(open);
            break;
        }
        QString expression = aText.mid(open + 1, close - open - 1);
        QChar kind = KindLetter(aFormatKind);
        QString format = aFormatStr;
        // For "x #n%2,2f" the mark is at 1, the kind is "n", the format "%2,2f" and the expression
        // "x". An inline format replaces both the memo's kind and its format string.
        const qsizetype hash = expression.lastIndexOf(QStringLiteral(" #"));
        if (hash >= 0 && hash + 2 < expression.size()) {
            kind = expression[hash + 2].toLower();
            format = expression.mid(hash + 3);
            expression.truncate(hash);
        }
        out += FormatValue(EvaluateExpression(expression, aContext), kind, format, aDecimalSeparator);
        // Scanning resumes in the source text, so brackets within an inserted value are not
        // expanded again.
        i = close + 1;
    }
    return out;
}

QList<TfrxAggregateCall> FindAggregateCalls(const QString &aText)
{
    // The argument may hold neither parentheses nor commas, so SUM(ABS(x)) is not matched. In
    // SUM(<a.b>,MasterData1,2) the argument is <a.b>, the band MasterData1, and the trailing
    // number is matched but not captured.
    static const QRegularExpression call(
        QStringLiteral(
            "\\b(SUM|COUNT|AVG|MIN|MAX)\\s*\\(([^(),]*)(?:,\\s*([A-Za-z_][A-Za-z0-9_]*))?(?:,\\s*\\d+)*\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<TfrxAggregateCall> calls;
    for (auto it = call.globalMatch(aText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        TfrxAggregateCall c{m.captured(0), m.captured(1).toUpper(), m.captured(2).trimmed(), m.captured(3)};
        // COUNT(MasterData1): the one argument is the band.
        if (c.Function == u"COUNT" && c.BandName.isEmpty()) {
            c.BandName = c.Argument;
            c.Argument.clear();
        }
        calls << c;
    }
    return calls;
}
