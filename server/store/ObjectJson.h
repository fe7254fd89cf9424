#pragma once

#include <QJsonArray>
#include <QJsonObject>

namespace server {

// The property arrays of an object the server builds itself (sessions, seed rows). Every array
// is written, empty ones too, because the client's reader refuses an object that lacks one.
struct ObjectArrays
{
    QJsonArray byteProperties;
    QJsonArray int64Properties;
    QJsonArray currencyProperties;
    QJsonArray floatProperties;
    QJsonArray variantProperties;
    QJsonArray dateTimeProperties; // Unix ms
    QJsonArray integerProperties;
    QJsonArray booleanProperties;
    QJsonArray stringProperties;
    QJsonArray stringLengths;
};

// Object JSON with the base keys of a data object and the given arrays.
QJsonObject objectJson(qint64 id, const ObjectArrays &arrays, qint64 createdMs = 0, qint64 modifiedMs = 0);

} // namespace server
