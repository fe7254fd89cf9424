#pragma once

#include "server/store/Database.h"

#include <QList>
#include <QString>

#include <functional>

namespace server {

// One token of a list request's filter or sort text.
struct ListToken
{
    enum class Kind
    {
        Word,       // a column name (em.Name, [Name] too) or a key word: and, or, not, like, is, null ...
        Number,     // value: an integer (0x... too), or a real with a decimal point
        Text,       // '...' or N'...', value: the text with each '' made one quote
        Symbol,     // ( ) ,
        Comparison, // = <> < > <= >=
    };
    Kind kind = Kind::Word;
    QString text; // as written (a text without its quotes)
    SqlValue value;
};

// Splits a filter or sort text into tokens. Any character outside the grammar (";", "--", "/*",
// a double quote ...) or an unterminated text raises ListRequestError with
// errorText(the reason).
QList<ListToken> tokenizeListText(const QString &text, const std::function<QString(const QString &)> &errorText);

} // namespace server
