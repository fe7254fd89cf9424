#include "core/objects/Companies.h"

#include "core/objects/ClassRegistry.h"
#include "platform/strings/StrUtils.h"

IMPLEMENT_PERSISTENT_CLASS(TCustomCompany, TDatabaseItem, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompany, TCustomCompany, "Companies")

namespace {

TCompanyServer &Server()
{
    static TCompanyServer server;
    return server;
}

QString StoredFunc(TdmMain *dmMain, const QString &aFunctionName, const QString &aParams)
{
    const TCompanyServer &server = Server();
    return server.StoredFunc ? server.StoredFunc(dmMain, QStringLiteral("dbo"), aFunctionName, aParams) : QString();
}

} // namespace

void TCustomCompany::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
}

QString TCustomCompany::CompanyName(int aID, TdmMain *dmMain)
{
    return StoredFunc(dmMain, QStringLiteral("ADMIN_CompanyNameFromId"), QStringLiteral("@Id=%1").arg(aID));
}

int TCustomCompany::IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id)
{
    const QString answer =
        StoredFunc(dmMain, QStringLiteral("ADMIN_CompanyIdFromCompanyCode"),
                   QStringLiteral("@CompanyCode=%1\r\n@CompanyTypeId=%2").arg(aCompanyCode).arg(CompanyType_id));
    return StrToIntDef(answer, 0);
}

bool TCustomCompany::ReadCompany(int aId)
{
    const TCompanyServer &server = Server();
    return server.ReadFromDatabase && server.ReadFromDatabase(*this, aId);
}

void SetCompanyServer(TCompanyServer aServer)
{
    Server() = std::move(aServer);
}

void RegisterCompaniesClasses()
{
    RegisterClass(TCustomCompany::StaticClass());
    RegisterClass(TCompany::StaticClass());
}
