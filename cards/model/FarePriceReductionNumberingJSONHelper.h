#pragma once

#include <QJsonObject>

class TFarePriceReductionNumbering;

// The save body of a numbering: {"Numbering": {<the numbering's object JSON without data module,
// actions, lists and owner>, "NumberingList": [<each row's object JSON prepared the same way>, ...]}},
// the rows in list order.
QJsonObject NumberingToJSON(const TFarePriceReductionNumbering &aNumbering);
