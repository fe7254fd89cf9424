/*
 * Answers the idle log-out limit, falling back to the application parameters' value, or 0 without
 * them.
 */
#include "core/lpc/LPCDateFormatsParameters.h"

#include "core/app/Globals.h"
#include "core/app/VQParams.h"

int TLPCDateFormatsParameters::AutoLogoffAfterSeconds() const
{
    const TVQParams *params = AppParams();
    return OptionalValue<IXMLParam_integerType>(103, params ? params->AutoLogoffAfterSeconds() : 0);
}
