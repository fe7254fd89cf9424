#pragma once

#include "core/lpc/LPCPrintCitizensParameters.h"
#include "reports/model/CitizensPrintHelper.h"

// The card application (report definition 74, set 313): the resident's data from the procedure's
// row, the set's texts with their line breaks restored, and the two consents as check boxes.
class TCitizensCardApplicationPrintHelper : public TCitizensPrintHelperOf<TLPCPrintCitizensCardApplicationParameters>
{
public:
    using TCitizensPrintHelperOf::TCitizensPrintHelperOf;
    QString ClassName() const override { return QStringLiteral("TCitizensCardApplicationPrintHelper"); }

    TLPCPrintCitizensCardApplicationParameters *PrintCitizensCardApplicationParameters() const { return Params(); }
    void FillPrintLayout() override;
};
