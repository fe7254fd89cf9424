/*
 * Keeps a latitude, longitude and altitude as Variants, Null meaning not set, and turns them into
 * text, JSON and degree parts. Values come in through the setters, which fold angles into range
 * and pass them to StoreCoordinate, where the changed flag is raised; Assign and Clear write
 * fields and flag directly. The text, comparison and JSON methods read through the getters, which
 * turn an unassigned field into Null. The split into degrees, minutes and seconds runs on whole
 * hundredths of a second, so rounding comes before the carry.
 */
#include "core/objects/GeoPoint.h"

#include "core/objects/ClassRegistry.h"
#include "core/util/FloatMod.h"
#include "core/util/JSONObjectWriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// 60 seconds of 100 hundredths make a minute, 60 such minutes a degree. A degree is thus a whole
// number of minutes, and SplitHundredths can take the seconds straight from the total.
constexpr qint64 HundredthsPerMinute = 6000;
constexpr qint64 HundredthsPerDegree = 360000;

const QString &NotSetText()
{
    static const QString text = QStringLiteral("_brak");
    return text;
}

// The shortest decimal text of aValue with the program's decimal separator and no grouping.
QString LocaleNumber(double aValue)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(aValue, 'f', QLocale::FloatingPointShortest);
}

// Null gives an empty text and not "0", which would be a real coordinate. The C locale fixes the
// "." where LocaleNumber could print 52,25.
QString JSNumber(const Variant &aValue)
{
    if (aValue.IsNull())
        return QString();
    return QLocale::c().toString(aValue.AsDouble(), 'f', QLocale::FloatingPointShortest);
}

// |aValue| in whole hundredths of a second, limited so that the degrees fit in 32 bits.
qint64 TotalHundredths(double aValue)
{
    constexpr double limit = static_cast<double>(std::numeric_limits<qint32>::max()) * HundredthsPerDegree;
    const double hundredths = std::fabs(aValue) * HundredthsPerDegree;
    // The negated comparison also catches NaN, which becomes 0; a plain >= would let it through to
    // llround. Infinity and oversized values end at the limit.
    if (!(hundredths < limit))
        return std::isnan(hundredths) ? 0 : static_cast<qint64>(limit);
    return std::llround(hundredths);
}

// The sign sits on the leading part that is not zero: -0.5 is 0 degrees and -30 minutes, so that
// values between -1 and 0 keep their sign on the way to degrees and back.
TDegrees SplitHundredths(qint64 aTotal, bool aNegative)
{
    // Expects aTotal not negative. 12.7 degrees come in as 4572000: 4572000 / 360000 gives 12, the
    // remainder 252000 / 6000 gives 42, and 4572000 % 6000 leaves 0 seconds.
    TDegrees result;
    result.Degrees = static_cast<qint32>(aTotal / HundredthsPerDegree);
    result.Minutes = static_cast<qint32>(aTotal % HundredthsPerDegree / HundredthsPerMinute);
    result.Seconds = static_cast<double>(aTotal % HundredthsPerMinute) / 100.0;
    if (aNegative) {
        if (result.Degrees != 0)
            result.Degrees = -result.Degrees;
        else if (result.Minutes != 0)
            result.Minutes = -result.Minutes;
        else
            result.Seconds = -result.Seconds;
    }
    return result;
}

// The sign of the whole value: that of the leading part that is not zero.
bool IsNegative(const TDegrees &aValue)
{
    if (aValue.Degrees != 0)
        return aValue.Degrees < 0;
    if (aValue.Minutes != 0)
        return aValue.Minutes < 0;
    return aValue.Seconds < 0;
}

// The latitude/longitude text without the sign of the degrees, with the hemisphere letter.
QString HemisphereText(const Variant &aValue, QChar aPositive, QChar aNegative)
{
    if (aValue.IsNull())
        return NotSetText();
    const double value = aValue.AsDouble();
    QString text = TGeoPoint::DegreesToStr(TGeoPoint::DoubleToDegrees(value));
    // The letter replaces the sign. It follows the unrounded value, so -0.000001 prints as zero
    // with the negative letter, while 0 itself takes the positive one.
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return text + (value >= 0 ? aPositive : aNegative);
}

// A coordinate of the object JSON, Null when missing or not a number.
Variant CoordinateFromJson(const QJsonObject &aJson, const QString &aKey)
{
    const QJsonValue value = aJson.value(aKey);
    return value.isDouble() ? Variant(value.toDouble()) : Variant::Null();
}

} // namespace

IMPLEMENT_PERSISTENT_CLASS(TGeoPoint, TBasicPersistent, "GeoPoint")

void RegisterGeoPoint()
{
    RegisterClass(TGeoPoint::StaticClass());
}

void TGeoPoint::AfterCreate(const TCreateArgs &aArgs)
{
    TBasicPersistent::AfterCreate(aArgs);
    Clear();
}

// Going through the setters folds the angles and raises fChanged once a number is stored over the
// initial Null. The "fChanged" key that WriteJsonFields writes is not read back.
std::unique_ptr<TGeoPoint> TGeoPoint::CreateFromJSON(const QString &AJSON)
{
    std::unique_ptr<TGeoPoint> point = ::Create<TGeoPoint>();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(AJSON.toUtf8(), &error);
    const QJsonObject json = document.object(); // empty for bad text: every coordinate Null
    point->SetAltitude(CoordinateFromJson(json, QStringLiteral("FAltitude")));
    point->SetLatitude(CoordinateFromJson(json, QStringLiteral("FLatitude")));
    point->SetLongitude(CoordinateFromJson(json, QStringLiteral("FLongitude")));
    return point;
}

// Bypasses StoreCoordinate: fChanged is taken over from the source, whether or not the values
// differ from the old ones. A null or foreign Source goes to the base class.
void TGeoPoint::Assign(const TBasicPersistent *Source)
{
    const auto *source = dynamic_cast<const TGeoPoint *>(Source);
    if (!source) {
        TBasicPersistent::Assign(Source);
        return;
    }
    FLongitude = source->Longitude();
    FLatitude = source->Latitude();
    FAltitude = source->Altitude();
    fChanged = source->fChanged;
}

void TGeoPoint::Clear()
{
    FLatitude = Variant::Null();
    FLongitude = Variant::Null();
    FAltitude = Variant::Null();
    fChanged = false;
}

// fChanged takes no part in the comparison. A null pointer or an object of another class gives
// False.
bool TGeoPoint::IsEqual(const TBasicPersistent *aGeoPoint) const
{
    const auto *other = dynamic_cast<const TGeoPoint *>(aGeoPoint);
    return other && VarEqualStrict(Latitude(), other->Latitude()) && VarEqualStrict(Longitude(), other->Longitude()) &&
           VarEqualStrict(Altitude(), other->Altitude());
}

Variant TGeoPoint::Latitude() const
{
    return FLatitude.IsUnassigned() ? Variant::Null() : FLatitude;
}

Variant TGeoPoint::Longitude() const
{
    return FLongitude.IsUnassigned() ? Variant::Null() : FLongitude;
}

Variant TGeoPoint::Altitude() const
{
    return FAltitude.IsUnassigned() ? Variant::Null() : FAltitude;
}

void TGeoPoint::StoreCoordinate(Variant &aField, const Variant &aValue)
{
    // The old value must be copied before the write. Unassigned counts as Null, so storing Null in
    // an empty field is no change. The flag is not lowered here: storing 10, 20 and 10 again
    // leaves the point changed.
    const Variant before = aField.IsUnassigned() ? Variant::Null() : aField;
    aField = aValue;
    if (!fChanged)
        fChanged = !VarEqualStrict(before, aField);
}

void TGeoPoint::SetLatitude(const Variant &Value)
{
    if (Value.IsEmptyOrNull()) {
        StoreCoordinate(FLatitude, Variant::Null());
        return;
    }
    double latitude = Value.AsDouble();
    if (latitude <= -360 || latitude >= 360)
        latitude = FloatMod(latitude, 360);
    if (latitude < -90 || latitude > 90) {
        const double magnitude = std::fabs(latitude);
        // Past a pole the latitude comes back down the other side: 100 (quadrant 1) gives 180 -
        // 100 = 80, 200 (quadrant 2) gives -(200 - 180) = -20, and 300 gives -(360 - 300) = -60.
        // Negative input mirrors this: -100 gives -80.
        const int quadrant = static_cast<int>(std::trunc(magnitude / 90));
        const double sign = latitude < 0 ? -1.0 : 1.0;
        if (quadrant == 1)
            latitude = (180 - magnitude) * sign;
        else if (quadrant == 2)
            latitude = (magnitude - 180) * -sign;
        else
            latitude = (360 - magnitude) * -sign;
        latitude += 0.0; // 180 folds to 0, not to -0
    }
    StoreCoordinate(FLatitude, Variant(latitude));
}

void TGeoPoint::SetLongitude(const Variant &Value)
{
    if (Value.IsEmptyOrNull()) {
        StoreCoordinate(FLongitude, Variant::Null());
        return;
    }
    double longitude = Value.AsDouble();
    if (longitude <= -360 || longitude >= 360)
        longitude = FloatMod(longitude, 360);
    // Beyond half a turn the angle is measured the other way round: 190 becomes -(360 - 190) =
    // -170. The bounds are kept, so 180 and -180 stay different values.
    if (longitude < -180 || longitude > 180) {
        const double sign = longitude < 0 ? -1.0 : 1.0;
        longitude = (360 - std::fabs(longitude)) * -sign + 0.0;
    }
    StoreCoordinate(FLongitude, Variant(longitude));
}

void TGeoPoint::SetAltitude(const Variant &Value)
{
    StoreCoordinate(FAltitude, Value.IsEmptyOrNull() ? Variant::Null() : Variant(Value.AsDouble()));
}

QString TGeoPoint::LatitudeStr() const
{
    return HemisphereText(Latitude(), QLatin1Char('N'), QLatin1Char('S'));
}

QString TGeoPoint::LongitudeStr() const
{
    return HemisphereText(Longitude(), QLatin1Char('E'), QLatin1Char('W'));
}

QString TGeoPoint::AltitudeStr() const
{
    const Variant altitude = Altitude();
    return altitude.IsNull() ? NotSetText() : LocaleNumber(altitude.AsDouble());
}

QString TGeoPoint::LatitudeJSStr() const
{
    return JSNumber(Latitude());
}

QString TGeoPoint::LongitudeJSStr() const
{
    return JSNumber(Longitude());
}

TDegrees TGeoPoint::DoubleToDegrees(double Value)
{
    // Rounding first and splitting afterwards carries 59.996" into the next minute instead of
    // showing 60".
    return SplitHundredths(TotalHundredths(Value), Value < 0);
}

// The parts are added as magnitudes and signed at the end, since signed parts could cancel: 0 -30'
// 36" gives 0.5 + 0.01, so -0.51 and not -0.49.
double TGeoPoint::DegreesToDouble(const TDegrees &Value)
{
    const double magnitude = std::fabs(static_cast<double>(Value.Degrees)) +
                             std::fabs(static_cast<double>(Value.Minutes)) / 60.0 + std::fabs(Value.Seconds) / 3600.0;
    return IsNegative(Value) ? -magnitude : magnitude;
}

// Builds the total anew, so parts that need a carry are put right: 12 59' 59.996" is 4680000
// hundredths and prints as 13 0' 0". The sign comes from Value, because the split gets a
// magnitude; "+" needs degrees above 0, so 0 30' has no sign.
QString TGeoPoint::DegreesToStr(const TDegrees &Value)
{
    const qint64 seconds = std::llround(std::min(std::fabs(Value.Seconds), 1e9) * 100.0);
    const qint64 total = std::abs(static_cast<qint64>(Value.Degrees)) * HundredthsPerDegree +
                         std::abs(static_cast<qint64>(Value.Minutes)) * HundredthsPerMinute + seconds;
    const TDegrees split = SplitHundredths(total, false);
    QString sign;
    if (IsNegative(Value))
        sign = QStringLiteral("-");
    else if (Value.Degrees > 0)
        sign = QStringLiteral("+");
    return sign + QString::number(split.Degrees) + QChar(0x00B0) + QString::number(split.Minutes) + QLatin1Char('\'') +
           LocaleNumber(split.Seconds) + QLatin1Char('"');
}

double TGeoPoint::DistanceBetweenTwoGeoPoints(double lat1, double long1, double lat2, double long2)
{
    constexpr double a = 6378137.0;
    constexpr double e2 = 0.006694380004260835;
    // Minutes / 60 are degrees, and 2 pi / 360 makes them radians: 5400 minutes are 90 degrees, or
    // pi / 2.
    const auto toRadians = [](double aMinutes) { return aMinutes * 2 * std::numbers::pi / 60 / 360; };
    struct Point
    {
        double x, y, z;
    };
    const auto place = [&](double aLatitude, double aLongitude) {
        const double phi = toRadians(aLatitude);
        const double lambda = toRadians(aLongitude);
        const double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
        return Point{n * std::cos(phi) * std::cos(lambda), n * std::cos(phi) * std::sin(lambda),
                     n * (1 - e2) * std::sin(phi)};
    };
    const Point p = place(lat1, long1);
    const Point q = place(lat2, long2);
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
}

// An unset coordinate is written as an explicit null, which CoordinateFromJson turns back into
// Null.
void TGeoPoint::WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &) const
{
    const auto number = [&aJson](std::string_view aKey, const Variant &aValue) {
        if (aValue.IsNull())
            aJson.Null(aKey);
        else
            aJson.Number(aKey, aValue.AsDouble());
    };
    number("FAltitude", Altitude());
    number("FLatitude", Latitude());
    number("FLongitude", Longitude());
    aJson.Bool("fChanged", fChanged);
}
