// The map's page, tiles and geocoder on the demo server over real sockets, without log-on: only
// the named files, tiles drawn from the places (kept per tile for a logged-on client only), the geocoder's answers from
// the places (found, none, a wrong key, an address too long); and the demo's roads and road points.
#include "tests/server/methods/DemoCalls.h"

#include "server/methods/MapPages.h"

#include <QUrl>

namespace {

// Adds requests for plain paths to the demo server's calls. These pages lie outside the path that
// Call() puts in front of a method, so Get() writes its own request line.
class MapPages : public TDemoCalls
{
protected:
    // Head is the reply up to the blank line, status line included, so a content type can be
    // looked for in it as text.
    struct TPage
    {
        int Status = 0;
        QByteArray Head;
        QByteArray Body;
    };
    TPage Get(const QByteArray &aTarget, const QByteArray &aVerb = "GET", const QByteArray &aSession = {})
    {
        TRawConnection connection(Harness.Server().port());
        connection.Send(aVerb + ' ' + aTarget + " HTTP/1.1\r\nHost: x\r\n" +
                        (aSession.isEmpty() ? QByteArray() : As(aSession) + "\r\n") + "Content-Length: 0\r\n\r\n");
        const QByteArray reply = connection.ReadReply();
        return {TRawConnection::Status(reply), reply.left(reply.indexOf("\r\n\r\n")), TRawConnection::Body(reply)};
    }
    QJsonObject Geocode(const QByteArray &aKey, const QString &aAddress)
    {
        // "+" and "," are left as they are, and everything else special is encoded: "a&b#c"
        // travels as "a%26b%23c" and stays one address instead of splitting the query.
        const QByteArray address = QUrl::toPercentEncoding(aAddress, "+,");
        const TPage page = Get("/maps/api/geocode/json?key=" + aKey + "&address=locality:" + address + "&language=pl");
        // Holds for refused requests too: the geocoder reports a wrong key in the "status" of its
        // JSON, not in the HTTP status.
        EXPECT_EQ(page.Status, 200);
        return QJsonDocument::fromJson(page.Body).object();
    }
    // A demo place with its position, as the geocoder should find it.
    QList<SqlValue> DemoPlace(const char *aWhere = "1 = 1")
    {
        // aWhere is pasted into the SQL as it stands; the default "1 = 1" lets every place
        // through. Places without a latitude are left out because the callers read the position as
        // a double. An empty list means no such place.
        const SqlResult rows = Harness.Server().database().query(
            QStringLiteral("SELECT name, latitude, longitude FROM tt_places WHERE latitude IS NOT NULL AND %1"
                           " ORDER BY id LIMIT 1")
                .arg(QLatin1String(aWhere)));
        return rows.Rows.isEmpty() ? QList<SqlValue>() : rows.Rows.first();
    }
};

} // namespace

TEST_F(MapPages, ThePageAndLeafletComeWithoutLogOnAndNothingElseOfTheirFolders)
{
    // Both addresses must give a page with the same script names, and the "?context=x" must not
    // keep the file from being found.
    for (const QByteArray &target :
         {QByteArray("/vq2023/gmap2023.html"), QByteArray("/vq2022/gmap2022.html?context=x")}) {
        const TPage page = Get(target);
        EXPECT_EQ(page.Status, 200) << target.constData();
        EXPECT_TRUE(page.Head.contains("text/html"));
        EXPECT_TRUE(page.Body.contains("window.showSearch"));
        EXPECT_TRUE(page.Body.contains("external2022"));
    }
    const TPage script = Get("/vq2023/leaflet.js");
    EXPECT_EQ(script.Status, 200);
    EXPECT_GT(script.Body.size(), 10000);
    EXPECT_EQ(Get("/vq2023/images/marker-icon.png").Status, 200);
    EXPECT_TRUE(Get("/vq2023/gmap2023.html", "HEAD").Body.isEmpty());
    // Paths that climb out of the folder, plainly or encoded, a file not on offer, and bad tiles.
    // Zoom 1 has rows 0 and 1 only, so row 2 is refused; 20/0/0 is refused for its zoom, as column
    // and row 0 exist at every zoom.
    for (const char *target :
         {"/vq2023/../../../etc/passwd", "/vq2023/%2e%2e/%2e%2e/etc/passwd", "/vq2023/leaflet.js.map", "/vq2023/",
          "/vq2022/images/../leaflet.css", "/maps/tiles/1/2/0.svg", "/maps/tiles/20/0/0.svg", "/maps/tiles/a/b/c.svg",
          "/maps/tiles/1/0/0.png"})
        EXPECT_EQ(Get(target).Status, 404) << target;
}

TEST_F(MapPages, TilesShowThePlacesNamesAndAreKeptUntilThePlacesChange)
{
    const QList<SqlValue> place = DemoPlace();
    ASSERT_FALSE(place.isEmpty());
    const double lat = std::get<double>(place.at(1)), lng = std::get<double>(place.at(2));
    const int zoom = 12;
    // At zoom 12 the map is 4096 tiles wide and as many high.
    const double n = std::pow(2.0, zoom);
    // Longitude maps evenly onto the columns: 21 degrees gives 201 / 360 * 4096 = 2286.9, so
    // column 2286.
    const int x = static_cast<int>((lng + 180.0) / 360.0 * n);
    const double latRad = lat * std::numbers::pi / 180.0;
    // Rows follow the Web Mercator projection and are counted from the north: 52 degrees gives
    // about 1352.97, so row 1352. Cutting off the fraction gives the tile the place lies in.
    const int y = static_cast<int>((1.0 - std::asinh(std::tan(latRad)) / std::numbers::pi) / 2.0 * n);
    const QByteArray target = QStringLiteral("/maps/tiles/%1/%2/%3.svg").arg(zoom).arg(x).arg(y).toLatin1();
    const auto kept = [this]() {
        return toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM map_tiles")));
    };
    // Without a session the tile is drawn and nothing is stored, however many are asked for.
    const TPage anonymous = Get(target);
    ASSERT_EQ(anonymous.Status, 200);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(Get(QStringLiteral("/maps/tiles/14/%1/%2.svg").arg(100 + i).arg(200).toLatin1()).Status, 200);
    EXPECT_EQ(kept(), 0);
    // A session the server does not know counts as none: the tile is still drawn, but not kept.
    EXPECT_EQ(Get(target, "GET", "dssession=unknown").Status, 200);
    EXPECT_EQ(kept(), 0);
    // A logged-on client's tile is kept.
    const TPage tile = Get(target, "GET", Clerk);
    ASSERT_EQ(tile.Status, 200);
    EXPECT_TRUE(tile.Head.contains("image/svg+xml"));
    // The name is compared in its escaped form, since a tile is SVG and a raw "<" or "&" would
    // break it.
    EXPECT_TRUE(QString::fromUtf8(tile.Body).contains(toText(place.at(0)).toHtmlEscaped())) << tile.Body.constData();
    // Being logged on decides only whether the tile is kept, never what it shows.
    EXPECT_EQ(tile.Body, anonymous.Body);
    EXPECT_EQ(kept(), 1);
    EXPECT_EQ(Get(target).Body, tile.Body);

    // A place renamed: the tile is drawn anew.
    Harness.Server().database().query(
        QStringLiteral("UPDATE tt_places SET name = 'Nowa <Nazwa> & Co', modified = modified + 1 WHERE name = ?1"),
        {place.at(0)});
    // The tile was kept under the old name, so the new name can only appear if the kept copy is
    // passed over.
    const TPage redrawn = Get(target, "GET", Clerk);
    EXPECT_TRUE(redrawn.Body.contains("Nowa &lt;Nazwa&gt; &amp; Co"));
    EXPECT_EQ(Get("/maps/tiles/0/0/0.svg").Status, 200);
}

TEST_F(MapPages, TheGeocoderAnswersFromThePlaces)
{
    const QList<SqlValue> place = DemoPlace();
    ASSERT_FALSE(place.isEmpty());
    const QString name = toText(place.at(0));

    // The program's preparation: "," -> ",+", " " -> "+", then percent-encoded but for "+" and ",".
    QString prepared = name + QStringLiteral(", Polska");
    // "Name, Polska" becomes "Name,++Polska": one plus comes from the comma, the other from the
    // space after it.
    prepared.replace(QLatin1Char(','), QLatin1String(",+")).replace(QLatin1Char(' '), QLatin1Char('+'));
    const QJsonObject found = Geocode(MapApiKey, prepared);
    EXPECT_EQ(found.value("status").toString(), "OK");
    const QJsonObject first = found.value("results").toArray().at(0).toObject();
    // Only the start is compared, as the answer may add more after the place's name.
    EXPECT_TRUE(first.value("formatted_address").toString().startsWith(name));
    EXPECT_DOUBLE_EQ(first.value("geometry").toObject().value("location").toObject().value("lat").toDouble(),
                     std::get<double>(place.at(1)));
    EXPECT_DOUBLE_EQ(first.value("geometry").toObject().value("location").toObject().value("lng").toDouble(),
                     std::get<double>(place.at(2)));
    // The name in capitals must be found as well, so the search ignores case, Polish letters
    // included where the name has them.
    EXPECT_EQ(Geocode(MapApiKey, name.toUpper()).value("status").toString(), "OK");

    EXPECT_EQ(Geocode(MapApiKey, QStringLiteral("Miejsce+którego+nie+ma")).value("status").toString(), "ZERO_RESULTS");
    // 201 letters, an address too long to be looked up, gets the same answer as an unknown place
    // and no error.
    EXPECT_EQ(Geocode(MapApiKey, QString(201, QLatin1Char('a'))).value("status").toString(), "ZERO_RESULTS");
    EXPECT_EQ(Geocode(MapApiKey, QStringLiteral("a&b#c")).value("status").toString(), "ZERO_RESULTS");
    // The address is one that was found above, so the refusal can only come from the key.
    const QJsonObject denied = Geocode("wrong", name);
    EXPECT_EQ(denied.value("status").toString(), "REQUEST_DENIED");
    EXPECT_TRUE(denied.value("results").toArray().isEmpty());
}

TEST_F(MapPages, TheDemoHasRoadsStopsAndParkingPlacesNearItsPlaces)
{
    Database &db = Harness.Server().database();
    // The exact counts tie this test to the demo's seeding; a change in how many points it makes
    // has to be followed here.
    EXPECT_EQ(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tt_road_points WHERE type_id = 8"))), 20);
    EXPECT_EQ(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tt_road_points WHERE type_id IN (1, 2)"))), 200);
    EXPECT_GE(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tt_roads"))), 3);
    EXPECT_EQ(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tt_road_point_types"))), 9);
    // Every point within a few kilometres of its place.
    EXPECT_EQ(toInt64(db.scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM tt_road_points r JOIN tt_places p ON p.id = r.place_id"
                  " WHERE ABS(r.latitude - p.latitude) > 0.05 OR ABS(r.longitude - p.longitude) > 0.08"))),
              0);
    // The clerk's session is enough to open the list of parking places.
    const TReply parkings =
        Call("POST", "GetDataSet", As(Clerk),
             R"({"schemaname":"dbo","stroredprocname":"TT_viewRoadPointSelectAllWhereType8OrderByName","params":""})");
    EXPECT_EQ(parkings.Status, 200);
}
