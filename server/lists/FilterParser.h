#pragma once

#include "server/lists/ListColumns.h"

#include <QString>

namespace server {

// Reads the "@filter" text of a paged list request, as the program's filter trees and column
// searches write it:
//   ((CompanyReg_ID = 5) or (CompanyReg_ID is null)) and (Deleted = 0)
//   (PRICE>'5')   (NAME like N'%abc%')   not (Deleted = 1)   upper(Name) like upper(N'%x%')
//   (ISNULL(EMail,N'')<>N'')   CONVERT(NVARCHAR,CREATED,120) LIKE N'%2021-05%'
//   CAST(ID AS NVARCHAR) LIKE N'12%'   DriverType_ID in (60,62)
//   CardNumber>=0x0100000000000000   em.PrintDesc LIKE N'%x%'   [Description] LIKE N'%x%'
// Grammar: or-expression of and-expressions of [not] terms; a term is a bracketed expression or a
// comparison (= <> < > <= >=, [not] like, is [not] null, [not] in (values)) of operands: list
// columns (qualified by one of the list's aliases, or bracketed), numbers (0x... hexadecimal too),
// '...' texts (N'...' too, '' for a quote), upper()/lower() of an operand,
// ISNULL(operand, operand), CONVERT(NVARCHAR, operand[, 120]) (the date-time written
// 'yyyy-mm-dd hh:mm:ss') and CAST(operand AS NVARCHAR).
// A column with a numeric key compared with a whole number compares the key (ListColumn).
// The result is SQL over the columns' own expressions with every literal a parameter; an empty
// text gives an empty fragment. Anything else (an unknown column or word, unbalanced brackets,
// a second statement, a text longer than MaxListTextLength, too deep or too many terms) raises
// ListRequestError.
SqlFragment parseListFilter(const QString &text, const ListColumns &columns);

} // namespace server
