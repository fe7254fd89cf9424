/*
 * Default behaviour for the driver of a paged list: the search, sort and filter hooks do nothing,
 * so a descendant overrides just those its list offers. Setting a grid marks it as paged at once,
 * and loading a page ends by marking the sorted column's field. BindGridPagination joins the two
 * sides with hooks that call the driver through a reference and do not own it.
 */
#include "ui/lists/BasePagination.h"

#include "platform/dataset/DataSet.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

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

void TBasePagination::CustomSort(int /*aColumn*/) {}

void TBasePagination::CustomSearch(QObject * /*Sender*/) {}

void TBasePagination::CustomAlphaFilter(QObject * /*Sender*/) {}

void TBasePagination::CustomFilter(QObject * /*Sender*/, QTreeWidgetItem * /*Node*/) {}

void TBasePagination::Requery(TDatabaseItem * /*ADatabaseItem*/, TObject * /*ADataSource*/,
                              const TVariantArray & /*aParams*/)
{
}

void TBasePagination::MarkGridPaginationInUse()
{
    FGridWithSearch->PaginationInUse = true;
}

void TBasePagination::MarkSortColumn()
{
    const int column = FGridWithSearch->SortedColumn();
    TField *field = column < 0 ? nullptr : FGridWithSearch->Model().ColumnField(column);
    if (!field)
        return;
    // The mark has to be on the field before SortMarksChanged tells the model about it.
    field->SetTag(FGridWithSearch->SortedDesc() ? 1 : 2);
    FGridWithSearch->Model().SortMarksChanged();
}

void BindGridPagination(TframeGridWithSearch &aGrid, TBasePagination &aDriver)
{
    aGrid.CustomFilter = [&aDriver](QObject *Sender, QTreeWidgetItem *Node) { aDriver.CustomFilter(Sender, Node); };
    aGrid.CustomSearch = [&aDriver](QObject *Sender) { aDriver.CustomSearch(Sender); };
    aGrid.CustomSort = [&aDriver](int aColumn) { aDriver.CustomSort(aColumn); };
    // The pager is looked up at each call, so it may be set on the driver after binding; until
    // then the answer is false.
    aGrid.CustomShowPageHolding = [&aDriver](const std::function<bool()> &aOnPage) {
        return aDriver.Pagination() && aDriver.Pagination()->ShowPageHolding(aOnPage);
    };
    aDriver.SetGridWithSearch(&aGrid);
}
