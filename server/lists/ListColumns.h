#pragma once

#include "server/store/ResultTable.h"

#include <QList>
#include <QString>

namespace server {

// A column a paged list shows and may be filtered and sorted by: the name the client knows it by
// and the SQL that computes it. Only these texts ever reach the SQL of a list request.
struct ListColumn
{
    QString name;
    QString expression;
    FieldKind kind = FieldKind::String;
    int size = 0;
};

// The columns of one list, found by name without regard to case.
class ListColumns
{
public:
    ListColumns() = default;
    explicit ListColumns(QList<ListColumn> columns) : FColumns(std::move(columns)) {}

    const QList<ListColumn> &all() const { return FColumns; }
    // nullptr when the list has no such column.
    const ListColumn *find(const QString &name) const;
    // The columns as a data-set reply declares them.
    QList<ResultColumn> resultColumns() const;

private:
    QList<ListColumn> FColumns;
};

// SQL with positional "?" parameters and their values, in order.
struct SqlFragment
{
    QString sql;
    QList<SqlValue> params;

    bool isEmpty() const { return sql.isEmpty(); }
};

} // namespace server
