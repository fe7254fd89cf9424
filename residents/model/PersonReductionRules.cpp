/*
 * Decides whether a person fits a reduction's assignment rule and copies an offered data set row
 * into a reduction. The rule check combines up to three conditions, on group, birth date and age,
 * where a zero value means the condition is not set. The row reader goes through small cell
 * helpers, so a missing column or a null cell becomes an empty value.
 */
#include "residents/model/PersonReductionRules.h"

#include "core/lpc/LPCFarePriceReductionAssignParameters.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/VQDateUtils.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/Person.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonReduction.h"

#include <cmath>

namespace {

bool InRuleGroup(const TPerson &aPerson, int aGroupId)
{
    if (aGroupId == 0)
        return true;
    for (const TDatabaseItem *item : *aPerson.PersonGroupXDriverList())
        if (static_cast<const TPersonGroupXDriver *>(item)->PersonGroup_ID() == aGroupId)
            return true;
    return false;
}

// Both comparisons are strict: a person born exactly on BirthDate fails whichever way BirthCond
// points.
bool BornAsRuled(const TPerson &aPerson, const TFarePriceReductionAssignParameter &aRule)
{
    return aRule.BirthCond != 0 ? aPerson.DateOfBirth() > aRule.BirthDate : aPerson.DateOfBirth() < aRule.BirthDate;
}

// Strict as well: with AgeValue 18, a set AgeCond accepts from 19 and a zero one up to 17, so 18
// itself never passes.
bool AgedAsRuled(const TPerson &aPerson, const TFarePriceReductionAssignParameter &aRule)
{
    const int age = AgeInYears(aPerson.DateOfBirth());
    return aRule.AgeCond != 0 ? age > aRule.AgeValue : age < aRule.AgeValue;
}

// The offered row's cell, or an empty value when the row lacks the column.
const TField *Cell(const TClientDataSet &aDataset, const char *aName)
{
    const TField *field = aDataset.FindField(QLatin1String(aName));
    return field && !field->IsNull() ? field : nullptr;
}

QString TextOf(const TClientDataSet &aDataset, const char *aName)
{
    const TField *field = Cell(aDataset, aName);
    return field ? field->AsString() : QString();
}

TDateTime DateOf(const TClientDataSet &aDataset, const char *aName)
{
    const TField *field = Cell(aDataset, aName);
    return field ? field->AsDateTime() : TDateTime();
}

int IntegerOf(const TClientDataSet &aDataset, const char *aName)
{
    const TField *field = Cell(aDataset, aName);
    return field ? field->AsInteger() : 0;
}

// Begun by today's date and not ended before it (an end of 0 is none).
bool CurrentToday(TDateTime aFrom, TDateTime aTo)
{
    // Times of day are cut off, so a period ending today at 08:00 still counts as current all day.
    const double today = std::floor(Date().Value());
    const double until = std::floor(aTo.Value());
    return std::floor(aFrom.Value()) <= today && (until == 0 || until >= today);
}

} // namespace

bool IsCardSymbolReductionGroup(int aGroupId)
{
    return aGroupId == 5 || aGroupId == 6 || aGroupId == 7 || aGroupId == 11;
}

bool PersonQualifiesForReduction(const TPerson &aPerson, const TFarePriceReductionAssignParameter *aRule)
{
    if (!aRule)
        return false;
    const TFarePriceReductionAssignParameter &rule = *aRule;
    const bool byBirthDate = rule.BirthDate.Value() > 0;
    const bool byAge = rule.AgeValue > 0;
    if (rule.Group_ID == 0 && !byBirthDate && !byAge)
        return true;
    const bool inGroup = InRuleGroup(aPerson, rule.Group_ID);
    // Without a known birth date only a rule on the group alone can be met.
    if (aPerson.DateOfBirth().Value() == 0 || (!byBirthDate && !byAge))
        return !byBirthDate && !byAge && inGroup;
    if (byBirthDate && byAge)
        return BornAsRuled(aPerson, rule) && AgedAsRuled(aPerson, rule) && inGroup;
    // Exactly one of the two conditions is set by now.
    return (byBirthDate && BornAsRuled(aPerson, rule) && inGroup) || (byAge && AgedAsRuled(aPerson, rule) && inGroup);
}

void ReadOfferedReduction(TPersonReduction &aReduction, const TClientDataSet &aDataset)
{
    aReduction.SetReductionName(TextOf(aDataset, "NAME"));
    aReduction.SetGroupName(TextOf(aDataset, "FarePriceReductionGroup_NAME"));
    aReduction.SetReduction_ID(IntegerOf(aDataset, "ID"));
    aReduction.SetValidFrom(DateOf(aDataset, "ValidFrom"));
    aReduction.SetValidTo(DateOf(aDataset, "ValidTo"));
    aReduction.SetRedValidFrom(DateOf(aDataset, "RedValidFrom"));
    aReduction.SetRedValidTo(DateOf(aDataset, "RedValidTo"));
    aReduction.SetDescription(TextOf(aDataset, "Description"));
    // Without the column the earlier CardOrder stays; a null cell sets 0.
    if (aDataset.FindField(QStringLiteral("CardOrder")))
        aReduction.SetCardOrder(IntegerOf(aDataset, "CardOrder"));
    // Uses the dates set above, so it must follow them.
    const bool printed = CurrentToday(aReduction.RedValidFrom(), aReduction.RedValidTo()) &&
                         IsCardSymbolReductionGroup(IntegerOf(aDataset, "FarePriceReductionGroup_ID"));
    // Otherwise the symbol is emptied, so a refilled object keeps no old one.
    aReduction.SetMifareSymbol(printed ? TextOf(aDataset, "DocumentDescription") : QString());
}
