#pragma once

class TGeoPoint;

namespace GeoPointHelper {

// Edits AGeoPoint in the geographic point dialog placed at ATop, ALeft (negative: that side left
// alone). True when the user saved: AGeoPoint then holds the entered values; else it is unchanged.
bool EditGeoPoint(TGeoPoint *AGeoPoint, int ATop, int ALeft);

} // namespace GeoPointHelper
