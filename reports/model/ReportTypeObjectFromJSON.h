#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TReportType;

// The REST calls of report types.
class TReportTypeObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // A new type filled from the server's JSON; empty when the reply is empty. A failed call or
    // an unreadable reply raises (a missing type is not a transport failure).
    [[nodiscard]] std::unique_ptr<TReportType> GetReportType(int aId);
    // "SetReportType": the id the server answers, 0 on any failure.
    [[nodiscard]] qint64 SetReportType(const TReportType &aObject);
    [[nodiscard]] bool DelReportType(int aId);
};
