#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <QBuffer>

#include <memory>

class TReportDef;

// The REST calls of report definitions.
class TReportDefObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // A new definition filled from the server's JSON; empty when the reply is empty. A failed
    // call or an unreadable reply raises.
    [[nodiscard]] std::unique_ptr<TReportDef> GetReportDef(int aId);
    // "SetReportDef" with {"ReportDef": ..., "ReportAsString": ...}: the id, 0 on any failure.
    [[nodiscard]] qint64 SetReportDef(const TReportDef &aObject);
    // "ReportDefPrintLayout": the layout's bytes; nullptr when the call failed or the answer is no
    // hexadecimal dump ("null", nothing, an odd length, other characters).
    [[nodiscard]] std::unique_ptr<QBuffer> GetReportDefPrintLayout(int aId);
    [[nodiscard]] bool DelReportDef(int aId);
};
