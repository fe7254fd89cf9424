#include "core/lpc/LPCDateFormatsParameters.h"

#include "core/config/VQParams.h"

int TLPCDateFormatsParameters::AutoLogoffAfterSeconds() const
{
    const TVQParams *params = AppParams();
    return OptionalValue<IXMLParam_integerType>(103, params ? params->AutoLogoffAfterSeconds() : 0);
}
