// The reduction editor's rules apart from its controls: when two periods are apart, how the
// versions make room for a new one, the order the versions are listed in and the exact reading of
// a złoty bound into grosze.
#include "cards/model/FarePriceReduction.h"
#include "cards/model/FarePriceReductionPeriods.h"
#include "tests/cards/model/ReductionPeriod.h"
#include "tests/support/TestDates.h"

#include <gtest/gtest.h>

namespace {

// Both end days belong to a period, so ending on 1 February overlaps a version that starts that
// day, while ending on 31 January does not. An empty end date means an open end. Only days are
// compared: 0.9 of a day added to 31 January still leaves it before 1 February.
TEST(FarePriceReductionPeriods, PeriodsSharingADayOrAnOpenEndOverlap)
{
    struct Case
    {
        const char *what;
        TDateTime from, to, versionFrom, versionTo;
        bool disjoint;
    };
    const Case cases[] = {
        {"January before an open February", Day(2025, 1, 1), Day(2025, 1, 31), Day(2025, 2, 1), {}, true},
        {"ending on the open version's first day", Day(2025, 1, 1), Day(2025, 2, 1), Day(2025, 2, 1), {}, false},
        {"open, after a closed version", Day(2025, 2, 1), {}, Day(2025, 1, 1), Day(2025, 1, 31), true},
        {"open, starting inside a closed version", Day(2025, 1, 15), {}, Day(2025, 1, 1), Day(2025, 1, 31), false},
        {"open before an open version", Day(2024, 1, 1), {}, Day(2025, 1, 1), {}, false},
        {"the same single day", Day(2025, 3, 3), Day(2025, 3, 3), Day(2025, 3, 3), Day(2025, 3, 3), false},
        {"times of day do not count", Day(2025, 1, 1) + 0.9, Day(2025, 1, 31) + 0.9, Day(2025, 2, 1), {}, true},
    };
    for (const Case &c : cases) {
        const auto version = ReductionPeriod(c.versionFrom, c.versionTo);
        EXPECT_EQ(PeriodDisjointFromVersion(c.from, c.to, *version), c.disjoint) << c.what;
    }
}

// CloseVersionsForNew ends an open version today, or on its own first day if that is later, and
// returns the following day. A version from 1 February 2027 thus keeps that single day and the new
// one starts on 2 February. A version that already has an end keeps it. When all have passed, the
// new one can start today.
TEST(FarePriceReductionPeriods, AnOpenVersionIsClosedForTheNextOne)
{
    const TDateTime today = Day(2026, 12, 13);
    {
        TDatabaseItemList versions;
        versions.Add(ReductionPeriod(Day(2026, 1, 1)));
        EXPECT_EQ(CloseVersionsForNew(versions, today), Day(2026, 12, 14)) << "begun before today";
        EXPECT_EQ(static_cast<TFarePriceReductionHistory *>(versions[0])->ValidTo(), today);
    }
    {
        TDatabaseItemList versions;
        versions.Add(ReductionPeriod(Day(2027, 2, 1)));
        EXPECT_EQ(CloseVersionsForNew(versions, today), Day(2027, 2, 2)) << "beginning after today";
        EXPECT_EQ(static_cast<TFarePriceReductionHistory *>(versions[0])->ValidTo(), Day(2027, 2, 1));
    }
    {
        TDatabaseItemList versions;
        versions.Add(ReductionPeriod(Day(2026, 1, 1), Day(2027, 3, 31)));
        EXPECT_EQ(CloseVersionsForNew(versions, today), Day(2027, 4, 1)) << "a version ending after today";
        EXPECT_EQ(static_cast<TFarePriceReductionHistory *>(versions[0])->ValidTo(), Day(2027, 3, 31));
    }
    {
        TDatabaseItemList versions;
        versions.Add(ReductionPeriod(Day(2025, 1, 1), Day(2025, 6, 30)));
        EXPECT_EQ(CloseVersionsForNew(versions, today), today) << "only past versions";
    }
}

// If the deleted version counted, the new one could not start before 1 January 2028. It is
// skipped, and its own end date is left alone.
TEST(FarePriceReductionPeriods, AVersionMarkedForDeletionDecidesNothing)
{
    TDatabaseItemList versions;
    versions.Add(ReductionPeriod(Day(2026, 1, 1)));
    auto removed = ReductionPeriod(Day(2027, 1, 1), Day(2027, 12, 31));
    // The mark is set before the move, since the pointer is empty afterwards.
    removed->SetDeleted(true);
    versions.Add(std::move(removed));
    EXPECT_EQ(CloseVersionsForNew(versions, Day(2026, 12, 13)), Day(2026, 12, 14));
    EXPECT_EQ(static_cast<TFarePriceReductionHistory *>(versions[1])->ValidTo(), Day(2027, 12, 31));
}

// Whole dates are compared, so February 2023 comes before January 2024 although its month is
// later. For equal first days the closed version comes before the open one. Both directions are
// checked because a sort needs an order in which two items never precede each other.
TEST(FarePriceReductionPeriods, VersionsAreListedByTheirDaysAcrossMonthsAndYears)
{
    const auto january2024 = ReductionPeriod(Day(2024, 1, 15), Day(2024, 1, 31));
    const auto february2023 = ReductionPeriod(Day(2023, 2, 1), Day(2023, 12, 31));
    const auto closedSameDay = ReductionPeriod(Day(2024, 2, 1), Day(2024, 3, 1));
    const auto openSameDay = ReductionPeriod(Day(2024, 2, 1));
    EXPECT_TRUE(VersionListedBefore(*february2023, *january2024));
    EXPECT_FALSE(VersionListedBefore(*january2024, *february2023));
    EXPECT_TRUE(VersionListedBefore(*closedSameDay, *openSameDay));
    EXPECT_FALSE(VersionListedBefore(*openSameDay, *closedSameDay));
}

// Binary fractions would lose a grosz here: 0.29 times 100 falls just below 29 and would be cut to
// 28. The third decimal rounds half up, so 1,994 gives 199 and 1,995 gives 200. The largest result
// is 2147483647, the 32-bit limit; one grosz more gives no value, which is distinct from zero.
TEST(FarePriceReductionPeriods, ZlotyTextIsReadExactlyIntoGrosze)
{
    struct Case
    {
        const char *text;
        std::optional<qint64> grosze;
    };
    const Case cases[] = {
        {"5,10", 510},
        {"5.1", 510},
        {"5,1", 510},
        {"0,29", 29},
        {"4,35", 435},
        {"12", 1200},
        {",5", 50},
        {"1 234,56", 123456},
        {"0,005", 1},
        {"1,994", 199},
        {"1,995", 200},
        {"0,999", 100},
        {"21474836,47", 2147483647},
        {"21 474 836,47", 2147483647},
        {"21474836,48", std::nullopt},
        {"21474837", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-1,00", std::nullopt},
        {"", std::nullopt},
        {",", std::nullopt},
        {"1,2,3", std::nullopt},
        {"abc", std::nullopt},
        {"٣,٥", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZlotyTextToGrosze(QString::fromUtf8(c.text)), c.grosze) << c.text;
}

} // namespace
