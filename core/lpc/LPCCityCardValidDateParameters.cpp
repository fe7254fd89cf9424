/*
 * Works out how long a new card is valid, either by the general rule or by the rule of one fare
 * reduction. The reduction rules sit in numbered slots of items, and a slot's missing date type,
 * months or date is read from the general setting instead. Both public calculations pick a date
 * type with its one matching value and leave the arithmetic to ValidTo.
 */
#include "core/lpc/LPCCityCardValidDateParameters.h"

#include "platform/datetime/DateTime.h"

QString TLPCCityCardValidDateParameters::RuleName(int r, const char *aField)
{
    // Slots count from 0 in code but from 1 in the stored names: r = 1 with "DateType" gives
    // "Reduction2_DateType", kept as item 1005.
    return QStringLiteral("Reduction%1_%2").arg(r + 1).arg(QLatin1String(aField));
}

int TLPCCityCardValidDateParameters::ReductionID(int r) const
{
    return OptionalValue<IXMLParam_integerType, int>(RuleItem(r, 0), 0);
}

void TLPCCityCardValidDateParameters::SetReductionID(int r, int aValue)
{
    SetOptionalValue<IXMLParam_integerType>(RuleItem(r, 0), RuleName(r, "ID"), aValue);
}

int TLPCCityCardValidDateParameters::ReductionDateType(int r) const
{
    IXMLParam_integerType node;
    return FindIntegerParam(1, RuleItem(r, 1), lpkBranch, false, node) ? node.Value() : DateType();
}

void TLPCCityCardValidDateParameters::SetReductionDateType(int r, int aValue)
{
    SetOptionalValue<IXMLParam_integerType>(RuleItem(r, 1), RuleName(r, "DateType"), aValue);
}

int TLPCCityCardValidDateParameters::ReductionValidPerMonth(int r) const
{
    IXMLParam_integerType node;
    return FindIntegerParam(1, RuleItem(r, 2), lpkBranch, false, node) ? node.Value() : ValidPerMonth();
}

void TLPCCityCardValidDateParameters::SetReductionValidPerMonth(int r, int aValue)
{
    SetOptionalValue<IXMLParam_integerType>(RuleItem(r, 2), RuleName(r, "ValidPerMonth"), aValue);
}

TDateTime TLPCCityCardValidDateParameters::ReductionValidToDate(int r) const
{
    IXMLParam_datetimeType node;
    return FindDateTimeParam(1, RuleItem(r, 3), lpkBranch, false, node) ? node.Value() : ValidToDate();
}

void TLPCCityCardValidDateParameters::SetReductionValidToDate(int r, TDateTime aValue)
{
    SetOptionalValue<IXMLParam_datetimeType>(RuleItem(r, 3), RuleName(r, "ValidToDate"), aValue);
}

// A date type other than 1 or 2 gives the zero date, which stands for no limit. Type 2 counts from
// today: one month from 31 January ends on the last day of February.
TDateTime TLPCCityCardValidDateParameters::ValidTo(int ADateType, TDateTime AValidToDate, int AMonths)
{
    if (ADateType == 1)
        return AValidToDate;
    if (ADateType == 2)
        // QDate::addMonths keeps the day or takes the last day of a shorter month.
        return TDateTime::FromQDate(Date().ToQDate().addMonths(AMonths));
    return TDateTime();
}

TDateTime TLPCCityCardValidDateParameters::GetNormalCardValidTo() const
{
    const int dateType = DateType();
    return ValidTo(dateType, dateType == 1 ? ValidToDate() : TDateTime(), dateType == 2 ? ValidPerMonth() : 0);
}

bool TLPCCityCardValidDateParameters::GetReductionCardValidTo(int AReductionID, TDateTime &AValidTo) const
{
    // An empty slot reads as reduction id 0, so a request for 0 would otherwise match a slot that
    // holds no rule.
    if (AReductionID < 1)
        return false;
    for (int r = 0; r < MaxReductionCardValidToCount; ++r) {
        // The first slot with the id wins if both name the same reduction.
        if (ReductionID(r) != AReductionID)
            continue;
        const int dateType = ReductionDateType(r);
        AValidTo = ValidTo(dateType, dateType == 1 ? ReductionValidToDate(r) : TDateTime(),
                           dateType == 2 ? ReductionValidPerMonth(r) : 0);
        return true;
    }
    return false;
}
