#pragma once

#include <QSortFilterProxyModel>

#include <functional>

// The sort order of a report-style list: which column decides, ascending or descending, and an
// optional compare of the caller's own. Put between the list's model and its view; Column 0 is
// the caption (the first column), Column n the n-th sub-item (column n). Texts compare without
// regard to case; Desc turns the order round.
class TListViewSortOrderItem final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY(TListViewSortOrderItem)

public:
    // Source rows of the two items; negative, 0 or positive as for the caption compare.
    using TCompareEvent = std::function<int(int aRow1, int aRow2)>;

    explicit TListViewSortOrderItem(QObject *aParent = nullptr);

    int Column() const { return FColumn; }
    void SetColumn(int aColumn);
    bool Desc() const { return FDesc; }
    void SetDesc(bool aDesc);
    const TCompareEvent &OnCompare() const { return FOnCompare; }
    void SetOnCompare(TCompareEvent aOnCompare);

    // The list's compare of two source rows: OnCompare when assigned, else the column's texts.
    int Compare(int aRow1, int aRow2) const;

protected:
    bool lessThan(const QModelIndex &aLeft, const QModelIndex &aRight) const override;

private:
    void Resort();

    int FColumn = 0;
    bool FDesc = false;
    TCompareEvent FOnCompare;
};
