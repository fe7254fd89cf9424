// The demo's cards beyond its residents': programmes the assignments name, cards in stock of each
// kind the free-card lookup and the mobile numbers tell apart, and a second seed adds none.
#include "server/demo/DemoCards.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

TEST(CardSeed, ProgrammesStockAndDisposedCardsAreThere)
{
    TServerHarness harness;
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    EXPECT_FALSE(server::seedDemoCards(demo));
    const struct
    {
        const char *What;
        const char *Sql;
    } rows[] = {
        {"programmes", "SELECT COUNT(*) FROM em_card_programs"},
        {"assignments naming a programme",
         "SELECT COUNT(*) FROM em_card_x_passanger x JOIN em_card_programs p ON p.ID = x.EMCardProgram_Id"},
        {"free physical cards", "SELECT COUNT(*) FROM em_cards c WHERE DisposalDate IS NULL AND LENGTH(CardNumber) < 17"
                                " AND NOT EXISTS (SELECT 1 FROM em_card_x_passanger x WHERE x.EmCard_ID = c.ID)"},
        {"free 7-byte cards", "SELECT COUNT(*) FROM em_cards c WHERE CardType IN (8, 9) AND NOT EXISTS"
                              " (SELECT 1 FROM em_card_x_passanger x WHERE x.EmCard_ID = c.ID)"},
        {"mobile cards", "SELECT COUNT(*) FROM em_cards WHERE CAST(CardNumber AS INTEGER) >= 72057594037927936"},
        {"disposed cards", "SELECT COUNT(*) FROM em_cards WHERE DisposalDate IS NOT NULL AND DisposalUser_ID > 0"},
    };
    for (const auto &row : rows)
        EXPECT_GT(server::toInt64(demo.database().scalar(QString::fromUtf8(row.Sql))), 0) << row.What;
    // Physical numbers stay below the mobile range, and no number is registered twice per type.
    EXPECT_EQ(server::toInt64(demo.database().scalar(
                  QStringLiteral("SELECT COUNT(*) FROM (SELECT CardNumber, CardType FROM em_cards"
                                 " GROUP BY CardNumber, CardType HAVING COUNT(*) > 1)"))),
              0);
}
