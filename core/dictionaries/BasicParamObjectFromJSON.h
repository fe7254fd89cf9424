#pragma once

#include "core/dictionaries/BasicParamKind.h"
#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TBasicParam;
class TBasicParamList;

// The REST client of the basic dictionaries, created for a call with the server URL and the
// current user's login and password.
class TBasicParamObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // POST "GetBasicParam" {"id": "<id>", "kind": "<kind>"} (both as decimal text): always a new
    // entry of kind aKind, filled from the reply; any failure leaves it empty (id 0).
    [[nodiscard]] std::unique_ptr<TBasicParam> GetBasicParam(int aId, TBasicParamKind aKind);
    // The generic save under "BasicParam.TBasicParam": the new id, or -1.
    [[nodiscard]] int SetBasicParam(const TBasicParam &aObject);
    // POST "SetBasicParamList" {"Kind": kind, "Items": [...], "Deleted": [...]} with the prepared
    // object JSON of every entry and removed entry (the entries themselves keep their actions):
    // the JSON text of the reply's "Id"; empty on any failure.
    [[nodiscard]] QString SetBasicParamList(const TBasicParamList &aObject);
};

// The class text of an entry on the server.
QString BasicParamClassText();
