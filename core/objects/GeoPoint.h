#pragma once

#include "core/objects/BasicClasses.h"

#include <memory>

struct TDegrees
{
    qint32 Degrees = 0;
    qint32 Minutes = 0;
    double Seconds = 0.0;
};

// The position of a place, road point or address: latitude, longitude and altitude, each a
// floating-point number or Null. The setters keep latitude within -90..90 and longitude within
// -180..180.
class TGeoPoint : public TBasicPersistent
{
    DECLARE_PERSISTENT_CLASS(TGeoPoint)

public:
    // Fills a new point from its object JSON ("FLatitude", "FLongitude", "FAltitude") through
    // the setters; a coordinate that cannot be read becomes Null. Never fails on bad text.
    static std::unique_ptr<TGeoPoint> CreateFromJSON(const QString &AJSON);

    void Assign(const TBasicPersistent *Source) override;
    void Clear() override;
    bool IsEqual(const TBasicPersistent *aGeoPoint) const override;

    bool Changed() const { return fChanged; }
    void SetChanged(bool aValue) { fChanged = aValue; }
    Variant Latitude() const;
    Variant Longitude() const;
    Variant Altitude() const;
    void SetLatitude(const Variant &Value);
    void SetLongitude(const Variant &Value);
    void SetAltitude(const Variant &Value);

    // Degrees, minutes, seconds and the hemisphere letter; "_brak" when not set.
    QString LatitudeStr() const;
    QString LongitudeStr() const;
    QString AltitudeStr() const;
    // Plain decimal text with "." whatever the locale, for the map page's JavaScript; empty when
    // not set.
    QString LatitudeJSStr() const;
    QString LongitudeJSStr() const;

    // The value rounded to hundredths of a second, then split with carry (12.7 -> 12 42' 0"). The
    // sign goes on the leading part that is not zero (-0.5 -> 0 -30' 0").
    static TDegrees DoubleToDegrees(double Value);
    // The sign of the leading part that is not zero applies to the whole value (-12 30' -> -12.5,
    // 0 -30' -> -0.5).
    static double DegreesToDouble(const TDegrees &Value);
    static QString DegreesToStr(const TDegrees &Value);
    // Chord distance in metres between two points on the WGS84 ellipsoid; arguments in minutes
    // of arc.
    static double DistanceBetweenTwoGeoPoints(double lat1, double long1, double lat2, double long2);

protected:
    TGeoPoint() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const override;

private:
    // Stores aValue (Null or a number) and marks the point changed when it differs.
    void StoreCoordinate(Variant &aField, const Variant &aValue);

    Variant FLatitude = Variant::Null();
    Variant FLongitude = Variant::Null();
    Variant FAltitude = Variant::Null();
    bool fChanged = false;
};

// Registers TGeoPoint with the class registry, so that the object JSON can name it.
void RegisterGeoPoint();
