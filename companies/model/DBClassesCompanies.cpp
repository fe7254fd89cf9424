#include "companies/model/DBClassesCompanies.h"

#include "companies/model/Companies.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ObjectReading.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"

namespace {

int CompanyNumberAnswer(const QString &aAnswer)
{
    bool ok = false;
    const int value = aAnswer.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

bool TDBCompany::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *company = dynamic_cast<TCustomCompany *>(AOwner);
    return company && ReadObjectFromServer(*company, id);
}

bool TDBCompany::WriteToDatabase(TObject *aOwner)
{
    auto *company = dynamic_cast<TCustomCompany *>(aOwner);
    if (!company)
        return false;
    const QString classPath = company->ClassType().QualifiedName();
    const auto client = CurrentUserClient<TObjectFromJSON>();
    const qint64 id = client->SetObject(classPath, *company);
    if (id <= 0) {
        LogRestFailure(QStringLiteral("SetObject/%1").arg(classPath), client->LastOutcome());
        return false;
    }
    company->SetId(static_cast<int>(id));
    return true;
}

QString TDBCompany::CompanyName(int aCompanyId, TdmMain *dmMain)
{
    return RequireDataModule(dmMain).StoredFunc(
        DboSchema, QStringLiteral("ADMIN_CompanyNameFromId"),
        StoredProcParamText({{QStringLiteral("Id"), QString::number(aCompanyId)}}));
}

int TDBCompany::IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id)
{
    return CompanyNumberAnswer(RequireDataModule(dmMain).StoredFunc(
        DboSchema, QStringLiteral("ADMIN_CompanyIdFromCompanyCode"),
        StoredProcParamText({{QStringLiteral("CompanyCode"), aCompanyCode},
                             {QStringLiteral("CompanyTypeId"), QString::number(CompanyType_id)}})));
}
