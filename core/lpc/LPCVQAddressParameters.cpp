/*
 * Loads set 308 anew on each call; only the exact value 1 counts as set, and load errors reach the
 * caller.
 */
#include "core/lpc/LPCVQAddressParameters.h"

#include "core/lpc/ReloadLPCParametersProc.h"

std::unique_ptr<TLPCVQAddressParameters> GetAddressParameters()
{
    auto parameters = std::make_unique<TLPCVQAddressParameters>();
    LoadLPCParameters(*parameters);
    return parameters;
}

bool IsSetAdresZamieszkania()
{
    return GetAddressParameters()->SetAdresZamieszkania() == 1;
}
