#pragma once

#include "core/objects/DBActions.h"

#include <QString>

#include <functional>

class TClientDataSet;
class TStringList;
class TdmMain;

// The persistence of the territorial division: objects read and written under their class paths
// ("TerritorialDivision.TCountry" ...), identifier lookups through stored functions (schema
// "dbo"; the server names boroughs "Community"), lists through the server's list methods.
// Every call runs as the current user; dmMain nullptr means the global data module.

// A list entry's record id, kept as the entry's object by ReadToList.
class TListId : public TObject
{
public:
    explicit TListId(int aId) : Id(aId) {}
    QString ClassName() const override { return QStringLiteral("TListId"); }
    const int Id;
};
// The id of entry aIndex of a list ReadToList filled; 0 when the entry has none.
int ListEntryId(const TStringList &aList, int aIndex);

// Reads and writes of one level: the object read by id (copied into the owner, which stays empty
// when the server has none) and the generic object save.
class TDBTerritorialDivisionActions : public TDBActions
{
public:
    TDBTerritorialDivisionActions(TObject *AOwner, const QString &aClassPath)
        : TDBActions(AOwner), FClassPath(aClassPath)
    {
    }

    const QString &ClassPath() const { return FClassPath; }

    using TDBActions::ReadFromDatabase;
    using TDBActions::WriteToDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // The stored id becomes the object's; False (Id kept) when the server refused it.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;

    // The text answer of a stored function of schema "dbo"; server failures raise.
    static QString StoredFunc(TdmMain *dmMain, const QString &aFunction, const QString &aParams);
    // The same read as an identifier: 0 when the answer is not a number.
    static int StoredFuncId(TdmMain *dmMain, const QString &aFunction, const QString &aParams);
    // Fills aList from the list method: one entry per row, the text aCaption makes of the row
    // and the row's "ID" as the entry's object (the list owns them). aParam is the one parameter
    // line ("@country_id=12"), empty for none. Failures are shown and answer False.
    [[nodiscard]] static bool ReadToList(TStringList &aList, TdmMain *dmMain, const QString &aListMethod,
                                         const QString &aParam,
                                         const std::function<QString(const TClientDataSet &)> &aCaption);

private:
    QString FClassPath;
};

class TDBCountryActions : public TDBTerritorialDivisionActions
{
public:
    explicit TDBCountryActions(TObject *AOwner);
    QString ClassName() const override { return QStringLiteral("TDBCountryActions"); }

    // No lookup by symbol exists on the server: 0, no call.
    static int IdFromSymbol(const QString &aSymbol, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    // "NAME (SYMBOL)" per country.
    [[nodiscard]] static bool ReadToList(TStringList &aList, TdmMain *dmMain);
};

class TDBProvinceActions : public TDBTerritorialDivisionActions
{
public:
    explicit TDBProvinceActions(TObject *AOwner);
    QString ClassName() const override { return QStringLiteral("TDBProvinceActions"); }

    static int IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain);
    static int IdFromNameAndCountrySymbol(const QString &aName, const QString &aCountrySymbol, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    [[nodiscard]] static bool ReadToList(TStringList &aList, int aCountryId, TdmMain *dmMain);
    // Every province by name ("TT_viewProvinceSelectAll"), each entry holding its province (owned).
    static void ReadProvincesToStrings(TStringList &AStrings, TdmMain *dmMain);
};

class TDBDistrictActions : public TDBTerritorialDivisionActions
{
public:
    explicit TDBDistrictActions(TObject *AOwner);
    QString ClassName() const override { return QStringLiteral("TDBDistrictActions"); }

    static int IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain);
    static int IdFromNameAndProvinceId(const QString &aName, int aProvinceId, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    [[nodiscard]] static bool ReadToList(TStringList &aList, int aProvinceId, TdmMain *dmMain);
};

class TDBBoroughTypeActions : public TDBTerritorialDivisionActions
{
public:
    explicit TDBBoroughTypeActions(TObject *AOwner);
    QString ClassName() const override { return QStringLiteral("TDBBoroughTypeActions"); }

    // Every borough type by name ("TT_CommunityTypeSelectAll"), each entry holding its type (owned).
    static void BoroughTypes(TStringList &AStrings, TdmMain *dmMain);
};

class TDBBoroughActions : public TDBTerritorialDivisionActions
{
public:
    explicit TDBBoroughActions(TObject *AOwner);
    QString ClassName() const override { return QStringLiteral("TDBBoroughActions"); }

    static int IdFromSymbol(const QString &aSymbol, TdmMain *dmMain);
    static int IdFromNameTypeAndDistrictId(const QString &aName, int aTypeId, int aDistrictId, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    // "NAME (TYPE_NAME)" per borough.
    [[nodiscard]] static bool ReadToList(TStringList &aList, int aDistrictId, TdmMain *dmMain);
    // "BoroughCount" of the search and filter texts; 0 (shown) on an error.
    static int BoroughCount(TdmMain *dmMain, const QString &aSearch, const QString &aFilter);
};

class TDBPlaceTypeActions : public TDBTerritorialDivisionActions
{
public:
    explicit TDBPlaceTypeActions(TObject *AOwner);
    QString ClassName() const override { return QStringLiteral("TDBPlaceTypeActions"); }

    // Every place type by name ("TT_PlaceTypeSelectAll"), each entry holding its type (owned).
    static void PlaceTypes(TStringList &AStrings, TdmMain *dmMain);
};

// Places are read through the program-wide place list: a place read once by id is served from it
// for the rest of the run, and a successful write replaces the listed copy, so that a place read
// after its own save is never the older one.
class TDBPlaceActions : public TDBTerritorialDivisionActions
{
public:
    explicit TDBPlaceActions(TObject *AOwner);
    QString ClassName() const override { return QStringLiteral("TDBPlaceActions"); }

    using TDBTerritorialDivisionActions::ReadFromDatabase;
    using TDBTerritorialDivisionActions::WriteToDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // The place's object JSON posted form-encoded ("SetObject/TerritorialDivision.TPlace").
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;

    static int IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain);
    static int IdFromPostCodeAndName(const QString &aPostCode, const QString &aName, TdmMain *dmMain);
    static int IdFromNameTypeAndTerritorialDivision(const QString &aName, int aTypeId, int aCountryId, int aProvinceId,
                                                    int aDistrictId, int aBoroughId, TdmMain *dmMain);
    static QString SymbolFromId(int aId, TdmMain *dmMain);
    [[nodiscard]] static bool ReadToList(TStringList &aList, int aBoroughId, TdmMain *dmMain);
    // "PlaceCount" of the search and filter texts; 0 (shown) on an error.
    static int PlaceCount(TdmMain *dmMain, const QString &aSearch, const QString &aFilter);
    // "ADMIN_RECORD_CanDelete" for table "TT_Place" of schema "dbo": True only for an answer of 1.
    static bool CanDeleteFromDatabase(int Id, TdmMain *dmMain);
};
