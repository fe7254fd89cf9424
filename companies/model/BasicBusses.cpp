/*
 * Holds a transport company's vehicle with its parking place, service entries and documents, and
 * moves them between JSON, memory and the database actions objects. Values sit in typed property
 * arrays indexed by each class's enums; InitPropertyArrays sizes these and CreateProperties fills
 * the slots for sub-items and lists, on which the casting accessors rely. Reading JSON is
 * additive: typed arrays first, then the sub-item, then the dictionary name, while absent data
 * leaves present values alone. A full save body clears the vehicle, rebuilds it and its lists
 * through temporary items, and writes it last. Reads, writes and deletes are handed to the actions
 * object each item creates for itself.
 */
#include "companies/model/BasicBusses.h"

#include "companies/model/BusTypeXBusDoc.h"
#include "companies/model/DBClassesBasicBus.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/ClassRegistry.h"
#include "core/util/JSONFieldReader.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/dataset/DataSet.h"
#include "territory/model/RoadPoint.h"

#include <QJsonArray>
#include <QJsonDocument>

// The last argument is the prefix of the qualified names ("BasicBusses.TBusService") that
// RegisterBasicBussesClasses documents, so it is part of the name a class is looked up by.
IMPLEMENT_PERSISTENT_CLASS(TBusService, TDatabaseItem, "BasicBusses")
IMPLEMENT_PERSISTENT_CLASS(TBusDocument, TDatabaseItem, "BasicBusses")
IMPLEMENT_PERSISTENT_CLASS(TBusTowingTypeList, TBasicParamList, "BasicBusses")
IMPLEMENT_PERSISTENT_CLASS(TBasicBus, TDatabaseItem, "BasicBusses")

namespace {

// Declared ahead because the two functions call each other: arrays may hold objects, and objects
// may hold arrays.
bool CompleteBusJson(QJsonObject &aJson, const QJsonObject &aDefaults);

// aArray's objects completed from aDefaults' objects at the same places and its tail taken from
// aDefaults; false when nothing was lacking (aArray left untouched).
bool CompleteBusArray(QJsonArray &aArray, const QJsonArray &aDefaults)
{
    // Elements that are present win and only the tail is filled: [5, 7] against [0, 0, 0, 0]
    // becomes [5, 7, 0, 0]. An aArray longer than aDefaults keeps its extra elements.
    bool completed = false;
    for (qsizetype i = 0; i < aArray.size() && i < aDefaults.size(); ++i) {
        const QJsonValue element = aArray.at(i);
        const QJsonValue defaults = aDefaults.at(i);
        // A scalar, a nested array or a null inside the array stays as received; unlike an
        // object's key, a null element is not replaced, since its position already counts as
        // filled.
        if (!element.isObject() || !defaults.isObject())
            continue;
        // toObject gives a separate copy, so the completed object has to be stored back, and that
        // happens only if something was added to it.
        QJsonObject object = element.toObject();
        if (CompleteBusJson(object, defaults.toObject())) {
            aArray[i] = object;
            completed = true;
        }
    }
    // Starts at the array's own length, so the appended defaults land at the same indexes they
    // have in aDefaults. The positions matter because typed arrays are addressed by enum index.
    for (qsizetype i = aArray.size(); i < aDefaults.size(); ++i) {
        aArray.append(aDefaults.at(i));
        completed = true;
    }
    return completed;
}

// BusJsonWithDefaults in place: false when aJson lacked nothing, so that a complete object (the
// usual reply) is looked through without being copied.
bool CompleteBusJson(QJsonObject &aJson, const QJsonObject &aDefaults)
{
    bool completed = false;
    // Walks the defaults and not aJson, so inserting into aJson cannot disturb this iterator, and
    // keys unknown to the defaults pass through untouched.
    for (auto it = aDefaults.constBegin(); it != aDefaults.constEnd(); ++it) {
        const QString key = it.key();
        const auto found = aJson.constFind(key);
        // A null value counts as missing: {"a": null} with the default {"a": 3} becomes {"a": 3}.
        if (found == aJson.constEnd() || found.value().isNull()) {
            aJson.insert(key, it.value());
            completed = true;
            continue;
        }
        const QJsonValue defaults = it.value();
        // Below a key only arrays are completed further. An object or scalar that is present is
        // kept whole, even when the default has another type.
        if (!found.value().isArray() || !defaults.isArray())
            continue;
        QJsonArray array = found.value().toArray();
        // Storing back replaces the value under the same key; a complete array skips this and
        // leaves aJson unshared and unmodified.
        if (CompleteBusArray(array, defaults.toArray())) {
            aJson.insert(key, array);
            completed = true;
        }
    }
    return completed;
}

} // namespace

QJsonObject BusJsonWithDefaults(const QJsonObject &aJson, const QJsonObject &aDefaults)
{
    // The copy shares its data with aJson until the first insert, so a complete input costs no
    // deep copy and the caller's object is never altered.
    QJsonObject result = aJson;
    CompleteBusJson(result, aDefaults);
    return result;
}

namespace {

// The sub-item's JSON read into it; what the JSON lacks keeps the sub-item's values.
void ReadBusSubItem(TDatabaseItem *aSubItem, const QJsonValue &aJson)
{
    // A missing, null or wrongly typed JSON value leaves the sub-item exactly as it was.
    if (!aSubItem || !aJson.isObject())
        return;
    aSubItem->ReadJsonKeeping(aJson.toObject());
}

// Element 0 of the item JSON's sub-items: the entry's dictionary entry, or the vehicle's parking
// place.
QJsonValue BusFirstSubItemJson(const QJsonObject &aJson)
{
    // A missing key gives an empty array, and at(0) beyond its end gives an undefined value
    // instead of failing, so callers need to test isObject() before using the result.
    return aJson.value(QStringLiteral("fDatabaseItemProperties")).toArray().at(0);
}

// A dictionary entry named by id only gets its name from the dictionary when it is known there.
void NameBusParam(TBasicParam *aParam, int aId, TBasicParamKind aKind)
{
    // Ids of zero or below mean no dictionary entry is named, so whatever the sub-item's own JSON
    // supplied stays.
    if (!aParam || aId <= 0)
        return;
    // A matching id with a name already came with the JSON; this saves the dictionary lookup.
    if (aParam->Id() == aId && !aParam->Name().isEmpty())
        return;
    try {
        // Copies the known entry into the item's own sub-item, so the dictionary's object stays
        // separate. A lookup that throws is treated like an unknown id and does not stop the JSON
        // from being read.
        if (TBasicParam *known = FindBasicParam(aId, aKind)) {
            aParam->Assign(known);
            return;
        }
    } catch (const std::exception &) {
        // Without the dictionary the entry keeps just its id.
    }
    aParam->SetId(aId);
}

TDatabaseItem *BusOwnerOf(const TCreateArgs &aArgs)
{
    return aArgs.Owner;
}

void CopyMilageFromBus(TDatabaseItem &aItem, int aMilageIndex)
{
    // With no owner, or an owner that is not a vehicle, the cast yields null and the mileage stays
    // as it is. The index is a parameter because each item class has its own integer enum.
    if (const auto *bus = dynamic_cast<const TBasicBus *>(aItem.Owner()))
        aItem.SetIntegerProperty(aMilageIndex, bus->CurrentMilage());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TBusService

void TBusService::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    // An item created inside a vehicle takes over the vehicle's data module; one created without
    // an owner keeps what the base class gave it.
    if (TDatabaseItem *owner = BusOwnerOf(aArgs))
        SetdmMain(owner->dmMain());
}

void TBusService::InitPropertyArrays()
{
    // The closing enumerator of each enum is the array's length. A new property belongs just
    // before it: inserting one earlier would shift the indexes of those after it, and with them
    // the positions in the JSON's typed arrays.
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
}

void TBusService::CreateProperties()
{
    // The parameter fixes the dictionary kind of the sub-item. BusServiceType() casts this slot
    // without a check, so the class created here must remain TBasicParam or a descendant.
    CreateDatabaseItemProperty(TBasicParam::StaticClass(), itemBusServiceType, this,
                               TVariantArray{Variant(static_cast<int>(bpkBusServiceType))});
}

void TBusService::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBusService>(this));
}

TBasicParam *TBusService::BusServiceType() const
{
    return static_cast<TBasicParam *>(GetDatabaseItemProperty(itemBusServiceType));
}

void TBusService::Init()
{
    CopyMilageFromBus(*this, intCurrentMilage);
}

void TBusService::FromJsonObject(const QJsonObject &aJson)
{
    // What the JSON lacks keeps the item's values.
    ReadJsonKeeping(aJson);
    // The order matters: ReadJsonKeeping has already filled BusServiceType_ID, which the name
    // lookup below needs. The kind is set after the sub-item's JSON, so a kind carried by that
    // JSON cannot prevail.
    ReadBusSubItem(BusServiceType(), BusFirstSubItemJson(aJson));
    BusServiceType()->SetKind(bpkBusServiceType);
    NameBusParam(BusServiceType(), BusServiceType_ID(), bpkBusServiceType);
}

bool TBusService::ReadFromDatabase(int Id)
{
    // Read into a fresh item, taken over only when the read succeeds.
    const std::unique_ptr<TBusService> read = Create<TBusService>();
    // This item's actions object fills the temporary one; a failed read returns before Assign, so
    // the present values survive.
    if (!RequireDBActions().ReadFromDatabase(read.get(), Id))
        return false;
    Assign(read.get());
    return true;
}

bool TBusService::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TBusService::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

bool TBusService::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, dmMain);
}

bool TBusService::DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, Guid, dmMain);
}

// ---------------------------------------------------------------------------------------------
// TBusDocument

void TBusDocument::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    if (TDatabaseItem *owner = BusOwnerOf(aArgs))
        SetdmMain(owner->dmMain());
}

void TBusDocument::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TBusDocument::CreateProperties()
{
    CreateDatabaseItemProperty(TBasicParam::StaticClass(), itemBusDocumentActionType, this,
                               TVariantArray{Variant(static_cast<int>(bpkBusDocumentActionType))});
    // The list is a TAttachmentsList because FileAttachments() casts to that type unchecked. It
    // gets the same reference type, 5, that AddFileAttachment sets on each new file.
    AddObjectList(TFileAttachment::StaticClass(), listFileAttachments,
                  std::make_unique<TAttachmentsList>(AttachmentRefType));
}

void TBusDocument::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBusDocument>(this));
}

TBasicParam *TBusDocument::BusDocumentActionType() const
{
    return static_cast<TBasicParam *>(GetDatabaseItemProperty(itemBusDocumentActionType));
}

TAttachmentsList *TBusDocument::FileAttachments() const
{
    return static_cast<TAttachmentsList *>(GetObjectListProperty(listFileAttachments));
}

void TBusDocument::Init()
{
    CopyMilageFromBus(*this, intCurrentMilage);
}

int TBusDocument::FileAttachmentCount() const
{
    return FileAttachments()->Count();
}

TFileAttachment *TBusDocument::AddFileAttachment(const QString &AFileName)
{
    std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(this));
    attachment->SetRefType(AttachmentRefType);
    attachment->SetName(AFileName);
    attachment->SetdmMain(dmMain());
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. The list owns
    // the file from then on, so the returned pointer is valid only while the file stays in the
    // list.
    TFileAttachment *added = attachment.get();
    FileAttachments()->Add(std::move(attachment));
    SetChanged(true);
    return added;
}

void TBusDocument::ClearDeleted()
{
    ClearObjectListDeleted(listFileAttachments);
}

QJsonObject TBusDocument::SaveToJSON() const
{
    // Built by parsing the text the save sends, so there is a single place that decides the
    // content. Text that does not parse would give an empty object.
    return QJsonDocument::fromJson(SaveJSONText()).object();
}

QByteArray TBusDocument::SaveJSONText() const
{
    return DocumentWithFilesJSON(*this, *FileAttachments());
}

void TBusDocument::FromJsonObject(const QJsonObject &aJson)
{
    // What the JSON lacks keeps the item's values.
    ReadJsonKeeping(aJson);
    // Same sequence as for a service: the typed arrays supply the id, the sub-item's JSON is read,
    // the kind is forced, and the dictionary name comes last.
    ReadBusSubItem(BusDocumentActionType(), BusFirstSubItemJson(aJson));
    BusDocumentActionType()->SetKind(bpkBusDocumentActionType);
    NameBusParam(BusDocumentActionType(), BusDocumentActionType_ID(), bpkBusDocumentActionType);
    const QJsonValue list = aJson.value(QStringLiteral("FileAttachmentList"));
    // Without the list the present files stay. An array, even an empty one, replaces them.
    if (!list.isArray())
        return;
    FileAttachments()->Clear();
    for (const QJsonValue &element : list.toArray()) {
        if (!element.isObject())
            throw EConvertError(QStringLiteral("%1: FileAttachmentList holds a non-object").arg(ClassName()));
        std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(this));
        // The document's data module is set after loading, so the file ends up with it whatever
        // loading did.
        attachment->LoadFromJSON(element.toObject());
        attachment->SetdmMain(dmMain());
        FileAttachments()->Add(std::move(attachment));
    }
}

bool TBusDocument::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TBusDocument::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TBusDocument::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

bool TBusDocument::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, dmMain);
}

bool TBusDocument::DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, Guid, dmMain);
}

// ---------------------------------------------------------------------------------------------
// lists

TBusService *TBusServiceList::GetFirstBusServiceByTypeId(int ABusServiceTypeId) const
{
    // Goes in list order, so with several services of one type the earliest in the list is
    // returned.
    for (int i = 0; i < Count(); ++i)
        if (Service(i)->BusServiceType_ID() == ABusServiceTypeId)
            return Service(i);
    return nullptr;
}

std::unique_ptr<TBusTowingTypeList> TBusTowingTypeList::New()
{
    return Create<TBusTowingTypeList>(TVariantArray{Variant(static_cast<int>(bpkBusTowingType))});
}

void TBusTowingTypeList::AfterCreate(const TCreateArgs &aArgs)
{
    // Always the vehicle categories, whatever kind it was created with.
    TCreateArgs args = aArgs;
    // The caller's arguments are constant, so a copy is changed. Plain creation becomes Params and
    // Owner becomes OwnerParams, so that the base class is told there are parameters to use; the
    // other kinds pass unchanged, with their parameters replaced.
    args.Params = TVariantArray{Variant(static_cast<int>(bpkBusTowingType))};
    if (args.Kind == TCreateKind::Plain)
        args.Kind = TCreateKind::Params;
    else if (args.Kind == TCreateKind::Owner)
        args.Kind = TCreateKind::OwnerParams;
    TBasicParamList::AfterCreate(args);
}

// ---------------------------------------------------------------------------------------------
// TBasicBus

void TBasicBus::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    // The vehicle type survives Clear: lists requery by it.
    SetProtectIntPropertyIndex(intBusType);
}

void TBasicBus::CreateDBActions()
{
    // Goes through a virtual method so that a derived vehicle can supply its own actions object by
    // overriding CreateBusDBActions alone.
    CreateBusDBActions();
}

void TBasicBus::CreateBusDBActions()
{
    SetDBActions(std::make_unique<TDBBasicBus>(this));
}

void TBasicBus::CreateProperties()
{
    // The services get a TBusServiceList, as BusServices() casts to it; the documents use an
    // ordinary list, and Document() casts the single element instead.
    CreateDatabaseItemProperty(TRoadPoint::StaticClass(), itemRoadPoint);
    AddObjectList(TBusService::StaticClass(), listBusServices, std::make_unique<TBusServiceList>());
    CreateObjectList(TBusDocument::StaticClass(), listBusDocuments);
}

TRoadPoint *TBasicBus::RoadPoint() const
{
    return static_cast<TRoadPoint *>(GetDatabaseItemProperty(itemRoadPoint));
}

TBusServiceList *TBasicBus::BusServices() const
{
    return static_cast<TBusServiceList *>(GetObjectListProperty(listBusServices));
}

QString TBasicBus::VehiclesTypeName(int AVehicleType)
{
    switch (AVehicleType) {
    case 1:
        return QStringLiteral("Autobusy");
    case 2:
        return QStringLiteral("Taksówki");
    case 3:
        return QStringLiteral("Inne pojazdy");
    case 4:
        return QStringLiteral("Ciężarówki");
    case 5:
        return QStringLiteral("Pojazdy OSK");
    case 6:
        return QStringLiteral("Pojazdy holowane");
    case 7:
        return QStringLiteral("Pojazdy");
    case 8:
        return QStringLiteral("Pojazdy oś. rehabilitacji");
    default:
        return QString();
    }
}

void TBasicBus::Clear()
{
    // The flag is reset after the clearing, so the vehicle ends unchanged whatever the clearing
    // did to it.
    TDatabaseItem::Clear();
    SetChanged(false);
}

bool TBasicBus::AnyChanged() const
{
    // Asks the vehicle and its parking place; this method does not itself go through the services
    // and documents.
    return Changed() || RoadPoint()->Changed();
}

void TBasicBus::ClearDeleted()
{
    ClearObjectListDeleted(listBusServices);
    ClearObjectListDeleted(listBusDocuments);
}

void TBasicBus::FromJsonObject(const QJsonObject &aJson)
{
    // What the JSON lacks keeps the vehicle's values, its parking place's too.
    ReadJsonKeeping(aJson);
    // A new point is built from the JSON and then assigned over the present one. Completing the
    // JSON from the present point first keeps what it lacks; otherwise Assign would bring in a new
    // point's defaults.
    const QJsonValue point = BusFirstSubItemJson(aJson);
    if (point.isObject()) {
        const std::unique_ptr<TRoadPoint> read =
            TRoadPoint::CreateFromJSON(BusJsonWithDefaults(point.toObject(), RoadPoint()->ToJsonObject()));
        RoadPoint()->Assign(read.get());
    }
}

bool TBasicBus::WriteToDatabaseFromJSON(const QString &AObj)
{
    // The class name is handed to the parser along with the text; the object overload does the
    // rest.
    return WriteToDatabaseFromJSON(ParseJsonObjectText(AObj, ClassName()));
}

bool TBasicBus::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // Clearing comes first so that earlier content does not mix with the body's. Without a "Bus"
    // object the vehicle goes on with cleared fields and its protected BusType.
    Clear();
    const QJsonValue bus = AObj.value(QStringLiteral("Bus"));
    if (bus.isObject()) {
        // Read into a fresh vehicle, so keys the body lacks take a new vehicle's values and not
        // those of the vehicle being overwritten.
        const std::unique_ptr<TBasicBus> read = Create<TBasicBus>();
        read->FromJsonObject(bus.toObject());
        Assign(read.get());
    }
    // Shared by both lists; aClass decides what is created. A missing list converts to an empty
    // array and adds nothing, while a non-object element throws before anything is written.
    const auto append = [this](const QJsonValue &aList, TDatabaseItemList *aTarget, const TMetaClass &aClass) {
        for (const QJsonValue &element : aList.toArray()) {
            if (!element.isObject())
                throw EConvertError(QStringLiteral("%1: a list element is not an object").arg(ClassName()));
            // Create returns a pointer to a more general type, so ownership is released and taken
            // up again at once under the item type. The element is read without an owner, then
            // copied into a second item that belongs to this vehicle.
            std::unique_ptr<TDatabaseItem> read(static_cast<TDatabaseItem *>(aClass.Create().release()));
            read->FromJsonObject(element.toObject());
            std::unique_ptr<TDatabaseItem> owned(static_cast<TDatabaseItem *>(aClass.Create(this).release()));
            owned->Assign(read.get());
            // Set after Assign, so the owner and data module are this vehicle's whatever the
            // copying did to them.
            owned->SetOwner(this);
            owned->SetdmMain(dmMain());
            aTarget->Add(std::move(owned));
        }
    };
    append(AObj.value(QStringLiteral("Documents")), BusDocuments(), TBusDocument::StaticClass());
    append(AObj.value(QStringLiteral("Services")), BusServices(), TBusService::StaticClass());
    // Reached only once the vehicle and both lists have been read completely.
    return WriteToDatabase();
}

bool TBasicBus::CanDeleteFromDatabase(TObject *ASource)
{
    try {
        // A source that is not a client data set, or has no "ID" column, refuses the deletion
        // without a message; the message is kept for a vehicle that the check itself rejects.
        const auto *rows = dynamic_cast<TClientDataSet *>(ASource);
        if (!rows || !rows->FindField(QStringLiteral("ID")))
            return false;
        if (!CanDeletedBus(rows->FieldByName(QStringLiteral("ID")).AsInteger(), dmMain())) {
            UserMessages().ShowError(CannotDeleteMessage);
            return false;
        }
        return true;
    } catch (const std::exception &) {
        // A check that fails counts as a refusal, so an error never lets a deletion through.
        return false;
    }
}

bool TBasicBus::CanDeletedBus(int Id, TdmMain *dmMain)
{
    return TDBBasicBus::CanDeletedBus(Id, dmMain);
}

bool TBasicBus::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TBasicBus::ReadBaseFromDatabase(int Id)
{
    return RequireDBActions().ReadBaseFromDatabase(this, Id);
}

bool TBasicBus::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TBasicBus::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

bool TBasicBus::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, dmMain);
}

bool TBasicBus::DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, Guid, dmMain);
}

// ---------------------------------------------------------------------------------------------

TFileAttachment *TBusDocumentFileAttachmentManager::GetItem(int AIndex)
{
    return static_cast<TFileAttachment *>(fDocument->FileAttachments()->Items(AIndex));
}

void TBusDocumentFileAttachmentManager::DeleteItem(int AIndex)
{
    // The document is passed along with its list; the editor's index is the index in that list.
    DeleteFromList(*fDocument->FileAttachments(), AIndex, fDocument);
}

TFileAttachment *TBusDocumentFileAttachmentManager::Add(const QString &AName)
{
    // Adding through the document gives the file its reference type and data module and marks the
    // document changed.
    return fDocument->AddFileAttachment(AName);
}

int TBusDocumentFileAttachmentManager::Count()
{
    return fDocument->FileAttachmentCount();
}

void RegisterBasicBussesClasses()
{
    RegisterClass(TBusService::StaticClass());
    RegisterClass(TBusDocument::StaticClass());
    RegisterClass(TBusTowingTypeList::StaticClass());
    RegisterClass(TBasicBus::StaticClass());
    // The classes linking vehicle types to document types are registered here too, so callers need
    // one call for both groups.
    RegisterBusTypeXBusDocClasses();
}
