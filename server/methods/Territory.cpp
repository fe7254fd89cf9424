/*
 * Answers reads, saves, lists, counts and stored-procedure calls about a tree of countries,
 * provinces, districts, boroughs and places, with two side tables of types. A static table
 * describes each level's columns and parents, and the generic read and save build their SQL from
 * it, so both depend on the order in which it lists them. A read climbs recursively from a record
 * through its parents. A save checks the body, the parents and, for a place, its whole branch
 * before it opens a transaction and writes. Registration wraps the GetObject and SetObject
 * handlers the host already has, so those must be in place first.
 */
#include "server/methods/Territory.h"

#include "server/base/ServerError.h"
#include "server/lists/PagedList.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/Roads.h"
#include "server/store/ObjectChecks.h"
#include "server/store/ObjectJson.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

// The territorial division's objects, lookups, lists and counts, computed from the tt_* tables.

namespace server {

namespace {

// One level of the division: its table, its strings (column and the program's length limit) and
// its parents (column and level), in the order of the object's arrays.
struct StringColumn
{
    // Put into the SQL text as it stands, so it has to be a constant column name and never
    // something a caller sent.
    const char *column;
    // 0 means no limit. Otherwise a save cuts longer text to this many characters instead of
    // refusing it, and a read reports the number beside the string.
    int length;
};
struct ParentColumn
{
    const char *column;
    // A position in levels(), the same number as the LevelIndex value.
    int level;
};
struct Level
{
    const char *classPath;
    const char *table;
    // In the order of the object's "fStringProperties". The name has to come first, because
    // saveRecord tests entry 0 for being filled in.
    QList<StringColumn> strings;
    // In the order of "fDatabaseItemProperties", both when a record is read and when it is saved.
    QList<ParentColumn> parents;
    // True adds latitude, longitude and altitude to the columns read and written, and one object
    // with the three to "fPersistentProperties".
    bool geoPoint = false;
};

// The values are positions in levels(), so the two must be reordered together: PlaceLevel is 6,
// and levels().at(6) has to be tt_places.
enum LevelIndex
{
    CountryLevel,
    ProvinceLevel,
    DistrictLevel,
    BoroughTypeLevel,
    BoroughLevel,
    PlaceTypeLevel,
    PlaceLevel,
};

const QList<Level> &levels()
{
    // The bare 0 and 1 in the province and district rows are CountryLevel and ProvinceLevel. Each
    // parent stands at a lower position than the level that names it, which is what makes the
    // recursion in recordJson end. The list is built once and stays, so references to its elements
    // remain valid.
    static const QList<Level> all = {
        {"TerritorialDivision.TCountry", "tt_countries", {{"name", 50}, {"symbol", 3}}, {}},
        {"TerritorialDivision.TProvince", "tt_provinces", {{"name", 100}, {"symbol", 0}}, {{"country_id", 0}}},
        {"TerritorialDivision.TDistrict", "tt_districts", {{"name", 100}, {"symbol", 0}}, {{"province_id", 1}}},
        {"TerritorialDivision.TBoroughType", "tt_borough_types", {{"name", 80}}, {}},
        {"TerritorialDivision.TBorough",
         "tt_boroughs",
         {{"name", 100}, {"symbol", 0}},
         {{"district_id", DistrictLevel}, {"type_id", BoroughTypeLevel}}},
        {"TerritorialDivision.TPlaceType", "tt_place_types", {{"name", 80}}, {}},
        {"TerritorialDivision.TPlace",
         "tt_places",
         {{"name", 100}, {"symbol", 20}, {"base_symbol", 20}, {"zip_code", 0}},
         {{"country_id", CountryLevel},
          {"province_id", ProvinceLevel},
          {"district_id", DistrictLevel},
          {"borough_id", BoroughLevel},
          {"type_id", PlaceTypeLevel}},
         true},
    };
    return all;
}

// The level of a class path ("territorialdivision.tplace" in any case); -1 for another class.
int levelOf(const QString &classPath)
{
    // The position found doubles as the LevelIndex value, which is why it is returned rather than
    // the level itself.
    for (qsizetype i = 0; i < levels().size(); ++i)
        if (classPath.compare(QLatin1String(levels().at(i).classPath), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// A call without arguments gives -1 as well, so the handlers treat it like a class of somebody
// else and pass it on.
int levelOfCall(const MethodCall &call)
{
    return call.args.isEmpty() ? -1 : levelOf(call.args.first());
}

// The order is a contract with recordJson, which reads the cells by position: id, created and
// modified at 0 to 2, then strings, parents and coordinates. For a place that makes strings 3 to
// 6, parents 7 to 11 and coordinates 12 to 14.
QString columnList(const Level &level)
{
    QStringList columns{QStringLiteral("id"), QStringLiteral("created"), QStringLiteral("modified")};
    for (const StringColumn &string : level.strings)
        columns.append(QLatin1String(string.column));
    for (const ParentColumn &parent : level.parents)
        columns.append(QLatin1String(parent.column));
    if (level.geoPoint)
        columns << QStringLiteral("latitude") << QStringLiteral("longitude") << QStringLiteral("altitude");
    return columns.join(QLatin1String(", "));
}

// Keeps an unset coordinate apart from a real 0 by answering null for it. A value that is not held
// as a double, such as a whole number, is converted.
QJsonValue coordinate(const SqlValue &value)
{
    if (isNull(value))
        return QJsonValue(QJsonValue::Null);
    if (const double *real = std::get_if<double>(&value))
        return *real;
    return static_cast<double>(toInt64(value));
}

// The records one answer has built already, by level and id: a place names its country four
// times over (itself, its province, district and borough).
using BuiltRecords = QHash<QPair<int, qint64>, QJsonObject>;

// The object JSON of the record `id` of a level, with its parents' records inside; an id the
// table lacks gives the empty record of the level.
QJsonObject recordJson(Database &db, int levelIndex, qint64 id, BuiltRecords &built)
{
    // The key needs the level as well as the id, because ids of different tables overlap: province
    // 3 and district 3 are different records.
    if (const auto found = built.constFind({levelIndex, id}); found != built.cend())
        return *found;
    const Level &level = levels().at(levelIndex);
    // Only names from levels() are written into the statement; the id itself is bound as a
    // parameter.
    const SqlResult rows = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE id = ?1").arg(columnList(level), QLatin1String(level.table)), {id});
    const SqlRow row = rows.Rows.isEmpty() ? SqlRow() : rows.Rows.first();
    // Reading past the end gives an empty value, so a missing record runs through the same steps
    // as a stored one and keeps the same shape: one entry per string column and one per parent.
    const auto cell = [&row](qsizetype i) { return i < row.size() ? row.at(i) : SqlValue(); };
    ObjectArrays arrays;
    // Skips id, created and modified. From here `at` moves on by one cell for each string and
    // parent, so the loops must run in the order columnList() wrote the columns.
    qsizetype at = 3;
    for (const StringColumn &string : level.strings) {
        arrays.stringProperties.append(toText(cell(at++)));
        arrays.stringLengths.append(string.length);
    }
    QJsonArray parents;
    // Each parent is built in full, with its own parents inside. Countries and the two type levels
    // have none, so the descent stops there.
    for (const ParentColumn &parent : level.parents)
        parents.append(recordJson(db, parent.level, toInt64(cell(at++)), built));
    QJsonArray persistents;
    if (level.geoPoint) {
        // Both loops are done, so `at` now stands on the latitude cell.
        persistents.append(QJsonObject{{QStringLiteral("FLatitude"), coordinate(cell(at))},
                                       {QStringLiteral("FLongitude"), coordinate(cell(at + 1))},
                                       {QStringLiteral("FAltitude"), coordinate(cell(at + 2))}});
    }
    // A record that is not in the table is answered with id 0, not with the id that was asked for.
    // A reference to a row that is gone therefore reads like no parent at all.
    QJsonObject json = objectJson(row.isEmpty() ? 0 : id, arrays, toInt64(cell(1)), toInt64(cell(2)));
    json.insert(QStringLiteral("fDatabaseItemProperties"), parents);
    json.insert(QStringLiteral("fPersistentProperties"), persistents);
    // Stored only once the parents are inside, so a later hit in the same answer gets the complete
    // record.
    built.insert({levelIndex, id}, json);
    return json;
}

// The saved object: from JSON text, or from the one form-encoded line the place's save posts.
QJsonObject savedObject(const MethodCall &call)
{
    const QByteArray trimmed = call.body.trimmed();
    // The first byte that is not blank decides. A body starting with "{" is taken as JSON;
    // anything else is decoded first, so "%7B%22FId%22%3A5%7D" becomes {"FId":5}.
    const QByteArray text = trimmed.startsWith('{') ? trimmed : formDecoded(trimmed).toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Text that does not parse gives a null document, so broken JSON ends here just as an array
    // does.
    if (!document.isObject())
        throw ServerError(500, "Internal Server Error", QStringLiteral("SetObject: the body is no object"));
    return document.object();
}

// Anything but a JSON number becomes NULL in the table, which coordinate() later answers as null
// again.
SqlValue coordinateValue(const QJsonValue &value)
{
    return value.isDouble() ? SqlValue(value.toDouble()) : SqlValue();
}

// The id a record names a parent by: none (0) when the parent or its id is missing or null (or -1,
// a type not chosen); an id that is no whole number of 0 or more is refused, so that the record is never stored without
// the parent it was meant to have.
qint64 parentIdOf(const QJsonValue &parent, const QString &column, bool isType)
{
    // QJsonArray::at() answers Undefined past the end, so a body that sends fewer parents than the
    // level has lands here for the rest.
    if (parent.isUndefined() || parent.isNull())
        return 0;
    // A bare number or text is no record: taking it for none would store the record without the
    // parent it was sent with.
    if (!parent.isObject())
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Rekord nadrzędny (%1) nie jest obiektem z identyfikatorem.").arg(column));
    const QJsonValue id = parent.toObject().value(QLatin1String("FId"));
    if (id.isUndefined() || id.isNull())
        return 0;
    // For an id that is no number the fallback -2 lies outside both the -1 case and the accepted
    // range.
    const double number = id.toDouble(-2);
    // A type that is not chosen is the program's -1.
    if (isType && id.isDouble() && number == -1)
        return 0;
    // The upper bound is 2^53 - 1: above it a double no longer holds every whole number, and the
    // cast could name a neighbouring record. So 12 passes, while 12.5, -3 and the text "12" are
    // refused.
    if (!id.isDouble() || number < 0 || number != std::floor(number) || number > 9007199254740991.0)
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Niepoprawny identyfikator rekordu nadrzędnego (%1): %2.")
                              .arg(column, id.isString()   ? QStringLiteral("\"%1\"").arg(id.toString().left(40))
                                           : id.isDouble() ? QString::number(number)
                                                           : QStringLiteral("?")));
    return static_cast<qint64>(number);
}

// A country is known by its name and by its symbol: neither may be another country's.
void refuseDuplicateCountry(Database &db, qint64 id, const QString &name, const QString &symbol)
{
    // The record's own id is left out, so saving a country again under its old name does not clash
    // with itself. An empty symbol is not compared, so several countries may go without one. With
    // more than one match, the lowest id is the one named in the message.
    const SqlValue other = db.scalar(QStringLiteral("SELECT name FROM tt_countries WHERE id <> ?1 AND"
                                                    " (name = ?2 COLLATE TEXT_CI OR (?3 <> '' AND symbol = ?3"
                                                    " COLLATE TEXT_CI)) ORDER BY id LIMIT 1"),
                                     {id, name.trimmed(), symbol.trimmed()});
    if (!isNull(other))
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Kraj o nazwie \"%1\" lub skrócie \"%2\" już istnieje (%3). "
                                         "Nazwa i skrót kraju muszą być unikatowe.")
                              .arg(name.trimmed(), symbol.trimmed(), toText(other)));
}

// One level a place names, checked against the level above it that the place names too.
struct PlaceBranchStep
{
    const char *table;
    // The column of `table` that holds the id of the record's own parent.
    const char *parentColumn;
    const char *what; // "Powiat"
    const char *parentTable;
    const char *parentLocative; // "w województwie"
    const char *parentAccusative;
    // The three parent wordings are grammatical cases of the same Polish word, one for each
    // sentence pattern the refusal can use.
    const char *parentGenitive;
};

// Serves the wording of refusals only. The table name is written into the SQL, so it must be a
// constant, as it is in the branch steps.
QString recordName(Database &db, const char *table, qint64 id)
{
    return toText(db.scalar(QStringLiteral("SELECT name FROM %1 WHERE id = ?1").arg(QLatin1String(table)), {id}));
}

// A place lies in one branch of the division: it names its country, and each lower level it names
// lies in the level above that the place names (its district in its province, ...). Stored
// otherwise it would show under parents it is not in, or, without a country, in no list at all.
// `ids` are the place's parents in the order of its array: country, province, district, borough.
void refuseInconsistentPlace(Database &db, const QList<qint64> &ids)
{
    // value() answers 0 for an index the list lacks, so a short list is refused like a missing
    // country.
    if (ids.value(0) <= 0)
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Miejscowość musi należeć do kraju: wybierz kraj (oraz województwo, powiat"
                                         " i gminę, jeśli są). Miejscowość nie została zapisana."));
    // Entry n compares ids[n + 1] with ids[n]: the first takes the province against the country,
    // the last the borough against the district. The order must follow the place's parents.
    static const PlaceBranchStep steps[] = {
        {"tt_provinces", "country_id", "Województwo", "tt_countries", "w kraju", "kraj", "kraju"},
        {"tt_districts", "province_id", "Powiat", "tt_provinces", "w województwie", "województwo", "województwa"},
        {"tt_boroughs", "district_id", "Gmina", "tt_districts", "w powiecie", "powiat", "powiatu"},
    };
    // A level left out is skipped, but the one below it is still compared with it. A place naming
    // a borough of district 3 and no district compares 3 with 0 and is refused, while a place with
    // only a country passes.
    for (qsizetype level = 1; level <= 3; ++level) {
        const qint64 id = ids.value(level);
        if (id <= 0)
            continue;
        const PlaceBranchStep &step = steps[level - 1];
        const qint64 placeParent = ids.value(level - 1);
        // The row is known to exist by now, since saveRecord looks up every parent before it calls
        // this.
        const qint64 ownParent =
            toInt64(db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?1")
                                  .arg(QLatin1String(step.parentColumn), QLatin1String(step.table)),
                              {id}));
        // Two zeros also agree: a district stored without a province fits a place that names none.
        if (ownParent == placeParent)
            continue;
        // The first half of the message says where the record really lies, the second half what
        // the place claims. Either side may have no parent, and then the genitive form is used.
        const QString lies = ownParent > 0 ? QStringLiteral("leży %1 \"%2\"")
                                                 .arg(QString::fromUtf8(step.parentLocative),
                                                      recordName(db, step.parentTable, ownParent))
                                           : QStringLiteral("nie ma %1").arg(QString::fromUtf8(step.parentGenitive));
        const QString placeHas =
            placeParent > 0
                ? QStringLiteral("a miejscowość ma %1 \"%2\"")
                      .arg(QString::fromUtf8(step.parentAccusative), recordName(db, step.parentTable, placeParent))
                : QStringLiteral("a miejscowość nie ma %1").arg(QString::fromUtf8(step.parentGenitive));
        // The words are decoded as UTF-8, not Latin-1, because they hold Polish letters such as
        // those in "Województwo".
        throw ServerError(400, "Bad Request",
                          QStringLiteral("%1 \"%2\" %3, %4. Miejscowość nie została zapisana.")
                              .arg(QString::fromUtf8(step.what), recordName(db, step.table, id), lies, placeHas));
    }
}

// Saves a new or an existing record and returns its id. The SET list and its values grow side by
// side, and both cases end in the same UPDATE. The checks on parents come before the transaction;
// those that need the record's id come inside it.
qint64 saveRecord(Database &db, int levelIndex, const QJsonObject &object, qint64 nowMs)
{
    const Level &level = levels().at(levelIndex);
    checkSavedObject(QLatin1String(level.classPath), object);
    const QJsonArray strings = object.value(QLatin1String("fStringProperties")).toArray();
    const QJsonArray parents = object.value(QLatin1String("fDatabaseItemProperties")).toArray();
    // Every string column needs an entry, four for a place, but only the first, the name, must be
    // more than blanks. Further entries are ignored.
    if (strings.size() < level.strings.size() || strings.at(0).toString().trimmed().isEmpty())
        throw ServerError(500, "Internal Server Error", QStringLiteral("SetObject: a record needs a name"));
    // The time is value 1, so the strings start at ?2. `values` and the placeholders must stay in
    // step from here to the UPDATE.
    QStringList assignments{QStringLiteral("modified = ?1")};
    QList<SqlValue> values{nowMs};
    // The value is appended before its placeholder is written, so the size of the list is already
    // its number, counted from 1: the first call writes "name = ?2".
    const auto assign = [&assignments, &values](const char *column, const SqlValue &value) {
        values.append(value);
        assignments.append(QStringLiteral("%1 = ?%2").arg(QLatin1String(column)).arg(values.size()));
    };
    for (qsizetype i = 0; i < level.strings.size(); ++i) {
        const StringColumn &string = level.strings.at(i);
        const QString text = strings.at(i).toString();
        // With a limit of 3 the symbol "ABCD" is stored as "ABC"; a limit of 0 stores the text
        // whole.
        assign(string.column, string.length > 0 ? text.left(string.length) : text);
    }
    // Kept in the order of level.parents, which for a place puts country, province, district and
    // borough at 0 to 3, as refuseInconsistentPlace expects. The place type at 4 is not looked at
    // there.
    QList<qint64> parentIds;
    for (qsizetype i = 0; i < level.parents.size(); ++i) {
        const int parentLevel = level.parents.at(i).level;
        // Only the two type levels accept -1 as "not chosen"; for a country or district it is a
        // bad id.
        const qint64 parentId = parentIdOf(parents.at(i), QLatin1String(level.parents.at(i).column),
                                           parentLevel == BoroughTypeLevel || parentLevel == PlaceTypeLevel);
        // A parent is one that is stored: a record under a parent that is not there is lost to
        // every list of the division.
        const char *parentTable = levels().at(level.parents.at(i).level).table;
        if (parentId > 0 &&
            isNull(db.scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?1").arg(QLatin1String(parentTable)),
                             {parentId})))
            throw ServerError(400, "Bad Request",
                              QStringLiteral("Nie ma rekordu nadrzędnego (%1) o identyfikatorze %2.")
                                  .arg(QLatin1String(level.parents.at(i).column))
                                  .arg(parentId));
        // No parent is stored as 0, not as NULL, and the branch check gets the same number.
        assign(level.parents.at(i).column, parentId > 0 ? parentId : 0);
        parentIds.append(parentId > 0 ? parentId : 0);
    }
    // Must wait for the loop to finish, since it compares the parents with one another.
    if (levelIndex == PlaceLevel)
        refuseInconsistentPlace(db, parentIds);
    if (level.geoPoint) {
        // A body without this member ends in an empty object, and all three coordinates are then
        // written as NULL, over any that were stored.
        const QJsonObject point = object.value(QLatin1String("fPersistentProperties")).toArray().at(0).toObject();
        assign("latitude", coordinateValue(point.value(QLatin1String("FLatitude"))));
        assign("longitude", coordinateValue(point.value(QLatin1String("FLongitude"))));
        assign("altitude", coordinateValue(point.value(QLatin1String("FAltitude"))));
    }
    const QString table = QLatin1String(level.table);
    // An FId that is missing or no whole number reads as 0, and so asks for a new record.
    qint64 id = object.value(QLatin1String("FId")).toInteger();
    // Covers the insert, the checks after it and the UPDATE. commit() is reached only when none of
    // them has thrown, so the half-filled row made below is never committed on its own.
    Transaction together(db);
    if (id <= 0) {
        // The row starts with an empty name just to obtain an id; the UPDATE below fills it in.
        // The creation time is set here and nowhere else, so later saves keep it.
        id = db.insert(QStringLiteral("INSERT INTO %1 (name, created) VALUES ('', ?1)").arg(table), {nowMs});
    } else {
        // An UPDATE for an id that is not there would change no row and still answer as if it had
        // saved, so the row is looked up first.
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?1").arg(table), {id})), id);
    }
    // Runs after the insert, because the comparison has to leave out the record's own id, and a
    // new country has none before that. The texts are cut exactly as they are stored; otherwise
    // two long names equal in their first 50 characters would slip past.
    if (levelIndex == CountryLevel)
        refuseDuplicateCountry(db, id, strings.at(0).toString().left(level.strings.at(0).length),
                               strings.at(1).toString().left(level.strings.at(1).length));
    // The id goes last, so its placeholder is the size of the list. For a borough type that gives
    // modified = ?1, name = ?2 and id = ?3.
    values.append(id);
    db.query(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?%3")
                 .arg(table, assignments.join(QLatin1String(", ")))
                 .arg(values.size()),
             values);
    together.commit();
    return id;
}

// Holding any one of the three is enough. The SetObject rule asks this only for classes found in
// levels().
bool maySaveTerritory(const MethodCall &call)
{
    return callerHolds(call, SettingsTag) || callerHolds(call, ResidentsTag) || callerHolds(call, CompaniesTag);
}

// ---- stored functions ----

QString text(const ProcCall &call, const char *name)
{
    // Blanks around a parameter are dropped, so the lookups by name and the parsing of numbers see
    // the bare value.
    return call.params.text(QLatin1String(name)).trimmed();
}

// Text that is no whole number, such as "7a", and a number too large for 64 bits both give 0. The
// queries with "?n <= 0 OR" take that as no restriction.
qint64 number(const ProcCall &call, const char *name)
{
    bool ok = false;
    const qint64 value = text(call, name).toLongLong(&ok);
    return ok ? value : 0;
}

// The first id the query answers, as the text a stored function answers; "0" for none.
QString firstIdText(Database &db, const QString &sql, const QList<SqlValue> &params)
{
    // The ending is simply added, so `sql` must stop at its WHERE clause and must select a column
    // named id; the joins use "AS id" because both of their tables have one. Among several matches
    // the lowest id wins.
    const SqlValue id = db.scalar(sql + QStringLiteral(" ORDER BY id LIMIT 1"), params);
    return QString::number(isNull(id) ? 0 : toInt64(id));
}

// The handler keeps the bare pointer and outlives this call, so `table` has to be a string
// literal.
ProcHandler symbolFromId(const char *table)
{
    return [table](const ProcCall &call) {
        return ProcResult(toText(call.db.scalar(
            QStringLiteral("SELECT symbol FROM %1 WHERE id = ?1").arg(QLatin1String(table)), {number(call, "id")})));
    };
}

// "'dbo'" -> "dbo": a quoted parameter value, inner quotes undoubled.
QString unquoted(const QString &value)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // 'a''b' becomes a'b, and text without quotes around it is returned unchanged.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        return value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return value;
}

// The records a table's rows are referred to by: (table, column) pairs.
struct Referrers
{
    const char *name;  // the table as the program names it
    const char *table; // ours
    QList<QPair<const char *, const char *>> referrers;
};

const QList<Referrers> &deletableTables()
{
    // A new column that points at one of these tables needs its pair here, or canDelete will
    // answer "1" for records still named through it. Tables that are not listed are always
    // answered "0".
    static const QList<Referrers> all = {
        {"TT_Country", "tt_countries", {{"tt_provinces", "country_id"}, {"tt_places", "country_id"}}},
        {"TT_Province", "tt_provinces", {{"tt_districts", "province_id"}, {"tt_places", "province_id"}}},
        {"TT_District", "tt_districts", {{"tt_boroughs", "district_id"}, {"tt_places", "district_id"}}},
        {"TT_Community", "tt_boroughs", {{"tt_places", "borough_id"}}},
        // Residents name their place (and their mail's) in their record, companies and others in
        // their addresses; streets and road points lie in it.
        {"TT_Place",
         "tt_places",
         {{"addresses", "place_id"},
          {"driver_streets", "Place_ID"},
          {"tt_road_points", "place_id"},
          {"persons", "Place_ID"},
          {"persons", "MailPlace_ID"}}},
    };
    return all;
}

// Answers "1" only when the schema is dbo, the table is listed, the record exists and no referring
// row names it. It deletes nothing itself.
QString canDelete(const ProcCall &call)
{
    if (unquoted(text(call, "TableSchema")).compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("0");
    const QString table = unquoted(text(call, "TableName"));
    const qint64 id = number(call, "id");
    for (const Referrers &candidate : deletableTables()) {
        if (table.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) != 0)
            continue;
        // An id that is not in the table gets the same "0" as a record in use.
        if (isNull(call.db.scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?1").arg(QLatin1String(candidate.table)),
                                  {id})))
            return QStringLiteral("0");
        // Each table is looked up in sqlite_master first, because selecting from one that does not
        // exist is an SQL error, not an empty result. One referring row is enough to stop the
        // search.
        for (const auto &[referrer, column] : candidate.referrers) {
            // A table this server has not made (its methods are not part of it) names nothing.
            if (isNull(call.db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"),
                                      {QString::fromLatin1(referrer)})))
                continue;
            const SqlValue used = call.db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 LIMIT 1")
                                                     .arg(QLatin1String(referrer), QLatin1String(column)),
                                                 {id});
            if (!isNull(used))
                return QStringLiteral("0");
        }
        return QStringLiteral("1");
    }
    return QStringLiteral("0");
}

// ---- lists and counts ----

// The one parameter of a list method's {"params":{"params":["@key=value"]}}.
ParamList listParams(const MethodCall &call)
{
    // A missing or wrongly typed member turns into an empty object or array on the way down, so a
    // body without parameters gives an empty list and no error.
    const QJsonArray items =
        call.bodyObject().value(QLatin1String("params")).toObject().value(QLatin1String("params")).toArray();
    QStringList texts;
    for (const QJsonValue &item : items)
        texts.append(item.toString());
    return parseParamArray(texts);
}

struct ListMethod
{
    const char *name;
    const char *parentKey; // nullptr: every row
    const char *sql;       // selects ID, NAME, SYMBOL (, TYPE_NAME); "?1" the parent id when there is one
    // Tied to the selected values by position: the COALESCE expressions carry no alias, so the
    // order here must be that of the SQL.
    QList<ResultColumn> columns;
};

// Shared by the lists below. The borough list appends its type name as a fourth column.
QList<ResultColumn> idNameSymbol()
{
    return {{QStringLiteral("ID"), FieldKind::Integer},
            {QStringLiteral("NAME"), FieldKind::String, 100},
            {QStringLiteral("SYMBOL"), FieldKind::String, 20}};
}

// The parent lists share one convention: "?1 = 0" lists every row, any other value only that
// parent's children. The key is the program's name for the parent and may differ from the column,
// as community_id does from borough_id.
const QList<ListMethod> &listMethods()
{
    static const QList<ListMethod> all = {
        {"GetCountrySelectAllOrderByNameSymbol", nullptr,
         "SELECT id, name, symbol FROM tt_countries ORDER BY name, symbol, id", idNameSymbol()},
        {"GetCountryProvince", "country_id",
         "SELECT id, name, symbol FROM tt_provinces WHERE (?1 = 0 OR country_id = ?1)"
         " ORDER BY name, id",
         idNameSymbol()},
        {"GetProvinceDistrict", "province_id",
         "SELECT id, name, symbol FROM tt_districts WHERE (?1 = 0 OR province_id = ?1) ORDER BY name, id",
         idNameSymbol()},
        {"GetDistrictCommunity", "district_id",
         "SELECT b.id, b.name, b.symbol, COALESCE(t.name, '') FROM tt_boroughs b"
         " LEFT JOIN tt_borough_types t ON t.id = b.type_id WHERE (?1 = 0 OR b.district_id = ?1) ORDER BY b.name, b.id",
         idNameSymbol() + QList<ResultColumn>{{QStringLiteral("TYPE_NAME"), FieldKind::String, 80}}},
        {"GetCommunityPlace", "community_id",
         "SELECT id, name, symbol FROM tt_places WHERE (?1 = 0 OR borough_id = ?1) ORDER BY name, id", idNameSymbol()},
    };
    return all;
}

Reply listReply(const MethodCall &call, const ListMethod &method)
{
    QList<SqlValue> params;
    // A method without a parent key has no "?1" in its SQL, so it must not be given a value to
    // bind.
    if (method.parentKey) {
        bool ok = false;
        const qint64 parent = listParams(call).text(QLatin1String(method.parentKey)).trimmed().toLongLong(&ok);
        // A missing, unreadable or negative parent becomes 0, which the SQL takes as every row.
        params.append(ok && parent > 0 ? parent : 0);
    }
    return dataSetReply(call,
                        tableFromSql(call.server.database(), QString::fromLatin1(method.sql), params, method.columns));
}

// Describes the place list for both place search procedures and for PlaceCount, so all three
// search and filter alike. The joins are LEFT joins, which keeps a place without a type or a
// borough in the list with empty names. The borough's type hangs on the joined borough, so that
// join has to come first.
PagedListDefinition placesList()
{
    PagedListDefinition list;
    list.from = QStringLiteral(
        "tt_places p LEFT JOIN tt_place_types t ON t.id = p.type_id LEFT JOIN tt_boroughs b ON b.id = p.borough_id"
        " LEFT JOIN tt_borough_types bt ON bt.id = b.type_id LEFT JOIN tt_districts d ON d.id = p.district_id LEFT "
        "JOIN tt_provinces v ON v.id = p.province_id"
        " LEFT JOIN tt_countries c ON c.id = p.country_id");
    // Each entry pairs the name a caller uses with the SQL expression behind it. The expressions
    // use the aliases of the FROM text above, so the two must change together.
    list.columns = ListColumns(
        {{QStringLiteral("ID"), QStringLiteral("p.id"), FieldKind::Integer},
         {QStringLiteral("NAME"), QStringLiteral("p.name"), FieldKind::String, 100},
         {QStringLiteral("SYMBOL"), QStringLiteral("p.symbol"), FieldKind::String, 20},
         {QStringLiteral("ZIPCODE"), QStringLiteral("p.zip_code"), FieldKind::String, 10},
         {QStringLiteral("PLACETYPE"), QStringLiteral("COALESCE(t.name, '')"), FieldKind::String, 80},
         {QStringLiteral("COMMUNITY"), QStringLiteral("COALESCE(b.name, '')"), FieldKind::String, 100},
         {QStringLiteral("DISTRICT"), QStringLiteral("COALESCE(d.name, '')"), FieldKind::String, 100},
         {QStringLiteral("PROVINCE"), QStringLiteral("COALESCE(v.name, '')"), FieldKind::String, 100},
         {QStringLiteral("COUNTRY"), QStringLiteral("COALESCE(c.name, '')"), FieldKind::String, 50},
         // The same under the names of the place pickers' columns.
         {QStringLiteral("COMMUNITY_TYPE_NAME"), QStringLiteral("COALESCE(bt.name, '')"), FieldKind::String, 80},
         {QStringLiteral("COMMUNITY_NAME"), QStringLiteral("COALESCE(b.name, '')"), FieldKind::String, 100},
         {QStringLiteral("DISTRICT_NAME"), QStringLiteral("COALESCE(d.name, '')"), FieldKind::String, 100},
         {QStringLiteral("PROVINCE_NAME"), QStringLiteral("COALESCE(v.name, '')"), FieldKind::String, 100},
         {QStringLiteral("PostCode"), QStringLiteral("p.zip_code"), FieldKind::String, 10},
         {QStringLiteral("COUNTRY_NAME"), QStringLiteral("COALESCE(c.name, '')"), FieldKind::String, 50}});
    // Postal codes are searched along with names, which is why placeRequest() puts the hyphen into
    // a bare five-digit search.
    list.searchFields = {QStringLiteral("NAME"), QStringLiteral("ZIPCODE")};
    // The order taken when the request names none; the unpaged search clears its sorting to get
    // it.
    list.defaultSort = QStringLiteral("NAME");
    list.key = QStringLiteral("p.id");
    return list;
}

// Used for BoroughCount alone here, so its columns matter for what a count can search and filter
// by.
PagedListDefinition boroughsList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("tt_boroughs b LEFT JOIN tt_borough_types t ON t.id = b.type_id"
                               " LEFT JOIN tt_districts d ON d.id = b.district_id");
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("b.id"), FieldKind::Integer},
                     {QStringLiteral("NAME"), QStringLiteral("b.name"), FieldKind::String, 100},
                     {QStringLiteral("SYMBOL"), QStringLiteral("b.symbol"), FieldKind::String, 20},
                     {QStringLiteral("TYPE_NAME"), QStringLiteral("COALESCE(t.name, '')"), FieldKind::String, 80},
                     {QStringLiteral("DISTRICT"), QStringLiteral("COALESCE(d.name, '')"), FieldKind::String, 100}});
    list.searchFields = {QStringLiteral("NAME")};
    list.defaultSort = QStringLiteral("NAME");
    list.key = QStringLiteral("b.id");
    return list;
}

// A place search of five digits is a postal code written without its hyphen.
PagedListRequest placeRequest(const ParamList &params)
{
    // "00950" becomes "00-950". Any other search is left as it was sent, blanks included, since
    // the trimmed copy serves only the test and the rewriting.
    PagedListRequest request = readPagedListRequest(params);
    const QString search = request.search.trimmed();
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
    if (fiveDigits.match(search).hasMatch())
        request.search = search.left(2) + QLatin1Char('-') + search.mid(2);
    return request;
}

// Gives the plain reading the exact signature countMethod() takes, so that it can stand where
// placeRequest stands.
PagedListRequest plainRequest(const ParamList &params)
{
    return readPagedListRequest(params);
}

// A count method: the rows of the list its search and filter select.
MethodHandler countMethod(PagedListDefinition (*list)(), PagedListRequest (*read)(const ParamList &))
{
    // The handler keeps two plain function pointers and builds the definition anew on each call,
    // so nothing is shared between calls.
    return [list, read](const MethodCall &call) {
        QStringList texts;
        // Here the list sits directly under "params", one level higher than where listParams()
        // looks for it.
        for (const QJsonValue &item : call.bodyObject().value(QLatin1String("params")).toArray())
            texts.append(item.toString());
        PagedListRequest request = read(parseParamArray(texts));
        request.countOnly = true;
        // From 1 to -1 is the whole result. It replaces any page the body asked for, so the count
        // does not depend on paging.
        request.rowFrom = 1;
        request.rowTo = -1;
        const ResultTable counted = runPagedList(call.server.database(), list(), request, {});
        // The count is the first cell of the first row; no row at all counts as 0.
        return resultReply(counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0)));
    };
}

} // namespace

QString formDecoded(const QByteArray &body)
{
    // Plus signs must turn into blanks before the percent codes are decoded, or a plus sent as
    // "%2B" would be lost too: "a+b%2Bc" has to give "a b+c".
    QByteArray bytes = body;
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

void registerTerritoryMethods(MethodHost &server)
{
    // Fetched before the new handler goes in under the same name, so that the lambda holds the
    // earlier one and does not call itself.
    const MethodHandler getObject = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [getObject](const MethodCall &call) {
        const int level = levelOfCall(call);
        // Another class, or a call that names no id, goes to the earlier handler unchanged.
        if (level < 0 || call.args.size() < 2)
            return getObject(call);
        Database &db = call.server.database();
        const qint64 id = call.args.at(1).toLongLong();
        const QString table = QLatin1String(levels().at(level).table);
        // Tested here because recordJson() would answer an unknown id with an empty record, while
        // the caller is to get an empty text.
        if (isNull(db.scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?1").arg(table), {id})))
            return resultReply(QString());
        // Lives for one answer only, so a record saved in between is read afresh the next time.
        BuiltRecords built;
        return resultReply(
            QString::fromUtf8(QJsonDocument(recordJson(db, level, id, built)).toJson(QJsonDocument::Compact)));
    });
    // Wrapped like the handler: the levels here get their own rule, and every other class keeps
    // the earlier one. Where no earlier rule was set, those other classes are allowed.
    const AccessRule previousAccess = server.methodAccess("POST", QStringLiteral("SetObject"));
    server.setMethodAccess("POST", QStringLiteral("SetObject"), [previousAccess](const MethodCall &call) {
        if (levelOfCall(call) >= 0)
            return maySaveTerritory(call);
        return !previousAccess || previousAccess(call);
    });
    const MethodHandler setObject = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [setObject](const MethodCall &call) {
        const int level = levelOfCall(call);
        if (level < 0)
            return setObject(call);
        // The answer is the record's id, which is how the caller learns the id of a new record.
        return resultReply(saveRecord(call.server.database(), level, savedObject(call), call.server.nowMs()));
    });

    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("TT_CountrySymbolFromId"), symbolFromId("tt_countries"));
    procedures.add(QStringLiteral("TT_ProvinceSymbolFromId"), symbolFromId("tt_provinces"));
    procedures.add(QStringLiteral("TT_DistrictSymbolFromId"), symbolFromId("tt_districts"));
    // What the program calls a community is a borough in the tables; the same holds for the
    // community parameters below.
    procedures.add(QStringLiteral("TT_CommunitySymbolFromId"), symbolFromId("tt_boroughs"));
    procedures.add(QStringLiteral("TT_PlaceSymbolFromId"), symbolFromId("tt_places"));
    // The inner join means that a province without a stored country is never found, whatever its
    // name.
    procedures.add(QStringLiteral("TT_ProvinceIdFromNameAndCountrySymbol"), [](const ProcCall &call) {
        return ProcResult(firstIdText(call.db,
                                      QStringLiteral("SELECT p.id AS id FROM tt_provinces p JOIN tt_countries c"
                                                     " ON c.id = p.country_id WHERE p.name = ?1 COLLATE TEXT_CI"
                                                     " AND c.symbol = ?2 COLLATE TEXT_CI"),
                                      {text(call, "name"), text(call, "country_symbol")}));
    });
    // The province is not optional here: without one the number is 0, which matches only districts
    // stored without a province.
    procedures.add(QStringLiteral("TT_DistrictIdFromNameAndProvinceId"), [](const ProcCall &call) {
        return ProcResult(firstIdText(
            call.db, QStringLiteral("SELECT id FROM tt_districts WHERE name = ?1 COLLATE TEXT_CI AND province_id = ?2"),
            {text(call, "name"), number(call, "province_id")}));
    });
    // The type narrows the search only when it is above 0, while the district must always match.
    procedures.add(QStringLiteral("TT_CommunityIdFromNameTypeAndDistrictId"), [](const ProcCall &call) {
        return ProcResult(firstIdText(call.db,
                                      QStringLiteral("SELECT id FROM tt_boroughs WHERE name = ?1 COLLATE TEXT_CI"
                                                     " AND district_id = ?2 AND (?3 <= 0 OR type_id = ?3)"),
                                      {text(call, "name"), number(call, "district_id"), number(call, "type_id")}));
    });
    // The country narrows the search only when its symbol is given. The LEFT join lets a place
    // without a country be found when it is not. Places with no symbol are kept out, or an empty
    // parameter would match the first of them.
    procedures.add(QStringLiteral("TT_PlaceIdFromSymbol"), [](const ProcCall &call) {
        return ProcResult(firstIdText(call.db,
                                      QStringLiteral("SELECT p.id AS id FROM tt_places p LEFT JOIN tt_countries c"
                                                     " ON c.id = p.country_id WHERE p.symbol = ?1 AND p.symbol <> ''"
                                                     " AND (?2 = '' OR c.symbol = ?2 COLLATE TEXT_CI)"),
                                      {text(call, "symbol"), text(call, "CountrySymbol")}));
    });
    // Both values must be filled in and match: the tests against '' keep places without a code
    // from answering an empty parameter.
    procedures.add(QStringLiteral("TT_Place_IdFromPostalCodeAndName"), [](const ProcCall &call) {
        return ProcResult(firstIdText(call.db,
                                      QStringLiteral("SELECT id FROM tt_places WHERE zip_code = ?1 AND zip_code <> ''"
                                                     " AND name = ?2 COLLATE TEXT_CI AND name <> ''"),
                                      {text(call, "postalcode"), text(call, "name")}));
    });
    // Only the name is required. Every id of 0 or less drops its own condition, so a name alone
    // gives the lowest id among all places of that name.
    procedures.add(QStringLiteral("TT_Place_IdFromNameTypeAndTerritorialDivision"), [](const ProcCall &call) {
        return ProcResult(
            firstIdText(call.db,
                        QStringLiteral("SELECT id FROM tt_places WHERE name = ?1 COLLATE TEXT_CI AND name <> ''"
                                       " AND (?2 <= 0 OR type_id = ?2) AND (?3 <= 0 OR country_id = ?3)"
                                       " AND (?4 <= 0 OR province_id = ?4) AND (?5 <= 0 OR district_id = ?5)"
                                       " AND (?6 <= 0 OR borough_id = ?6)"),
                        {text(call, "name"), number(call, "type_id"), number(call, "country_id"),
                         number(call, "province_id"), number(call, "district_id"), number(call, "community_id")}));
    });
    procedures.add(QStringLiteral("ADMIN_RECORD_CanDelete"),
                   [](const ProcCall &call) { return ProcResult(canDelete(call)); });
    procedures.add(QStringLiteral("TT_viewPlaceSelectSearchLikeOrderByPagination"), [](const ProcCall &call) {
        return ProcResult(pagedListRows(call.db, placesList(), placeRequest(call.params), {}));
    });
    // The places a search finds, all of them, by name.
    procedures.add(QStringLiteral("TT_viewPlaceSelectSearchLikeOrderBy"), [](const ProcCall &call) {
        // Reads the request like the paged search, then overrides the page and the sorting,
        // whatever the caller sent for them.
        PagedListRequest request = placeRequest(call.params);
        request.rowFrom = 1;
        request.rowTo = -1;
        request.sortBy.clear();
        return ProcResult(pagedListRows(call.db, placesList(), request, {}));
    });

    // The parent lists of the division's editors and the two type lists, every row by name.
    const auto allRows = [&procedures](const char *aName, const char *aSql, QList<ResultColumn> aColumns) {
        // The text and the columns are copied into the handler, which is called long after this
        // helper and its arguments are gone.
        const QString sql = QString::fromUtf8(aSql);
        procedures.add(QLatin1String(aName), [sql, aColumns](const ProcCall &call) {
            return ProcResult(tableFromSql(call.db, sql, {}, aColumns));
        });
    };
    const ResultColumn id{QStringLiteral("ID"), FieldKind::Integer};
    const ResultColumn name{QStringLiteral("NAME"), FieldKind::String, 100};
    const ResultColumn symbol{QStringLiteral("SYMBOL"), FieldKind::String, 20};
    // The id as the last sort key gives rows of equal name a fixed order, here and in the lists
    // below.
    allRows("TT_viewCountrySelectAll", "SELECT id, name, symbol FROM tt_countries ORDER BY name, id",
            {id, name, symbol});
    // The LEFT join keeps a province without a country in the list, with an empty country name.
    allRows("TT_viewProvinceSelectAll",
            "SELECT v.id, v.name, v.symbol, COALESCE(c.name, '') FROM tt_provinces v"
            " LEFT JOIN tt_countries c ON c.id = v.country_id ORDER BY v.name, v.id",
            {id, name, symbol, {QStringLiteral("COUNTRY_NAME"), FieldKind::String, 50}});
    allRows("TT_viewDistrictSelectAll",
            "SELECT d.id, d.name, d.symbol, COALESCE(v.name, '') FROM tt_districts d"
            " LEFT JOIN tt_provinces v ON v.id = d.province_id ORDER BY d.name, d.id",
            {id, name, symbol, {QStringLiteral("PROVINCE_NAME"), FieldKind::String, 100}});
    allRows("TT_viewCommunitySelectAll",
            "SELECT b.id, b.name, b.symbol, COALESCE(d.name, ''), COALESCE(t.name, '') FROM tt_boroughs b"
            " LEFT JOIN tt_districts d ON d.id = b.district_id LEFT JOIN tt_borough_types t ON t.id = b.type_id"
            " ORDER BY b.name, b.id",
            {id,
             name,
             symbol,
             {QStringLiteral("DISTRICT_NAME"), FieldKind::String, 100},
             {QStringLiteral("TYPE_NAME"), FieldKind::String, 80}});
    // Type names are limited to 80 characters, so the shared NAME column of 100 is not used for
    // them.
    allRows("TT_CommunityTypeSelectAll", "SELECT id, name FROM tt_borough_types ORDER BY name, id",
            {id, {QStringLiteral("NAME"), FieldKind::String, 80}});
    allRows("TT_PlaceTypeSelectAll", "SELECT id, name FROM tt_place_types ORDER BY name, id",
            {id, {QStringLiteral("NAME"), FieldKind::String, 80}});

    // The handler holds a reference to the list's element, which is sound only because
    // listMethods() keeps its list in a static variable.
    for (const ListMethod &method : listMethods())
        server.addMethod("POST", QLatin1String(method.name),
                         [&method](const MethodCall &call) { return listReply(call, method); });
    // Shares both the list and the request reading with the place search, so a code typed as
    // "00950" counts the same places the search shows.
    server.addMethod("POST", QStringLiteral("PlaceCount"), countMethod(placesList, placeRequest));
    server.addMethod("POST", QStringLiteral("BoroughCount"), countMethod(boroughsList, plainRequest));
    // Addresses and roads are registered from here as well, so a caller of this function gets them
    // without a call of its own.
    registerAddressMethods(server);
    registerRoadMethods(server);
}

} // namespace server
