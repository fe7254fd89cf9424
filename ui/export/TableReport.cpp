/*
 * Flattens the top-level rows of a list model into plain text cells with an alignment flag, so the
 * report no longer needs the model. Headers and rows both start with the numbering column, which
 * keeps their positions matched.
 */
#include "ui/export/TableReport.h"

#include <QAbstractItemModel>

TTableReport TableReportFromModel(const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns,
                                  const QString &aTitle, const QString &aFilterText)
{
    TTableReport report;
    report.Title = aTitle;
    report.FilterText = aFilterText;
    report.Headers.append(QStringLiteral("Lp."));
    for (const TExportColumn &column : aColumns)
        report.Headers.append(column.Title);
    const int rows = aModel.rowCount();
    report.Rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QList<TReportCell> cells;
        cells.reserve(aColumns.size() + 1);
        cells.append({QString::number(row + 1), true});
        for (const TExportColumn &column : aColumns) {
            const QModelIndex index = aModel.index(row, column.Column);
            const auto alignment = Qt::Alignment(aModel.data(index, Qt::TextAlignmentRole).toInt());
            // Cells follow the order of aColumns, not the model's: columns 5 and 2 give number, 5,
            // 2.
            cells.append({aModel.data(index, Qt::DisplayRole).toString(),
                          column.TwoDecimals || alignment.testFlag(Qt::AlignRight)});
        }
        report.Rows.append(std::move(cells));
    }
    return report;
}
