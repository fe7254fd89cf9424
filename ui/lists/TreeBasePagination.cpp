/*
 * Gives the driver of a paged tree list empty operations that derived drivers can override.
 */
#include "ui/lists/TreeBasePagination.h"

void TTreeBasePagination::SetDataset(TClientDataSet *aValue)
{
    FDataset = aValue;
    // Handing over the same data set again clears the filter too.
    FFilter.clear();
}

QString TTreeBasePagination::CalcFilter()
{
    return QString();
}

// The count comes by reference and is left as it was.
void TTreeBasePagination::BeforeDataSetRequery(int & /*aRecordCount*/) {}

void TTreeBasePagination::DataSetRequery(int /*aPage*/, int /*aPagination*/, const QString & /*aSort*/) {}

void TTreeBasePagination::CustomSort(QObject * /*Sender*/) {}

void TTreeBasePagination::CustomSearch(QObject * /*Sender*/) {}

void TTreeBasePagination::CustomAlphaFilter(QObject * /*Sender*/) {}

void TTreeBasePagination::CustomFilter(QObject * /*Sender*/) {}

void TTreeBasePagination::Requery(TDatabaseItem * /*ADatabaseItem*/, TObject * /*ADataSource*/,
                                  const TVariantArray & /*aParams*/)
{
}
