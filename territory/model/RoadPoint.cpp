/*
 * Builds roads and road points as objects whose values live in typed property arrays, reads them
 * from object JSON, compares positions and hands database work to action objects. Reading runs in
 * two stages: the plain arrays first, where an error reaches the caller, then each sub-item
 * through ReadRoadSubItem, where an error costs that sub-item alone. Positions are judged on the
 * Variant properties, which may hold numbers or text, so the comparisons go through CoordinateSet
 * and CoordinateNumber. The property indexes are shared by the attribute table, the accessors and
 * the JSON arrays, so reordering an enum changes what is read from stored JSON.
 */
#include "territory/model/RoadPoint.h"

#include "core/dictionaries/BasicParam.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/GeoPoint.h"
#include "core/util/JSONFieldReader.h"
#include "territory/model/DBClassesRoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/model/TerritoryLog.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <exception>
#include <functional>
#include <optional>

namespace {

// Each row ties a property index of TRoadPoint to its type and column. The RoadPointType_ID,
// Road_ID and Place_ID rows also name the sub-item whose Id they refer to, while the rows of the
// sub-items themselves have no column.
const TPropertyAttributes RoadPointAttributes[] = {
    {"Name", TRoadPoint::strName, DatabasePropertyType(diptString), DatabaseFieldName("NAME")},
    {"Description", TRoadPoint::strDescription, DatabasePropertyType(diptString), DatabaseFieldName("DESCRIPTION")},
    {"DBFImportKey", TRoadPoint::strDBFImportKey, DatabasePropertyType(diptString), DatabaseFieldName("DBFImportKey")},
    {"TimeZoneAdjustment", TRoadPoint::intTimeZoneAdjustment, DatabasePropertyType(diptInteger),
     DatabaseFieldName("TimeZoneAdjustment"), std::nullopt, true},
    {"RoadPointType_ID", TRoadPoint::intRoadPointType_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("ROADPOINTTYPE_ID"), RefDatabaseItemProperty(TRoadPoint::itemRoadPointType, "Id", false)},
    {"Road_ID", TRoadPoint::intRoad_ID, DatabasePropertyType(diptInteger), DatabaseFieldName("ROAD_ID"),
     RefDatabaseItemProperty(TRoadPoint::itemRoad, "Id", false)},
    {"Place_ID", TRoadPoint::intPlace_ID, DatabasePropertyType(diptInteger), DatabaseFieldName("PLACE_ID"),
     RefDatabaseItemProperty(TRoadPoint::itemPlace, "Id", false)},
    {"RoadKm", TRoadPoint::intRoadKm, DatabasePropertyType(diptInteger), DatabaseFieldName("RoadKm")},
    {"Latitude", TRoadPoint::varLatitude, DatabasePropertyType(diptVariant), DatabaseFieldName("LATITUDE")},
    {"Longitude", TRoadPoint::varLongitude, DatabasePropertyType(diptVariant), DatabaseFieldName("LONGITUDE")},
    {"Altitude", TRoadPoint::varAltitude, DatabasePropertyType(diptVariant), DatabaseFieldName("ALTITUDE")},
    {"RoadPointType", TRoadPoint::itemRoadPointType, DatabasePropertyType(diptDatabaseItem)},
    {"Road", TRoadPoint::itemRoad, DatabasePropertyType(diptDatabaseItem)},
    {"Place", TRoadPoint::itemPlace, DatabasePropertyType(diptDatabaseItem)},
};

// The cast is unchecked, so T must be the class that CreateProperties put at ix.
template <class T> T *RoadSubItem(const TDatabaseItem &aItem, int ix)
{
    return static_cast<T *>(aItem.GetDatabaseItemProperty(ix));
}

// Element ix of "fDatabaseItemProperties" when it is an object that is not empty.
std::optional<QJsonObject> RoadSubItemJson(const QJsonObject &aJson, int ix)
{
    // A missing key or a value that is no array gives an empty array, and at() past the end gives
    // an undefined value, so short or absent JSON ends in nullopt without a check of its own.
    const QJsonValue value = aJson.value(QStringLiteral("fDatabaseItemProperties")).toArray().at(ix);
    if (!value.isObject() || value.toObject().isEmpty())
        return std::nullopt;
    return value.toObject();
}

// aRead fills the sub-item; any fault in its JSON leaves it cleared.
void ReadRoadSubItem(TDatabaseItem *aSub, const std::optional<QJsonObject> &aJson,
                     const std::function<void(const QJsonObject &)> &aRead)
{
    if (!aSub)
        return;
    // Clearing comes before the test for JSON, so that a sub-item without an entry does not keep
    // earlier values.
    aSub->Clear();
    if (!aJson)
        return;
    try {
        aRead(*aJson);
    } catch (const std::exception &e) {
        qCDebug(lcTerritory).noquote() << aSub->ClassName() << "of a road point unreadable:" << e.what();
        // aRead may have filled part of the sub-item before it threw; the second Clear drops that
        // half-read state.
        aSub->Clear();
    }
}

// The geo point's object JSON as TGeoPoint::CreateFromJSON reads it: each coordinate through its
// setter, Null when missing or not a number.
void ReadRoadGeoPoint(TGeoPoint &aPoint, const QJsonObject &aJson)
{
    const auto coordinate = [&aJson](const QString &aKey) {
        // Only a JSON number is taken here: 52.25 is kept, while the text "52.25" becomes Null.
        const QJsonValue value = aJson.value(aKey);
        return value.isDouble() ? Variant(value.toDouble()) : Variant::Null();
    };
    aPoint.SetAltitude(coordinate(QStringLiteral("FAltitude")));
    aPoint.SetLatitude(coordinate(QStringLiteral("FLatitude")));
    aPoint.SetLongitude(coordinate(QStringLiteral("FLongitude")));
}

// A coordinate counts as set when it holds something with a text: Null does not.
bool CoordinateSet(const Variant &aValue)
{
    if (aValue.IsEmptyOrNull())
        return false;
    // A value that cannot be given as text counts as not set instead of raising out of a
    // comparison.
    try {
        return !aValue.AsString().isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

// The number a coordinate holds: Variant properties read from object JSON come back as text.
std::optional<double> CoordinateNumber(const Variant &aValue)
{
    if (aValue.IsEmptyOrNull())
        return std::nullopt;
    if (aValue.IsNumeric())
        return aValue.AsDouble();
    if (!aValue.IsString())
        return std::nullopt;
    bool ok = false;
    const double number = aValue.AsString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Compares by value whatever the storage, so the number 52.25 equals the text "52,25". There is no
// tolerance: 52.25 and 52.2501 differ.
bool SameCoordinate(const Variant &a, const Variant &b)
{
    const bool setA = CoordinateSet(a);
    const bool setB = CoordinateSet(b);
    // With at least one side unset, the result is True only when both are.
    if (!setA || !setB)
        return setA == setB;
    const std::optional<double> numberA = CoordinateNumber(a);
    const std::optional<double> numberB = CoordinateNumber(b);
    if (numberA && numberB)
        return *numberA == *numberB;
    // Reached when at least one side is set but is no number; then the texts must match exactly.
    return a.AsString() == b.AsString();
}

// Text is converted too, so "0,0" counts as zero. Text that is no number is neither Null nor zero
// and gives False.
bool NullOrZero(const Variant &aValue)
{
    if (aValue.IsEmptyOrNull())
        return true;
    const std::optional<double> number = CoordinateNumber(aValue);
    return number && *number == 0.0;
}

} // namespace

IMPLEMENT_PERSISTENT_CLASS(TRoad, TDatabaseItem, "RoadPoint")
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRoadPoint, TAutoDatabaseItem, "RoadPoint", RoadPointAttributes)

// ---------------------------------------------------------------------------------------------
// TRoad

void TRoad::InitPropertyArrays()
{
    // TRoad is registered without an attribute table, so its arrays are sized here by hand. A new
    // string needs its own SetStringLength line besides the enum entry.
    SafeSetPropertyArrayLength(diptString, strCount);
    SetStringLength(strNo, 8);
    SetStringLength(strName, 30);
    SetStringLength(strDescription, 400);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
}

void TRoad::CreateProperties()
{
    // Both sub-items are of the same class; the kind passed at creation is what tells a road
    // category from a road type.
    CreateDatabaseItemProperty(TBasicParam::StaticClass(), itemRoadCategory,
                               TVariantArray{Variant(static_cast<int>(bpkRoadCategory))});
    CreateDatabaseItemProperty(TBasicParam::StaticClass(), itemRoadType,
                               TVariantArray{Variant(static_cast<int>(bpkRoadType))});
}

void TRoad::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBRoadActions>(this));
}

TBasicParam *TRoad::RoadCategory() const
{
    return RoadSubItem<TBasicParam>(*this, itemRoadCategory);
}

TBasicParam *TRoad::RoadType() const
{
    return RoadSubItem<TBasicParam>(*this, itemRoadType);
}

void TRoad::FromJsonObject(const QJsonObject &aJson)
{
    TDatabaseItem::FromJsonObject(aJson);
    for (const int ix : {static_cast<int>(itemRoadCategory), static_cast<int>(itemRoadType)}) {
        TDatabaseItem *sub = GetDatabaseItemProperty(ix);
        ReadRoadSubItem(sub, RoadSubItemJson(aJson, ix), [sub](const QJsonObject &aSub) {
            // The kind is noted before the JSON is read and put back afterwards, so an entry
            // carrying another kind cannot turn the category into something else.
            const TBasicParamKind kind = static_cast<TBasicParam *>(sub)->Kind();
            sub->FromJsonObject(aSub);
            static_cast<TBasicParam *>(sub)->SetKind(kind);
        });
    }
}

bool TRoad::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    // No object is handed over: the row is chosen by Id alone, which need not be the id of this
    // road.
    return RequireDBActions().DeleteFromDatabase(nullptr, Id, dmMain);
}

bool TRoad::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TRoad::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TRoad::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

bool TRoad::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // Clearing first means that JSON which raises in FromJsonObject leaves this road empty and
    // nothing written.
    Clear();
    const std::unique_ptr<TRoad> read = Create<TRoad>();
    read->FromJsonObject(AObj);
    // The temporary gets the dmMain of this road before Assign, so the write that follows works
    // with the same one whether or not Assign copies it.
    read->SetdmMain(dmMain());
    Assign(read.get());
    return WriteToDatabase();
}

void TRoad::RoadCategories(TStringList &AStrings, TdmMain *dmMain)
{
    TDBRoadActions::RoadCategories(AStrings, dmMain);
}

void TRoad::RoadTypes(TStringList &AStrings, TdmMain *dmMain)
{
    TDBRoadActions::RoadTypes(AStrings, dmMain);
}

int TRoad::IdFromNo(const QString &aNo, TdmMain *admMain)
{
    return TDBRoadActions::IdFromNo(aNo, admMain);
}

// ---------------------------------------------------------------------------------------------
// TRoadPoint

std::unique_ptr<TRoadPoint> TRoadPoint::CreateFromJSON(const QString &aText)
{
    return CreateFromJSON(ParseJsonObjectText(aText, TRoadPoint::StaticClass().ClassName()));
}

std::unique_ptr<TRoadPoint> TRoadPoint::CreateFromJSON(const QJsonObject &json)
{
    std::unique_ptr<TRoadPoint> point = Create<TRoadPoint>();
    // An exception here is not caught, so the caller gets no point at all; the sub-items below
    // fail one by one instead.
    point->FromJsonObject(json);

    TDatabaseItem *type = point->RoadPointType();
    ReadRoadSubItem(type, RoadSubItemJson(json, itemRoadPointType), [point = point.get()](const QJsonObject &aSub) {
        const std::unique_ptr<TBasicParam> read = TBasicParam::New(bpkRoadPointType);
        read->FromJsonObject(aSub);
        // Set after reading, so that the kind found in the JSON does not win. Assign then fills
        // the sub-item the point already owns rather than replacing it.
        read->SetKind(bpkRoadPointType);
        point->RoadPointType()->Assign(read.get());
    });
    ReadRoadSubItem(point->Road(), RoadSubItemJson(json, itemRoad), [point = point.get()](const QJsonObject &aSub) {
        const std::unique_ptr<TRoad> read = Create<TRoad>();
        // TRoad::FromJsonObject guards its own sub-items in the same way, so a broken category
        // clears the category and the road keeps its number and name.
        read->FromJsonObject(aSub);
        point->Road()->Assign(read.get());
    });
    // The place and the geo point are read from the tree already parsed: writing them out as text
    // only to parse them again cost more than the rest of the reading.
    ReadRoadSubItem(point->Place(), RoadSubItemJson(json, itemPlace), [point = point.get()](const QJsonObject &aSub) {
        const std::unique_ptr<TPlace> read = Create<TPlace>();
        read->FromJsonObject(aSub);
        point->Place()->Assign(read.get());
    });

    // The geo point is filled from its own JSON entry, not from the Variant coordinates read
    // above, so the two positions can differ after reading.
    point->GeoPoint()->Clear();
    const QJsonValue geo = json.value(QStringLiteral("fPersistentProperties")).toArray().at(persGeoPoint);
    if (geo.isObject())
        ReadRoadGeoPoint(*point->GeoPoint(), geo.toObject());
    return point;
}

// Longitude comes before latitude. All three arguments are Variants, so the compiler does not
// notice a swapped pair. The geo point stays as Create left it.
std::unique_ptr<TRoadPoint> TRoadPoint::CreateAt(const Variant &aLONGITUDE, const Variant &aLATITUDE,
                                                 const Variant &aALTITUDE)
{
    std::unique_ptr<TRoadPoint> point = Create<TRoadPoint>();
    point->SetLongitude(aLONGITUDE);
    point->SetLatitude(aLATITUDE);
    point->SetAltitude(aALTITUDE);
    return point;
}

void TRoadPoint::InitPropertyArrays()
{
    // The attributes size the typed arrays and the sub-items; the geo point is the item's own.
    TAutoDatabaseItem::InitPropertyArrays();
    // Makes room for the geo point that CreateProperties puts at persGeoPoint.
    SetPropertyArrayLength(diptPersistent, persCount);
    SetStringLength(strName, 50);
    SetStringLength(strDescription, 500);
}

void TRoadPoint::CreateProperties()
{
    CreateDatabaseItemProperty(TBasicParam::StaticClass(), itemRoadPointType,
                               TVariantArray{Variant(static_cast<int>(bpkRoadPointType))});
    CreateDatabaseItemProperty(TRoad::StaticClass(), itemRoad);
    CreateDatabaseItemProperty(TPlace::StaticClass(), itemPlace);
    CreatePersistentProperty(TGeoPoint::StaticClass(), persGeoPoint);
}

void TRoadPoint::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBRoadPointActions>(this));
}

// A cleared point has a TimeZoneAdjustment of 1, not 0. InitPropertyValues calls this as well, so
// the same default holds for new points. SetChanged comes last so that setting the default does
// not leave the point marked as changed.
void TRoadPoint::Clear()
{
    TAutoDatabaseItem::Clear();
    SetTimeZoneAdjustment(1);
    SetChanged(false);
}

TBasicParam *TRoadPoint::RoadPointType() const
{
    return RoadSubItem<TBasicParam>(*this, itemRoadPointType);
}

TRoad *TRoadPoint::Road() const
{
    return RoadSubItem<TRoad>(*this, itemRoad);
}

TPlace *TRoadPoint::Place() const
{
    return RoadSubItem<TPlace>(*this, itemPlace);
}

void TRoadPoint::SetPlace(const TPlace *aValue)
{
    SetDatabaseItemProperty(itemPlace, aValue);
}

TGeoPoint *TRoadPoint::GeoPoint() const
{
    return static_cast<TGeoPoint *>(GetPersistentProperty(persGeoPoint));
}

void TRoadPoint::SetGeoPoint(const TGeoPoint *aValue)
{
    // Null is ignored and leaves both copies of the position as they were; it does not clear them.
    if (!aValue)
        return;
    SetLongitude(aValue->Longitude());
    SetLatitude(aValue->Latitude());
    SetAltitude(aValue->Altitude());
    GeoPoint()->Assign(aValue);
}

void TRoadPoint::SetLocalization(const TRoadPoint *ARoadPoint)
{
    if (!ARoadPoint)
        return;
    SetLatitude(ARoadPoint->Latitude());
    SetLongitude(ARoadPoint->Longitude());
    SetAltitude(ARoadPoint->Altitude());
}

// One bad coordinate is enough: latitude 52.25 with longitude 0 counts as no position. Altitude is
// not looked at.
bool TRoadPoint::NoLocalization() const
{
    return NullOrZero(Latitude()) || NullOrZero(Longitude());
}

// Works on the Variant properties, not on the geo points. Two points that both lack coordinates
// count as equal, so callers that need a real position should ask NoLocalization as well.
bool TRoadPoint::IsEqualLocalization(const TRoadPoint *ARoadPoint) const
{
    if (!ARoadPoint)
        return false;
    return SameCoordinate(Longitude(), ARoadPoint->Longitude()) && SameCoordinate(Latitude(), ARoadPoint->Latitude());
}

bool TRoadPoint::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(nullptr, Id, dmMain);
}

bool TRoadPoint::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TRoadPoint::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

void TRoadPoint::RoadPointTypes(TStringList &AStrings, TdmMain *dmMain, bool AAll)
{
    TDBRoadPointActions::RoadPointTypes(AStrings, dmMain, AAll);
}

void RegisterRoadPointClasses()
{
    RegisterClass(TRoad::StaticClass());
    RegisterClass(TRoadPoint::StaticClass());
}

bool TRoadPoint::ReadStoredFromDatabase(int Id)
{
    // Ids of 0 and below are refused before any server call.
    if (Id <= 0)
        return false;
    const std::unique_ptr<TRoadPoint> read = Create<TRoadPoint>();
    read->SetdmMain(dmMain());
    // The id comparison is the real test of success: when 17 is asked for and not answered, the
    // temporary comes back cleared and its Id is not 17. This point has not been touched yet.
    if (!read->ReadFromDatabase(Id) || read->Id() != Id)
        return false;
    // The temporary was created without this point's owner, so the owner is kept aside and set
    // again in case Assign replaces it.
    TDatabaseItem *owner = Owner();
    Assign(read.get());
    SetOwner(owner);
    return true;
}
