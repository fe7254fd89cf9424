// Which reductions on offer a resident is given in advance by the assignment rules of parameter
// set 559: by group membership, birth date and age at a fixed today.
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"
#include "core/objects/DatabaseItemList.h"
#include "residents/model/Person.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonReductionRules.h"
#include "tests/support/TestDates.h"

#include <gtest/gtest.h>

namespace {

struct PersonCase
{
    // A default TDateTime is zero, so an empty pair of braces in the table describes a person
    // without birth date or group.
    TDateTime Born; // 0: no birth date
    int Group = 0;  // a membership of this group (0: none)
    bool GroupDeleted = false;
};

struct RuleCase
{
    // In the text, 0 as group and 0 as age switch these conditions off, and so does an empty date.
    // Thus "7#0#0##0#26#" asks only for an age below 26, and "7#0#0##1#70#" only for one above 70.
    // The birth condition 0 means before the date and 1 after it.
    const char *Rule; // the rules text entry of reduction 7; nullptr: no rule
    PersonCase Person;
    bool Qualifies;
    const char *What;
};

TDateTime Born(int aYear, int aMonth, int aDay)
{
    return TDateTime::EncodeDate(aYear, aMonth, aDay);
}

class PersonReductionRules : public ::testing::TestWithParam<RuleCase>
{
protected:
    // FClock is declared before FPrevious and so is built first; its address is valid when
    // SetClock takes it. Swapping the two members would install a clock that does not exist yet.
    PersonReductionRules() : FPrevious(SetClock(&FClock)) { RegisterPersonClasses(); }
    // The destructor body runs before the members are destroyed, so the previous clock is back
    // before FClock is gone.
    ~PersonReductionRules() override { SetClock(FPrevious); }

    // Noon on 15 June 2025. Ages are counted from this day: someone born on 16 June 1999 turns 26
    // the day after and still counts as 25.
    TFixedClock FClock{Day(2025, 6, 15) + 0.5};
    const TClock *FPrevious;
};

TEST_P(PersonReductionRules, PreselectAsTheRuleSays)
{
    const RuleCase &c = GetParam();
    std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
    person->SetDateOfBirth(c.Person.Born);
    // The membership carries the group's id only, and it is added even when marked deleted,
    // because the rule is expected to count such a membership too.
    if (c.Person.Group > 0) {
        std::unique_ptr<TPersonGroupXDriver> membership = Create<TPersonGroupXDriver>();
        membership->SetPersonGroup_ID(c.Person.Group);
        membership->SetDeleted(c.Person.GroupDeleted);
        person->PersonGroupXDriverList()->Add(std::move(membership));
    }
    // Without a rule text the pointer stays null and is passed on as null, for which the expected
    // answer is no.
    std::unique_ptr<TFarePriceReductionAssignParameter> rule;
    if (c.Rule)
        rule = TLPCFarePriceReductionAssignParameters::GetValueFromReductionsList(QLatin1String(c.Rule));
    // The conditions of a rule are joined by "and": for a rule with group 3 and age 26, a person
    // aged 25 in group 4 fails, while the same person in group 3 qualifies.
    EXPECT_EQ(PersonQualifiesForReduction(*person, rule.get()), c.Qualifies) << c.What;
}

// Fields: id # group # birth condition # birth date # age condition # age.
INSTANTIATE_TEST_SUITE_P(
    Table, PersonReductionRules,
    ::testing::Values(
        RuleCase{nullptr, {Born(2000, 1, 1)}, false, "no rule: never"},
        RuleCase{"7#0#0##0#0#", {}, true, "no condition at all: always, without a birth date too"},
        RuleCase{"7#0#0##0#26#", {Born(2000, 1, 1)}, true, "younger than 26: aged 25"},
        RuleCase{"7#0#0##0#26#", {Born(1999, 1, 1)}, false, "younger than 26: not aged 26"},
        RuleCase{"7#0#0##0#26#", {Born(1999, 6, 16)}, true, "26 tomorrow: still 25"},
        RuleCase{"7#0#0##1#70#", {Born(1950, 1, 1)}, true, "older than 70: aged 75"},
        RuleCase{"7#0#0##1#70#", {Born(1955, 1, 1)}, false, "older than 70: not aged 70"},
        RuleCase{"7#0#0##1#70#", {}, false, "an age rule without a birth date: never"},
        RuleCase{"7#0#1#2008-01-01#0#0#", {Born(2010, 3, 1)}, true, "born after the rule's date"},
        RuleCase{"7#0#1#2008-01-01#0#0#", {Born(2005, 3, 1)}, false, "born before, the rule asks after"},
        RuleCase{"7#0#0#2008-01-01#0#0#", {Born(2005, 3, 1)}, true, "born before the rule's date"},
        RuleCase{"7#0#0#2008-01-01#0#0#", {}, false, "a birth-date rule without a birth date: never"},
        RuleCase{"7#3#0##0#0#", {Born(2000, 1, 1), 3}, true, "group only: a member"},
        RuleCase{"7#3#0##0#0#", {{}, 3}, true, "group only: a member without a birth date"},
        RuleCase{"7#3#0##0#0#", {{}, 3, true}, true, "group only: a membership marked deleted counts"},
        RuleCase{"7#3#0##0#0#", {Born(2000, 1, 1), 4}, false, "group only: a member of another group"},
        RuleCase{"7#3#0##0#26#", {Born(2000, 1, 1), 4}, false, "age and group: the age alone is not enough"},
        RuleCase{"7#3#0##0#26#", {Born(2000, 1, 1), 3}, true, "age and group: both hold"},
        RuleCase{"7#0#1#1990-01-01#0#26#", {Born(2000, 1, 1)}, true, "birth date and age: both hold"},
        RuleCase{"7#0#1#2001-01-01#0#26#", {Born(2000, 1, 1)}, false, "birth date and age: the date fails"},
        RuleCase{"7#0#1#1990-01-01#0#20#", {Born(2000, 1, 1)}, false, "birth date and age: the age fails"}));

} // namespace
