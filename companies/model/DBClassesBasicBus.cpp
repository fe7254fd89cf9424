/*
 * Moves a vehicle between memory and the server as one unit, with its documents, their files and
 * its services. Reading goes through a temporary vehicle that is copied over the caller's; writing
 * sends the whole object and then copies the answered ids back into the same lists by position.
 * Saving, reading and deleting use the REST client of the current user, while the delete check and
 * the count go through the data module passed in.
 */
#include "companies/model/DBClassesBasicBus.h"

#include "companies/model/BasicBusses.h"
#include "companies/model/BasicBussesObjectFromJSON.h"
#include "core/app/MainDM.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The ids the server gave the entries, in the order they were sent; the ones it deleted (0)
// leave the lists afterwards.
void ApplyBusSaveAnswer(TBasicBus &aBus, const TBusSaveAnswer &aAnswer)
{
    // Pairing is by index, so the lists must not be reordered or trimmed between the send and this
    // point. The loop stops at the shorter side; entries beyond it keep their id and changed flag.
    TDatabaseItemList *documents = aBus.BusDocuments();
    for (int i = 0; i < documents->Count() && i < aAnswer.Documents.size(); ++i) {
        auto *document = static_cast<TBusDocument *>(documents->Items(i));
        document->SetId(aAnswer.Documents.at(i));
        document->SetBus_ID(aBus.Id());
        const QList<int> files = aAnswer.Files.value(i);
        // Counts answer slots rather than list positions. With files of id 5, id 0 marked deleted,
        // and id 0 new, an answer of 5, 9 gives the third file 9, because the second takes no
        // slot.
        int sent = 0;
        for (TDatabaseItem *item : *document->FileAttachments()) {
            // The save sent every file but one never stored and already deleted.
            if (item->Id() == 0 && item->Deleted())
                continue;
            // A stored file marked deleted keeps its id but still uses up its slot below, so the
            // files after it stay aligned.
            if (sent < files.size() && !item->Deleted())
                item->SetId(files.at(sent));
            ++sent;
            item->SetChanged(false);
        }
        document->ClearDeleted();
        document->SetChanged(false);
    }
    TBusServiceList *services = aBus.BusServices();
    for (int i = 0; i < services->Count() && i < aAnswer.Services.size(); ++i) {
        services->Service(i)->SetId(aAnswer.Services.at(i));
        services->Service(i)->SetBus_ID(aBus.Id());
        services->Service(i)->SetChanged(false);
    }
    // Runs after both loops, since removing entries earlier would shift the indexes. If either
    // count differs, say 3 documents and 2 ids, entries marked deleted stay in the vehicle's
    // lists.
    if (aAnswer.Documents.size() == documents->Count() && aAnswer.Services.size() == services->Count())
        aBus.ClearDeleted();
}

} // namespace

bool TDBBasicBus::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *bus = dynamic_cast<TBasicBus *>(AOwner);
    if (!bus)
        return false;
    std::unique_ptr<TBasicBus> read;
    try {
        read = CurrentUserClient<TBasicBusObjectFromJSON>()->GetBasicBus(id);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "Nie udało się odczytać pojazdu." << id << e.what();
        return false;
    }
    // Reached after a successful read, so a failed call cannot leave the vehicle half emptied.
    bus->Clear();
    bus->Assign(read.get());
    bus->SetChanged(false);
    return true;
}

bool TDBBasicBus::WriteToDatabase(TObject *aOwner)
{
    auto *bus = dynamic_cast<TBasicBus *>(aOwner);
    if (!bus)
        return false;
    TBusSaveAnswer answer;
    const int id = CurrentUserClient<TBasicBusObjectFromJSON>()->SetBus(*bus, &answer);
    if (id <= 0)
        return false;
    // Must precede the answer's ids, because documents and services copy their Bus_ID from the
    // vehicle.
    bus->SetId(id);
    ApplyBusSaveAnswer(*bus, answer);
    bus->SetChanged(false);
    return true;
}

bool TDBBasicBus::WriteToDatabase(TObject *aOwner, int &, const QString &)
{
    // The result index is left untouched; callers find the new id on the vehicle itself.
    return WriteToDatabase(aOwner);
}

bool TDBBasicBus::DeleteFromDatabase(TObject *, int id, TdmMain *)
{
    return CurrentUserClient<TBasicBusObjectFromJSON>()->DelBus(id);
}

bool TDBBasicBus::DeleteFromDatabase(TObject *AOwner, int id, const QString &, TdmMain *dmMain)
{
    return DeleteFromDatabase(AOwner, id, dmMain);
}

bool TDBBasicBus::CanDeletedBus(int aBusId, TdmMain *dmMain)
{
    const QString answer =
        RequireDataModule(dmMain).StoredFunc(DboSchema, QStringLiteral("Mat_Bus_CanBusDelete"),
                                             StoredProcParamText({{QStringLiteral("BusId"), QString::number(aBusId)}}));
    bool ok = false;
    const int held = answer.trimmed().toInt(&ok);
    return (ok ? held : 0) == 0;
}

int TDBBasicBus::BusCount(TdmMain *dmMain, int aTypeId, int aCompanyId, const QString &aSearch)
{
    try {
        QJsonArray params;
        params.append(StoredProcParamText({{QStringLiteral("Type"), TdmMain::IntToStrInParam(aTypeId, 0)}}));
        params.append(StoredProcParamText({{QStringLiteral("Company_ID"), TdmMain::IntToStrInParam(aCompanyId, 0)}}));
        params.append(StoredProcParamText({{QStringLiteral("search"), TdmMain::StrToStrInParam(aSearch, QString())}}));
        const QString body = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("params"), params}}).toJson(QJsonDocument::Compact));
        // A result of 0 means either no match or a failed call whose message was shown.
        return RequireDataModule(dmMain).Module()->GetInteger(QStringLiteral("BusCount"), body);
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
        return 0;
    }
}
