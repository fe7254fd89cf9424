#pragma once

#include <QString>

namespace server {

class MethodHost;

// The territorial division as the program reads and writes it, computed from the tt_* tables
// (TerritorySchema.h).
//
// Objects: "GetObject/TerritorialDivision.T<level>/<id>" answers the record as object JSON, each
// level carrying complete copies of its parents (a place: country, province, district, borough and
// place type in "fDatabaseItemProperties", its geo point in "fPersistentProperties"); an id the
// table lacks answers an empty text. "SetObject" of those classes stores the strings, the parents'
// ids and the geo point (FId 0 or less: a new record); a record without a name, a parent that is
// not an object (a bare number) or names a record not stored is refused. A place must name its
// country, and each lower level it names must lie in the level above it names (its province in its
// country, its district in its province, its borough in its district): else it is refused (400,
// naming the levels) and nothing is stored. The
// place's save arrives as one form-encoded line (the program posts it as text): it is decoded
// first. Reading: every user who logged on; saving: holders of "Ustawienia", "Mieszkańcy" or
// "Firmy" (who enter places with addresses); deleting: nobody.
//
// Stored functions (schema "dbo", names and symbols compared without regard to case in
// any alphabet; identifiers
// answered as text, "0" when there is none): "TT_CountrySymbolFromId", "TT_ProvinceSymbolFromId",
// "TT_DistrictSymbolFromId", "TT_CommunitySymbolFromId", "TT_PlaceSymbolFromId" ("@id"; empty
// text when none); "TT_ProvinceIdFromNameAndCountrySymbol" ("@name", "@country_symbol");
// "TT_DistrictIdFromNameAndProvinceId" ("@name", "@province_id");
// "TT_CommunityIdFromNameTypeAndDistrictId" ("@name", "@type_id", "@district_id");
// "TT_PlaceIdFromSymbol" ("@symbol", "@CountrySymbol"); "TT_Place_IdFromPostalCodeAndName"
// ("@postalcode", "@name", both needed); "TT_Place_IdFromNameTypeAndTerritorialDivision" ("@name",
// "@type_id", "@country_id", "@province_id", "@district_id", "@community_id"; an id of 0 or less
// restricts nothing); "ADMIN_RECORD_CanDelete" ("@TableSchema", "@TableName" quoted, "@id"): "1"
// when the record exists and nothing refers to it (a place: no address), else "0".
//
// List methods (POST {"params":{"params":["@<parent>_id=<id>"]}}, a data set of ID, NAME and
// SYMBOL ordered by name; an empty id lists every row): "GetCountrySelectAllOrderByNameSymbol",
// "GetCountryProvince" ("@country_id"), "GetProvinceDistrict" ("@province_id"),
// "GetDistrictCommunity" ("@district_id"; also TYPE_NAME), "GetCommunityPlace" ("@community_id").
// Counts (POST {"params":["@search=...\r\n@filter=..."]}): "PlaceCount", "BoroughCount". The paged
// place list: procedure "TT_viewPlaceSelectSearchLikeOrderByPagination" with the paging keys
// (ResidentsAndCompanies.h), columns ID, NAME, SYMBOL, ZIPCODE, PLACETYPE, COMMUNITY, DISTRICT,
// PROVINCE, COUNTRY, and the pickers' COMMUNITY_TYPE_NAME, COMMUNITY_NAME, DISTRICT_NAME,
// PROVINCE_NAME, PostCode, COUNTRY_NAME; "TT_viewPlaceSelectSearchLikeOrderBy" ("@search") the
// same rows unpaged, by name. A place search (and its count) of five digits looks for that postal
// code with its hyphen ("00950": "00-950").
//
// The editors' lists (every row, by name): "TT_viewCountrySelectAll" (ID, NAME, SYMBOL),
// "TT_viewProvinceSelectAll" (and COUNTRY_NAME), "TT_viewDistrictSelectAll" (and PROVINCE_NAME),
// "TT_viewCommunitySelectAll" (and DISTRICT_NAME, TYPE_NAME); the type lists
// "TT_CommunityTypeSelectAll" and "TT_PlaceTypeSelectAll" (ID, NAME).
//
// Registered once, by the server itself, with the address methods below.
void registerTerritoryMethods(MethodHost &server);

// Addresses (the addresses table: each of an owner record, in a place, of an address type):
// "GetObject/Address.TAddressType/<id>" answers the entry of the address-type dictionary (kind 39);
// "ADMIN_CompanyAddressTypeGetAll" (GetIdList) the ids of its entries; "ADMIN_CompanyAddressType_CanDel"
// ("@Id") the number of addresses of that type. Every user who logged on may ask.
void registerAddressMethods(MethodHost &server);
inline const QString AddressTypeClassPath = QStringLiteral("Address.TAddressType");

// A form-encoded text decoded: "+" a blank, "%XX" a byte, read as UTF-8.
QString formDecoded(const QByteArray &body);

} // namespace server
