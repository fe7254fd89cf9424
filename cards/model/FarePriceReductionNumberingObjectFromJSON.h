#pragma once

#include "core/rest/ObjectFromJSON.h"

class TFarePriceReductionNumbering;

// The numbering's REST client.
class TFarePriceReductionNumberingObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    static QString ClassPath() { return QStringLiteral("FarePriceReductionNumbering.TFarePriceReductionNumbering"); }

    // Posts the numbering's save body (NumberingToJSON) to "SetReductionNumbering": True only when
    // element 0 of the answer's "result" is true. A false or missing answer and any failure show
    // "Nieudana próba zapisu!" (with the server's reason when it gave one) and answer False.
    [[nodiscard]] bool SetNumbering(const TFarePriceReductionNumbering &aObject);
    [[nodiscard]] bool DelNumbering(int aId);
};
