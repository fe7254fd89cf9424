/*
 * Turns JSON text into an object and reads typed values out of it, raising EConvertError on the
 * first value that does not fit. The key-based scalar readers pass a converter to Scalar(), which
 * answers a default for a missing key and otherwise hands over the value with the key as its name
 * for messages. The To... converters hold the type and range checks and can also be called
 * directly, for example on array elements. Whole numbers go through JsonToInt64, so that they are
 * not rounded by a double on the way.
 */
#include "core/util/JSONFieldReader.h"

#include "platform/exceptions/Exceptions.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

QJsonObject ParseJsonObjectText(const QString &aText, const QString &aOwner)
{
    QJsonParseError error;
    // Parsed as UTF-8, so the position in the error message counts bytes and can run ahead of the
    // character position when the text has non-ASCII letters.
    const QJsonDocument document = QJsonDocument::fromJson(aText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw EConvertError(QStringLiteral("Niepoprawny JSON obiektu %1: %2 (pozycja %3)")
                                .arg(aOwner, error.errorString())
                                .arg(error.offset));
    // Well-formed JSON can still be an array: "[1]" passes the parse and is refused here.
    if (!document.isObject())
        throw EConvertError(QStringLiteral("Niepoprawny JSON obiektu %1: oczekiwano obiektu JSON").arg(aOwner));
    return document.object();
}

bool JsonToInt64(const QJsonValue &aValue, qint64 &aResult)
{
    if (!aValue.isDouble())
        return false;
    // toInteger() answers its default for fractions and out-of-range values; two different
    // defaults tell those apart from a genuine value.
    const qint64 first = aValue.toInteger(0);
    const qint64 second = aValue.toInteger(1);
    // 2.5 answers 0 and then 1, so it is refused; a genuine 0 answers 0 both times and is
    // accepted. aResult is written on success only.
    if (first != second)
        return false;
    aResult = first;
    return true;
}

QJsonValue TJSONFieldReader::Value(const QString &aKey) const
{
    const auto it = FJson.constFind(aKey);
    if (it == FJson.constEnd())
        throw EConvertError(QStringLiteral("Niepoprawny JSON obiektu %1: brak klucza \"%2\"").arg(FOwner, aKey));
    return it.value();
}

int TJSONFieldReader::Integer(const QString &aKey) const
{
    // Only a missing key gives 0; a null under the key reaches ToInteger and raises.
    return Scalar(aKey, 0, &TJSONFieldReader::ToInteger);
}

qint64 TJSONFieldReader::Int64(const QString &aKey) const
{
    return Scalar(aKey, qint64(0), &TJSONFieldReader::ToInt64);
}

bool TJSONFieldReader::Boolean(const QString &aKey) const
{
    return Scalar(aKey, false, &TJSONFieldReader::ToBoolean);
}

QString TJSONFieldReader::String(const QString &aKey) const
{
    return Scalar(aKey, QString(), &TJSONFieldReader::ToString);
}

TDateTime TJSONFieldReader::DateTime(const QString &aKey) const
{
    return Scalar(aKey, TDateTime(), &TJSONFieldReader::ToDateTime);
}

void TJSONFieldReader::BadValue(const QString &aWhat) const
{
    throw EConvertError(QStringLiteral("Niepoprawny JSON obiektu %1: błędna wartość \"%2\"").arg(FOwner, aWhat));
}

QJsonArray TJSONFieldReader::Array(const QString &aKey, qsizetype aMinLength) const
{
    return ToArray(Value(aKey), aKey, aMinLength);
}

QJsonArray TJSONFieldReader::ToArray(const QJsonValue &aValue, const QString &aKey, qsizetype aMinLength) const
{
    // Null passes this check and toArray() makes it empty, so it is accepted only when aMinLength
    // is 0 or less.
    if (!aValue.isArray() && !aValue.isNull())
        BadValue(aKey);
    QJsonArray array = aValue.toArray();
    if (array.size() < aMinLength)
        throw EConvertError(QStringLiteral("Niepoprawny JSON obiektu %1: tablica \"%2\" ma %3 elementów, oczekiwano %4")
                                .arg(FOwner, aKey)
                                .arg(array.size())
                                .arg(aMinLength));
    return array;
}

int TJSONFieldReader::ToInteger(const QJsonValue &aValue, const QString &aWhat) const
{
    qint64 value = 0;
    // The value is read as 64 bits and compared before the cast, so 2147483648 raises instead of
    // wrapping to a negative int.
    if (!JsonToInt64(aValue, value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        BadValue(aWhat);
    return static_cast<int>(value);
}

qint64 TJSONFieldReader::ToInt64(const QJsonValue &aValue, const QString &aWhat) const
{
    qint64 value = 0;
    if (!JsonToInt64(aValue, value))
        BadValue(aWhat);
    return value;
}

bool TJSONFieldReader::ToBoolean(const QJsonValue &aValue, const QString &aWhat) const
{
    if (!aValue.isBool())
        BadValue(aWhat);
    return aValue.toBool();
}

QString TJSONFieldReader::ToString(const QJsonValue &aValue, const QString &aWhat) const
{
    if (aValue.isNull())
        return QString();
    if (!aValue.isString())
        BadValue(aWhat);
    return aValue.toString();
}

double TJSONFieldReader::ToDouble(const QJsonValue &aValue, const QString &aWhat) const
{
    if (!aValue.isDouble())
        BadValue(aWhat);
    return aValue.toDouble();
}

Currency TJSONFieldReader::ToCurrency(const QJsonValue &aValue, const QString &aWhat) const
{
    // The largest whole amount a Currency holds; beyond it the scaled value overflows.
    constexpr qint64 maxWhole = std::numeric_limits<qint64>::max() / Currency::Scale;
    qint64 whole = 0;
    // Whole amounts take the integer path and never touch a double; only what is left, such as
    // 12.5, goes on below.
    if (JsonToInt64(aValue, whole)) {
        if (whole > maxWhole || whole < -maxWhole)
            BadValue(aWhat);
        return Currency::FromInt(whole);
    }
    const double value = ToDouble(aValue, aWhat);
    // Whole numbers too large for 64 bits, such as 1e30, also arrive here and are refused before
    // the conversion could overflow.
    if (!std::isfinite(value) || std::fabs(value) >= static_cast<double>(maxWhole))
        BadValue(aWhat);
    return Currency::FromDouble(value);
}

TDateTime TJSONFieldReader::ToDateTime(const QJsonValue &aValue, const QString &aWhat) const
{
    // Outside the years 1 to 9999 the platform's date-time has no calendar date.
    constexpr qint64 first = -62135596800000LL;
    constexpr qint64 last = 253402300799999LL;
    const qint64 msecs = ToInt64(aValue, aWhat);
    // Both limits are inclusive and count from 1970 in UTC, so the check comes before the value
    // becomes local time.
    if (msecs < first || msecs > last)
        BadValue(aWhat);
    return TDateTime::FromUnixMSec(msecs);
}
