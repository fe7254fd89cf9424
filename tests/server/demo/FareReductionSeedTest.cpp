// What the demo gives the reductions' rounding and the card barcode pool: the rounding methods with
// the three-band bounds the price procedure uses, and a pool of free codes with valid check digits,
// each seeded once.
#include "server/demo/DemoFareReductions.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "tests/server/demo/SqlCount.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

namespace {

// The check digit of a 13-digit code: weights 1 and 3 from the left, the sum a multiple of 10.
bool CheckDigitHolds(const QString &aCode)
{
    int sum = 0;
    for (qsizetype i = 0; i < aCode.size(); ++i)
        sum += aCode.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return aCode.size() == 13 && sum % 10 == 0;
}

TEST(FareReductionSeed, RoundingMethodsAndAFreePoolOnce)
{
    TServerHarness harness;
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    EXPECT_FALSE(server::seedDemoFareReductions(demo));

    EXPECT_EQ(Count(demo, "SELECT COUNT(*) FROM reduction_round_methods WHERE id BETWEEN 1 AND 6"), 6);
    EXPECT_EQ(Count(demo, "SELECT COUNT(*) FROM reduction_round_methods WHERE round5gr IS NOT NULL"), 1);
    EXPECT_EQ(Count(demo, "SELECT round5gr FROM reduction_round_methods WHERE id = 6"), 500);
    EXPECT_EQ(Count(demo, "SELECT round10gr FROM reduction_round_methods WHERE id = 6"), 1000);

    EXPECT_EQ(Count(demo, "SELECT COUNT(*) FROM card_barcodes WHERE used = 0 AND em_card_x_passanger_id = 0"), 100);
    const server::SqlResult codes =
        demo.database().query(QStringLiteral("SELECT barcode, print_desc FROM card_barcodes"));
    for (const server::SqlRow &row : codes.Rows) {
        EXPECT_TRUE(CheckDigitHolds(server::toText(row.value(0)))) << server::toText(row.value(0)).toStdString();
        EXPECT_FALSE(server::toText(row.value(1)).isEmpty());
    }
}

} // namespace
