#pragma once

#include "core/lpc/LPCPrintCitizensParameters.h"
#include "reports/model/CitizensPrintHelper.h"

// The refusal of a card (report definition 73, set 312): a letter of the set's texts with the
// place, date and person description of the procedure's row.
class TCitizensCardRejectionPrintHelper : public TCitizensPrintHelperOf<TLPCPrintCitizensCardRejectionParameters>
{
public:
    using TCitizensPrintHelperOf::TCitizensPrintHelperOf;
    QString ClassName() const override { return QStringLiteral("TCitizensCardRejectionPrintHelper"); }

    TLPCPrintCitizensCardRejectionParameters *PrintCitizensCardRejectionParameters() const { return Params(); }
    void FillPrintLayout() override;
};
