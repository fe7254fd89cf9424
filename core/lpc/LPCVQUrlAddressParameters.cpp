/*
 * Reads the portal address through the shared set; GetUrlAddress turns a std::exception from
 * loading or from a missing item into an empty string.
 */
#include "core/lpc/LPCVQUrlAddressParameters.h"

#include "core/lpc/ReloadLPCParametersProc.h"

#include <exception>

std::shared_ptr<const TLPCVQUrlAddressParameters> CreateUrlAddressParameters()
{
    return LoadSharedLPCParameters<TLPCVQUrlAddressParameters>();
}

QString GetUrlAddress()
{
    try {
        return CreateUrlAddressParameters()->UrlAddressParam();
    } catch (const std::exception &) {
        return QString();
    }
}
