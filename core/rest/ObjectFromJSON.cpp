/*
 * Calls the server's generic object and data-set methods and turns their replies into transfer
 * objects or ids. The plain getters carry their arguments in the URL path, while the update
 * variants post the same arguments as a JSON body. Both kinds hand the reply's bytes to a shared
 * reader, DataSetElement or ElementObject, so a result is read the same way whichever way it was
 * asked for.
 */
#include "core/rest/ObjectFromJSON.h"

#include "core/objects/BasicClasses.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/http/ResultEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::unique_ptr<TIntArrSimpleObj> TIntArrSimpleObj::FromJson(const QJsonObject &aObject)
{
    // An empty array passes and gives an empty list, which callers can tell from nullptr.
    const QJsonValue items = aObject.value(QLatin1String("FDynIntArray"));
    if (!items.isArray())
        return nullptr;
    auto result = std::make_unique<TIntArrSimpleObj>();
    for (const QJsonValue &item : items.toArray()) {
        const std::optional<qint64> value = ElementAsInteger(item);
        // ElementAsInteger also accepts the text of an integer, so isDouble() is needed to keep
        // strings out. One bad item rejects the whole list: [5,"7"] and [5,2.5] both give nullptr,
        // not a list holding only 5.
        if (!value || !item.isDouble())
            return nullptr;
        result->Add(*value);
    }
    return result;
}

std::optional<QJsonObject> TObjectFromJSON::ElementObject(const std::optional<QByteArray> &aReply)
{
    // A getter passes a plain QByteArray, which becomes a filled optional even after a failure;
    // only a failed POST arrives as nullopt, and then ReadEnvelope is not run.
    const std::optional<QJsonValue> element = aReply ? ReadEnvelope(*aReply) : std::nullopt;
    if (!element || !element->isObject())
        return std::nullopt;
    return element->toObject();
}

std::unique_ptr<TDatasetSimpleObj> TObjectFromJSON::DataSetElement(const std::optional<QByteArray> &aReply)
{
    if (!aReply)
        return nullptr;
    const TPacketTextSpan found = FindPacketText(*aReply);
    // The short way needs both a packet found in the bytes and a call already recorded as Ok,
    // because it skips ReadEnvelope and so records nothing itself.
    if (found.Kind != TPacketTextSpan::TKind::Object || LastOutcome() != TRestOutcome::Ok) {
        // The rare forms, and the bookkeeping of a failed or empty reply, as for any reply. The
        // transfer object comes bare, marshalled or as JSON text, depending on the server.
        const std::optional<QJsonValue> element = ReadEnvelope(*aReply);
        return element ? TDatasetSimpleObj::FromJson(*element) : nullptr;
    }
    auto result = std::make_unique<TDatasetSimpleObj>();
    // The packet's text is a stretch of these very bytes, so reply and position must be handed
    // over together.
    result->SetDataFromReply(*aReply, found.Text);
    return result;
}

QString TObjectFromJSON::ProcBody(const QString &SchemaName, const QString &StroredProcName, const QString &Params)
{
    // "stroredprocname" is the server's spelling.
    const QJsonObject body{{QStringLiteral("params"), Params},
                           {QStringLiteral("schemaname"), SchemaName},
                           {QStringLiteral("stroredprocname"), StroredProcName}};
    // Params travels as one JSON string, even when it holds JSON itself: {"id":5} is sent as
    // "params":"{\"id\":5}".
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

std::unique_ptr<TDatasetSimpleObj> TObjectFromJSON::GetDataSet(const QString &SchemaName,
                                                               const QString &StroredProcName, const QString &Params)
{
    // Each argument is encoded on its own and the separating slashes are added afterwards, so
    // "a/b" becomes "a%2Fb" and stays one path segment.
    return DataSetElement(GetBytes(QStringLiteral("GetDataSet/") + EncodePathArgument(SchemaName) + QLatin1Char('/') +
                                   EncodePathArgument(StroredProcName) + QLatin1Char('/') +
                                   EncodePathArgument(Params)));
}

std::unique_ptr<TDatasetSimpleObj>
TObjectFromJSON::updateGetDataSet(const QString &SchemaName, const QString &StroredProcName, const QString &Params)
{
    // The URL is constant here and nothing is percent-encoded, since the JSON writer escapes the
    // arguments in the body.
    return DataSetElement(
        PostBytesCatching(QStringLiteral("GetDataSet"), ProcBody(SchemaName, StroredProcName, Params)));
}

std::unique_ptr<TIntArrSimpleObj> TObjectFromJSON::GetIdList(const QString &SchemaName, const QString &StroredProcName,
                                                             const QString &AParams)
{
    const std::optional<QJsonObject> object =
        ElementObject(GetBytes(QStringLiteral("GetIdList/") + EncodePathArgument(SchemaName) + QLatin1Char('/') +
                               EncodePathArgument(StroredProcName) + QLatin1Char('/') + EncodePathArgument(AParams)));
    return object ? TIntArrSimpleObj::FromJson(*object) : nullptr;
}

std::unique_ptr<TIntArrSimpleObj>
TObjectFromJSON::updateGetIdList(const QString &SchemaName, const QString &StroredProcName, const QString &AParams)
{
    const std::optional<QJsonObject> object =
        ElementObject(PostBytesCatching(QStringLiteral("GetIdList"), ProcBody(SchemaName, StroredProcName, AParams)));
    return object ? TIntArrSimpleObj::FromJson(*object) : nullptr;
}

qint64 TObjectFromJSON::SetObject(const QString &aClass, const QString &aStringObject)
{
    // The class name goes into the path and so is encoded; the object's JSON is the body and goes
    // as it stands.
    const std::optional<QString> reply =
        PostCatching(QStringLiteral("SetObject/") + EncodePathArgument(aClass), aStringObject);
    if (!reply)
        return -1;
    const std::optional<QJsonValue> element = ReadEnvelope(*reply);
    // An id is accepted as 42 or as "42"; an element that is neither ends as -1, like a failed
    // call.
    return element ? ElementAsInteger(*element).value_or(-1) : -1;
}

qint64 TObjectFromJSON::SetObject(const QString &aClass, const TDatabaseItem &aObject)
{
    return SetObject(aClass, aObject.ToJsonStr(JSONPrepareForSetObject));
}

TDateTime GetServerDateTime(const QString &aServerBaseURL, const QString &aUserName, const QString &aPassword)
{
    try {
        TObjectFromJSON client(aServerBaseURL, aUserName, aPassword);
        const qint64 msecs = client.GetInteger(QStringLiteral("CurrentDateTime"));
        // GetInteger answers -1 on a failure, which must not be converted, or it would pass for a
        // moment just before 1970.
        return msecs > 0 ? TDateTime::FromUnixMSec(msecs) : TDateTime();
    } catch (const std::exception &) {
        return TDateTime();
    }
}
