/*
 * Declares a history entry whose values all live in indexed property arrays of the base class,
 * together with its action object. The enums give the slot numbers, the accessors read and write
 * those slots, and the protected overrides size the arrays and create the sub-item and the action
 * object. An accessor therefore depends on InitPropertyArrays having given its array a length.
 */
#pragma once

#include "core/objects/BasicClasses.h"
#include "core/objects/DBTransActions.h"

class TBasicParam;

// One dated entry of a person's employment or assignment history. Written only inside the
// person's save; read one by one with the person. Server class path "PersonAction.TPersonAction".
class TPersonAction : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPersonAction)

public:
    // Slot numbers counted from 0, so the closing intCount equals the number of slots:
    // intContractType_ID is 7 and intCount is 8. InitPropertyArrays uses it as the length, so a
    // new index belongs before it.
    enum TIntegerIndex
    {
        intPerson_ID,
        intRate,
        intPersonActionType_ID,
        intEmploymentType_ID,
        intMinBreakTime,
        intMaxBreakTime,
        intCompany_ID,
        intContractType_ID,
        intCount
    };
    enum TDateTimeIndex
    {
        dtDate,
        dtValidTo,
        dtCount
    };
    // The first two have a length limit set in InitPropertyArrays, 30 for strDescription and 500
    // for strName; no limit is set there for the other two.
    enum TStringIndex
    {
        strDescription,
        strName,
        strColGUID,
        strCompanyCode,
        strCount
    };
    // Slots for owned sub-items. Each needs a matching CreateDatabaseItemProperty call in
    // CreateProperties, which also fixes the class that the getter casts to.
    enum TDatabaseItemIndex
    {
        itemPersonActionType,
        itemCount
    };

    int Person_ID() const { return GetIntegerProperty(intPerson_ID); }
    void SetPerson_ID(int aValue) { SetIntegerProperty(intPerson_ID, aValue); }
    int Rate() const { return GetIntegerProperty(intRate); }
    void SetRate(int aValue) { SetIntegerProperty(intRate, aValue); }
    // Held in an integer slot of its own, apart from the sub-item slot behind PersonActionType().
    int PersonActionType_ID() const { return GetIntegerProperty(intPersonActionType_ID); }
    void SetPersonActionType_ID(int aValue) { SetIntegerProperty(intPersonActionType_ID, aValue); }
    int EmploymentType_ID() const { return GetIntegerProperty(intEmploymentType_ID); }
    void SetEmploymentType_ID(int aValue) { SetIntegerProperty(intEmploymentType_ID, aValue); }
    int MinBreakTime() const { return GetIntegerProperty(intMinBreakTime); }
    void SetMinBreakTime(int aValue) { SetIntegerProperty(intMinBreakTime, aValue); }
    int MaxBreakTime() const { return GetIntegerProperty(intMaxBreakTime); }
    void SetMaxBreakTime(int aValue) { SetIntegerProperty(intMaxBreakTime, aValue); }
    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int ContractType_ID() const { return GetIntegerProperty(intContractType_ID); }
    void SetContractType_ID(int aValue) { SetIntegerProperty(intContractType_ID, aValue); }
    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    void SetDate(TDateTime aValue) { SetDateTimeProperty(dtDate, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString ColGUID() const { return GetStringProperty(strColGUID); }
    void SetColGUID(const QString &aValue) { SetStringProperty(strColGUID, aValue); }
    QString CompanyCode() const { return GetStringProperty(strCompanyCode); }
    void SetCompanyCode(const QString &aValue) { SetStringProperty(strCompanyCode, aValue); }

    // The kind of entry (dictionary kind 13).
    TBasicParam *PersonActionType() const;
    // The sub-item becomes equal to the entry (left alone when it already is).
    void SetPersonActionType(const TBasicParam *aValue);

    using TDatabaseItem::ReadFromDatabase;
    // Answers false for any Id and leaves the entry as it was. The using line keeps the base class
    // overloads callable, which this override would otherwise hide.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    // Answers false without writing ResultIndex, so the caller's variable keeps its earlier value.
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;
    // To the action object, which has no window: "No implementation for method UserInsert in
    // TDBPersonAction", as for the other windows.
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;

protected:
    TPersonAction() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// The actions' persistence (table "DriverAction", prefix "PLAN"): none of its own; actions travel
// with their person.
class TDBPersonAction : public TDBTransActions
{
public:
    // The owner is the entry itself, passed as this by CreateDBActions; the prefix comes before
    // the table name.
    explicit TDBPersonAction(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("DriverAction"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBPersonAction"); }
};
