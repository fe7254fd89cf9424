#pragma once

#include "core/objects/AutoDBTransActions.h"
#include "core/objects/AutoDatabaseItem.h"
#include "platform/variant/Variant.h"
#include "territory/model/RideDesignation.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDatabaseItemList;
class TProvince;

// The calendar the server keeps and the ride designations: a designation says on which days a
// ride, a tariff or a fare reduction is valid, by versions of day rules (codes) and by explicit
// periods; the server computes the days from both (server/methods/Calendar.h). The client never
// works out day kinds itself: it reads them as the server supplies them.

// One province's winter school break on one day.
class TSchoolBreak : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TSchoolBreak)

public:
    enum TIntegerIndex
    {
        intCalendar_ID,
        intProvince_ID,
        intCount
    };
    enum TDateTimeIndex
    {
        dtDate,
        dtCount
    };
    enum TBooleanIndex
    {
        boolWinterSchoolHoliday,
        boolSchoolWinterDay,
        boolCount
    };
    enum TDatabaseItemIndex
    {
        itemProvince,
        itemCount
    };

    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    void SetDate(TDateTime aValue) { SetDateTimeProperty(dtDate, aValue); }
    int Calendar_ID() const { return GetIntegerProperty(intCalendar_ID); }
    void SetCalendar_ID(int aValue) { SetIntegerProperty(intCalendar_ID, aValue); }
    int Province_ID() const { return GetIntegerProperty(intProvince_ID); }
    void SetProvince_ID(int aValue) { SetIntegerProperty(intProvince_ID, aValue); }
    bool WinterSchoolHoliday() const { return GetBooleanProperty(boolWinterSchoolHoliday); }
    void SetWinterSchoolHoliday(bool aValue) { SetBooleanProperty(boolWinterSchoolHoliday, aValue); }
    TProvince *Province() const;
    QString ProvinceName() const;
    void SetProvinceName(const QString &aName);

    // The breaks of one day (aOwner, a TCalendar with its id): aList emptied, then one break per
    // row, owned by the day and unchanged; False (logged) when the server did not answer.
    [[nodiscard]] static bool ReadAllForOwner(TObject *aOwner, TDatabaseItemList &aList, TdmMain *dmMain);
    // The province of Province_ID read whole; without one the province is cleared (True).
    [[nodiscard]] bool ReadProvinceFromDatabase();
    using TAutoDatabaseItem::DeleteFromDatabase;
    // "ADMIN_CalendarWinterSchoolHolidays_Delete"; a refusal is shown and gives False.
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    using TAutoDatabaseItem::WriteToDatabase;
    // Adds the break to its day (the owning day's id when Calendar_ID is 0) or moves a stored one;
    // the answered id becomes the break's. A refusal (no such day or province, the province's
    // break already on that day) is shown with the server's reason and gives False.
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    [[nodiscard]] bool WriteToDatabase() override;

protected:
    TSchoolBreak() = default;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// One calendar day as the server computed it; only the local holiday is written back.
class TCalendar : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCalendar)

public:
    enum TBooleanIndex
    {
        boolWorkingDay,
        boolSummerHoliday,
        boolHolyday,
        boolLocalHolyday,
        boolEasterFriday,
        boolEasterSaturday,
        boolEasterSunday,
        boolEasterMonday,
        boolEasterTuesday,
        boolChristmas23,
        boolChristmas24,
        boolChristmas25,
        boolChristmas26,
        boolChristmas27,
        boolChristmas28,
        boolChristmas29,
        boolChristmas30,
        boolChristmas31,
        boolChristmas01,
        boolChristmas02,
        boolMonday,
        boolTuesday,
        boolWednesday,
        boolThursday,
        boolFriday,
        boolSaturday,
        boolSunday,
        boolHolidaySchoolHoliday,
        boolThursdayCorpusChristi,
        boolFridayCorpusChristi,
        boolSchoolDay,
        boolCount
    };
    enum TIntegerIndex
    {
        intYear,
        intMonth,
        intFiscalYear,
        intFiscalMonth,
        intDayOfYearDB,
        intDayOfMonthDB,
        intDayOfWeekDB,
        intCount
    };
    enum TDateTimeIndex
    {
        dtDate,
        dtCount
    };
    enum TStringIndex
    {
        strDescription,
        strTimeChange,
        strCount
    };
    enum TObjectListIndex
    {
        listSchoolBreaks,
        listCount
    };

    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    // Sets Year and Month from the date too.
    void SetDate(TDateTime aValue);
    int Year() const { return GetIntegerProperty(intYear); }
    int Month() const { return GetIntegerProperty(intMonth); }
    int Day() const { return Date().ToQDate().day(); }
    int DayOfWeek() const { return GetIntegerProperty(intDayOfWeekDB); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    bool Holyday() const { return GetBooleanProperty(boolHolyday); }
    bool LocalHolyday() const { return GetBooleanProperty(boolLocalHolyday); }
    void SetLocalHolyday(bool aValue) { SetBooleanProperty(boolLocalHolyday, aValue); }
    bool WorkingDay() const { return GetBooleanProperty(boolWorkingDay); }
    bool SummerHoliday() const { return GetBooleanProperty(boolSummerHoliday); }
    bool HolidaySchoolHoliday() const { return GetBooleanProperty(boolHolidaySchoolHoliday); }
    TDatabaseItemList *SchoolBreaks() const { return GetObjectListProperty(listSchoolBreaks); }

    // 1 Monday .. 7 Sunday; any other index reads False and a write to it is ignored.
    bool IsDayOfWeek(int aIndex) const;
    void SetIsDayOfWeek(int aIndex, bool aValue);
    // 1 Monday, 2 Tuesday, 5 Friday, 6 Saturday, 7 Sunday of Easter.
    bool Easter(int aIndex) const;
    void SetEaster(int aIndex, bool aValue);
    // 23..31 December, 1 and 2 January, by day of month.
    bool Christmas(int aIndex) const;
    void SetChristmas(int aIndex, bool aValue);

    // "poniedziałek, 8 stycznia 2024".
    QString LongDayName() const;
    // The provinces of the day's breaks, joined by ", ", empty names left out.
    QString ProvinceNames() const;

    // The days of a month (a year), each with its breaks; False when the server did not answer.
    [[nodiscard]] static bool ReadMonthFromDatabase(int aYear, int aMonth,
                                                    std::vector<std::unique_ptr<TCalendar>> &aList, TdmMain *dmMain);
    [[nodiscard]] static bool ReadYearFromDatabase(int aYear, std::vector<std::unique_ptr<TCalendar>> &aList,
                                                   TdmMain *dmMain);
    [[nodiscard]] static bool Years(QStringList &aStrings, TdmMain *dmMain);
    static int IdFromDate(TDateTime aDate, TdmMain *dmMain);
    // Writes LocalHolyday of this day; False without an identifier or when the server refused.
    [[nodiscard]] bool WriteLocalHoliday();
    // A calendar day is never fetched from another installation.
    bool UserGetFromRemote() override { return false; }

protected:
    TCalendar() = default;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// The calendar day's actions: its breaks are read and written as its sub-items.
class TDBCalendarActions : public TAutoDBTransActions
{
public:
    using TAutoDBTransActions::TAutoDBTransActions;
    QString ClassName() const override { return QStringLiteral("TDBCalendarActions"); }
    // A TCalendar's breaks (TSchoolBreak::ReadAllForOwner); False for anything else.
    [[nodiscard]] bool ReadSubItemsFromDatabase(TObject *AOwner) override;
    // A TCalendar's breaks: those marked for deletion (stored ones) are deleted, then every other
    // one is written; the first failure stops and gives False. False for anything else.
    [[nodiscard]] bool WriteSubItemsToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid) override;
};

// The school break's actions: its province is its sub-item.
class TDBSchoolBreakActions : public TAutoDBTransActions
{
public:
    using TAutoDBTransActions::TAutoDBTransActions;
    QString ClassName() const override { return QStringLiteral("TDBSchoolBreakActions"); }
    // A TSchoolBreak's province (ReadProvinceFromDatabase); False for anything else.
    [[nodiscard]] bool ReadSubItemsFromDatabase(TObject *AOwner) override;
};

void RegisterCalendarAndSymbolClasses();
