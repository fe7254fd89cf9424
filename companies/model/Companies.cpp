#include "companies/model/Companies.h"

#include "companies/model/DBClassesCompanies.h"
#include "core/objects/ClassRegistry.h"

IMPLEMENT_PERSISTENT_CLASS(TCustomCompany, TCompanyBase, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompany, TCustomCompany, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TGovOffice, TCustomCompany, "Companies")

void TCustomCompany::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCompany>(this));
}

QString TCustomCompany::CompanyName(int aID, TdmMain *dmMain)
{
    return TDBCompany::CompanyName(aID, dmMain);
}

int TCustomCompany::IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id)
{
    return TDBCompany::IdFromCompanyCode(aCompanyCode, dmMain, CompanyType_id);
}

bool TCustomCompany::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TCustomCompany::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

void RegisterCompaniesClasses()
{
    RegisterClass(TCustomCompany::StaticClass());
    RegisterClass(TCompany::StaticClass());
    RegisterClass(TGovOffice::StaticClass());
}
