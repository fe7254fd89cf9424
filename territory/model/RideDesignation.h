#pragma once

#include "core/objects/AutoDatabaseItem.h"
#include "platform/variant/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TCompanyBase;
class TDatabaseItemList;
class TFilterList;
class TStringList;

// The ride designations: a designation says on which days a ride, a tariff or a fare reduction is
// valid, by versions of day rules (codes) and by explicit periods; the server computes the days
// from both against its calendar (CalendarAndSymbol.h). They are classes of the CalendarAndSymbol
// module and registered with it.

// A read-only view of a designation.
class IRideDesignation
{
public:
    virtual ~IRideDesignation() = default;
    virtual int GetId() const = 0;
    virtual int GetCompanyId() const = 0;
    virtual QString GetTag() const = 0;
    virtual QString GetName() const = 0;
    virtual QString GetShortName() const = 0;
    virtual bool GetHasCode() const = 0;
    virtual bool GetCity() const = 0;
    virtual bool GetReadOnly() const = 0;
    virtual int GetDesignationType() const = 0;
};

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

// A ride designation: its tag, names, company, versions of day rules and periods.
class TRideDesignation : public TAutoDatabaseItem, public IRideDesignation
{
    DECLARE_PERSISTENT_CLASS(TRideDesignation)

public:
    enum TIntegerIndex
    {
        intCompany_ID,
        intDesignationType,
        intImportID,
        intCount
    };
    enum TStringIndex
    {
        strTag,
        strName,
        strShortName,
        strCount
    };
    enum TBooleanIndex
    {
        boolHasCode,
        boolCity,
        boolReadOnly,
        boolCount
    };
    enum TDateTimeIndex
    {
        dtImportMODIFIED,
        dtCount
    };
    enum TDatabaseItemIndex
    {
        itemCompany,
        itemCount
    };
    enum TObjectListIndex
    {
        listCalendarPeriods,
        listCodes,
        listCount
    };

    // The designation's tag (string 0; named apart from the item's own Tag, its list position).
    QString DesignationTag() const { return GetStringProperty(strTag); }
    void SetDesignationTag(const QString &aValue) { SetStringProperty(strTag, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString ShortName() const { return GetStringProperty(strShortName); }
    void SetShortName(const QString &aValue) { SetStringProperty(strShortName, aValue); }
    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int DesignationType() const { return GetIntegerProperty(intDesignationType); }
    void SetDesignationType(int aValue) { SetIntegerProperty(intDesignationType, aValue); }
    bool HasCode() const { return GetBooleanProperty(boolHasCode); }
    void SetHasCode(bool aValue) { SetBooleanProperty(boolHasCode, aValue); }
    bool City() const { return GetBooleanProperty(boolCity); }
    void SetCity(bool aValue) { SetBooleanProperty(boolCity, aValue); }
    bool IsReadOnly() const { return GetBooleanProperty(boolReadOnly); }
    void SetReadOnly(bool aValue) { SetBooleanProperty(boolReadOnly, aValue); }
    TCompanyBase *Company() const;
    TDatabaseItemList *CalendarPeriods() const { return GetObjectListProperty(listCalendarPeriods); }
    TDatabaseItemList *Codes() const { return GetObjectListProperty(listCodes); }

    int GetId() const override { return Id(); }
    int GetCompanyId() const override { return Company_ID(); }
    QString GetTag() const override { return DesignationTag(); }
    QString GetName() const override { return Name(); }
    QString GetShortName() const override { return ShortName(); }
    bool GetHasCode() const override { return HasCode(); }
    bool GetCity() const override { return City(); }
    bool GetReadOnly() const override { return IsReadOnly(); }
    int GetDesignationType() const override { return DesignationType(); }

    // The designations of a type, each under its Name with the object (the list owns them).
    [[nodiscard]] static bool ReadListFromDatabase(int aType, TStringList &aList, TdmMain *dmMain);
    // Those of a company, each under "Tag - Name".
    [[nodiscard]] static bool ReadListFromDatabase(int aType, int aCompany, TStringList &aList, TdmMain *dmMain);
    // Those a ride of the company may carry: the company's own and the general ones (without a
    // company), each under "Tag - Name".
    [[nodiscard]] static bool ReadListFromDatabase(int aType, int aCompany, TStringList &aList, TdmMain *dmMain,
                                                   int aRideId);
    static std::vector<std::shared_ptr<IRideDesignation>> FindAll(TdmMain *dmMain);
    // True when the tag is taken among that company's designations (without a company: among
    // those without one); the designation's own id is left out.
    static bool CheckTag(const QString &aTag, int aId, int aCompanyId, TdmMain *dmMain);
    static bool CheckTag(const QString &aTag, int aId, TdmMain *dmMain);
    // Tells the server the rides of the designation aId may have changed their days; False when
    // the call failed (logged).
    static bool UpdateTaskItemsStatus(int aId, TdmMain *dmMain);
    using TAutoDatabaseItem::CanDeleteFromDatabase;
    // The id of a data set's "ID" field (none: False, no call) or of an item; True when it is not
    // 0 and nothing uses the designation.
    bool CanDeleteFromDatabase(TObject *ASource) override;
    using TAutoDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int aId, TdmMain *dmMain) override;
    // Reads the period links, then the codes, then the company.
    [[nodiscard]] bool ReadSubItems();
    [[nodiscard]] bool ReadCompanyFromDatabase();
    using TAutoDatabaseItem::WriteToDatabase;
    // "SetRideDesignation": the designation, its codes and its links with their periods in one
    // transaction; the answered id tree gives every new part its id.
    [[nodiscard]] bool WriteToDatabase() override;

    // The filter entries of a list of designations (the rows of "TT_RideDesignation_Select"):
    // all, the general ones, the company ones, the city ones, with and without day rules.
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;
    void Filters(TFilterList *AFilter, const TVariantArray &aParams, TdmMain *dmMain) override;
    bool CanCopy() override { return true; }
    // A new designation made of this one: its codes and periods as stored (read from the server
    // for a stored one), every id cleared, never city nor read-only; nullptr when the stored parts
    // could not be read.
    [[nodiscard]] std::unique_ptr<TRideDesignation> CopyForInsert() const;
    // The copy edited in the designation window and saved there; on OK this designation becomes
    // the saved copy. A copy that cannot be made says so and gives False.
    bool UserCopy(const TVariantArray &AParams, int ATop, int ALeft) override;

protected:
    TRideDesignation() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateProperties() override;
    void CreateDBActions() override;
};
