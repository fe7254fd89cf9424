/*
 * Cuts a filter or sort text into words, numbers, quoted texts, symbols and comparisons in one
 * pass from left to right. Each turn of the loop skips a blank or reads one token: the first
 * character, with a look ahead where it is not enough, picks the branch, and the branch moves the
 * index past what it took. The order of the branches matters: N'...' has to be tried before words,
 * and 0x before decimal numbers. A failure throws, so the caller gets the whole list or nothing.
 */
#include "server/lists/ListTokens.h"

#include "server/lists/ListRequestError.h"

#include <limits>

namespace server {

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Takes 0 to 9 alone, where QChar::isDigit() would also accept the decimal digits of other
// scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

QList<ListToken> tokenizeListText(const QString &text, const std::function<QString(const QString &)> &errorText)
{
    // Throws, so the code after a failed check never runs.
    const auto fail = [&errorText](const QString &reason) { throw ListRequestError(errorText(reason)); };
    QList<ListToken> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        ListToken token;
        const qsizetype start = i;
        // The quote must follow the N directly: "N 'a'" gives a word and then a text.
        const bool nationalText =
            (c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && text.at(i + 1) == QLatin1Char('\'');
        if (c == QLatin1Char('\'') || nationalText) {
            i += nationalText ? 2 : 1;
            QString value;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == QLatin1Char('\'')) {
                    // The doubled quote is tested before the closing one: 'it''s' gives it's, and
                    // '''' gives a single quote.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                fail(QStringLiteral("niezamknięty tekst"));
            token.kind = ListToken::Kind::Text;
            token.text = value;
            token.value = value;
        } else if (c == QLatin1Char('0') && i + 2 < n &&
                   (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X')) &&
                   isHexDigit(text.at(i + 2))) {
            // SQL Server's binary literal, as a filter compares card numbers with it
            // ("CardNumber>=0x0100000000000000").
            i += 2;
            while (i < n && isHexDigit(text.at(i)))
                ++i;
            // A letter or underscore stuck to the digits is refused, not split off as a word:
            // "0x1G" fails as a whole.
            if (i < n && isWordPart(text.at(i)))
                fail(QStringLiteral("nieprawidłowa liczba '%1'").arg(text.mid(start, i - start + 1)));
            token.kind = ListToken::Kind::Number;
            token.text = text.mid(start, i - start);
            bool whole = false;
            // Fails past 64 bits, as for 0x10000000000000000.
            const quint64 value = token.text.mid(2).toULongLong(&whole, 16);
            if (!whole)
                fail(QStringLiteral("liczba '%1' poza zakresem").arg(token.text.left(40)));
            // 0x7FFFFFFFFFFFFFFF still fits a signed integer; from 0x8000000000000000 up the value
            // becomes a double, which may round it, while the token's text keeps every digit.
            if (value <= quint64(std::numeric_limits<qint64>::max()))
                token.value = qint64(value);
            else
                token.value = double(value);
        } else if (isDigit(c) || (c == QLatin1Char('-') && i + 1 < n && isDigit(text.at(i + 1)))) {
            // Steps over the first digit or the minus. There is no minus operator: "5-3" gives the
            // numbers 5 and -3.
            ++i;
            while (i < n && isDigit(text.at(i)))
                ++i;
            bool real = false;
            // The point belongs to the number only with a digit after it; in "1." the number ends
            // at 1 and the point is then refused.
            if (i + 1 < n && text.at(i) == QLatin1Char('.') && isDigit(text.at(i + 1))) {
                real = true;
                ++i;
                while (i < n && isDigit(text.at(i)))
                    ++i;
            }
            if (i < n && isWordPart(text.at(i)))
                fail(QStringLiteral("nieprawidłowa liczba '%1'").arg(text.mid(start, i - start + 1)));
            token.kind = ListToken::Kind::Number;
            token.text = text.mid(start, i - start);
            bool whole = false;
            // A whole number outside the qint64 range leaves the flag false, as a real does, and
            // both are read as doubles.
            const qint64 integer = real ? 0 : token.text.toLongLong(&whole);
            if (whole)
                token.value = integer;
            else
                token.value = token.text.toDouble();
        } else if (isWordStart(c)) {
            // A name, qualified by a table alias or not ("em.DeliveryDate").
            while (i < n && isWordPart(text.at(i))) {
                ++i;
                // Steps over a point only when a name goes on behind it, so "em.Name" stays one
                // token.
                if (i + 1 < n && text.at(i) == QLatin1Char('.') && isWordStart(text.at(i + 1)))
                    ++i;
            }
            token.kind = ListToken::Kind::Word;
            token.text = text.mid(start, i - start);
        } else if (c == QLatin1Char('[')) {
            // A bracketed name ("[Description]") is the name itself.
            ++i;
            while (i < n && isWordPart(text.at(i)))
                ++i;
            // Refuses empty, unclosed or digit-first names and any with a blank or point inside,
            // such as "[em.Name]". The earlier tests keep both at() calls within the text.
            if (i == start + 1 || i >= n || text.at(i) != QLatin1Char(']') || !isWordStart(text.at(start + 1)))
                fail(QStringLiteral("nieprawidłowa nazwa w nawiasach kwadratowych"));
            token.kind = ListToken::Kind::Word;
            token.text = text.mid(start + 1, i - start - 1);
            ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
            ++i;
            token.kind = ListToken::Kind::Symbol;
            token.text = c;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            ++i;
            // Only "<=", ">=" and "<>" take a second character; "==" gives two tokens.
            if (i < n && c != QLatin1Char('=') &&
                (text.at(i) == QLatin1Char('=') || (c == QLatin1Char('<') && text.at(i) == QLatin1Char('>'))))
                ++i;
            token.kind = ListToken::Kind::Comparison;
            token.text = text.mid(start, i - start);
        } else {
            fail(QStringLiteral("niedozwolony znak '%1'").arg(c));
        }
        tokens.append(std::move(token));
    }
    return tokens;
}

} // namespace server
