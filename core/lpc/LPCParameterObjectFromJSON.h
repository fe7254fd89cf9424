#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TLPCParameter;

// The REST client of LPC parameter records, created for a call with the server URL and the
// current user's login and password.
class TLPCParameterObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // GET "GetObject/LPCParameterClasses.TLPCParameter/<id>": the record, or an empty record (id 0)
    // when the server has none. A call that failed raises EServerCallFailed; a reply that is not a
    // record's JSON raises EConvertError.
    [[nodiscard]] std::unique_ptr<TLPCParameter> GetLPCParameter(int aId);
    // POST "SetLPCParameter" {"LPCParameter": the record's object JSON}: element 0 of the reply (the
    // record's id); -1 for a reply without one. Transport and HTTP errors propagate.
    [[nodiscard]] int SetLPCParameter(const TLPCParameter &aObject);
    [[nodiscard]] bool DelLPCParameter(int aId);
};

// The class text of the record on the server.
QString LPCParameterClassText();
