#include "server/lists/ListTokens.h"

#include "server/lists/ListRequestError.h"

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

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QList<ListToken> tokenizeListText(const QString &text, const std::function<QString(const QString &)> &errorText)
{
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
        const bool nationalText =
            (c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && text.at(i + 1) == QLatin1Char('\'');
        if (c == QLatin1Char('\'') || nationalText) {
            i += nationalText ? 2 : 1;
            QString value;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == QLatin1Char('\'')) {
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
        } else if (isDigit(c) || (c == QLatin1Char('-') && i + 1 < n && isDigit(text.at(i + 1)))) {
            ++i;
            while (i < n && isDigit(text.at(i)))
                ++i;
            bool real = false;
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
            const qint64 integer = real ? 0 : token.text.toLongLong(&whole);
            if (whole)
                token.value = integer;
            else
                token.value = token.text.toDouble();
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(text.at(i)))
                ++i;
            token.kind = ListToken::Kind::Word;
            token.text = text.mid(start, i - start);
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
            ++i;
            token.kind = ListToken::Kind::Symbol;
            token.text = c;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            ++i;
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
