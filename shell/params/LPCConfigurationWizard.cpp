/*
 * Creates parameter sets from their numbers through one fixed table. Each row ties a set class's
 * own ID to a function that makes an empty set of that class and to the name of the frame that
 * edits it. A lookup by number finds the row, creation calls the row's function, and the loading
 * variant then fills the new set. The table is constant, so the functions share no changing state
 * and need no set-up call.
 */
#include "shell/params/LPCConfigurationWizard.h"

#include "core/lpc/LPCDateFormatsParameters.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"
#include "core/lpc/LPCPaginationCountParameters.h"
#include "core/lpc/LPCPasswordParamsParameters.h"
#include "core/lpc/LPCPrintCitizensParameters.h"
#include "core/lpc/LPCPrintConfirmationMobileAppParameters.h"
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/lpc/LPCPrintParameters.h"
#include "core/lpc/LPCPrinterNameVQParameters.h"
#include "core/lpc/LPCReportIssuedCardsParameters.h"
#include "core/lpc/LPCVQAddressParameters.h"
#include "core/lpc/LPCVQDevicesParameters.h"
#include "core/lpc/LPCVQParametersParameters.h"
#include "core/lpc/LPCVQUrlAddressParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "platform/exceptions/Exceptions.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "core/lpc/SmsApisParameters.h"

#include <algorithm>
#include <iterator>

namespace {

// Gives each set class a plain function of the same signature, so that its address fits in a table
// row whatever the class is.
template <class TSet> std::unique_ptr<TBaseLPCParameters> New()
{
    return std::make_unique<TSet>();
}

// The number comes from the class itself, so a row cannot pair one class's ID with another class's
// creator. Row<TSmsApisParameters>("TSmsApisEditor") gives TSmsApisParameters::ID,
// &New<TSmsApisParameters> and that name.
template <class TSet> constexpr TLPCParameterRegistration Row(const char *AEditor = nullptr)
{
    return {TSet::ID, &New<TSet>, AEditor};
}

// IDs must differ: the search stops at the first match, so a second row with the same ID would
// never be reached. Editor names may repeat, as with the four MIFARE sets that share one frame.
constexpr TLPCParameterRegistration Registrations[] = {
    Row<TLPCPrintParameters>("TframePrintLPCParameterEditor"),
    Row<TLPCPasswordParamsParameters>("TframePasswordParamsLPCParameterEditor"),
    Row<TLPCPaginationCountParameters>("TframePaginationCountLPCParameterEditor"),
    Row<TLPCVQDevicesParameters>("TframeVQDevicesLPCParameterEditor"),
    Row<TLPCVQParametersParameters>("TframeVQParametersLPCParameterEditor"),
    Row<TLPCDateFormatsParameters>("TframeDateFormatsLPCParameterEditor"),
    Row<TLPCPrintMIFARE1Parameters>("TframePrintMIFARE1LPCParameterEditor"),
    Row<TLPCPrintMIFARE2Parameters>("TframePrintMIFARE1LPCParameterEditor"),
    Row<TLPCPrintMIFARE3Parameters>("TframePrintMIFARE1LPCParameterEditor"),
    Row<TLPCPrintMIFARE4Parameters>("TframePrintMIFARE1LPCParameterEditor"),
    Row<TLPCCityCardValidDateParameters>("TframeCityCardValidDateLPCParameterEditor"),
    Row<TLPCPrinterNameVQParameters>("TframePrinterNameVQLPCParameterEditor"),
    Row<TLPCVQAddressParameters>("TframeVQAddressLPCParameterEditor"),
    // The web portal's address: listed with the other sets and edited like them.
    Row<TLPCVQUrlAddressParameters>("TframeVQUrlAddressLPCParameterEditor"),
    Row<TLPCPrintConfirmationMobileAppParameters>("TframePrintConfirmationMobileApp"),
    // The resident's printouts: edited in the report wizard, on their report's print helper.
    Row<TLPCPrintCitizensActiveDiscountsParameters>("TframePrintCitizensActiveDiscountsLPCParameterEditor"),
    Row<TLPCPrintCitizensCardInfoParameters>("TframePrintCitizensCardInfoLPCParameterEditor"),
    Row<TLPCPrintCitizensCardRejectionParameters>("TframePrintCitizensCardRejectionLPCParameterEditor"),
    Row<TLPCPrintCitizensCardApplicationParameters>("TframePrintCitizensCardApplicationLPCParameterEditor"),
    // The list of the cards handed to residents: edited in the report wizard with its columns.
    Row<TLPCReportIssuedCardsParameters>("TframeReportIssuedCardsLPCParameterEditor"),
    Row<TLPCFarePriceReductionAssignParameters>("TframeFarePriceReductionAssignLPCParameterEditor"),
    Row<TLPCpersonEditorElementsRequiredParameters>("TframepersonEditorElementsRequiredLPCParameterEditor"),
    Row<TSmsApisParameters>("TSmsApisEditor"),
};

} // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const TLPCParameterRegistration> LPCParameterRegistrations()
{
    return Registrations;
}

// A linear search that does not rely on the order of the rows. The pointer leads into the static
// table: callers keep it as long as they like and never free it.
const TLPCParameterRegistration *FindLPCParameterRegistration(int AId)
{
    const auto row = std::find_if(std::begin(Registrations), std::end(Registrations),
                                  [AId](const TLPCParameterRegistration &r) { return r.Id == AId; });
    return row == std::end(Registrations) ? nullptr : row;
}

std::unique_ptr<TBaseLPCParameters> CreateLPCParameter(int AId)
{
    const TLPCParameterRegistration *row = FindLPCParameterRegistration(AId);
    // Checked before Create is reached through the row, since an unknown number gives a null
    // pointer here.
    if (!row)
        throw Exception(QStringLiteral("(CreateLPCParameter): Nieznany ID parametru %1").arg(AId));
    return row->Create();
}

std::unique_ptr<TBaseLPCParameters> CreateAndLoadLPCParameter(int AId)
{
    // Owned from the start, so a load that throws frees the half-filled set on the way out.
    std::unique_ptr<TBaseLPCParameters> set = CreateLPCParameter(AId);
    LoadLPCParameters(*set);
    return set;
}
