#include "residents/widgets/CitizenPagination.h"

#include "residents/model/Person.h"
#include "core/util/PaginationRequest.h"

QString TCitizenPagination::ProcedureName() const
{
    return QStringLiteral("PLAN_paginationCityPersonSelectAll");
}

void TCitizenPagination::AddListKeys(TPaginationRequest &aRequest) const
{
    aRequest.Add(QStringLiteral("PersonType_ID"), TPerson::ptResident);
    if (CompanyId != 0)
        aRequest.Add(QStringLiteral("Company_ID"), CompanyId);
}
