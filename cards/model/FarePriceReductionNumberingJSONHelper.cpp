#include "cards/model/FarePriceReductionNumberingJSONHelper.h"

#include "cards/model/FarePriceReductionNumbering.h"
#include "core/objects/DatabaseItemList.h"

#include <QJsonArray>

namespace {

// What travels of the numbering and of each row: no data module, actions, lists or owner.
constexpr TJSONPrepareOptions NumberingPrepare{false, false, true, true, true, true};

} // namespace

QJsonObject NumberingToJSON(const TFarePriceReductionNumbering &aNumbering)
{
    QJsonObject numbering = aNumbering.ToJsonObject(NumberingPrepare);
    QJsonArray rows;
    for (int i = 0; i < aNumbering.Count(); ++i)
        rows.append(aNumbering.Row(i)->ToJsonObject(NumberingPrepare));
    numbering.insert(QStringLiteral("NumberingList"), rows);
    return QJsonObject{{QStringLiteral("Numbering"), numbering}};
}
