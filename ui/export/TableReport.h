#pragma once

// The printout of a list: a title, the list's filter text and a table whose first column numbers
// the rows ("Lp."). Grid and tree lists fill it from their model the same way.
#include "ui/export/ExportColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

struct TReportCell
{
    QString Text;
    bool RightAligned = false;
};

struct TTableReport
{
    QString Title;
    QString FilterText;
    QStringList Headers;            // "Lp." first, then the column titles
    QList<QList<TReportCell>> Rows; // the row number first, then one cell per column
};

// The top-level rows of aModel under aColumns. A cell is right-aligned when the model aligns it to
// the right (numbers) or its column is a two-decimal one; the row numbers always are.
TTableReport TableReportFromModel(const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns,
                                  const QString &aTitle, const QString &aFilterText);
