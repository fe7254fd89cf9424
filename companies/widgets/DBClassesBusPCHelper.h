#pragma once

// The windows of the verification devices and of their permission groups: edit (on a copy the
// window saves), insert (a device is registered from what the window collected; a group is saved
// by the window) and the read-only properties.
#include "core/objects/BasicClasses.h"

class TBusPCCityCard;
class TBusPCGroup;
class TScreenRegistry;

bool EditBusPC(TBusPCCityCard &aItem, const TVariantArray &AParams, int ATop, int ALeft);
// Cleared first; on OK the device is registered: its Id, or cleared with "Błąd podczas rejestracji
// nowego urządzenia" when the server refused.
bool InsertBusPC(TBusPCCityCard &aItem, const TVariantArray &AParams, int ATop, int ALeft);
void ShowBusPCProperty(TBusPCCityCard &aItem, const TVariantArray &AParams, int ATop, int ALeft);

bool EditBusPCGroup(TBusPCGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft);
bool InsertBusPCGroup(TBusPCGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft);
void ShowBusPCGroupProperty(TBusPCGroup &aItem, const TVariantArray &AParams, int ATop, int ALeft);

// Registers the windows of both classes.
void RegisterBusPCScreens(TScreenRegistry &aRegistry);
