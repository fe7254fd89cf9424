/*
 * Builds the record of a program run and sends it to the server through three cooperating classes.
 * WriteApplicationInfo fills a TApplicationInfo, whose WriteToDatabase hands itself to the
 * TDBApplicationInfo made in CreateDBActions. That one skips an unchanged record and otherwise
 * posts it through TApplicationInfoObjectFromJSON, then writes the ids from the answer back into
 * the record. Between the last two, failure travels as the text "{}" and not as an exception.
 */
#include "shell/update/ApplicationInfoClasses.h"

#include "core/app/Globals.h"
#include "core/objects/ClassRegistry.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "shell/update/ApplicationVersionHelper.h"
#include "shell/update/VersionInfo.h"

#include <QJsonDocument>

namespace {

// intUser_Id and strName are both 0, each in its own enum, so an index means something only
// together with the property type beside it.
const TPropertyAttributes ApplicationInfoAttributes[] = {
    {"User_Id", TApplicationInfo::intUser_Id, DatabasePropertyType(diptInteger), DatabaseFieldName("User_Id")},
    {"Name", TApplicationInfo::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"Version", TApplicationInfo::strVersion, DatabasePropertyType(diptString), DatabaseFieldName("Version")},
};

// What the server keeps of the record: sub-items and persistents stay; the data module, the
// actions, lists and the owner do not travel.
constexpr TJSONPrepareOptions ApplicationInfoPrepare{false, false, true, true, true, true};

// Doubles as the failure mark: SetTApplicationInfo starts from it and
// TDBApplicationInfo::WriteToDatabase compares against it, so both must use the same text.
const QString EmptyAnswer = QStringLiteral("{}");

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TApplicationInfo, TAutoDatabaseItem, "ApplicationInfo.Classes",
                                      ApplicationInfoAttributes)

void TApplicationInfo::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBApplicationInfo>(this));
}

bool TApplicationInfo::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TApplicationInfo::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // Taken before the record is cleared and refilled and set again afterwards, so the write runs
    // with the caller's parameters whatever those two steps leave behind.
    const TWriteParams writeParams = WriteParams();
    Clear();
    FromJsonObject(AObj.value(QStringLiteral("ApplicationInfo")).toObject());
    SetWriteParams(writeParams);
    return WriteToDatabase();
}

bool TDBApplicationInfo::WriteToDatabase(TObject *aOwner)
{
    auto *owner = dynamic_cast<TApplicationInfo *>(aOwner);
    if (!owner)
        return false;
    if (!owner->Changed())
        return true;
    TApplicationInfoObjectFromJSON client(ServerBaseURL(), CurrentUserLogin(), CurrentUserPassword());
    QString answer;
    client.SetTApplicationInfo(*owner, answer);
    // The client has already shown its error message by now, so this path adds none.
    if (answer == EmptyAnswer)
        return false;
    try {
        owner->SetObjectIdFromList(answer);
    } catch (const Exception &) {
        // Here a reply did arrive but its ids could not be taken over, which the client cannot
        // know, so the message is shown here.
        UserMessages().ShowError(QStringLiteral("Nieudana próba zapisu!"));
        return false;
    }
    return true;
}

void TApplicationInfoObjectFromJSON::SetTApplicationInfo(const TApplicationInfo &aObject, QString &AResult)
{
    AResult = EmptyAnswer;
    const QJsonObject body{{QStringLiteral("ApplicationInfo"), aObject.ToJsonObject(ApplicationInfoPrepare)}};
    const std::optional<QString> reply = PostCatching(
        QStringLiteral("SetApplicationInfo"), QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    // A request that failed and a reply without a usable element both end as nullopt, and so share
    // one message.
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    if (!element) {
        UserMessages().ShowError(QStringLiteral("Nieudana próba zapisu!"));
        return;
    }
    AResult = ElementAsText(*element);
}

bool WriteApplicationInfo(int aUserId)
{
    const std::unique_ptr<TApplicationInfo> info = Create<TApplicationInfo>();
    info->SetUser_Id(aUserId);
    info->SetName(ApplicationVersion().DoGetString(QStringLiteral("ProductName")));
    info->SetVersion(ApplicationVersion().DoGetString(QStringLiteral("ProductVersion")));
    return info->WriteToDatabase();
}

void RegisterApplicationInfoClasses()
{
    RegisterClass(TApplicationInfo::StaticClass());
}
