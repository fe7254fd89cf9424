// The geographic point: normalisation, degrees/minutes/seconds, texts and JSON.
#include "core/objects/BasicClasses.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/GeoPoint.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Sets the program's locale for one test.
class TLocaleScope
{
public:
    // The initialiser runs before the body, so the old default is saved before it is replaced.
    explicit TLocaleScope(const QLocale &aLocale) : FPrevious(QLocale()) { QLocale::setDefault(aLocale); }
    // Restoring in the destructor also covers a test that returns early on a fatal check, so the
    // locale cannot leak into later tests.
    ~TLocaleScope() { QLocale::setDefault(FPrevious); }

private:
    QLocale FPrevious;
};

std::unique_ptr<TGeoPoint> Point()
{
    return Create<TGeoPoint>();
}

} // namespace

TEST(GeoPoint, NewPointIsEmpty)
{
    auto point = Point();
    EXPECT_TRUE(point->Latitude().IsNull());
    EXPECT_TRUE(point->Longitude().IsNull());
    EXPECT_TRUE(point->Altitude().IsNull());
    EXPECT_FALSE(point->Changed());
    // The display text shows a placeholder for a missing value, while the JS text is empty.
    EXPECT_EQ(point->LatitudeStr(), "_brak");
    EXPECT_EQ(point->AltitudeStr(), "_brak");
    EXPECT_EQ(point->LatitudeJSStr(), QString());

    RegisterGeoPoint();
    EXPECT_EQ(GetClass("GeoPoint.TGeoPoint"), &TGeoPoint::StaticClass());
}

TEST(GeoPoint, SettersKeepCoordinatesInRange)
{
    // The same input goes to both setters, which normalise differently. Longitude wraps by full
    // turns: 200 - 360 = -160. Latitude folds back over the pole: 180 - 200 = -20, and 100 gives
    // 80. A longitude of 180 stays positive, also when reached from 540.
    const struct
    {
        double In, Latitude, Longitude;
    } cases[] = {
        {100, 80, 100}, {-100, -80, -100}, {200, -20, -160}, {300, -60, -60}, {-300, 60, 60},  {270, -90, -90},
        {180, 0, 180},  {-360, 0, 0},      {450, 90, 90},    {540, 0, 180},   {-190, 10, 170}, {52.5, 52.5, 52.5},
    };
    for (const auto &c : cases) {
        auto point = Point();
        point->SetLatitude(c.In);
        point->SetLongitude(c.In);
        EXPECT_EQ(point->Latitude(), Variant(c.Latitude)) << c.In;
        EXPECT_EQ(point->Longitude(), Variant(c.Longitude)) << c.In;
        // Negative zero compares equal to zero, so the checks above would let it through; the sign
        // bit shows it for inputs such as 180 or -360.
        EXPECT_FALSE(std::signbit(point->Latitude().AsDouble()) && c.Latitude == 0) << c.In;
    }
}

TEST(GeoPoint, ChangedOnlyForAnotherValue)
{
    auto point = Point();
    // Null and an empty Variant both mean no value here, so writing either to a new point changes
    // nothing.
    point->SetLatitude(Variant::Null());
    point->SetAltitude(Variant());
    EXPECT_FALSE(point->Changed());
    point->SetAltitude(120);
    EXPECT_TRUE(point->Changed());
    EXPECT_EQ(point->Altitude(), Variant(120.0)); // always a floating-point number

    point->Clear();
    point->SetLatitude(10.0);
    point->SetChanged(false);
    // 370 - 360 = 10, so the comparison must come after normalisation, not before.
    point->SetLatitude(370.0); // normalises to the same 10
    EXPECT_FALSE(point->Changed());
    point->SetLatitude(11.0);
    EXPECT_TRUE(point->Changed());
    // Clear resets the change mark together with the coordinates.
    point->Clear();
    EXPECT_FALSE(point->Changed());
    EXPECT_TRUE(point->Latitude().IsNull());
}

TEST(GeoPoint, DegreesRoundToHundredthsWithCarry)
{
    // For 19.999999 the remainder is 59 minutes and 59.9964 seconds; the seconds round to 60.00
    // and carry through the minutes into 20 degrees. Near -180 the carry runs away from zero. For
    // 21.0123456 the remainder 44.44416 rounds to 44.44. The sign sits on the degrees alone, so
    // -12.5 is -12 and +30.
    const struct
    {
        double Value;
        int Degrees, Minutes;
        double Seconds;
    } cases[] = {
        {12.7, 12, 42, 0},     {-12.5, -12, 30, 0},        {52.25, 52, 15, 0},          {0.5, 0, 30, 0},
        {19.999999, 20, 0, 0}, {21.0123456, 21, 0, 44.44}, {-179.99999999, -180, 0, 0},
    };
    for (const auto &c : cases) {
        const TDegrees d = TGeoPoint::DoubleToDegrees(c.Value);
        EXPECT_EQ(d.Degrees, c.Degrees) << c.Value;
        EXPECT_EQ(d.Minutes, c.Minutes) << c.Value;
        EXPECT_DOUBLE_EQ(d.Seconds, c.Seconds) << c.Value;
    }
    EXPECT_EQ(TGeoPoint::DegreesToDouble(TGeoPoint::DoubleToDegrees(-12.5)), -12.5);
    // The minutes extend the magnitude, so -52 and 15 make -52.25, not -51.75.
    EXPECT_EQ(TGeoPoint::DegreesToDouble({-52, 15, 0}), -52.25);
    EXPECT_DOUBLE_EQ(TGeoPoint::DegreesToDouble({52, 15, 36}), 52.26);
}

TEST(GeoPoint, ValuesBetweenMinusOneAndZeroKeepTheirSignBothWays)
{
    // An integer degree of 0 cannot hold a minus, so the sign moves to the first non-zero part:
    // the minutes for -0.5, the seconds for -0.01, which is 36 seconds. The positive row guards
    // against a sign being added wrongly.
    const struct
    {
        double Value;
        int Degrees, Minutes;
        double Seconds;
    } cases[] = {
        {-0.5, 0, -30, 0}, {-0.25, 0, -15, 0}, {-0.01, 0, 0, -36}, {-0.999, 0, -59, 56.4}, {0.5, 0, 30, 0},
    };
    for (const auto &c : cases) {
        const TDegrees d = TGeoPoint::DoubleToDegrees(c.Value);
        EXPECT_EQ(d.Degrees, c.Degrees) << c.Value;
        EXPECT_EQ(d.Minutes, c.Minutes) << c.Value;
        EXPECT_DOUBLE_EQ(d.Seconds, c.Seconds) << c.Value;
        EXPECT_DOUBLE_EQ(TGeoPoint::DegreesToDouble(d), c.Value) << c.Value;
    }
    const QString deg = QString(QChar(0x00B0));
    // The text puts the minus back before the zero degrees, and the minutes are printed without
    // it.
    EXPECT_EQ(TGeoPoint::DegreesToStr(TGeoPoint::DoubleToDegrees(-0.5)), "-0" + deg + "30'0\"");
    EXPECT_EQ(TGeoPoint::DegreesToStr(TGeoPoint::DoubleToDegrees(0.5)), "0" + deg + "30'0\"");
}

TEST(GeoPoint, DisplayTexts)
{
    // Fixes the decimal separator as a comma, whatever the machine's settings; the seconds and
    // altitude texts below depend on it.
    TLocaleScope polish{QLocale(QLocale::Polish, QLocale::Poland)};
    const QString deg = QString(QChar(0x00B0));
    // The hemisphere letter replaces the sign, and zero counts as north. In the last row
    // 0.0000138889 degrees times 3600 is about 0.05 seconds, printed with the comma.
    const struct
    {
        double Latitude;
        QString Expected;
    } cases[] = {
        {52.5, "52" + deg + "30'0\"N"},   {-0.5, "0" + deg + "30'0\"S"},  {0, "0" + deg + "0'0\"N"},
        {-52.25, "52" + deg + "15'0\"S"}, {12.7, "12" + deg + "42'0\"N"}, {50.0000138889, "50" + deg + "0'0,05\"N"},
    };
    for (const auto &c : cases) {
        auto point = Point();
        point->SetLatitude(c.Latitude);
        EXPECT_EQ(point->LatitudeStr(), c.Expected) << c.Latitude;
    }
    auto point = Point();
    point->SetLongitude(-20.5);
    point->SetAltitude(1234.5);
    point->SetLatitude(52.25);
    EXPECT_EQ(point->LongitudeStr(), "20" + deg + "30'0\"W");
    EXPECT_EQ(point->AltitudeStr(), "1234,5");
    // The JS texts keep the decimal point and the sign even under the Polish locale.
    EXPECT_EQ(point->LatitudeJSStr(), "52.25");
    EXPECT_EQ(point->LongitudeJSStr(), "-20.5");
    EXPECT_EQ(TGeoPoint::DegreesToStr({-12, 30, 0}), "-12" + deg + "30'0\"");
    // Rounding happens in the text as well: 59.996 becomes 60.00 and carries 41 minutes to 42.
    // Positive degrees get a plus sign here, whereas zero degrees above get none.
    EXPECT_EQ(TGeoPoint::DegreesToStr({12, 41, 59.996}), "+12" + deg + "42'0\"");
}

TEST(GeoPoint, EqualityIsStrict)
{
    auto a = Point();
    auto b = Point();
    EXPECT_TRUE(a->IsEqual(b.get()));
    a->SetAltitude(0);
    // A missing altitude and an altitude of 0 are different values.
    EXPECT_FALSE(a->IsEqual(b.get()));
    b->Assign(a.get());
    EXPECT_TRUE(a->IsEqual(b.get()));
    EXPECT_TRUE(b->Changed());
}

TEST(GeoPoint, JSONRoundTripAndBadText)
{
    auto point = Point();
    point->SetLatitude(52.2297);
    point->SetLongitude(21.0122);
    const QJsonObject json = point->ToJsonObject();
    // A missing coordinate is written as an explicit JSON null. The key spellings, with FAltitude
    // but fChanged, are part of the format.
    EXPECT_TRUE(json.value("FAltitude").isNull());
    EXPECT_TRUE(json.value("fChanged").toBool());

    const std::unique_ptr<TGeoPoint> copy = TGeoPoint::CreateFromJSON(point->ToJsonStr());
    EXPECT_TRUE(copy->IsEqual(point.get()));

    // Three kinds of bad input: text that does not parse, an array instead of an object, and a
    // number given as a string. None throws; the result is a point with no coordinates.
    for (const char *text : {"to nie jest JSON", "[1]", "{\"FLatitude\":\"52\",\"FAltitude\":null}"}) {
        const std::unique_ptr<TGeoPoint> bad = TGeoPoint::CreateFromJSON(QString::fromUtf8(text));
        EXPECT_TRUE(bad->Latitude().IsNull()) << text;
        EXPECT_TRUE(bad->Longitude().IsNull()) << text;
        EXPECT_TRUE(bad->Altitude().IsNull()) << text;
    }
    // Read through the setters, so the values are normalised.
    EXPECT_EQ(TGeoPoint::CreateFromJSON("{\"FLatitude\":100}")->Latitude(), Variant(80.0));
}

TEST(GeoPoint, DistanceIsTheChordOnTheEllipsoid)
{
    // One degree of longitude on the equator: the chord 2a sin(0.5 degree).
    const double equator = 2 * 6378137.0 * std::sin(0.5 * std::numbers::pi / 180);
    // The arguments are latitude and longitude of each point in minutes of arc, so 60 is one
    // degree. The arc along the equator is about 1.4 m longer than the chord, far beyond the
    // tolerance, so the two cannot be confused.
    EXPECT_NEAR(TGeoPoint::DistanceBetweenTwoGeoPoints(0, 0, 0, 60), equator, 1e-6);
    // One degree of latitude near Warsaw: the meridian there is about 111.28 km per degree.
    EXPECT_NEAR(TGeoPoint::DistanceBetweenTwoGeoPoints(52 * 60, 21 * 60, 53 * 60, 21 * 60), 111277, 50);
    // Identical points must give exactly 0, with no rounding residue.
    EXPECT_EQ(TGeoPoint::DistanceBetweenTwoGeoPoints(10, 20, 10, 20), 0);
}
