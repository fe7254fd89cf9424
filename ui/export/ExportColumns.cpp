/*
 * Walks a header in visual order and describes each column that is wide enough and not hidden, so
 * file and printout follow the order on the screen.
 */
#include "ui/export/ExportColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>

QList<TExportColumn> ExportColumns(const QHeaderView &aHeader, int aMinimumWidth,
                                   const std::function<bool(int aColumn)> &aTwoDecimals)
{
    QList<TExportColumn> columns;
    const QAbstractItemModel *model = aHeader.model();
    if (!model)
        return columns;
    for (int visual = 0; visual < aHeader.count(); ++visual) {
        const int logical = aHeader.logicalIndex(visual);
        // With a minimum of 22, a column of 21 pixels is dropped and one of 22 kept.
        if (logical < 0 || aHeader.isSectionHidden(logical) || aHeader.sectionSize(logical) < aMinimumWidth)
            continue;
        TExportColumn column;
        column.Column = logical;
        column.Title = model->headerData(logical, aHeader.orientation(), Qt::DisplayRole).toString();
        // The function is tested first because calling an empty std::function throws.
        column.TwoDecimals = aTwoDecimals && aTwoDecimals(logical);
        columns.append(column);
    }
    return columns;
}
