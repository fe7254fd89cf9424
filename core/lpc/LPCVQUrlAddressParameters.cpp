#include "core/lpc/LPCVQUrlAddressParameters.h"

#include "core/lpc/ReloadLPCParametersProc.h"

#include <exception>

std::unique_ptr<TLPCVQUrlAddressParameters> CreateUrlAddressParameters()
{
    auto parameters = std::make_unique<TLPCVQUrlAddressParameters>();
    LoadLPCParameters(*parameters);
    return parameters;
}

QString GetUrlAddress()
{
    try {
        return CreateUrlAddressParameters()->UrlAddressParam();
    } catch (const std::exception &) {
        return QString();
    }
}
