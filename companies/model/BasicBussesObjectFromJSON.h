#pragma once

#include "core/rest/ObjectFromJSON.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class TBasicBus;
class TBusDocument;
class TBusService;
class TBusTypeXBusDocTypeMgr;

// What "SetBus" answered: the vehicle's id (0: not saved) and, in the order they were sent, the
// ids of the documents, of their files and of the services (0 for one deleted).
struct TBusSaveAnswer
{
    int Id = 0;
    QList<int> Documents;
    QList<QList<int>> Files;
    QList<int> Services;
};

// The vehicle's REST client: a vehicle read with its documents (with their files) and services,
// written in one "SetBus" request, deleted.
class TBasicBusObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // A new vehicle: the one stored under aId with its lists, empty when the server has none.
    // Raises EBusReadError when the server could not be asked or a list could not be read.
    [[nodiscard]] std::unique_ptr<TBasicBus> GetBasicBus(int aId);
    [[nodiscard]] std::unique_ptr<TBusDocument> GetBasicBusDocuments(int aId);
    [[nodiscard]] std::unique_ptr<TBusService> GetBasicBusServices(int aId);
    // The "SetBus" body: "Bus" (the vehicle with its parking place, without lists), "Documents"
    // (each with "FileAttachmentList") and "Services".
    static QString BusSaveJSON(const TBasicBus &aObject);
    // The same body as the UTF-8 bytes that are sent.
    static QByteArray BusSaveJSONText(const TBasicBus &aObject);
    // Element 0 of the answer's "result" as the id (0 when the call failed); the entries' ids
    // from element 1 when the server sent them.
    [[nodiscard]] int SetBus(const TBasicBus &aObject, TBusSaveAnswer *aAnswer = nullptr);
    [[nodiscard]] bool DelBus(int aId);

private:
    QList<qint64> BusIdList(const QString &aProcedure, const QString &aParams);
    void AddBusAttachments(TBusDocument &aDocument);
};

// The vehicle-type rules' REST client.
class TBusTypeObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;
    // The rules of vehicle type aId ("GetObject", then "MAT_BusTypeXBusDocumentActionType_Get");
    // an empty manager when the server has none.
    [[nodiscard]] std::unique_ptr<TBusTypeXBusDocTypeMgr> GetBusType(int aId);
};

// A failed vehicle read: the server not asked, an error answer, a list that could not be read.
class EBusReadError : public Exception
{
public:
    using Exception::Exception;
};
