#pragma once

#include "core/objects/AutoDatabaseItem.h"
#include "platform/variant/Variant.h"
#include "territory/model/RideDesignationCode.h"
#include "territory/model/RideDesignationPeriod.h"

#include <QString>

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
