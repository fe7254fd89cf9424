#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <QBuffer>

#include <memory>

class TReportResult;

// The REST calls of generated reports.
class TReportResultObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // A new result filled from the server's JSON; empty when the reply is empty. A failed call or
    // an unreadable reply raises.
    [[nodiscard]] std::unique_ptr<TReportResult> GetReportResult(int aId);
    // "SetReportResult" with {"ReportResult": ..., "ReportAsString": ...}: the id, 0 on any failure.
    [[nodiscard]] qint64 SetReportResult(const TReportResult &aObject);
    // "ReportResultPrintLayout": the pages' bytes; nullptr when anything fails or the answer is no
    // hexadecimal dump.
    [[nodiscard]] std::unique_ptr<QBuffer> GetReportResultPrintLayout(int aId);
    // "DelReportResult": the server's answer; false on any failure.
    [[nodiscard]] bool DelReportResult(int aId);
};
