/*
 * Maps a report id to a print helper and its parameter set, both fixed at compile time by the
 * switch. A new report needs a case here, since an id without one raises.
 */
#include "reports/model/ReportHelpers.h"

#include "core/print/BasePrintManager.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/CitizensActiveDiscountsPrintHelper.h"
#include "reports/model/CitizensCardApplicationPrintHelper.h"
#include "reports/model/CitizensCardInfoPrintHelper.h"
#include "reports/model/CitizensCardRejectionPrintHelper.h"
#include "reports/model/IssuedCardsReportPrintHelper.h"

namespace {

// Pairs a helper class with its parameter class. The helper receives a factory for the set, not a
// finished set, and THelper needs a constructor taking the report and such a list.
template <class THelper, class TSet> std::unique_ptr<TReportPrintHelper> NewReportHelper(TReportPrintManager &aManager)
{
    auto helper = std::make_unique<THelper>(
        &aManager.Report(), std::vector<TLPCParametersClass>{
                                []() -> std::unique_ptr<TBaseLPCParameters> { return std::make_unique<TSet>(); }});
    // Has to precede the first filling: BindReportDataSet hands the rows to the manager only when
    // one is set.
    helper->SetPrintManager(&aManager);
    return helper;
}

} // namespace

std::unique_ptr<TReportPrintHelper> CreateReportPrintHelper(TReportPrintManager &AManager, int AReportID)
{
    switch (AReportID) {
    case 71:
        return NewReportHelper<TCitizensActiveDiscountsPrintHelper, TLPCPrintCitizensActiveDiscountsParameters>(
            AManager);
    case 72:
        return NewReportHelper<TCitizensCardInfoPrintHelper, TLPCPrintCitizensCardInfoParameters>(AManager);
    case 73:
        return NewReportHelper<TCitizensCardRejectionPrintHelper, TLPCPrintCitizensCardRejectionParameters>(AManager);
    case 74:
        return NewReportHelper<TCitizensCardApplicationPrintHelper, TLPCPrintCitizensCardApplicationParameters>(
            AManager);
    case 75:
        return NewReportHelper<TIssuedCardsReportPrintHelper, TLPCReportIssuedCardsParameters>(AManager);
    default:
        throw Exception(QStringLiteral("Nieznany AReportID (CreateReportPrintHelper)!"));
    }
}
