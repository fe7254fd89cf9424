#pragma once

#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/DBTransActions.h"

class TClientDataSet;
class TDriverStreetBuildingList;

// A street of the street dictionary: the place it lies in, its name and, optionally, its building
// numbers, which residents' addresses pick from.
class TDriverStreet : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TDriverStreet)

public:
    enum TIntegerIndex
    {
        intPlace_ID,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strPlace, // the place's name, as the server reports it with the street
        strCount
    };
    enum TObjectListIndex
    {
        listStreetBuildingList,
        listCount
    };

    int Place_ID() const { return GetIntegerProperty(intPlace_ID); }
    void SetPlace_ID(int aValue) { SetIntegerProperty(intPlace_ID, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Place() const { return GetStringProperty(strPlace); }
    void SetPlace(const QString &aValue) { SetStringProperty(strPlace, aValue); }
    TDriverStreetBuildingList &StreetBuildingList() const;

    // One building per row of the open data set ("ID", "Name"), for this street.
    void AddStreetNumbersFromDataset(TClientDataSet &aDataSet);

    using TAutoDatabaseItem::WriteToDatabase;
    // Through the actions object: the street, then its numbers.
    [[nodiscard]] bool WriteToDatabase() override;
    using TAutoDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    // The street offers no filters: aFilter stays as it is.
    void Filters(TFilterList *aFilter, TdmMain *dmMain) override;
    using TAutoDatabaseItem::Filters;
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;

protected:
    TDriverStreet() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// The street's persistence through the dictionary's stored procedures (schema "dbo"). Reading
// fills the street and its numbers; writing stores the street, then its whole list of numbers
// (or drops them all when it has none). A failed call makes the write false; its message is shown.
class TDBDriverStreet : public TDBTransActions
{
public:
    explicit TDBDriverStreet(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("DriverStreet"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBDriverStreet"); }

    using TDBTransActions::DeleteFromDatabase;
    using TDBTransActions::ReadFromDatabase;
    using TDBTransActions::UserInsert;
    using TDBTransActions::WriteToDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    // "PLAN_DriverStreet_Delete": true when the server answered other than 0; a failure is shown.
    [[nodiscard]] static bool DeleteFromDatabase(int aId, TdmMain *dmMain);
    // Whether the last write failed with a message already shown (the server's reason).
    bool WriteFailureShown() const { return FWriteFailureShown; }
    // Insert clears the street first, then opens its registered editor.
    bool UserInsert(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams) override;

    // The streets the search and filter select ("DriverStreetCount"); 0 on any error (shown).
    static int Count(TdmMain *dmMain, const QString &aFilter, const QString &aSearch);

private:
    bool FWriteFailureShown = false;
};

// The message of a street that could not be saved; the server's reason follows it when it gave one.
inline const QString DriverStreetSaveFailedMessage = QStringLiteral("Nie udało się zapisać ulicy.");

void RegisterDriverStreetClasses();
