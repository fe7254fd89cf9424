/*
 * Converts a variant's stored value into the type a caller asks for, or raises
 * EVariantTypeCastError naming both types. Each As... method switches on VarType(), the index of
 * the alternative held in FData, so the enum and the alternatives must stay in the same order. The
 * conversions lean on each other: AsInteger narrows AsInt64, and AsInt64, AsBoolean, AsCurrency
 * and AsDateTime fall back on AsDouble for some types. A case that breaks out of its switch ends
 * in CastError, which does not return.
 */
#include "platform/variant/Variant.h"

#include "platform/exceptions/Exceptions.h"

#include <cmath>
#include <limits>

namespace {

// Tries the text with a decimal point first and swaps commas for points when that fails: "1,5" is
// read as 1.5 and "1,234" as 1.234, not as a thousand. "1,234.5" becomes "1.234.5" and is refused.
// aValue counts only when the result is true.
bool TryTextToDouble(const QString &aText, double &aValue)
{
    bool ok = false;
    aValue = aText.trimmed().toDouble(&ok);
    if (!ok) {
        QString t = aText.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        aValue = t.toDouble(&ok);
    }
    return ok;
}

} // namespace

QString Variant::TypeName(TVarType aType)
{
    switch (aType) {
    case TVarType::Unassigned:
        return QStringLiteral("Empty");
    case TVarType::Null:
        return QStringLiteral("Null");
    case TVarType::Boolean:
        return QStringLiteral("Boolean");
    case TVarType::Integer:
        return QStringLiteral("Integer");
    case TVarType::Int64:
        return QStringLiteral("Int64");
    case TVarType::Double:
        return QStringLiteral("Double");
    case TVarType::Currency:
        return QStringLiteral("Currency");
    case TVarType::Date:
        return QStringLiteral("Date");
    case TVarType::String:
        return QStringLiteral("UnicodeString");
    case TVarType::Object:
        return QStringLiteral("Object");
    case TVarType::Array:
        return QStringLiteral("Array");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks switches can point out a new enumerator left without a name.
    return QStringLiteral("Unknown");
}

void Variant::CastError(TVarType aTarget) const
{
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                    .arg(TypeName(VarType()), TypeName(aTarget)));
}

// Goes by the stored type, not by what converts: a Boolean, a Date and the text "12" answer false
// here, though AsDouble accepts all three.
bool Variant::IsNumeric() const
{
    switch (VarType()) {
    case TVarType::Integer:
    case TVarType::Int64:
    case TVarType::Double:
    case TVarType::Currency:
        return true;
    default:
        return false;
    }
}

double Variant::AsDouble() const
{
    switch (VarType()) {
    case TVarType::Unassigned:
        return 0.0;
    case TVarType::Boolean:
        return std::get<bool>(FData) ? -1.0 : 0.0;
    case TVarType::Integer:
        return std::get<qint32>(FData);
    case TVarType::Int64:
        return static_cast<double>(std::get<qint64>(FData));
    case TVarType::Double:
        return std::get<double>(FData);
    case TVarType::Currency:
        return std::get<Currency>(FData).ToDouble();
    case TVarType::Date:
        return std::get<TDateTime>(FData).Value();
    case TVarType::String: {
        double value = 0;
        if (TryTextToDouble(std::get<QString>(FData), value))
            return value;
        break;
    }
    default:
        break;
    }
    // Null, objects, arrays and text that is no number end here. Unassigned does not, as it has
    // already answered 0.
    CastError(TVarType::Double);
}

qint64 Variant::AsInt64() const
{
    switch (VarType()) {
    case TVarType::Unassigned:
        return 0;
    case TVarType::Boolean:
        return std::get<bool>(FData) ? -1 : 0;
    case TVarType::Integer:
        return std::get<qint32>(FData);
    case TVarType::Int64:
        return std::get<qint64>(FData);
    case TVarType::String: {
        bool ok = false;
        // Whole numbers are read directly, because a double holds integers exactly only up to
        // 2^53: "9007199254740993" keeps its last digit this way. Text such as "2.5" fails here
        // and goes on to the rounding below.
        const qint64 value = std::get<QString>(FData).trimmed().toLongLong(&ok);
        if (ok)
            return value;
        break;
    }
    default:
        break;
    }
    // The types that may carry a fraction. 2.5 gives 2 and 3.5 gives 4. Text that is no number
    // raises inside AsDouble, so its message names Double as the target, not Int64.
    if (VarType() == TVarType::String || VarType() == TVarType::Double || VarType() == TVarType::Currency ||
        VarType() == TVarType::Date) {
        const double value = AsDouble();
        // Rounds half to even as the platform does; refuses what does not fit.
        const double rounded = std::nearbyint(value);
        // The bounds are -2^63 and 2^63 as doubles. The lower one fits a qint64 and is allowed;
        // the upper one is one past the largest qint64 and is not. The finite check refuses NaN
        // and infinity, and all of it must come before the cast, which is undefined for a value
        // out of range.
        if (std::isfinite(rounded) && rounded >= -9.2233720368547758e18 && rounded < 9.2233720368547758e18)
            return static_cast<qint64>(rounded);
    }
    CastError(TVarType::Int64);
}

qint32 Variant::AsInteger() const
{
    const qint64 value = AsInt64();
    // Compared while still 64 bits wide, so 2147483648 raises instead of wrapping to a negative
    // number.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        CastError(TVarType::Integer);
    return static_cast<qint32>(value);
}

bool Variant::AsBoolean() const
{
    switch (VarType()) {
    case TVarType::Unassigned:
        return false;
    case TVarType::Boolean:
        return std::get<bool>(FData);
    case TVarType::String: {
        const QString text = std::get<QString>(FData).trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        // Text other than the two words counts by its number: "0,0" is false and "-1" or "2" is
        // true. Text that is neither raises.
        double value = 0;
        if (TryTextToDouble(text, value))
            return value != 0;
        break;
    }
    case TVarType::Integer:
    case TVarType::Int64:
    case TVarType::Double:
    case TVarType::Currency:
    case TVarType::Date:
        return AsDouble() != 0;
    default:
        break;
    }
    CastError(TVarType::Boolean);
}

Currency Variant::AsCurrency() const
{
    switch (VarType()) {
    case TVarType::Currency:
        return std::get<Currency>(FData);
    case TVarType::Integer:
        // Integers go to Currency without passing through a double, which would lose digits of an
        // Int64 beyond 2^53.
        return Currency::FromInt(std::get<qint32>(FData));
    case TVarType::Int64:
        return Currency::FromInt(std::get<qint64>(FData));
    case TVarType::String: {
        Currency value;
        if (Currency::TryFromString(std::get<QString>(FData), value))
            return value;
        break;
    }
    case TVarType::Unassigned:
    case TVarType::Boolean:
    case TVarType::Double:
    case TVarType::Date:
        // AsDouble decides the number first, so Unassigned gives 0 and Boolean true gives -1.
        return Currency::FromDouble(AsDouble());
    default:
        break;
    }
    CastError(TVarType::Currency);
}

TDateTime Variant::AsDateTime() const
{
    switch (VarType()) {
    case TVarType::Date:
        return std::get<TDateTime>(FData);
    case TVarType::String: {
        const QString text = std::get<QString>(FData).trimmed();
        // The formats are tried in turn and the first that parses wins: ISO date and time, the
        // form AsString writes, then a date alone.
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return TDateTime::FromQDateTime(dt);
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            return TDateTime::FromQDate(d);
        break;
    }
    case TVarType::Unassigned:
    case TVarType::Integer:
    case TVarType::Int64:
    case TVarType::Double:
    case TVarType::Currency:
        // The number becomes the date's own value, the reverse of AsDouble on a Date. A Boolean is
        // not accepted here, although AsDouble would turn it into a number.
        return TDateTime(AsDouble());
    default:
        break;
    }
    CastError(TVarType::Date);
}

QString Variant::AsString() const
{
    switch (VarType()) {
    case TVarType::Unassigned:
        return QString();
    case TVarType::Boolean:
        return std::get<bool>(FData) ? QStringLiteral("True") : QStringLiteral("False");
    case TVarType::Integer:
        return QString::number(std::get<qint32>(FData));
    case TVarType::Int64:
        return QString::number(std::get<qint64>(FData));
    case TVarType::Double:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as "0.3".
        // Very large or small values come out with an exponent, such as "1e+20".
        return QString::number(std::get<double>(FData), 'g', 15);
    case TVarType::Currency:
        return std::get<Currency>(FData).ToString();
    case TVarType::Date: {
        const TDateTime dt = std::get<TDateTime>(FData);
        // A date at exactly midnight is written without a time, so 5 March 2024 00:00:00 gives
        // "2024-03-05". Other times are written to the second, and any fraction of a second is
        // lost.
        if (dt.TimePart() == 0)
            return dt.ToQDate().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.ToQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case TVarType::String:
        return std::get<QString>(FData);
    default:
        break;
    }
    CastError(TVarType::String);
}

// Does not raise, unlike the other conversions, so a nullptr may mean another type as well as a
// stored null pointer.
TObject *Variant::AsObject() const
{
    return IsObject() ? std::get<TObject *>(FData) : nullptr;
}

// The reference points into this variant and holds only until the variant is assigned or
// destroyed. Unassigned raises here too; it is not taken as an empty array.
const TVariantArray &Variant::AsArray() const
{
    if (!IsArray())
        CastError(TVarType::Array);
    return std::get<TVariantArray>(FData);
}

QString VarToStr(const Variant &aValue)
{
    return VarToStrDef(aValue, QString());
}

// Null has to be caught before AsString, which raises on it. Objects and arrays are not covered by
// the default and still raise.
QString VarToStrDef(const Variant &aValue, const QString &aDefault)
{
    return aValue.IsEmptyOrNull() ? aDefault : aValue.AsString();
}

bool VarEqualStrict(const Variant &a, const Variant &b)
{
    return a.StrictEquals(b);
}
