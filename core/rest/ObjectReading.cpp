/*
 * Loads an object's JSON into a clone of the caller's item and copies it over only once the whole
 * text has been read.
 */
#include "core/rest/ObjectReading.h"

#include "core/objects/BasicClasses.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"

bool ReadObjectFromServer(TDatabaseItem &aItem, int aId)
{
    const QString classPath = aItem.ClassType().QualifiedName();
    const auto client = CurrentUserClient<TCustomObjectFromJSON>();
    const QString json = client->GetObject(classPath, aId);
    // The outcome is tested before the text, because GetObject also answers an empty text when the
    // call failed.
    if (client->LastOutcome().Kind() != TRestOutcome::Ok) {
        LogRestFailure(QStringLiteral("GetObject/%1/%2").arg(classPath).arg(aId), client->LastOutcome());
        return false;
    }
    if (json.isEmpty())
        return false;
    const std::unique_ptr<TDatabaseItem> read = aItem.Clone();
    try {
        read->Clear();
        read->FromJsonStr(json);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "GetObject" << classPath << aId << "unreadable:" << e.what();
        return false;
    }
    // Nothing before this point changes aItem, so each earlier return leaves it untouched.
    aItem.Clear();
    aItem.Assign(read.get());
    return true;
}
