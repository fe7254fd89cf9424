// The fare price reduction in memory: the reduced and rounded price of a version, the amount text,
// the days a version applies and the versions a reduction answers for a day or a period.
#include "cards/model/FarePriceReduction.h"

#include "core/dictionaries/BasicInterfaceEnable.h"
#include "companies/model/Companies.h"
#include "platform/exceptions/Exceptions.h"
#include "territory/model/RideDesignation.h"
#include "tests/cards/model/ReductionPeriod.h"
#include "tests/support/TestDates.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

// Runs the price and date rules of reductions on objects built in memory, with no server behind
// them. Most tests are tables of inputs and expected results: a loop names the row in a trace,
// builds or picks a version and compares its answer, so a failing row does not stop the rows after
// it. Price tests build their version here from a percentage, a rounding method and two bounds;
// date tests use versions with given days. The last tests cover what a reduction keeps when it is
// copied, cut to length or cleared.
std::unique_ptr<TFarePriceReductionHistory> Version(int aPercent, int aMethod, int aRoundFive = 0, int aRoundTen = 0)
{
    auto version = Create<TFarePriceReductionHistory>();
    version->SetReduction(aPercent);
    version->RoundMethod()->SetId(aMethod);
    version->SetRoundFive(aRoundFive);
    version->SetRoundTen(aRoundTen);
    return version;
}

// The percentage is what is taken off, and its result is rounded to a whole grosz before the
// method rounds again. 1001 at 33% is 1001 * 67 / 100 = 670.67, so 671, and only then do methods 2
// to 5 bring it to 670.
TEST(FarePriceReductionPrice, EveryRoundingMethodOnTheReducedPrice)
{
    const struct
    {
        const char *What;
        int Percent;
        // Methods 2 and 3 go to the nearest 5 and 10, 4 and 5 go down to 5 and 10. The table holds
        // 0, 1 and 7 to leaving the reduced price alone.
        int Method;
        int Price;
        // The last row guards the width of the multiplication: 2000000000 * 67 is far past an int,
        // though the answer 1340000000 fits in one again.
        int Expected;
    } cases[] = {
        {"1000 at 33% is 670, kept by the nearest 5", 33, 2, 1000, 670},
        {"1000 at 33% is 670, kept down to 5", 33, 4, 1000, 670},
        {"1000 at 33% is 670, kept down to 10", 33, 5, 1000, 670},
        {"1001 at 33% is 671 without rounding", 33, 0, 1001, 671},
        {"1001 at 33%: 671 to the nearest 5", 33, 2, 1001, 670},
        {"1001 at 33%: 671 down to 5", 33, 4, 1001, 670},
        {"1001 at 33%: 671 down to 10", 33, 5, 1001, 670},
        {"673 to the nearest 5", 0, 2, 673, 675},
        {"673 down to 5", 0, 4, 673, 670},
        {"673 down to 10", 0, 5, 673, 670},
        {"672 to the nearest 5 goes down", 0, 2, 672, 670},
        {"method 0 leaves the price", 0, 0, 673, 673},
        {"method 1 leaves the price", 0, 1, 673, 673},
        {"673 to the nearest 10", 0, 3, 673, 670},
        {"675 to the nearest 10 goes up", 0, 3, 675, 680},
        {"1001 at 33%: 671 to the nearest 10", 33, 3, 1001, 670},
        {"1000 at 35%: 650 kept by the nearest 10", 35, 3, 1000, 650},
        {"method 7 leaves the price", 0, 7, 673, 673},
        {"half a grosz rounds up: 1 at 50%", 50, 0, 1, 1},
        {"everything off", 100, 2, 1999, 0},
        {"a price past 32 bits times 67 still reduces", 33, 0, 2000000000, 1340000000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Version(c.Percent, c.Method)->PriceValue(c.Price), c.Expected);
    }
}

// With bounds 500 and 1000 the step grows with the price: 5 in the lowest band, 10 in the middle
// one, 100 above. So 498 becomes 500, 505 becomes 510 and 1050 becomes 1100, while 503 goes to 500
// and not to 505.
TEST(FarePriceReductionPrice, TheThreeBandMethodTakesEachBoundInItsLowerBand)
{
    const auto version = Version(0, 6, 500, 1000);
    const struct
    {
        int Price;
        int Expected;
    } cases[] = {
        {0, 0}, {497, 495}, {498, 500}, {500, 500}, {503, 500}, {505, 510}, {1000, 1000}, {1049, 1000}, {1050, 1100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Price);
        EXPECT_EQ(version->PriceValue(c.Price), c.Expected);
    }
    // The bounds are the version's own.
    EXPECT_EQ(Version(0, 6, 100, 200)->PriceValue(503), 500);
    // 160 lies between 100 and 200 and keeps its tens; rounding by the hundred would have made it
    // 200.
    EXPECT_EQ(Version(0, 6, 100, 200)->PriceValue(160), 160);
}

TEST(FarePriceReductionPrice, ANothingPriceIsNothingUnderEveryMethod)
{
    // Runs through 7 as well, so a method that does not round is held to the same zero as the
    // others.
    for (int method = 0; method <= 7; ++method) {
        SCOPED_TRACE(method);
        EXPECT_EQ(Version(33, method, 500, 1000)->PriceValue(0), 0);
    }
}

// Both ends of the range are allowed, as the rounding table uses 0 and 100; -1 and 101 are the
// first values outside. In the closing check the upper bound is the largest int, so 2147483647
// falls in the band of tens and would become 2147483650, which no int holds.
TEST(FarePriceReductionPrice, APercentageOutsideItsRangeOrANegativePriceIsRefused)
{
    const struct
    {
        const char *What;
        int Percent;
        int Price;
        const char *Message;
    } cases[] = {
        {"below 0 per cent", -1, 1000, "Procent ulgi musi mieścić się w zakresie od 0 do 100"},
        {"above 100 per cent", 101, 1000, "Procent ulgi musi mieścić się w zakresie od 0 do 100"},
        {"a negative price", 10, -5, "Cena nie może być ujemna"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Caught by hand because the text matters too. Without an exception the next statement
        // records the failure.
        try {
            (void)Version(c.Percent, 2)->PriceValue(c.Price);
            ADD_FAILURE() << "not refused";
        } catch (const Exception &e) {
            // Only the start of the message is compared, so more text may follow it.
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Message))) << e.Message().toStdString();
        }
    }
    // Rounded up past the 32-bit range the price cannot be answered either.
    EXPECT_THROW((void)Version(0, 6, 0, std::numeric_limits<int>::max())->PriceValue(std::numeric_limits<int>::max()),
                 Exception);
}

// Two digits follow the comma and the sign stands before the whole amount. -5 is the telling case:
// its whole part is 0, which carries no sign of its own. The smallest qint64 has no positive
// counterpart in that type, so it cannot simply be negated first.
TEST(FarePriceReductionPrice, GroszeAsText)
{
    const struct
    {
        qint64 Grosze;
        const char *Text;
    } cases[] = {
        {0, "0,00"},
        {5, "0,05"},
        {10, "0,10"},
        {99, "0,99"},
        {100, "1,00"},
        {250, "2,50"},
        {1234, "12,34"},
        {-5, "-0,05"},
        {-250, "-2,50"},
        {-1234, "-12,34"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758,08"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Grosze);
        EXPECT_EQ(GroszeToText(c.Grosze), QString::fromUtf8(c.Text));
    }
}

TEST(FarePriceReductionValidity, AnOpenEndCountsAsTheFirstDayOf2200)
{
    // Starts at 18:00. The row that asks about 06:00 of the same day must still be valid, so the
    // time of day may not take part in the comparison.
    const auto open = ReductionPeriod(Day(2024, 1, 10) + 0.75, TDateTime());
    const struct
    {
        const char *What;
        TDateTime Date;
        bool Valid;
    } days[] = {
        {"the day before", Day(2024, 1, 9), false},
        {"its first day, earlier in the day than it was entered", Day(2024, 1, 10) + 0.25, true},
        {"years later", Day(2150, 6, 1), true},
        {"2200-01-01", Day(2200, 1, 1) + 0.9, true},
        {"2200-01-02", Day(2200, 1, 2), false},
    };
    for (const auto &d : days) {
        SCOPED_TRACE(d.What);
        EXPECT_EQ(open->Contains(d.Date), d.Valid);
    }
}

// Both ends belong to the version and to the period, so sharing a single day is enough. The closed
// version ends at noon on 30 June, yet a period starting late that evening still meets it.
TEST(FarePriceReductionValidity, APeriodMeetsAVersionInWholeDays)
{
    const auto closed = ReductionPeriod(Day(2024, 1, 1), Day(2024, 6, 30) + 0.5);
    const auto open = ReductionPeriod(Day(2024, 3, 1), TDateTime());
    const struct
    {
        const char *What;
        // Borrowed from the two versions above, which outlive the loop.
        const TFarePriceReductionHistory *Version;
        TDateTime From;
        // An empty end leaves the period open.
        TDateTime To;
        bool Valid;
    } cases[] = {
        {"a closed version ending before the open period", closed.get(), Day(2024, 7, 1), TDateTime(), false},
        {"a closed version on the open period's first day", closed.get(), Day(2024, 6, 30) + 0.9, TDateTime(), true},
        {"a closed version after the period", closed.get(), Day(2023, 1, 1), Day(2023, 12, 31), false},
        {"a closed version on the period's last day", closed.get(), Day(2023, 1, 1), Day(2024, 1, 1), true},
        {"an open version starting after the open period's start", open.get(), Day(2024, 1, 1), TDateTime(), true},
        {"an open version starting after the period", open.get(), Day(2024, 1, 1), Day(2024, 2, 29), false},
        {"an open version and a period far ahead", open.get(), Day(2199, 12, 1), Day(2199, 12, 31), true},
        {"an open version and a period past 2200", open.get(), Day(2200, 1, 2), Day(2200, 2, 1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(c.Version->GetIsValid(c.From, c.To), c.Valid);
    }
}

// Versions 1 and 2 both cover July 2024, and 1 answers because it was added first, not because of
// its dates. Version 3 is the oldest but stands last, which shows that the list is not sorted by
// day.
TEST(FarePriceReductionValidity, TheFirstVersionInListOrderAnswers)
{
    auto reduction = Create<TFarePriceReduction>();
    reduction->ReductionHistory()->Add(ReductionPeriod(Day(2024, 1, 1), Day(2024, 12, 31), 1));
    reduction->ReductionHistory()->Add(ReductionPeriod(Day(2024, 6, 1), TDateTime(), 2));
    reduction->ReductionHistory()->Add(ReductionPeriod(Day(2020, 1, 1), Day(2020, 12, 31), 3));

    EXPECT_EQ(reduction->GetReduction(Day(2024, 7, 1))->Id(), 1);
    EXPECT_EQ(reduction->GetReduction(Day(2025, 7, 1))->Id(), 2);
    // A day in the gap between versions gives nullptr, so callers have to check before using the
    // answer.
    EXPECT_EQ(reduction->GetReduction(Day(2022, 1, 1)), nullptr);
    // Of the three only version 3 touches 2019 to 2021, so the search has to pass over the two
    // before it.
    EXPECT_EQ(reduction->FirstRedactionInPeriod(Day(2019, 1, 1), Day(2021, 1, 1))->Id(), 3);
    EXPECT_EQ(reduction->FirstRedactionInPeriod(Day(2025, 1, 1), TDateTime())->Id(), 2);
    EXPECT_EQ(reduction->FirstRedactionInPeriod(Day(2021, 1, 1), Day(2021, 12, 31)), nullptr);
    EXPECT_EQ(reduction->ValidNow(Variant(Day(2019, 1, 1)), Variant(Day(2021, 1, 1)))->Id(), 3);
    // Without a start the period starts today, without an end it is open.
    EXPECT_EQ(reduction->ValidNow(Variant::Null(), Variant())->Id(), Date() < Day(2025, 1, 1) ? 1 : 2);
    // Looks up by id and not by day; an id that is not in the list gives nullptr.
    EXPECT_EQ(TFarePriceReductionHistory::Find(3, reduction->ReductionHistory())->ValidFrom(), Day(2020, 1, 1));
    EXPECT_EQ(TFarePriceReductionHistory::Find(4, reduction->ReductionHistory()), nullptr);
}

TEST(FarePriceReductionRecord, AnAmountReductionsVersionsStayAmountVersionsInAPercentageOne)
{
    auto amount = Create<TFarePriceReductionAmount>();
    amount->SetName(QStringLiteral("Ulga kwotowa"));
    // Selects which version the price list lookup answers: the second one added, not simply the
    // first.
    amount->SetPriceListId(12);
    for (int priceList : {11, 12}) {
        auto version = Create<TFarePriceReductionAmountHistory>();
        version->SetFarePriceList_id(priceList);
        // Only one of the two is marked, so a copy that set the flag alike for both would show.
        version->SetChanged(priceList == 12);
        amount->ReductionHistory()->Add(std::move(version));
    }
    EXPECT_EQ(amount->ReductionHistoryForPriceList()->FarePriceList_id(), 12);

    auto percentage = Create<TFarePriceReduction>();
    percentage->Assign(amount.get());

    // Stops the test here on a wrong count, since the loop below indexes the list.
    ASSERT_EQ(percentage->ReductionHistory()->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto *version =
            dynamic_cast<TFarePriceReductionAmountHistory *>(percentage->ReductionHistory()->Items(i));
        ASSERT_NE(version, nullptr) << i;
        // The copies belong to the reduction they were copied into, not to the source.
        EXPECT_EQ(version->Owner(), percentage.get());
        EXPECT_EQ(version->FarePriceList_id(), i == 0 ? 11 : 12);
        EXPECT_EQ(version->Changed(), i == 1);
    }
    EXPECT_EQ(percentage->Name(), QStringLiteral("Ulga kwotowa"));
}

TEST(FarePriceReductionRecord, ItsPartsAndLimits)
{
    auto reduction = Create<TFarePriceReduction>();
    reduction->SetName(QStringLiteral("Ulga dla seniorów powyżej 70 lat"));
    // The name is cut to 16 characters of QString. In UTF-8 the last letter takes two bytes, so a
    // limit counted in bytes would cut earlier.
    EXPECT_EQ(reduction->Name(), QStringLiteral("Ulga dla senioró"));
    EXPECT_EQ(reduction->Name().size(), 16);

    ASSERT_NE(reduction->ReductionGroup(), nullptr);
    EXPECT_EQ(reduction->ReductionGroup()->Kind(), bpkFarePriceReductionGroup);
    // Clearing empties the group but must leave its kind, which tells what dictionary the item
    // belongs to.
    reduction->ReductionGroup()->Clear();
    EXPECT_EQ(reduction->ReductionGroup()->Kind(), bpkFarePriceReductionGroup);
    ASSERT_NE(reduction->Company(), nullptr);
    ASSERT_NE(reduction->RoundMetod(), nullptr);
    ASSERT_NE(reduction->InterfaceEnable(), nullptr);
    EXPECT_EQ(reduction->InterfaceEnable()->Owner(), reduction.get());

    auto version = Version(33, 6);
    EXPECT_EQ(version->RoundMethod()->Kind(), bpkReductionRoundMethod);
    ASSERT_NE(version->Designation(), nullptr);
    ASSERT_NE(version->GovOffice(), nullptr);

    // A new version in a percentage reduction's list is a percentage version.
    EXPECT_NE(dynamic_cast<TFarePriceReductionHistory *>(
                  reduction->CreateObjectListItem(TCustomFarePriceReduction::listReductionHistory).get()),
              nullptr);
}

} // namespace
