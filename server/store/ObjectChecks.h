#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace server {

// What every object a client saves must be, whatever saves it: its id ("FId") a JSON integer
// (absent or null: a new object), and each of its texts ("fStringProperties") no longer than its
// field allows: the person's and its records' fields have limits of their own, any other text at
// most ObjectTextLimit characters. Raises ServerError 400 with the reason: "Pole <nazwa> jest za
// długie (maks. N znaków)." for a text.
void checkSavedObject(const QString &classPath, const QJsonObject &object);

// Whether the JSON value is an integer (a number without a fraction, within 64 bits).
bool isJsonInteger(const QJsonValue &value);

// The longest text of a field without a limit of its own.
constexpr int ObjectTextLimit = 1024 * 1024;

} // namespace server
