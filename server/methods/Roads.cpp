/*
 * Keeps roads and road points in SQLite and offers them through the general GetObject, SetObject
 * and DelObject methods and a set of list procedures. Registration creates the tables, then wraps
 * the handlers already in place: calls whose first argument names a road class are answered here,
 * others go on to the earlier handler. Objects travel as JSON with positional arrays, so the
 * functions that build an object and those that save it must agree on each position. A road point
 * embeds its type, road and place, the last one fetched through the earlier GetObject handler.
 */
#include "server/methods/Roads.h"

#include "server/base/ServerError.h"
#include "server/lists/PagedList.h"
#include "server/methods/BasicParams.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectChecks.h"
#include "server/store/ObjectJson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <iterator>

namespace server {

namespace {

const QString RoadClass = QStringLiteral("RoadPoint.TRoad");
const QString RoadPointClass = QStringLiteral("RoadPoint.TRoadPoint");
// Kinds 14 and 18 select rows of basic_params, while kind 19 has its own table,
// tt_road_point_types.
constexpr int RoadCategoryKind = 14;
constexpr int RoadTypeKind = 18;
constexpr int RoadPointTypeKind = 19;

// Can run at each start, since existing tables are left as they are; for the same reason a column
// added here does not reach a table that already exists. References use 0 for none and have no
// foreign keys. The coordinates may be NULL, which keeps a missing one apart from a real 0.
void createRoadSchema(Database &db)
{
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS tt_roads ("
                       " id INTEGER PRIMARY KEY, no TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '',"
                       " description TEXT NOT NULL DEFAULT '', category_id INTEGER NOT NULL DEFAULT 0,"
                       " type_id INTEGER NOT NULL DEFAULT 0,"
                       " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
                       "CREATE TABLE IF NOT EXISTS tt_road_points ("
                       " id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '',"
                       " dbf_import_key TEXT NOT NULL DEFAULT '', time_zone_adjustment INTEGER NOT NULL DEFAULT 1,"
                       " type_id INTEGER NOT NULL DEFAULT 0, road_id INTEGER NOT NULL DEFAULT 0,"
                       " place_id INTEGER NOT NULL DEFAULT 0, road_km INTEGER NOT NULL DEFAULT 0,"
                       " latitude REAL, longitude REAL, altitude REAL,"
                       " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
                       "CREATE INDEX IF NOT EXISTS tt_road_points_by_type ON tt_road_points (type_id, name);"
                       "CREATE INDEX IF NOT EXISTS tt_road_points_by_place ON tt_road_points (place_id);"
                       "CREATE TABLE IF NOT EXISTS tt_road_point_types ("
                       " id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL DEFAULT '',"
                       " readonly INTEGER NOT NULL DEFAULT 1, created INTEGER NOT NULL DEFAULT 0,"
                       " modified INTEGER NOT NULL DEFAULT 0);"));
    // The kinds of road points are the system's own, by number: the program leaves out 7 and 8
    // from some lists and reads the parking places as type 8.
    static const char *const types[][2] = {
        {"Przystanek autobusowy", "Przystanek komunikacji autobusowej"},
        {"Przystanek tramwajowy", "Przystanek komunikacji tramwajowej"},
        {"Pętla", "Pętla autobusowa lub tramwajowa"},
        {"Zajezdnia", "Zajezdnia przewoźnika"},
        {"Skrzyżowanie", "Skrzyżowanie dróg"},
        {"Punkt kilometrażowy", "Punkt pomiaru odległości na drodze"},
        {"Punkt techniczny", "Punkt obsługi technicznej"},
        {"Parking", "Miejsce parkingowe"},
        {"Punkt sprzedaży biletów", "Kasa lub automat biletowy"},
    };
    // The position in the array gives the id: "Parking" is the eighth entry and gets id 8, which
    // the parking list below selects. Inserting or reordering entries would therefore shift the
    // meaning of stored type ids. Rows already present are kept, so a changed text here does not
    // reach them.
    for (qsizetype i = 0; i < std::ssize(types); ++i)
        db.query(
            QStringLiteral("INSERT OR IGNORE INTO tt_road_point_types (id, name, description) VALUES (?1, ?2, ?3)"),
            {i + 1, QString::fromUtf8(types[i][0]), QString::fromUtf8(types[i][1])});
}

// The class path is the first argument and is matched without regard to letter case; a call
// without arguments matches no class.
bool isRoadClass(const MethodCall &call, const QString &classPath)
{
    return !call.args.isEmpty() && call.args.first().compare(classPath, Qt::CaseInsensitive) == 0;
}

bool isRoadCall(const MethodCall &call)
{
    return isRoadClass(call, RoadClass) || isRoadClass(call, RoadPointClass);
}

// Either of the two privileges is enough to save or delete roads and road points.
bool mayChangeRoads(const MethodCall &call)
{
    return callerHolds(call, SettingsTag) || callerHolds(call, CompaniesTag);
}

// Fills the place of a missing dictionary entry, so the sub-item array keeps its length and the
// reader still learns the kind.
QJsonObject emptyRoadEntry(int kind)
{
    QJsonObject entry = objectJson(0, ObjectArrays{});
    entry.insert(QStringLiteral("fKind"), kind);
    return entry;
}

// A road-point type as a dictionary entry of kind 19; the empty entry when there is none.
QJsonObject roadPointTypeJson(Database &db, qint64 id)
{
    const SqlResult rows = db.query(QStringLiteral("SELECT id, name, description, readonly, created, modified"
                                                   " FROM tt_road_point_types WHERE id = ?1"),
                                    {id});
    if (rows.Rows.isEmpty())
        return emptyRoadEntry(RoadPointTypeKind);
    const SqlRow &row = rows.Rows.first();
    ObjectArrays arrays;
    // The description comes first and the name second, the reverse of the columns in the query;
    // the lengths 500 and 80 follow the same order.
    arrays.stringProperties = {toText(row.value(2)), toText(row.value(1))};
    arrays.stringLengths = {500, 80};
    arrays.booleanProperties = {toInt64(row.value(3)) != 0};
    QJsonObject entry = objectJson(id, arrays, toInt64(row.value(4)), toInt64(row.value(5)));
    entry.insert(QStringLiteral("fKind"), RoadPointTypeKind);
    return entry;
}

// The dictionary entry as object JSON; the empty entry of the kind when there is none.
QJsonObject roadEntryJson(Database &db, qint64 id, int kind)
{
    if (kind == RoadPointTypeKind)
        return roadPointTypeJson(db, id);
    // An id of 0 skips the lookup. The empty text does not parse to an object, so the last line
    // answers with the empty entry, as it does for unreadable JSON.
    const QString text = id > 0 ? basicParamEntryText(db, id, kind) : QString();
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object() : emptyRoadEntry(kind);
}

// The coordinate as a JSON number, whether SQLite hands it over as a real or an integer; NULL
// stays null.
QJsonValue roadCoordinateJson(const SqlValue &value)
{
    if (isNull(value))
        return QJsonValue(QJsonValue::Null);
    if (const double *real = std::get_if<double>(&value))
        return *real;
    return static_cast<double>(toInt64(value));
}

// A coordinate in the Variant array travels as its text, as the program writes it.
QJsonValue roadCoordinateText(const SqlValue &value)
{
    if (isNull(value))
        return QJsonValue(QJsonValue::Null);
    const double number = std::get_if<double>(&value) ? *std::get_if<double>(&value) : toInt64(value);
    // Up to 15 significant digits without trailing zeros and with a decimal point: 52.2297 gives
    // "52.2297" and 19.0 gives "19".
    return QString::number(number, 'g', 15);
}

// An id without a row gives an empty road with id 0, not an error, because a road point with no
// road embeds the result as well.
QJsonObject roadJson(Database &db, qint64 id)
{
    const SqlResult rows = db.query(
        QStringLiteral("SELECT id, created, modified, no, name, description, category_id, type_id FROM tt_roads"
                       " WHERE id = ?1"),
        {id});
    const SqlRow row = rows.Rows.isEmpty() ? SqlRow() : rows.Rows.first();
    // Reads past the end of an empty row as an empty value, so one code path serves both a found
    // and a missing road.
    const auto cell = [&row](qsizetype i) { return i < row.size() ? row.at(i) : SqlValue(); };
    ObjectArrays arrays;
    arrays.stringProperties = {toText(cell(3)), toText(cell(4)), toText(cell(5))};
    arrays.stringLengths = {8, 30, 400};
    QJsonObject json = objectJson(row.isEmpty() ? 0 : id, arrays, toInt64(cell(1)), toInt64(cell(2)));
    // The category is at position 0 and the type at position 1, where saveRoad reads their ids
    // back.
    json.insert(QStringLiteral("fDatabaseItemProperties"),
                QJsonArray{roadEntryJson(db, toInt64(cell(6)), RoadCategoryKind),
                           roadEntryJson(db, toInt64(cell(7)), RoadTypeKind)});
    return json;
}

// The place as the territory's own GetObject answers it (computed from its tables).
QJsonObject roadPlaceJson(const MethodCall &call, const MethodHandler &getObject, qint64 placeId)
{
    if (placeId <= 0)
        return {};
    // Calls the handler that was in place before the wrapping, within the same session and server,
    // with the place's class and id as arguments and an empty body.
    const MethodCall placeCall{
        call.verb,    call.name,    QStringList{QStringLiteral("TerritorialDivision.TPlace"), QString::number(placeId)},
        QByteArray(), call.session, call.server};
    const Reply reply = getObject(placeCall);
    // The reply is unpacked twice: its body holds an array under "result", and the first element
    // is a text that is itself JSON. If a step finds nothing the text is empty, and the place
    // becomes an empty object.
    const QString text =
        QJsonDocument::fromJson(reply.body).object().value(QLatin1String("result")).toArray().at(0).toString();
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

// Builds the whole road point, with its type, road and place nested inside. Like roadJson, it
// gives an empty object with id 0 for an unknown id, so the GetObject handler checks that the row
// exists beforehand.
QJsonObject roadPointJson(const MethodCall &call, const MethodHandler &getObject, qint64 id)
{
    Database &db = call.server.database();
    const SqlResult rows = db.query(QStringLiteral("SELECT id, created, modified, name, description, dbf_import_key,"
                                                   " time_zone_adjustment, type_id, road_id, place_id, road_km,"
                                                   " latitude, longitude, altitude FROM tt_road_points WHERE id = ?1"),
                                    {id});
    const SqlRow row = rows.Rows.isEmpty() ? SqlRow() : rows.Rows.first();
    const auto cell = [&row](qsizetype i) { return i < row.size() ? row.at(i) : SqlValue(); };
    ObjectArrays arrays;
    arrays.stringProperties = {toText(cell(3)), toText(cell(4)), toText(cell(5))};
    arrays.stringLengths = {50, 500, 0};
    // Positions 0 to 4 are the time zone adjustment, type, road, place and kilometre.
    // saveRoadPoint reads the same positions, so a change here needs one there.
    arrays.integerProperties = {toInt64(cell(6)), toInt64(cell(7)), toInt64(cell(8)), toInt64(cell(9)),
                                toInt64(cell(10))};
    // The coordinates go out twice, as text here and as numbers in fPersistentProperties below.
    // Saving reads them back from this array.
    arrays.variantProperties = {roadCoordinateText(cell(11)), roadCoordinateText(cell(12)),
                                roadCoordinateText(cell(13))};
    QJsonObject json = objectJson(row.isEmpty() ? 0 : id, arrays, toInt64(cell(1)), toInt64(cell(2)));
    // Type, road and place in this order; saveRoadPoint falls back on these sub-items when the
    // integer id is missing.
    json.insert(QStringLiteral("fDatabaseItemProperties"),
                QJsonArray{roadEntryJson(db, toInt64(cell(7)), RoadPointTypeKind), roadJson(db, toInt64(cell(8))),
                           roadPlaceJson(call, getObject, toInt64(cell(9)))});
    json.insert(QStringLiteral("fPersistentProperties"),
                QJsonArray{QJsonObject{{QStringLiteral("FLatitude"), roadCoordinateJson(cell(11))},
                                       {QStringLiteral("FLongitude"), roadCoordinateJson(cell(12))},
                                       {QStringLiteral("FAltitude"), roadCoordinateJson(cell(13))}}});
    json.insert(QStringLiteral("FWizardAsWindow"), false);
    return json;
}

// A coordinate the program sent: a number or its text; anything else (or not finite) is none.
SqlValue roadCoordinateValue(const QJsonValue &value)
{
    // Starts as not a number, so null, a boolean or a missing value ends up as no coordinate
    // through the final check.
    double number = NAN;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        // A decimal comma is accepted: " 52,23 " becomes 52.23. A text with both signs, such as
        // "1,234.5", turns into "1.234.5", fails to parse and gives no coordinate.
        number = value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            return SqlValue();
    }
    // The text "inf" or "nan" parses as a number, so it has to be caught here.
    return std::isfinite(number) ? SqlValue(number) : SqlValue();
}

// Cuts the text to the limit without an error: with limit 50 a name of 60 characters keeps its
// first 50. A limit of 0 means no cut, and a missing position gives an empty text.
QString roadStringAt(const QJsonObject &object, qsizetype i, int limit)
{
    const QString text = object.value(QLatin1String("fStringProperties")).toArray().at(i).toString();
    return limit > 0 ? text.left(limit) : text;
}

// Gives 0 for a missing position, and also for a number sent as text.
qint64 roadIntegerAt(const QJsonObject &object, qsizetype i)
{
    return object.value(QLatin1String("fIntegerProperties")).toArray().at(i).toInteger();
}

// The id of the nested object at that position; a gap anywhere along the path gives 0.
qint64 roadSubItemId(const QJsonObject &object, qsizetype i)
{
    return object.value(QLatin1String("fDatabaseItemProperties"))
        .toArray()
        .at(i)
        .toObject()
        .value(QLatin1String("FId"))
        .toInteger();
}

// Stores the record of a table from the assignments; a new one when the object's id is 0 or less.
qint64 storeRoadRow(Database &db, const QString &table, const QJsonObject &object, QStringList columns,
                    QList<SqlValue> values, qint64 nowMs)
{
    // The time of change goes in front of both lists, which must stay equal in length and order,
    // because each column takes the parameter of its position: "modified = ?1, name = ?2" and so
    // on.
    columns.prepend(QStringLiteral("modified"));
    values.prepend(nowMs);
    QStringList assignments;
    for (qsizetype i = 0; i < columns.size(); ++i)
        assignments.append(QStringLiteral("%1 = ?%2").arg(columns.at(i)).arg(i + 1));
    qint64 id = object.value(QLatin1String("FId")).toInteger();
    // A new record is first inserted with its creation time alone, the other columns taking their
    // defaults, and then filled by the same UPDATE as an existing one. The transaction keeps the
    // two steps together, so a half-filled row is not left behind.
    Transaction together(db);
    if (id <= 0)
        id = db.insert(QStringLiteral("INSERT INTO %1 (created) VALUES (?1)").arg(table), {nowMs});
    else
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?1").arg(table), {id})), id);
    // The id is added last, so its parameter number equals the count of values: for a road that is
    // the time, five columns and the id, hence ?7.
    values.append(id);
    db.query(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?%3")
                 .arg(table, assignments.join(QLatin1String(", ")))
                 .arg(values.size()),
             values);
    together.commit();
    return id;
}

// Texts are cut to the lengths that roadJson announces. Category and type come from the nested
// entries, and a negative id is stored as 0, meaning none.
qint64 saveRoad(Database &db, const QJsonObject &object, qint64 nowMs)
{
    checkSavedObject(RoadClass, object);
    return storeRoadRow(db, QStringLiteral("tt_roads"), object,
                        {QStringLiteral("no"), QStringLiteral("name"), QStringLiteral("description"),
                         QStringLiteral("category_id"), QStringLiteral("type_id")},
                        {roadStringAt(object, 0, 8), roadStringAt(object, 1, 30), roadStringAt(object, 2, 400),
                         std::max<qint64>(0, roadSubItemId(object, 0)), std::max<qint64>(0, roadSubItemId(object, 1))},
                        nowMs);
}

qint64 saveRoadPoint(Database &db, const QJsonObject &object, qint64 nowMs)
{
    checkSavedObject(RoadPointClass, object);
    // A name of blanks alone is refused. The test looks at the text after the cut to 50
    // characters, which is what would be stored.
    if (roadStringAt(object, 0, 50).trimmed().isEmpty())
        throw ServerError(400, "Bad Request", QStringLiteral("Punkt drogi musi mieć nazwę."));
    const QJsonArray variants = object.value(QLatin1String("fVariantProperties")).toArray();
    // The type, road and place by their ids, else those of the sub-items.
    const auto reference = [&object](qsizetype integer, qsizetype item) {
        // The integer wins when positive: 5 with a nested id of 12 gives 5, and 0 with 12 gives
        // 12. To clear a reference, both must be 0 or less.
        const qint64 id = roadIntegerAt(object, integer);
        return std::max<qint64>(0, id > 0 ? id : roadSubItemId(object, item));
    };
    // Eleven columns pair by position with eleven values. The import key has limit 0 and is stored
    // whole, and coordinates missing from the array are stored as none.
    return storeRoadRow(db, QStringLiteral("tt_road_points"), object,
                        {QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("dbf_import_key"),
                         QStringLiteral("time_zone_adjustment"), QStringLiteral("type_id"), QStringLiteral("road_id"),
                         QStringLiteral("place_id"), QStringLiteral("road_km"), QStringLiteral("latitude"),
                         QStringLiteral("longitude"), QStringLiteral("altitude")},
                        {roadStringAt(object, 0, 50), roadStringAt(object, 1, 500), roadStringAt(object, 2, 0),
                         roadIntegerAt(object, 0), reference(1, 0), reference(2, 1), reference(3, 2),
                         roadIntegerAt(object, 4), roadCoordinateValue(variants.at(0)),
                         roadCoordinateValue(variants.at(1)), roadCoordinateValue(variants.at(2))},
                        nowMs);
}

// Answers whether a row was deleted, so an unknown id gives false, not an error.
bool removeRoadRow(Database &db, const QString &table, qint64 id)
{
    Transaction together(db);
    const bool removed = db.change(QStringLiteral("DELETE FROM %1 WHERE id = ?1").arg(table), {id}) > 0;
    together.commit();
    return removed;
}

// The order must match the SELECT in roadDictionaryProcedure, since the columns are paired by
// position.
QList<ResultColumn> roadDictionaryColumns()
{
    return {{QStringLiteral("ID"), FieldKind::Integer},
            {QStringLiteral("NAME"), FieldKind::String, 80},
            {QStringLiteral("DESCRIPTION"), FieldKind::String, 500},
            {QStringLiteral("READONLY"), FieldKind::Boolean},
            {QStringLiteral("CREATED"), FieldKind::DateTime},
            {QStringLiteral("MODIFIED"), FieldKind::DateTime}};
}

ProcHandler roadDictionaryProcedure(int kind)
{
    return [kind](const ProcCall &call) {
        // The road point types have no kind column; the condition "?1 = ?1" holds for each row and
        // lets both queries take the same single parameter.
        const QString from = kind == RoadPointTypeKind ? QStringLiteral("tt_road_point_types WHERE ?1 = ?1")
                                                       : QStringLiteral("basic_params WHERE kind = ?1");
        // Times are stored in milliseconds; dividing by 1000.0 keeps the fraction, so 1500 is read
        // as 1.5 seconds after the epoch. They are shown in the server's local time, and a time of
        // 0 becomes NULL.
        return ProcResult(tableFromSql(
            call.db,
            QStringLiteral("SELECT id, name, description, readonly,"
                           " CASE WHEN created > 0 THEN strftime('%Y-%m-%d %H:%M:%f', created / 1000.0, 'unixepoch',"
                           " 'localtime') END,"
                           " CASE WHEN modified > 0 THEN strftime('%Y-%m-%d %H:%M:%f', modified / 1000.0, 'unixepoch',"
                           " 'localtime') END FROM %1 ORDER BY id")
                .arg(from),
            {kind}, roadDictionaryColumns()));
    };
}

PagedListDefinition roadsList()
{
    PagedListDefinition list;
    // Left joins keep a road whose category or type is 0 or no longer exists; its name then shows
    // as an empty text.
    list.from = QStringLiteral("tt_roads r LEFT JOIN basic_params c ON c.id = r.category_id"
                               " LEFT JOIN basic_params t ON t.id = r.type_id");
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("r.id"), FieldKind::Integer},
                     {QStringLiteral("RoadNumber"), QStringLiteral("r.no"), FieldKind::String, 8},
                     {QStringLiteral("NAME"), QStringLiteral("r.name"), FieldKind::String, 30},
                     {QStringLiteral("DESCRIPTION"), QStringLiteral("r.description"), FieldKind::String, 400},
                     {QStringLiteral("CATEGORY"), QStringLiteral("COALESCE(c.name, '')"), FieldKind::String, 80},
                     {QStringLiteral("TYPE"), QStringLiteral("COALESCE(t.name, '')"), FieldKind::String, 80}});
    // These names, like the default sort, refer to the output columns defined above and must
    // change along with them.
    list.searchFields = {QStringLiteral("RoadNumber"), QStringLiteral("NAME")};
    list.defaultSort = QStringLiteral("RoadNumber");
    list.key = QStringLiteral("r.id");
    return list;
}

// Answers with either the requested rows or, for a count request, a single column _COUNT built
// from the same list definition.
ProcResult roadPagination(const ProcCall &call)
{
    PagedListRequest request = readPagedListRequest(call.params);
    if (!request.countOnly)
        return ProcResult(pagedListRows(call.db, roadsList(), request, {}));
    const SqlFragment count = pagedListQuery(roadsList(), request, {});
    return ProcResult(tableFromSql(call.db, count.sql, count.params, {{QStringLiteral("_COUNT"), FieldKind::Integer}}));
}

} // namespace

// Has to run after the general GetObject, SetObject and DelObject are registered, because it takes
// hold of the handlers and access rules present at that moment.
void registerRoadMethods(MethodHost &server)
{
    createRoadSchema(server.database());

    // Captured before the name is registered again; looking it up during a call would lead back to
    // the wrapper.
    const MethodHandler getObject = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [getObject](const MethodCall &call) {
        if (!isRoadCall(call) || call.args.size() < 2)
            return getObject(call);
        Database &db = call.server.database();
        const bool road = isRoadClass(call, RoadClass);
        const qint64 id = call.args.at(1).toLongLong();
        const QString table = road ? QStringLiteral("tt_roads") : QStringLiteral("tt_road_points");
        // An unknown id is answered with an empty text. Without this check the builders would
        // return an empty object with id 0. An argument that is not a number is read as 0.
        if (isNull(db.scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?1").arg(table), {id})))
            return resultReply(QString());
        const QJsonObject json = road ? roadJson(db, id) : roadPointJson(call, getObject, id);
        return resultReply(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    });

    for (const char *verb : {"POST", "GET"}) {
        const QString method =
            QLatin1String(verb) == QLatin1String("POST") ? QStringLiteral("SetObject") : QStringLiteral("DelObject");
        // For road classes the rule here replaces the earlier one, it does not add to it. Other
        // classes keep the earlier rule, and where none was set the call is allowed.
        const AccessRule previous = server.methodAccess(verb, method);
        server.setMethodAccess(verb, method, [previous](const MethodCall &call) {
            if (isRoadCall(call))
                return mayChangeRoads(call);
            return !previous || previous(call);
        });
    }
    const MethodHandler setObject = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [setObject](const MethodCall &call) {
        if (!isRoadCall(call))
            return setObject(call);
        Database &db = call.server.database();
        const QJsonObject object = call.bodyObject();
        // Both branches answer with the id of the stored record, which tells the caller the id of
        // a new one.
        return resultReply(isRoadClass(call, RoadClass) ? saveRoad(db, object, call.server.nowMs())
                                                        : saveRoadPoint(db, object, call.server.nowMs()));
    });
    const MethodHandler delObject = server.method("GET", QStringLiteral("DelObject"));
    server.addMethod("GET", QStringLiteral("DelObject"), [delObject](const MethodCall &call) {
        if (!isRoadCall(call) || call.args.size() < 2)
            return delObject(call);
        Database &db = call.server.database();
        const qint64 id = call.args.at(1).toLongLong();
        // Road points are deleted without a look at references, while a road is first checked for
        // points that name it.
        if (isRoadClass(call, RoadPointClass))
            return resultReply(removeRoadRow(db, QStringLiteral("tt_road_points"), id));
        // A road that road points still name stays.
        if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tt_road_points WHERE road_id = ?1"), {id})) > 0)
            return resultReply(false);
        return resultReply(removeRoadRow(db, QStringLiteral("tt_roads"), id));
    });

    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("TT_viewRoadSelect_Pagination"), roadPagination);
    procedures.add(QStringLiteral("TT_RoadCategorySelectAllOrderById"), roadDictionaryProcedure(RoadCategoryKind));
    procedures.add(QStringLiteral("TT_RoadTypeSelectAllOrderById"), roadDictionaryProcedure(RoadTypeKind));
    procedures.add(QStringLiteral("TT_RoadPointTypeSelectAllOrderById"), roadDictionaryProcedure(RoadPointTypeKind));
    // Uses a default request and does not read the call's parameters, unlike the paginated
    // procedure over the same list.
    procedures.add(QStringLiteral("TT_viewRoadSelectAllOrderByRoadNumber"), [](const ProcCall &call) {
        PagedListRequest request;
        return ProcResult(pagedListRows(call.db, roadsList(), request, {}));
    });
    // Type 8 is the "Parking" entry filled in by createRoadSchema. The left join keeps a parking
    // place without a known place, with an empty place name, and equal names are ordered by id.
    procedures.add(QStringLiteral("TT_viewRoadPointSelectAllWhereType8OrderByName"), [](const ProcCall &call) {
        return ProcResult(tableFromSql(
            call.db,
            QStringLiteral("SELECT p.id, p.name, p.description, COALESCE(pl.name, ''), p.latitude, p.longitude"
                           " FROM tt_road_points p LEFT JOIN tt_places pl ON pl.id = p.place_id"
                           " WHERE p.type_id = 8 ORDER BY p.name, p.id"),
            {},
            {{QStringLiteral("ID"), FieldKind::Integer},
             {QStringLiteral("NAME"), FieldKind::String, 50},
             {QStringLiteral("DESCRIPTION"), FieldKind::String, 500},
             {QStringLiteral("PLACE_NAME"), FieldKind::String, 100},
             {QStringLiteral("LATITUDE"), FieldKind::Float},
             {QStringLiteral("LONGITUDE"), FieldKind::Float}}));
    });
}

} // namespace server
