#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TAddressType;
class TAddressTypeList;

// The REST client of the address types, created per call for the current user.
class TAddressTypeListFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // "GetObject/Address.TAddressType/<id>": a new address type, filled when the reply is an
    // entry (empty otherwise). The caller owns it.
    [[nodiscard]] std::unique_ptr<TAddressType> GetAddressType(int aId);
    // The ids of "ADMIN_CompanyAddressTypeGetAll" (GET, parameter text "0"), then each entry in
    // their order, owned by the list. Raises when the ids cannot be read.
    [[nodiscard]] std::unique_ptr<TAddressTypeList> GetAddressTypeList();
};
