#pragma once

#include "platform/variant/Variant.h"

#include <QString>

class QObject;
class QTreeWidgetItem;
class TClientDataSet;
class TDatabaseItem;
class TObject;
class TdmMain;
class TframeGridWithSearch;
class TframePagination;

// The driver of one paged grid list: each domain list derives its own, which picks the stored
// procedure, asks the server for the row count and for one page, and sorts, searches and filters
// on the server. One driver per list, owned by the screen that makes it; it must outlive the
// pager's use of its callbacks.
//
// Wiring (done by the screen): BindPagination (FramePagination.h) for the pager's two callbacks and the
// driver's Pagination; the grid's CustomSort, CustomSearch, CustomFilter and CustomAlphaFilter to
// the operations of the same names; GridWithSearch, dmMain and Dataset set by the creator. Then
// the pager is shown, Page 1, SetDefaultPagination, and DoDataSetRequery loads the first page.
class TBasePagination
{
public:
    TBasePagination() = default;
    virtual ~TBasePagination() = default;
    TBasePagination(const TBasePagination &) = delete;
    TBasePagination &operator=(const TBasePagination &) = delete;

    TframeGridWithSearch *GridWithSearch() const { return FGridWithSearch; }
    // The grid then leaves searching, sorting and filtering to this driver (MarkGridPaginationInUse).
    void SetGridWithSearch(TframeGridWithSearch *aValue);
    TdmMain *dmMain() const { return FdmMain; }
    void SetdmMain(TdmMain *aValue) { FdmMain = aValue; }
    // The client data set the pages are loaded into.
    TClientDataSet *Dataset() const { return FDataset; }
    void SetDataset(TClientDataSet *aValue) { FDataset = aValue; }
    TframePagination *Pagination() const { return FPagination; }
    void SetPagination(TframePagination *aValue) { FPagination = aValue; }
    // The last filter text.
    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &aValue) { FFilter = aValue; }
    int Tag() const { return FTag; }
    void SetTag(int aValue) { FTag = aValue; }

    // A driver may build its own filter text; empty here.
    virtual QString CalcFilter();
    // The pager's count callback: the rows of the current search and filter.
    virtual void BeforeDataSetRequery(int &aRecordCount);
    // The pager's page callback: a driver loads the page, then calls this base, which marks the
    // sort column for the grid's title glyph.
    virtual void DataSetRequery(int aPage, int aPagination, const QString &aSort);
    // The grid's hooks (aColumn: the clicked grid column; Sender: the search button, the alphabet
    // button, the filter tree; Node: the filter tree's node).
    virtual void CustomSort(int aColumn);
    virtual void CustomSearch(QObject *Sender);
    virtual void CustomAlphaFilter(QObject *Sender);
    virtual void CustomFilter(QObject *Sender, QTreeWidgetItem *Node);
    // The list's OnRequery.
    virtual void Requery(TDatabaseItem *ADatabaseItem, TObject *ADataSource, const TVariantArray &aParams);

protected:
    // The two steps that work on the grid frame itself:
    // - MarkGridPaginationInUse (on setting GridWithSearch): the grid's PaginationInUse := True;
    // - MarkSortColumn (end of DataSetRequery, with a grid): when the grid has a sort column bound
    //   to a field, the field's Tag := 1 when the grid's SortedDesc, else 2 (the title glyph).
    virtual void MarkGridPaginationInUse();
    virtual void MarkSortColumn();

private:
    TframeGridWithSearch *FGridWithSearch = nullptr;
    TdmMain *FdmMain = nullptr;
    TClientDataSet *FDataset = nullptr;
    TframePagination *FPagination = nullptr;
    QString FFilter;
    int FTag = 0;
};

// The grid's CustomFilter, CustomSearch and CustomSort go to aDriver, whose GridWithSearch becomes
// aGrid (marked paged). aDriver must outlive the grid's use of the hooks.
void BindGridPagination(TframeGridWithSearch &aGrid, TBasePagination &aDriver);
