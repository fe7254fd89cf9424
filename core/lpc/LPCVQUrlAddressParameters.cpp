#include "core/lpc/LPCVQUrlAddressParameters.h"

#include "core/lpc/ReloadLPCParametersProc.h"

std::unique_ptr<TLPCVQUrlAddressParameters> CreateUrlAddressParameters()
{
    auto parameters = std::make_unique<TLPCVQUrlAddressParameters>();
    LoadLPCParameters(*parameters);
    return parameters;
}
