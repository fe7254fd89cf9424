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
    // a borough only inside its own district and a district only inside its own province (so that
    // each is saved again as it is).
    const server::SqlResult places = demo.database().query(QStringLiteral(
        "SELECT p.name, p.zip_code, p.latitude, p.longitude, v.country_id, p.borough_id, b.district_id, p.district_id,"
        " d.province_id, p.province_id FROM tt_places p JOIN tt_provinces v ON v.id = p.province_id"
        " LEFT JOIN tt_boroughs b ON b.id = p.borough_id LEFT JOIN tt_districts d ON d.id = p.district_id"));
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
        if (server::toInt64(place.value(7)) > 0) {
            EXPECT_EQ(server::toInt64(place.value(8)), server::toInt64(place.value(9))) << name.toStdString();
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
    // The person objects the program reads name the registered place their rows show the town of,
    // so that a resident saved back keeps it.
    EXPECT_GT(Count(demo, "SELECT COUNT(*) FROM persons WHERE person_type_id = 60 AND Place_ID > 0"), 0);
    EXPECT_EQ(Count(demo,
                    "SELECT COUNT(*) FROM persons p JOIN objects o ON o.class = 'person.tperson' AND o.id = p.id"
                    " WHERE p.person_type_id = 60 AND json_extract(o.json, '$.fIntegerProperties[1]') <> p.Place_ID"),
              0);
    EXPECT_EQ(
        Count(demo, "SELECT COUNT(*) FROM persons p JOIN tt_places t ON t.id = p.Place_ID WHERE p.place <> t.name"), 0);
}

// Every dictionary shares one id range: the entries the program knows by id keep those ids on a
// fresh demo (the company address types, the document types below the categories), and the
// companies' addresses use them: the office's seat is its first address, the other types follow.
TEST(TerritorySeed, TheEntriesTheProgramKnowsByIdKeepTheirIds)
{
    server::Server demo{TServerHarness::Config()};
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    const auto value = [&demo](const QString &aSql) { return server::toInt64(demo.database().scalar(aSql)); };
    struct TEntry
    {
        int Id;
        int Kind;
        bool ReadOnly;
    };
    for (const TEntry &e : {TEntry{1, 39, true}, TEntry{2, 39, true}, TEntry{6, 39, true}, TEntry{20, 39, false},
                            TEntry{32, 9, true}, TEntry{41, 9, true}, TEntry{48, 9, true}, TEntry{61, 9, true},
                            TEntry{63, 9, true}, TEntry{161, 9, true}, TEntry{201, 9, true}}) {
        SCOPED_TRACE(e.Id);
        EXPECT_EQ(value(QStringLiteral("SELECT kind FROM basic_params WHERE id = %1").arg(e.Id)), e.Kind);
        EXPECT_EQ(value(QStringLiteral("SELECT readonly FROM basic_params WHERE id = %1").arg(e.Id)), e.ReadOnly);
    }
    const QString companyAddresses = QStringLiteral("FROM addresses a WHERE a.owner_class = 'Companies.TCompany'");
    EXPECT_EQ(value("SELECT COUNT(*) " + companyAddresses +
                    " AND a.type_id NOT IN (SELECT id FROM basic_params WHERE kind = 39)"),
              0);
    for (const int type : {1, 2, 20})
        EXPECT_GT(value("SELECT COUNT(*) " + companyAddresses + QStringLiteral(" AND a.type_id = %1").arg(type)), 0)
            << type;
    // No company has a second seat or a second mailing address.
    EXPECT_EQ(value("SELECT COUNT(*) FROM (SELECT a.owner_id " + companyAddresses +
                    " AND a.type_id IN (1, 2) GROUP BY a.owner_id, a.type_id HAVING COUNT(*) > 1)"),
              0);
    EXPECT_EQ(value("SELECT a.type_id " + companyAddresses +
                    " AND a.owner_id = (SELECT id FROM companies WHERE is_owner = 1) ORDER BY a.id LIMIT 1"),
              1);
}
