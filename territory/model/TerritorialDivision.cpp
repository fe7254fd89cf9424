/*
 * Models an administrative hierarchy in which a record owns full copies of the levels above it as
 * sub-items, held in typed property arrays. InitPropertyArrays sizes the arrays, CreateProperties
 * fills the slots and CreateDBActions attaches the object that does the server work; accessors
 * then cast the slots without checks. JSON comes in through FromJsonObject, which recurses through
 * the sub-items. The FromRemote methods tie an in-memory record to a stored one: they look up an
 * Id, resolve the parent levels if needed, look up again by name, and finally write a new record.
 * The static functions forward to the action classes.
 */
#include "territory/model/TerritorialDivision.h"

#include "core/objects/ClassRegistry.h"
#include "core/objects/GeoPoint.h"
#include "core/objects/ItemTraits.h"
#include "core/util/JSONFieldReader.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "territory/model/DBClassesTerritorialDivision.h"
#include "territory/model/DriverStreet.h"

#include <QJsonArray>
#include <QJsonDocument>

IMPLEMENT_ABSTRACT_PERSISTENT_CLASS(TTerritorialDivisionItem, TDatabaseItem, "TerritorialDivision")
IMPLEMENT_PERSISTENT_CLASS(TCountry, TTerritorialDivisionItem, "TerritorialDivision")
IMPLEMENT_PERSISTENT_CLASS(TProvince, TTerritorialDivisionItem, "TerritorialDivision")
IMPLEMENT_PERSISTENT_CLASS(TDistrict, TTerritorialDivisionItem, "TerritorialDivision")
IMPLEMENT_PERSISTENT_CLASS(TBoroughType, TTerritorialDivisionItem, "TerritorialDivision")
IMPLEMENT_PERSISTENT_CLASS(TBorough, TTerritorialDivisionItem, "TerritorialDivision")
IMPLEMENT_PERSISTENT_CLASS(TPlaceType, TTerritorialDivisionItem, "TerritorialDivision")
IMPLEMENT_PERSISTENT_CLASS(TPlace, TTerritorialDivisionItem, "TerritorialDivision")

namespace {

// The owned sub-item ix as T.
template <class T> T *SubItem(const TDatabaseItem &aItem, int ix)
{
    // The cast is unchecked, so T must be the class that CreateProperties put at ix.
    return static_cast<T *>(aItem.GetDatabaseItemProperty(ix));
}

// A whole number other than 0, as the place's symbol must read to be looked up.
bool IsNonZeroInteger(const QString &aText)
{
    bool ok = false;
    // Accepts " 12 ", "007" and "-5"; rejects "0", an empty text, "A12" and numbers too large for
    // 64 bits, since ok is false for the last three.
    const qint64 value = aText.trimmed().toLongLong(&ok);
    return ok && value != 0;
}

// The result of "reading" a parent level found by lookup: the item is already that record, or it
// is read.
bool ReadFound(TDatabaseItem &aItem, int aFound)
{
    // With Id 12 and 12 found, nothing is read, so the fields in memory stay as they are. With Id
    // 0 and 12 found, record 12 is read into the item.
    if (aFound == aItem.Id())
        return true;
    return aItem.ReadFromDatabase(aFound);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TTerritorialDivisionItem

bool TTerritorialDivisionItem::DeleteFromDatabase(int, TdmMain *)
{
    return false;
}

bool TTerritorialDivisionItem::ReadFromDatabase(int aId)
{
    // The actions object gets this item itself, so one implementation here serves the whole
    // family; the class-specific part is whatever CreateDBActions installed.
    return RequireDBActions().ReadFromDatabase(this, aId);
}

bool TTerritorialDivisionItem::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TTerritorialDivisionItem::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // ClassType gives the runtime class, so a TPlace is parsed by TPlace's own FromJsonObject even
    // though this code sits in the base. The temporary is owned by created and lives only until
    // the return.
    const std::unique_ptr<TBasicPersistent> created = ClassType().Create();
    auto *fresh = static_cast<TDatabaseItem *>(created.get());
    fresh->FromJsonObject(AObj);
    Assign(fresh);
    return WriteToDatabase();
}

void TTerritorialDivisionItem::FromJsonObject(const QJsonObject &aJson)
{
    // The base fields come first, then the sub-items. A sub-item of this family runs the same
    // method on its own parents, so a borough reads its district, which reads its province, and so
    // on; the recursion ends at classes such as TCountry that set up no sub-item slots.
    TDatabaseItem::FromJsonObject(aJson);
    for (int ix = 0; ix < GetPropertyArrayLength(diptDatabaseItem); ++ix)
        ReadSubItem(aJson, ix);
}

void TTerritorialDivisionItem::InitStrings(std::initializer_list<int> aLimits)
{
    // The array is sized before any limit is set, because the limits are addressed by index. The
    // list must follow the class's TStringIndex order: {100, 0} makes two strings, index 0 limited
    // to 100 and index 1 without a limit.
    SafeSetPropertyArrayLength(diptString, static_cast<int>(aLimits.size()));
    int ix = 0;
    for (const int limit : aLimits) {
        if (limit > 0)
            SetStringLength(ix, limit);
        ++ix;
    }
}

void TTerritorialDivisionItem::ReadSubItem(const QJsonObject &aJson, int ix)
{
    // A slot without an object is skipped; the sub-items must already exist, as none is created
    // here.
    TDatabaseItem *sub = GetDatabaseItemProperty(ix);
    if (!sub)
        return;
    const QJsonArray items = aJson.value(QStringLiteral("fDatabaseItemProperties")).toArray();
    // A missing or short array is no error: toArray then gives an empty array and at gives an
    // undefined value, which matches neither form below, so the sub-item just stays cleared.
    const QJsonValue value = items.at(ix);
    // Clearing comes before the value is examined, so a parent left over from earlier contents
    // cannot survive JSON that leaves it out.
    sub->Clear();
    // A sub-item may arrive as a string that itself holds JSON text, or as a nested object; both
    // forms are accepted.
    if (value.isString() && !value.toString().isEmpty()) {
        sub->FromJsonStr(value.toString());
        return;
    }
    if (value.isObject() && !value.toObject().isEmpty())
        sub->FromJsonObject(value.toObject());
}

// ---------------------------------------------------------------------------------------------
// TCountry

void TCountry::InitPropertyArrays()
{
    // Name up to 50 characters, symbol up to 3.
    InitStrings({50, 3});
}

void TCountry::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCountryActions>(this));
}

bool TCountry::FromRemote()
{
    // Suppose the country has Id 7. If its symbol finds 7, nothing is read; if it finds 9, record
    // 9 replaces the contents; if it finds nothing, record 7 is read again. Only a country with Id
    // 0 or below whose symbol finds nothing is written as new.
    const int a = IdFromSymbol(Symbol(), dmMain());
    if (a > 0 && a == Id())
        return true;
    if (a < 1) {
        // A country that already stands for a stored record is read again, never inserted twice.
        if (Id() > 0)
            return ReadFromDatabase(Id());
        // Id is 0 or negative here; it is brought to 0 so that the write is that of a new record.
        SetId(0);
        return WriteToDatabase();
    }
    return ReadFromDatabase(a);
}

bool TCountry::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    Clear();
    return TTerritorialDivisionItem::WriteToDatabaseFromJSON(AObj);
}

int TCountry::IdFromSymbol(const QString &aSymbol, TdmMain *dmMain)
{
    return TDBCountryActions::IdFromSymbol(aSymbol, dmMain);
}

QString TCountry::SymbolFromId(int aId, TdmMain *dmMain)
{
    return TDBCountryActions::SymbolFromId(aId, dmMain);
}

bool TCountry::ReadToList(TStringList &aList, TdmMain *dmMain)
{
    return TDBCountryActions::ReadToList(aList, dmMain);
}

// ---------------------------------------------------------------------------------------------
// TProvince

void TProvince::InitPropertyArrays()
{
    // The name is limited to 100 characters, the symbol has no limit. The single sub-item slot
    // sized next is the one CreateProperties fills.
    InitStrings({100, 0});
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
}

void TProvince::CreateProperties()
{
    // The country exists from construction on, which is why FromRemote can call Country()->
    // without a null check.
    CreateDatabaseItemProperty(TCountry::StaticClass(), itemCountry);
}

void TProvince::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBProvinceActions>(this));
}

TCountry *TProvince::Country() const
{
    return SubItem<TCountry>(*this, itemCountry);
}

bool TProvince::FromRemote()
{
    // The symbol is looked up together with the symbol of the country copy. A hit ends the work
    // here, leaving the country unresolved by this method.
    const int a = IdFromSymbol(Symbol(), Country()->Symbol(), dmMain());
    if (a > 0)
        return ReadFound(*this, a);
    // The country has to be settled before the name lookup, because resolving it may replace its
    // symbol, and the lookup uses that symbol. If it fails, no province is written.
    if (!Country()->FromRemote())
        return false;
    const int c = IdFromNameAndCountrySymbol(Name(), Country()->Symbol(), dmMain());
    if (c < 1) {
        // Unlike in TCountry, a positive Id does not lead to a second read: when neither lookup
        // finds the province, the Id is dropped and the province is written as new.
        SetId(0);
        return WriteToDatabase();
    }
    return ReadFound(*this, c);
}

int TProvince::IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain)
{
    return TDBProvinceActions::IdFromSymbol(aSymbol, aCountrySymbol, dmMain);
}

int TProvince::IdFromNameAndCountrySymbol(const QString &aName, const QString &aCountrySymbol, TdmMain *dmMain)
{
    return TDBProvinceActions::IdFromNameAndCountrySymbol(aName, aCountrySymbol, dmMain);
}

QString TProvince::SymbolFromId(int aId, TdmMain *dmMain)
{
    return TDBProvinceActions::SymbolFromId(aId, dmMain);
}

bool TProvince::ReadToList(TStringList &aList, int aCountryId, TdmMain *dmMain)
{
    return TDBProvinceActions::ReadToList(aList, aCountryId, dmMain);
}

void TProvince::ReadProvincesToStrings(TStringList &AStrings, TdmMain *dmMain)
{
    TDBProvinceActions::ReadProvincesToStrings(AStrings, dmMain);
}

// ---------------------------------------------------------------------------------------------
// TDistrict

void TDistrict::InitPropertyArrays()
{
    InitStrings({100, 0});
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
}

void TDistrict::CreateProperties()
{
    // The province creates its own country in turn, so Province()->Country() can be followed
    // straight away.
    CreateDatabaseItemProperty(TProvince::StaticClass(), itemProvince);
}

void TDistrict::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBDistrictActions>(this));
}

TProvince *TDistrict::Province() const
{
    return SubItem<TProvince>(*this, itemProvince);
}

bool TDistrict::FromRemote()
{
    // The lookup is scoped by the country symbol reached through the province, not by the province
    // itself.
    const int a = IdFromSymbol(Symbol(), Province()->Country()->Symbol(), dmMain());
    if (a > 0)
        return ReadFound(*this, a);
    // Resolving the province may resolve or insert its country too. It must come before the next
    // lookup, which needs the province's Id: a province that arrives with Id 0 and is found as 14
    // makes the name search run under 14.
    if (!Province()->FromRemote())
        return false;
    const int c = IdFromNameAndProvinceId(Name(), Province()->Id(), dmMain());
    if (c < 1) {
        SetId(0);
        return WriteToDatabase();
    }
    return ReadFound(*this, c);
}

int TDistrict::IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain)
{
    return TDBDistrictActions::IdFromSymbol(aSymbol, aCountrySymbol, dmMain);
}

int TDistrict::IdFromNameAndProvinceId(const QString &aName, int aProvinceId, TdmMain *dmMain)
{
    return TDBDistrictActions::IdFromNameAndProvinceId(aName, aProvinceId, dmMain);
}

QString TDistrict::SymbolFromId(int aId, TdmMain *dmMain)
{
    return TDBDistrictActions::SymbolFromId(aId, dmMain);
}

bool TDistrict::ReadToList(TStringList &aList, int aProvinceId, TdmMain *dmMain)
{
    return TDBDistrictActions::ReadToList(aList, aProvinceId, dmMain);
}

// ---------------------------------------------------------------------------------------------
// TBoroughType

void TBoroughType::InitPropertyArrays()
{
    InitStrings({80});
}

void TBoroughType::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBoroughTypeActions>(this));
}

void TBoroughType::Clear()
{
    // The Id of -1 is visible outside: TBorough::FromRemote passes the type's Id to its lookup as
    // it stands. ReadSubItem also clears before reading, so a type absent from the JSON ends with
    // -1 rather than 0.
    TDatabaseItem::Clear();
    SetId(-1);
    SetChanged(false);
}

void TBoroughType::BoroughTypes(TStringList &AStrings, TdmMain *dmMain)
{
    TDBBoroughTypeActions::BoroughTypes(AStrings, dmMain);
}

// ---------------------------------------------------------------------------------------------
// TBorough

void TBorough::InitPropertyArrays()
{
    InitStrings({100, 0});
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
}

void TBorough::CreateProperties()
{
    // The two slots hold different classes; the class given for each index must match the cast in
    // District() and BoroughType().
    CreateDatabaseItemProperty(TDistrict::StaticClass(), itemDistrict);
    CreateDatabaseItemProperty(TBoroughType::StaticClass(), itemBoroughType);
}

void TBorough::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBoroughActions>(this));
}

TDistrict *TBorough::District() const
{
    return SubItem<TDistrict>(*this, itemDistrict);
}

TBoroughType *TBorough::BoroughType() const
{
    return SubItem<TBoroughType>(*this, itemBoroughType);
}

bool TBorough::FromRemote()
{
    // The borough symbol is looked up alone, without a country symbol as at the province and
    // district levels.
    const int a = IdFromSymbol(Symbol(), dmMain());
    if (a > 0)
        return ReadFound(*this, a);
    if (!District()->FromRemote())
        return false;
    // Only the district is resolved beforehand. The type has no FromRemote, so its Id must already
    // be the stored one for a match by name, type and district.
    const int c = IdFromNameTypeAndDistrictId(Name(), BoroughType()->Id(), District()->Id(), dmMain());
    if (c < 1) {
        SetId(0);
        return WriteToDatabase();
    }
    return ReadFound(*this, c);
}

int TBorough::IdFromSymbol(const QString &aSymbol, TdmMain *dmMain)
{
    return TDBBoroughActions::IdFromSymbol(aSymbol, dmMain);
}

int TBorough::IdFromNameTypeAndDistrictId(const QString &aName, int aTypeId, int aDistrictId, TdmMain *dmMain)
{
    return TDBBoroughActions::IdFromNameTypeAndDistrictId(aName, aTypeId, aDistrictId, dmMain);
}

QString TBorough::SymbolFromId(int aId, TdmMain *dmMain)
{
    return TDBBoroughActions::SymbolFromId(aId, dmMain);
}

bool TBorough::ReadToList(TStringList &aList, int aDistrictId, TdmMain *dmMain)
{
    return TDBBoroughActions::ReadToList(aList, aDistrictId, dmMain);
}

// ---------------------------------------------------------------------------------------------
// TPlaceType

void TPlaceType::InitPropertyArrays()
{
    InitStrings({80});
}

void TPlaceType::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPlaceTypeActions>(this));
}

void TPlaceType::Clear()
{
    // As with the borough type, the cleared Id is -1, and that is the value TPlace::FromRemote
    // hands to its lookup by name and type when no place type is set.
    TDatabaseItem::Clear();
    SetId(-1);
    SetChanged(false);
}

void TPlaceType::PlaceTypes(TStringList &AStrings, TdmMain *dmMain)
{
    TDBPlaceTypeActions::PlaceTypes(AStrings, dmMain);
}

// ---------------------------------------------------------------------------------------------
// TPlace

std::unique_ptr<TPlace> TPlace::CreateFromJSON(const QString &aText)
{
    std::unique_ptr<TPlace> place = Create<TPlace>();
    place->FromJsonStr(aText);
    return place;
}

void TPlace::InitPropertyArrays()
{
    // In index order: name 100, symbol 20, base symbol 20, and a postal code without a limit.
    InitStrings({100, 20, 20, 0});
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptPersistent, persCount);
}

void TPlace::CreateProperties()
{
    // These four levels belong to the place directly, beside the parents nested in each of them.
    // After a change the same province therefore exists in several copies, which the setters below
    // keep in step.
    CreateDatabaseItemProperty(TCountry::StaticClass(), itemCountry);
    CreateDatabaseItemProperty(TProvince::StaticClass(), itemProvince);
    CreateDatabaseItemProperty(TDistrict::StaticClass(), itemDistrict);
    CreateDatabaseItemProperty(TBorough::StaticClass(), itemBorough);
    CreateDatabaseItemProperty(TPlaceType::StaticClass(), itemPlaceType);
    // The geographic point is not a database item, so it lives in the separate persistent array,
    // and the sub-item loop of FromJsonObject does not reach it.
    CreatePersistentProperty(TGeoPoint::StaticClass(), persGeoPoint);
}

void TPlace::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBPlaceActions>(this));
}

TCountry *TPlace::Country() const
{
    return SubItem<TCountry>(*this, itemCountry);
}

TProvince *TPlace::Province() const
{
    return SubItem<TProvince>(*this, itemProvince);
}

TDistrict *TPlace::District() const
{
    return SubItem<TDistrict>(*this, itemDistrict);
}

TBorough *TPlace::Borough() const
{
    return SubItem<TBorough>(*this, itemBorough);
}

TPlaceType *TPlace::PlaceType() const
{
    return SubItem<TPlaceType>(*this, itemPlaceType);
}

TGeoPoint *TPlace::GeoPoint() const
{
    return static_cast<TGeoPoint *>(GetPersistentProperty(persGeoPoint));
}

void TPlace::SetCountry(const TCountry *aValue)
{
    // The comparison is by Id alone. Going from country 1 to country 2 clears the three lower
    // levels; setting country 1 again refreshes the copy and keeps them. Two countries that both
    // have Id 0 count as the same.
    if (Country()->Id() != aValue->Id()) {
        Province()->Clear();
        District()->Clear();
        Borough()->Clear();
        SetChanged(true);
    }
    SetDatabaseItemProperty(itemCountry, aValue);
}

void TPlace::SetProvince(const TProvince *aValue)
{
    // Lower levels are cleared only when the Id differs, since a district or borough of the old
    // province would contradict the new one.
    if (Province()->Id() != aValue->Id()) {
        District()->Clear();
        Borough()->Clear();
        SetChanged(true);
    }
    SetDatabaseItemProperty(itemProvince, aValue);
    // The country is taken from the given province, so the place's country and its province's
    // country agree.
    SetDatabaseItemProperty(itemCountry, aValue->Country());
}

void TPlace::SetDistrict(const TDistrict *aValue)
{
    if (District()->Id() != aValue->Id()) {
        Borough()->Clear();
        SetChanged(true);
    }
    // Each higher level is taken from the chain inside aValue, so that chain must be filled in: an
    // empty province in the given district empties the place's province as well.
    SetDatabaseItemProperty(itemDistrict, aValue);
    SetDatabaseItemProperty(itemProvince, aValue->Province());
    SetDatabaseItemProperty(itemCountry, aValue->Province()->Country());
}

void TPlace::SetBorough(const TBorough *aValue)
{
    // The borough is the lowest level, so there is nothing beneath it to clear; the three levels
    // above are all overwritten from its own chain.
    SetDatabaseItemProperty(itemBorough, aValue);
    SetDatabaseItemProperty(itemDistrict, aValue->District());
    SetDatabaseItemProperty(itemProvince, aValue->District()->Province());
    SetDatabaseItemProperty(itemCountry, aValue->District()->Province()->Country());
}

void TPlace::SetGeoPoint(const TGeoPoint *aValue)
{
    SetPersistentProperty(persGeoPoint, aValue);
}

bool TPlace::ReadIdentified(int x)
{
    return ReadFound(*this, x);
}

bool TPlace::FromRemote()
{
    // 1. By symbol, when it reads as a whole number other than 0.
    if (IsNonZeroInteger(Symbol())) {
        // This uses the place's country copy as it stands, before step 3 has resolved it. A miss
        // falls through to the postal code.
        const int a = IdFromSymbol(Symbol(), Country()->Symbol(), dmMain());
        if (a > 0)
            return ReadIdentified(a);
    }
    // 2. By postal code and name.
    const int a = IdFromPostCodeAndName(ZipCode(), Name(), dmMain());
    if (a >= 1)
        return ReadIdentified(a);
    // 3. The division, resolved upward: the first level that stands for a stored record gives
    //    the levels above it.
    if (Borough()->Id() > 0 && Borough()->FromRemote()) {
        // The order matters: each line reads from the copy the line before has just set, so the
        // district must be in place before the province is taken from it.
        District()->Assign(Borough()->District());
        Province()->Assign(District()->Province());
        Country()->Assign(Province()->Country());
    } else {
        // An unresolved level is cleared so that its old Id does not enter the lookup in step 4.
        Borough()->Clear();
        if (District()->Id() > 0 && District()->FromRemote()) {
            Province()->Assign(District()->Province());
            Country()->Assign(Province()->Country());
        } else {
            District()->Clear();
            if (Province()->Id() > 0 && Province()->FromRemote()) {
                Country()->Assign(Province()->Country());
            } else {
                Province()->Clear();
                if (Country()->Id() > 0)
                    static_cast<void>(Country()->FromRemote());
            }
        }
    }
    // 4. By name, type and division.
    const int c = IdFromNameTypeAndTerritorialDivision(Name(), PlaceType()->Id(), Country()->Id(), Province()->Id(),
                                                       District()->Id(), Borough()->Id(), dmMain());
    if (c >= 1)
        return ReadIdentified(c);
    // 5. A new place, but only one with a name and a symbol.
    if (Name().isEmpty() || Symbol().isEmpty())
        return true;
    SetId(0);
    return WriteToDatabase();
}

void TPlace::FromJsonObject(const QJsonObject &aJson)
{
    // This reads the strings and the division; the point is handled separately because it sits in
    // the persistent array.
    TTerritorialDivisionItem::FromJsonObject(aJson);
    const QJsonValue point = aJson.value(QStringLiteral("fPersistentProperties")).toArray().at(persGeoPoint);
    if (point.isObject()) {
        // TGeoPoint is built from JSON text, so the nested object is turned back into compact text
        // first. The temporary is copied into the point the place already owns, so pointers
        // obtained from GeoPoint() stay valid.
        const std::unique_ptr<TGeoPoint> read = TGeoPoint::CreateFromJSON(
            QString::fromUtf8(QJsonDocument(point.toObject()).toJson(QJsonDocument::Compact)));
        GeoPoint()->Assign(read.get());
    } else {
        // A missing point, null or a string all end here, so no old coordinates remain.
        GeoPoint()->Clear();
    }
}

bool TPlace::CanDeleteFromDatabase(TObject *ASource)
{
    try {
        // The cast gives null both for a null ASource and for another type, so one test covers
        // both.
        const auto *dataSet = dynamic_cast<const TClientDataSet *>(ASource);
        if (!dataSet || !dataSet->FindField(QStringLiteral("ID")))
            return false;
        // The place asked about is the data set's current record, not this object. The temporary
        // place serves only to supply a data module.
        const std::unique_ptr<TPlace> temporary = Create<TPlace>();
        return TDBPlaceActions::CanDeleteFromDatabase(dataSet->FieldByName(QStringLiteral("ID")).AsInteger(),
                                                      temporary->dmMain());
    } catch (...) {
        // An exception of whatever kind, including one raised during the server query, counts as a
        // refusal.
        return false;
    }
}

int TPlace::IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain)
{
    return TDBPlaceActions::IdFromSymbol(aSymbol, aCountrySymbol, dmMain);
}

int TPlace::IdFromPostCodeAndName(const QString &aPostCode, const QString &aName, TdmMain *dmMain)
{
    return TDBPlaceActions::IdFromPostCodeAndName(aPostCode, aName, dmMain);
}

int TPlace::IdFromNameTypeAndTerritorialDivision(const QString &aName, int aTypeId, int aCountryId, int aProvinceId,
                                                 int aDistrictId, int aBoroughId, TdmMain *dmMain)
{
    return TDBPlaceActions::IdFromNameTypeAndTerritorialDivision(aName, aTypeId, aCountryId, aProvinceId, aDistrictId,
                                                                 aBoroughId, dmMain);
}

QString TPlace::SymbolFromId(int aId, TdmMain *dmMain)
{
    return TDBPlaceActions::SymbolFromId(aId, dmMain);
}

bool TPlace::ReadToList(TStringList &aList, int aBoroughId, TdmMain *dmMain)
{
    return TDBPlaceActions::ReadToList(aList, aBoroughId, dmMain);
}

void RegisterTerritorialDivisionClasses()
{
    // The classes used by or alongside places are registered first, then the seven of this model
    // in a fixed order.
    RegisterGeoPoint();
    RegisterDriverStreetClasses();
    for (const TMetaClass *cls :
         {&TCountry::StaticClass(), &TProvince::StaticClass(), &TDistrict::StaticClass(), &TBoroughType::StaticClass(),
          &TBorough::StaticClass(), &TPlaceType::StaticClass(), &TPlace::StaticClass()})
        RegisterClass(*cls);
    // A list refusing to delete a place says why.
    RegisterItemTraits(
        TPlace::StaticClass().ClassName(),
        {.RefusedDeleteWarning = QStringLiteral("Miejscowość jest wykorzystywana w bazie! Nie można usunąć.")});
}
