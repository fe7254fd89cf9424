/*
 * Turns a client's sort text into ORDER BY terms in one left-to-right pass over its tokens. The
 * client's words are never copied into the result: a name only looks up a ListColumn, whose own
 * expression or numeric key is used, and directions are fixed literals. A failed check throws, so
 * no partial result is returned.
 */
#include "server/lists/SortParser.h"

#include "server/lists/ListRequestError.h"
#include "server/lists/ListTokens.h"
#include "server/store/PolishCollation.h"

#include <QStringList>

namespace server {

namespace {

// More sort columns than a list has make no sense; the grid sends one.
constexpr int MaxSortColumns = 8;

// Also handed to tokenizeListText, so both stages word their errors through it.
QString sortError(const QString &reason)
{
    return QStringLiteral("Nieprawidłowe sortowanie listy: %1.").arg(reason);
}

[[noreturn]] void fail(const QString &reason)
{
    throw ListRequestError(sortError(reason));
}

bool isWord(const ListToken &token, const char *word)
{
    return token.kind == ListToken::Kind::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Texts sort in the Polish alphabet's order; a column of numbers kept as text by its key.
QString sortExpression(const ListColumn &column, const QString &key)
{
    // The key wins over the collation: compared as text, "10" would come before "9".
    if (!key.isEmpty())
        return key;
    // The parentheses make COLLATE apply to the whole expression, not just its last operand.
    if (column.kind == FieldKind::String)
        return QLatin1Char('(') + column.expression + QLatin1String(") COLLATE ") + QLatin1String(PolishCollationName);
    return column.expression;
}

} // namespace

QString parseListSort(const QString &text, const ListColumns &columns)
{
    if (text.size() > MaxListTextLength)
        fail(QStringLiteral("tekst dłuższy niż %1 znaków").arg(MaxListTextLength));
    const QList<ListToken> tokens = tokenizeListText(text, sortError);
    QStringList terms;
    qsizetype i = 0;
    // "LastName DESC, FirstName" takes two turns: the first moves i from 0 to 3, past the comma;
    // the second ends at 4 with the default ASC.
    while (i < tokens.size()) {
        const ListToken &name = tokens.at(i++);
        if (name.kind != ListToken::Kind::Word)
            fail(QStringLiteral("oczekiwano nazwy kolumny zamiast '%1'").arg(name.text));
        const ListColumn *column = columns.find(name.text);
        if (!column)
            fail(QStringLiteral("nieznana kolumna '%1'").arg(name.text));
        QString direction = QStringLiteral(" ASC");
        if (i < tokens.size() && (isWord(tokens.at(i), "desc") || isWord(tokens.at(i), "asc"))) {
            if (isWord(tokens.at(i), "desc"))
                direction = QStringLiteral(" DESC");
            ++i;
        }
        // Tested before the append, so the eighth column passes and a ninth is refused.
        if (terms.size() == MaxSortColumns)
            fail(QStringLiteral("za wiele kolumn"));
        const QString key = columns.numericKey(*column);
        terms.append(sortExpression(*column, key) + direction);
        if (i < tokens.size()) {
            if (tokens.at(i).kind != ListToken::Kind::Symbol || tokens.at(i).text != QLatin1String(","))
                fail(QStringLiteral("oczekiwano ',' zamiast '%1'").arg(tokens.at(i).text));
            // Without this test a trailing comma would simply end the loop and be accepted.
            if (++i == tokens.size())
                fail(QStringLiteral("brak kolumny po ','"));
        }
    }
    return terms.join(QLatin1String(", "));
}

} // namespace server
