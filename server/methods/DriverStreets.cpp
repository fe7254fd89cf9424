#include "server/methods/DriverStreets.h"

#include "server/base/ServerError.h"
#include "server/lists/PagedList.h"
#include "server/methods/BuildingRows.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Procedures.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace server {

namespace {

// The person's integer array positions of its street and of its mail address's street, each
// followed by the building number's.
constexpr int PersonStreetIndex = 15;
constexpr int PersonBuildingIndex = 16;
constexpr int PersonMailStreetIndex = 17;
constexpr int PersonMailBuildingIndex = 18;
constexpr int StreetNameMaxLength = 100;

PagedListDefinition driverStreetsList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("driver_streets s LEFT JOIN tt_places p ON p.id = s.Place_ID");
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("s.ID"), FieldKind::Integer},
                     {QStringLiteral("Place_ID"), QStringLiteral("s.Place_ID"), FieldKind::Integer},
                     {QStringLiteral("Place"), QStringLiteral("COALESCE(p.name, '')"), FieldKind::String, 100},
                     {QStringLiteral("name"), QStringLiteral("s.NAME"), FieldKind::String, 100}});
    list.searchFields = {QStringLiteral("name"), QStringLiteral("Place")};
    list.defaultSort = QStringLiteral("Place, name");
    list.key = QStringLiteral("s.ID");
    return list;
}

bool streetExists(Database &db, qint64 id)
{
    return id > 0 && !isNull(db.scalar(QStringLiteral("SELECT ID FROM driver_streets WHERE ID = ?1"), {id}));
}

bool placeExists(Database &db, qint64 id)
{
    return id > 0 && !isNull(db.scalar(QStringLiteral("SELECT id FROM tt_places WHERE id = ?1"), {id}));
}

// A street name as stored: trimmed, not blank, within its column's width.
QString streetName(const ProcCall &call)
{
    const QString name = call.params.text(QStringLiteral("NAME")).trimmed();
    if (name.size() > StreetNameMaxLength)
        throw ServerError(
            400, "Bad Request",
            QStringLiteral("Pole Nazwa ulicy jest za długie (maks. %1 znaków).").arg(StreetNameMaxLength));
    return name;
}

// The residents' street and building references, each looked up through an index of its own.
void createAddressReferenceIndexes(Database &db)
{
    std::lock_guard guard(db.lock());
    for (const int index : {PersonStreetIndex, PersonBuildingIndex, PersonMailStreetIndex, PersonMailBuildingIndex})
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS person_objects_by_integer_%1 ON objects"
                               " (json_extract(json, '$.fIntegerProperties[%1]')) WHERE class = 'person.tperson'")
                    .arg(index));
}

// How many residents' addresses (home or mail) name the building.
qint64 residentsNamingBuilding(Database &db, qint64 buildingId)
{
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM objects WHERE class = 'person.tperson' AND"
                                            " (json_extract(json, '$.fIntegerProperties[%1]') = ?1 OR"
                                            " json_extract(json, '$.fIntegerProperties[%2]') = ?1)")
                                 .arg(PersonBuildingIndex)
                                 .arg(PersonMailBuildingIndex),
                             {buildingId}));
}

// A building number a resident's address names stays: removing it would leave the address
// pointing at nothing. Refuses, naming the first such number and how many addresses name it.
void refuseRemovingUsedBuildings(Database &db, const QList<qint64> &removed)
{
    for (const qint64 id : removed) {
        const qint64 residents = residentsNamingBuilding(db, id);
        if (residents == 0)
            continue;
        const QString number =
            toText(db.scalar(QStringLiteral("SELECT NUMBER FROM driver_street_buildings WHERE ID = ?1"), {id}));
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Nie można usunąć numeru budynku %1: jest wskazany w adresie %2 %3. "
                                         "Numery ulicy pozostały bez zmian.")
                              .arg(number)
                              .arg(residents)
                              .arg(residents == 1 ? QStringLiteral("mieszkańca") : QStringLiteral("mieszkańców")));
    }
}

qint64 replaceBuildings(Database &db, qint64 streetId, const QList<BuildingRow> &rows)
{
    std::lock_guard guard(db.lock());
    if (!streetExists(db, streetId))
        return 0;
    QSet<qint64> own;
    for (const SqlRow &row :
         db.query(QStringLiteral("SELECT ID FROM driver_street_buildings WHERE DriverStreet_ID = ?1"), {streetId}).Rows)
        own.insert(toInt64(row.value(0)));
    QSet<qint64> kept;
    for (const BuildingRow &row : rows) {
        if (row.id == 0)
            continue;
        if (!own.contains(row.id))
            throw ServerError(400, "Bad Request",
                              QStringLiteral("Building %1 is not a number of street %2").arg(row.id).arg(streetId));
        if (kept.contains(row.id))
            throw ServerError(400, "Bad Request", QStringLiteral("Building %1 sent twice").arg(row.id));
        kept.insert(row.id);
    }
    QList<qint64> removed;
    for (const qint64 id : own)
        if (!kept.contains(id))
            removed.append(id);
    std::sort(removed.begin(), removed.end());
    refuseRemovingUsedBuildings(db, removed);
    db.exec(QStringLiteral("BEGIN"));
    try {
        for (const qint64 id : removed)
            db.query(QStringLiteral("DELETE FROM driver_street_buildings WHERE ID = ?1"), {id});
        for (const BuildingRow &row : rows) {
            if (row.id == 0)
                db.query(
                    QStringLiteral("INSERT INTO driver_street_buildings (DriverStreet_ID, NUMBER) VALUES (?1, ?2)"),
                    {streetId, row.number});
            else
                db.query(QStringLiteral("UPDATE driver_street_buildings SET NUMBER = ?1 WHERE ID = ?2"),
                         {row.number, row.id});
        }
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return 1;
}

qint64 deleteStreet(Database &db, qint64 id)
{
    std::lock_guard guard(db.lock());
    if (!streetExists(db, id))
        return 0;
    // A resident's address that names the street would be left pointing at nothing.
    const qint64 residents =
        toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM objects WHERE class = 'person.tperson' AND"
                                         " (json_extract(json, '$.fIntegerProperties[%1]') = ?1 OR"
                                         " json_extract(json, '$.fIntegerProperties[%2]') = ?1)")
                              .arg(PersonStreetIndex)
                              .arg(PersonMailStreetIndex),
                          {id}));
    if (residents > 0)
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Nie można usunąć ulicy: jest wskazana w adresie %1 %2.")
                              .arg(residents)
                              .arg(residents == 1 ? QStringLiteral("mieszkańca") : QStringLiteral("mieszkańców")));
    db.exec(QStringLiteral("BEGIN"));
    try {
        db.query(QStringLiteral("DELETE FROM driver_street_buildings WHERE DriverStreet_ID = ?1"), {id});
        db.query(QStringLiteral("DELETE FROM driver_streets WHERE ID = ?1"), {id});
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return 1;
}

} // namespace

SqlFragment driverStreetsQuery(const QString &paramText)
{
    return pagedListQuery(driverStreetsList(), readPagedListRequest(parseParamText(paramText)), {});
}

void registerDriverStreetMethods(MethodHost &server)
{
    createAddressReferenceIndexes(server.database());
    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("PLAN_DriverStreet_WhereID"), [](const ProcCall &call) {
        return ProcResult(tableFromSql(call.db,
                                       QStringLiteral("SELECT s.ID, s.NAME, s.Place_ID, COALESCE(p.name, '')"
                                                      " FROM driver_streets s LEFT JOIN tt_places p"
                                                      " ON p.id = s.Place_ID WHERE s.ID = ?1"),
                                       {call.params.integer(QStringLiteral("ID"))},
                                       {{QStringLiteral("ID"), FieldKind::Integer},
                                        {QStringLiteral("NAME"), FieldKind::String, StreetNameMaxLength},
                                        {QStringLiteral("Place_ID"), FieldKind::Integer},
                                        {QStringLiteral("Place"), FieldKind::String, 100}}));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreet_Insert"), [](const ProcCall &call) {
        const QString name = streetName(call);
        const qint64 place = call.params.integer(QStringLiteral("Place_ID"));
        std::lock_guard guard(call.db.lock());
        if (name.isEmpty() || !placeExists(call.db, place))
            return ProcResult(QStringLiteral("0"));
        return ProcResult(QString::number(call.db.insert(
            QStringLiteral("INSERT INTO driver_streets (Place_ID, NAME) VALUES (?1, ?2)"), {place, name})));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreet_Update"), [](const ProcCall &call) {
        const QString name = streetName(call);
        const qint64 id = call.params.integer(QStringLiteral("id"));
        const qint64 place = call.params.integer(QStringLiteral("Place_ID"));
        std::lock_guard guard(call.db.lock());
        if (name.isEmpty() || !placeExists(call.db, place) || !streetExists(call.db, id))
            return ProcResult(qint64(0));
        call.db.query(QStringLiteral("UPDATE driver_streets SET Place_ID = ?1, NAME = ?2 WHERE ID = ?3"),
                      {place, name, id});
        return ProcResult(qint64(1));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID"), [](const ProcCall &call) {
        const QList<BuildingRow> rows = parseBuildingRows(call.params.text(QStringLiteral("x")));
        return ProcResult(replaceBuildings(call.db, call.params.integer(QStringLiteral("DriverStreet_ID")), rows));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreetBuilding_DeleteWhereDriverStreetID"), [](const ProcCall &call) {
        const qint64 id = call.params.integer(QStringLiteral("DriverStreet_ID"));
        std::lock_guard guard(call.db.lock());
        if (!streetExists(call.db, id))
            return ProcResult(qint64(0));
        QList<qint64> removed;
        for (const SqlRow &row :
             call.db
                 .query(QStringLiteral("SELECT ID FROM driver_street_buildings WHERE DriverStreet_ID = ?1 ORDER BY ID"),
                        {id})
                 .Rows)
            removed.append(toInt64(row.value(0)));
        refuseRemovingUsedBuildings(call.db, removed);
        call.db.query(QStringLiteral("DELETE FROM driver_street_buildings WHERE DriverStreet_ID = ?1"), {id});
        return ProcResult(qint64(1));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreet_Delete"), [](const ProcCall &call) {
        return ProcResult(deleteStreet(call.db, call.params.integer(QStringLiteral("ID"))));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreet_Pagination"), [](const ProcCall &call) {
        return ProcResult(pagedListRows(call.db, driverStreetsList(), readPagedListRequest(call.params), {}));
    });
    server.addMethod("POST", QStringLiteral("DriverStreetCount"), [](const MethodCall &call) {
        QStringList texts;
        for (const QJsonValue &item : call.bodyObject().value(QLatin1String("params")).toArray())
            texts.append(item.toString());
        PagedListRequest request = readPagedListRequest(parseParamArray(texts));
        request.countOnly = true;
        request.rowFrom = 1;
        request.rowTo = -1;
        const ResultTable counted = runPagedList(call.server.database(), driverStreetsList(), request, {});
        return resultReply(counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0)));
    });
}

} // namespace server
