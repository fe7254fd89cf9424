/*
 * Drives the paged street list: one step fixes the search text and filter and counts the rows, the
 * next fetches a single page with the same two values. The search text is held in a field between
 * them, so BeforeDataSetRequery has to run before DataSetRequery for count and page to agree.
 * Searching and filtering go back to page one, while sorting and a plain requery reload without
 * setting the page.
 */
#include "territory/widgets/DriverStreetPagination.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/PaginationRequest.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "territory/model/DriverStreet.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

#include <QScopeGuard>

void TDriverStreetPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
    FSearch = GridWithSearch() ? GridWithSearch()->GetSearchText().trimmed() : QString();
    SetFilter(CalcFilter());
    if (!dmMain())
        return;
    aRecordCount = TDBDriverStreet::Count(dmMain(), Filter(), FSearch);
    if (GridWithSearch())
        GridWithSearch()->ShowTotalRecordCount(aRecordCount);
}

void TDriverStreetPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (dmMain() && Dataset()) {
        QString sort = aSort;
        // The column sorted in the grid overrides aSort. A column without a field name leaves the
        // order empty, and then no DESC is appended.
        if (grid && grid->SortedColumn() >= 0) {
            sort = grid->Model().ColumnFieldName(grid->SortedColumn());
            if (!sort.isEmpty() && grid->SortedDesc())
                sort += QStringLiteral(" DESC");
        }
        try {
            TPaginationRequest request;
            request.Search(FSearch).Rows(aPage, aPagination).Add(QStringLiteral("sortby"), sort).Filter(Filter());
            Dataset()->DisableControls();
            // The guard also runs when opening throws, so the controls are enabled again before
            // the catch block closes the dataset.
            const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
            dmMain()->DataSetClose(Dataset());
            (void)dmMain()->DataSetOpen(Dataset(), request.Text(), DboSchema,
                                        QStringLiteral("PLAN_DriverStreet_Pagination"), true);
        } catch (const Exception &e) {
            dmMain()->DataSetClose(Dataset());
            UserMessages().ShowError(e.Message());
        }
        if (grid && grid->DataSet() != Dataset())
            grid->SetDataSet(Dataset());
    }
    // Reached after a failed load too, and given the order as passed in, not the one read from the
    // grid.
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void TDriverStreetPagination::RequeryFirstPage()
{
    if (!Pagination())
        return;
    Pagination()->SetPage(1);
    Pagination()->DoDataSetRequery();
}

void TDriverStreetPagination::CustomSort(int aColumn)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid || !Pagination())
        return;
    if (grid->SortedColumn() == aColumn) {
        grid->SetSortedDesc(!grid->SortedDesc());
    } else {
        // The emptied search reaches the query because the search text is read again before the
        // rows are counted.
        grid->ClearSearch();
        grid->SetSortedColumn(aColumn);
        grid->SetSortedDesc(false);
    }
    Pagination()->DoDataSetRequery();
}

void TDriverStreetPagination::CustomSearch(QObject *)
{
    RequeryFirstPage();
}

void TDriverStreetPagination::CustomAlphaFilter(QObject *)
{
    RequeryFirstPage();
}

void TDriverStreetPagination::CustomFilter(QObject *, QTreeWidgetItem *)
{
    RequeryFirstPage();
}

void TDriverStreetPagination::Requery(TDatabaseItem *, TObject *, const TVariantArray &)
{
    if (Pagination())
        Pagination()->DoDataSetRequery();
}
