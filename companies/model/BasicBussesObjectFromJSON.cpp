/*
 * Reads vehicles from the REST server and sends them back. A vehicle read fetches the main object
 * first, then asks stored procedures for the ids of its documents and services, and fetches each
 * entry and each document's files one by one. Trouble on that path goes through RaiseBusRead,
 * which logs and throws EBusReadError, so a caller does not receive a half-read vehicle. Saving
 * goes the other way: the vehicle, documents and services become one JSON body, and the reply is
 * unpacked into ids. Reading vehicle-type rules is more lenient: it logs an unreadable object and
 * goes on with a cleared manager.
 */
#include "companies/model/BasicBussesObjectFromJSON.h"

#include "companies/model/BasicBusses.h"
#include "companies/model/BusTypeXBusDoc.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"
#include "platform/http/ResultEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The paths serve both as request targets and in failure texts, for example
// "BasicBusses.TBasicBus/17" for vehicle 17.
const QString BusClassPath = QStringLiteral("BasicBusses.TBasicBus");
const QString BusDocumentClassPath = QStringLiteral("BasicBusses.TBusDocument");
const QString BusServiceClassPath = QStringLiteral("BasicBusses.TBusService");
const QString BusFileClassPath = QStringLiteral("FileAttachmentClasses.TFileAttachment");

// The vehicle itself: its parking place kept; data module, action object, lists and persistents
// left out.
constexpr TJSONPrepareOptions BusPrepared{false, true, true, true, true, false};
// Its services and documents: their type kept; data module, action object, lists and owner left out.
constexpr TJSONPrepareOptions BusEntryPrepared{false, false, true, true, true, true};

// Logs before throwing, so callers need not log again. As it never returns, code after a failed
// check can rely on the check, as BusIdList does when it dereferences its list.
[[noreturn]] void RaiseBusRead(const QString &aWhat)
{
    qCWarning(lcServerAccess).noquote() << "Nie udało się odczytać pojazdu." << aWhat;
    throw EBusReadError(aWhat);
}

// QJsonDocument::fromJson gives a null document for malformed text, so a syntax error and a valid
// array such as "[1]" both end in the same exception here.
QJsonObject BusObjectOf(const QString &aText, const QString &aWhat)
{
    const QJsonDocument document = QJsonDocument::fromJson(aText.toUtf8());
    if (!document.isObject())
        RaiseBusRead(aWhat + QStringLiteral(": not a JSON object"));
    return document.object();
}

// The same check for an answer that is already parsed; the vehicle, document and service reads use
// this one.
QJsonObject BusObjectOf(const QJsonValue &aJson, const QString &aWhat)
{
    if (!aJson.isObject())
        RaiseBusRead(aWhat + QStringLiteral(": not a JSON object"));
    return aJson.toObject();
}

// Keeps one entry for each element, so positions still match what was sent. A value that is no
// array gives an empty list, and an element that is no number becomes 0.
QList<int> BusIntList(const QJsonValue &aValue)
{
    QList<int> ids;
    for (const QJsonValue &id : aValue.toArray())
        ids.append(static_cast<int>(id.toInteger()));
    return ids;
}

} // namespace

// A null list means the ids could not be read and raises; an empty list is a valid answer. Without
// this difference a failed call would look like a vehicle without documents.
QList<qint64> TBasicBusObjectFromJSON::BusIdList(const QString &aProcedure, const QString &aParams)
{
    const std::unique_ptr<TIntArrSimpleObj> ids = GetIdList(DboSchema, aProcedure, aParams);
    if (!ids)
        RaiseBusRead(aProcedure + QStringLiteral(" (") + aParams + QLatin1Char(')'));
    return ids->FDynIntArray();
}

std::unique_ptr<TBasicBus> TBasicBusObjectFromJSON::GetBasicBus(int aId)
{
    std::unique_ptr<TBasicBus> result = Create<TBasicBus>();
    const QJsonValue json = GetObjectJson(BusClassPath, aId);
    // "No such vehicle" is an empty answer; a failed call is no answer at all.
    if (LastOutcome() != TRestOutcome::Ok)
        RaiseBusRead(BusClassPath + QLatin1Char('/') + QString::number(aId));
    if (json.isUndefined())
        return result;
    {
        const std::unique_ptr<TBasicBus> read = Create<TBasicBus>();
        try {
            read->FromJsonObject(BusObjectOf(json, BusClassPath));
        } catch (const EBusReadError &) {
            throw;
        } catch (const std::exception &e) {
            RaiseBusRead(BusClassPath + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
        result->Assign(read.get());
    }
    // Both lists are asked for with the id held by result, so the vehicle must have been assigned
    // by now.
    const QString busParam = StoredProcParamText({{QStringLiteral("Bus_ID"), QString::number(result->Id())}});
    for (const qint64 id : BusIdList(QStringLiteral("MAT_BusDocument_GetAll"), busParam)) {
        const std::unique_ptr<TBusDocument> document = GetBasicBusDocuments(static_cast<int>(id));
        std::unique_ptr<TBusDocument> owned = Create<TBusDocument>(static_cast<TDatabaseItem *>(result.get()));
        owned->Assign(document.get());
        // Owner and data module are set after Assign, so they hold whatever Assign copies from the
        // temporary document.
        owned->SetOwner(result.get());
        owned->SetdmMain(result->dmMain());
        // Needs the document's id for its query and its data module for the files, so it follows
        // Assign and SetdmMain. The changed flag is cleared only after the files are in.
        AddBusAttachments(*owned);
        owned->SetChanged(false);
        result->BusDocuments()->Add(std::move(owned));
    }
    for (const qint64 id : BusIdList(QStringLiteral("MAT_BusService_GetAll"), busParam)) {
        const std::unique_ptr<TBusService> service = GetBasicBusServices(static_cast<int>(id));
        std::unique_ptr<TBusService> owned = Create<TBusService>(static_cast<TDatabaseItem *>(result.get()));
        owned->Assign(service.get());
        owned->SetOwner(result.get());
        owned->SetdmMain(result->dmMain());
        owned->SetChanged(false);
        result->BusServices()->Add(std::move(owned));
    }
    // Comes after both lists are filled, so that a vehicle just read does not count as edited.
    result->SetChanged(false);
    return result;
}

// Returns a new document, not null, when the server has none under aId. The files are not loaded
// here; GetBasicBus adds them through AddBusAttachments once the document has its owner.
std::unique_ptr<TBusDocument> TBasicBusObjectFromJSON::GetBasicBusDocuments(int aId)
{
    std::unique_ptr<TBusDocument> document = Create<TBusDocument>();
    const QJsonValue text = GetObjectJson(BusDocumentClassPath, aId);
    if (LastOutcome() != TRestOutcome::Ok)
        RaiseBusRead(BusDocumentClassPath + QLatin1Char('/') + QString::number(aId));
    if (text.isUndefined())
        return document;
    try {
        QJsonObject json = BusObjectOf(text, BusDocumentClassPath);
        // The files come from their own list, never twice.
        json.remove(QStringLiteral("FileAttachmentList"));
        document->FromJsonObject(json);
    } catch (const EBusReadError &) {
        throw;
    } catch (const std::exception &e) {
        RaiseBusRead(BusDocumentClassPath + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    document->SetChanged(false);
    return document;
}

// Works like GetBasicBusDocuments, but a service has no separate file list, so its JSON is read as
// it came.
std::unique_ptr<TBusService> TBasicBusObjectFromJSON::GetBasicBusServices(int aId)
{
    std::unique_ptr<TBusService> service = Create<TBusService>();
    const QJsonValue text = GetObjectJson(BusServiceClassPath, aId);
    if (LastOutcome() != TRestOutcome::Ok)
        RaiseBusRead(BusServiceClassPath + QLatin1Char('/') + QString::number(aId));
    if (text.isUndefined())
        return service;
    try {
        service->FromJsonObject(BusObjectOf(text, BusServiceClassPath));
    } catch (const EBusReadError &) {
        throw;
    } catch (const std::exception &e) {
        RaiseBusRead(BusServiceClassPath + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    service->SetChanged(false);
    return service;
}

// Finds the files by the document's id together with the reference type for documents. Each file
// is read into a temporary object and then copied into one owned by the document.
void TBasicBusObjectFromJSON::AddBusAttachments(TBusDocument &aDocument)
{
    const QString params =
        QStringLiteral("@Reference_Id=%1,@RefType=%2").arg(aDocument.Id()).arg(TBusDocument::AttachmentRefType);
    for (const qint64 id : BusIdList(QStringLiteral("LPC_FileAttachmentGetAll"), params)) {
        const QJsonValue json = GetObjectJson(BusFileClassPath, static_cast<int>(id));
        // A listed file that the server does not return is an error here, whereas a missing
        // vehicle, document or service gives an empty object.
        if (LastOutcome() != TRestOutcome::Ok || json.isUndefined())
            RaiseBusRead(BusFileClassPath + QLatin1Char('/') + QString::number(id));
        std::unique_ptr<TFileAttachment> read;
        try {
            read = Create<TFileAttachment>();
            // A text that is no object reads as an empty one.
            read->LoadFromJSON(json.toObject());
        } catch (const std::exception &e) {
            RaiseBusRead(BusFileClassPath + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
        std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(&aDocument));
        attachment->Assign(read.get());
        attachment->SetOwner(&aDocument);
        attachment->SetdmMain(aDocument.dmMain());
        attachment->SetChanged(false);
        aDocument.FileAttachments()->Add(std::move(attachment));
    }
}

QString TBasicBusObjectFromJSON::BusSaveJSON(const TBasicBus &aObject)
{
    return QString::fromUtf8(BusSaveJSONText(aObject));
}

QByteArray TBasicBusObjectFromJSON::BusSaveJSONText(const TBasicBus &aObject)
{
    // Written piece by piece into one buffer: the keys keep their order.
    QByteArray body;
    // Only a size estimate to save reallocations: 2 documents and 1 service reserve 4096 * 4 =
    // 16384 bytes, and the buffer still grows if the text is longer.
    body.reserve(4096 * (1 + aObject.BusDocuments()->Count() + aObject.BusServices()->Count()));
    body += "{\"Bus\":";
    aObject.AppendJsonText(body, BusPrepared);
    body += ",\"Documents\":[";
    bool first = true;
    for (const TDatabaseItem *item : *aObject.BusDocuments()) {
        if (!first)
            body += ',';
        first = false;
        // Documents write themselves so that their files are included; services below use the
        // plain entry options. The cast relies on this list holding nothing but TBusDocument.
        body += static_cast<const TBusDocument *>(item)->SaveJSONText();
    }
    body += "],\"Services\":[";
    // Must be reset, or the services would start with a comma and the body would not be valid
    // JSON. With both lists empty the body ends in "Documents":[],"Services":[]}.
    first = true;
    for (const TDatabaseItem *item : *aObject.BusServices()) {
        if (!first)
            body += ',';
        first = false;
        item->AppendJsonText(body, BusEntryPrepared);
    }
    body += "]}";
    return body;
}

// Returns 0 for an exception, a failed outcome or a reply without a usable id. In the first two
// cases aAnswer is left untouched.
int TBasicBusObjectFromJSON::SetBus(const TBasicBus &aObject, TBusSaveAnswer *aAnswer)
{
    QByteArray reply;
    try {
        // The body goes as it was written, with no text copy of it on the way.
        reply = UpdateBytes(QStringLiteral("SetBus"), BusSaveJSONText(aObject));
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "SetBus failed:" << e.what();
        return 0;
    }
    if (LastOutcome() != TRestOutcome::Ok) {
        LogRestFailure(QStringLiteral("SetBus"), LastOutcome());
        return 0;
    }
    // Each missing level falls back to an empty value, so a reply without "result" gives an empty
    // array and, below, id 0.
    const QJsonArray result =
        ReadResultEnvelope(reply).Reply.value_or(QJsonObject()).value(QStringLiteral("result")).toArray();
    const QJsonValue first = result.at(0);
    // The id may come as text or as a number: " 17 " and 17 both give 17, while text that is no
    // number gives 0.
    const int id = static_cast<int>(first.isString() ? first.toString().trimmed().toLongLong() : first.toInteger());
    if (aAnswer) {
        aAnswer->Id = id;
        const QJsonObject entries = result.at(1).toObject();
        aAnswer->Documents = BusIntList(entries.value(QStringLiteral("Documents")));
        aAnswer->Services = BusIntList(entries.value(QStringLiteral("Services")));
        // Each element is itself a list, one for each document. Files is appended to while the
        // other lists are replaced, so aAnswer should come in fresh.
        for (const QJsonValue &files : entries.value(QStringLiteral("Files")).toArray())
            aAnswer->Files.append(BusIntList(files));
    }
    return id;
}

bool TBasicBusObjectFromJSON::DelBus(int aId)
{
    return DelObject(BusClassPath, aId);
}

std::unique_ptr<TBusTypeXBusDocTypeMgr> TBusTypeObjectFromJSON::GetBusType(int aId)
{
    std::unique_ptr<TBusTypeXBusDocTypeMgr> result = Create<TBusTypeXBusDocTypeMgr>();
    const QString text = GetObject(QStringLiteral("BusTypeXBusDoc.TBusTypeXBusDocTypeMgr"), aId);
    if (text.isEmpty())
        return result;
    try {
        // The new manager's own JSON is passed along as the defaults, so it has to be taken before
        // anything is read into result.
        result->FromJsonObject(
            BusJsonWithDefaults(BusObjectOf(text, QStringLiteral("TBusTypeXBusDocTypeMgr")), result->ToJsonObject()));
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "TBusTypeXBusDocTypeMgr" << aId << e.what();
        // Drops whatever was filled in before the exception, so no partly read rules remain.
        result->Clear();
    }
    const std::unique_ptr<TIntArrSimpleObj> ids =
        GetIdList(DboSchema, QStringLiteral("MAT_BusTypeXBusDocumentActionType_Get"),
                  StoredProcParamText({{QStringLiteral("BusType"), QString::number(aId)}}));
    // A null list is not raised here, unlike in BusIdList; the manager then simply gets no
    // document types from it.
    if (ids)
        for (const qint64 id : ids->FDynIntArray())
            result->AddDocType(static_cast<int>(id));
    result->SetChanged(false);
    return result;
}
