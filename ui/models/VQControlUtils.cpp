/*
 * Sorts the rows of a source model by one column's text or by a caller's compare. Each setter
 * stores its value and sorts again, and the proxy then orders rows through lessThan and Compare.
 */
#include "ui/models/VQControlUtils.h"

TListViewSortOrderItem::TListViewSortOrderItem(QObject *aParent) : QSortFilterProxyModel(aParent)
{
    setDynamicSortFilter(true);
    // The proxy's own order stays ascending; Compare applies the direction by negating the result,
    // so equal rows remain equal either way.
    sort(0, Qt::AscendingOrder);
}

void TListViewSortOrderItem::SetColumn(int aColumn)
{
    FColumn = aColumn;
    Resort();
}

void TListViewSortOrderItem::SetDesc(bool aDesc)
{
    FDesc = aDesc;
    Resort();
}

void TListViewSortOrderItem::SetOnCompare(TCompareEvent aOnCompare)
{
    FOnCompare = std::move(aOnCompare);
    Resort();
}

int TListViewSortOrderItem::Compare(int aRow1, int aRow2) const
{
    int result = 0;
    if (FOnCompare) {
        result = FOnCompare(aRow1, aRow2);
    } else if (const QAbstractItemModel *source = sourceModel()) {
        const QString text1 = source->index(aRow1, FColumn).data().toString();
        const QString text2 = source->index(aRow2, FColumn).data().toString();
        result = QString::localeAwareCompare(text1.toLower(), text2.toLower());
    }
    return FDesc ? -result : result;
}

bool TListViewSortOrderItem::lessThan(const QModelIndex &aLeft, const QModelIndex &aRight) const
{
    // Just the row numbers count: Compare reads FColumn, not the column being sorted.
    return Compare(aLeft.row(), aRight.row()) < 0;
}

void TListViewSortOrderItem::Resort()
{
    invalidate();
    sort(0, Qt::AscendingOrder);
}
