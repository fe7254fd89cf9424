#pragma once

#include "core/objects/AutoDatabaseItem.h"

#include <QString>
#include <QStringList>

class TDatabaseItemList;
class TStringList;

// The calendar periods and a designation's links to them; the designation is in RideDesignation.h.

// A calendar period.
class TRideDesignationPeriod : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TRideDesignationPeriod)

public:
    enum TDateTimeIndex
    {
        dtValidFrom,
        dtValidTo,
        dtCount
    };
    enum TStringIndex
    {
        strDescription,
        strCount
    };

    TDateTime ValidFrom() const { return GetDateTimeProperty(dtValidFrom); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(dtValidFrom, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }

    // "05.05.2024" or "05.05.2024 - 06.05.2024".
    QString Caption() const;
    bool InYear(int aYear) const;
    // Periods touching on one day conflict.
    bool InConflict(const TRideDesignationPeriod &aPeriod) const;

    // The id of the stored period with exactly these dates, 0 when none.
    static int IdFromPeriod(TDateTime aValidFrom, TDateTime aValidTo, TdmMain *dmMain);
    // The number of designations that link this period; 0 also when the server did not answer.
    int AssignCount();
    // Removes the stored periods touching that year that no designation links; True when the
    // server removed at least one, False when none or the call failed (logged).
    [[nodiscard]] static bool DeleteUnusedFromDatabase(int aYear, TdmMain *dmMain);
    // Every stored period under its Caption with the object (the list owns them); the years the
    // periods touch. Both raise what the server call raised.
    static void ReadToStrings(TStringList &aStrings, TdmMain *dmMain);
    static void ReadYearsToStrings(QStringList &aStrings, TdmMain *dmMain);
    using TAutoDatabaseItem::ReadFromDatabase;
    // The stored period of that id; False (the period cleared) when there is none or the call
    // failed.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TAutoDatabaseItem::WriteToDatabase;
    // "SetObject/CalendarAndSymbol.TRideDesignationPeriod"; the answered id becomes the period's.
    [[nodiscard]] bool WriteToDatabase() override;

protected:
    TRideDesignationPeriod() = default;
    void CreateDBActions() override;
};

// A period as one designation uses it.
class TRideDesignationPeriodInDesignation : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TRideDesignationPeriodInDesignation)

public:
    enum TIntegerIndex
    {
        intRideDesignationPeriod_ID,
        intRideDesignation_ID,
        intCount
    };
    enum TBooleanIndex
    {
        boolRun,
        boolAlwaysRun,
        boolCount
    };
    enum TDatabaseItemIndex
    {
        itemRideDesignationPeriod,
        itemCount
    };

    bool Run() const { return GetBooleanProperty(boolRun); }
    void SetRun(bool aValue) { SetBooleanProperty(boolRun, aValue); }
    bool AlwaysRun() const { return GetBooleanProperty(boolAlwaysRun); }
    void SetAlwaysRun(bool aValue) { SetBooleanProperty(boolAlwaysRun, aValue); }
    TRideDesignationPeriod *RideDesignationPeriod() const;
    int ParentId() const;
    void SetParentId(int aValue);
    TDateTime ValidFrom() const { return RideDesignationPeriod()->ValidFrom(); }
    TDateTime ValidTo() const { return RideDesignationPeriod()->ValidTo(); }
    QString Description() const { return RideDesignationPeriod()->Description(); }
    int RideDesignationPeriod_ID() const { return GetIntegerProperty(intRideDesignationPeriod_ID); }
    // The period of RideDesignationPeriod_ID read whole; without one the period is cleared (True).
    [[nodiscard]] bool ReadRideDesignationPeriodFromDatabase();

    static TRideDesignationPeriodInDesignation *Find(int aId, const TDatabaseItemList &aList);
    static TRideDesignationPeriodInDesignation *FindParent(int aParentId, const TDatabaseItemList &aList);

protected:
    TRideDesignationPeriodInDesignation() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateProperties() override;
    void CreateDBActions() override;
};
