// The price rounding procedure at the ends of the amount range: a rounding that would pass the
// largest amount is refused with the reason, never wrapped round to a negative price.
#include "server/base/ServerError.h"
#include "server/lists/ParamText.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Calls the rounding procedure directly on the harness server with prices near the top of qint64.
// The user is granted the privilege and methods 2 and 6 are stored first; methods 4 and 5 are used
// without being stored here. Each case then expects either an exact amount or a ServerError with
// status 400.
TEST(PriceRounding, TheLargestPricesAreRoundedOrRefusedNeverWrapped)
{
    TServerHarness harness;
    server::grantPrivileges(harness.Server().database(), harness.UserId(), {server::ReductionsTag});
    server::putReductionRoundMethod(harness.Server(), 2, QStringLiteral("Do 5 gr"), QStringLiteral("najbliższe 5"));
    server::putReductionRoundMethod(harness.Server(), 6, QStringLiteral("Progowa"), QStringLiteral("trzy progi"),
                                    server::RoundBounds{500, 1000});
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    const struct
    {
        qint64 method;
        qint64 price;
        // Largest ends in 807. Method 2 adds 2 before dividing by 5, so 805 is the last ending
        // that fits and stays 805. Method 6 adds 50 at this height: 757 becomes 807 and is cut to
        // 800. Methods 4 and 5 only round down, to 805 and 800, so even Largest passes.
        qint64 rounded; // -1: refused
    } cases[] = {
        {2, Largest, -1},
        {2, Largest - 1, -1},
        {2, Largest - 2, Largest - 2}, // the last price whose half step still fits
        {6, Largest, -1},
        {6, Largest - 49, -1},
        {6, Largest - 50, Largest / 100 * 100},
        {4, Largest, Largest / 5 * 5},
        {5, Largest, Largest / 10 * 10},
    };
    for (const auto &c : cases) {
        const server::ProcCall call{
            QStringLiteral("dbo"), QStringLiteral("TCK_FarePriceReductionPriceRound"),
            server::parseParamText(
                QStringLiteral("@ReductionRoundMethod_ID=%1\r\n@Price=%2").arg(c.method).arg(c.price)),
            harness.Server().database(), harness.UserId()};
        if (c.rounded >= 0) {
            const server::ProcResult result = harness.Server().procedures().call(call);
            // Must hold before std::get, which throws on another alternative.
            ASSERT_TRUE(std::holds_alternative<qint64>(result)) << c.price;
            EXPECT_EQ(std::get<qint64>(result), c.rounded) << c.method << " " << c.price;
            continue;
        }
        try {
            (void)harness.Server().procedures().call(call);
            // Reached only when the call returns instead of throwing.
            ADD_FAILURE() << "not refused: " << c.method << " " << c.price;
        } catch (const server::ServerError &e) {
            EXPECT_EQ(e.status(), 400);
            EXPECT_TRUE(e.message().contains(QStringLiteral("za duża"))) << e.message().toStdString();
        }
    }
}

} // namespace
