#pragma once

// The paging driver of the place pick lists: pages of "TT_viewPlaceSelectSearchLikeOrderByPagination"
// ("@rowfrom|@rowto|@sortby|@filter|@search"), the row count from the server's "PlaceCount" with the
// trimmed search and the grid's filter, shown as "Rekordów: " and the count.
#include "ui/paging/GridServerPagination.h"

class TPlacePagination : public TGridServerPagination
{
public:
    void BeforeDataSetRequery(int &aRecordCount) override;

protected:
    QString ProcedureName() const override;
    void AddListKeys(TPaginationRequest &aRequest) const override;
};
