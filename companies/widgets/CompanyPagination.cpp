#include "companies/widgets/CompanyPagination.h"

#include "core/util/PaginationRequest.h"

QString TCompanyPagination::ProcedureName() const
{
    return QStringLiteral("LPC_paginationCompanySelectAllByType");
}

void TCompanyPagination::AddListKeys(TPaginationRequest &aRequest) const
{
    aRequest.Add(QStringLiteral("CompanyType_ID"), CompanyType);
    aRequest.Add(QStringLiteral("LicenceCompany_ID"), LicenceCompanyId);
}
