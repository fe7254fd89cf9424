#pragma once

#include "platform/currency/Currency.h"
#include "platform/datetime/DateTime.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Parses aText as a JSON object; raises EConvertError naming aOwner when it is not one.
QJsonObject ParseJsonObjectText(const QString &aText, const QString &aOwner);

// Reads typed values out of an object JSON. Every value must be present and of its type; numbers
// are taken exactly (64-bit integers never pass through double). A failure raises EConvertError
// with a message naming the object (aOwner) and the key.
class TJSONFieldReader
{
public:
    TJSONFieldReader(const QJsonObject &aJson, const QString &aOwner) : FJson(aJson), FOwner(aOwner) {}

    const QJsonObject &Json() const { return FJson; }
    bool Contains(const QString &aKey) const { return FJson.contains(aKey); }
    QJsonValue Value(const QString &aKey) const;

    int Integer(const QString &aKey) const { return ToInteger(Value(aKey), aKey); }
    qint64 Int64(const QString &aKey) const { return ToInt64(Value(aKey), aKey); }
    bool Boolean(const QString &aKey) const { return ToBoolean(Value(aKey), aKey); }
    QString String(const QString &aKey) const { return ToString(Value(aKey), aKey); }
    // Integer milliseconds since 1970 UTC, as local time.
    TDateTime DateTime(const QString &aKey) const { return ToDateTime(Value(aKey), aKey); }
    // An array of at least aMinLength elements (null counts as an empty array).
    QJsonArray Array(const QString &aKey, qsizetype aMinLength) const;

    int ToInteger(const QJsonValue &aValue, const QString &aWhat) const;
    qint64 ToInt64(const QJsonValue &aValue, const QString &aWhat) const;
    bool ToBoolean(const QJsonValue &aValue, const QString &aWhat) const;
    QString ToString(const QJsonValue &aValue, const QString &aWhat) const;
    double ToDouble(const QJsonValue &aValue, const QString &aWhat) const;
    Currency ToCurrency(const QJsonValue &aValue, const QString &aWhat) const;
    TDateTime ToDateTime(const QJsonValue &aValue, const QString &aWhat) const;

    [[noreturn]] void BadValue(const QString &aWhat) const;

private:
    QJsonObject FJson;
    QString FOwner;
};

// An exact 64-bit integer out of a JSON number; false for anything else (fractions, values out of
// range, other types).
bool JsonToInt64(const QJsonValue &aValue, qint64 &aResult);
