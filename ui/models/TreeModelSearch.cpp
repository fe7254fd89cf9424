/*
 * Walks the rows of an item model in reading order and tests row texts for a search. NextRow and
 * PriorRow each take one step and keep no state, so FindNextRow can start anywhere and simply
 * repeats NextRow, wrapping at the end. Parents and children are reached through column 0
 * throughout, and indexes given for another column are moved there first. RowPassesSearch needs no
 * model and works on the text alone.
 */
#include "ui/models/TreeModelSearch.h"

#include "core/util/FormatSettings.h"

#include <QAbstractItemModel>

#include <cmath>

namespace {

void VisitRows(const QAbstractItemModel &aModel, const QModelIndex &aParent,
               const std::function<void(const QModelIndex &)> &aVisit)
{
    const int rows = aModel.rowCount(aParent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = aModel.index(row, 0, aParent);
        aVisit(index);
        // The child count is asked after the visit, so children that aVisit itself adds to the row
        // are walked too.
        if (aModel.rowCount(index) > 0)
            VisitRows(aModel, index, aVisit);
    }
}

QModelIndex LastDescendant(const QAbstractItemModel &aModel, QModelIndex aRow)
{
    for (int rows = aModel.rowCount(aRow); rows > 0; rows = aModel.rowCount(aRow))
        aRow = aModel.index(rows - 1, 0, aRow);
    return aRow;
}

} // namespace

void ForEachRow(const QAbstractItemModel &aModel, const std::function<void(const QModelIndex &aRow)> &aVisit)
{
    VisitRows(aModel, QModelIndex(), aVisit);
}

QModelIndex NextRow(const QAbstractItemModel &aModel, const QModelIndex &aRow)
{
    if (!aRow.isValid())
        return aModel.index(0, 0);
    const QModelIndex row = aRow.siblingAtColumn(0);
    if (aModel.rowCount(row) > 0)
        return aModel.index(0, 0, row);
    // Without children, the next row is the following sibling of the row or of its nearest
    // ancestor that has one: after the last child of top-level row 0 comes top-level row 1.
    for (QModelIndex at = row; at.isValid(); at = at.parent()) {
        const QModelIndex parent = at.parent();
        if (at.row() + 1 < aModel.rowCount(parent))
            return aModel.index(at.row() + 1, 0, parent);
    }
    return QModelIndex();
}

QModelIndex PriorRow(const QAbstractItemModel &aModel, const QModelIndex &aRow)
{
    if (!aRow.isValid())
        return QModelIndex();
    const QModelIndex row = aRow.siblingAtColumn(0);
    if (row.row() == 0)
        return row.parent();
    return LastDescendant(aModel, aModel.index(row.row() - 1, 0, row.parent()));
}

QModelIndex LastRow(const QAbstractItemModel &aModel)
{
    const int rows = aModel.rowCount();
    return rows == 0 ? QModelIndex() : LastDescendant(aModel, aModel.index(rows - 1, 0));
}

QModelIndex FindNextRow(const QAbstractItemModel &aModel, const QModelIndex &aStart,
                        const std::function<bool(const QModelIndex &aRow)> &aMatch)
{
    const QModelIndex start = aStart.isValid() ? aStart.siblingAtColumn(0) : aModel.index(0, 0);
    if (!start.isValid())
        return QModelIndex();
    QModelIndex at = start;
    // The start is tested last: with rows A, B, C and start B the order is C, A, B. A single row
    // is thus still tested once.
    do {
        at = NextRow(aModel, at);
        if (!at.isValid())
            at = aModel.index(0, 0);
        if (aMatch(at))
            return at;
    } while (at != start);
    return QModelIndex();
}

bool RowPassesSearch(QString aRowText, const QString &aSearchText, const TSearchDateFilter &aDate)
{
    if (aDate.Active && !aRowText.isEmpty()) {
        // The format's length stands for the date's: with yyyy-mm-dd, "Order 2024-05-01" gives its
        // last 10 characters as the date and leaves "Order" to search.
        const qsizetype length = FormatSettings().ShortDateFormat.size();
        if (length == 0 || aRowText.size() < length)
            return false;
        TDateTime date;
        if (!TryStrToDateTime(aRowText.right(length), date))
            return false;
        aRowText.chop(length);
        if (!aRowText.isEmpty() && !aRowText.back().isLetterOrNumber())
            aRowText.chop(1);
        // Whole days are compared, so a time of day in From does not hide rows of that same day.
        if (std::trunc(date.Value()) < std::trunc(aDate.From.Value()))
            return false;
    }
    if (aSearchText.trimmed().isEmpty())
        return true;
    return aRowText.contains(aSearchText, Qt::CaseInsensitive);
}
