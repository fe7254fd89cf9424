#pragma once

#include "core/dictionaries/BasicParam.h"
#include "core/objects/BasicClasses.h"

#include <QString>

#include <memory>
#include <vector>

class TBasicInterfaceEnableList;
class TCompany;
class TGovOffice;
class TReductionRoundMethod;
class TReductionRoundMethodParam;
class TRideDesignation;
class TFarePriceReductionGroup;

// The rounding rules of a reduced price, by the id of the rounding method (the dictionary of
// kind 21 names them):
//   2  to the nearest multiple of 5 groszy;
//   3  to the nearest multiple of 10 groszy;
//   4  down to a multiple of 5 groszy;
//   5  down to a multiple of 10 groszy;
//   6  in three bands: up to RoundFive to the nearest 5 groszy, up to RoundTen to the nearest 10,
//      above to the nearest whole złoty (each bound inclusive in its lower band);
//   any other (0, 1 and above 6) leaves the price as it is.
enum TReductionRoundMethodId
{
    rmNearestFive = 2,
    rmNearestTen = 3,
    rmDownToFive = 4,
    rmDownToTen = 5,
    rmThreeBands = 6,
};

// The full price less aPercent per cent, rounded half up to a whole grosz, computed in 64 bits:
// (aPrice x (100 - aPercent) + 50) div 100. A percentage outside 0..100 or a negative price is
// refused (Exception with a Polish message).
qint64 ReducedPrice(qint64 aPrice, int aPercent);
// aPrice rounded by the rule of that method; aRoundFive and aRoundTen are the bounds of method 6.
qint64 RoundReducedPrice(int aMethodId, qint64 aPrice, qint64 aRoundFive, qint64 aRoundTen);
// An amount in grosze as the editors show it: "0,05", "0,10", "2,50", "12,34"; a negative amount
// is the sign followed by the same digits ("-2,50").
QString GroszeToText(qint64 aGrosze);

// The day from which a version's open end (ValidTo 0) no longer counts: 2200-01-01.
TDateTime OpenValidityEnd();

// One validity version of a reduction: the percentage deducted, the rounding method of the
// reduced price with the bounds delivered with the version, and the days the version applies.
class TCustomFarePriceReductionHistory : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCustomFarePriceReductionHistory)

public:
    enum TIntegerIndex
    {
        intReduction,
        intRoundFive,
        intRoundTen,
        intFarePriceScale_id,
        intFarePriceList_id,
        intFarePriceScaleMonthTicket_id,
        intGovOffice_Id,
        intDesignation_Id,
        intReductionAmountType_id,
        intCount
    };
    enum TDateTimeIndex
    {
        dtValidFrom,
        dtValidTo,
        dtCount
    };
    enum TDatabaseItemIndex
    {
        itemRoundMethod,
        itemDesignation,
        itemGovOffice,
        itemCount
    };

    // The percentage deducted, 0..100; 0 marks a reduction that is not a percentage.
    int Reduction() const { return GetIntegerProperty(intReduction); }
    void SetReduction(int aValue) { SetIntegerProperty(intReduction, aValue); }
    int RoundFive() const { return GetIntegerProperty(intRoundFive); }
    void SetRoundFive(int aValue) { SetIntegerProperty(intRoundFive, aValue); }
    int RoundTen() const { return GetIntegerProperty(intRoundTen); }
    void SetRoundTen(int aValue) { SetIntegerProperty(intRoundTen, aValue); }
    int FarePriceScale_id() const { return GetIntegerProperty(intFarePriceScale_id); }
    void SetFarePriceScale_id(int aValue) { SetIntegerProperty(intFarePriceScale_id, aValue); }
    int FarePriceList_id() const { return GetIntegerProperty(intFarePriceList_id); }
    void SetFarePriceList_id(int aValue) { SetIntegerProperty(intFarePriceList_id, aValue); }
    int FarePriceScaleMonthTicket_id() const { return GetIntegerProperty(intFarePriceScaleMonthTicket_id); }
    void SetFarePriceScaleMonthTicket_id(int aValue) { SetIntegerProperty(intFarePriceScaleMonthTicket_id, aValue); }
    int GovOffice_Id() const { return GetIntegerProperty(intGovOffice_Id); }
    void SetGovOffice_Id(int aValue) { SetIntegerProperty(intGovOffice_Id, aValue); }
    int Designation_Id() const { return GetIntegerProperty(intDesignation_Id); }
    void SetDesignation_Id(int aValue) { SetIntegerProperty(intDesignation_Id, aValue); }
    // 1 one-off ("jednorazowe"), 2 periodic ("okresowe"); 0 for a percentage reduction.
    int ReductionAmountType_id() const { return GetIntegerProperty(intReductionAmountType_id); }
    void SetReductionAmountType_id(int aValue) { SetIntegerProperty(intReductionAmountType_id, aValue); }
    TDateTime ValidFrom() const { return GetDateTimeProperty(dtValidFrom); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(dtValidFrom, aValue); }
    // 0: open-ended.
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }

    TReductionRoundMethod *RoundMethod() const;
    TRideDesignation *Designation() const;
    TGovOffice *GovOffice() const;

    // "od <ValidFrom>", followed by " do <ValidTo>" when the version has an end, in the short
    // date form.
    QString PeriodStr() const;
    // Whether the version's days and [aDateFrom, aDateTo] meet, in whole days; an end of 0 (the
    // version's or aDateTo) counts as 2200-01-01.
    bool GetIsValid(TDateTime aDateFrom, TDateTime aDateTo) const;
    // Whether the version applies on that day.
    bool Contains(TDateTime aDate) const;
    // The reduced price of a full price in grosze: the percentage deducted, then the version's
    // rounding method with the version's own bounds. Refused (Exception) for a negative price, a
    // percentage outside 0..100 or a result beyond the 32-bit range.
    int PriceValue(int aValue) const;

    using TDatabaseItem::ReadFromDatabase;
    // The one version of that id (TDBFarePriceReductionHistory); a failure is shown.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::DeleteFromDatabase;
    // The server's delete of one version; a refusal is shown and answers False.
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;

protected:
    TCustomFarePriceReductionHistory() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// A version of a percentage reduction.
class TFarePriceReductionHistory : public TCustomFarePriceReductionHistory
{
    DECLARE_PERSISTENT_CLASS(TFarePriceReductionHistory)

public:
    // The version of that id in aList; nullptr when none.
    static TFarePriceReductionHistory *Find(int Aid, const TDatabaseItemList *AList);

protected:
    TFarePriceReductionHistory() = default;
};

// A version of an amount reduction, one per price list.
class TFarePriceReductionAmountHistory : public TCustomFarePriceReductionHistory
{
    DECLARE_PERSISTENT_CLASS(TFarePriceReductionAmountHistory)

public:
    // The first version of that price list in aList; nullptr when none.
    static TFarePriceReductionAmountHistory *Find(int APriceList_Id, const TDatabaseItemList *AList);

protected:
    TFarePriceReductionAmountHistory() = default;
};

// A fare price reduction: group, number and code, name and document texts, an optional company,
// sale-channel switches, usage limits and its validity versions. Server class path
// "FarePriceReduction.TFarePriceReduction".
class TCustomFarePriceReduction : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCustomFarePriceReduction)

public:
    enum TBooleanIndex
    {
        boolUseInOrdynaryComm,
        boolUseInAcceleratedComm,
        boolUseInHastyComm,
        boolUseInExpressComm,
        boolSkipReduction,
        boolNoPlace,
        boolActiveBusSale,
        boolActiveKestranoSale,
        boolActiveStationarySale,
        boolCount
    };
    enum TIntegerIndex
    {
        intSumMethodSalesRep,
        intPercentToPay,
        intBusSaleOrder,
        intCompany_Id,
        intPriceListId,
        intReductionCode,
        intReductionNumber,
        intStationarySaleOrder,
        intLimitDay,
        intLimitWeek,
        intLimitMonth,
        intLimitQuarter,
        intLimitYear,
        intCount
    };
    enum TDateTimeIndex
    {
        dtValidFrom,
        dtValidTo,
        dtCount
    };
    enum TStringIndex
    {
        strDescription,
        strDocumentDescription,
        strLegalBasis,
        strName,
        strGovOffice,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemCompany,
        itemReductionGroup,
        itemInterfaceEnable,
        itemRoundMetod,
        itemCount
    };
    enum TObjectListIndex
    {
        listReductionHistory,
        listCount
    };

    bool UseInOrdynaryComm() const { return GetBooleanProperty(boolUseInOrdynaryComm); }
    void SetUseInOrdynaryComm(bool aValue) { SetBooleanProperty(boolUseInOrdynaryComm, aValue); }
    bool UseInAcceleratedComm() const { return GetBooleanProperty(boolUseInAcceleratedComm); }
    void SetUseInAcceleratedComm(bool aValue) { SetBooleanProperty(boolUseInAcceleratedComm, aValue); }
    bool UseInHastyComm() const { return GetBooleanProperty(boolUseInHastyComm); }
    void SetUseInHastyComm(bool aValue) { SetBooleanProperty(boolUseInHastyComm, aValue); }
    bool UseInExpressComm() const { return GetBooleanProperty(boolUseInExpressComm); }
    void SetUseInExpressComm(bool aValue) { SetBooleanProperty(boolUseInExpressComm, aValue); }
    bool SkipReduction() const { return GetBooleanProperty(boolSkipReduction); }
    void SetSkipReduction(bool aValue) { SetBooleanProperty(boolSkipReduction, aValue); }
    bool NoPlace() const { return GetBooleanProperty(boolNoPlace); }
    void SetNoPlace(bool aValue) { SetBooleanProperty(boolNoPlace, aValue); }
    bool ActiveBusSale() const { return GetBooleanProperty(boolActiveBusSale); }
    void SetActiveBusSale(bool aValue) { SetBooleanProperty(boolActiveBusSale, aValue); }
    bool ActiveKestranoSale() const { return GetBooleanProperty(boolActiveKestranoSale); }
    void SetActiveKestranoSale(bool aValue) { SetBooleanProperty(boolActiveKestranoSale, aValue); }
    bool ActiveStationarySale() const { return GetBooleanProperty(boolActiveStationarySale); }
    void SetActiveStationarySale(bool aValue) { SetBooleanProperty(boolActiveStationarySale, aValue); }
    int SumMethodSalesRep() const { return GetIntegerProperty(intSumMethodSalesRep); }
    void SetSumMethodSalesRep(int aValue) { SetIntegerProperty(intSumMethodSalesRep, aValue); }
    int PercentToPay() const { return GetIntegerProperty(intPercentToPay); }
    void SetPercentToPay(int aValue) { SetIntegerProperty(intPercentToPay, aValue); }
    int BusSaleOrder() const { return GetIntegerProperty(intBusSaleOrder); }
    void SetBusSaleOrder(int aValue) { SetIntegerProperty(intBusSaleOrder, aValue); }
    int Company_Id() const { return GetIntegerProperty(intCompany_Id); }
    void SetCompany_Id(int aValue) { SetIntegerProperty(intCompany_Id, aValue); }
    int PriceListId() const { return GetIntegerProperty(intPriceListId); }
    void SetPriceListId(int aValue) { SetIntegerProperty(intPriceListId, aValue); }
    int ReductionCode() const { return GetIntegerProperty(intReductionCode); }
    void SetReductionCode(int aValue) { SetIntegerProperty(intReductionCode, aValue); }
    int ReductionNumber() const { return GetIntegerProperty(intReductionNumber); }
    void SetReductionNumber(int aValue) { SetIntegerProperty(intReductionNumber, aValue); }
    int StationarySaleOrder() const { return GetIntegerProperty(intStationarySaleOrder); }
    void SetStationarySaleOrder(int aValue) { SetIntegerProperty(intStationarySaleOrder, aValue); }
    // Uses permitted per day, week, month, quarter and year; 0 = no limit.
    int LimitDay() const { return GetIntegerProperty(intLimitDay); }
    void SetLimitDay(int aValue) { SetIntegerProperty(intLimitDay, aValue); }
    int LimitWeek() const { return GetIntegerProperty(intLimitWeek); }
    void SetLimitWeek(int aValue) { SetIntegerProperty(intLimitWeek, aValue); }
    int LimitMonth() const { return GetIntegerProperty(intLimitMonth); }
    void SetLimitMonth(int aValue) { SetIntegerProperty(intLimitMonth, aValue); }
    int LimitQuarter() const { return GetIntegerProperty(intLimitQuarter); }
    void SetLimitQuarter(int aValue) { SetIntegerProperty(intLimitQuarter, aValue); }
    int LimitYear() const { return GetIntegerProperty(intLimitYear); }
    void SetLimitYear(int aValue) { SetIntegerProperty(intLimitYear, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    // Printed on documents ("Oznaczenie ulgi").
    QString DocumentDescription() const { return GetStringProperty(strDocumentDescription); }
    void SetDocumentDescription(const QString &aValue) { SetStringProperty(strDocumentDescription, aValue); }
    QString LegalBasis() const { return GetStringProperty(strLegalBasis); }
    void SetLegalBasis(const QString &aValue) { SetStringProperty(strLegalBasis, aValue); }
    // At most 16 characters; a longer name is cut.
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString GovOffice() const { return GetStringProperty(strGovOffice); }
    void SetGovOffice(const QString &aValue) { SetStringProperty(strGovOffice, aValue); }
    TDateTime ValidFrom() const { return GetDateTimeProperty(dtValidFrom); }
    void SetValidFrom(TDateTime aValue) { SetDateTimeProperty(dtValidFrom, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }

    TCompany *Company() const;
    void SetCompany(const TCompany *aValue);
    TFarePriceReductionGroup *ReductionGroup() const;
    void SetReductionGroup(const TFarePriceReductionGroup *aValue);
    TBasicInterfaceEnableList *InterfaceEnable() const;
    void SetInterfaceEnable(const TBasicInterfaceEnableList *aValue);
    TReductionRoundMethodParam *RoundMetod() const;
    void SetRoundMetod(const TReductionRoundMethodParam *aValue);
    TDatabaseItemList *ReductionHistory() const { return GetObjectListProperty(listReductionHistory); }

    // The first version in list order that applies on aDate; nullptr when none.
    TCustomFarePriceReductionHistory *GetReduction(TDateTime aDate) const;
    // The first version in list order that meets [aDateFrom, aDateTo]; nullptr when none.
    TCustomFarePriceReductionHistory *FirstRedactionInPeriod(TDateTime aDateFrom, TDateTime aDateTo) const;
    // FirstRedactionInPeriod over bounds given as Variants: a start that is Null, empty or 0 is
    // today, an end that is Null, empty or 0 is open.
    TCustomFarePriceReductionHistory *ValidNow(const Variant &FromDate, const Variant &ToDate) const;

    // The data-item copy; the versions of an amount reduction are copied as amount versions
    // whatever kind receives them, each keeping its changed mark.
    void Assign(const TBasicPersistent *Source) override;
    using TDatabaseItem::ReadFromDatabase;
    // The reduction with its versions (TDBFarePriceReduction); a failure is shown in an error box.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::Filter;
    // A reduction filters nothing by itself.
    void Filter(TFilterList *AFilter) override;
    using TDatabaseItem::WriteToDatabase;
    // The save with every version in one body (TDBFarePriceReduction).
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::DeleteFromDatabase;
    // The server's delete of the reduction with its versions; a refusal (residents still hold it)
    // is shown with the server's reason and answers False. Not within a transaction (a Guid).
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;

    // Whether the server lets the reduction go (nobody holds it): one call; raises on a failure
    // or an answer that is no number.
    [[nodiscard]] static bool CanDeletedReduction(int Id, TdmMain *dmMain);
    // Whether the reduction's company may still be changed; raises like CanDeletedReduction.
    [[nodiscard]] static bool CanModifyCompanyInReduction(int Id, TdmMain *dmMain);
    // Codes are given by the clerk, not by the program: always 0.
    static int GetReductionCode(int aGroup_id, int aNumber, TdmMain *dmMain);
    // The reduction of that name, group and percentage (TDBFarePriceReduction::IdFromValue).
    static int IdFromValue(const QString &aName, int aGroupID, int aValue, int aPriceList_ID, int aCompanyID,
                           TDateTime ValidFrom, TdmMain *dmMain);
    // Nothing is cached on the client's side to clear.
    static void ReductionClear(TdmMain *dmMain);

protected:
    TCustomFarePriceReduction() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void InitPropertyValues() override;
};

// A percentage reduction: the kind the lists and the desk page work with.
class TFarePriceReduction : public TCustomFarePriceReduction
{
    DECLARE_PERSISTENT_CLASS(TFarePriceReduction)

public:
    // The server's rounding of a price under that method ("TCK_FarePriceReductionPriceRound");
    // 0 when the server answers no number.
    static int GetPriceRound(int AReductionRoundMethod_ID, int APrice, TdmMain *AdmMain);
    // Reductions are not looked up by code or by number here: always 0, without a call.
    static int IdFromReductionCodeAndCompany(int aReductionCode, int aCompanyID, TdmMain *dmMain);
    static int IdFromGrupNumber(int aGroup, int aNumber, int aCompanyID, TdmMain *dmMain);

protected:
    TFarePriceReduction() = default;
    void CreateProperties() override;
};

// An amount reduction: one version per price list.
class TFarePriceReductionAmount : public TCustomFarePriceReduction
{
    DECLARE_PERSISTENT_CLASS(TFarePriceReductionAmount)

public:
    // The first version of the reduction's own price list; nullptr when none.
    TFarePriceReductionAmountHistory *ReductionHistoryForPriceList() const;

protected:
    TFarePriceReductionAmount() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateProperties() override;
};

// A reduction group (dictionary kind 20) with its named parameters.
class TFarePriceReductionGroup : public TBasicParam
{
    DECLARE_PERSISTENT_CLASS(TFarePriceReductionGroup)

public:
    enum TObjectListIndex
    {
        listParameters,
        listCount
    };

    TDatabaseItemList *Parameters() const { return GetObjectListProperty(listParameters); }
    void Clear() override;
    using TBasicParam::ReadFromDatabase;
    // The group of that id with its parameters ("TCK_FarePriceReductionGroup_Select" and the
    // group's parameters); False, the group cleared, when there is none or a read fails.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    // Every group with its parameters, by id; False when the list cannot be read (shown).
    [[nodiscard]] static bool ReadListFromDatabase(std::vector<std::unique_ptr<TFarePriceReductionGroup>> &AList,
                                                   TdmMain *dmMain);
    using TBasicParam::DeleteFromDatabase;
    // The server's delete of the group ("TCK_FarePriceReductionGroupDelete"); a group that still
    // has reductions or is read-only is refused, the reason shown. The kind is not used.
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] static bool DeleteFromDatabase(int aId, TBasicParamKind aKind, TdmMain *dmMain);
    using TBasicParam::WriteToDatabase;
    // Groups are not written from the program: False without a call.
    [[nodiscard]] bool WriteToDatabase() override;

protected:
    TFarePriceReductionGroup() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
};

// One named parameter of a reduction group.
class TFarePriceReductionGroupParameter : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TFarePriceReductionGroupParameter)

public:
    enum TIntegerIndex
    {
        intNumber,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strValue,
        strCount
    };

    int Number() const { return GetIntegerProperty(intNumber); }
    void SetNumber(int aValue) { SetIntegerProperty(intNumber, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Value() const { return GetStringProperty(strValue); }
    void SetValue(const QString &aValue) { SetStringProperty(strValue, aValue); }

    // The parameter of that id in aList; nullptr when none.
    static TFarePriceReductionGroupParameter *Find(int id, const TDatabaseItemList *List);
    using TDatabaseItem::ReadFromDatabase;
    // The parameter of that id (TDBFarePriceReductionGroupParameter); a failure is shown.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;

protected:
    TFarePriceReductionGroupParameter() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void InitPropertyValues() override;
};

// A rounding method (dictionary kind 21): its Id selects the rule (TReductionRoundMethodId).
class TReductionRoundMethod : public TBasicParam
{
    DECLARE_PERSISTENT_CLASS(TReductionRoundMethod)

protected:
    TReductionRoundMethod() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

// The bounds of the three-band method (6), shared by every reduction that uses it: read from the
// server by "TCK_ReductionRoundMethod_Get"; they reach the server inside a reduction's save.
class TReductionRoundMethodParam : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TReductionRoundMethodParam)

public:
    enum TIntegerIndex
    {
        intRound5gr,
        intRound10gr,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strDescription,
        strCount
    };
    enum TBooleanIndex
    {
        boolIsReadOnly,
        boolCount
    };

    // Upper bound (grosze) of the band rounded to 5 groszy.
    int Round5gr() const { return GetIntegerProperty(intRound5gr); }
    void SetRound5gr(int aValue) { SetIntegerProperty(intRound5gr, aValue); }
    // Upper bound (grosze) of the band rounded to 10 groszy; above it prices round to whole złoty.
    int Round10gr() const { return GetIntegerProperty(intRound10gr); }
    void SetRound10gr(int aValue) { SetIntegerProperty(intRound10gr, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    bool IsReadOnly() const { return GetBooleanProperty(boolIsReadOnly); }
    void SetIsReadOnly(bool aValue) { SetBooleanProperty(boolIsReadOnly, aValue); }

    using TDatabaseItem::ReadFromDatabase;
    // Clears the object and reads the method of that id; a failure is shown in an error box and
    // leaves the object cleared. Unchanged afterwards.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    // The bounds have no save of their own: False.
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;

protected:
    TReductionRoundMethodParam() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

void RegisterFarePriceReductionClasses();
