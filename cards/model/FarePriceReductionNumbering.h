#pragma once

#include "core/objects/AutoDatabaseItem.h"

#include <QString>

#include <functional>

class TDatabaseItemList;

// The sales channels a numbering orders; the value also goes to the server as "@ActiveSale".
enum TReductionOrderType
{
    otBusSale = 1,        // bus ticket machines and the on-board computers
    otStationarySale = 2, // stationary ticket machines
    otCard = 3,           // the card
    otReliefTicket = 4,   // relief tickets
};

// One row of a numbering: a version of a reduction (general or company-specific, one validity
// period) with its position on each channel (0 = none). Rows of one reduction share its number
// and group.
class TFarePriceReductionNumber : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TFarePriceReductionNumber)

public:
    enum TStringIndex
    {
        strName,
        strGroupName,
        strCompanyName,
        strCount
    };
    enum TIntegerIndex
    {
        intReductionNumber,
        intGroupId,
        intBusSaleOrder,
        intStationarySaleOrder,
        intCardOrder,
        intCompany_ID,
        intReliefTicketOrder,
        intLp,
        intCount
    };
    enum TBooleanIndex
    {
        boolActiveBusSale,
        boolActiveStationarySale,
        boolCount
    };
    enum TDateTimeIndex
    {
        dtValidFrom,
        dtValidTo,
        dtCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString GroupName() const { return GetStringProperty(strGroupName); }
    void SetGroupName(const QString &aValue) { SetStringProperty(strGroupName, aValue); }
    // Empty for the general version of a reduction.
    QString CompanyName() const { return GetStringProperty(strCompanyName); }
    void SetCompanyName(const QString &aValue) { SetStringProperty(strCompanyName, aValue); }
    int ReductionNumber() const { return GetIntegerProperty(intReductionNumber); }
    void SetReductionNumber(int aValue) { SetIntegerProperty(intReductionNumber, aValue); }
    int GroupId() const { return GetIntegerProperty(intGroupId); }
    void SetGroupId(int aValue) { SetIntegerProperty(intGroupId, aValue); }
    int BusSaleOrder() const { return GetIntegerProperty(intBusSaleOrder); }
    void SetBusSaleOrder(int aValue) { SetIntegerProperty(intBusSaleOrder, aValue); }
    int StationarySaleOrder() const { return GetIntegerProperty(intStationarySaleOrder); }
    void SetStationarySaleOrder(int aValue) { SetIntegerProperty(intStationarySaleOrder, aValue); }
    int CardOrder() const { return GetIntegerProperty(intCardOrder); }
    void SetCardOrder(int aValue) { SetIntegerProperty(intCardOrder, aValue); }
    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int ReliefTicketOrder() const { return GetIntegerProperty(intReliefTicketOrder); }
    void SetReliefTicketOrder(int aValue) { SetIntegerProperty(intReliefTicketOrder, aValue); }
    // The server's default position.
    int Lp() const { return GetIntegerProperty(intLp); }
    void SetLp(int aValue) { SetIntegerProperty(intLp, aValue); }
    bool ActiveBusSale() const { return GetBooleanProperty(boolActiveBusSale); }
    bool ActiveStationarySale() const { return GetBooleanProperty(boolActiveStationarySale); }
    TDateTime ValidFrom() const { return GetDateTimeProperty(dtValidFrom); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(dtValidFrom, aValue); }
    // 0: open-ended.
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }

    // The position on the channel of aOrderType (0 for an unknown type) and its change.
    int Order(int aOrderType) const;
    void SetOrder(int aOrderType, int aValue);
    // Whether aOther stands for the same reduction (number and group).
    bool SameReduction(const TFarePriceReductionNumber &aOther) const
    {
        return ReductionNumber() == aOther.ReductionNumber() && GroupId() == aOther.GroupId();
    }

    // Empties aList, then reads into it the rows the server lists for that date and channel
    // ("TCK_FarePriceReductionNumbering_List"); False when the list cannot be read.
    bool ReadListFromDatabase(TDatabaseItemList *aList, TDateTime aDate, int aOrderType);

protected:
    TFarePriceReductionNumber() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateDBActions() override;
};

// The order of the reductions on one channel (OrderType) at one date, one row per reduction
// version. Identified by its order type and date, never by an id. Server class path
// "FarePriceReductionNumbering.TFarePriceReductionNumbering".
class TFarePriceReductionNumbering : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TFarePriceReductionNumbering)

public:
    enum TObjectListIndex
    {
        listList,
        listCount
    };
    enum TIntegerIndex
    {
        intOrderType,
        intCount
    };
    enum TDateTimeIndex
    {
        dtDate,
        dtCount
    };

    TDatabaseItemList *List() const { return GetObjectListProperty(listList); }
    int Count() const;
    TFarePriceReductionNumber *Row(int aIndex) const;
    int OrderType() const { return GetIntegerProperty(intOrderType); }
    void SetOrderType(int aValue) { SetIntegerProperty(intOrderType, aValue); }
    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    void SetDate(TDateTime aValue) { SetDateTimeProperty(dtDate, aValue); }

    // The largest position of the rows on each channel; 0 when none is positive.
    int MaxBusSale() const;
    int MaxStationarySale() const;
    int MaxCard() const;
    int MaxReliefTicket() const;

    // Makes the rows of one reduction agree on their bus, stationary and relief positions: each
    // gets the smallest positive one found among them, or 0 when none has one. Card positions
    // stay as each row has them.
    void ListOrganize();

    using TAutoDatabaseItem::ReadFromDatabase;
    // Reads the rows of the numbering's date and order type (the id is not used), then organises
    // them; the list read's result.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TAutoDatabaseItem::WriteToDatabase;
    // Sends the positions through "SetReductionNumbering" when anything changed (nothing is sent
    // otherwise); unchanged after a successful save.
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;

    // Opens the reduction assignment wizard "Kreator przypisywania ulg" over this numbering at ATop /
    // ALeft; True when it ended with Finish. False when the program installed no wizard.
    bool AutoAssign(int ATop, int ALeft, const TVariantArray &AParams);

protected:
    TFarePriceReductionNumbering() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateProperties() override;
    void CreateDBActions() override;

private:
    int MaxOrder(int aOrderType) const;
};

void RegisterFarePriceReductionNumberingClasses();

// The wizard AutoAssign opens; the cards' screens install it (the model knows no window).
using TAssignReductionsWizard =
    std::function<bool(TFarePriceReductionNumbering &aNumbering, int ATop, int ALeft, const TVariantArray &AParams)>;
// Installs aWizard and answers the one it replaces.
TAssignReductionsWizard SetAssignReductionsWizard(TAssignReductionsWizard aWizard);
