#pragma once

#include "core/objects/AutoDatabaseItem.h"
#include "platform/variant/Variant.h"

class TDatabaseItemList;

// A designation's versions of day rules; the designation itself is in RideDesignation.h.

// One version of a designation's day rules. Each state is True (runs, "kursuje"), False (does not
// run, "nie kursuje") or Null (the rule says nothing, "nie określa").
class TRideDesignationCode : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TRideDesignationCode)

public:
    enum TIntegerIndex
    {
        intRideDesignation_ID,
        intCount
    };
    enum TDateTimeIndex
    {
        dtValidFrom,
        dtCount
    };
    enum TBooleanIndex
    {
        boolIncludeSchool,
        boolCount
    };
    enum TVariantIndex
    {
        varHoliday,
        varLocalHoliday,
        varSummerSchoolHoliday,
        varWinterSchoolHoliday,
        varEasterFriday,
        varEasterSaturday,
        varEasterSunday,
        varEasterMonday,
        varEasterTuesday,
        varChristmas23,
        varChristmas24,
        varChristmas25,
        varChristmas26,
        varChristmas27,
        varChristmas28,
        varChristmas29,
        varChristmas30,
        varChristmas31,
        varChristmas01,
        varChristmas02,
        varMonday,
        varTuesday,
        varWednesday,
        varThursday,
        varFriday,
        varSaturday,
        varSunday,
        varHolidaySchoolHoliday,
        varThursdayCorpusChristi,
        varFridayCorpusChristi,
        varSchoolDay,
        varOddDayOfMonth,
        varEvenDayOfMonth,
        varCount
    };

    TDateTime ValidFrom() const { return GetDateTimeProperty(dtValidFrom); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(dtValidFrom, aValue); }
    bool IncludeSchool() const { return GetBooleanProperty(boolIncludeSchool); }
    void SetIncludeSchool(bool aValue) { SetBooleanProperty(boolIncludeSchool, aValue); }
    Variant State(int aIndex) const { return GetVariantProperty(aIndex); }
    void SetState(int aIndex, const Variant &aValue) { SetVariantProperty(aIndex, aValue); }
    // 1 Monday .. 7 Sunday; other indexes read Null and ignore writes.
    Variant DayOfWeek(int aIndex) const;
    void SetDayOfWeek(int aIndex, const Variant &aValue);
    Variant Easter(int aIndex) const;
    void SetEaster(int aIndex, const Variant &aValue);
    Variant Christmas(int aIndex) const;
    void SetChristmas(int aIndex, const Variant &aValue);

    // Every state but the holiday school break, Corpus Christi and school days is Null (or 13).
    bool IsNull() const;
    bool IsDifferent(const TDatabaseItem *aItem) const { return !IsEqual(aItem); }
    // The same states and IncludeSchool; ValidFrom and the ids are not compared.
    bool IsSameDaysSettings(const TRideDesignationCode &aItem) const;

protected:
    TRideDesignationCode() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateDBActions() override;
};

// The codes of a designation.
class TRideDesignationCodeList
{
public:
    // Newest first; codes marked for deletion last.
    static void SortByDate(TDatabaseItemList &aList);
};
