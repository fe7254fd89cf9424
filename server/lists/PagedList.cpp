#include "server/lists/PagedList.h"

#include "server/lists/FilterParser.h"
#include "server/lists/ListRequestError.h"
#include "server/lists/SortParser.h"

namespace server {

namespace {

qint64 integerKey(const ParamList &params, const QString &name, qint64 fallback)
{
    const QString text = params.text(name).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw ListRequestError(QStringLiteral("Nieprawidłowa wartość parametru @%1: '%2'.").arg(name, text.left(40)));
    return value;
}

QString textKey(const ParamList &params, const QString &name)
{
    QString text = params.text(name);
    if (text.size() > MaxListTextLength)
        throw ListRequestError(
            QStringLiteral("Parametr @%1 jest dłuższy niż %2 znaków.").arg(name).arg(MaxListTextLength));
    return text;
}

// LIKE treats "%" and "_" as wild cards: a text with "%" (the alphabet bar's "a%") is a pattern of
// its own, any other is looked for anywhere; "_" and the escape itself always stand for themselves.
QString searchPattern(const QString &search)
{
    QString pattern = search;
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('_'), QLatin1String("\\_"));
    if (!search.contains(QLatin1Char('%')))
        pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
    return pattern;
}

void appendCondition(SqlFragment &where, const SqlFragment &condition)
{
    if (condition.isEmpty())
        return;
    where.sql +=
        (where.sql.isEmpty() ? QLatin1String(" WHERE (") : QLatin1String(" AND (")) + condition.sql + QLatin1Char(')');
    where.params += condition.params;
}

// The list's grid searches in its sort column; without one, in the list's search columns.
SqlFragment searchCondition(const PagedListDefinition &list, const PagedListRequest &request)
{
    const QString search = request.search.trimmed();
    if (search.isEmpty())
        return {};
    QStringList fields = list.searchFields;
    const QString firstSort = request.sortBy.section(QLatin1Char(','), 0, 0).trimmed().section(QLatin1Char(' '), 0, 0);
    if (!firstSort.isEmpty() && list.columns.find(firstSort))
        fields = {firstSort};
    SqlFragment condition;
    const QString pattern = searchPattern(search);
    for (const QString &field : fields) {
        const ListColumn *column = list.columns.find(field);
        if (!column)
            continue;
        if (!condition.sql.isEmpty())
            condition.sql += QLatin1String(" OR ");
        condition.sql += QStringLiteral("CAST(%1 AS TEXT) LIKE ? ESCAPE '\\'").arg(column->expression);
        condition.params.append(pattern);
    }
    return condition;
}

} // namespace

PagedListRequest readPagedListRequest(const ParamList &params)
{
    PagedListRequest request;
    request.rowFrom = integerKey(params, QStringLiteral("rowfrom"), 1);
    request.rowTo = integerKey(params, QStringLiteral("rowto"), -1);
    if (request.rowFrom < 1)
        request.rowFrom = 1;
    // The filter and sort readers refuse over-long texts themselves, saying which one it was.
    request.sortBy = params.text(QStringLiteral("sortby"));
    request.filter = params.text(QStringLiteral("filter"));
    request.search = textKey(params, QStringLiteral("search"));
    request.countOnly = integerKey(params, QStringLiteral("countonly"), 0) != 0;
    return request;
}

SqlFragment pagedListQuery(const PagedListDefinition &list, const PagedListRequest &request, const SqlFragment &where)
{
    // Everything the request says is read first: a bad text fails before any SQL runs.
    const SqlFragment filter = parseListFilter(request.filter, list.columns);
    const QString sortText = request.sortBy.trimmed().isEmpty() ? list.defaultSort : request.sortBy;
    const QString order = parseListSort(sortText, list.columns);
    SqlFragment conditions;
    appendCondition(conditions, where);
    appendCondition(conditions, filter);
    appendCondition(conditions, searchCondition(list, request));

    SqlFragment query;
    query.params = list.with.params + conditions.params;
    const QString with = list.with.isEmpty() ? QString() : list.with.sql + QLatin1Char(' ');
    if (request.countOnly) {
        query.sql = with + QStringLiteral("SELECT COUNT(*) FROM ") + list.from + conditions.sql;
        return query;
    }
    // The text is put together in one buffer: a wide list's column expressions run to kilobytes,
    // and every "+" of the whole text would copy them once more.
    const QList<ListColumn> &columns = list.columns.all();
    qsizetype expressionsLength = 0;
    for (const ListColumn &column : columns)
        expressionsLength += column.expression.size() + 2;
    // The key follows the last sort column's direction, so that one index serves both ways.
    const QLatin1String keyDirection =
        order.endsWith(QLatin1String(" DESC")) ? QLatin1String(" DESC") : QLatin1String();
    QString orderBy;
    orderBy.reserve(order.size() + list.key.size() + 20);
    orderBy += QLatin1String(" ORDER BY ");
    if (!order.isEmpty())
        orderBy += order + QLatin1String(", ");
    orderBy += list.key;
    orderBy += keyDirection;
    QString &sql = query.sql;
    sql.reserve(with.size() + expressionsLength + 2 * (list.from.size() + list.key.size() + orderBy.size()) +
                conditions.sql.size() + 64);
    sql += with;
    sql += QLatin1String("SELECT ");
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += QLatin1String(", ");
        sql += columns.at(i).expression;
    }
    sql += QLatin1String(" FROM ");
    sql += list.from;
    if (request.rowTo >= 0) {
        // A page: its keys are picked first, sorting by the sort columns alone, and only its own
        // rows have every column computed; a late page of a long list costs no more than the sort.
        sql += QLatin1String(" WHERE ");
        sql += list.key;
        sql += QLatin1String(" IN (SELECT ");
        sql += list.key;
        sql += QLatin1String(" FROM ");
        sql += list.from;
        sql += conditions.sql;
        sql += orderBy;
        sql += QLatin1String(" LIMIT ? OFFSET ?)");
        sql += orderBy;
        query.params.append(std::max<qint64>(0, request.rowTo - request.rowFrom + 1));
        query.params.append(request.rowFrom - 1);
        return query;
    }
    sql += conditions.sql;
    sql += orderBy;
    if (request.rowFrom > 1) {
        sql += QLatin1String(" LIMIT -1 OFFSET ?");
        query.params.append(request.rowFrom - 1);
    }
    return query;
}

SqlFragment listKeyConditions(const ParamList &params, std::initializer_list<ListKey> keys)
{
    SqlFragment where;
    for (const ListKey &key : keys) {
        const qint64 value = params.integer(QLatin1String(key.param));
        if (value <= 0)
            continue;
        if (!where.sql.isEmpty())
            where.sql += QLatin1String(" AND ");
        where.sql += QLatin1String(key.column) + QLatin1String(" = ?");
        where.params.append(value);
    }
    return where;
}

namespace {

// The columns a query's rows are typed by: the list's, or the count's.
QList<ResultColumn> queryColumns(const PagedListDefinition &list, const PagedListRequest &request)
{
    if (request.countOnly)
        return {{QStringLiteral("RecordCount"), FieldKind::Integer}};
    return list.columns.resultColumns();
}

// A filter that would keep the database busy past the budget is refused, never run to its end.
template <class Run> auto withinBudget(Run run)
{
    try {
        return run();
    } catch (const QueryBudgetExceeded &) {
        throw ListRequestError(QStringLiteral("zbyt złożony filtr"));
    }
}

class PagedRows final : public PendingRows
{
public:
    PagedRows(Database &db, SqlFragment query, QList<ResultColumn> columns)
        : FDb(db), FQuery(std::move(query)), FColumns(std::move(columns))
    {
    }
    ResultTable table() const override
    {
        return withinBudget([&] { return tableFromSql(FDb, FQuery.sql, FQuery.params, FColumns, FDb.listBudgetMs()); });
    }
    PacketTable packet() const override
    {
        return withinBudget(
            [&] { return packetFromSql(FDb, FQuery.sql, FQuery.params, FColumns, FDb.listBudgetMs()); });
    }

private:
    Database &FDb;
    SqlFragment FQuery;
    QList<ResultColumn> FColumns;
};

} // namespace

ResultTable runPagedList(Database &db, const PagedListDefinition &list, const PagedListRequest &request,
                         const SqlFragment &where)
{
    return PagedRows(db, pagedListQuery(list, request, where), queryColumns(list, request)).table();
}

PendingRowsPtr pagedListRows(Database &db, const PagedListDefinition &list, const PagedListRequest &request,
                             const SqlFragment &where)
{
    return std::make_shared<PagedRows>(db, pagedListQuery(list, request, where), queryColumns(list, request));
}

PacketTable pagedListPacket(Database &db, const PagedListDefinition &list, const PagedListRequest &request,
                            const SqlFragment &where)
{
    return PagedRows(db, pagedListQuery(list, request, where), queryColumns(list, request)).packet();
}

} // namespace server
