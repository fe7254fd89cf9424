#pragma once

// The engine's pixel is 1/96 inch: a template's page sizes, margins and column widths are in
// millimetres, its objects' geometry in pixels. The factor is the engine's own, rounded as it
// rounds it.
constexpr double FrxPixelsPerMm = 3.77953;
