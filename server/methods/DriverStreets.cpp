/*
 * Maintains the dictionary of streets and their building numbers, and refuses to remove what a
 * resident's address still names. Registration indexes the residents' JSON, then adds procedures
 * that read their parameters from the call and pass the longer writes to the helpers. Replacing a
 * street's numbers, alone or along with the street, ends in writeBuildings, which checks the whole
 * list before its first write and leaves the transaction to its caller. Paging, counting and the
 * bare SQL share one list definition, so they agree on columns and search.
 */
#include "server/methods/DriverStreets.h"

#include "server/base/ServerError.h"
#include "server/lists/PagedList.h"
#include "server/methods/BuildingRows.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Procedures.h"

#include <QHash>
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
// Counted in QString's UTF-16 units. It is both the limit streetName enforces and the width
// PLAN_DriverStreet_WhereID reports; the paged list states its own 100 for the same column, so the
// two have to change together.
constexpr int StreetNameMaxLength = 100;

PagedListDefinition driverStreetsList()
{
    PagedListDefinition list;
    // The left join keeps a street whose place row is gone: it is still listed, with an empty
    // Place, where an inner join would hide it from the list and from the count.
    list.from = QStringLiteral("driver_streets s LEFT JOIN tt_places p ON p.id = s.Place_ID");
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("s.ID"), FieldKind::Integer},
                     {QStringLiteral("Place_ID"), QStringLiteral("s.Place_ID"), FieldKind::Integer},
                     {QStringLiteral("Place"), QStringLiteral("COALESCE(p.name, '')"), FieldKind::String, 100},
                     {QStringLiteral("name"), QStringLiteral("s.NAME"), FieldKind::String, 100}});
    // These are names from the column list above, not SQL expressions, so renaming a column there
    // means renaming it here and in the default sort.
    list.searchFields = {QStringLiteral("name"), QStringLiteral("Place")};
    list.defaultSort = QStringLiteral("Place, name");
    list.key = QStringLiteral("s.ID");
    return list;
}

bool streetExists(Database &db, qint64 id)
{
    // An id of 0 or less is answered without a query; otherwise a null scalar means that no row
    // has the id.
    return id > 0 && !isNull(db.scalar(QStringLiteral("SELECT ID FROM driver_streets WHERE ID = ?1"), {id}));
}

bool placeExists(Database &db, qint64 id)
{
    return id > 0 && !isNull(db.scalar(QStringLiteral("SELECT id FROM tt_places WHERE id = ?1"), {id}));
}

// A street name as stored: trimmed, not blank, within its column's width.
QString streetName(const ProcCall &call)
{
    // Trimming comes before the measuring, so spaces at the ends do not count: 100 letters between
    // two spaces pass, 101 letters are refused.
    const QString name = call.params.text(QStringLiteral("NAME")).trimmed();
    if (name.size() > StreetNameMaxLength)
        throw ServerError(
            400, "Bad Request",
            QStringLiteral("Pole Nazwa ulicy jest za długie (maks. %1 znaków).").arg(StreetNameMaxLength));
    // A blank name comes back as an empty text instead of an error, because the callers answer it
    // differently: the insert with "0", the update with 0 or, when numbers were sent, with a 400.
    return name;
}

// The residents' street and building references, each looked up through an index of its own.
void createAddressReferenceIndexes(Database &db)
{
    std::lock_guard guard(db.lock());
    // The number goes into both the index name and the path: 15 gives person_objects_by_integer_15
    // on $.fIntegerProperties[15]. SQLite uses such an index only when a query repeats its
    // expression and its WHERE condition, so the counts below must keep the same json_extract path
    // and class test.
    for (const int index : {PersonStreetIndex, PersonBuildingIndex, PersonMailStreetIndex, PersonMailBuildingIndex})
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS person_objects_by_integer_%1 ON objects"
                               " (json_extract(json, '$.fIntegerProperties[%1]')) WHERE class = 'person.tperson'")
                    .arg(index));
}

// How many residents' addresses (home or mail) name the building.
qint64 residentsNamingBuilding(Database &db, qint64 buildingId)
{
    // Both positions are tested in one row condition, so a resident whose home and mail addresses
    // name the same building counts once, not twice.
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
        // Read while the row still exists, since the message shows the clerk the number and not
        // its id.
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

// Two numbers of one street that differ only in letter case ("12a" and "12A") are one building
// to a clerk and to an address: the list is refused.
void refuseCaseOnlyDuplicates(const QList<BuildingRow> &rows)
{
    // Maps the case-folded number to the spelling first met, so that the message can quote both.
    // With "12a" followed by "12A" the second row finds the key "12a", the spellings differ, and
    // the text about letter case is chosen; a second "12a" gets the text about a repeated number.
    QHash<QString, QString> seen;
    for (const BuildingRow &row : rows) {
        const QString key = row.number.toCaseFolded();
        const auto found = seen.constFind(key);
        if (found == seen.cend()) {
            seen.insert(key, row.number);
            continue;
        }
        throw ServerError(400, "Bad Request",
                          *found == row.number
                              ? QStringLiteral("Numer budynku %1 występuje na liście ulicy dwa razy. Numery ulicy"
                                               " pozostały bez zmian.")
                                    .arg(row.number)
                              : QStringLiteral("Numery budynku %1 i %2 różnią się tylko wielkością liter, a to jeden"
                                               " budynek. Numery ulicy pozostały bez zmian.")
                                    .arg(*found, row.number));
    }
}

// Makes rows the street's numbers (I="0" inserts, a known id is renamed, the street's ids missing
// from rows go); the caller holds the transaction and has checked that the street exists.
void writeBuildings(Database &db, qint64 streetId, const QList<BuildingRow> &rows)
{
    // The ids the street has now, against which the ids of the list are checked. With own {4, 7,
    // 9} and rows with the ids 7 and 0, kept becomes {7}, 4 and 9 are removed, 7 is updated and
    // one number is inserted. An empty list removes them all.
    QSet<qint64> own;
    for (const SqlRow &row :
         db.query(QStringLiteral("SELECT ID FROM driver_street_buildings WHERE DriverStreet_ID = ?1"), {streetId}).Rows)
        own.insert(toInt64(row.value(0)));
    QSet<qint64> kept;
    for (const BuildingRow &row : rows) {
        if (row.id == 0)
            continue;
        // Without this check the UPDATE below, which goes by ID alone, would rename a number of
        // another street.
        if (!own.contains(row.id))
            throw ServerError(400, "Bad Request",
                              QStringLiteral("Numer budynku %1 (id %2) nie należy do tej ulicy. Numery ulicy"
                                             " pozostały bez zmian.")
                                  .arg(row.number)
                                  .arg(row.id));
        // Two rows with one id would overwrite each other, and the last would win silently.
        if (kept.contains(row.id))
            throw ServerError(400, "Bad Request",
                              QStringLiteral("Numer budynku o id %1 występuje na liście dwa razy. Numery ulicy"
                                             " pozostały bez zmian.")
                                  .arg(row.id));
        kept.insert(row.id);
    }
    // Runs on the list as it will be stored, so a number may move from one id to another as long
    // as the final list holds it once.
    refuseCaseOnlyDuplicates(rows);
    QList<qint64> removed;
    for (const qint64 id : own)
        if (!kept.contains(id))
            removed.append(id);
    // A QSet has no fixed iteration order; sorting makes the refusal name the used number with the
    // lowest id each time the same list is sent.
    std::sort(removed.begin(), removed.end());
    // The last check before the first write: a refusal up to here has changed no building row.
    refuseRemovingUsedBuildings(db, removed);
    for (const qint64 id : removed)
        db.query(QStringLiteral("DELETE FROM driver_street_buildings WHERE ID = ?1"), {id});
    for (const BuildingRow &row : rows) {
        if (row.id == 0)
            db.query(QStringLiteral("INSERT INTO driver_street_buildings (DriverStreet_ID, NUMBER) VALUES (?1, ?2)"),
                     {streetId, row.number});
        else
            db.query(QStringLiteral("UPDATE driver_street_buildings SET NUMBER = ?1 WHERE ID = ?2"),
                     {row.number, row.id});
    }
}

// 1, or 0 for an unknown street.
qint64 replaceBuildings(Database &db, qint64 streetId, const QList<BuildingRow> &rows)
{
    // Opened before the street is looked up, so the check and the writes belong to one
    // transaction. The early return leaves before anything is written, and an exception from
    // writeBuildings skips the commit.
    Transaction together(db);
    if (!streetExists(db, streetId))
        return 0;
    writeBuildings(db, streetId, rows);
    together.commit();
    return 1;
}

// "PLAN_DriverStreet_Update". With "@x" (the rows text; empty: no numbers) the street and its
// numbers are written together or, one of them refused with its reason, neither. Without it the
// numbers stay, and an unknown street, a blank name or an unknown place answer 0.
qint64 updateStreet(const ProcCall &call)
{
    // The name and the rows are read before the transaction starts, so a name that is too long
    // throws here, with or without numbers, and never reaches the checks below.
    const QString name = streetName(call);
    const qint64 id = call.params.integer(QStringLiteral("id"));
    const qint64 place = call.params.integer(QStringLiteral("Place_ID"));
    // The presence of "@x" decides, not its content: an empty "@x" drops the street's numbers, a
    // missing one leaves them alone.
    const bool withNumbers = call.params.has(QStringLiteral("x"));
    const QList<BuildingRow> rows =
        withNumbers ? parseBuildingRows(call.params.text(QStringLiteral("x"))) : QList<BuildingRow>();
    Transaction together(call.db);
    QString refusal;
    // The first failing check gives the reason: an unknown street is reported even if the name is
    // blank too.
    if (!streetExists(call.db, id))
        refusal = QStringLiteral("Nie ma ulicy o identyfikatorze %1 (mogła zostać usunięta).").arg(id);
    else if (name.isEmpty())
        refusal = QStringLiteral("Nazwa ulicy nie może być pusta.");
    else if (!placeExists(call.db, place))
        refusal = QStringLiteral("Nie ma miejscowości o identyfikatorze %1: wybierz miejscowość ulicy.").arg(place);
    if (!refusal.isEmpty()) {
        if (!withNumbers)
            return 0;
        throw ServerError(400, "Bad Request", refusal + QStringLiteral(" Ulica i jej numery pozostały bez zmian."));
    }
    call.db.query(QStringLiteral("UPDATE driver_streets SET Place_ID = ?1, NAME = ?2 WHERE ID = ?3"),
                  {place, name, id});
    // The street's row has already been updated at this point; a refused number throws past the
    // commit, which is why both writes share the transaction.
    if (withNumbers)
        writeBuildings(call.db, id, rows);
    together.commit();
    return 1;
}

qint64 deleteStreet(Database &db, qint64 id)
{
    // Held from the checks to the commit, so that no other thread taking this lock can write
    // between counting the addresses and deleting the street.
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
    // A street in use is refused with a 400 and its count, while an unknown one answers 0.
    if (residents > 0)
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Nie można usunąć ulicy: jest wskazana w adresie %1 %2.")
                              .arg(residents)
                              .arg(residents == 1 ? QStringLiteral("mieszkańca") : QStringLiteral("mieszkańców")));
    // Stands outside the try block: if BEGIN itself fails, there is no transaction of this method
    // to roll back.
    db.exec(QStringLiteral("BEGIN"));
    try {
        // The numbers go before the street they refer to, so no number is left without its street
        // at any step.
        db.query(QStringLiteral("DELETE FROM driver_street_buildings WHERE DriverStreet_ID = ?1"), {id});
        db.query(QStringLiteral("DELETE FROM driver_streets WHERE ID = ?1"), {id});
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Reached on a failing COMMIT as well. The error is thrown on after the rollback, so the
        // caller does not take the deletion for done.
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
    // SQLite cannot index a missing table, so the objects table must exist before these methods
    // are registered.
    createAddressReferenceIndexes(server.database());
    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("PLAN_DriverStreet_WhereID"), [](const ProcCall &call) {
        // The field list follows the order of the SELECT, so a column added to one needs its
        // counterpart at the same position in the other. An unknown id yields no rows.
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
        // Covers both the place check and the insert, so the place cannot be removed between them
        // by a thread that takes this lock.
        std::lock_guard guard(call.db.lock());
        if (name.isEmpty() || !placeExists(call.db, place))
            return ProcResult(QStringLiteral("0"));
        return ProcResult(QString::number(call.db.insert(
            QStringLiteral("INSERT INTO driver_streets (Place_ID, NAME) VALUES (?1, ?2)"), {place, name})));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreet_Update"),
                   [](const ProcCall &call) { return ProcResult(updateStreet(call)); });
    procedures.add(QStringLiteral("PLAN_DriverStreetBuilding_UpdateWhereDriverStreetID"), [](const ProcCall &call) {
        const QList<BuildingRow> rows = parseBuildingRows(call.params.text(QStringLiteral("x")));
        return ProcResult(replaceBuildings(call.db, call.params.integer(QStringLiteral("DriverStreet_ID")), rows));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreetBuilding_DeleteWhereDriverStreetID"), [](const ProcCall &call) {
        // An empty list makes writeBuildings treat all the street's numbers as removed, with the
        // same refusal for those in use.
        return ProcResult(replaceBuildings(call.db, call.params.integer(QStringLiteral("DriverStreet_ID")), {}));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreet_Delete"), [](const ProcCall &call) {
        return ProcResult(deleteStreet(call.db, call.params.integer(QStringLiteral("ID"))));
    });
    procedures.add(QStringLiteral("PLAN_DriverStreet_Pagination"), [](const ProcCall &call) {
        return ProcResult(pagedListRows(call.db, driverStreetsList(), readPagedListRequest(call.params), {}));
    });
    server.addMethod("POST", QStringLiteral("DriverStreetCount"), [](const MethodCall &call) {
        QStringList texts;
        // An item that is not a string becomes an empty text, and a body without "params" gives an
        // empty list.
        for (const QJsonValue &item : call.bodyObject().value(QLatin1String("params")).toArray())
            texts.append(item.toString());
        PagedListRequest request = readPagedListRequest(parseParamArray(texts));
        // Set after the parsing, so these values override any paging the body asked for.
        request.countOnly = true;
        request.rowFrom = 1;
        request.rowTo = -1;
        const ResultTable counted = runPagedList(call.server.database(), driverStreetsList(), request, {});
        return resultReply(counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0)));
    });
}

} // namespace server
