#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace server {

// A list member of a saved object's body ("Documents", "Addresses" ...): empty when absent or null.
// A member that is not a list, or a list holding anything but objects, refuses the whole save
// (400, before anything is written) in words naming what was saved ("firmy", "osoby", "pojazdu").
QJsonArray savedObjectList(const QJsonObject &body, const char *key, const QString &savedWhat);

} // namespace server
