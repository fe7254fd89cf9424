/*
 * Gives the remainder of a floored division, so FloatMod(-1, 360) is 359 where std::fmod gives -1.
 */
#include "core/util/FloatMod.h"

#include <cmath>

double FloatMod(double AValue, double ADivisor)
{
    return AValue - ADivisor * std::floor(AValue / ADivisor);
}
