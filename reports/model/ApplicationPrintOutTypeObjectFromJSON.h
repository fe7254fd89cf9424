#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TApplicationPrintOutTypeAttachment;

// The REST calls of print-out types.
class TApplicationPrintOutTypeAttachmentObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // "GetObject" of the type: an empty object when the server has none. A failed call or a reply
    // that is no object raises (a missing type is not a transport failure).
    [[nodiscard]] std::unique_ptr<TApplicationPrintOutTypeAttachment> GeTApplicationPrintOutTypeAttachment(int aId);
    // "SetApplicationPrintOutTypeAttachment": the number the server answers, 0 on any failure.
    [[nodiscard]] qint64 SeTApplicationPrintOutTypeAttachment(const TApplicationPrintOutTypeAttachment &aObject);
    [[nodiscard]] bool DelApplicationPrintOutType(int aId);
};
