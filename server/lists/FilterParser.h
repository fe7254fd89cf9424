#pragma once

#include "server/lists/ListColumns.h"

#include <QString>

namespace server {

// Reads the "@filter" text of a paged list request, as the program's filter trees and column
// searches write it:
//   ((CompanyReg_ID = 5) or (CompanyReg_ID is null)) and (Deleted = 0)
//   (PRICE>'5')   (NAME like N'%abc%')   not (Deleted = 1)   upper(Name) like upper(N'%x%')
// Grammar: or-expression of and-expressions of [not] terms; a term is a bracketed expression or a
// comparison (= <> < > <= >=, [not] like, is [not] null) of operands: list columns, numbers,
// '...' texts (N'...' too, '' for a quote) and upper()/lower() of an operand.
// The result is SQL over the columns' own expressions with every literal a parameter; an empty
// text gives an empty fragment. Anything else (an unknown column or word, unbalanced brackets,
// a second statement, a text longer than MaxListTextLength, too deep or too many terms) raises
// ListRequestError.
SqlFragment parseListFilter(const QString &text, const ListColumns &columns);

} // namespace server
