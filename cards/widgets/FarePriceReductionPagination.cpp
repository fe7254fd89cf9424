/*
 * Turns the state of a grid (search text, filter, sorted column) into a row count and a request
 * for one page. BeforeDataSetRequery counts the rows and shows the total, and DataSetRequery
 * closes the dataset, opens the page and hands over to the base paging. The derived drivers supply
 * only the procedure name, the count and, for the reduction lists, the filter. Count and page use
 * the same search and the same CalcFilter, so the total belongs to the rows that are paged.
 */
#include "cards/widgets/FarePriceReductionPagination.h"

#include "cards/model/DBClassesFarePriceReduction.h"
#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "residents/widgets/CitizenPagination.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/models/DataSetModel.h"

QString FarePriceReductionPageText(const QString &aSearch, const QString &aFilter, int aPage, int aPagination,
                                   const QString &aSortBy)
{
    // Pages count from 1: page 3 of 50 rows asks for rows 50 x 2 + 1 = 101 to 3 x 50 = 150.
    return QStringLiteral("@search=%1|@filter=%2|@rowfrom=%3|@rowto=%4|@sortby=%5|@countonly=0")
        .arg(aSearch, aFilter)
        .arg(aPagination * (aPage - 1) + 1)
        .arg(aPage * aPagination)
        .arg(aSortBy);
}

// ---- the common driver

QString TFarePriceReductionPaginationBase::SortText() const
{
    const TframeGridWithSearch *grid = GridWithSearch();
    // A negative column means that nothing is sorted, so the model is not asked for its field
    // name.
    if (!grid || grid->SortedColumn() < 0)
        return QString();
    return grid->Model().ColumnFieldName(grid->SortedColumn()) +
           (grid->SortedDesc() ? QStringLiteral(" DESC") : QString());
}

QString TFarePriceReductionPaginationBase::GridSearch() const
{
    return GridWithSearch() ? GridWithSearch()->SearchText() : QString();
}

void TFarePriceReductionPaginationBase::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid || !dmMain())
        return;
    const QString search = GridSearch();
    // A refused search never reaches the server; its total shows as 0.
    aRecordCount = CitizenSearchRefusal(search).isEmpty() ? CountRows(search) : 0;
    grid->ShowTotalRecordCount(aRecordCount);
}

void TFarePriceReductionPaginationBase::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    if (GridWithSearch() && dmMain() && Dataset()) {
        const QString search = GridSearch();
        const QString filter = CalcFilter();
        QString refusal = CitizenSearchRefusal(search);
        // The page text separates its parts with '|', so a filter holding one would be split into
        // extra parts.
        if (refusal.isEmpty() && filter.contains(QLatin1Char('|')))
            refusal = QStringLiteral("Wybranego filtra nie można przesłać do serwera.");
        dmMain()->DataSetClose(Dataset());
        // The columns fit the page's texts.
        if (OpenPage(refusal,
                     [&] { return FarePriceReductionPageText(search, filter, aPage, aPagination, SortText()); }))
            GridWithSearch()->AutosizeGridColumns();
    }
    // Runs even when the page was refused or there is no grid. The page text takes its order from
    // SortText; aSort only goes on to the base.
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

// ---- the groups

QString TFarePriceReductionGroupPagination::ProcedureName() const
{
    return QStringLiteral("TCK_FarePriceReductionGroup_Select_Pagination");
}

int TFarePriceReductionGroupPagination::CountRows(const QString &aSearch)
{
    return TDBFarePriceReductionGroup::Count(dmMain(), aSearch, QString());
}

// ---- the statutory and the commercial reductions

QString TFarePriceReductionActPagination::CalcFilter()
{
    // Without a grid the filter held by the driver applies.
    return GridWithSearch() ? GridWithSearch()->FilterAsString() : Filter();
}

QString TFarePriceReductionActPagination::ProcedureName() const
{
    return QStringLiteral("TCK_FarePriceReduction_ActPagination");
}

int TFarePriceReductionActPagination::CountRows(const QString &aSearch)
{
    return TDBFarePriceReduction::FarePriceCount(dmMain(), GroupId, aSearch, CalcFilter());
}

QString TFarePriceReductionCommercialPagination::ProcedureName() const
{
    return QStringLiteral("TCK_FarePriceReduction_CommercialPagination");
}

// Overridden although the body reads like the inherited one: GroupId is a static constant bound
// where the body is written, so the inherited method would count group 1 instead of 5.
int TFarePriceReductionCommercialPagination::CountRows(const QString &aSearch)
{
    return TDBFarePriceReduction::FarePriceCount(dmMain(), GroupId, aSearch, CalcFilter());
}
