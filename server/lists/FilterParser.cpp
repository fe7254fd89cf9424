#include "server/lists/FilterParser.h"

#include "server/lists/ListRequestError.h"
#include "server/lists/ListTokens.h"

namespace server {

namespace {

// Brackets and "not" nest this deep at most: the client's trees nest three or four levels.
constexpr int MaxDepth = 64;
// Comparisons in one filter at most; also keeps SQLite's expression tree well inside its limit.
constexpr int MaxComparisons = 256;

QString filterError(const QString &reason)
{
    return QStringLiteral("Nieprawidłowy filtr listy: %1.").arg(reason);
}

class FilterParser
{
public:
    FilterParser(const QString &text, const ListColumns &columns)
        : FTokens(tokenizeListText(text, filterError)), FColumns(columns)
    {
    }

    SqlFragment parse()
    {
        if (atEnd())
            return {};
        orExpression();
        if (!atEnd())
            fail(QStringLiteral("nieoczekiwane '%1'").arg(current().text));
        return std::move(FResult);
    }

private:
    [[noreturn]] static void fail(const QString &reason) { throw ListRequestError(filterError(reason)); }

    bool atEnd() const { return FPos >= FTokens.size(); }
    const ListToken &current() const { return FTokens.at(FPos); }
    bool isWord(const char *word) const
    {
        return !atEnd() && current().kind == ListToken::Kind::Word &&
               current().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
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
    void enter()
    {
        if (++FDepth > MaxDepth)
            fail(QStringLiteral("za głębokie zagnieżdżenie"));
    }
    void leave() { --FDepth; }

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
        if (++FComparisons > MaxComparisons)
            fail(QStringLiteral("za wiele warunków"));
        FResult.sql += QLatin1Char('(');
        operand();
        if (isWord("is")) {
            ++FPos;
            const bool negated = isWord("not");
            if (negated)
                ++FPos;
            if (!isWord("null"))
                fail(QStringLiteral("po 'is' oczekiwano 'null'"));
            ++FPos;
            FResult.sql += negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL");
        } else if (isWord("like") ||
                   (isWord("not") && FPos + 1 < FTokens.size() &&
                    FTokens.at(FPos + 1).text.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0)) {
            if (isWord("not")) {
                ++FPos;
                FResult.sql += QLatin1String(" NOT");
            }
            ++FPos;
            FResult.sql += QLatin1String(" LIKE ");
            operand();
        } else if (!atEnd() && current().kind == ListToken::Kind::Comparison) {
            FResult.sql += QLatin1Char(' ') + current().text + QLatin1Char(' ');
            ++FPos;
            operand();
        } else {
            fail(atEnd() ? QStringLiteral("niepełny warunek")
                         : QStringLiteral("oczekiwano porównania zamiast '%1'").arg(current().text));
        }
        FResult.sql += QLatin1Char(')');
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
            FResult.params.append(token.value);
            return;
        case ListToken::Kind::Word:
            if ((token.text.compare(QLatin1String("upper"), Qt::CaseInsensitive) == 0 ||
                 token.text.compare(QLatin1String("lower"), Qt::CaseInsensitive) == 0) &&
                isSymbol("(")) {
                ++FPos;
                enter();
                FResult.sql += token.text.toUpper() + QLatin1Char('(');
                operand();
                expectSymbol(")");
                FResult.sql += QLatin1Char(')');
                leave();
                return;
            }
            if (const ListColumn *column = FColumns.find(token.text)) {
                FResult.sql += column->expression;
                return;
            }
            fail(QStringLiteral("nieznana kolumna '%1'").arg(token.text));
        case ListToken::Kind::Symbol:
        case ListToken::Kind::Comparison:
            break;
        }
        fail(QStringLiteral("oczekiwano kolumny lub wartości zamiast '%1'").arg(token.text));
    }

    const QList<ListToken> FTokens;
    const ListColumns &FColumns;
    qsizetype FPos = 0;
    int FDepth = 0;
    int FComparisons = 0;
    SqlFragment FResult;
};

} // namespace

SqlFragment parseListFilter(const QString &text, const ListColumns &columns)
{
    if (text.size() > MaxListTextLength)
        throw ListRequestError(filterError(QStringLiteral("tekst dłuższy niż %1 znaków").arg(MaxListTextLength)));
    return FilterParser(text, columns).parse();
}

} // namespace server
