#pragma once

#include "server/lists/ListColumns.h"
#include "server/lists/ParamText.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace server {

// One list the server pages: where its rows come from and what the client may see of them.
struct PagedListDefinition
{
    QString from;             // the table (or join) of the rows: the server's own text
    ListColumns columns;      // everything the client may show, filter and sort by
    QStringList searchFields; // the columns "@search" looks in while the list has no sort column
    QString defaultSort;      // a sort text over the columns, used while "@sortby" is empty
    QString key;              // the expression that makes the order total (the id)
    // Values the list's expressions read that change from one request to the next (a clock): a
    // WITH clause put before the query, its parameters bound ahead of the others, so that the
    // text, and with it the prepared statement, stays the same. Empty: none.
    SqlFragment with;
};

// The paging keys of a request: "@rowfrom" and "@rowto" (1-based, both inclusive; -1 and -1 or
// none: every row; a "@rowfrom" below 1 counts as 1), "@sortby", "@search", "@filter" and
// "@countonly" (1: only the number of rows).
struct PagedListRequest
{
    qint64 rowFrom = 1;
    qint64 rowTo = -1; // < 0: to the end
    QString sortBy;
    QString search;
    QString filter;
    bool countOnly = false;
};

// Reads the keys; values that are not numbers where numbers belong raise ListRequestError.
PagedListRequest readPagedListRequest(const ParamList &params);

// A list procedure's own integer keys as conditions "column = ?" joined by AND: each pair names
// the table column and the parameter; a key that is absent, 0 or negative restricts nothing.
struct ListKey
{
    const char *column;
    const char *param;
};
SqlFragment listKeyConditions(const ParamList &params, std::initializer_list<ListKey> keys);

// The SQL of a page (or of the count) with its parameters: the list's rows that meet `where`
// (conditions of the procedure's own keys, may be empty), the filter and the search, in the
// requested order. Raises ListRequestError for a filter or sort the server does not accept.
SqlFragment pagedListQuery(const PagedListDefinition &list, const PagedListRequest &request, const SqlFragment &where);

// Runs the query: the page's rows with the list's columns, or for a count one row with the
// column "RecordCount".
ResultTable runPagedList(Database &db, const PagedListDefinition &list, const PagedListRequest &request,
                         const SqlFragment &where);
// The same as rows run when they are used: the SQL is made now (a bad filter or sort is refused
// here), and a data-set reply gets the rows written straight into its packet.
PendingRowsPtr pagedListRows(Database &db, const PagedListDefinition &list, const PagedListRequest &request,
                             const SqlFragment &where);
// The page (or count) written straight into a packet.
PacketTable pagedListPacket(Database &db, const PagedListDefinition &list, const PagedListRequest &request,
                            const SqlFragment &where);

} // namespace server
