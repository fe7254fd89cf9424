#include "shell/params/LPCConfigurationWizard.h"

#include "core/lpc/LPCDateFormatsParameters.h"
#include "core/lpc/LPCPaginationCountParameters.h"
#include "core/lpc/LPCVQAddressParameters.h"
#include "core/lpc/LPCVQDevicesParameters.h"
#include "core/lpc/LPCVQParametersParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "platform/exceptions/Exceptions.h"
#include "shell/params/LPCCityCardValidDateParameters.h"
#include "shell/params/LPCFarePriceReductionAssignParameters.h"
#include "shell/params/LPCPrintConfirmationMobileAppParameters.h"
#include "shell/params/LPCPrintMIFARE1Parameters.h"
#include "shell/params/LPCPrintParameters.h"
#include "shell/params/LPCPrinterNameVQParameters.h"
#include "shell/params/LPCpersonEditorElementsRequiredParameters.h"
#include "shell/params/SmsApisParameters.h"

#include <algorithm>
#include <iterator>

namespace {

template <class TSet> std::unique_ptr<TBaseLPCParameters> New()
{
    return std::make_unique<TSet>();
}

template <class TSet> constexpr TLPCParameterRegistration Row()
{
    return {TSet::ID, &New<TSet>};
}

constexpr TLPCParameterRegistration Registrations[] = {
    Row<TLPCPrintParameters>(),
    Row<TLPCPaginationCountParameters>(),
    Row<TLPCVQDevicesParameters>(),
    Row<TLPCVQParametersParameters>(),
    Row<TLPCDateFormatsParameters>(),
    Row<TLPCPrintMIFARE1Parameters>(),
    Row<TLPCPrintMIFARE2Parameters>(),
    Row<TLPCPrintMIFARE3Parameters>(),
    Row<TLPCPrintMIFARE4Parameters>(),
    Row<TLPCCityCardValidDateParameters>(),
    Row<TLPCPrinterNameVQParameters>(),
    Row<TLPCVQAddressParameters>(),
    Row<TLPCPrintConfirmationMobileAppParameters>(),
    Row<TLPCFarePriceReductionAssignParameters>(),
    Row<TLPCpersonEditorElementsRequiredParameters>(),
    Row<TSmsApisParameters>(),
};

} // namespace

std::span<const TLPCParameterRegistration> LPCParameterRegistrations()
{
    return Registrations;
}

std::unique_ptr<TBaseLPCParameters> CreateLPCParameter(int AId)
{
    const auto row = std::find_if(std::begin(Registrations), std::end(Registrations),
                                  [AId](const TLPCParameterRegistration &r) { return r.Id == AId; });
    if (row == std::end(Registrations))
        throw Exception(QStringLiteral("(CreateLPCParameter): Nieznany ID parametru %1").arg(AId));
    return row->Create();
}

std::unique_ptr<TBaseLPCParameters> CreateAndLoadLPCParameter(int AId)
{
    std::unique_ptr<TBaseLPCParameters> set = CreateLPCParameter(AId);
    LoadLPCParameters(*set);
    return set;
}
