/*
 * Reads one list member out of a saved object's body and vets its shape, so that callers can walk
 * the elements as objects.
 */
#include "server/methods/SavedLists.h"

#include "server/base/ServerError.h"

namespace server {

QJsonArray savedObjectList(const QJsonObject &body, const char *key, const QString &savedWhat)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (!value.isUndefined() && !value.isNull() && !value.isArray())
        throw ServerError(
            400, "Bad Request",
            QStringLiteral("Niepoprawna treść zapisu %1: \"%2\" nie jest listą.").arg(savedWhat, QLatin1String(key)));
    // An absent or null member passed the test above, and toArray() turns it into an empty list.
    const QJsonArray list = value.toArray();
    for (const QJsonValue &element : list)
        if (!element.isObject())
            throw ServerError(
                400, "Bad Request",
                QStringLiteral("Niepoprawna treść zapisu %1: element listy nie jest obiektem.").arg(savedWhat));
    return list;
}

} // namespace server
