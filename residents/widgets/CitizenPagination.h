#pragma once

// The residents' list paged on the server ("PLAN_paginationCityPersonSelectAll"): residents
// (person type 60), of one company when CompanyId is set.
#include "ui/paging/GridServerPagination.h"

class TCitizenPagination : public TGridServerPagination
{
public:
    int CompanyId = 0; // 0: any company

protected:
    QString ProcedureName() const override;
    void AddListKeys(TPaginationRequest &aRequest) const override;
};
