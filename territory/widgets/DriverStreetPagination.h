#pragma once

// The paging driver of the street dictionary: the row count from the server's "DriverStreetCount"
// with the trimmed search, shown as "Rekordów: " and the count, and each page of
// "PLAN_DriverStreet_Pagination" asked as "@search=|@rowfrom=|@rowto=|@sortby=|@filter=". Sorting by
// another column empties the search box; the sorted column again turns the order round.
#include "ui/lists/BasePagination.h"

class TDriverStreetPagination : public TBasePagination
{
public:
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;
    void CustomSort(int aColumn) override;
    void CustomSearch(QObject *Sender) override;
    void CustomAlphaFilter(QObject *Sender) override;
    void CustomFilter(QObject *Sender, QTreeWidgetItem *Node) override;
    void Requery(TDatabaseItem *ADatabaseItem, TObject *ADataSource, const TVariantArray &aParams) override;

private:
    void RequeryFirstPage();
    QString FSearch;
};
