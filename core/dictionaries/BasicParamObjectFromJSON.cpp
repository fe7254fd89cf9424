/*
 * Builds the JSON bodies for reading and saving dictionary entries, posts them and unpacks the
 * reply envelope. The two requests posted here follow one path: an absent reply or an absent
 * envelope element ends the call with the empty result, so callers test the result instead of
 * catching. The save of a single entry leaves all of this to the inherited SetObject.
 */
#include "core/dictionaries/BasicParamObjectFromJSON.h"

#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Entries travel with their sub-items and owner; persistents, lists, actions and the data module
// are not sent.
constexpr TJSONPrepareOptions BasicParamListPrepare{false, true, true, true, true, false};

// An array or object becomes one-line JSON, so an id array holding 5 and 7 is returned as the text
// [5,7], which the list's WriteToDatabase parses again.
QString Compact(const QJsonValue &aValue)
{
    if (aValue.isArray())
        return QString::fromUtf8(QJsonDocument(aValue.toArray()).toJson(QJsonDocument::Compact));
    if (aValue.isObject())
        return QString::fromUtf8(QJsonDocument(aValue.toObject()).toJson(QJsonDocument::Compact));
    return ElementAsText(aValue);
}

} // namespace

QString BasicParamClassText()
{
    return TBasicParam::StaticClass().QualifiedName();
}

std::unique_ptr<TBasicParam> TBasicParamObjectFromJSON::GetBasicParam(int aId, TBasicParamKind aKind)
{
    std::unique_ptr<TBasicParam> result = TBasicParam::New(aKind);
    const QJsonObject body{{QStringLiteral("id"), QString::number(aId)},
                           {QStringLiteral("kind"), QString::number(static_cast<int>(aKind))}};
    const std::optional<QString> reply = PostCatching(
        QStringLiteral("GetBasicParam"), QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    if (!reply)
        return result;
    const std::optional<QJsonValue> element = ReadEnvelope(*reply);
    if (!element)
        return result;
    try {
        // The reply is parsed into a separate entry, so a parse that raises halfway leaves none of
        // its fields in result.
        const std::unique_ptr<TBasicParam> fetched = TBasicParam::New(aKind);
        // The entry may arrive as a JSON object or as JSON text inside a string.
        if (element->isObject())
            fetched->FromJsonObject(element->toObject());
        else
            fetched->FromJsonStr(element->toString());
        result->Assign(fetched.get());
        // Set after Assign, so the kind asked for holds whatever the reply contained.
        result->SetKind(aKind);
    } catch (const Exception &) {
        result->Clear();
    }
    return result;
}

int TBasicParamObjectFromJSON::SetBasicParam(const TBasicParam &aObject)
{
    return static_cast<int>(SetObject(BasicParamClassText(), aObject));
}

QString TBasicParamObjectFromJSON::SetBasicParamList(const TBasicParamList &aObject)
{
    // A null entry is sent as JSON null, not skipped: the ids in the answer are matched by
    // position, so Items must line up with the list.
    const auto entryJson = [](const TBasicParam *aEntry) {
        return aEntry ? QJsonValue(aEntry->ToJsonObject(BasicParamListPrepare)) : QJsonValue();
    };
    QJsonArray items;
    for (int i = 0; i < aObject.Count(); ++i)
        items.append(entryJson(aObject.GetItem(i)));
    QJsonArray deleted;
    for (int i = 0; i < aObject.DeletedCount(); ++i)
        deleted.append(entryJson(aObject.GetDelItem(i)));
    const QJsonObject body{{QStringLiteral("Kind"), static_cast<int>(aObject.Kind())},
                           {QStringLiteral("Items"), items},
                           {QStringLiteral("Deleted"), deleted}};
    const std::optional<QString> reply = PostCatching(
        QStringLiteral("SetBasicParamList"), QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    if (!reply)
        return QString();
    const std::optional<QJsonValue> element = ReadEnvelope(*reply);
    if (!element || !element->isObject())
        return QString();
    const QJsonObject answer = element->toObject();
    return answer.contains(QStringLiteral("Id")) ? Compact(answer.value(QStringLiteral("Id"))) : QString();
}
