#pragma once

#include "core/dictionaries/BasicParam.h"
#include "core/objects/AutoDatabaseItem.h"

#include <QJsonObject>

#include <memory>

class TGeoPoint;
class TPlace;
class TStringList;
class TdmMain;

// A road of the transport network: number, name, description, category and type (dictionary
// kinds 14 and 18).
class TRoad : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TRoad)

public:
    enum TStringIndex
    {
        strNo,
        strName,
        strDescription,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemRoadCategory,
        itemRoadType,
        itemCount
    };

    QString No() const { return GetStringProperty(strNo); }
    void SetNo(const QString &aValue) { SetStringProperty(strNo, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    TBasicParam *RoadCategory() const;
    void SetRoadCategory(const TBasicParam *aValue) { SetDatabaseItemProperty(itemRoadCategory, aValue); }
    TBasicParam *RoadType() const;
    void SetRoadType(const TBasicParam *aValue) { SetDatabaseItemProperty(itemRoadType, aValue); }

    // The road's object JSON without sub-items trusted: arrays read, sub-items whose JSON is no
    // entry stay cleared.
    void FromJsonObject(const QJsonObject &aJson) override;

    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::WriteToDatabaseFromJSON;
    // Clears the road, takes the road from AObj and writes it.
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;

    static void RoadCategories(TStringList &AStrings, TdmMain *dmMain);
    static void RoadTypes(TStringList &AStrings, TdmMain *dmMain);
    static int IdFromNo(const QString &aNo, TdmMain *admMain);

protected:
    TRoad() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void InitPropertyValues() override { Clear(); }
};

// A road point (a stop, a parking place, another named point along a road) with its type, road,
// place and position. The position is kept twice: as the three Variant properties that travel to
// and from the server's columns, and as the owned geographic point the map edits in place; only
// SetGeoPoint copies from one to the other.
class TRoadPoint : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TRoadPoint)

public:
    enum TStringIndex
    {
        strName,
        strDescription,
        strDBFImportKey,
        strCount
    };
    enum TIntegerIndex
    {
        intTimeZoneAdjustment,
        intRoadPointType_ID,
        intRoad_ID,
        intPlace_ID,
        intRoadKm,
        intCount
    };
    enum TVariantIndex
    {
        varLatitude,
        varLongitude,
        varAltitude,
        varCount
    };
    enum TDatabaseItemIndex
    {
        itemRoadPointType,
        itemRoad,
        itemPlace,
        itemCount
    };
    enum TPersistentIndex
    {
        persGeoPoint,
        persCount
    };

    // A road point from its object JSON: the arrays (raises on text that is no road point's
    // object), then the sub-items and the geographic point, each left cleared when its JSON is
    // missing or of the wrong shape.
    static std::unique_ptr<TRoadPoint> CreateFromJSON(const QString &aText);
    static std::unique_ptr<TRoadPoint> CreateFromJSON(const QJsonObject &json);
    static std::unique_ptr<TRoadPoint> CreateAt(const Variant &aLONGITUDE, const Variant &aLATITUDE,
                                                const Variant &aALTITUDE);

    void Clear() override;

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString DBFImportKey() const { return GetStringProperty(strDBFImportKey); }
    void SetDBFImportKey(const QString &aValue) { SetStringProperty(strDBFImportKey, aValue); }
    int TimeZoneAdjustment() const { return GetIntegerProperty(intTimeZoneAdjustment); }
    void SetTimeZoneAdjustment(int aValue) { SetIntegerProperty(intTimeZoneAdjustment, aValue); }
    int RoadPointType_ID() const { return GetIntegerProperty(intRoadPointType_ID); }
    void SetRoadPointType_ID(int aValue) { SetIntegerProperty(intRoadPointType_ID, aValue); }
    int Road_ID() const { return GetIntegerProperty(intRoad_ID); }
    void SetRoad_ID(int aValue) { SetIntegerProperty(intRoad_ID, aValue); }
    int Place_ID() const { return GetIntegerProperty(intPlace_ID); }
    void SetPlace_ID(int aValue) { SetIntegerProperty(intPlace_ID, aValue); }
    int RoadKm() const { return GetIntegerProperty(intRoadKm); }
    void SetRoadKm(int aValue) { SetIntegerProperty(intRoadKm, aValue); }
    Variant Latitude() const { return GetVariantProperty(varLatitude); }
    void SetLatitude(const Variant &aValue) { SetVariantProperty(varLatitude, aValue); }
    Variant Longitude() const { return GetVariantProperty(varLongitude); }
    void SetLongitude(const Variant &aValue) { SetVariantProperty(varLongitude, aValue); }
    Variant Altitude() const { return GetVariantProperty(varAltitude); }
    void SetAltitude(const Variant &aValue) { SetVariantProperty(varAltitude, aValue); }

    TBasicParam *RoadPointType() const;
    void SetRoadPointType(const TBasicParam *aValue) { SetDatabaseItemProperty(itemRoadPointType, aValue); }
    TRoad *Road() const;
    void SetRoad(const TRoad *aValue) { SetDatabaseItemProperty(itemRoad, aValue); }
    TPlace *Place() const;
    void SetPlace(const TPlace *aValue);
    // The owned point itself: moving it leaves the three Variant properties as they are.
    TGeoPoint *GeoPoint() const;
    // The three Variant properties from aValue (longitude, latitude, altitude), then a copy of it.
    void SetGeoPoint(const TGeoPoint *aValue);

    // The Variant coordinates of ARoadPoint; the geographic point is not touched.
    void SetLocalization(const TRoadPoint *ARoadPoint);
    // No usable position: a coordinate Null or 0.
    bool NoLocalization() const;
    // The same longitude and latitude (altitude aside); a coordinate set on one side only differs.
    bool IsEqualLocalization(const TRoadPoint *ARoadPoint) const;

    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    // ReadFromDatabase answers True whatever the server did, with a cleared point when it did not
    // answer the point. A holder that must not lose the point it has reads through this one: the
    // stored point of that id is taken only when the server answered it, otherwise this point
    // stays as it was and the answer is False.
    using TAutoDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadStoredFromDatabase(int Id);
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;

    // "_wybierz", then one entry per type; without AAll the types 7 and 8 are left out.
    static void RoadPointTypes(TStringList &AStrings, TdmMain *dmMain, bool AAll);

protected:
    TRoadPoint() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void InitPropertyValues() override { Clear(); }
};

// TRoad, then TRoadPoint ("RoadPoint.TRoad", "RoadPoint.TRoadPoint").
void RegisterRoadPointClasses();
