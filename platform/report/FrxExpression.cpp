#include "platform/report/FrxExpression.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int MaxDepth = 8;

QString Unquote(QStringView aText)
{
    QString text = aText.trimmed().toString();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// "ds."F"" / "ds.F" split at the first dot outside quotes.
bool SplitField(QStringView aText, QString *aDataSet, QString *aField)
{
    const qsizetype dot = aText.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    *aDataSet = aText.left(dot).trimmed().toString();
    *aField = Unquote(aText.mid(dot + 1));
    return !aField->isEmpty();
}

QString GroupThousands(const QString &aDigits, const QString &aSeparator)
{
    QString out;
    const qsizetype n = aDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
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
    if (aThousands)
        integer = GroupThousands(integer, QStringLiteral("\u00A0"));
    QString out = integer;
    if (aDecimals > 0)
        out += aDecimalSeparator + fraction;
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
    const int maxDecimals = minDecimals + static_cast<int>(fractionPattern.count(QLatin1Char('#')));
    QString text = QString::number(std::fabs(aValue), 'f', maxDecimals);
    QString integer = text.section(QLatin1Char('.'), 0, 0);
    QString fraction = text.section(QLatin1Char('.'), 1);
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (pattern.contains(QLatin1Char(',')))
        integer = GroupThousands(integer, QStringLiteral("\u00A0"));
    QString out = integer;
    if (!fraction.isEmpty())
        out += aDecimalSeparator + fraction;
    return aValue < 0 ? QLatin1Char('-') + out : out;
}

} // namespace

TfrxValue TfrxValue::FromNumber(double aValue)
{
    TfrxValue value;
    value.Kind = TKind::Number;
    value.Number = aValue;
    return value;
}

TfrxValue TfrxValue::FromText(const QString &aValue)
{
    TfrxValue value;
    value.Kind = TKind::Text;
    value.Text = aValue;
    return value;
}

QString TfrxValue::ToString() const
{
    switch (Kind) {
    case TKind::Null:
        return {};
    case TKind::Number:
        return QString::number(Number, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case TKind::Text:
        return Text;
    case TKind::DateTime:
        return DateTime.time() == QTime(0, 0) ? DateTime.toString(QStringLiteral("dd.MM.yyyy"))
                                              : DateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case TKind::Boolean:
        return Boolean ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

bool TfrxValue::operator==(const TfrxValue &aOther) const
{
    return Kind == aOther.Kind && Number == aOther.Number && Text == aOther.Text && DateTime == aOther.DateTime &&
           Boolean == aOther.Boolean;
}

TfrxValue FieldValue(const TClientDataSet &aDataSet, const QString &aField)
{
    const TField *field = aDataSet.Active() ? aDataSet.FindField(aField) : nullptr;
    if (!field || field->IsNull() || (aDataSet.Eof() && aDataSet.Bof()))
        return {};
    TfrxValue value;
    switch (field->DataType()) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return TfrxValue::FromNumber(field->AsFloat());
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        value.Kind = TfrxValue::TKind::DateTime;
        value.DateTime = field->AsDateTime().ToQDateTime();
        return value;
    case TFieldType::ftBoolean:
        value.Kind = TfrxValue::TKind::Boolean;
        value.Boolean = field->AsBoolean();
        return value;
    default:
        return TfrxValue::FromText(field->AsString());
    }
}

TfrxValue EvaluateExpression(QStringView aExpression, const TfrxEvalContext &aContext, int aDepth)
{
    QStringView expression = aExpression.trimmed();
    if (expression.isEmpty() || aDepth > MaxDepth)
        return {};
    if (expression.startsWith(QLatin1Char('<')) && expression.endsWith(QLatin1Char('>')))
        expression = expression.mid(1, expression.size() - 2).trimmed();
    if (expression.size() >= 2 && expression.startsWith(QLatin1Char('\'')) && expression.endsWith(QLatin1Char('\'')))
        return TfrxValue::FromText(
            expression.mid(1, expression.size() - 2).toString().replace(QStringLiteral("''"), QStringLiteral("'")));
    const QString upper = expression.toString().toUpper();
    if (upper == u"PAGE#" || upper == u"PAGE")
        return TfrxValue::FromNumber(aContext.Page);
    if (upper == u"TOTALPAGES#" || upper == u"TOTALPAGES")
        return TfrxValue::FromText(aContext.TotalPagesText);
    if (upper == u"LINE#" || upper == u"LINE")
        return TfrxValue::FromNumber(aContext.Line);
    if (upper == u"DATE") {
        TfrxValue value;
        value.Kind = TfrxValue::TKind::DateTime;
        value.DateTime = QDateTime(aContext.Now.date(), QTime(0, 0));
        return value;
    }
    if (upper == u"TIME" || upper == u"NOW") {
        TfrxValue value;
        value.Kind = TfrxValue::TKind::DateTime;
        value.DateTime = aContext.Now;
        return value;
    }
    static const QRegularExpression aggregate(QStringLiteral("^(SUM|COUNT|AVG|MIN|MAX)\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
    if (aggregate.match(expression).hasMatch())
        return aContext.Aggregate ? aContext.Aggregate(expression.toString()) : TfrxValue();
    bool isNumber = false;
    const double number = expression.toString().toDouble(&isNumber);
    if (isNumber)
        return TfrxValue::FromNumber(number);
    QString dataSetName;
    QString fieldName;
    if (SplitField(expression, &dataSetName, &fieldName)) {
        for (auto it = aContext.DataSets.begin(); it != aContext.DataSets.end(); ++it)
            if (it.key().compare(dataSetName, Qt::CaseInsensitive) == 0)
                return FieldValue(*it.value(), fieldName);
    }
    const auto variable = aContext.Variables.constFind(expression.toString().toLower());
    if (variable != aContext.Variables.constEnd())
        return EvaluateExpression(*variable, aContext, aDepth + 1);
    return {};
}

QString FormatFrxNumber(double aValue, const QString &aFormat, QChar aDecimalSeparator)
{
    static const QRegularExpression printf(QStringLiteral("^%(-?\\d*)(?:[.,](\\d+))?([dfnmeEgGsx])$"));
    const QRegularExpressionMatch m = printf.match(aFormat);
    if (m.hasMatch()) {
        const QChar kind = m.captured(3).at(0).toLower();
        const int decimals = m.captured(2).isEmpty() ? 2 : m.captured(2).toInt();
        // "%2,2f": the comma names the separator to print.
        const QChar separator = aFormat.contains(QLatin1Char(',')) ? QLatin1Char(',') : aDecimalSeparator;
        if (kind == u'd')
            return QString::number(std::llround(aValue));
        if (kind == u'f')
            return Fixed(aValue, decimals, separator, false);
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
            out += aValue.toString(run >= 2 ? QStringLiteral("HH") : QStringLiteral("H"));
            break;
        case 'n':
            out += aValue.toString(run >= 2 ? QStringLiteral("mm") : QStringLiteral("m"));
            break;
        case 's':
            out += aValue.toString(run >= 2 ? QStringLiteral("ss") : QStringLiteral("s"));
            break;
        default:
            out += aFormat.mid(i, run);
            break;
        }
        afterHour = c == u'h' || (afterHour && !c.isLetter());
        i += run;
    }
    return out;
}

namespace {

QString FormatValue(const TfrxValue &aValue, QChar aKind, const QString &aFormat, QChar aDecimalSeparator)
{
    if (aValue.Kind == TfrxValue::TKind::Null)
        return {};
    if (aKind == u'n' && aValue.Kind == TfrxValue::TKind::Number)
        return FormatFrxNumber(aValue.Number, aFormat, aDecimalSeparator);
    if (aKind == u'n' && aValue.Kind == TfrxValue::TKind::Text) {
        bool ok = false;
        const double number = QString(aValue.Text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok)
            return FormatFrxNumber(number, aFormat, aDecimalSeparator);
    }
    if (aKind == u'd' && aValue.Kind == TfrxValue::TKind::DateTime)
        return FormatFrxDateTime(aValue.DateTime, aFormat);
    if (aKind == u'b' && aValue.Kind == TfrxValue::TKind::Boolean) {
        const QStringList names = aFormat.split(QLatin1Char(','));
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
            out += QStringView(aText).mid(open);
            break;
        }
        QString expression = aText.mid(open + 1, close - open - 1);
        QChar kind = KindLetter(aFormatKind);
        QString format = aFormatStr;
        const qsizetype hash = expression.lastIndexOf(QStringLiteral(" #"));
        if (hash >= 0 && hash + 2 < expression.size()) {
            kind = expression[hash + 2].toLower();
            format = expression.mid(hash + 3);
            expression.truncate(hash);
        }
        out += FormatValue(EvaluateExpression(expression, aContext), kind, format, aDecimalSeparator);
        i = close + 1;
    }
    return out;
}

QList<TfrxAggregateCall> FindAggregateCalls(const QString &aText)
{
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
