#pragma once

// AValue - ADivisor * floor(AValue / ADivisor); for a positive divisor the result lies in
// [0, ADivisor).
double FloatMod(double AValue, double ADivisor);
