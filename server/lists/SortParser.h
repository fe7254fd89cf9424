#pragma once

#include "server/lists/ListColumns.h"

#include <QString>

namespace server {

// Reads the "@sortby" text of a paged list request: a column name, " DESC" or " ASC" after it,
// more of them separated by commas ("LastName DESC, FirstName"). Answers the ORDER BY terms over
// the columns' own expressions (without the key words ORDER BY; a text column in the Polish
// alphabet's order, PolishCollation.h), empty for an empty text.
// Anything else raises ListRequestError.
QString parseListSort(const QString &text, const ListColumns &columns);

} // namespace server
