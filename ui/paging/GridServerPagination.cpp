/*
 * Reads a grid list page by page from a stored procedure and turns the user's sort, search and
 * filter actions into new reads. BeforeDataSetRequery asks for the row count and DataSetRequery
 * for the rows, both with the same filter, search and list keys, so that the count fits the pages.
 * The Custom handlers change the grid's or the pager's state and then have the pager requery. The
 * data set's controls are held while a page is loaded.
 */
#include "ui/paging/GridServerPagination.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/PaginationRequest.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

#include <QScopeGuard>

QString TGridServerPagination::SearchText() const
{
    const TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return QString();
    const QString alpha = grid->AlphaFilter().trimmed();
    // The alphabet bar wins over the search box; the two are not combined.
    return alpha.isEmpty() ? grid->GetSearchText() : alpha;
}

QString TGridServerPagination::FilterText() const
{
    return GridWithSearch() ? GridWithSearch()->FilterAsString() : Filter();
}

void TGridServerPagination::DisableListButtons()
{
    TframeGridWithSearch *grid = GridWithSearch();
    // Climbs the widget parents and stops at the nearest list frame; a grid outside such a frame
    // changes nothing.
    for (QWidget *parent = grid ? grid->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto *frame = qobject_cast<TframeGlossaryBase *>(parent)) {
            frame->DisableAllButtons();
            return;
        }
    }
}

bool TGridServerPagination::OpenPage(const QString &aRefusal, const std::function<QString()> &aPageText)
{
    bool opened = false;
    if (!aRefusal.isEmpty()) {
        dmMain()->DataSetClose(Dataset());
        UserMessages().ShowWarning(aRefusal);
    } else {
        Dataset()->DisableControls();
        // The guard enables the controls again even when making the parameter text or opening
        // throws. It ends with this block, so they are enabled before the grid is given the data
        // set.
        const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
        opened = dmMain()->DataSetOpen(Dataset(), aPageText(), DboSchema, ProcedureName(), true);
    }
    if (GridWithSearch() && GridWithSearch()->DataSet() != Dataset())
        GridWithSearch()->SetDataSet(Dataset());
    if (!opened)
        DisableListButtons();
    return opened;
}

void TGridServerPagination::BeforeDataSetRequery(int &aRecordCount)
{
    if (!dmMain())
        return;
    TPaginationRequest request;
    request.CountOnly(true).Filter(FilterText()).Search(SearchText());
    AddListKeys(request);
    // The count goes into a data set of its own, leaving the page on show untouched. If it cannot
    // be read, aRecordCount keeps the caller's value; an answer without a row or without the
    // RecordCount field gives 0.
    TClientDataSet count;
    if (!dmMain()->DataSetOpen(&count, request.Text(), DboSchema, ProcedureName(), true))
        return;
    const TField *field = count.FindField(QStringLiteral("RecordCount"));
    aRecordCount = field && !count.IsEmpty() ? field->AsInteger() : 0;
    // The grid's line shows the rows of the whole list, not those of the page it holds.
    if (GridWithSearch())
        GridWithSearch()->ShowTotalRecordCount(aRecordCount);
}

void TGridServerPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (dmMain() && Dataset()) {
        QString sortField;
        bool desc = false;
        // The grid's sorted column comes before aSort, which is used only when no column is sorted
        // and is then ascending.
        if (grid && grid->SortedColumn() >= 0) {
            sortField = grid->Model().ColumnFieldName(grid->SortedColumn());
            desc = grid->SortedDesc();
        } else if (!aSort.isEmpty()) {
            sortField = aSort;
        }
        TPaginationRequest request;
        request.Rows(aPage, aPagination).SortBy(sortField, desc).Filter(FilterText()).Search(SearchText());
        AddListKeys(request);
        Dataset()->DisableControls();
        {
            // The inner block ends the guard before the grid work below, so column widths are
            // fitted with the controls enabled.
            const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
            dmMain()->DataSetClose(Dataset());
            (void)dmMain()->DataSetOpen(Dataset(), request.Text(), DboSchema, ProcedureName(), true);
        }
        if (grid) {
            if (grid->DataSet() != Dataset())
                grid->SetDataSet(Dataset());
            // Column widths are cosmetic: an Exception here is dropped so that the base class's
            // requery still runs.
            try {
                grid->AutosizeGridColumns();
            } catch (const Exception &) {
            }
        }
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void TGridServerPagination::CustomSort(int aColumn)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid || !Pagination())
        return;
    // The old sorted column must be compared before it is replaced. A click on the ascending
    // sorted column makes it descending, another click ascending again, and a different column
    // starts ascending.
    grid->SetSortedDesc(grid->SortedColumn() == aColumn && !grid->SortedDesc());
    const bool desc = grid->SortedDesc();
    grid->SetSortedColumn(aColumn);
    // Set again after the column, so the chosen direction holds whatever SetSortedColumn does to
    // it.
    grid->SetSortedDesc(desc);
    Pagination()->DoDataSetRequery();
}

void TGridServerPagination::RequeryFirstPage()
{
    if (!Pagination())
        return;
    // A new search or filter may leave fewer pages than the current page number, so reading starts
    // from page 1.
    Pagination()->SetPage(1);
    Pagination()->DoDataSetRequery();
}

void TGridServerPagination::CustomSearch(QObject *)
{
    // The alphabet bar would override the search text in SearchText, so its buttons are released
    // before the requery.
    if (GridWithSearch())
        GridWithSearch()->ReleaseAlphaButtons();
    RequeryFirstPage();
}

void TGridServerPagination::CustomAlphaFilter(QObject *)
{
    // The reverse of CustomSearch: the typed search is cleared, so that it does not return once
    // the letter is released.
    if (GridWithSearch())
        GridWithSearch()->ClearSearch();
    RequeryFirstPage();
}

void TGridServerPagination::CustomFilter(QObject *, QTreeWidgetItem *)
{
    if (GridWithSearch())
        SetFilter(GridWithSearch()->FilterAsString());
    RequeryFirstPage();
}

void TGridServerPagination::Requery(TDatabaseItem *, TObject *, const TVariantArray &)
{
    // The arguments are not used, and unlike after a search the page number is not set back to 1.
    if (Pagination())
        Pagination()->DoDataSetRequery();
}
