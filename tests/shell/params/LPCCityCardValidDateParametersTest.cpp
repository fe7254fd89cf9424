// Set 306: the validity end of a new card, in general and under a fare reduction's rule.
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "platform/datetime/DateTime.h"
#include "tests/shell/params/ParameterSetFixture.h"
#include "tests/support/TestDates.h"

namespace {

// Checks how the card set works out the last valid day from its date type, month count and fixed
// date, first for cards in general and then under a fare reduction's own rule. Load stores a
// document through the fixture and reads it back into Set, and a fixed clock gives the current
// time, so the expected dates are constants. The last test covers items the document may lack.
class CityCardValidDate : public TParameterSetFixture
{
protected:
    // The tests hand out the address of the Clock member, so it is withdrawn here, before the
    // member is destroyed.
    ~CityCardValidDate() override { SetClock(nullptr); }

    void Load(int aDateType, int aMonths, std::initializer_list<TItem> aRules = {})
    {
        QList<TItem> items{{"datetime", 100, "ValidToDate", QStringLiteral("2030-06-30 00:00:00.000")},
                           {"integer", 101, "DateType", QString::number(aDateType)},
                           {"integer", 102, "ValidPerMonth", QString::number(aMonths)}};
        for (const TItem &rule : aRules)
            items.append(rule);
        PutAndLoad(Set, items);
    }

    TLPCCityCardValidDateParameters Set;
    // A leap day with a time of day: it shows both the shift to a shorter month and the dropping
    // of the time.
    TFixedClock Clock{TDateTime::EncodeDateTime(2024, 2, 29, 15, 30, 0, 0)};
};

TEST_F(CityCardValidDate, NormalValidityByDateType)
{
    SetClock(&Clock);
    struct Case
    {
        int DateType;
        int Months;
        TDateTime Expected;
    };
    const Case cases[] = {
        {1, 12, TDateTime::EncodeDate(2030, 6, 30)},
        // No 29 February in 2025: the last day of the month, without the time of day.
        {2, 12, TDateTime::EncodeDate(2025, 2, 28)},
        {2, 48, TDateTime::EncodeDate(2028, 2, 29)},
        {3, 12, TDateTime()},
    };
    for (const Case &c : cases) {
        Load(c.DateType, c.Months);
        EXPECT_EQ(Set.GetNormalCardValidTo(), c.Expected) << "DateType " << c.DateType << " months " << c.Months;
    }
}

TEST_F(CityCardValidDate, ReductionRules)
{
    SetClock(&Clock);
    Load(1, 12,
         {{"integer", 1000, "Reduction1_ID", QStringLiteral("7")},
          {"integer", 1004, "Reduction2_ID", QStringLiteral("9")},
          {"integer", 1005, "Reduction2_DateType", QStringLiteral("2")},
          {"integer", 1006, "Reduction2_ValidPerMonth", QStringLiteral("1")}});
    // A marker for the out parameter: it must still be there when no rule matches.
    const TDateTime untouched = TDateTime::EncodeDate(2000, 1, 1);
    struct Case
    {
        int Reduction;
        bool Found;
        TDateTime Expected;
    };
    // 0 must not match, although an unused rule reads its id as 0. Rule 2 has its own type 2 and
    // one month, so 9 gives 29 February plus one month, 29 March 2024.
    const Case cases[] = {
        {0, false, untouched},
        {-7, false, untouched},
        {8, false, untouched},
        // Rule 1 has only its id: the general date type and date.
        {7, true, TDateTime::EncodeDate(2030, 6, 30)},
        {9, true, TDateTime::EncodeDate(2024, 3, 29)},
    };
    for (const Case &c : cases) {
        TDateTime validTo = untouched;
        EXPECT_EQ(Set.GetReductionCardValidTo(c.Reduction, validTo), c.Found) << "reduction " << c.Reduction;
        EXPECT_EQ(validTo, c.Expected) << "reduction " << c.Reduction;
    }
}

TEST_F(CityCardValidDate, OptionalItemsReadDefaultsAndAreAppendedOnWrite)
{
    Load(3, 0);
    EXPECT_EQ(Set.CardExpireDaysReminder(), QString());
    EXPECT_FALSE(Set.ZTMFormatCardBarcode());
    EXPECT_EQ(Set.ReductionID(1), 0);
    EXPECT_EQ(Set.ReductionDateType(1), 3);
    Set.SetCardExpireDaysReminder(QStringLiteral("30,15,5,1,-1,-5"));
    // The index counts from 0 and the item names from 1, so index 1 is written as Reduction2.
    Set.SetReductionValidPerMonth(1, 6);
    EXPECT_TRUE(Set.GetXML().contains(QStringLiteral("<name>CardExpireDaysReminder</name>")));
    EXPECT_TRUE(Set.GetXML().contains(QStringLiteral("<name>Reduction2_ValidPerMonth</name>")));
    EXPECT_EQ(Set.CardExpireDaysReminder(), QStringLiteral("30,15,5,1,-1,-5"));
    EXPECT_EQ(Set.ReductionValidPerMonth(1), 6);
    // A required item that is missing raises.
    EXPECT_THROW(Set.MifareLayout(), ELPCParameterNotFound);
}

} // namespace
