/*
 * Computes reduced fares and holds reductions, their dated versions, groups and rounding
 * parameters as database items. A reduction keeps its versions in one list; a caller picks a
 * version by day or period and asks it for PriceValue, which deducts the percentage and then
 * applies that version's rounding method. Prices are whole grosze, so the arithmetic stays in
 * integers. Items size their property arrays, create nested items and lists, and leave reading and
 * writing to separate action objects. The percentage and amount kinds share this base and differ
 * mainly in the class of version their list holds.
 */
#include "cards/model/FarePriceReduction.h"

#include "cards/model/DBClassesFarePriceReduction.h"
#include "core/dictionaries/BasicInterfaceEnable.h"
#include "core/objects/ClassRegistry.h"
#include "companies/model/Companies.h"
#include "core/util/FormatSettings.h"
#include "platform/exceptions/Exceptions.h"
#include "territory/model/RideDesignation.h"

#include <limits>

IMPLEMENT_PERSISTENT_CLASS(TCustomFarePriceReductionHistory, TDatabaseItem, "FarePriceReduction")
IMPLEMENT_PERSISTENT_CLASS(TFarePriceReductionHistory, TCustomFarePriceReductionHistory, "FarePriceReduction")
IMPLEMENT_PERSISTENT_CLASS(TFarePriceReductionAmountHistory, TCustomFarePriceReductionHistory, "FarePriceReduction")
IMPLEMENT_PERSISTENT_CLASS(TCustomFarePriceReduction, TDatabaseItem, "FarePriceReduction")
IMPLEMENT_PERSISTENT_CLASS(TFarePriceReduction, TCustomFarePriceReduction, "FarePriceReduction")
IMPLEMENT_PERSISTENT_CLASS(TFarePriceReductionAmount, TCustomFarePriceReduction, "FarePriceReduction")
IMPLEMENT_PERSISTENT_CLASS(TFarePriceReductionGroup, TBasicParam, "FarePriceReduction")
IMPLEMENT_PERSISTENT_CLASS(TFarePriceReductionGroupParameter, TDatabaseItem, "FarePriceReduction")
IMPLEMENT_PERSISTENT_CLASS(TReductionRoundMethod, TBasicParam, "FarePriceReduction")
IMPLEMENT_PERSISTENT_CLASS(TReductionRoundMethodParam, TDatabaseItem, "FarePriceReduction")

namespace {

// A dictionary entry made without parameters gets its kind as the parameters would give it.
TCreateArgs WithKind(const TCreateArgs &aArgs, TBasicParamKind aKind)
{
    // Works on a copy, and parameters given by the caller are kept untouched. When the kind is
    // filled in, the creation kind moves to its variant with parameters, so that the two agree; an
    // Owner creation, for example, becomes OwnerParams.
    TCreateArgs args = aArgs;
    if (args.Params.empty()) {
        args.Params = {static_cast<int>(aKind)};
        if (args.Kind == TCreateKind::Plain || args.Kind == TCreateKind::DataModule)
            args.Kind = TCreateKind::Params;
        else if (args.Kind == TCreateKind::Owner)
            args.Kind = TCreateKind::OwnerParams;
    }
    return args;
}

int DayOf(TDateTime aDate)
{
    // The time of day is dropped, so 14:30 and midnight of one date compare as the same day.
    return aDate.DatePart();
}

// A version's last day, or the open end's.
int LastDayOf(TDateTime aValidTo)
{
    return aValidTo.IsZero() ? OpenValidityEnd().DatePart() : aValidTo.DatePart();
}

template <class T> T *ItemAt(const TDatabaseItem &aItem, int aIndex)
{
    // Answers null both for an empty property and for an item of another class, so callers must
    // test the result.
    return dynamic_cast<T *>(aItem.GetDatabaseItemProperty(aIndex));
}

} // namespace

// ---- price arithmetic ----

qint64 ReducedPrice(qint64 aPrice, int aPercent)
{
    if (aPercent < 0 || aPercent > 100)
        throw Exception(
            QStringLiteral("Procent ulgi musi mieścić się w zakresie od 0 do 100 (podano %1).").arg(aPercent));
    if (aPrice < 0)
        throw Exception(QStringLiteral("Cena nie może być ujemna (podano %1).").arg(aPrice));
    if (aPrice > std::numeric_limits<qint64>::max() / 100)
        throw Exception(QStringLiteral("Cena %1 przekracza dopuszczalny zakres.").arg(aPrice));
    // Adding 50 before the division rounds half up: 333 less 50 per cent is (333 x 50 + 50) / 100
    // = 16700 / 100 = 167, from an exact 166.5.
    return (aPrice * (100 - aPercent) + 50) / 100;
}

qint64 RoundReducedPrice(int aMethodId, qint64 aPrice, qint64 aRoundFive, qint64 aRoundTen)
{
    // Adds half a step, then cuts to a multiple of the step. For step 5 the half is 2, so 12 gives
    // 14 / 5 * 5 = 10 and 13 gives 15 / 5 * 5 = 15. Integer division cuts towards zero, so half-up
    // holds for prices of 0 or more, which is what ReducedPrice delivers.
    const auto halfUp = [aPrice](qint64 aStep) { return (aPrice + aStep / 2) / aStep * aStep; };
    switch (aMethodId) {
    case rmNearestFive:
        return halfUp(5);
    case rmNearestTen:
        // To the nearest 10 groszy, as the server rounds: the half-up partner of rounding down
        // to 10 groszy, with the middle step of the three bands.
        return halfUp(10);
    case rmDownToFive:
        // The division drops the remainder: 19 gives 3 * 5 = 15.
        return aPrice / 5 * 5;
    case rmDownToTen:
        return aPrice / 10 * 10;
    case rmThreeBands:
        // The bounds are compared with the price before rounding, lower band first. With bounds
        // 100 and 500, 98 becomes 100, 104 becomes 100, 505 becomes 500 and 550 becomes 600. With
        // both bounds 0, a price above 0 falls straight into the last band, so 49 becomes 0.
        if (aPrice <= aRoundFive)
            return halfUp(5);
        if (aPrice <= aRoundTen)
            return halfUp(10);
        return halfUp(100);
    // Id 0 lands here too, which is what PriceValue passes for a version without a rounding
    // method.
    default:
        return aPrice;
    }
}

QString GroszeToText(qint64 aGrosze)
{
    // The magnitude unsigned, so that the smallest 64-bit value has one too.
    const quint64 magnitude = aGrosze < 0 ? 0 - static_cast<quint64>(aGrosze) : static_cast<quint64>(aGrosze);
    // Three digits at least, so that one stands before the comma: 5 becomes "005" and then "0,05".
    QString digits = QString::number(magnitude).rightJustified(3, QLatin1Char('0'));
    digits.insert(digits.size() - 2, QLatin1Char(','));
    return aGrosze < 0 ? QLatin1Char('-') + digits : digits;
}

TDateTime OpenValidityEnd()
{
    // LastDayOf uses this as a real last day: a version without an end still contains 2200-01-01
    // but not 2200-01-02.
    return TDateTime::EncodeDate(2200, 1, 1);
}

// ---- TCustomFarePriceReductionHistory ----

void TCustomFarePriceReductionHistory::InitPropertyArrays()
{
    // The sizes come from the closing entry of each enum, so a new property index must go before
    // intCount, dtCount or itemCount to get a slot.
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
}

void TCustomFarePriceReductionHistory::CreateProperties()
{
    // The rounding method is a dictionary entry and needs its kind as a creation parameter; the
    // other two items take none.
    SafeCreateDatabaseItemProperty(TReductionRoundMethod::StaticClass(), itemRoundMethod,
                                   TVariantArray{static_cast<int>(bpkReductionRoundMethod)});
    SafeCreateDatabaseItemProperty(TRideDesignation::StaticClass(), itemDesignation);
    SafeCreateDatabaseItemProperty(TGovOffice::StaticClass(), itemGovOffice);
}

void TCustomFarePriceReductionHistory::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBFarePriceReductionHistory>(this));
}

TReductionRoundMethod *TCustomFarePriceReductionHistory::RoundMethod() const
{
    return ItemAt<TReductionRoundMethod>(*this, itemRoundMethod);
}

TRideDesignation *TCustomFarePriceReductionHistory::Designation() const
{
    return ItemAt<TRideDesignation>(*this, itemDesignation);
}

TGovOffice *TCustomFarePriceReductionHistory::GovOffice() const
{
    return ItemAt<TGovOffice>(*this, itemGovOffice);
}

QString TCustomFarePriceReductionHistory::PeriodStr() const
{
    QString text = QStringLiteral("od ") + DateToStr(ValidFrom());
    // An end of 0 means open, and then the text stops after the start date.
    if (ValidTo().Value() > 0)
        text += QStringLiteral(" do ") + DateToStr(ValidTo());
    return text;
}

bool TCustomFarePriceReductionHistory::GetIsValid(TDateTime aDateFrom, TDateTime aDateTo) const
{
    // Two ranges meet when each begins no later than the other ends, so a shared border day is
    // enough: 1 to 10 May meets 10 to 20 May. Only the ends are widened when 0; a start of 0 is
    // taken as it stands.
    return DayOf(ValidFrom()) <= LastDayOf(aDateTo) && LastDayOf(ValidTo()) >= DayOf(aDateFrom);
}

bool TCustomFarePriceReductionHistory::Contains(TDateTime aDate) const
{
    const int day = DayOf(aDate);
    return DayOf(ValidFrom()) <= day && day <= LastDayOf(ValidTo());
}

int TCustomFarePriceReductionHistory::PriceValue(int aValue) const
{
    // The method's id is all the rule needs: no cast to its class.
    const TDatabaseItem *method = GetDatabaseItemProperty(itemRoundMethod);
    // The deduction comes first and is already rounded to a whole grosz before the method rounds
    // again. For 999 at 37 per cent with method 3: (999 x 63 + 50) / 100 = 629, then to the
    // nearest 10, 630.
    const qint64 price =
        RoundReducedPrice(method ? method->Id() : 0, ReducedPrice(aValue, Reduction()), RoundFive(), RoundTen());
    // Rounding up can leave the 32-bit range even at 0 per cent: 2147483647 to the nearest 10 is
    // 2147483650. The check must come before the cast, which would otherwise change the value.
    if (price > std::numeric_limits<int>::max())
        throw Exception(QStringLiteral("Cena po zaokrągleniu (%1) przekracza dopuszczalny zakres.").arg(price));
    return static_cast<int>(price);
}

TFarePriceReductionHistory *TFarePriceReductionHistory::Find(int Aid, const TDatabaseItemList *AList)
{
    if (!AList)
        return nullptr;
    // Entries of another version class fail the cast and are skipped, even when their id matches.
    for (TDatabaseItem *item : *AList)
        if (auto *version = dynamic_cast<TFarePriceReductionHistory *>(item); version && version->Id() == Aid)
            return version;
    return nullptr;
}

TFarePriceReductionAmountHistory *TFarePriceReductionAmountHistory::Find(int APriceList_Id,
                                                                         const TDatabaseItemList *AList)
{
    if (!AList)
        return nullptr;
    // The match is on the price list, not on the version's own id as in
    // TFarePriceReductionHistory::Find, so with two versions of one price list the list order
    // decides.
    for (TDatabaseItem *item : *AList)
        if (auto *version = dynamic_cast<TFarePriceReductionAmountHistory *>(item);
            version && version->FarePriceList_id() == APriceList_Id)
            return version;
    return nullptr;
}

// ---- TCustomFarePriceReduction ----

void TCustomFarePriceReduction::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TCustomFarePriceReduction::CreateProperties()
{
    SafeCreateDatabaseItemProperty(TCompany::StaticClass(), itemCompany);
    SafeCreateDatabaseItemProperty(TFarePriceReductionGroup::StaticClass(), itemReductionGroup);
    // Unlike the items around it, this list is created with the reduction itself as an argument,
    // beside its kind.
    SafeCreateDatabaseItemProperty(TBasicInterfaceEnableList::StaticClass(), itemInterfaceEnable, this,
                                   TVariantArray{static_cast<int>(biekReduction)});
    SafeCreateDatabaseItemProperty(TReductionRoundMethodParam::StaticClass(), itemRoundMetod);
    // The list starts out typed for the common version class; the percentage and amount kinds
    // narrow it in their own CreateProperties.
    SafeCreateObjectList(TCustomFarePriceReductionHistory::StaticClass(), listReductionHistory);
}

void TCustomFarePriceReduction::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBFarePriceReduction>(this));
}

void TCustomFarePriceReduction::InitPropertyValues()
{
    SetStringLength(strDescription, 800);
    SetStringLength(strDocumentDescription, 100);
    SetStringLength(strLegalBasis, 254);
    SetStringLength(strName, 16);
    SetStringLength(strGovOffice, 15);
}

TCompany *TCustomFarePriceReduction::Company() const
{
    return ItemAt<TCompany>(*this, itemCompany);
}

void TCustomFarePriceReduction::SetCompany(const TCompany *aValue)
{
    SetDatabaseItemProperty(itemCompany, aValue);
}

TFarePriceReductionGroup *TCustomFarePriceReduction::ReductionGroup() const
{
    return ItemAt<TFarePriceReductionGroup>(*this, itemReductionGroup);
}

void TCustomFarePriceReduction::SetReductionGroup(const TFarePriceReductionGroup *aValue)
{
    SetDatabaseItemProperty(itemReductionGroup, aValue);
}

TBasicInterfaceEnableList *TCustomFarePriceReduction::InterfaceEnable() const
{
    return ItemAt<TBasicInterfaceEnableList>(*this, itemInterfaceEnable);
}

void TCustomFarePriceReduction::SetInterfaceEnable(const TBasicInterfaceEnableList *aValue)
{
    SetDatabaseItemProperty(itemInterfaceEnable, aValue);
}

// These shared bounds play no part in PriceValue, which uses the RoundFive and RoundTen stored in
// the version.
TReductionRoundMethodParam *TCustomFarePriceReduction::RoundMetod() const
{
    return ItemAt<TReductionRoundMethodParam>(*this, itemRoundMetod);
}

void TCustomFarePriceReduction::SetRoundMetod(const TReductionRoundMethodParam *aValue)
{
    SetDatabaseItemProperty(itemRoundMetod, aValue);
}

TCustomFarePriceReductionHistory *TCustomFarePriceReduction::GetReduction(TDateTime aDate) const
{
    // Needs the list made by CreateProperties. Where versions overlap, the order of the list
    // decides, not the later start date.
    for (TDatabaseItem *item : *ReductionHistory())
        if (auto *version = dynamic_cast<TCustomFarePriceReductionHistory *>(item); version && version->Contains(aDate))
            return version;
    return nullptr;
}

TCustomFarePriceReductionHistory *TCustomFarePriceReduction::FirstRedactionInPeriod(TDateTime aDateFrom,
                                                                                    TDateTime aDateTo) const
{
    for (TDatabaseItem *item : *ReductionHistory())
        if (auto *version = dynamic_cast<TCustomFarePriceReductionHistory *>(item);
            version && version->GetIsValid(aDateFrom, aDateTo))
            return version;
    return nullptr;
}

TCustomFarePriceReductionHistory *TCustomFarePriceReduction::ValidNow(const Variant &FromDate,
                                                                      const Variant &ToDate) const
{
    // Null and empty Variants become a zero date, so the code below has one value to test for "not
    // given".
    const auto dateOf = [](const Variant &aValue) {
        return aValue.IsEmptyOrNull() ? TDateTime() : aValue.AsDateTime();
    };
    const TDateTime from = dateOf(FromDate);
    // A zero start is replaced by today, as it would otherwise let in versions that ended long
    // ago. A zero end is passed on, because LastDayOf reads it as open. With neither bound given,
    // a version that only starts in the future can therefore match too.
    return FirstRedactionInPeriod(from.IsZero() ? Date() : from, dateOf(ToDate));
}

void TCustomFarePriceReduction::Assign(const TBasicPersistent *Source)
{
    TDatabaseItem::Assign(Source);
    const auto *amount = dynamic_cast<const TFarePriceReductionAmount *>(Source);
    // The test for self-assignment is essential: clearing the list below would empty the source
    // before it was copied.
    if (!amount || amount == this)
        return;
    // An amount reduction's versions stay amount versions whatever kind receives them.
    const bool changed = Changed();
    // The changed mark is taken after the base copy and put back at the end, so that rebuilding
    // the list does not alter it.
    TDatabaseItemList &versions = *ReductionHistory();
    versions.Clear();
    for (TDatabaseItem *item : *amount->ReductionHistory()) {
        std::unique_ptr<TFarePriceReductionAmountHistory> copy =
            Create<TFarePriceReductionAmountHistory>(static_cast<TDatabaseItem *>(this));
        // The copy comes first, so that the owner and changed mark set after it are the ones that
        // stay: the new version belongs to this reduction, not to the source, and keeps the source
        // version's mark.
        copy->Assign(item);
        copy->SetOwner(this);
        copy->SetChanged(item->Changed());
        versions.Add(std::move(copy));
    }
    SetChanged(changed);
}

void TCustomFarePriceReduction::Filter(TFilterList *) {}

// ---- TFarePriceReduction, TFarePriceReductionAmount ----

void TFarePriceReduction::CreateProperties()
{
    // The base must run first, since it creates the list whose item type is narrowed here.
    TCustomFarePriceReduction::CreateProperties();
    SetTObjectListItemType(listReductionHistory, &TFarePriceReductionHistory::StaticClass());
}

int TFarePriceReduction::GetPriceRound(int AReductionRoundMethod_ID, int APrice, TdmMain *AdmMain)
{
    // Goes through the database actions with the given data module, whereas RoundReducedPrice
    // applies the rules locally.
    return TDBFarePriceReduction::GetPriceRound(AReductionRoundMethod_ID, APrice, AdmMain);
}

void TFarePriceReductionAmount::AfterCreate(const TCreateArgs &aArgs)
{
    TCustomFarePriceReduction::AfterCreate(aArgs);
    // Runs after the base has finished, so an amount reduction starts out cleared whatever that
    // step filled in.
    Clear();
}

void TFarePriceReductionAmount::CreateProperties()
{
    TCustomFarePriceReduction::CreateProperties();
    SetTObjectListItemType(listReductionHistory, &TFarePriceReductionAmountHistory::StaticClass());
}

TFarePriceReductionAmountHistory *TFarePriceReductionAmount::ReductionHistoryForPriceList() const
{
    // Joins the reduction's PriceListId to the versions' FarePriceList_id: with PriceListId 7, the
    // first version for price list 7 is returned. An unset id of 0 is not treated specially and
    // matches a version whose price list is 0.
    return TFarePriceReductionAmountHistory::Find(PriceListId(), ReductionHistory());
}

// ---- groups and their parameters ----

void TFarePriceReductionGroup::AfterCreate(const TCreateArgs &aArgs)
{
    // A group created without parameters still gets its dictionary kind; parameters passed by the
    // caller win.
    TBasicParam::AfterCreate(WithKind(aArgs, bpkFarePriceReductionGroup));
}

void TFarePriceReductionGroup::InitPropertyArrays()
{
    // The dictionary base sizes its own arrays first; only the object list is added here.
    TBasicParam::InitPropertyArrays();
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TFarePriceReductionGroup::CreateProperties()
{
    TBasicParam::CreateProperties();
    SafeCreateObjectList(TFarePriceReductionGroupParameter::StaticClass(), listParameters);
}

void TFarePriceReductionGroup::Clear()
{
    TBasicParam::Clear();
    // Set again after the base clear, so that a cleared group remains an entry of the group
    // dictionary.
    SetKind(bpkFarePriceReductionGroup);
}

void TFarePriceReductionGroupParameter::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
}

void TFarePriceReductionGroupParameter::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBFarePriceReductionGroupParameter>(this));
}

void TFarePriceReductionGroupParameter::InitPropertyValues()
{
    SetStringLength(strName, 50);
    SetStringLength(strValue, 21);
}

TFarePriceReductionGroupParameter *TFarePriceReductionGroupParameter::Find(int id, const TDatabaseItemList *List)
{
    if (!List)
        return nullptr;
    // The search is by the item's Id; Number is a separate property and is not compared.
    for (TDatabaseItem *item : *List)
        if (auto *parameter = dynamic_cast<TFarePriceReductionGroupParameter *>(item);
            parameter && parameter->Id() == id)
            return parameter;
    return nullptr;
}

// ---- rounding methods ----

void TReductionRoundMethod::AfterCreate(const TCreateArgs &aArgs)
{
    // As with groups, the kind is filled in only when the caller passed no parameters.
    TBasicParam::AfterCreate(WithKind(aArgs, bpkReductionRoundMethod));
}

void TReductionRoundMethodParam::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
}

void TReductionRoundMethodParam::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBReductionRoundMethodParam>(this));
}

bool TReductionRoundMethodParam::ReadFromDatabase(int Id)
{
    // Reading and both saves are handed to the actions made in CreateDBActions, and their answer
    // is returned unchanged.
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TReductionRoundMethodParam::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TReductionRoundMethodParam::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

void RegisterFarePriceReductionClasses()
{
    // Of the classes implemented above, this function registers the percentage reduction alone.
    RegisterClass(TFarePriceReduction::StaticClass());
}
