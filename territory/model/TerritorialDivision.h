#pragma once

#include "core/objects/BasicClasses.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TGeoPoint;
class TStringList;

// The territorial division: countries, provinces, districts and boroughs, with places attached
// to them; boroughs and places are classified by a type. Each level holds a complete copy of its
// parents (a place its own country, province, district and borough, that borough again its own
// district ...); only the place's setters keep those copies consistent.
//
// Server work goes through the action classes of DBClassesTerritorialDivision.h; the class
// functions here forward to them unchanged. dmMain nullptr means the global data module.

// What the seven classes share: reads and writes through the actions object, no deletes from the
// program, and object JSON whose sub-items (the parents) are read back recursively.
class TTerritorialDivisionItem : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TTerritorialDivisionItem)

public:
    using TDatabaseItem::DeleteFromDatabase;
    using TDatabaseItem::ReadFromDatabase;
    using TDatabaseItem::WriteToDatabase;
    using TDatabaseItem::WriteToDatabaseFromJSON;

    // Territorial records cannot be deleted from the program: False, no server call.
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool ReadFromDatabase(int aId) override;
    [[nodiscard]] bool WriteToDatabase() override;
    // The object JSON read into a new item of the class, copied into this one, then written.
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    // The base fields and typed arrays, then every sub-item from "fDatabaseItemProperties" (an
    // empty object or null leaves that sub-item cleared).
    void FromJsonObject(const QJsonObject &aJson) override;

protected:
    TTerritorialDivisionItem() = default;
    // Sizes the string array and sets the limits (0: none).
    void InitStrings(std::initializer_list<int> aLimits);
    // Reads one sub-item of the object JSON into the owned sub-item ix.
    void ReadSubItem(const QJsonObject &aJson, int ix);
};

class TCountry : public TTerritorialDivisionItem
{
    DECLARE_PERSISTENT_CLASS(TCountry)

public:
    enum TStringIndex
    {
        strName,
        strSymbol,
        strCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Symbol() const { return GetStringProperty(strSymbol); }
    void SetSymbol(const QString &aValue) { SetStringProperty(strSymbol, aValue); }

    // Makes the country stand for a stored record: reads the one its symbol names, else inserts
    // it. An Id > 0 that no symbol lookup confirms reads that country rather than inserting a
    // duplicate of it.
    [[nodiscard]] bool FromRemote();
    using TTerritorialDivisionItem::WriteToDatabaseFromJSON;
    // Clears the country before the copy.
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;

    static int IdFromSymbol(const QString &aSymbol, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    [[nodiscard]] static bool ReadToList(TStringList &aList, TdmMain *dmMain);

protected:
    TCountry() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void InitPropertyValues() override { Clear(); }
};

class TProvince : public TTerritorialDivisionItem
{
    DECLARE_PERSISTENT_CLASS(TProvince)

public:
    enum TStringIndex
    {
        strName,
        strSymbol,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemCountry,
        itemCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Symbol() const { return GetStringProperty(strSymbol); }
    void SetSymbol(const QString &aValue) { SetStringProperty(strSymbol, aValue); }
    TCountry *Country() const;
    void SetCountry(const TCountry *aValue) { SetDatabaseItemProperty(itemCountry, aValue); }

    [[nodiscard]] bool FromRemote();

    static int IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain);
    static int IdFromNameAndCountrySymbol(const QString &aName, const QString &aCountrySymbol, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    [[nodiscard]] static bool ReadToList(TStringList &aList, int aCountryId, TdmMain *dmMain);
    static void ReadProvincesToStrings(TStringList &AStrings, TdmMain *dmMain);

protected:
    TProvince() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void InitPropertyValues() override { Clear(); }
};

class TDistrict : public TTerritorialDivisionItem
{
    DECLARE_PERSISTENT_CLASS(TDistrict)

public:
    enum TStringIndex
    {
        strName,
        strSymbol,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemProvince,
        itemCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Symbol() const { return GetStringProperty(strSymbol); }
    void SetSymbol(const QString &aValue) { SetStringProperty(strSymbol, aValue); }
    TProvince *Province() const;
    void SetProvince(const TProvince *aValue) { SetDatabaseItemProperty(itemProvince, aValue); }

    [[nodiscard]] bool FromRemote();

    static int IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain);
    static int IdFromNameAndProvinceId(const QString &aName, int aProvinceId, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    [[nodiscard]] static bool ReadToList(TStringList &aList, int aProvinceId, TdmMain *dmMain);

protected:
    TDistrict() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void InitPropertyValues() override { Clear(); }
};

class TBoroughType : public TTerritorialDivisionItem
{
    DECLARE_PERSISTENT_CLASS(TBoroughType)

public:
    enum TStringIndex
    {
        strName,
        strCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    // The base clear, then Id -1 and not changed. A new borough type is not cleared (Id 0).
    void Clear() override;

    static void BoroughTypes(TStringList &AStrings, TdmMain *dmMain);

protected:
    TBoroughType() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

class TBorough : public TTerritorialDivisionItem
{
    DECLARE_PERSISTENT_CLASS(TBorough)

public:
    enum TStringIndex
    {
        strName,
        strSymbol,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemDistrict,
        itemBoroughType,
        itemCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Symbol() const { return GetStringProperty(strSymbol); }
    void SetSymbol(const QString &aValue) { SetStringProperty(strSymbol, aValue); }
    TDistrict *District() const;
    void SetDistrict(const TDistrict *aValue) { SetDatabaseItemProperty(itemDistrict, aValue); }
    TBoroughType *BoroughType() const;
    void SetBoroughType(const TBoroughType *aValue) { SetDatabaseItemProperty(itemBoroughType, aValue); }

    [[nodiscard]] bool FromRemote();

    static int IdFromSymbol(const QString &aSymbol, TdmMain *dmMain);
    static int IdFromNameTypeAndDistrictId(const QString &aName, int aTypeId, int aDistrictId, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    [[nodiscard]] static bool ReadToList(TStringList &aList, int aDistrictId, TdmMain *dmMain);

protected:
    TBorough() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void InitPropertyValues() override { Clear(); }
};

class TPlaceType : public TTerritorialDivisionItem
{
    DECLARE_PERSISTENT_CLASS(TPlaceType)

public:
    enum TStringIndex
    {
        strName,
        strCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    // The base clear, then Id -1 and not changed.
    void Clear() override;

    static void PlaceTypes(TStringList &AStrings, TdmMain *dmMain);

protected:
    TPlaceType() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void InitPropertyValues() override { Clear(); }
};

// A place (town or village) with its own copies of country, province, district, borough and place
// type, a postal code and a geographic point. Residents, addresses, road points and streets carry
// one.
class TPlace : public TTerritorialDivisionItem
{
    DECLARE_PERSISTENT_CLASS(TPlace)

public:
    enum TStringIndex
    {
        strName,
        strSymbol,
        strBaseSymbol,
        strZipCode,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemCountry,
        itemProvince,
        itemDistrict,
        itemBorough,
        itemPlaceType,
        itemCount
    };
    enum TPersistentIndex
    {
        persGeoPoint,
        persCount
    };

    // A place from its object JSON text; raises on text that is not a place's object JSON.
    static std::unique_ptr<TPlace> CreateFromJSON(const QString &aText);

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Symbol() const { return GetStringProperty(strSymbol); }
    void SetSymbol(const QString &aValue) { SetStringProperty(strSymbol, aValue); }
    QString BaseSymbol() const { return GetStringProperty(strBaseSymbol); }
    void SetBaseSymbol(const QString &aValue) { SetStringProperty(strBaseSymbol, aValue); }
    QString ZipCode() const { return GetStringProperty(strZipCode); }
    void SetZipCode(const QString &aValue) { SetStringProperty(strZipCode, aValue); }

    TCountry *Country() const;
    TProvince *Province() const;
    TDistrict *District() const;
    TBorough *Borough() const;
    TPlaceType *PlaceType() const;
    TGeoPoint *GeoPoint() const;
    // Another country (by Id) empties province, district and borough.
    void SetCountry(const TCountry *aValue);
    // Another province empties district and borough; the province's country comes with it.
    void SetProvince(const TProvince *aValue);
    // Another district empties the borough; its province and that province's country come along.
    void SetDistrict(const TDistrict *aValue);
    // The borough with its district, province and country; nothing is emptied.
    void SetBorough(const TBorough *aValue);
    void SetPlaceType(const TPlaceType *aValue) { SetDatabaseItemProperty(itemPlaceType, aValue); }
    void SetGeoPoint(const TGeoPoint *aValue);

    // Makes the place stand for a stored record: by symbol, by postal code and name, by name, type
    // and division (resolving the division upward first), else a new place when it has both a
    // name and a symbol.
    [[nodiscard]] bool FromRemote();
    void FromJsonObject(const QJsonObject &aJson) override;
    using TDatabaseItem::CanDeleteFromDatabase;
    // False unless ASource is a data set with a field "ID"; then whether the server lets that
    // place go. Never raises.
    bool CanDeleteFromDatabase(TObject *ASource) override;

    static int IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain);
    static int IdFromPostCodeAndName(const QString &aPostCode, const QString &aName, TdmMain *dmMain);
    static int IdFromNameTypeAndTerritorialDivision(const QString &aName, int aTypeId, int aCountryId, int aProvinceId,
                                                    int aDistrictId, int aBoroughId, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    [[nodiscard]] static bool ReadToList(TStringList &aList, int aBoroughId, TdmMain *dmMain);

protected:
    TPlace() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void InitPropertyValues() override { Clear(); }

private:
    // "Reading" identifier x: True when it is the place's own, else the read of x.
    [[nodiscard]] bool ReadIdentified(int x);
};

// The seven classes in the class registry, in the order country, province, district, borough
// type, borough, place type, place ("TerritorialDivision.TPlace" ...).
void RegisterTerritorialDivisionClasses();
