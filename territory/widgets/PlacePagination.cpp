/*
 * Counts the places that match the search before a requery and names the server procedure that
 * delivers the pages.
 */
#include "territory/widgets/PlacePagination.h"

#include "territory/model/DBClassesTerritorialDivision.h"
#include "ui/lists/FrameGridWithSearch.h"

void TPlacePagination::BeforeDataSetRequery(int &aRecordCount)
{
    // Stays 0 when there is no grid or data module.
    aRecordCount = 0;
    if (!GridWithSearch() || !dmMain())
        return;
    aRecordCount = TDBPlaceActions::PlaceCount(dmMain(), SearchText().trimmed(), FilterText());
    GridWithSearch()->ShowTotalRecordCount(aRecordCount);
}

QString TPlacePagination::ProcedureName() const
{
    return QStringLiteral("TT_viewPlaceSelectSearchLikeOrderByPagination");
}

void TPlacePagination::AddListKeys(TPaginationRequest &) const {}
