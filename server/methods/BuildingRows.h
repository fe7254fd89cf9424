#pragma once

#include <QList>
#include <QString>

namespace server {

// One building number of a street as the program sends it: id 0 for a new one.
struct BuildingRow
{
    qint64 id = 0;
    QString number;
};

// The longest building number the dictionary keeps.
constexpr int BuildingNumberMaxLength = 20;

// Reads the building rows text of a street's save: R elements one after another, each with the
// attributes I (the id, 0 or more) and N (the number, not blank, at most BuildingNumberMaxLength),
// nothing else. Anything else raises ServerError 400 with the reason; nothing is half read.
QList<BuildingRow> parseBuildingRows(const QString &text);

} // namespace server
