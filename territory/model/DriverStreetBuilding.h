#pragma once

#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/AutoDBTransActions.h"
#include "core/objects/DatabaseItemList.h"

// One building number of a street of the street dictionary ("12A"); Id 0 until the server has
// stored it. Written only with its street.
class TDriverStreetBuilding : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TDriverStreetBuilding)

public:
    enum TIntegerIndex
    {
        intDriverStreet_ID,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strCount
    };

    int DriverStreet_ID() const { return GetIntegerProperty(intDriverStreet_ID); }
    void SetDriverStreet_ID(int aValue) { SetIntegerProperty(intDriverStreet_ID, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }

protected:
    TDriverStreetBuilding() = default;
    void CreateDBActions() override;
};

// The building's persistence (table "DriverStreetBuilding", prefix "PLAN"): nothing of its own.
class TDBDriverStreetBuilding : public TAutoDBTransActions
{
public:
    explicit TDBDriverStreetBuilding(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("DriverStreetBuilding"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBDriverStreetBuilding"); }
};

// A street's building numbers, owned, in the order the clerk sees them.
class TDriverStreetBuildingList : public TDatabaseItemList
{
public:
    TDriverStreetBuildingList() : TDatabaseItemList(true) {}
    QString ClassName() const override { return QStringLiteral("TDriverStreetBuildingList"); }

    TDriverStreetBuilding *Building(int aIndex) const { return static_cast<TDriverStreetBuilding *>(Items(aIndex)); }
    // A new building with these values, appended; answers its index.
    int AddBuilding(int aId, int aDriverStreet_ID, const QString &aName);
    // The index of the building whose number is aName, letter case aside (12a is 12A); -1 when none.
    int IndexOfName(const QString &aName) const;
};

// The text that carries every building number of a street to the server: one <R I="id" N="number"/>
// per building, in list order, without separators.
QString DriverStreetBuildingRows(const TDriverStreetBuildingList &aList);
