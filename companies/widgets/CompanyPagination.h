#pragma once

// The companies of one type paged on the server ("LPC_paginationCompanySelectAllByType"),
// registered under LicenceCompanyId when it is set.
#include "ui/paging/GridServerPagination.h"

class TCompanyPagination : public TGridServerPagination
{
public:
    int CompanyType = 0;      // 0: every type
    int LicenceCompanyId = 0; // 0: registered under any company

protected:
    QString ProcedureName() const override;
    void AddListKeys(TPaginationRequest &aRequest) const override;
};
