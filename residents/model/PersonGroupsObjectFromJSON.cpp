/*
 * Carries out the REST calls for group types, groups and memberships. The public methods only
 * supply the class path or the method and member names; the shared base class and the helpers here
 * do the work. Reads turn the object's JSON text into a new item. Saves and deletes post a
 * one-member JSON body, log exceptions instead of passing them on, and show the user one common
 * message when no usable answer comes back.
 */
#include "residents/model/PersonGroupsObjectFromJSON.h"

#include "core/rest/ServerLog.h"
#include "core/rest/ServerOutcome.h"
#include "core/util/UserMessages.h"
#include "platform/http/HttpExceptions.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonGroups.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString SaveFailed = QStringLiteral("Nieudana próba zapisu!");

// The item as a save sends it: sub-items and persistents kept; data module, actions, lists and
// owner left out.
constexpr TJSONPrepareOptions GroupSavePrepared{false, false, true, true, true, true};

// Compact form puts the whole body on one line, and toJson yields UTF-8, which is why it is
// decoded as such.
QString Compact(const QJsonObject &aObject)
{
    return QString::fromUtf8(QJsonDocument(aObject).toJson(QJsonDocument::Compact));
}

// A reason goes on a second line under the fixed text; without one the fixed text stands alone,
// with no trailing line break.
void ShowSaveFailed(const QString &aReason)
{
    UserMessages().ShowError(aReason.isEmpty() ? SaveFailed : SaveFailed + QLatin1Char('\n') + aReason);
}

// A new T read from the object JSON text (assigned into a fresh item); empty for an empty text or
// one that cannot be read.
template <class T> std::unique_ptr<T> ItemFromText(const QString &aText)
{
    // The result exists before anything is parsed, so callers get an item and never null. Parsing
    // goes into a second item: if it throws halfway, the partly filled one is dropped and the
    // empty result is returned. The caller cannot tell unreadable text from empty text; only the
    // log shows the difference.
    std::unique_ptr<T> result = Create<T>();
    if (aText.isEmpty())
        return result;
    try {
        const std::unique_ptr<T> read = Create<T>();
        read->FromJsonStr(aText);
        result->Assign(read.get());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << result->ClassName() << "unreadable:" << e.what();
    }
    return result;
}

} // namespace

QString TPersonGroupsObjectFromJSON::ObjectText(const QString &aClassPath, int aId)
{
    return GetObject(aClassPath, aId);
}

// Callers must compare the answer with "{}" to notice a failure, since no exception from the
// request leaves this method.
QString TPersonGroupsObjectFromJSON::SetItem(const QString &aMethod, const QString &aMember, const TDatabaseItem &aItem)
{
    const QString body = Compact(QJsonObject{{aMember, aItem.ToJsonObject(GroupSavePrepared)}});
    QString reason;
    try {
        // Only an answer whose text parses as a JSON object counts as a save. With {"Id":5} the
        // text is returned; with [5], or with no element at all, control drops to the message
        // below, which then has no reason to add.
        const std::optional<QJsonValue> element = ResultElement(Update(aMethod, body));
        if (element) {
            const QString tree = ElementAsText(*element);
            if (QJsonDocument::fromJson(tree.toUtf8()).isObject())
                return tree;
        }
    } catch (const EIdHTTPProtocolException &e) {
        // This handler stands before the general one because only the HTTP exception carries the
        // server's error text, from which the reason for the user is taken.
        reason = ServerErrorReason(e.ErrorMessage());
        qCWarning(lcServerAccess).noquote() << aMethod << "failed:" << e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aMethod << "failed:" << e.what();
    }
    ShowSaveFailed(reason);
    return QStringLiteral("{}");
}

// aPrototype only tells which class to create; its own values are not sent. That lets callers pass
// a temporary item, which lives until the call returns.
bool TPersonGroupsObjectFromJSON::DelItem(const QString &aMethod, const QString &aMember,
                                          const TDatabaseItem &aPrototype, int aId)
{
    // Create hands back an owning pointer of a more general type, so ownership is released and
    // taken up again under TDatabaseItem. The cast is unchecked and relies on the prototype's
    // class deriving from it, which the parameter type ensures.
    const std::unique_ptr<TDatabaseItem> idOnly(
        static_cast<TDatabaseItem *>(aPrototype.ClassType().Create().release()));
    idOnly->SetId(aId);
    const QString body = Compact(QJsonObject{{aMember, idOnly->ToJsonObject(GroupSavePrepared)}});
    QString reason;
    try {
        const std::optional<QJsonValue> element = ResultElement(Update(aMethod, body));
        // Any element that is present settles the result without a message: a refusal returns
        // False quietly, and so does a value that cannot be read as a boolean. The message below
        // is left for a missing element or an exception.
        if (element)
            return ElementAsBoolean(*element).value_or(false);
    } catch (const EIdHTTPProtocolException &e) {
        reason = ServerErrorReason(e.ErrorMessage());
        qCWarning(lcServerAccess).noquote() << aMethod << "failed:" << e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aMethod << "failed:" << e.what();
    }
    ShowSaveFailed(reason);
    return false;
}

// ---- types

std::unique_ptr<PersonGroups::TPersonGroupType> TPersonGroupTypeObjectFromJSON::GetPersonGroupType(int aId)
{
    // The text is fetched before ItemFromText is entered, so its handler covers only the parsing;
    // an exception from the request itself would pass to the caller.
    return ItemFromText<PersonGroups::TPersonGroupType>(
        ObjectText(QStringLiteral("PersonGroups.TPersonGroupType"), aId));
}

QString TPersonGroupTypeObjectFromJSON::SetPersonGroupType(const PersonGroups::TPersonGroupType &aObject)
{
    return SetItem(QStringLiteral("SetPersonGroupType"), QStringLiteral("PersonGroupType"), aObject);
}

bool TPersonGroupTypeObjectFromJSON::DelPersonGroupType(int aId)
{
    return DelItem(QStringLiteral("DelPersonGroupType"), QStringLiteral("PersonGroupType"),
                   *Create<PersonGroups::TPersonGroupType>(), aId);
}

// ---- groups

std::unique_ptr<PersonGroups::TPersonGroup> TPersonGroupObjectFromJSON::GetPersonGroup(int aId)
{
    return ItemFromText<PersonGroups::TPersonGroup>(ObjectText(QStringLiteral("PersonGroups.TPersonGroup"), aId));
}

QString TPersonGroupObjectFromJSON::SetPersonGroup(const PersonGroups::TPersonGroup &aObject)
{
    return SetItem(QStringLiteral("SetPersonGroup"), QStringLiteral("PersonGroup"), aObject);
}

bool TPersonGroupObjectFromJSON::DelPersonGroup(int aId)
{
    return DelItem(QStringLiteral("DelPersonGroup"), QStringLiteral("PersonGroup"),
                   *Create<PersonGroups::TPersonGroup>(), aId);
}

// ---- memberships

std::unique_ptr<TPersonGroupXDriver> TPersonGroupXDriverObjectFromJSON::GetPersonGroupXDriver(int aId)
{
    // The class path has to match the unit and class name the membership is registered under, here
    // PersonGroupXDriver for both.
    return ItemFromText<TPersonGroupXDriver>(ObjectText(QStringLiteral("PersonGroupXDriver.TPersonGroupXDriver"), aId));
}

QString TPersonGroupXDriverObjectFromJSON::SetPersonGroupXDriver(const TPersonGroupXDriver &aObject)
{
    return SetItem(QStringLiteral("SetPersonGroupXDriver"), QStringLiteral("PersonGroupXDriver"), aObject);
}

bool TPersonGroupXDriverObjectFromJSON::DelPersonGroupXDriver(int aId)
{
    return DelItem(QStringLiteral("DelPersonGroupXDriver"), QStringLiteral("PersonGroupXDriver"),
                   *Create<TPersonGroupXDriver>(), aId);
}
