/*
 * Turns the text of a list filter into an SQL condition with bound parameters. The text is split
 * into tokens, then read by recursive descent: orExpression(), andExpression(), unary() and
 * comparison() call each other down to operand(), each appending its SQL to FResult while FPos
 * moves forward. Literal values become "?" and go to the parameters in the same order, so the two
 * must be appended together. Column names are replaced by the expressions ListColumns holds for
 * them. Any error throws ListRequestError, and the half-built result is dropped with the parser.
 */
#include "server/lists/FilterParser.h"

#include "server/lists/ListRequestError.h"
#include "server/lists/ListTokens.h"
#include "server/store/UnsignedKeys.h"

#include <QDate>
#include <QRegularExpression>

#include <optional>

namespace server {

namespace {

// Brackets and "not" nest this deep at most: the client's trees nest three or four levels.
constexpr int MaxDepth = 64;
// Comparisons in one filter at most; also keeps SQLite's expression tree well inside its limit.
constexpr int MaxComparisons = 256;
// Values of one "in" list at most.
constexpr int MaxListValues = 256;

// Also handed to the tokenizer, so that its errors can carry the same wording as the parser's.
QString filterError(const QString &reason)
{
    return QStringLiteral("Nieprawidłowy filtr listy: %1.").arg(reason);
}

class FilterParser
{
public:
    // The columns are held by reference and must outlive the parser.
    FilterParser(const QString &text, const ListColumns &columns)
        : FTokens(tokenizeListText(text, filterError)), FColumns(columns)
    {
    }

    // Works once per parser, since the result is moved out. A text without tokens gives an empty
    // fragment.
    SqlFragment parse()
    {
        if (atEnd())
            return {};
        orExpression();
        // The grammar stops at the first token it can't use, so a leftover such as the last
        // bracket in "a = 1)" has to be refused here.
        if (!atEnd())
            fail(QStringLiteral("nieoczekiwane '%1'").arg(current().text));
        return std::move(FResult);
    }

private:
    // Callers rely on this not returning: the code after a call assumes that the check has passed.
    [[noreturn]] static void fail(const QString &reason) { throw ListRequestError(filterError(reason)); }

    bool atEnd() const { return FPos >= FTokens.size(); }
    const ListToken &current() const { return FTokens.at(FPos); }
    // False at the end of the tokens, so callers need no check of their own before asking.
    bool isWord(const char *word) const
    {
        return !atEnd() && current().kind == ListToken::Kind::Word &&
               current().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Looks one token past the current one, to tell "not like" and "not in" from a stray "not"
    // before any of it is read.
    bool nextIsWord(const char *word) const
    {
        return FPos + 1 < FTokens.size() && FTokens.at(FPos + 1).kind == ListToken::Kind::Word &&
               FTokens.at(FPos + 1).text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const
    {
        return !atEnd() && current().kind == ListToken::Kind::Symbol && current().text == QLatin1String(symbol);
    }
    void expectSymbol(const char *symbol)
    {
        if (!isSymbol(symbol))
            fail(atEnd() ? QStringLiteral("brak '%1'").arg(QLatin1String(symbol))
                         : QStringLiteral("oczekiwano '%1' zamiast '%2'").arg(QLatin1String(symbol), current().text));
        ++FPos;
    }
    // Counts the levels opened by unary() and functionCall(), which bounds the recursion and so
    // the call stack. "((a = 1))" reaches depth 3: one for each bracket and one for the
    // comparison. After an error the count is not restored, as the parser is then finished.
    void enter()
    {
        if (++FDepth > MaxDepth)
            fail(QStringLiteral("za głębokie zagnieżdżenie"));
    }
    void leave() { --FDepth; }

    // "and" binds tighter than "or" both here and in SQLite, so the SQL needs no added brackets:
    // "a = 1 or b = 2 and c = 3" becomes "(a = ?) OR (b = ?) AND (c = ?)" and keeps its meaning.
    void orExpression()
    {
        andExpression();
        while (isWord("or")) {
            ++FPos;
            FResult.sql += QLatin1String(" OR ");
            andExpression();
        }
    }

    void andExpression()
    {
        unary();
        while (isWord("and")) {
            ++FPos;
            FResult.sql += QLatin1String(" AND ");
            unary();
        }
    }

    void unary()
    {
        enter();
        if (isWord("not")) {
            ++FPos;
            FResult.sql += QLatin1String("NOT ");
            // Recursing here rather than looping makes each "not" cost a level, so a long run of
            // them meets MaxDepth as well. "not" takes just the next condition: "not a = 1 and b =
            // 2" negates the first one only.
            unary();
        } else if (isSymbol("(")) {
            ++FPos;
            FResult.sql += QLatin1Char('(');
            orExpression();
            expectSymbol(")");
            FResult.sql += QLatin1Char(')');
        } else {
            comparison();
        }
        leave();
    }

    void comparison()
    {
        // Counted over the whole filter and never reset, unlike the depth.
        if (++FComparisons > MaxComparisons)
            fail(QStringLiteral("za wiele warunków"));
        FResult.sql += QLatin1Char('(');
        // The two special forms come first because operand() would consume their first token. When
        // they answer false they have read and written nothing, so the general path starts at the
        // same token.
        if (keyComparison() || dateComparison()) {
            FResult.sql += QLatin1Char(')');
            return;
        }
        operand();
        if (isWord("is")) {
            ++FPos;
            // "is" takes only "null" or "not null"; a value after it is refused.
            const bool negated = isWord("not");
            if (negated)
                ++FPos;
            if (!isWord("null"))
                fail(QStringLiteral("po 'is' oczekiwano 'null'"));
            ++FPos;
            FResult.sql += negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL");
        } else if (isWord("like") || (isWord("not") && nextIsWord("like"))) {
            // A "not" here is already known to be followed by "like", so it can be consumed
            // without another check.
            if (isWord("not")) {
                ++FPos;
                FResult.sql += QLatin1String(" NOT");
            }
            ++FPos;
            FResult.sql += QLatin1String(" LIKE ");
            operand();
        } else if (isWord("in") || (isWord("not") && nextIsWord("in"))) {
            if (isWord("not")) {
                ++FPos;
                FResult.sql += QLatin1String(" NOT");
            }
            ++FPos;
            FResult.sql += QLatin1String(" IN (");
            valueList();
            FResult.sql += QLatin1Char(')');
        } else if (!atEnd() && current().kind == ListToken::Kind::Comparison) {
            // The operator is copied into the SQL as written, so the tokenizer must give the
            // Comparison kind only to operators SQLite understands.
            FResult.sql += QLatin1Char(' ') + current().text + QLatin1Char(' ');
            ++FPos;
            operand();
        } else {
            fail(atEnd() ? QStringLiteral("niepełny warunek")
                         : QStringLiteral("oczekiwano porównania zamiast '%1'").arg(current().text));
        }
        FResult.sql += QLatin1Char(')');
    }

    // A comparison of a column with a value on either side, read as the column first ("5 > a" as
    // "a < 5").
    struct SidedComparison
    {
        const ListColumn *column = nullptr;
        // Points into FTokens, which is const and so keeps the token in place while the parser
        // lives.
        const ListToken *value = nullptr;
        QString comparison;
    };

    // The comparison at the current token when one of its sides is a column aColumnOf accepts;
    // nullopt otherwise (nothing read).
    std::optional<SidedComparison> sidedComparison(const ListColumn *(FilterParser::*aColumnOf)(const ListToken &)
                                                       const) const
    {
        // The form is exactly column, operator, value or the reverse, so fewer than three
        // remaining tokens can't match.
        if (FPos + 2 >= FTokens.size())
            return std::nullopt;
        const ListToken &left = FTokens.at(FPos);
        const ListToken &op = FTokens.at(FPos + 1);
        const ListToken &right = FTokens.at(FPos + 2);
        if (op.kind != ListToken::Kind::Comparison)
            return std::nullopt;
        // The left side is tried first; the operator is mirrored only when the column stands on
        // the right.
        if (const ListColumn *column = (this->*aColumnOf)(left))
            return SidedComparison{column, &right, op.text};
        if (const ListColumn *column = (this->*aColumnOf)(right))
            return SidedComparison{column, &left, mirrored(op.text)};
        return std::nullopt;
    }

    // A column of numbers kept as text compared with a whole number ("CardNumber>=0x0100000000000000",
    // "123 < CardNumber"): the column's key with the number's key, so that the numbers compare
    // as numbers. Answers False (nothing read) for any other comparison.
    bool keyComparison()
    {
        const std::optional<SidedComparison> sided = sidedComparison(&FilterParser::keyColumn);
        // A number with a decimal point or a text value is left to the general path, which
        // compares the column's plain expression.
        if (!sided || !isWholeNumber(*sided->value))
            return false;
        FResult.sql += FColumns.numericKey(*sided->column) + QLatin1Char(' ') + sided->comparison + QLatin1String(" ?");
        FResult.params.append(numberKey(sided->value->text));
        // Steps over the column, the operator and the value, in whichever order they stood.
        FPos += 3;
        return true;
    }

    // A date-time column compared with the unambiguous date text 'yyyymmdd' ("ValidFrom <=
    // '20261213'"): both read as moments, the text as that day's midnight, whichever form the
    // column's dates are stored in. Answers False (nothing read) for any other comparison.
    bool dateComparison()
    {
        static const QRegularExpression compactDay(QStringLiteral("^\\d{8}$"));
        const std::optional<SidedComparison> sided = sidedComparison(&FilterParser::dateColumn);
        if (!sided || sided->value->kind != ListToken::Kind::Text || !compactDay.match(sided->value->text).hasMatch())
            return false;
        const QDate date = QDate::fromString(sided->value->text, QStringLiteral("yyyyMMdd"));
        // Eight digits that are no calendar day, such as '20260230', are an error rather than a
        // plain text comparison.
        if (!date.isValid())
            fail(QStringLiteral("nieprawidłowa data '%1'").arg(sided->value->text));
        // datetime() brings both sides to the same fixed-width text, whose order is the order in
        // time. "ValidFrom <= '20261213'" thus holds for midnight of that day but not for 08:00 on
        // it.
        FResult.sql += QLatin1String("datetime(replace(") + sided->column->expression + QLatin1String(", 'T', ' ')) ") +
                       sided->comparison + QLatin1String(" datetime(?)");
        // Bound with dashes because SQLite would read eight bare digits as a Julian day number.
        FResult.params.append(date.toString(QStringLiteral("yyyy-MM-dd")));
        FPos += 3;
        return true;
    }

    const ListColumn *dateColumn(const ListToken &token) const
    {
        if (token.kind != ListToken::Kind::Word)
            return nullptr;
        const ListColumn *column = FColumns.find(token.text);
        // An unknown column gives null here instead of an error; operand() reports it when the
        // general path reaches it.
        return column && column->kind == FieldKind::DateTime ? column : nullptr;
    }

    const ListColumn *keyColumn(const ListToken &token) const
    {
        if (token.kind != ListToken::Kind::Word)
            return nullptr;
        const ListColumn *column = FColumns.find(token.text);
        // An empty numericKey marks a column that is not compared by key.
        return column && !FColumns.numericKey(*column).isEmpty() ? column : nullptr;
    }

    static bool isWholeNumber(const ListToken &token)
    {
        return token.kind == ListToken::Kind::Number && !token.text.contains(QLatin1Char('.'));
    }

    // "a < 5" read from the other side: "5 > a".
    static QString mirrored(const QString &comparison)
    {
        // "<>" begins with "<" but reads the same from both sides, so it is kept out. "<=" becomes
        // ">=", and "=" falls through unchanged.
        if (comparison.startsWith(QLatin1Char('<')) && comparison != QLatin1String("<>"))
            return QLatin1Char('>') + comparison.mid(1);
        if (comparison.startsWith(QLatin1Char('>')))
            return QLatin1Char('<') + comparison.mid(1);
        return comparison;
    }

    // The key of a whole number as written: below every key for a negative number, above every
    // key for one past 2^64 - 1, so that the comparison still says what it says of numbers.
    static QString numberKey(const QString &text)
    {
        // In text order "-" comes before the digits and ":" directly after "9", which puts these
        // two outside keys that begin with a digit. "CardNumber > -1" then holds for all such
        // keys, and so does "CardNumber < 18446744073709551616", where the conversion overflows
        // and ok is false.
        if (text.startsWith(QLatin1Char('-')))
            return QStringLiteral("-");
        bool ok = false;
        const quint64 value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                  ? text.mid(2).toULongLong(&ok, 16)
                                  : text.toULongLong(&ok, 10);
        return ok ? unsignedKey(value) : QStringLiteral(":");
    }

    // "in (60,62)": literal values only.
    void valueList()
    {
        // Each round demands a value, so an empty list and a trailing comma are both refused.
        // "(60,62)" gives "?, ?" with 60 and 62 as parameters; comparison() writes the brackets
        // around them.
        expectSymbol("(");
        int count = 0;
        for (;;) {
            if (atEnd() || (current().kind != ListToken::Kind::Number && current().kind != ListToken::Kind::Text))
                fail(atEnd() ? QStringLiteral("niepełna lista wartości")
                             : QStringLiteral("oczekiwano wartości zamiast '%1'").arg(current().text));
            if (++count > MaxListValues)
                fail(QStringLiteral("za wiele wartości na liście"));
            FResult.sql += count == 1 ? QStringLiteral("?") : QStringLiteral(", ?");
            FResult.params.append(current().value);
            ++FPos;
            if (!isSymbol(","))
                break;
            ++FPos;
        }
        expectSymbol(")");
    }

    // The text types the client's conversions name: NVARCHAR, VARCHAR.
    void textType()
    {
        // No length is read: in "NVARCHAR(20)" the bracket stands where the caller expects a comma
        // or a closing bracket, and the call is refused.
        if (!isWord("nvarchar") && !isWord("varchar"))
            fail(atEnd() ? QStringLiteral("brak typu") : QStringLiteral("nieobsługiwany typ '%1'").arg(current().text));
        ++FPos;
    }

    // The functions the client's filters call, in the server's own SQL:
    //   ISNULL(a, b)                  COALESCE(a, b)
    //   CONVERT(NVARCHAR, a, 120)     the date-time as 'yyyy-mm-dd hh:mm:ss' (style 120, the only one read)
    //   CAST(a AS NVARCHAR)           CAST(a AS TEXT)
    //   UPPER(a), LOWER(a)
    // Answers False when the word is no such call.
    bool functionCall(const ListToken &token)
    {
        // operand() has already stepped past the name, so the current token tells a call from a
        // column.
        if (!isSymbol("("))
            return false;
        const auto named = [&token](const char *name) {
            return token.text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        // Each branch reads the opening bracket, enters one level and leaves one bracket open in
        // the SQL; the shared end below closes all three.
        if (named("upper") || named("lower")) {
            ++FPos;
            enter();
            // Only these two names get here, so the word itself can be written as the SQL
            // function.
            FResult.sql += token.text.toUpper() + QLatin1Char('(');
            operand();
        } else if (named("isnull")) {
            ++FPos;
            enter();
            FResult.sql += QLatin1String("COALESCE(");
            operand();
            expectSymbol(",");
            FResult.sql += QLatin1String(", ");
            operand();
        } else if (named("convert")) {
            ++FPos;
            enter();
            textType();
            expectSymbol(",");
            // The format comes first in strftime() but last in CONVERT, so it is written before
            // the value is read.
            FResult.sql += QLatin1String("strftime('%Y-%m-%d %H:%M:%S', ");
            operand();
            // The style may be left out, with the same result as 120.
            if (isSymbol(",")) {
                ++FPos;
                if (atEnd() || current().kind != ListToken::Kind::Number || current().text != QLatin1String("120"))
                    fail(QStringLiteral("nieobsługiwany styl daty"));
                ++FPos;
            }
        } else if (named("cast")) {
            ++FPos;
            enter();
            FResult.sql += QLatin1String("CAST(");
            operand();
            if (!isWord("as"))
                fail(QStringLiteral("po wartości w 'cast' oczekiwano 'as'"));
            ++FPos;
            textType();
            FResult.sql += QLatin1String(" AS TEXT");
        } else {
            // Nothing has been read or written yet, so operand() can still try the word as a
            // column.
            return false;
        }
        expectSymbol(")");
        FResult.sql += QLatin1Char(')');
        leave();
        return true;
    }

    void operand()
    {
        if (atEnd())
            fail(QStringLiteral("niepełny warunek"));
        const ListToken token = current();
        ++FPos;
        switch (token.kind) {
        case ListToken::Kind::Number:
        case ListToken::Kind::Text:
            FResult.sql += QLatin1Char('?');
            // The value is bound and never becomes part of the SQL text.
            FResult.params.append(token.value);
            return;
        case ListToken::Kind::Word:
            // Calls go before columns, so a column that shares a function's name can't hide the
            // function.
            if (functionCall(token))
                return;
            if (const ListColumn *column = FColumns.find(token.text)) {
                FResult.sql += column->expression;
                return;
            }
            // fail() throws, so control doesn't run on into the next case.
            fail(QStringLiteral("nieznana kolumna '%1'").arg(token.text));
        case ListToken::Kind::Symbol:
        case ListToken::Kind::Comparison:
            break;
        }
        fail(QStringLiteral("oczekiwano kolumny lub wartości zamiast '%1'").arg(token.text));
    }

    // Const, so that pointers to its tokens stay valid throughout the parse.
    const QList<ListToken> FTokens;
    const ListColumns &FColumns;
    // Only moves forward; a choice that needs more than the current token looks ahead instead of
    // stepping back.
    qsizetype FPos = 0;
    int FDepth = 0;
    int FComparisons = 0;
    SqlFragment FResult;
};

} // namespace

SqlFragment parseListFilter(const QString &text, const ListColumns &columns)
{
    // Checked before the parser is built, so an overlong text is never split into tokens.
    if (text.size() > MaxListTextLength)
        throw ListRequestError(filterError(QStringLiteral("tekst dłuższy niż %1 znaków").arg(MaxListTextLength)));
    return FilterParser(text, columns).parse();
}

} // namespace server
