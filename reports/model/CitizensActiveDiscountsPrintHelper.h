#pragma once

#include "core/lpc/LPCPrintCitizensParameters.h"
#include "reports/model/CitizensPrintHelper.h"

// The column headers and keys of the reductions table, shared with the card information sheet.
const QStringList &CitizensDiscountHeaders();
const QStringList &CitizensDiscountKeys();

// The resident's active fare reductions (report definition 71, set 309): the resident's data and
// one row per reduction of the "DiscountsJSON" column.
class TCitizensActiveDiscountsPrintHelper : public TCitizensPrintHelperOf<TLPCPrintCitizensActiveDiscountsParameters>
{
public:
    using TCitizensPrintHelperOf::TCitizensPrintHelperOf;
    QString ClassName() const override { return QStringLiteral("TCitizensActiveDiscountsPrintHelper"); }

    TLPCPrintCitizensActiveDiscountsParameters *PrintCitizensActiveDiscountsParameters() const { return Params(); }
    void FillPrintLayout() override;
};
