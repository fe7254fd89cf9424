#pragma once

#include "core/objects/AutoDatabaseItem.h"

// A resident's entitlement to one fare price reduction for a period. Entitlements have no save,
// read or delete of their own: they travel in their person's save, only when changed; one marked
// deleted is removed by that save. Server class path "PersonReduction.TPersonReduction". Every
// value but CardOrder and MifareSymbol is mapped to its data-set column (Driver_ID the parent key).
// UserEdit, UserInsert and UserShowProperty open the entitlement dialogs registered for the class.
class TPersonReduction : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPersonReduction)

public:
    enum TIntegerIndex
    {
        intDriver_ID,
        intReduction_ID, // column "FarePriceReduction_ID"
        intCardOrder,
        intCount
    };
    enum TDateTimeIndex
    {
        dtValidFrom,
        dtValidTo,
        dtRedValidFrom,
        dtRedValidTo,
        dtCount
    };
    enum TStringIndex
    {
        strDescription,
        strReductionName,
        strGroupName,
        strMifareSymbol,
        strCount
    };

    int Driver_ID() const { return GetIntegerProperty(intDriver_ID); }
    void SetDriver_ID(int aValue) { SetIntegerProperty(intDriver_ID, aValue); }
    int Reduction_ID() const { return GetIntegerProperty(intReduction_ID); }
    void SetReduction_ID(int aValue) { SetIntegerProperty(intReduction_ID, aValue); }
    int CardOrder() const { return GetIntegerProperty(intCardOrder); }
    void SetCardOrder(int aValue) { SetIntegerProperty(intCardOrder, aValue); }
    TDateTime ValidFrom() const { return GetDateTimeProperty(dtValidFrom); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(dtValidFrom, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    TDateTime RedValidFrom() const { return GetDateTimeProperty(dtRedValidFrom); }
    void SetRedValidFrom(TDateTime aValue) { SetDateTimeProperty(dtRedValidFrom, aValue); }
    TDateTime RedValidTo() const { return GetDateTimeProperty(dtRedValidTo); }
    void SetRedValidTo(TDateTime aValue) { SetDateTimeProperty(dtRedValidTo, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString ReductionName() const { return GetStringProperty(strReductionName); }
    void SetReductionName(const QString &aValue) { SetStringProperty(strReductionName, aValue); }
    QString GroupName() const { return GetStringProperty(strGroupName); }
    void SetGroupName(const QString &aValue) { SetStringProperty(strGroupName, aValue); }
    QString MifareSymbol() const { return GetStringProperty(strMifareSymbol); }
    void SetMifareSymbol(const QString &aValue) { SetStringProperty(strMifareSymbol, aValue); }

    using TAutoDatabaseItem::DeleteFromDatabase;
    // Entitlements are removed through their person's save: False, nothing is sent.
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;

protected:
    TPersonReduction() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};
