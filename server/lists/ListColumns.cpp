/*
 * Finds a list's columns by name, whatever the case; find() returns a pointer into FColumns, good
 * only while that list lives.
 */
#include "server/lists/ListColumns.h"

namespace server {

const ListColumn *ListColumns::find(const QString &qualifiedName) const
{
    QString name = qualifiedName;
    // The last dot splits the name: "em.PrintDesc" needs "em" among the qualifiers.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        if (!FQualifiers.contains(name.left(dot), Qt::CaseInsensitive))
            return nullptr;
        name = name.mid(dot + 1);
    }
    for (const ListColumn &column : FColumns) {
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

void ListColumns::setNumericKey(const QString &name, const QString &keyExpression)
{
    // numericKey() lower-cases the name it looks up, so both must fold alike.
    FNumericKeys.insert(name.toLower(), keyExpression);
}

QList<ResultColumn> ListColumns::resultColumns() const
{
    QList<ResultColumn> columns;
    for (const ListColumn &column : FColumns)
        columns.append({column.name, column.kind, column.size});
    return columns;
}

} // namespace server
