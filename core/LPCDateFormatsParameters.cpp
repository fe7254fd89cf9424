/*
 * Looks up value 103 for the auto-logoff seconds, passing along the application parameters'
 * figure, or 0 without them.
 */
#include "core/LPCDateFormatsParameters.h"

#include "core/Globals.h"
#include "core/VQParams.h"

int TLPCDateFormatsParameters::AutoLogoffAfterSeconds() const
{
    const TVQParams *params = AppParams();
    return OptionalValue<IXMLParam_integerType>(103, params ? params->AutoLogoffAfterSeconds() : 0);
}
