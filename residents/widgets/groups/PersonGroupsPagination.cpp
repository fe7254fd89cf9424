/*
 * Feeds a paged grid from server procedures. A requery first counts the rows for the search text,
 * then loads one page with the search, sort and filter read from the grid at that moment.
 * Subclasses supply the procedure, the count and the filter.
 */
#include "residents/widgets/groups/PersonGroupsPagination.h"

#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/DBClassesPersonGroups.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/models/DataSetModel.h"

#include <QJsonArray>
#include <QScopeGuard>

QString TPersonGroupsPagination::SearchBoxText() const
{
    return GridWithSearch() ? GridWithSearch()->GetSearchText() : QString();
}

QString TPersonGroupsPagination::SortText() const
{
    const TframeGridWithSearch *grid = GridWithSearch();
    // No grid or no sorted column gives an empty sort text; a descending "Name" column gives "Name
    // DESC".
    if (!grid || grid->SortedColumn() < 0)
        return QString();
    const QString field = grid->Model().ColumnFieldName(grid->SortedColumn());
    if (field.isEmpty())
        return QString();
    return grid->SortedDesc() ? field + QStringLiteral(" DESC") : field;
}

void TPersonGroupsPagination::BeforeDataSetRequery(int &aRecordCount)
{
    // Without a grid the count stays 0.
    aRecordCount = 0;
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return;
    aRecordCount = Count(SearchBoxText());
    grid->ShowTotalRecordCount(aRecordCount);
}

void TPersonGroupsPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (grid && dmMain() && Dataset()) {
        // Page 3 of 50 rows asks for rows 101 to 150. The sort comes from the grid; aSort only
        // goes to the base class.
        const QStringList params = DBClassesPersonGroups::PageParams(
            SearchBoxText(), RowFrom(aPage, aPagination), RowTo(aPage, aPagination), SortText(), CalcFilter());
        Dataset()->DisableControls();
        {
            // The guard enables the controls again even if loading throws.
            const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
            dmMain()->DataSetFromJSON(*Dataset(), ProcedureName(), QJsonArray::fromStringList(params));
        }
        if (grid->DataSet() != Dataset())
            grid->SetDataSet(Dataset());
        grid->AutosizeGridColumns();
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

int TPersonGroupTypePagination::Count(const QString &aSearch)
{
    return DBClassesPersonGroups::TDBPersonGroupType::Count(dmMain(), aSearch);
}

QString TPersonGroupPagination::CalcFilter()
{
    // The groups' count uses this same filter, so the total matches the pages.
    return GridWithSearch() ? GridWithSearch()->FilterAsString() : Filter();
}

int TPersonGroupPagination::Count(const QString &aSearch)
{
    return DBClassesPersonGroups::TDBPersonGroup::Count(dmMain(), aSearch, CalcFilter());
}
