#pragma once

#include "core/lpc/LPCSetProperties.h"

// Set 320: the list of the cards handed to residents - the days whose cards it lists (a day not
// given leaves that end open) and the columns it shows ("ReportColumns", one pure name a line, or
// "SHOW_ALL").
class TLPCReportIssuedCardsParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 320;
    QString ClassName() const override { return QStringLiteral("TLPCReportIssuedCardsParameters"); }
    int ParamID() const override { return ID; }

    TESSARIA_LPC_DATE(DateFrom, 100)
    TESSARIA_LPC_DATE(DateTo, 101)
    TESSARIA_LPC_STR(ReportColumns, 102)
};
