#pragma once

#include "core/lpc/LPCReportIssuedCardsParameters.h"
#include "reports/model/ReportPrintHelper.h"

// The list of the cards handed to residents (report definition 75, set 320): one row per card
// handed out within the set's days, as the definition's procedure gives them; the layout's columns
// are the ones the user chose in the set's "ReportColumns".
class TIssuedCardsReportPrintHelper : public TReportPrintHelper
{
public:
    using TReportPrintHelper::TReportPrintHelper;
    QString ClassName() const override { return QStringLiteral("TIssuedCardsReportPrintHelper"); }

    TLPCReportIssuedCardsParameters *Params() const
    {
        return dynamic_cast<TLPCReportIssuedCardsParameters *>(GetLPCParameters(0));
    }
    // The report is stored and printed from its configuration step only.
    bool SavePrint() override { return false; }
    bool SaveWithoutPrint() override { return false; }
    // "@DateFrom" and "@DateTo" of the set ("1900-01-01" for a day not given).
    void FillSQLProcParameters() override;
};
