/*
 * Reads and writes one company through the server's object calls; reading is left to
 * ReadObjectFromServer, writing goes through the current user's client.
 */
#include "core/rest/CompanyReading.h"

#include "core/rest/ObjectReading.h"
#include "core/objects/Companies.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"

bool ReadCompanyFromServer(TCustomCompany &aCompany, int aId)
{
    return ReadObjectFromServer(aCompany, aId);
}

bool WriteCompanyToServer(TCustomCompany &aCompany)
{
    const QString classPath = aCompany.ClassType().QualifiedName();
    const auto client = CurrentUserClient<TObjectFromJSON>();
    const qint64 id = client->SetObject(classPath, aCompany);
    // Zero or a negative id means failure; the company then keeps the id it had.
    if (id <= 0) {
        LogRestFailure(QStringLiteral("SetObject/%1").arg(classPath), client->LastOutcome());
        return false;
    }
    aCompany.SetId(static_cast<int>(id));
    return true;
}
