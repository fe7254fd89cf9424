/*
 * Switches history on after the base class has set itself up, and builds address parameters,
 * already loaded, that the caller owns.
 */
#include "core/VQParams.h"

#include "core/LPCVQAddressParameters.h"
#include "core/ReloadLPCParametersProc.h"

void TVQParams::AfterCreate()
{
    TAppParams::AfterCreate();
    SetUseHistory(true);
}

std::unique_ptr<TLPCVQAddressParameters> GetAddressParameters()
{
    auto parameters = std::make_unique<TLPCVQAddressParameters>();
    LoadLPCParameters(*parameters);
    return parameters;
}
