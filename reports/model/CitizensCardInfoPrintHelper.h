#pragma once

#include "core/lpc/LPCPrintCitizensParameters.h"
#include "reports/model/CitizensPrintHelper.h"

// The card information sheet (report definition 72, set 311): the resident's data and three tables
// built at run time from the procedure's JSON columns: the resident's groups, cards (a block of
// three labelled rows per card) and fare reductions.
class TCitizensCardInfoPrintHelper : public TCitizensPrintHelperOf<TLPCPrintCitizensCardInfoParameters>
{
public:
    using TCitizensPrintHelperOf::TCitizensPrintHelperOf;
    QString ClassName() const override { return QStringLiteral("TCitizensCardInfoPrintHelper"); }

    TLPCPrintCitizensCardInfoParameters *PrintCitizensCardInfoParameters() const { return Params(); }
    void FillPrintLayout() override;

private:
    void FillCards(const QList<QStringList> &aCards);
};
