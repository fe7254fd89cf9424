#include "ui/lists/BasePagination.h"

void TBasePagination::SetGridWithSearch(TframeGridWithSearch *aValue)
{
    FGridWithSearch = aValue;
    if (FGridWithSearch)
        MarkGridPaginationInUse();
}

QString TBasePagination::CalcFilter()
{
    return QString();
}

void TBasePagination::BeforeDataSetRequery(int & /*aRecordCount*/) {}

void TBasePagination::DataSetRequery(int /*aPage*/, int /*aPagination*/, const QString & /*aSort*/)
{
    if (FGridWithSearch)
        MarkSortColumn();
}

void TBasePagination::CustomSort(QObject * /*Sender*/) {}

void TBasePagination::CustomSearch(QObject * /*Sender*/) {}

void TBasePagination::CustomAlphaFilter(QObject * /*Sender*/) {}

void TBasePagination::CustomFilter(QObject * /*Sender*/, QTreeWidgetItem * /*Node*/) {}

void TBasePagination::Requery(TDatabaseItem * /*ADatabaseItem*/, TObject * /*ADataSource*/,
                              const TVariantArray & /*aParams*/)
{
}

void TBasePagination::MarkGridPaginationInUse() {}

void TBasePagination::MarkSortColumn() {}
