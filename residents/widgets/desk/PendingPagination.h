#pragma once

// The paging driver of a desk list whose rows come with another part of the program: every page
// is an empty list with the view's columns, so the list shows its titles and "no rows".
#include "ui/lists/BasePagination.h"

#include <QStringList>

class TPendingPagination : public TBasePagination
{
public:
    // Lines of a field name, "=" and a caption: the list's columns.
    void SetColumns(const QStringList &aColumns) { FColumns = aColumns; }

    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;
    void CustomSort(int) override {}
    void CustomSearch(QObject *) override {}
    void CustomFilter(QObject *, QTreeWidgetItem *) override {}
    void Requery(TDatabaseItem *, TObject *, const TVariantArray &) override;

private:
    QStringList FColumns;
};
