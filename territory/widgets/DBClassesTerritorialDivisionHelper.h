#pragma once

#include "platform/variant/Variant.h"

class TBorough;
class TCountry;
class TDistrict;
class TPlace;
class TProvince;
class TScreenRegistry;

// The windows of the territorial division: an edit, an insert and a properties window per level,
// each an editor window around the level's frame. Edit and insert answer true when the user
// confirmed with OK (the window has then written the item, which the given item receives); the
// properties windows are read-only and answer nothing. The province, district and borough windows
// first open their parent level's list of the data module and open no window when it fails (the
// data module has shown why); the place's insert needs all four lists, its edit goes on with those
// that open.
namespace DBClassesTerritorialDivisionHelper {

bool EditCountry(TCountry &AItem, int ATop, int ALeft, const TVariantArray &AParams);
bool InsertCountry(TCountry &AItem, int ATop, int ALeft, const TVariantArray &AParams);
void ShowCountryProperty(TCountry &AItem, int ATop, int ALeft, const TVariantArray &AParams);
bool EditProvince(TProvince &AItem, int ATop, int ALeft, const TVariantArray &AParams);
bool InsertProvince(TProvince &AItem, int ATop, int ALeft, const TVariantArray &AParams);
void ShowProvinceProperty(TProvince &AItem, int ATop, int ALeft, const TVariantArray &AParams);
bool EditDistrict(TDistrict &AItem, int ATop, int ALeft, const TVariantArray &AParams);
bool InsertDistrict(TDistrict &AItem, int ATop, int ALeft, const TVariantArray &AParams);
void ShowDistrictProperty(TDistrict &AItem, int ATop, int ALeft, const TVariantArray &AParams);
bool EditBorough(TBorough &AItem, int ATop, int ALeft, const TVariantArray &AParams);
bool InsertBorough(TBorough &AItem, int ATop, int ALeft, const TVariantArray &AParams);
void ShowBoroughProperty(TBorough &AItem, int ATop, int ALeft, const TVariantArray &AParams);
bool EditPlace(TPlace &AItem, int ATop, int ALeft, const TVariantArray &AParams);
bool InsertPlace(TPlace &AItem, int ATop, int ALeft, const TVariantArray &AParams);
void ShowPlaceProperty(TPlace &AItem, int ATop, int ALeft, const TVariantArray &AParams);

} // namespace DBClassesTerritorialDivisionHelper

// The windows above for the classes TCountry, TProvince, TDistrict, TBorough and TPlace.
void RegisterTerritorialDivisionScreens(TScreenRegistry &aRegistry);
// The place's windows alone.
void RegisterPlaceScreens(TScreenRegistry &aRegistry);
