/*
 * Computes the value of a report expression, reading and calculating in one pass without building
 * a tree. EvaluateExpression tries a lone field first, then TExpressionReader, then a variable
 * named by the whole text. In the reader precedence is the order of calls: Or, And, Not,
 * Comparison, Sum, Product, Unary, Primary, each calling the next and sharing the position FPos. A
 * syntax error sets FFailed and the reading's result is then dropped. Brackets, variables and
 * function arguments go back to EvaluateExpression one depth further.
 */
#include "platform/report/FrxExpression.h"

#include "platform/report/FrxFunctions.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Depths 0 to 8 are evaluated and anything deeper gives null. This ends a variable whose text
// names itself.
constexpr int MaxDepth = 8;

// A field of one of the context's data sets (its alias in any case); null when there is none.
TfrxValue DataSetField(const TfrxEvalContext &aContext, QStringView aDataSet, const QString &aField)
{
    // The keys are compared one by one because the lookup ignores case. A matching entry with a
    // null data set gives a null value and ends the search.
    for (auto it = aContext.DataSets.begin(); it != aContext.DataSets.end(); ++it)
        if (it.key().compare(aDataSet, Qt::CaseInsensitive) == 0)
            return it.value() ? FieldValue(*it.value(), aField) : TfrxValue();
    return {};
}

// The commonest expression, a field alone ("ds.\"Field\""), read as the reader below reads it
// but without its descent through every operator's level; false for anything else.
bool ReadLoneField(QStringView aExpression, const TfrxEvalContext &aContext, TfrxValue *aValue)
{
    // dot ends as the length of the name, which is also where the point must stand.
    qsizetype dot = 0;
    while (dot < aExpression.size() && (aExpression[dot].isLetterOrNumber() || aExpression[dot] == u'_'))
        ++dot;
    // A name begins with a letter; "not" is the operator, not a data set.
    if (dot == 0 || !(aExpression[0].isLetter() || aExpression[0] == u'_') ||
        aExpression.first(dot).compare(u"not", Qt::CaseInsensitive) == 0)
        return false;
    // The size check keeps one quote from serving as both the opening and the closing one, as in
    // ds." with nothing after it.
    if (dot + 2 >= aExpression.size() || aExpression[dot] != u'.' || aExpression[dot + 1] != u'"' ||
        aExpression.back() != u'"')
        return false;
    // For ds."Name" dot is 2 and the size 9, so the field is the 4 characters from position 4.
    const QStringView field = aExpression.sliced(dot + 2, aExpression.size() - dot - 3);
    // a."X" + b."Y" also starts and ends like a lone field; the quotes in between send it to the
    // full reader.
    if (field.contains(u'"'))
        return false;
    *aValue = DataSetField(aContext, aExpression.first(dot), field.toString());
    // True tells that the text had this form, even when the data set is unknown and the value
    // null.
    return true;
}

// A recursive-descent reader of the engine's expression language (the part without a script):
// literals, fields ("<ds."F">", "ds."F"", "ds.F"), variables, system variables, arithmetic,
// comparison, string concatenation, and/or/not/xor, parentheses and the common functions. What
// cannot be read or computed gives null; nothing raises.
class TExpressionReader
{
public:
    // Text and context are held by view and reference, so both must outlive the reader.
    TExpressionReader(QStringView aText, const TfrxEvalContext &aContext, int aDepth)
        : FText(aText), FContext(aContext), FDepth(aDepth)
    {
    }

    // False when a part failed or text is left over, as in "1 2". aValue is written in either case
    // and means something just when the result is true.
    bool Read(TfrxValue *aValue)
    {
        *aValue = Or();
        SkipBlanks();
        return !FFailed && FPos == FText.size();
    }

private:
    // Bounds the recursion inside one reader, while MaxDepth bounds readers within readers. The
    // outermost Or counts as one, so 63 nested parentheses are read and 64 fail.
    static constexpr int MaxNesting = 64;

    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    // Leaves FPos after the blanks even when the token is not there.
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
        // Keeps "or" from being taken out of a longer name such as "order".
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

    // Does not stop the callers: they go on with a null, and Read refuses the whole at the end.
    TfrxValue Fail()
    {
        FFailed = true;
        return {};
    }

    // "or" and "xor" share one level and are taken from left to right.
    TfrxValue Or()
    {
        if (++FNesting > MaxNesting)
            return Fail();
        TfrxValue left = And();
        for (;;) {
            if (TakeWord(u"or")) {
                // The right side is read whatever the left one is, since reading it is what moves
                // FPos past it.
                const TfrxValue right = And();
                left = FrxBoolValue(FrxTruth(left) || FrxTruth(right));
            } else if (TakeWord(u"xor")) {
                const TfrxValue right = And();
                left = FrxBoolValue(FrxTruth(left) != FrxTruth(right));
            } else {
                break;
            }
        }
        --FNesting;
        return left;
    }

    // Binds more loosely than a comparison, so "a = 1 and b = 2" needs no parentheses, unlike in
    // Pascal.
    TfrxValue And()
    {
        TfrxValue left = Not();
        while (TakeWord(u"and")) {
            const TfrxValue right = Not();
            left = FrxBoolValue(FrxTruth(left) && FrxTruth(right));
        }
        return left;
    }

    TfrxValue Not()
    {
        if (TakeWord(u"not")) {
            if (++FNesting > MaxNesting)
                return Fail();
            // The operand is a whole comparison or another not: "not a = b" means not (a = b).
            const TfrxValue value = FrxBoolValue(!FrxTruth(Not()));
            --FNesting;
            return value;
        }
        return Comparison();
    }

    TfrxValue Comparison()
    {
        const TfrxValue left = Sum();
        // The two-character signs come first; otherwise "<" would match the start of "<=" and
        // leave "=" where a value is expected.
        static const QStringView operators[] = {u"<>", u"<=", u">=", u"=", u"<", u">"};
        for (QStringView op : operators) {
            if (!Take(op))
                continue;
            const TfrxValue right = Sum();
            // An order of 2 still answers equality: values that cannot be ordered are not equal.
            // Just the four ordering signs give null for them.
            const int order = Compare(left, right);
            if (op == u"=")
                return FrxBoolValue(order == 0);
            if (op == u"<>")
                return FrxBoolValue(order != 0);
            if (order == 2) // not comparable
                return {};
            if (op == u"<")
                return FrxBoolValue(order < 0);
            if (op == u">")
                return FrxBoolValue(order > 0);
            if (op == u"<=")
                return FrxBoolValue(order <= 0);
            return FrxBoolValue(order >= 0);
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
            // True when at least one side is not a text. A text "12" against the number 12 is then
            // compared by value, provided both read as numbers.
            const bool numeric = aLeft.Kind != K::Text || aRight.Kind != K::Text;
            if (numeric && aLeft.Kind != K::Null && aRight.Kind != K::Null && FrxAsNumber(aLeft, &a) &&
                FrxAsNumber(aRight, &b))
                return a < b ? -1 : a > b ? 1 : 0;
            // Two texts compare by character codes and with case, so "10" comes before "9" and "B"
            // before "a".
            const int order = aLeft.ToString().compare(aRight.ToString());
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        double a = 0;
        double b = 0;
        if (!FrxAsNumber(aLeft, &a) || !FrxAsNumber(aRight, &b))
            return 2;
        return a < b ? -1 : a > b ? 1 : 0;
    }

    // Works from left to right: 10 - 3 - 2 is 7 - 2, so 5.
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
        // A text on either side makes "+" join the two; "-" never joins and needs numbers.
        if (aSign > 0 && (aLeft.Kind == K::Text || aRight.Kind == K::Text))
            return TfrxValue::FromText(aLeft.ToString() + aRight.ToString());
        if (aLeft.Kind == K::Null && aRight.Kind == K::Null)
            return {};
        // A date on the left moves by days, and a fraction moves the time: 1.5 adds 129600000 ms,
        // or 36 hours. With dates on both sides the numbers below are used.
        if (aLeft.Kind == K::DateTime && aRight.Kind != K::DateTime) {
            double days = 0;
            if (!FrxAsNumber(aRight, &days))
                return {};
            return FrxDateValue(aLeft.DateTime.addMSecs(static_cast<qint64>(aSign * days * 86400000.0)));
        }
        double a = 0;
        double b = 0;
        if (!FrxAsNumber(aLeft, &a) || !FrxAsNumber(aRight, &b))
            return {};
        return TfrxValue::FromNumber(a + aSign * b);
    }

    TfrxValue Product()
    {
        TfrxValue left = Unary();
        for (;;) {
            // 1 and 2 are "*" and "/"; 3 and 4 are "div" and "mod", which work on whole numbers,
            // hence the test op > 2 below.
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
            // A null or unreadable operand makes the product null, but the loop goes on so that
            // the remaining factors are still read past.
            if (left.Kind == TfrxValue::TKind::Null || right.Kind == TfrxValue::TKind::Null || !FrxAsNumber(left, &a) ||
                !FrxAsNumber(right, &b)) {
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
                // Both sides lose their fractions first: 7.9 div 2 is 7 / 2, cut to 3. The result
                // of mod takes the sign of the left side, so -7 mod 3 is -1. A divisor such as 0.5
                // cuts to 0 and has already given null above.
                const double ia = std::trunc(a);
                const double ib = std::trunc(b);
                left = TfrxValue::FromNumber(op == 3 ? std::trunc(ia / ib) : std::fmod(ia, ib));
            }
        }
        return left;
    }

    TfrxValue Unary()
    {
        // The sign belongs to the factor after it, so "2 * -3" is read without parentheses. Minus
        // on a null or on a text that is no number gives null.
        if (Take(u"-")) {
            if (++FNesting > MaxNesting)
                return Fail();
            const TfrxValue value = Unary();
            --FNesting;
            double number = 0;
            if (value.Kind == TfrxValue::TKind::Null || !FrxAsNumber(value, &number))
                return {};
            return TfrxValue::FromNumber(-number);
        }
        if (Take(u"+"))
            return Unary();
        return Primary();
    }

    // The first character decides what is read. An empty place, as after the plus in "1 +", is a
    // failure and not a null.
    TfrxValue Primary()
    {
        SkipBlanks();
        if (FPos >= FText.size())
            return Fail();
        const QChar c = FText[FPos];
        if (c == u'(') {
            ++FPos;
            // Starts again at the loosest operator, so parentheses may hold a full expression.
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
        // "<" opens a field here because a value is expected; after a value, Comparison takes it
        // as an operator.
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
        // Goes round again when another quoted part follows the character codes directly.
        while (FPos < FText.size() && FText[FPos] == u'\'') {
            ++FPos;
            for (;;) {
                if (FPos >= FText.size())
                    return Fail();
                if (FText[FPos] == u'\'') {
                    // A doubled apostrophe stands for one: 'it''s' gives it's.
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
            // Six digits at most keep the number within range for toUInt; codes above 0xFFFF are
            // then refused because a QChar holds 16 bits.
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
        // The point is taken just when a digit follows it, so "1." ends the number before the
        // point.
        if (FPos + 1 < FText.size() && FText[FPos] == u'.' && FText[FPos + 1].isDigit()) {
            ++FPos;
            while (FPos < FText.size() && FText[FPos].isDigit())
                ++FPos;
        }
        if (FPos < FText.size() && (FText[FPos] == u'e' || FText[FPos] == u'E')) {
            // Looks ahead without moving FPos: 1.5e3 is 1500, but in "2e" the number ends before
            // the letter.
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
        // Brackets of the same kind may nest, and those inside either sort of quotes do not count,
        // so a closing bracket in a quoted text does not end the part.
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
        // The inside is evaluated on its own, which lets a name with blanks reach the variable
        // lookup. If it cannot be read it gives null, and the outer expression carries on.
        return EvaluateExpression(inner, FContext, FDepth + 1);
    }

    TfrxValue Name()
    {
        const qsizetype start = FPos;
        while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_'))
            ++FPos;
        // The sign is part of names such as Page# and Line#.
        if (FPos < FText.size() && FText[FPos] == u'#')
            ++FPos;
        const QString name = FText.mid(start, FPos - start).toString();
        // ds."Field" or ds.Field
        if (FPos + 1 < FText.size() && FText[FPos] == u'.' && !FText[FPos + 1].isDigit()) {
            qsizetype end = FPos + 1;
            QString field;
            if (FText[end] == u'"') {
                // A quoted field name may hold blanks and signs; it runs to the next quote, and
                // without one the expression fails.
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
            return DataSetField(FContext, name, field);
        }
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == u'(') {
            ++FPos;
            // start goes along so that an aggregate can be passed on as written, name included.
            return Call(name, start);
        }
        return NamedValue(name);
    }

    // Today (its date), the time now (its time) or now (date and time); aName in upper case.
    TfrxValue Clock(QStringView aName) const
    {
        // Date is cut to midnight. Time keeps the full moment of the context's Now and differs by
        // its shape alone.
        if (aName == u"DATE")
            return FrxDateValue(QDateTime(FContext.Now.date(), QTime(0, 0)), TfrxValue::TDateShape::Date);
        return FrxDateValue(FContext.Now,
                            aName == u"TIME" ? TfrxValue::TDateShape::Time : TfrxValue::TDateShape::DateTime);
    }

    TfrxValue NamedValue(const QString &aName)
    {
        // The built-in names are tried first, so a variable called "page" is not reached from
        // here.
        const QString upper = aName.toUpper();
        if (upper == u"PAGE#" || upper == u"PAGE")
            return TfrxValue::FromNumber(FContext.Page);
        // The page total is a text, so "+" joins to it and does not add.
        if (upper == u"TOTALPAGES#" || upper == u"TOTALPAGES")
            return TfrxValue::FromText(FContext.TotalPagesText);
        if (upper == u"LINE#" || upper == u"LINE")
            return TfrxValue::FromNumber(FContext.Line);
        if (upper == u"DATE" || upper == u"TIME" || upper == u"NOW")
            return Clock(upper);
        if (upper == u"TRUE")
            return FrxBoolValue(true);
        if (upper == u"FALSE")
            return FrxBoolValue(false);
        if (upper == u"VALUE")
            return FContext.Value;
        if (upper == u"NULL")
            return {};
        // Variables are looked up in lower case, so their keys must be stored that way. The text
        // found is evaluated afresh at each use.
        const auto variable = FContext.Variables.constFind(aName.toLower());
        if (variable != FContext.Variables.constEnd())
            return EvaluateExpression(*variable, FContext, FDepth + 1);
        return {};
    }

    // The arguments up to the closing parenthesis, read lazily for IIF.
    std::vector<std::pair<qsizetype, qsizetype>> ArgumentSpans()
    {
        // Pairs of start and length in FText, one for each argument, not yet evaluated.
        std::vector<std::pair<qsizetype, qsizetype>> spans;
        SkipBlanks();
        // An empty pair of parentheses gives no spans, which is no failure.
        if (Take(u")"))
            return spans;
        qsizetype start = FPos;
        // A comma splits arguments at depth 0 alone: "a, G(b, c)" gives two spans. Angle brackets
        // are not counted, as they may be comparison signs.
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
        // The closing parenthesis is missing. The flag tells Call this apart from a call without
        // arguments.
        FFailed = true;
        return {};
    }

    TfrxValue Argument(const std::vector<std::pair<qsizetype, qsizetype>> &aSpans, size_t aIndex)
    {
        // A missing argument reads as null.
        if (aIndex >= aSpans.size())
            return {};
        return EvaluateExpression(FText.mid(aSpans[aIndex].first, aSpans[aIndex].second), FContext, FDepth + 1);
    }

    TfrxValue Call(const QString &aName, qsizetype aStart)
    {
        // Finding the spans also moves FPos past the closing parenthesis, so the text after the
        // call is read correctly whichever way it returns.
        const auto spans = ArgumentSpans();
        if (FFailed)
            return {};
        const QString name = aName.toUpper();
        // These receive the source text of the call and not its values, since a total needs the
        // argument for many rows. Without an Aggregate callback they give null.
        static const QStringList aggregates{QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                            QStringLiteral("MIN"), QStringLiteral("MAX")};
        if (aggregates.contains(name))
            return FContext.Aggregate ? FContext.Aggregate(FText.mid(aStart, FPos - aStart).toString()) : TfrxValue();
        if (name == u"IIF") {
            if (spans.size() != 3)
                return {};
            // The condition is evaluated and then just the chosen branch, so an unknown function
            // in the other one gives no warning.
            return Argument(spans, FrxTruth(Argument(spans, 0)) ? 1 : 2);
        }
        std::vector<TfrxValue> args;
        for (size_t i = 0; i < spans.size(); ++i)
            args.push_back(Argument(spans, i));
        if (const std::optional<TfrxValue> value = CallFrxFunction(name, args))
            return *value;
        // Reached when CallFrxFunction has no answer: "Date()" then means the same as "Date".
        if ((name == u"DATE" || name == u"NOW" || name == u"TIME") && spans.empty())
            return Clock(name);
        // An unknown function is reported under its name as written and gives null; an unknown
        // name in NamedValue gives null silently.
        if (FContext.Warn)
            FContext.Warn(QStringLiteral("Nieznana funkcja w wyrażeniu: %1").arg(aName));
        return {};
    }

    QStringView FText;
    const TfrxEvalContext &FContext;
    // How many evaluations enclose this one; nested parts get one more.
    int FDepth;
    qsizetype FPos = 0;
    // Parentheses, nots and minus signs open at the moment. Failing paths leave it raised, which
    // does not matter as the reading is refused anyway.
    int FNesting = 0;
    bool FFailed = false;
};

} // namespace

TfrxValue EvaluateExpression(QStringView aExpression, const TfrxEvalContext &aContext, int aDepth)
{
    const QStringView expression = aExpression.trimmed();
    // Blank text and too deep a nesting both give null, with no warning.
    if (expression.isEmpty() || aDepth > MaxDepth)
        return {};
    TfrxValue value;
    // A text that could be read ends here even when its value is null; the variable lookup below
    // is for texts that are not expressions.
    if (ReadLoneField(expression, aContext, &value) || TExpressionReader(expression, aContext, aDepth).Read(&value))
        return value;
    // A variable whose name holds blanks or signs ("<Nazwa firmy>") is no expression of its own.
    const auto variable = aContext.Variables.constFind(expression.toString().toLower());
    // The stored text is evaluated one depth further, so variables leading to each other come to
    // an end.
    if (variable != aContext.Variables.constEnd())
        return EvaluateExpression(*variable, aContext, aDepth + 1);
    return {};
}
