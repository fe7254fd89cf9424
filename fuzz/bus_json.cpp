// A vehicle's, vehicle document's and vehicle service's object JSON as the server answers them
// (with defaults for what they lack), the document's files included: any text must build the item
// or raise the conversion error; never crash. What is read builds a save body again.
#include "companies/model/BasicBusses.h"
#include "companies/model/BasicBussesObjectFromJSON.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "platform/exceptions/Exceptions.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        RegisterFileAttachmentClasses();
        RegisterBasicBussesClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize)));
    if (!document.isObject())
        return 0;
    const QJsonObject json = document.object();
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    try {
        bus->FromJsonObject(json);
    } catch (const Exception &) {
    }
    try {
        std::unique_ptr<TBusDocument> read = Create<TBusDocument>();
        read->FromJsonObject(json);
        std::unique_ptr<TBusDocument> owned = Create<TBusDocument>(static_cast<TDatabaseItem *>(bus.get()));
        owned->Assign(read.get());
        bus->BusDocuments()->Add(std::move(owned));
    } catch (const Exception &) {
    }
    try {
        std::unique_ptr<TBusService> read = Create<TBusService>();
        read->FromJsonObject(json);
        std::unique_ptr<TBusService> owned = Create<TBusService>(static_cast<TDatabaseItem *>(bus.get()));
        owned->Assign(read.get());
        bus->BusServices()->Add(std::move(owned));
    } catch (const Exception &) {
    }
    const QString body = TBasicBusObjectFromJSON::BusSaveJSON(*bus);
    if (!QJsonDocument::fromJson(body.toUtf8()).isObject())
        __builtin_trap();
    static_cast<void>(bus->Clone());
    return 0;
}
