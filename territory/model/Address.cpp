/*
 * Implements postal addresses and the two dictionaries they refer to on top of a generic base that
 * stores properties in indexed arrays. The dictionary classes fix their kind and attach their own
 * database actions while being created. An address sizes its arrays, places owned objects in the
 * slots, and reaches them through typed getters. Loading from JSON refills those owned objects in
 * place, and most database calls are handed to the attached actions object.
 */
#include "territory/model/Address.h"

#include "core/objects/ClassRegistry.h"
#include "core/objects/GeoPoint.h"
#include "territory/model/DBClassesAddress.h"
#include "territory/model/TerritorialDivision.h"

#include <QJsonArray>
#include <QJsonDocument>

// The second argument repeats the direct base class from the header; the two must be kept in step.
IMPLEMENT_PERSISTENT_CLASS(TAddressType, TBasicParam, "Address")
IMPLEMENT_PERSISTENT_CLASS(TCompanyAddressOwnerType, TBasicParam, "Address")
IMPLEMENT_PERSISTENT_CLASS(TAddressTypeList, TBasicParamList, "Address")
IMPLEMENT_PERSISTENT_CLASS(TCompanyAddressOwnerTypeList, TBasicParamList, "Address")
IMPLEMENT_PERSISTENT_CLASS(TAddress, TDatabaseItem, "Address")

namespace {

// The creation arguments with the dictionary kind as the only parameter (whatever the caller
// gave), keeping an owner.
TCreateArgs OfKind(const TCreateArgs &aArgs, TBasicParamKind aKind)
{
    // The copy leaves the caller's arguments untouched. For an address type, kind 39, the result
    // is Params {39} without an owner and OwnerParams {39} with one.
    TCreateArgs args = aArgs;
    args.Kind = aArgs.Owner ? TCreateKind::OwnerParams : TCreateKind::Params;
    args.Params = TVariantArray{Variant(static_cast<int>(aKind))};
    return args;
}

QString Compact(const QJsonObject &aObject)
{
    // An empty object becomes the text "{}", not an empty string, so callers have to test the
    // object itself for emptiness.
    return QString::fromUtf8(QJsonDocument(aObject).toJson(QJsonDocument::Compact));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The two dictionaries

void TAddressType::AfterCreate(const TCreateArgs &aArgs)
{
    // The base is set up first, with the kind forced; then this class's own database actions are
    // attached and the entry is emptied. The other three dictionary classes follow the same order.
    TBasicParam::AfterCreate(OfKind(aArgs, bpkAddressType));
    SetDBActions(std::make_unique<TDBAddressType>(this));
    Clear();
}

bool TAddressType::CompanyAddressType_CanDel(int Id, TdmMain *dmMain)
{
    return TDBAddressType::CompanyAddressType_CanDel(Id, dmMain);
}

void TCompanyAddressOwnerType::AfterCreate(const TCreateArgs &aArgs)
{
    TBasicParam::AfterCreate(OfKind(aArgs, bpkCompanyAddressOwnerType));
    SetDBActions(std::make_unique<TDBCompanyAddressOwnerType>(this));
    Clear();
}

void TAddressTypeList::AfterCreate(const TCreateArgs &aArgs)
{
    // The same kind as in TAddressType, so the list and its entries refer to one dictionary.
    TBasicParamList::AfterCreate(OfKind(aArgs, bpkAddressType));
    SetDBActions(std::make_unique<TDBAddressTypeList>(this));
    Clear();
}

void TCompanyAddressOwnerTypeList::AfterCreate(const TCreateArgs &aArgs)
{
    TBasicParamList::AfterCreate(OfKind(aArgs, bpkCompanyAddressOwnerType));
    SetDBActions(std::make_unique<TDBCompanyAddressOwnerTypeList>(this));
    Clear();
}

// ---------------------------------------------------------------------------------------------
// TAddress

std::unique_ptr<TAddress> TAddress::CreateFromJSON(const QString &aText)
{
    // Held by a unique_ptr from the start, so an address that fails to parse is freed when the
    // exception leaves.
    std::unique_ptr<TAddress> address = Create<TAddress>();
    address->FromJsonStr(aText);
    return address;
}

void TAddress::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    if (Owner())
        SetdmMain(Owner()->dmMain());
    Clear();
    // Comes last, so a new address starts as unchanged whatever the steps before did to the flag.
    SetChanged(false);
}

void TAddress::InitPropertyArrays()
{
    // Each length is the closing enumerator of its index enum, here 4 strings, so an index added
    // before it enlarges the array by itself. The string array gets its length before the limits
    // of single strings are set; strDescription gets no limit here.
    SafeSetPropertyArrayLength(diptString, strCount);
    SetStringLength(strStreet, 100);
    SetStringLength(strZipCode, 10);
    SetStringLength(strGuidId, 200);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptPersistent, persCount);
}

void TAddress::CreateProperties()
{
    // The class given for a slot must match the cast in that slot's getter: the getters use
    // static_cast, which checks nothing at run time.
    CreateDatabaseItemProperty(TPlace::StaticClass(), itemPlace);
    CreateDatabaseItemProperty(TAddressType::StaticClass(), itemAddressType);
    CreateDatabaseItemProperty(TCompanyAddressOwnerType::StaticClass(), itemCompanyAddressOwnerType);
    CreatePersistentProperty(TGeoPoint::StaticClass(), persGeoPoint);
}

void TAddress::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBAddress>(this));
}

TPlace *TAddress::Place() const
{
    return static_cast<TPlace *>(GetDatabaseItemProperty(itemPlace));
}

TAddressType *TAddress::AddressType() const
{
    return static_cast<TAddressType *>(GetDatabaseItemProperty(itemAddressType));
}

TCompanyAddressOwnerType *TAddress::CompanyAddressOwnerType() const
{
    return static_cast<TCompanyAddressOwnerType *>(GetDatabaseItemProperty(itemCompanyAddressOwnerType));
}

TGeoPoint *TAddress::GeoPoint() const
{
    return static_cast<TGeoPoint *>(GetPersistentProperty(persGeoPoint));
}

void TAddress::FromJsonObject(const QJsonObject &aJson)
{
    TDatabaseItem::FromJsonObject(aJson);
    // The enum values double as positions in this JSON array, so reordering TDatabaseItemIndex
    // would change how stored text is read. A missing array or position yields an undefined value,
    // which the code below treats as empty.
    const QJsonArray items = aJson.value(QStringLiteral("fDatabaseItemProperties")).toArray();
    // The place is read from its own text; an empty place object leaves the place empty.
    Place()->Clear();
    const QJsonValue place = items.at(itemPlace);
    // The place may arrive as a JSON string holding its text or as a nested object. Emptiness is
    // judged by the form it came in, since a nested empty object has already turned into "{}"
    // here.
    const QString placeText = place.isString() ? place.toString() : Compact(place.toObject());
    if (place.isString() ? !placeText.isEmpty() : !place.toObject().isEmpty())
        Place()->Assign(TPlace::CreateFromJSON(placeText).get());
    for (const int ix : {int(itemAddressType), int(itemCompanyAddressOwnerType)}) {
        TDatabaseItem *entry = GetDatabaseItemProperty(ix);
        // Cleared before the check, so a missing or empty object leaves no value from an earlier
        // load.
        entry->Clear();
        const QJsonObject json = items.at(ix).toObject();
        if (!json.isEmpty()) {
            // The kind is asked for after Clear, so Clear must leave it intact. The JSON goes into
            // a temporary of that kind and is then assigned, which keeps the owned entry itself in
            // place, and pointers handed out by the getters stay valid.
            const std::unique_ptr<TBasicParam> read = TBasicParam::New(static_cast<TBasicParam *>(entry)->Kind());
            read->FromJsonObject(json);
            entry->Assign(read.get());
        }
    }
    // Unlike the place, any object counts here, even an empty one; a null, missing or otherwise
    // typed value clears the point.
    const QJsonValue point = aJson.value(QStringLiteral("fPersistentProperties")).toArray().at(persGeoPoint);
    if (point.isObject())
        GeoPoint()->Assign(TGeoPoint::CreateFromJSON(Compact(point.toObject())).get());
    else
        GeoPoint()->Clear();
}

bool TAddress::DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain)
{
    // Deletes by the Id and Guid passed in, not by this address's own values.
    return RequireDBActions().DeleteFromDatabase(Id, Guid, dmMain);
}

bool TAddress::ReadFromDatabase(int id)
{
    return RequireDBActions().ReadFromDatabase(this, id);
}

bool TAddress::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TAddress::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

bool TAddress::UpdateGuid(int id, const QString &Guid, TdmMain *dmMain)
{
    // Goes to the static function directly, so it needs neither an address nor attached actions.
    return TDBAddress::UpdateGuid(id, Guid, dmMain);
}

void RegisterAddressClasses()
{
    RegisterTerritorialDivisionClasses();
    // The list holds pointers because an initializer list cannot hold references; the class
    // descriptions themselves are not copied.
    for (const TMetaClass *cls :
         {&TAddress::StaticClass(), &TAddressTypeList::StaticClass(), &TCompanyAddressOwnerTypeList::StaticClass(),
          &TAddressType::StaticClass(), &TCompanyAddressOwnerType::StaticClass()})
        RegisterClass(*cls);
}
