/*
 * Adds the chosen date range to the report procedure's parameters after the base ones, only from a
 * loaded parameter set.
 */
#include "reports/model/IssuedCardsReportPrintHelper.h"

void TIssuedCardsReportPrintHelper::FillSQLProcParameters()
{
    TReportPrintHelper::FillSQLProcParameters();
    const TLPCReportIssuedCardsParameters *set = Params();
    if (!set || !set->Loaded())
        return;
    AddSQLProcParamater(QStringLiteral("DateFrom"), set->DateFrom());
    AddSQLProcParamater(QStringLiteral("DateTo"), set->DateTo());
}
