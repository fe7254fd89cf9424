#pragma once

class TClientDataSet;
class TFarePriceReductionAssignParameter;
class TPerson;
class TPersonReduction;

// Whether the assignment rule of one offered reduction (parameter set 559) preselects it for
// aPerson: by group membership (any, also one marked deleted), by birth date and by age in full
// years at the clock's today. No rule: never. A rule without group, birth date and age: always.
// A person without a birth date qualifies only by a rule with neither birth date nor age.
bool PersonQualifiesForReduction(const TPerson &aPerson, const TFarePriceReductionAssignParameter *aRule);

// The reduction groups whose reductions print their symbol on a card face: the company reductions
// 5, 6, 7 and 11.
bool IsCardSymbolReductionGroup(int aGroupId);

// An entitlement on offer from the current row of the offered reductions' data set: the name,
// group name, reduction id and the four dates, the description, the card order when the row has
// one, and the card symbol (the row's DocumentDescription) for a company reduction (groups 5, 6,
// 7, 11) valid today; unstored (id 0).
void ReadOfferedReduction(TPersonReduction &aReduction, const TClientDataSet &aDataset);
