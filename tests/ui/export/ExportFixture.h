#pragma once

// A small list for the export tests: a table model with the given titles and rows, shown in a
// table view whose header carries the column widths the export reads.
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>

#include <memory>

struct TExportFixture
{
    TExportFixture(const QStringList &aTitles, const QList<QStringList> &aRows)
    {
        Model.setHorizontalHeaderLabels(aTitles);
        for (const QStringList &row : aRows) {
            QList<QStandardItem *> items;
            for (const QString &text : row)
                items.append(new QStandardItem(text));
            Model.appendRow(items);
        }
        View.setModel(&Model);
        // A grid lets a column be narrowed below the style's minimum (Shift+Left: 21 px).
        View.horizontalHeader()->setMinimumSectionSize(0);
        for (int c = 0; c < aTitles.size(); ++c)
            View.horizontalHeader()->resizeSection(c, 100);
    }

    QStandardItemModel Model;
    QTableView View;
};

// aRows rows of one column "Nazwa".
inline std::unique_ptr<TExportFixture> RowsFixture(int aRows)
{
    QList<QStringList> rows;
    rows.reserve(aRows);
    for (int r = 0; r < aRows; ++r)
        rows.append({QStringLiteral("Wiersz %1").arg(r + 1)});
    return std::make_unique<TExportFixture>(QStringList{QStringLiteral("Nazwa")}, rows);
}
