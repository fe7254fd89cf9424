/*
 * Fills the road tables once with four fixed roads and a computed spread of stops and parking
 * places. Places with coordinates are read first, since each point is set relative to one of them;
 * then come the dictionary entries and the roads, whose ids the later rows carry. Roads and points
 * are written under the database lock and in one transaction, so the check for existing points
 * speaks for the roads too.
 */
#include "server/demo/DemoRoads.h"

#include "server/http/Server.h"
#include "server/methods/BasicParams.h"

#include <QList>

#include <cmath>
#include <iterator>

namespace server {

namespace {

struct RoadPlace
{
    qint64 id;
    QString name;
    double latitude;
    double longitude;
};

QList<RoadPlace> roadPlacesWithPositions(Database &db)
{
    QList<RoadPlace> places;
    const SqlResult rows =
        db.query(QStringLiteral("SELECT id, name, latitude, longitude FROM tt_places"
                                " WHERE latitude IS NOT NULL AND longitude IS NOT NULL ORDER BY id"));
    // The query leaves out NULL coordinates because std::get<double> throws on a value that holds
    // no double.
    for (const SqlRow &row : rows.Rows)
        places.append({toInt64(row.value(0)), toText(row.value(1)), std::get<double>(row.value(2)),
                       std::get<double>(row.value(3))});
    return places;
}

} // namespace

bool seedDemoRoads(Server &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tt_road_points"))) > 0)
        return false;
    const QList<RoadPlace> places = roadPlacesWithPositions(db);
    if (places.isEmpty())
        return false;

    // Kind 14 supplies the roads' category_id and kind 18 their type_id, so these ids must exist
    // before the roads are inserted.
    const qint64 national = putBasicParam(server, 14, QStringLiteral("Krajowa"), QStringLiteral("Droga krajowa"), true);
    const qint64 regional =
        putBasicParam(server, 14, QStringLiteral("Wojewódzka"), QStringLiteral("Droga wojewódzka"), true);
    const qint64 local = putBasicParam(server, 14, QStringLiteral("Gminna"), QStringLiteral("Droga gminna"), false);
    const qint64 single =
        putBasicParam(server, 18, QStringLiteral("Jednojezdniowa"), QStringLiteral("Jedna jezdnia"), true);
    const qint64 dual = putBasicParam(server, 18, QStringLiteral("Dwujezdniowa"), QStringLiteral("Dwie jezdnie"), true);

    struct Road
    {
        const char *no;
        const char *name;
        qint64 category;
        qint64 type;
    };
    const Road roads[] = {
        {"DK7", "Warszawa - Kraków", national, dual},
        {"DK8", "Warszawa - Białystok", national, dual},
        {"DW719", "Warszawa - Kamion", regional, single},
        {"DG101", "Gminna Demonstracyjna", local, single},
    };
    const qint64 now = server.nowMs();
    std::lock_guard guard(db.lock());
    Transaction together(db);
    QList<qint64> roadIds;
    for (const Road &road : roads)
        roadIds.append(
            db.insert(QStringLiteral("INSERT INTO tt_roads (no, name, description, category_id, type_id,"
                                     " created, modified) VALUES (?1, ?2, '', ?3, ?4, ?5, ?5)"),
                      {QString::fromUtf8(road.no), QString::fromUtf8(road.name), road.category, road.type, now}));
    // Stops and parking places spread around the places, a few hundred metres from their centres.
    const auto insertPoint = [&](const QString &name, int type, const RoadPlace &place, int n) {
        // Radians: about 137.5 degrees a step, the golden angle, so directions hardly repeat as n
        // grows.
        const double angle = n * 2.399963;
        // Runs from 0.002 to 0.006 degrees. The factor 1.6 on the longitude below makes up for a
        // degree of longitude being that much shorter than one of latitude near 52 degrees north.
        const double distance = 0.002 + 0.0004 * (n % 11);
        db.insert(QStringLiteral("INSERT INTO tt_road_points (name, description, time_zone_adjustment, type_id,"
                                 " road_id, place_id, road_km, latitude, longitude, altitude, created, modified)"
                                 " VALUES (?1, ?2, 1, ?3, ?4, ?5, ?6, ?7, ?8, NULL, ?9, ?9)"),
                  {name, QStringLiteral("%1, %2").arg(place.name).arg(n), type, roadIds.at(n % roadIds.size()),
                   place.id, n % 300, place.latitude + distance * std::cos(angle),
                   place.longitude + distance * 1.6 * std::sin(angle), now});
    };
    // With 65 places, n = 130 is back at the first place as its stop 3 (130 / 65 + 1), of type 1,
    // on the third road (130 % 4 = 2).
    for (int n = 0; n < 200; ++n) {
        const RoadPlace &place = places.at(n % places.size());
        insertPoint(QStringLiteral("%1 - przystanek %2").arg(place.name).arg(n / places.size() + 1), n % 3 == 0 ? 2 : 1,
                    place, n);
    }
    // Takes every third place, wrapping round; n continues from 200 so that descriptions don't
    // repeat those of the stops.
    for (int n = 0; n < 20; ++n) {
        const RoadPlace &place = places.at((n * 3) % places.size());
        insertPoint(QStringLiteral("Parking %1 %2").arg(place.name).arg(n + 1), 8, place, 200 + n);
    }
    together.commit();
    return true;
}

} // namespace server
