/*
 * Routes company lookups, reads and writes through a replaceable set of server functions, so the
 * record itself holds no database code. The set lives in one seam and is fetched anew on each
 * call, so a newly installed one counts from the next call on. A function left unset gives an
 * empty text, 0 or false instead of an error.
 */
#include "core/objects/Companies.h"

#include "core/objects/ClassRegistry.h"
#include "platform/strings/StrUtils.h"
#include "platform/seam/Seam.h"

IMPLEMENT_PERSISTENT_CLASS(TCustomCompany, TDatabaseItem, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompany, TCustomCompany, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TGovOffice, TCustomCompany, "Companies")

namespace {

TSeam<TCompanyServer> &ServerSeam()
{
    static TSeam<TCompanyServer> seam;
    return seam;
}

QString StoredFunc(TdmMain *dmMain, const QString &aFunctionName, const QString &aParams)
{
    const TCompanyServer server = ServerSeam().Get();
    return server.StoredFunc ? server.StoredFunc(dmMain, QStringLiteral("dbo"), aFunctionName, aParams) : QString();
}

} // namespace

void TCustomCompany::InitPropertyArrays()
{
    // strCount is 20 while strPhone1 is index 10, so the unnamed strings are allocated too.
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
    // An answer of "17" gives 17; the empty one from an unset StoredFunc gives 0.
    return StrToIntDef(answer, 0);
}

bool TCustomCompany::ReadCompany(int aId)
{
    const TCompanyServer server = ServerSeam().Get();
    // The test must come first: calling an empty std::function throws.
    return server.ReadFromDatabase && server.ReadFromDatabase(*this, aId);
}

bool TCustomCompany::WriteToDatabase()
{
    const TCompanyServer server = ServerSeam().Get();
    return server.WriteToDatabase && server.WriteToDatabase(*this);
}

TCompanyServer SetCompanyServer(TCompanyServer aServer)
{
    return ServerSeam().Set(std::move(aServer));
}

void RegisterCompaniesClasses()
{
    RegisterClass(TCustomCompany::StaticClass());
    RegisterClass(TCompany::StaticClass());
}
