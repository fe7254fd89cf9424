#pragma once

#include "server/store/ResultTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
    // qualifiers: the table aliases a client may write before a column name ("em.DeliveryDate").
    explicit ListColumns(QList<ListColumn> columns, QStringList qualifiers = {})
        : FColumns(std::move(columns)), FQualifiers(std::move(qualifiers))
    {
    }

    const QList<ListColumn> &all() const { return FColumns; }
    // nullptr when the list has no such column (or the name's qualifier is not the list's).
    const ListColumn *find(const QString &name) const;

    // A column of unsigned 64-bit numbers kept as decimal text (card numbers reach 2^64 - 1, past
    // SQLite's integers) gets the SQL of its key (UnsignedKeys.h), which orders as the numbers do:
    // the list sorts by the key and compares it with a number a filter names; LIKE reads the text.
    void setNumericKey(const QString &name, const QString &keyExpression);
    // The column's key, empty for a column without one.
    QString numericKey(const ListColumn &column) const { return FNumericKeys.value(column.name.toLower()); }
    // The columns as a data-set reply declares them.
    QList<ResultColumn> resultColumns() const;

private:
    QList<ListColumn> FColumns;
    QStringList FQualifiers;
    QHash<QString, QString> FNumericKeys;
};

// SQL with positional "?" parameters and their values, in order.
struct SqlFragment
{
    QString sql;
    QList<SqlValue> params;

    bool isEmpty() const { return sql.isEmpty(); }
};

} // namespace server
