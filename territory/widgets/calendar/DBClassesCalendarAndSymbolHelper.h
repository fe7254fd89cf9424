#pragma once

#include "platform/variant/Variant.h"

#include <QString>

class TRideDesignation;
class TScreenRegistry;

// The windows of a ride designation, titled by its type ("Oznaczenie kursów", "Oznaczenie taryf",
// "Oznaczenie ulg", else "Oznaczenie"). ATop and ALeft place the window (a negative one leaves that
// side centred).

// The editor over a copy, saved on OK, the designation then taking the copy's values. A city
// designation, or a ride designation marked read-only, opens nothing: "Oznaczenie tylko do odczytu!".
bool EditRideDesignation(TRideDesignation &aDesignation, int ATop, int ALeft, const TVariantArray &AParams);
// A new designation of the given one's type with one version from the 1st of this month, 750 x 600;
// on OK saved, and the given designation takes it. Element 0 of AParams, when given, asks for the
// old-style modal window.
bool InsertRideDesignation(TRideDesignation &aDesignation, int ATop, int ALeft, const TVariantArray &AParams);
// The editor read-only over a copy; saves nothing.
bool ShowRideDesignationProperty(TRideDesignation &aDesignation, int ATop, int ALeft);

QString RideDesignationTitle(int aDesignationType);

void RegisterCalendarAndSymbolEditors(TScreenRegistry &aRegistry);
