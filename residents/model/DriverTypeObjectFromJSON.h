#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TDriverTypeXDriverDocTypeMgr;

// The REST client of the person types' configurations.
class TDriverTypeObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // The configuration of person type aId: the object "DriverTypeXDriverDoc.TDriverTypeXDriverDocTypeMgr"
    // of that id, then its codes, one item per id of "PLAN_DriverTypeXDriverDocumentActionType_Get"
    // ("@DriverType_ID=" aId) in the server's order. nullptr when either read failed: the server
    // answers every person type's object, one without codes too, so an empty answer is a failure.
    [[nodiscard]] std::unique_ptr<TDriverTypeXDriverDocTypeMgr> GetDriverType(int aId);
};
