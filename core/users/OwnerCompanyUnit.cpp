/*
 * Resolves the owner company step by step and caches it per thread: the configured code gives the
 * id, and the id gives the name and the full object. Each getter fills its part on first use, with
 * 0, an empty name or a null pointer meaning "not yet resolved".
 */
#include "core/users/OwnerCompanyUnit.h"

#include "core/objects/CompanyBase.h"
#include "core/objects/ClassRegistry.h"
#include "core/rest/ServerContext.h"

#include <memory>

namespace {

struct TOwnerCompanyCache
{
    int Id = 0;
    QString Name;
    std::unique_ptr<TCompanyBase> Company;
};

thread_local TOwnerCompanyCache OwnerCompany;

// The lookups are the registered company class's.
std::unique_ptr<TCompanyBase> OwnerCompanyLookups()
{
    return CreateRegistered<TCompanyBase>(QStringLiteral("TCompany"));
}

} // namespace

int GetOwnerCompanyID()
{
    if (OwnerCompany.Id == 0) {
        const QString code = CompanyCode();
        if (!code.isEmpty())
            OwnerCompany.Id = OwnerCompanyLookups()->LookupIdFromCompanyCode(code, nullptr, 0);
    }
    return OwnerCompany.Id;
}

QString GetOwnerCompanyName()
{
    if (OwnerCompany.Name.isEmpty())
        OwnerCompany.Name = OwnerCompanyLookups()->LookupCompanyName(GetOwnerCompanyID(), nullptr);
    return OwnerCompany.Name;
}

TCompanyBase *GetOwnerCompany()
{
    if (!OwnerCompany.Company) {
        std::unique_ptr<TCompanyBase> company = OwnerCompanyLookups();
        // The object enters the cache only after the read returns, so an exception here leaves the
        // cache empty for another try.
        static_cast<void>(company->ReadFromDatabase(GetOwnerCompanyID()));
        OwnerCompany.Company = std::move(company);
    }
    return OwnerCompany.Company.get();
}

void FreeOwnerCompany()
{
    // Pointers handed out by GetOwnerCompany dangle from here on; id and name stay cached.
    OwnerCompany.Company.reset();
}

void ResetOwnerCompany()
{
    OwnerCompany.Id = 0;
    OwnerCompany.Name.clear();
    OwnerCompany.Company.reset();
}
