#include "server/lists/ListColumns.h"

namespace server {

const ListColumn *ListColumns::find(const QString &name) const
{
    for (const ListColumn &column : FColumns) {
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

QList<ResultColumn> ListColumns::resultColumns() const
{
    QList<ResultColumn> columns;
    for (const ListColumn &column : FColumns)
        columns.append({column.name, column.kind, column.size});
    return columns;
}

} // namespace server
