// The demo's territorial division and the demo residents' addresses in the server's database.
#include "server/demo/DemoSeed.h"
#include "server/demo/DemoTerritory.h"
#include "server/http/Server.h"
#include "tests/server/demo/SqlCount.h"
#include "tests/support/ServerHarness.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(TerritorySeed, PolandItsPlacesAndTheResidentsAddressesAreAddedOnce)
{
    server::Server demo{TServerHarness::Config()};
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    EXPECT_FALSE(server::seedDemoTerritory(demo));

    EXPECT_EQ(Count(demo, "SELECT COUNT(*) FROM tt_countries"), 1);
    EXPECT_EQ(Count(demo, "SELECT COUNT(*) FROM tt_provinces"), 16);
    EXPECT_GE(Count(demo, "SELECT COUNT(*) FROM tt_districts"), 3);
    EXPECT_GE(Count(demo, "SELECT COUNT(*) FROM tt_boroughs"), 3);
    EXPECT_GE(Count(demo, "SELECT COUNT(*) FROM tt_places"), 50);
    // Every place lies in a province of the country, has a postal code and a position in Poland,
    // and a borough only inside its own district.
    const server::SqlResult places = demo.database().query(QStringLiteral(
        "SELECT p.name, p.zip_code, p.latitude, p.longitude, v.country_id, p.borough_id, b.district_id, p.district_id"
        " FROM tt_places p JOIN tt_provinces v ON v.id = p.province_id LEFT JOIN tt_boroughs b ON b.id = "
        "p.borough_id"));
    ASSERT_EQ(places.Rows.size(), Count(demo, "SELECT COUNT(*) FROM tt_places"));
    const QRegularExpression postalCode(QStringLiteral("^\\d\\d-\\d\\d\\d$"));
    for (const server::SqlRow &place : places.Rows) {
        const QString name = server::toText(place.value(0));
        EXPECT_TRUE(postalCode.match(server::toText(place.value(1))).hasMatch()) << name.toStdString();
        const double latitude = std::get<double>(place.value(2));
        const double longitude = std::get<double>(place.value(3));
        EXPECT_TRUE(latitude > 49.0 && latitude < 54.9 && longitude > 14.1 && longitude < 24.2) << name.toStdString();
        EXPECT_EQ(server::toInt64(place.value(4)), 1) << name.toStdString();
        if (server::toInt64(place.value(5)) > 0) {
            EXPECT_EQ(server::toInt64(place.value(6)), server::toInt64(place.value(7))) << name.toStdString();
        }
    }

    // Every demo resident has a registered address, in a place whose postal code it carries.
    EXPECT_EQ(Count(demo, "SELECT COUNT(*) FROM persons WHERE person_type_id = 60 AND id NOT IN"
                          " (SELECT owner_id FROM addresses WHERE owner_class = 'Person.TPerson')"),
              0);
    EXPECT_EQ(Count(demo, "SELECT COUNT(*) FROM addresses a JOIN tt_places p ON p.id = a.place_id"
                          " WHERE a.zip_code <> p.zip_code OR a.street = ''"),
              0);
    EXPECT_GT(Count(demo, "SELECT COUNT(*) FROM persons WHERE person_type_id = 60"), 0);
    EXPECT_EQ(Count(demo, "SELECT COUNT(*) FROM addresses a LEFT JOIN basic_params t ON t.id = a.type_id"
                          " WHERE t.kind IS NOT 39"),
              0);
}
