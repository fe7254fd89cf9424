#include "platform/report/FrxExpression.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/FrxFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int MaxDepth = 8;

QString &ShortDateFormatInForce()
{
    static QString format = QStringLiteral("dd.MM.yyyy");
    return format;
}

QString DateText(const QDateTime &aValue)
{
    return aValue.toString(ShortDateFormatInForce());
}

QString DateTimeText(const QDateTime &aValue)
{
    return aValue.toString(ShortDateFormatInForce() + QStringLiteral(" HH:mm:ss"));
}

} // namespace

void SetFrxShortDateFormat(const QString &aQtFormat)
{
    ShortDateFormatInForce() = aQtFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : aQtFormat;
}

QString FrxShortDateFormat()
{
    return ShortDateFormatInForce();
}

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
        switch (DateShape) {
        case TDateShape::Date:
            return DateText(DateTime);
        case TDateShape::DateTime:
            return DateTimeText(DateTime);
        case TDateShape::Time:
            return DateTime.time().toString(QStringLiteral("HH:mm:ss"));
        case TDateShape::Auto:
            break;
        }
        return DateTime.time() == QTime(0, 0) ? DateText(DateTime) : DateTimeText(DateTime);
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
        value.DateShape = field->DataType() == TFieldType::ftDate   ? TfrxValue::TDateShape::Date
                          : field->DataType() == TFieldType::ftTime ? TfrxValue::TDateShape::Time
                                                                    : TfrxValue::TDateShape::DateTime;
        return value;
    case TFieldType::ftBoolean:
        value.Kind = TfrxValue::TKind::Boolean;
        value.Boolean = field->AsBoolean();
        return value;
    default:
        return TfrxValue::FromText(field->AsString());
    }
}

namespace {

TfrxValue DateValue(const QDateTime &aValue, TfrxValue::TDateShape aShape = TfrxValue::TDateShape::Auto)
{
    TfrxValue value;
    if (!aValue.isValid())
        return value;
    value.Kind = TfrxValue::TKind::DateTime;
    value.DateTime = aValue;
    value.DateShape = aShape;
    return value;
}

TfrxValue BoolValue(bool aValue)
{
    TfrxValue value;
    value.Kind = TfrxValue::TKind::Boolean;
    value.Boolean = aValue;
    return value;
}

// A number out of a value: numbers as they are, texts that read as one ("12,5" or "12.5"), booleans
// as 0/1; null for anything else.
bool AsNumber(const TfrxValue &aValue, double *aNumber)
{
    switch (aValue.Kind) {
    case TfrxValue::TKind::Number:
        *aNumber = aValue.Number;
        return true;
    case TfrxValue::TKind::Null:
        *aNumber = 0;
        return true;
    case TfrxValue::TKind::Boolean:
        *aNumber = aValue.Boolean ? 1 : 0;
        return true;
    case TfrxValue::TKind::Text: {
        bool ok = false;
        *aNumber = QString(aValue.Text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && std::isfinite(*aNumber);
    }
    case TfrxValue::TKind::DateTime:
        // Days since 30.12.1899 with the time as the fraction, as the layouts' scripts count them.
        *aNumber = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(aValue.DateTime) / 86400000.0;
        return true;
    }
    return false;
}

bool Truth(const TfrxValue &aValue)
{
    double number = 0;
    if (aValue.Kind == TfrxValue::TKind::Boolean)
        return aValue.Boolean;
    if (aValue.Kind == TfrxValue::TKind::Text)
        return aValue.Text.compare(u"true", Qt::CaseInsensitive) == 0;
    return AsNumber(aValue, &number) && number != 0;
}

QDateTime ParseDate(const QString &aText)
{
    const QString text = aText.trimmed();
    // A date the engine wrote itself reads back.
    for (const QString &format : {ShortDateFormatInForce() + QStringLiteral(" HH:mm:ss"), ShortDateFormatInForce()}) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return value;
    }
    for (const char *format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    return {};
}

// A recursive-descent reader of the engine's expression language (the part without a script):
// literals, fields ("<ds."F">", "ds."F"", "ds.F"), variables, system variables, arithmetic,
// comparison, string concatenation, and/or/not/xor, parentheses and the common functions. What
// cannot be read or computed gives null; nothing raises.
class TExpressionReader
{
public:
    TExpressionReader(QStringView aText, const TfrxEvalContext &aContext, int aDepth)
        : FText(aText), FContext(aContext), FDepth(aDepth)
    {
    }

    bool Read(TfrxValue *aValue)
    {
        *aValue = Or();
        SkipBlanks();
        return !FFailed && FPos == FText.size();
    }

private:
    static constexpr int MaxNesting = 64;

    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    bool Peek(QStringView aToken)
    {
        SkipBlanks();
        return FText.mid(FPos).startsWith(aToken, Qt::CaseInsensitive);
    }

    // A word operator ("and", "div") only when a whole word.
    bool TakeWord(QStringView aWord)
    {
        SkipBlanks();
        if (!FText.mid(FPos).startsWith(aWord, Qt::CaseInsensitive))
            return false;
        const qsizetype end = FPos + aWord.size();
        if (end < FText.size() && (FText[end].isLetterOrNumber() || FText[end] == u'_'))
            return false;
        FPos = end;
        return true;
    }

    bool Take(QStringView aToken)
    {
        if (!Peek(aToken))
            return false;
        FPos += aToken.size();
        return true;
    }

    TfrxValue Fail()
    {
        FFailed = true;
        return {};
    }

    TfrxValue Or()
    {
        if (++FNesting > MaxNesting)
            return Fail();
        TfrxValue left = And();
        for (;;) {
            if (TakeWord(u"or")) {
                const TfrxValue right = And();
                left = BoolValue(Truth(left) || Truth(right));
            } else if (TakeWord(u"xor")) {
                const TfrxValue right = And();
                left = BoolValue(Truth(left) != Truth(right));
            } else {
                break;
            }
        }
        --FNesting;
        return left;
    }

    TfrxValue And()
    {
        TfrxValue left = Not();
        while (TakeWord(u"and")) {
            const TfrxValue right = Not();
            left = BoolValue(Truth(left) && Truth(right));
        }
        return left;
    }

    TfrxValue Not()
    {
        if (TakeWord(u"not")) {
            if (++FNesting > MaxNesting)
                return Fail();
            const TfrxValue value = BoolValue(!Truth(Not()));
            --FNesting;
            return value;
        }
        return Comparison();
    }

    TfrxValue Comparison()
    {
        const TfrxValue left = Sum();
        static const QStringView operators[] = {u"<>", u"<=", u">=", u"=", u"<", u">"};
        for (QStringView op : operators) {
            if (!Take(op))
                continue;
            const TfrxValue right = Sum();
            const int order = Compare(left, right);
            if (op == u"=")
                return BoolValue(order == 0);
            if (op == u"<>")
                return BoolValue(order != 0);
            if (order == 2) // not comparable
                return {};
            if (op == u"<")
                return BoolValue(order < 0);
            if (op == u">")
                return BoolValue(order > 0);
            if (op == u"<=")
                return BoolValue(order <= 0);
            return BoolValue(order >= 0);
        }
        return left;
    }

    // -1, 0, 1; 2 when the values cannot be ordered (texts against numbers that do not read).
    static int Compare(const TfrxValue &aLeft, const TfrxValue &aRight)
    {
        using K = TfrxValue::TKind;
        if (aLeft.Kind == K::Null && aRight.Kind == K::Null)
            return 0;
        if (aLeft.Kind == K::Text || aRight.Kind == K::Text) {
            double a = 0;
            double b = 0;
            const bool numeric = aLeft.Kind != K::Text || aRight.Kind != K::Text;
            if (numeric && aLeft.Kind != K::Null && aRight.Kind != K::Null && AsNumber(aLeft, &a) &&
                AsNumber(aRight, &b))
                return a < b ? -1 : a > b ? 1 : 0;
            const int order = aLeft.ToString().compare(aRight.ToString());
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        double a = 0;
        double b = 0;
        if (!AsNumber(aLeft, &a) || !AsNumber(aRight, &b))
            return 2;
        return a < b ? -1 : a > b ? 1 : 0;
    }

    TfrxValue Sum()
    {
        TfrxValue left = Product();
        for (;;) {
            SkipBlanks();
            if (Take(u"+")) {
                left = Add(left, Product(), 1);
            } else if (FPos < FText.size() && FText[FPos] == u'-') {
                ++FPos;
                left = Add(left, Product(), -1);
            } else {
                break;
            }
        }
        return left;
    }

    static TfrxValue Add(const TfrxValue &aLeft, const TfrxValue &aRight, int aSign)
    {
        using K = TfrxValue::TKind;
        if (aSign > 0 && (aLeft.Kind == K::Text || aRight.Kind == K::Text))
            return TfrxValue::FromText(aLeft.ToString() + aRight.ToString());
        if (aLeft.Kind == K::Null && aRight.Kind == K::Null)
            return {};
        if (aLeft.Kind == K::DateTime && aRight.Kind != K::DateTime) {
            double days = 0;
            if (!AsNumber(aRight, &days))
                return {};
            return DateValue(aLeft.DateTime.addMSecs(static_cast<qint64>(aSign * days * 86400000.0)));
        }
        double a = 0;
        double b = 0;
        if (!AsNumber(aLeft, &a) || !AsNumber(aRight, &b))
            return {};
        return TfrxValue::FromNumber(a + aSign * b);
    }

    TfrxValue Product()
    {
        TfrxValue left = Unary();
        for (;;) {
            int op = 0;
            if (Take(u"*"))
                op = 1;
            else if (Take(u"/"))
                op = 2;
            else if (TakeWord(u"div"))
                op = 3;
            else if (TakeWord(u"mod"))
                op = 4;
            else
                break;
            const TfrxValue right = Unary();
            double a = 0;
            double b = 0;
            if (left.Kind == TfrxValue::TKind::Null || right.Kind == TfrxValue::TKind::Null || !AsNumber(left, &a) ||
                !AsNumber(right, &b)) {
                left = {};
                continue;
            }
            if (op == 1) {
                left = TfrxValue::FromNumber(a * b);
            } else if (b == 0 || (op > 2 && std::trunc(b) == 0)) {
                left = {}; // division by zero prints empty
            } else if (op == 2) {
                left = TfrxValue::FromNumber(a / b);
            } else {
                const double ia = std::trunc(a);
                const double ib = std::trunc(b);
                left = TfrxValue::FromNumber(op == 3 ? std::trunc(ia / ib) : std::fmod(ia, ib));
            }
        }
        return left;
    }

    TfrxValue Unary()
    {
        if (Take(u"-")) {
            if (++FNesting > MaxNesting)
                return Fail();
            const TfrxValue value = Unary();
            --FNesting;
            double number = 0;
            if (value.Kind == TfrxValue::TKind::Null || !AsNumber(value, &number))
                return {};
            return TfrxValue::FromNumber(-number);
        }
        if (Take(u"+"))
            return Unary();
        return Primary();
    }

    TfrxValue Primary()
    {
        SkipBlanks();
        if (FPos >= FText.size())
            return Fail();
        const QChar c = FText[FPos];
        if (c == u'(') {
            ++FPos;
            const TfrxValue value = Or();
            if (!Take(u")"))
                return Fail();
            return value;
        }
        if (c == u'\'')
            return QuotedText();
        if (c == u'#') // a character by its code: #13#10
            return CharCodes();
        if (c.isDigit())
            return NumberLiteral();
        if (c == u'<')
            return Bracketed(u'<', u'>');
        if (c == u'[')
            return Bracketed(u'[', u']');
        if (c.isLetter() || c == u'_')
            return Name();
        return Fail();
    }

    TfrxValue QuotedText()
    {
        QString text;
        while (FPos < FText.size() && FText[FPos] == u'\'') {
            ++FPos;
            for (;;) {
                if (FPos >= FText.size())
                    return Fail();
                if (FText[FPos] == u'\'') {
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == u'\'') {
                        text += QLatin1Char('\'');
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                text += FText[FPos++];
            }
            // 'a'#13#10'b' is one text.
            while (FPos < FText.size() && FText[FPos] == u'#')
                text += CharCodes().Text;
        }
        return TfrxValue::FromText(text);
    }

    TfrxValue CharCodes()
    {
        QString text;
        while (FPos < FText.size() && FText[FPos] == u'#') {
            ++FPos;
            const qsizetype start = FPos;
            while (FPos < FText.size() && FText[FPos].isDigit() && FPos - start < 6)
                ++FPos;
            const uint code = FText.mid(start, FPos - start).toUInt();
            if (FPos == start || code > 0xFFFF)
                return Fail();
            text += QChar(static_cast<char16_t>(code));
        }
        return TfrxValue::FromText(text);
    }

    TfrxValue NumberLiteral()
    {
        const qsizetype start = FPos;
        while (FPos < FText.size() && FText[FPos].isDigit())
            ++FPos;
        if (FPos + 1 < FText.size() && FText[FPos] == u'.' && FText[FPos + 1].isDigit()) {
            ++FPos;
            while (FPos < FText.size() && FText[FPos].isDigit())
                ++FPos;
        }
        if (FPos < FText.size() && (FText[FPos] == u'e' || FText[FPos] == u'E')) {
            qsizetype end = FPos + 1;
            if (end < FText.size() && (FText[end] == u'+' || FText[end] == u'-'))
                ++end;
            if (end < FText.size() && FText[end].isDigit()) {
                FPos = end;
                while (FPos < FText.size() && FText[FPos].isDigit())
                    ++FPos;
            }
        }
        bool ok = false;
        const double value = FText.mid(start, FPos - start).toDouble(&ok);
        return ok ? TfrxValue::FromNumber(value) : Fail();
    }

    // "<...>" (a field or a variable, whose name may hold blanks) and "[...]" (an inner expression).
    TfrxValue Bracketed(QChar aOpen, QChar aClose)
    {
        const qsizetype start = ++FPos;
        int depth = 1;
        bool quoted = false;
        bool doubleQuoted = false;
        for (; FPos < FText.size(); ++FPos) {
            const QChar c = FText[FPos];
            if (c == u'\'' && !doubleQuoted)
                quoted = !quoted;
            else if (c == u'"' && !quoted)
                doubleQuoted = !doubleQuoted;
            else if (!quoted && !doubleQuoted && c == aOpen)
                ++depth;
            else if (!quoted && !doubleQuoted && c == aClose && --depth == 0)
                break;
        }
        if (FPos >= FText.size())
            return Fail();
        const QStringView inner = FText.mid(start, FPos - start);
        ++FPos;
        return EvaluateExpression(inner, FContext, FDepth + 1);
    }

    TfrxValue Name()
    {
        const qsizetype start = FPos;
        while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_'))
            ++FPos;
        if (FPos < FText.size() && FText[FPos] == u'#')
            ++FPos;
        const QString name = FText.mid(start, FPos - start).toString();
        // ds."Field" or ds.Field
        if (FPos + 1 < FText.size() && FText[FPos] == u'.' && !FText[FPos + 1].isDigit()) {
            qsizetype end = FPos + 1;
            QString field;
            if (FText[end] == u'"') {
                const qsizetype close = FText.indexOf(QLatin1Char('"'), end + 1);
                if (close < 0)
                    return Fail();
                field = FText.mid(end + 1, close - end - 1).toString();
                end = close + 1;
            } else {
                const qsizetype fieldStart = end;
                while (end < FText.size() && (FText[end].isLetterOrNumber() || FText[end] == u'_'))
                    ++end;
                field = FText.mid(fieldStart, end - fieldStart).toString();
            }
            FPos = end;
            for (auto it = FContext.DataSets.begin(); it != FContext.DataSets.end(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return it.value() ? FieldValue(*it.value(), field) : TfrxValue();
            return {};
        }
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == u'(') {
            ++FPos;
            return Call(name, start);
        }
        return NamedValue(name);
    }

    // Today (its date), the time now (its time) or now (date and time); aName in upper case.
    TfrxValue Clock(QStringView aName) const
    {
        if (aName == u"DATE")
            return DateValue(QDateTime(FContext.Now.date(), QTime(0, 0)), TfrxValue::TDateShape::Date);
        return DateValue(FContext.Now,
                         aName == u"TIME" ? TfrxValue::TDateShape::Time : TfrxValue::TDateShape::DateTime);
    }

    TfrxValue NamedValue(const QString &aName)
    {
        const QString upper = aName.toUpper();
        if (upper == u"PAGE#" || upper == u"PAGE")
            return TfrxValue::FromNumber(FContext.Page);
        if (upper == u"TOTALPAGES#" || upper == u"TOTALPAGES")
            return TfrxValue::FromText(FContext.TotalPagesText);
        if (upper == u"LINE#" || upper == u"LINE")
            return TfrxValue::FromNumber(FContext.Line);
        if (upper == u"DATE" || upper == u"TIME" || upper == u"NOW")
            return Clock(upper);
        if (upper == u"TRUE")
            return BoolValue(true);
        if (upper == u"FALSE")
            return BoolValue(false);
        if (upper == u"VALUE")
            return FContext.Value;
        if (upper == u"NULL")
            return {};
        const auto variable = FContext.Variables.constFind(aName.toLower());
        if (variable != FContext.Variables.constEnd())
            return EvaluateExpression(*variable, FContext, FDepth + 1);
        return {};
    }

    // The arguments up to the closing parenthesis, read lazily for IIF.
    std::vector<std::pair<qsizetype, qsizetype>> ArgumentSpans()
    {
        std::vector<std::pair<qsizetype, qsizetype>> spans;
        SkipBlanks();
        if (Take(u")"))
            return spans;
        qsizetype start = FPos;
        int depth = 0;
        bool quoted = false;
        bool doubleQuoted = false;
        for (; FPos < FText.size(); ++FPos) {
            const QChar c = FText[FPos];
            if (c == u'\'' && !doubleQuoted)
                quoted = !quoted;
            else if (c == u'"' && !quoted)
                doubleQuoted = !doubleQuoted;
            else if (quoted || doubleQuoted)
                continue;
            else if (c == u'(' || c == u'[')
                ++depth;
            else if ((c == u')' || c == u']') && depth > 0)
                --depth;
            else if (c == u')' || (c == u',' && depth == 0)) {
                spans.emplace_back(start, FPos - start);
                start = FPos + 1;
                if (c == u')') {
                    ++FPos;
                    return spans;
                }
            }
        }
        FFailed = true;
        return {};
    }

    TfrxValue Argument(const std::vector<std::pair<qsizetype, qsizetype>> &aSpans, size_t aIndex)
    {
        if (aIndex >= aSpans.size())
            return {};
        return EvaluateExpression(FText.mid(aSpans[aIndex].first, aSpans[aIndex].second), FContext, FDepth + 1);
    }

    TfrxValue Call(const QString &aName, qsizetype aStart)
    {
        const auto spans = ArgumentSpans();
        if (FFailed)
            return {};
        const QString name = aName.toUpper();
        static const QStringList aggregates{QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                            QStringLiteral("MIN"), QStringLiteral("MAX")};
        if (aggregates.contains(name))
            return FContext.Aggregate ? FContext.Aggregate(FText.mid(aStart, FPos - aStart).toString()) : TfrxValue();
        if (name == u"IIF") {
            if (spans.size() != 3)
                return {};
            return Argument(spans, Truth(Argument(spans, 0)) ? 1 : 2);
        }
        std::vector<TfrxValue> args;
        for (size_t i = 0; i < spans.size(); ++i)
            args.push_back(Argument(spans, i));
        auto text = [&args](size_t aIndex) { return aIndex < args.size() ? args[aIndex].ToString() : QString(); };
        auto number = [&args](size_t aIndex, double *aValue) {
            return aIndex < args.size() && args[aIndex].Kind != TfrxValue::TKind::Null &&
                   AsNumber(args[aIndex], aValue);
        };
        auto date = [&args](size_t aIndex) {
            if (aIndex >= args.size())
                return QDateTime();
            if (args[aIndex].Kind == TfrxValue::TKind::DateTime)
                return args[aIndex].DateTime;
            if (args[aIndex].Kind == TfrxValue::TKind::Text)
                return ParseDate(args[aIndex].Text);
            return QDateTime();
        };
        double a = 0;
        double b = 0;
        if (name == u"UPPERCASE" || name == u"ANSIUPPERCASE")
            return TfrxValue::FromText(text(0).toUpper());
        if (name == u"LOWERCASE" || name == u"ANSILOWERCASE")
            return TfrxValue::FromText(text(0).toLower());
        if (name == u"TRIM")
            return TfrxValue::FromText(text(0).trimmed());
        if (name == u"LENGTH")
            return TfrxValue::FromNumber(static_cast<double>(text(0).size()));
        if (name == u"POS")
            return TfrxValue::FromNumber(static_cast<double>(text(1).indexOf(text(0)) + 1));
        if (name == u"COPY") {
            if (!number(1, &a) || !number(2, &b))
                return {};
            const QString s = text(0);
            const qsizetype from = std::max<qsizetype>(0, static_cast<qsizetype>(a) - 1);
            if (from >= s.size() || b <= 0)
                return TfrxValue::FromText(QString());
            return TfrxValue::FromText(s.mid(from, static_cast<qsizetype>(std::min<double>(b, s.size()))));
        }
        if (name == u"FORMATFLOAT") {
            if (!number(1, &a))
                return {};
            return TfrxValue::FromText(FormatFrxNumber(a, text(0), QLatin1Char(',')));
        }
        if (name == u"FORMATDATETIME") {
            const QDateTime when = date(1);
            return when.isValid() ? TfrxValue::FromText(FormatFrxDateTime(when, text(0))) : TfrxValue();
        }
        if (name == u"DATETOSTR") {
            const QDateTime when = date(0);
            return when.isValid() ? TfrxValue::FromText(DateText(when)) : TfrxValue();
        }
        if (name == u"TIMETOSTR") {
            const QDateTime when = date(0);
            return when.isValid() ? TfrxValue::FromText(when.toString(QStringLiteral("HH:mm:ss"))) : TfrxValue();
        }
        if (name == u"DATETIMETOSTR") {
            const QDateTime when = date(0);
            return when.isValid() ? TfrxValue::FromText(DateTimeText(when)) : TfrxValue();
        }
        if (name == u"STRTODATE") {
            const QDateTime when = ParseDate(text(0));
            return DateValue(when);
        }
        if (name == u"INTTOSTR") {
            if (!number(0, &a) || std::fabs(a) > 9e18)
                return {};
            return TfrxValue::FromText(QString::number(static_cast<qint64>(std::trunc(a))));
        }
        if (name == u"FLOATTOSTR")
            return number(0, &a) ? TfrxValue::FromText(TfrxValue::FromNumber(a).ToString()) : TfrxValue();
        if (name == u"STRTOINT") {
            bool ok = false;
            const qint64 value = text(0).trimmed().toLongLong(&ok);
            return ok ? TfrxValue::FromNumber(static_cast<double>(value)) : TfrxValue();
        }
        if (name == u"STRTOFLOAT") {
            if (args.empty() || args[0].Kind == TfrxValue::TKind::Null || !AsNumber(args[0], &a))
                return {};
            return TfrxValue::FromNumber(a);
        }
        if (name == u"ROUND")
            return number(0, &a) ? TfrxValue::FromNumber(std::nearbyint(a)) : TfrxValue();
        if (name == u"TRUNC" || name == u"INT")
            return number(0, &a) ? TfrxValue::FromNumber(std::trunc(a)) : TfrxValue();
        if (name == u"FRAC")
            return number(0, &a) ? TfrxValue::FromNumber(a - std::trunc(a)) : TfrxValue();
        if (name == u"ABS")
            return number(0, &a) ? TfrxValue::FromNumber(std::fabs(a)) : TfrxValue();
        if ((name == u"DATE" || name == u"NOW" || name == u"TIME") && spans.empty())
            return Clock(name);
        if (FContext.Warn)
            FContext.Warn(QStringLiteral("Nieznana funkcja w wyrażeniu: %1").arg(aName));
        return {};
    }

    QStringView FText;
    const TfrxEvalContext &FContext;
    int FDepth;
    qsizetype FPos = 0;
    int FNesting = 0;
    bool FFailed = false;
};

} // namespace

TfrxValue EvaluateExpression(QStringView aExpression, const TfrxEvalContext &aContext, int aDepth)
{
    const QStringView expression = aExpression.trimmed();
    if (expression.isEmpty() || aDepth > MaxDepth)
        return {};
    TfrxValue value;
    if (TExpressionReader(expression, aContext, aDepth).Read(&value))
        return value;
    // A variable whose name holds blanks or signs ("<Nazwa firmy>") is no expression of its own.
    const auto variable = aContext.Variables.constFind(expression.toString().toLower());
    if (variable != aContext.Variables.constEnd())
        return EvaluateExpression(*variable, aContext, aDepth + 1);
    return {};
}
