// What the demo's residents hold: every kind of card state, entitlement, membership, photograph
// and contact the resident list's filters tell apart finds residents, and a second seed adds none.
#include "server/demo/DemoPersonRecords.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "tests/support/ServerHarness.h"

#include <QDateTime>

#include <gtest/gtest.h>

TEST(PersonRecordsSeed, EveryStateTheResidentFiltersTellApartFindsResidents)
{
    TServerHarness harness;
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    EXPECT_FALSE(server::seedDemoPersonRecords(demo));

    // Dates are ISO texts, so that they compare with the server's today as texts.
    const QString today = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QString in30 = QDateTime::currentDateTime().addDays(30).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QString ago60 = QDateTime::currentDateTime().addDays(-60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    struct Row
    {
        const char *What;
        const char *Sql;
    };
    const Row rows[] = {
        {"card delivered", "SELECT COUNT(*) FROM em_card_x_passanger WHERE DeliveryDate IS NOT NULL AND EmCard_ID > 0"},
        {"waiting for pick-up", "SELECT COUNT(*) FROM em_card_x_passanger WHERE PrintDate IS NOT NULL"
                                " AND DeliveryDate IS NULL AND EmCard_ID > 0"},
        {"waiting long", "SELECT COUNT(*) FROM em_card_x_passanger WHERE DeliveryDate IS NULL AND PrintDate < ?3"},
        {"printed without a card", "SELECT COUNT(*) FROM em_card_x_passanger WHERE PrintDate IS NOT NULL"
                                   " AND EmCard_ID = 0"},
        {"not printed", "SELECT COUNT(*) FROM em_card_x_passanger WHERE PrintDate IS NULL"},
        {"no card at all", "SELECT COUNT(*) FROM persons p WHERE person_type_id = 60"
                           " AND NOT EXISTS (SELECT 1 FROM em_card_x_passanger x WHERE x.Driver_ID = p.id)"},
        {"expired", "SELECT COUNT(*) FROM em_card_x_passanger WHERE ValidToDate < ?1"},
        {"ending within 30 days", "SELECT COUNT(*) FROM em_card_x_passanger WHERE ValidToDate BETWEEN ?1 AND ?2"},
        {"blocked", "SELECT COUNT(*) FROM em_cards WHERE BlockedDate IS NOT NULL"},
        {"barcode from the pool", "SELECT COUNT(*) FROM em_card_x_passanger WHERE BarCode = '-' AND PrintDesc = '-'"},
        {"entitlement ending within 30 days",
         "SELECT COUNT(*) FROM driver_fare_price_reductions WHERE ValidTo BETWEEN ?1 AND ?2"},
        {"open entitlement", "SELECT COUNT(*) FROM driver_fare_price_reductions WHERE ValidTo IS NULL"},
        {"group member", "SELECT COUNT(*) FROM person_group_x_driver"},
        {"photograph with its picture",
         "SELECT COUNT(*) FROM driver_documents d JOIN file_attachments f ON f.reference_id = d.ID AND f.ref_type = 1"
         " WHERE d.DriverDocumentActionType_ID = 32"},
        {"phone", "SELECT COUNT(*) FROM persons WHERE Phone <> ''"},
        {"neither phone nor e-mail", "SELECT COUNT(*) FROM persons WHERE person_type_id = 60 AND Phone = ''"
                                     " AND email = ''"},
    };
    for (const Row &row : rows) {
        const QString sql = QString::fromUtf8(row.Sql)
                                .replace(QStringLiteral("?1"), QLatin1Char('\'') + today + QLatin1Char('\''))
                                .replace(QStringLiteral("?2"), QLatin1Char('\'') + in30 + QLatin1Char('\''))
                                .replace(QStringLiteral("?3"), QLatin1Char('\'') + ago60 + QLatin1Char('\''));
        EXPECT_GT(server::toInt64(demo.database().scalar(sql)), 0) << row.What;
    }
    // Each resident holds one identity document; the scanned files belong to documents.
    EXPECT_EQ(server::toInt64(
                  demo.database().scalar(QStringLiteral("SELECT COUNT(DISTINCT Driver_ID) FROM driver_documents WHERE "
                                                        "DriverDocumentActionType_ID = 1"))),
              server::toInt64(
                  demo.database().scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE person_type_id = 60"))));
    EXPECT_EQ(server::toInt64(demo.database().scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM file_attachments f JOIN driver_documents d ON d.ID = f.reference_id"
                  " WHERE f.guid LIKE '{D3E0A77A-%' AND d.DriverDocumentActionType_ID = 5"))),
              3);
}
