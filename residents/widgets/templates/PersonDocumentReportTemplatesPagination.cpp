/*
 * Feeds a searchable grid one page at a time. BeforeDataSetRequery stores the grid's filter and
 * counts the matching rows; DataSetRequery reopens the data set with the text PageParams builds.
 * The grid holds the search, sort and filter state, which both read afresh through SearchText,
 * SortText and CalcFilter. The handlers for sorting, searching, filtering and requerying only
 * adjust the grid or the page number and then call DoDataSetRequery on the pagination frame.
 */
#include "residents/widgets/templates/PersonDocumentReportTemplatesPagination.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/PaginationRequest.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/DBClassesPersonDocumentReportTemplates.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

#include <QScopeGuard>

QString TPersonDocumentReportTemplatesPagination::PageParams(const QString &aSearch, int aPage, int aPagination,
                                                             const QString &aSort, const QString &aFilter)
{
    TPaginationRequest request;
    // Rows are numbered from 1 and both bounds belong to the page: page 3 of 50 rows gives rowfrom
    // 50 * 2 + 1 = 101 and rowto 150. Widening to qint64 before multiplying keeps large page
    // numbers from overflowing int.
    request.Search(aSearch)
        .Add(QStringLiteral("rowfrom"), qint64(aPagination) * (aPage - 1) + 1)
        .Add(QStringLiteral("rowto"), qint64(aPage) * aPagination)
        .Add(QStringLiteral("sortby"), aSort)
        .Filter(aFilter);
    return request.Text();
}

QString TPersonDocumentReportTemplatesPagination::CalcFilter()
{
    return GridWithSearch() ? GridWithSearch()->FilterAsString() : Filter();
}

QString TPersonDocumentReportTemplatesPagination::SearchText() const
{
    return GridWithSearch() ? Trim(GridWithSearch()->GetSearchText()) : QString();
}

QString TPersonDocumentReportTemplatesPagination::SortText() const
{
    const TframeGridWithSearch *grid = GridWithSearch();
    // No sorted column, or below a column without a field name, gives an empty sort text instead
    // of a lone " DESC".
    if (!grid || grid->SortedColumn() < 0)
        return QString();
    const QString field = grid->Model().ColumnFieldName(grid->SortedColumn());
    if (field.isEmpty())
        return QString();
    return grid->SortedDesc() ? field + QStringLiteral(" DESC") : field;
}

void TPersonDocumentReportTemplatesPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return;
    // Stored first, because the count below reads it back through Filter().
    SetFilter(CalcFilter());
    aRecordCount = TDBPersonDocumentReportTemplates::Count(dmMain(), SearchText(), Filter());
    grid->ShowTotalRecordCount(aRecordCount);
}

void TPersonDocumentReportTemplatesPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (grid && dmMain() && Dataset()) {
        try {
            const QString params = PageParams(SearchText(), aPage, aPagination, SortText(), CalcFilter());
            Dataset()->DisableControls();
            // Created only after PageParams has succeeded, so an exception there leaves no
            // unmatched DisableControls. When DataSetOpen throws, the guard re-enables the
            // controls before the catch block runs.
            const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
            dmMain()->DataSetClose(Dataset());
            (void)dmMain()->DataSetOpen(Dataset(), params, DboSchema,
                                        QStringLiteral("PLAN_viewDriverDocumentReportTemplatesSelect_Pagination"),
                                        true);
        } catch (const Exception &e) {
            // A search text that cannot travel as one value: no page, said once.
            dmMain()->DataSetClose(Dataset());
            UserMessages().ShowError(e.Message());
        }
        if (grid->DataSet() != Dataset())
            grid->SetDataSet(Dataset());
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void TPersonDocumentReportTemplatesPagination::RequeryFirstPage()
{
    if (!Pagination())
        return;
    // A new search or filter may leave fewer pages than the current number, so reading restarts at
    // the first.
    Pagination()->SetPage(1);
    Pagination()->DoDataSetRequery();
}

void TPersonDocumentReportTemplatesPagination::CustomSort(int aColumn)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return;
    // Compares with the old sorted column, so it has to run before SetSortedColumn; afterwards the
    // two would always match and every call would flip the order.
    grid->SetSortedDesc(grid->SortedColumn() == aColumn ? !grid->SortedDesc() : false);
    grid->SetSortedColumn(aColumn);
    if (Pagination())
        Pagination()->DoDataSetRequery();
}

void TPersonDocumentReportTemplatesPagination::CustomSearch(QObject *)
{
    RequeryFirstPage();
}

void TPersonDocumentReportTemplatesPagination::CustomFilter(QObject *, QTreeWidgetItem *)
{
    RequeryFirstPage();
}

void TPersonDocumentReportTemplatesPagination::Requery(TDatabaseItem *, TObject *, const TVariantArray &)
{
    if (Pagination())
        Pagination()->DoDataSetRequery();
}
