/*
 * Turns history on after the base class's creation step, and hands out address parameters already
 * loaded from the server.
 */
#include "core/app/VQParams.h"

#include "core/lpc/LPCVQAddressParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"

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
