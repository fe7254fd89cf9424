#include "core/users/OwnerCompanyUnit.h"

#include "core/objects/Companies.h"
#include "core/rest/ServerContext.h"

#include <memory>

namespace {

struct TOwnerCompanyCache
{
    int Id = 0;
    QString Name;
    std::unique_ptr<TCompany> Company;
};

thread_local TOwnerCompanyCache OwnerCompany;

} // namespace

int GetOwnerCompanyID()
{
    if (OwnerCompany.Id == 0) {
        const QString code = CompanyCode();
        if (!code.isEmpty())
            OwnerCompany.Id = TCustomCompany::IdFromCompanyCode(code, nullptr, 0);
    }
    return OwnerCompany.Id;
}

QString GetOwnerCompanyName()
{
    if (OwnerCompany.Name.isEmpty())
        OwnerCompany.Name = TCustomCompany::CompanyName(GetOwnerCompanyID(), nullptr);
    return OwnerCompany.Name;
}

TCompany *GetOwnerCompany()
{
    if (!OwnerCompany.Company) {
        std::unique_ptr<TCompany> company = Create<TCompany>();
        company->ReadCompany(GetOwnerCompanyID());
        OwnerCompany.Company = std::move(company);
    }
    return OwnerCompany.Company.get();
}

void FreeOwnerCompany()
{
    OwnerCompany.Company.reset();
}

void ResetOwnerCompany()
{
    OwnerCompany.Id = 0;
    OwnerCompany.Name.clear();
    OwnerCompany.Company.reset();
}
