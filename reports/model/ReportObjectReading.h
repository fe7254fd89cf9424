#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class TObjectFromJSON;

// The JSON object of a report type or definition read by its class path: empty when the server
// has none. A failed call raises its failure; a reply that is no object raises aUnreadable.
std::optional<QJsonObject> ReadReportObject(TObjectFromJSON &aReader, const QString &aClassPath, int aId,
                                            const QString &aUnreadable);
