#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TEmCardXPassangerCode;

// The barcode pool's REST client.
class TEmCardXPassangerCodeObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    static QString ClassPath() { return QStringLiteral("EmCardXPassangerCode.TEmCardXPassangerCode"); }

    // Always a code: filled from the server's object JSON, empty when the answer holds none.
    [[nodiscard]] std::unique_ptr<TEmCardXPassangerCode> GetEmCardXPassangerCode(int aId);
    // Posts the code's object JSON (without data module, actions, lists and owner) to
    // "SetEmCardXPassangerCode": element 0 of the answer, 0 on any failure.
    [[nodiscard]] qint64 SetEmCardXPassangerCode(const TEmCardXPassangerCode &aObject);
    [[nodiscard]] bool DelEmCardXPassangerCode(int aId);
};
