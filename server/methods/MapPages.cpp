/*
 * Answers the map's requests by matching the path in mapPageReply: the built-in page, a few
 * Leaflet files, SVG tiles and the geocoder. A tile request is parsed and checked first. Then,
 * under the database lock, a kept copy is looked up by a signature of the places, and a new one is
 * drawn only when none fits. Tiles and geocoder read the same tt_places table, so a change of the
 * places shows in both. Storing a tile depends on the caller's loggedOn answer.
 */
#include "server/methods/MapPages.h"

#include "server/store/Database.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace server {

namespace {

// The page is built into the program. Its length is taken with sizeof, so this must stay an array
// and not become a pointer.
const unsigned char MapPageBytes[] = {
#include "MapPage.inc"
};

// The system's Leaflet package: the files the page loads, by the name it asks for.
const char *const LeafletFolder = "/usr/share/javascript/leaflet/";
// One servable file: name is compared with the request, file is joined to LeafletFolder, and type
// becomes the reply's content type.
struct LeafletFile
{
    const char *name;
    const char *file;
    const char *type;
};
// The list of what may be served: a file that the page newly asks for gets a 404 until it has a
// row here.
const LeafletFile LeafletFiles[] = {
    {"leaflet.js", "leaflet.js", "application/javascript"},
    {"leaflet.css", "leaflet.css", "text/css"},
    {"images/marker-icon.png", "images/marker-icon.png", "image/png"},
    {"images/marker-icon-2x.png", "images/marker-icon-2x.png", "image/png"},
    {"images/marker-shadow.png", "images/marker-shadow.png", "image/png"},
    {"images/layers.png", "images/layers.png", "image/png"},
    {"images/layers-2x.png", "images/layers-2x.png", "image/png"},
};

// At zoom 19 a side has 2^19 = 524,288 tiles, so checked tile numbers fit an int in drawTile.
constexpr int MaxTileZoom = 19;
// Counted in QString's UTF-16 units, after the "locality:" prefix and outer spaces are gone.
constexpr qsizetype MaxAddressLength = 200;

Reply contentReply(QByteArray body, const QByteArray &type)
{
    Reply reply;
    reply.body = std::move(body);
    reply.contentType = type;
    return reply;
}

Reply notFound()
{
    return errorReply(404, "Not Found", QStringLiteral("Not found"));
}

// nullopt means the name is not in the list; a listed file that cannot be opened gives a 404 at
// once. Each request reads the file anew.
std::optional<Reply> leafletReply(const QByteArray &name)
{
    for (const LeafletFile &file : LeafletFiles) {
        if (name != file.name)
            continue;
        QFile source(QLatin1String(LeafletFolder) + QLatin1String(file.file));
        if (!source.open(QIODevice::ReadOnly))
            return notFound();
        return contentReply(source.readAll(), file.type);
    }
    return std::nullopt;
}

// Web Mercator: the longitude and latitude of a tile corner.
double tileLongitude(double x, int zoom)
{
    // At zoom 1 the values 0, 1 and 2 for x give -180, 0 and 180 degrees, so x + 1 gives a tile's
    // east edge.
    return x / std::pow(2.0, zoom) * 360.0 - 180.0;
}

// The inverse of the Mercator projection. Tile rows count from north to south: at zoom 0, y = 0
// gives about 85.05 degrees and y = 1 about -85.05.
double tileLatitude(double y, int zoom)
{
    const double n = std::numbers::pi - 2.0 * std::numbers::pi * y / std::pow(2.0, zoom);
    return 180.0 / std::numbers::pi * std::atan(std::sinh(n));
}

// The ampersand has to be replaced first, or the "&" of an "&lt;" just written would itself become
// "&amp;".
QString xmlEscaped(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// A grid step in degrees that gives a few lines per tile.
double graticuleStep(int zoom)
{
    // At zoom 8 a tile spans 360 / 256 = 1.40625 degrees and a quarter of it is about 0.35, so the
    // step is 0.5. At zooms 0 and 1 no listed step is wide enough and 45 is used.
    const double tileDegrees = 360.0 / std::pow(2.0, zoom);
    for (const double step : {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0})
        if (step >= tileDegrees / 4.0)
            return step;
    return 45.0;
}

// Draws one tile as a 256 by 256 SVG. It queries the places itself, and tileReply calls it with
// the database lock already held.
QByteArray drawTile(Database &db, int zoom, int x, int y)
{
    const double west = tileLongitude(x, zoom), east = tileLongitude(x + 1, zoom);
    const double north = tileLatitude(y, zoom), south = tileLatitude(y + 1, zoom);
    // Longitude runs evenly across a tile, but latitude does not: it has to go through mercatorY,
    // or lines and places would sit off their true height.
    const auto px = [&](double lon) { return (lon - west) / (east - west) * 256.0; };
    const auto mercatorY = [](double lat) {
        return std::log(std::tan(std::numbers::pi / 4.0 + lat * std::numbers::pi / 360.0));
    };
    // The north edge gives 0 and the south edge 256, as SVG counts y downwards.
    const auto py = [&](double lat) {
        return (mercatorY(north) - mercatorY(lat)) / (mercatorY(north) - mercatorY(south)) * 256.0;
    };
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\">"
                                 "<rect width=\"256\" height=\"256\" fill=\"#eef2e6\"/>");
    const double step = graticuleStep(zoom);
    // Starts at the first multiple of the step inside the tile: from west 19.6875 with step 0.5
    // the lines are 20.0, 20.5 and 21.0. A line exactly on the east edge is left to the next tile,
    // so it is not drawn twice.
    for (double lon = std::ceil(west / step) * step; lon < east; lon += step)
        svg += QStringLiteral("<line x1=\"%1\" y1=\"0\" x2=\"%1\" y2=\"256\" stroke=\"#c8cfbf\"/>")
                   .arg(px(lon), 0, 'f', 1);
    for (double lat = std::ceil(south / step) * step; lat < north; lat += step)
        svg += QStringLiteral("<line x1=\"0\" y1=\"%1\" x2=\"256\" y2=\"%1\" stroke=\"#c8cfbf\"/>")
                   .arg(py(lat), 0, 'f', 1);
    // Below zoom 6 a tile carries only the grid, without the places.
    if (zoom >= 6) {
        // The places a little beyond the tile too, so that a name crossing its edge is drawn whole.
        const double marginLon = (east - west) / 2.0, marginLat = (north - south) / 2.0;
        const SqlResult places =
            db.query(QStringLiteral("SELECT name, latitude, longitude FROM tt_places"
                                    " WHERE latitude BETWEEN ?1 AND ?2 AND longitude BETWEEN ?3 AND ?4"
                                    " ORDER BY id LIMIT 200"),
                     {south - marginLat, north + marginLat, west - marginLon, east + marginLon});
        for (const SqlRow &row : places.Rows) {
            // A place without a position never gets here, since BETWEEN is not true for NULL;
            // std::get<double> needs that.
            const double cx = px(std::get<double>(row.value(2))), cy = py(std::get<double>(row.value(1)));
            // The name goes in with the last arg(), so a "%1" inside a name stays plain text.
            svg += QStringLiteral(
                       "<circle cx=\"%1\" cy=\"%2\" r=\"3\" fill=\"#5b6b4a\"/>"
                       "<text x=\"%3\" y=\"%4\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#33402a\">%5</text>")
                       .arg(cx, 0, 'f', 1)
                       .arg(cy, 0, 'f', 1)
                       .arg(cx + 5, 0, 'f', 1)
                       .arg(cy + 4, 0, 'f', 1)
                       .arg(xmlEscaped(toText(row.value(0))));
        }
    }
    svg += QStringLiteral("</svg>");
    return svg.toUtf8();
}

// What the tiles are drawn from: a drawn tile is kept while the places stay as they are.
QString placesSignature(Database &db)
{
    // Count, highest id, latest change and sum of the coordinates together: adding, deleting or
    // moving a place normally changes at least one of them.
    const SqlResult rows =
        db.query(QStringLiteral("SELECT COUNT(*), COALESCE(MAX(id), 0), COALESCE(MAX(modified), 0),"
                                " COALESCE(SUM(latitude), 0) + COALESCE(SUM(longitude), 0) FROM tt_places"));
    // Aggregates without GROUP BY give one row even for an empty table, so first() has a row to
    // read.
    const SqlRow &row = rows.Rows.first();
    // Without any position the sum is the integer 0 and not a double, hence the check: an empty
    // table gives "0/0/0/0.000000".
    return QStringLiteral("%1/%2/%3/%4")
        .arg(toInt64(row.value(0)))
        .arg(toInt64(row.value(1)))
        .arg(toInt64(row.value(2)))
        .arg(std::holds_alternative<double>(row.value(3)) ? std::get<double>(row.value(3)) : 0.0, 0, 'f', 6);
}

// The most tiles kept; past it the ones drawn longest ago go.
constexpr int MaxKeptTiles = 4096;

// With keep false a stored tile is still used, but a newly drawn one is not stored.
std::optional<Reply> tileReply(Database &db, const QByteArray &name, bool keep)
{
    // The limits on the digits keep the conversions below from overflowing.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,2})/([0-9]{1,7})/([0-9]{1,7})\\.svg$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(name));
    if (!match.hasMatch())
        return notFound();
    const int zoom = match.captured(1).toInt();
    const qint64 x = match.captured(2).toLongLong(), y = match.captured(3).toLongLong();
    // At zoom 3 x and y run from 0 to 7. The zoom is tested first because a shift by up to 99 bits
    // would be undefined.
    if (zoom > MaxTileZoom || x >= (qint64(1) << zoom) || y >= (qint64(1) << zoom))
        return notFound();
    // Held to the end, so that the signature, the lookup and the drawing see the same places.
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS map_tiles (z INTEGER NOT NULL, x INTEGER NOT NULL,"
                           " y INTEGER NOT NULL, places TEXT NOT NULL, svg BLOB NOT NULL, PRIMARY KEY (z, x, y))"));
    const QString signature = placesSignature(db);
    // A tile drawn from older places does not match; its row stays until it is replaced or
    // trimmed.
    const SqlResult kept = db.query(QStringLiteral("SELECT svg FROM map_tiles WHERE z = ?1 AND x = ?2 AND y = ?3"
                                                   " AND places = ?4"),
                                    {zoom, x, y, signature});
    if (!kept.Rows.isEmpty())
        return contentReply(std::get<QByteArray>(kept.Rows.first().value(0)), "image/svg+xml");
    const QByteArray svg = drawTile(db, zoom, static_cast<int>(x), static_cast<int>(y));
    if (!keep)
        return contentReply(svg, "image/svg+xml");
    // The replaced row is deleted and inserted again with a new highest rowid, so rowid order is
    // the order of drawing, which the trimming below relies on.
    db.query(QStringLiteral("INSERT OR REPLACE INTO map_tiles (z, x, y, places, svg) VALUES (?1, ?2, ?3, ?4, ?5)"),
             {zoom, x, y, signature, svg});
    // With 4,097 rows the limit is 1 and the oldest goes. The max(0, ...) matters: SQLite takes a
    // negative LIMIT as no limit and would empty the table.
    db.query(QStringLiteral("DELETE FROM map_tiles WHERE rowid IN (SELECT rowid FROM map_tiles ORDER BY rowid"
                            " LIMIT max(0, (SELECT COUNT(*) FROM map_tiles) - ?1))"),
             {qint64(MaxKeptTiles)});
    return contentReply(svg, "image/svg+xml");
}

// Takes the first pair with this key, compared as it arrives, and gives a null string when there
// is none.
QString queryValue(const QByteArray &query, const QByteArray &key)
{
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0 || pair.left(equals) != key)
            continue;
        QByteArray value = pair.mid(equals + 1);
        // Before the percent-decoding, so that an encoded plus survives: "a+b%2Bc" becomes "a
        // b+c".
        value.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return QString();
}

QByteArray geocodeJson(const QJsonArray &results, const char *status)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("results"), results}, {QStringLiteral("status"), status}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray geocodeReply(Database &db, const QByteArray &query)
{
    // The key is checked before the address is read or the database is locked.
    if (queryValue(query, "key") != QLatin1String(MapApiKey))
        return geocodeJson({}, "REQUEST_DENIED");
    QString address = queryValue(query, "address").trimmed();
    // 9 is the length of "locality:", accepted in any letter case.
    if (address.startsWith(QLatin1String("locality:"), Qt::CaseInsensitive))
        address = address.mid(9).trimmed();
    if (address.isEmpty() || address.size() > MaxAddressLength)
        return geocodeJson({}, "ZERO_RESULTS");
    // The whole text names the place, or its first part before a comma ("Wieliczka, małopolskie").
    const QString first = address.section(QLatin1Char(','), 0, 0).trimmed();
    std::lock_guard guard(db.lock());
    // Matches of the whole text come before matches of the part before the comma, then the lower
    // id wins. The NOT NULL conditions let the positions be read as doubles below.
    const SqlResult rows =
        db.query(QStringLiteral("SELECT name, zip_code, latitude, longitude FROM tt_places"
                                " WHERE (name = ?1 COLLATE TEXT_CI OR name = ?2 COLLATE TEXT_CI)"
                                " AND latitude IS NOT NULL AND longitude IS NOT NULL"
                                " ORDER BY CASE WHEN name = ?1 COLLATE TEXT_CI THEN 0 ELSE 1 END, id LIMIT 10"),
                 {address, first});
    QJsonArray results;
    for (const SqlRow &row : rows.Rows) {
        // Builds for example "Wieliczka, 32-020, Polska"; an empty postcode is left out together
        // with its comma.
        QStringList parts{toText(row.value(0))};
        if (!toText(row.value(1)).isEmpty())
            parts.append(toText(row.value(1)));
        parts.append(QStringLiteral("Polska"));
        results.append(
            QJsonObject{{QStringLiteral("formatted_address"), parts.join(QLatin1String(", "))},
                        {QStringLiteral("geometry"),
                         QJsonObject{{QStringLiteral("location"),
                                      QJsonObject{{QStringLiteral("lat"), std::get<double>(row.value(2))},
                                                  {QStringLiteral("lng"), std::get<double>(row.value(3))}}}}}});
    }
    return geocodeJson(results, results.isEmpty() ? "ZERO_RESULTS" : "OK");
}

std::optional<Reply> mapPageReply(Database &db, const QByteArray &verb, const QByteArray &target,
                                  const std::function<bool()> &loggedOn)
{
    if (verb != "GET" && verb != "HEAD")
        return std::nullopt;
    // Only the geocoder reads the query; the other addresses match with or without one.
    const qsizetype question = target.indexOf('?');
    const QByteArray path = question < 0 ? target : target.left(question);
    const QByteArray query = question < 0 ? QByteArray() : target.mid(question + 1);
    std::optional<Reply> reply;
    // The page is tested before the folder prefixes, which its address also begins with:
    // leafletReply does not know it and the answer would be a 404.
    if (path == "/vq2023/gmap2023.html" || path == "/vq2022/gmap2022.html") {
        reply = contentReply(QByteArray(reinterpret_cast<const char *>(MapPageBytes), sizeof(MapPageBytes)),
                             "text/html; charset=utf-8");
    } else if (path.startsWith("/vq2023/") || path.startsWith("/vq2022/")) {
        // 8 is the length of either prefix, so "/vq2023/images/layers.png" asks for
        // "images/layers.png".
        reply = leafletReply(path.mid(8));
        if (!reply)
            reply = notFound();
    } else if (path.startsWith("/maps/tiles/")) {
        // 12 is the length of "/maps/tiles/". An empty loggedOn counts as no session, and it is
        // asked for tiles only.
        reply = tileReply(db, path.mid(12), loggedOn && loggedOn());
    } else if (path == "/maps/api/geocode/json") {
        reply = contentReply(geocodeReply(db, query), "application/json; charset=utf-8");
    } else {
        return std::nullopt;
    }
    // A HEAD request is worked out like a GET, so its status and content type are the same; just
    // the body is dropped.
    if (verb == "HEAD")
        reply->body.clear();
    return reply;
}

} // namespace server
