#pragma once

#include "platform/currency/Currency.h"
#include "platform/datetime/DateTime.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Parses aText as a JSON object; raises EConvertError naming aOwner when it is not one.
QJsonObject ParseJsonObjectText(const QString &aText, const QString &aOwner);

// Reads typed values out of an object JSON. A scalar key a reply leaves out reads as its type's
// default (0, false, an empty text, the unset date) and a null text as an empty one; an array
// must be present and long enough, since the item's properties would otherwise be left half read. A value that is
// there must be of its type; numbers are taken exactly (64-bit integers never pass through
// double). A failure raises EConvertError with a message naming the object (aOwner) and the key.
class TJSONFieldReader
{
public:
    TJSONFieldReader(const QJsonObject &aJson, const QString &aOwner) : FJson(aJson), FOwner(aOwner) {}

    const QJsonObject &Json() const { return FJson; }
    bool Contains(const QString &aKey) const { return FJson.contains(aKey); }
    // The value under aKey; raises when the key is missing.
    QJsonValue Value(const QString &aKey) const;

    int Integer(const QString &aKey) const;
    qint64 Int64(const QString &aKey) const;
    bool Boolean(const QString &aKey) const;
    QString String(const QString &aKey) const;
    // Integer milliseconds since 1970 UTC, as local time.
    TDateTime DateTime(const QString &aKey) const;
    // An array of at least aMinLength elements (null counts as an empty array).
    QJsonArray Array(const QString &aKey, qsizetype aMinLength) const;
    // The same for a value already looked up under aKey.
    QJsonArray ToArray(const QJsonValue &aValue, const QString &aKey, qsizetype aMinLength) const;

    int ToInteger(const QJsonValue &aValue, const QString &aWhat) const;
    qint64 ToInt64(const QJsonValue &aValue, const QString &aWhat) const;
    bool ToBoolean(const QJsonValue &aValue, const QString &aWhat) const;
    // A text; null reads as an empty one.
    QString ToString(const QJsonValue &aValue, const QString &aWhat) const;
    double ToDouble(const QJsonValue &aValue, const QString &aWhat) const;
    Currency ToCurrency(const QJsonValue &aValue, const QString &aWhat) const;
    TDateTime ToDateTime(const QJsonValue &aValue, const QString &aWhat) const;

    [[noreturn]] void BadValue(const QString &aWhat) const;

private:
    // Reads the value under aKey with aRead, or answers aDefault when the key is missing.
    template <class T, class F> T Scalar(const QString &aKey, T aDefault, F aRead) const
    {
        const auto it = FJson.constFind(aKey);
        return it == FJson.constEnd() ? aDefault : (this->*aRead)(it.value(), aKey);
    }

    QJsonObject FJson;
    QString FOwner;
};

// An exact 64-bit integer out of a JSON number; false for anything else (fractions, values out of
// range, other types).
bool JsonToInt64(const QJsonValue &aValue, qint64 &aResult);
