/*
 * Answers the reads and deletions behind editing fare reductions: a reduction with its versions,
 * the reduction groups with their parameters, code clashes and a lookup by value. Settings without
 * a column of their own are read from the JSON object saved with the reduction or the version, by
 * array and index, so those indexes must keep their meaning. Deletions check and delete inside one
 * transaction and throw to refuse, so an answer of 1 means the row is gone. Registration first
 * creates the tables it needs and then wraps the dictionary procedure registered earlier, so it
 * has to run after that one.
 */
#include "server/methods/ReductionEditor.h"

#include "server/base/ServerError.h"
#include "server/methods/FareReductions.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"

namespace server {

namespace {

const QString RoundMethodTable = QStringLiteral("[dbo].[TCK_ReductionRoundMethod]");

// A value of the object JSON the last save of the reduction (r) or the version (v) stored.
QString savedValue(const char *object, const char *array, int index)
{
    // Array fIntegerProperties and index 8 of r.reduction_object become
    // json_extract(r.reduction_object, '$.fIntegerProperties[8]'). Indexes count from zero, and an
    // absent array or element yields NULL instead of an error, so callers choose their own
    // default. The object uses a table alias that the surrounding SELECT has to define.
    return QStringLiteral("json_extract(%1, '$.%2[%3]')").arg(QLatin1String(object), QLatin1String(array)).arg(index);
}

QString savedInteger(const char *array, int index)
{
    // Serves saved flags too, as json_extract turns true into 1 and false into 0; a value that was
    // not saved counts as 0.
    return QStringLiteral("COALESCE(%1, 0)").arg(savedValue("r.reduction_object", array, index));
}

// A service the reduction is valid in travels as the service's id, NULL when it is not.
QString serviceId(int flag, int id)
{
    // With flag 1 and id 2 the column is 2 when the saved flag is true. A false or unsaved flag
    // does not satisfy the WHEN, and a CASE without ELSE then gives NULL.
    return QStringLiteral("CASE WHEN %1 THEN %2 END")
        .arg(savedValue("r.reduction_object", "fBooleanProperties", flag))
        .arg(id);
}

qint64 requiredId(const ProcCall &call, const char *name)
{
    // A missing parameter leaves ok false and is refused like text that is no number. Zero and
    // negative numbers pass, so a caller to whom they mean something special has to test for them
    // itself, as codeClashes does.
    const std::optional<QString> text = call.params.value(QLatin1String(name));
    bool ok = false;
    const qint64 value = text ? text->trimmed().toLongLong(&ok) : 0;
    if (!ok)
        throw ServerError(400, "Bad Request",
                          QStringLiteral("%1: brak liczbowego parametru @%2.").arg(call.name, QLatin1String(name)));
    return value;
}

bool reductionTableExists(Database &db, const char *table)
{
    // Asks SQLite's own catalogue, so that a database in which the table has not been created
    // gives an answer instead of a failing statement.
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"),
                             {QLatin1String(table)}));
}

// The residents' entitlements to the reduction: while there are any, it is in use.
qint64 entitlementsOf(Database &db, qint64 reductionId)
{
    // Without the table nobody can hold the reduction, so it counts as unused. Both CanDelete
    // procedures and reductionDelete rest on this count.
    if (!reductionTableExists(db, "driver_fare_price_reductions"))
        return 0;
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM driver_fare_price_reductions"
                                            " WHERE FarePriceReduction_ID = ?1"),
                             {reductionId}));
}

ProcResult reductionGet(const ProcCall &call)
{
    // The placeholders are filled in two passes: the first arg call takes nine texts for %1 to %9,
    // the second eight for %10 to %17, so a text added in the middle shifts those after it. Times
    // are stored in milliseconds since 1970, hence the division by 1000 before datetime turns them
    // into local time. The LEFT JOIN and the company subqueries keep a reduction without a group
    // or company in the result, with NULL names.
    const QString sql =
        QStringLiteral("SELECT r.id, datetime(r.created / 1000, 'unixepoch', 'localtime'),"
                       " datetime(r.modified / 1000, 'unixepoch', 'localtime'), r.name, r.reduction_code,"
                       " r.reduction_number, r.description, r.document_description, r.company_id,"
                       " (SELECT c.inumber FROM companies AS c WHERE c.id = r.company_id),"
                       " (SELECT c.name FROM companies AS c WHERE c.id = r.company_id), r.group_id, g.name,"
                       " r.legal_basis, %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14,"
                       " %15, %16, COALESCE(%17, '')"
                       " FROM fare_price_reductions AS r LEFT JOIN fare_price_reduction_groups AS g"
                       " ON g.id = r.group_id WHERE r.id = ?1")
            .arg(savedInteger("fIntegerProperties", 8), savedInteger("fIntegerProperties", 9),
                 savedInteger("fIntegerProperties", 10), savedInteger("fIntegerProperties", 11),
                 savedInteger("fIntegerProperties", 12),
                 // A reduction that never went through the editor is sold on every channel.
                 QStringLiteral("COALESCE(%1, 1)").arg(savedValue("r.reduction_object", "fBooleanProperties", 6)),
                 QStringLiteral("COALESCE(%1, 1)").arg(savedValue("r.reduction_object", "fBooleanProperties", 7)),
                 QStringLiteral("COALESCE(%1, 1)").arg(savedValue("r.reduction_object", "fBooleanProperties", 8)),
                 serviceId(0, 1))
            .arg(serviceId(1, 2), serviceId(2, 3), serviceId(3, 4), savedInteger("fIntegerProperties", 0),
                 savedInteger("fIntegerProperties", 1), savedInteger("fBooleanProperties", 5),
                 savedInteger("fBooleanProperties", 4), savedValue("r.reduction_object", "fStringProperties", 4));
    // The fields match the selected columns by position, as the computed expressions carry no
    // name: a column added to the SELECT needs its field at the same place here. An unknown id
    // matches no row.
    return tableFromSql(call.db, sql, {requiredId(call, "id")},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime},
                         {QStringLiteral("Name"), FieldKind::String, 16},
                         {QStringLiteral("ReductionCode"), FieldKind::Integer},
                         {QStringLiteral("ReductionNumber"), FieldKind::Integer},
                         {QStringLiteral("Description"), FieldKind::Memo},
                         {QStringLiteral("DocumentDescription"), FieldKind::String, 100},
                         {QStringLiteral("Company_ID"), FieldKind::Integer},
                         {QStringLiteral("INumber"), FieldKind::String, 20},
                         {QStringLiteral("Company_Name"), FieldKind::String, 200},
                         {QStringLiteral("FarePriceReductionGroup_ID"), FieldKind::Integer},
                         {QStringLiteral("FarePriceReductionGroup_NAME"), FieldKind::String, 200},
                         {QStringLiteral("LegalBasis"), FieldKind::String, 254},
                         {QStringLiteral("LimitDay"), FieldKind::Integer},
                         {QStringLiteral("LimitWeek"), FieldKind::Integer},
                         {QStringLiteral("LimitMonth"), FieldKind::Integer},
                         {QStringLiteral("LimitQuarter"), FieldKind::Integer},
                         {QStringLiteral("LimitYear"), FieldKind::Integer},
                         {QStringLiteral("ActiveBusSale"), FieldKind::Boolean},
                         {QStringLiteral("ActiveKestranoSale"), FieldKind::Boolean},
                         {QStringLiteral("ActiveStationarySale"), FieldKind::Boolean},
                         {QStringLiteral("RideTypeCommunicationZwykla_ID"), FieldKind::Integer},
                         {QStringLiteral("RideTypeCommunicationPrzyspieszona_ID"), FieldKind::Integer},
                         {QStringLiteral("RideTypeCommunicationPospieszna_ID"), FieldKind::Integer},
                         {QStringLiteral("RideTypeCommunicationEkspresowa_ID"), FieldKind::Integer},
                         {QStringLiteral("SumMethodSalesRep"), FieldKind::Integer},
                         {QStringLiteral("PercentToPay"), FieldKind::Integer},
                         {QStringLiteral("NoPlace"), FieldKind::Boolean},
                         {QStringLiteral("SkipReduction"), FieldKind::Boolean},
                         {QStringLiteral("GovOffice"), FieldKind::String, 15}});
}

// A column of the version's ride designation (the calendar's table), empty without one.
QString designationColumn(const char *column)
{
    // The designation is found through the id saved in the version's JSON. Without a saved id the
    // comparison is with NULL, which matches no row, and COALESCE turns the missing result into an
    // empty text.
    return QStringLiteral("COALESCE((SELECT d.%1 FROM tt_ride_designations d WHERE d.id = %2), '')")
        .arg(QLatin1String(column), savedValue("v.version_object", "fIntegerProperties", 7));
}

// The versions' rows: those of one reduction ("v.reduction_id = ?1") or one version ("v.id = ?1").
ProcResult versionRows(const ProcCall &call, const char *condition, qint64 key)
{
    // The condition goes into the text as %3 and must use ?1, to which key is bound; the two
    // callers below pass literals. Versions are ordered by start, and among equal starts those
    // with an end precede an open one, because valid_to IS NULL is 0 for the former and 1 for the
    // latter. CompanyGovOfficeName is answered as an empty text.
    const QString sql =
        QStringLiteral("SELECT v.id, datetime(v.created / 1000, 'unixepoch', 'localtime'),"
                       " datetime(v.modified / 1000, 'unixepoch', 'localtime'), v.valid_from, v.valid_to,"
                       " COALESCE(%1, 0), %4, %5, v.percent, COALESCE(%2, 0), '', m.round5gr, m.round10gr,"
                       " v.round_method_id, m.name, m.readonly, m.description,"
                       " datetime(m.created / 1000, 'unixepoch', 'localtime'),"
                       " datetime(m.modified / 1000, 'unixepoch', 'localtime')"
                       " FROM fare_price_reduction_versions AS v LEFT JOIN reduction_round_methods AS m"
                       " ON m.id = v.round_method_id WHERE %3"
                       " ORDER BY v.valid_from, v.valid_to IS NULL, v.valid_to, v.id")
            .arg(savedValue("v.version_object", "fIntegerProperties", 7),
                 savedValue("v.version_object", "fIntegerProperties", 6), QLatin1String(condition),
                 designationColumn("tag"), designationColumn("name"));
    // These follow the order of the SELECT, in which %4 and %5 stand before %2: the placeholder
    // numbers go by the arg call, not by the columns.
    return tableFromSql(call.db, sql, {key},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime},
                         {QStringLiteral("ValidFrom"), FieldKind::DateTime},
                         {QStringLiteral("ValidTo"), FieldKind::DateTime},
                         {QStringLiteral("RideDesignation_ID"), FieldKind::Integer},
                         {QStringLiteral("Tag"), FieldKind::String, 20},
                         {QStringLiteral("DesignationName"), FieldKind::String, 100},
                         {QStringLiteral("Reduction"), FieldKind::Integer},
                         {QStringLiteral("CompanyGovOffice_ID"), FieldKind::Integer},
                         {QStringLiteral("CompanyGovOfficeName"), FieldKind::String, 200},
                         {QStringLiteral("Round5gr"), FieldKind::Integer},
                         {QStringLiteral("Round10gr"), FieldKind::Integer},
                         {QStringLiteral("ReductionRoundMethod_ID"), FieldKind::Integer},
                         {QStringLiteral("ReductionRoundMethod_Name"), FieldKind::String, 80},
                         {QStringLiteral("ReductionRoundMethod_ReadOnly"), FieldKind::Boolean},
                         {QStringLiteral("ReductionRoundMethod_Description"), FieldKind::Memo},
                         {QStringLiteral("ReductionRoundMethod_Created"), FieldKind::DateTime},
                         {QStringLiteral("ReductionRoundMethod_Modified"), FieldKind::DateTime}});
}

ProcResult versionsGetAll(const ProcCall &call)
{
    return versionRows(call, "v.reduction_id = ?1", requiredId(call, "parentid"));
}

ProcResult versionGet(const ProcCall &call)
{
    return versionRows(call, "v.id = ?1", requiredId(call, "id"));
}

ProcResult groupsSelect(const ProcCall &call)
{
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, name, readonly, description,"
                                       " datetime(created / 1000, 'unixepoch', 'localtime'),"
                                       " datetime(modified / 1000, 'unixepoch', 'localtime')"
                                       " FROM fare_price_reduction_groups ORDER BY id"),
                        {},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("NAME"), FieldKind::String, 200},
                         {QStringLiteral("ReadOnly"), FieldKind::Boolean},
                         {QStringLiteral("Description"), FieldKind::Memo},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

// The parameters of a reduction group the condition picks, with the one id it names.
ProcResult groupParameterRows(const ProcCall &call, const char *condition, const char *idParam)
{
    // The condition ends the statement, so it may bring its own ORDER BY, as the one from
    // groupParameters does. It must use ?1, which is filled with the required id read from
    // idParam.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, name, number, value,"
                                       " datetime(created / 1000, 'unixepoch', 'localtime'),"
                                       " datetime(modified / 1000, 'unixepoch', 'localtime')"
                                       " FROM fare_price_reduction_group_parameters WHERE %1")
                            .arg(QLatin1String(condition)),
                        {requiredId(call, idParam)},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("NAME"), FieldKind::String, 50},
                         {QStringLiteral("Number"), FieldKind::Integer},
                         {QStringLiteral("Value"), FieldKind::String, 21},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

ProcResult groupParameters(const ProcCall &call)
{
    return groupParameterRows(call, "group_id = ?1 ORDER BY number, id", "OwnerId");
}

ProcResult groupParameter(const ProcCall &call)
{
    return groupParameterRows(call, "id = ?1", "ID");
}

// Marked noreturn, so the callers can go on below it knowing their check has passed. Thrown inside
// their Transaction, it leaves before the commit.
[[noreturn]] void refuseReductionDelete(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// The reduction's days are those of its versions: the first start, the last end (none while one
// version is open).
void updateReductionSpan(Database &db, qint64 reductionId)
{
    // With the ends 2023-12-31 and NULL, COUNT(*) is 2 but COUNT(valid_to) is 1, as it skips
    // NULLs, so the CASE yields NULL and the reduction has no end. With both ends set the counts
    // agree and MAX is taken. Without versions the old start is kept while the end becomes NULL.
    // It has to run after the versions have changed, in the same transaction.
    db.query(QStringLiteral("UPDATE fare_price_reductions SET"
                            " valid_from = COALESCE((SELECT MIN(valid_from) FROM fare_price_reduction_versions"
                            " WHERE reduction_id = ?1), valid_from),"
                            " valid_to = (SELECT CASE WHEN COUNT(*) = COUNT(valid_to) THEN MAX(valid_to) END"
                            " FROM fare_price_reduction_versions WHERE reduction_id = ?1) WHERE id = ?1"),
             {reductionId});
}

QString reductionName(Database &db, qint64 id)
{
    // Read for the refusal texts alone, once a refusal is certain.
    return toText(db.scalar(QStringLiteral("SELECT name FROM fare_price_reductions WHERE id = ?1"), {id}));
}

// A reduction goes with its versions and its places in the numbering, unless residents hold it.
ProcResult reductionDelete(const ProcCall &call)
{
    const qint64 id = requiredId(call, "id");
    // Opened before the checks, so that they and the deletions belong to one transaction, and a
    // refusal or a failing statement ends it without a commit.
    Transaction transaction(call.db);
    if (isNull(call.db.scalar(QStringLiteral("SELECT id FROM fare_price_reductions WHERE id = ?1"), {id})))
        refuseReductionDelete(QStringLiteral("Ulga %1 nie istnieje.").arg(id));
    const qint64 holders = entitlementsOf(call.db, id);
    if (holders > 0)
        refuseReductionDelete(QStringLiteral("Nie można usunąć ulgi \"%1\": mają ją przypisaną mieszkańcy (%2).")
                                  .arg(reductionName(call.db, id))
                                  .arg(holders));
    // Versions and numbering refer to the reduction by its id and would stay behind pointing at
    // nothing if just its own row went. The numbering table is not among those created by the
    // schema function below and may be absent, so it is tested for first.
    call.db.query(QStringLiteral("DELETE FROM fare_price_reduction_versions WHERE reduction_id = ?1"), {id});
    if (reductionTableExists(call.db, "fare_price_reduction_numbering"))
        call.db.query(QStringLiteral("DELETE FROM fare_price_reduction_numbering WHERE reduction_id = ?1"), {id});
    call.db.query(QStringLiteral("DELETE FROM fare_price_reductions WHERE id = ?1"), {id});
    transaction.commit();
    return qint64(1);
}

// A version goes unless it is its reduction's last: a reduction always has one.
ProcResult versionDelete(const ProcCall &call)
{
    const qint64 id = requiredId(call, "id");
    Transaction transaction(call.db);
    // The owner is read before the deletion, as afterwards nothing would tell which reduction's
    // span to work out anew.
    const SqlValue owner =
        call.db.scalar(QStringLiteral("SELECT reduction_id FROM fare_price_reduction_versions WHERE id = ?1"), {id});
    if (isNull(owner))
        refuseReductionDelete(QStringLiteral("Wersja ulgi %1 nie istnieje.").arg(id));
    const qint64 reductionId = toInt64(owner);
    // The count includes the version itself: 1 means it is the last one, while 2 lets it go and
    // leaves one.
    if (toInt64(
            call.db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions WHERE reduction_id = ?1"),
                           {reductionId})) <= 1)
        refuseReductionDelete(
            QStringLiteral("Nie można usunąć jedynej wersji ulgi \"%1\".").arg(reductionName(call.db, reductionId)));
    call.db.query(QStringLiteral("DELETE FROM fare_price_reduction_versions WHERE id = ?1"), {id});
    // Runs after the delete, so that the removed version's days no longer count: of versions
    // starting 2020-01-01 and 2024-01-01, removing the first moves the reduction's start to
    // 2024-01-01.
    updateReductionSpan(call.db, reductionId);
    transaction.commit();
    return qint64(1);
}

// A group goes with its parameters, unless it is read-only or reductions still belong to it.
ProcResult groupDelete(const ProcCall &call)
{
    const qint64 id = requiredId(call, "id");
    Transaction transaction(call.db);
    // One query serves three needs: no row means the group is not stored, value 0 is the name for
    // the refusals, and value 1 is the read-only flag.
    const SqlResult group =
        call.db.query(QStringLiteral("SELECT name, readonly FROM fare_price_reduction_groups WHERE id = ?1"), {id});
    if (group.Rows.isEmpty())
        refuseReductionDelete(QStringLiteral("Grupa ulg %1 nie istnieje.").arg(id));
    const QString name = toText(group.Rows.first().value(0));
    if (toInt64(group.Rows.first().value(1)) != 0)
        refuseReductionDelete(QStringLiteral("Grupa ulg \"%1\" jest tylko do odczytu.").arg(name));
    // Reductions point at the group through group_id, so deleting it while the count is above 0
    // would leave them with a group that does not exist. The group's parameters do not hold it
    // back, as they are removed with it.
    const qint64 members =
        toInt64(call.db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions WHERE group_id = ?1"), {id}));
    if (members > 0)
        refuseReductionDelete(
            QStringLiteral("Nie można usunąć grupy ulg \"%1\": należą do niej ulgi (%2).").arg(name).arg(members));
    call.db.query(QStringLiteral("DELETE FROM fare_price_reduction_group_parameters WHERE group_id = ?1"), {id});
    call.db.query(QStringLiteral("DELETE FROM fare_price_reduction_groups WHERE id = ?1"), {id});
    transaction.commit();
    return qint64(1);
}

// The reduction of that name and group with a version of that percentage: of that company when
// one is named, starting that day when one is named; 0 when there is none.
ProcResult reductionIdFromValue(const ProcCall &call)
{
    QString day = call.params.text(QStringLiteral("ValidFrom")).trimmed();
    // The day may come wrapped in single quotes, which are taken off: '2024-01-01' becomes
    // 2024-01-01. A lone quote is both the first and the last character, and the size test keeps
    // it from being cut as a pair.
    if (day.startsWith(QLatin1Char('\'')) && day.endsWith(QLatin1Char('\'')) && day.size() >= 2)
        day = day.mid(1, day.size() - 2);
    // A company of 0 or less and an empty day switch their conditions off, and days are compared
    // by their first ten characters, so a time of day is ignored. A reduction with several
    // matching versions comes up several times, and of several matching reductions the one with
    // the lowest id is answered.
    return toInt64(call.db.scalar(
        QStringLiteral("SELECT r.id FROM fare_price_reductions AS r JOIN fare_price_reduction_versions AS v"
                       " ON v.reduction_id = r.id WHERE r.name = ?1 AND r.group_id = ?2 AND v.percent = ?3"
                       " AND (?4 <= 0 OR r.company_id = ?4) AND (?5 = '' OR substr(v.valid_from, 1, 10) ="
                       " substr(?5, 1, 10)) ORDER BY r.id LIMIT 1"),
        {call.params.text(QStringLiteral("Name")), call.params.integer(QStringLiteral("Group")),
         call.params.integer(QStringLiteral("Value")), call.params.integer(QStringLiteral("CompanyID")), day}));
}

// Narrower than mayUseReductionEditor: a caller who holds just StatutoryReductionsTag may read
// reductions but not delete them.
bool mayChangeReductions(const ProcCall &call)
{
    return callerHolds(call, ReductionsTag);
}

ProcResult roundMethodsAsDictionary(const ProcCall &call)
{
    // Answers BasicParam_GetAll for the rounding methods; the ids are those the versions keep as
    // round_method_id.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, datetime(created / 1000, 'unixepoch', 'localtime'),"
                                       " datetime(modified / 1000, 'unixepoch', 'localtime'), name, description,"
                                       " readonly FROM reduction_round_methods ORDER BY id"),
                        {},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime},
                         {QStringLiteral("NAME"), FieldKind::String, 600},
                         {QStringLiteral("DESCRIPTION"), FieldKind::Memo},
                         {QStringLiteral("READONLY"), FieldKind::Boolean}});
}

ProcResult codeClashes(const ProcCall &call)
{
    const qint64 code = requiredId(call, "ReductionCode");
    // Code 0 does not clash, so several reductions of one company may have it; the company and the
    // reduction's own id are then not even required.
    if (code == 0)
        return qint64(0);
    // The reduction's own id is left out of the count, so keeping its code unchanged is no clash.
    // An id that no row has leaves out nothing, which suits a reduction not stored yet.
    return toInt64(call.db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions WHERE company_id = ?1"
                                                 " AND reduction_code = ?2 AND id <> ?3"),
                                  {requiredId(call, "Company_ID"), code, requiredId(call, "id")}));
}

bool mayUseReductionEditor(const ProcCall &call)
{
    return callerHolds(call, ReductionsTag) || callerHolds(call, StatutoryReductionsTag);
}

void createReductionEditorSchema(Database &db)
{
    // IF NOT EXISTS lets this run at each start without touching stored rows. The key (group_id,
    // number) is what putReductionNumberName replaces by; the parameters table has no such key, so
    // a group may hold several parameters with the same number.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS fare_price_reduction_group_parameters ("
                           " id INTEGER PRIMARY KEY AUTOINCREMENT, group_id INTEGER NOT NULL,"
                           " number INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL, value TEXT NOT NULL DEFAULT '',"
                           " created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0);"
                           "CREATE TABLE IF NOT EXISTS fare_price_reduction_number_names ("
                           " group_id INTEGER NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL,"
                           " PRIMARY KEY (group_id, number))"));
    // The company number the reduction's row carries, as the companies' own methods add it.
    addMissingColumns(db, QStringLiteral("companies"),
                      {{QStringLiteral("inumber"), QStringLiteral("TEXT NOT NULL DEFAULT ''")}});
}

} // namespace

void registerReductionEditorMethods(MethodHost &server)
{
    // Comes before the handlers are added, since reductionGet reads companies.inumber and the
    // group procedures read the parameters table.
    createReductionEditorSchema(server.database());
    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("TCK_FarePriceReduction_Get"), reductionGet, mayUseReductionEditor);
    procedures.add(QStringLiteral("TCK_FarePriceReductionHistory_GetAll"), versionsGetAll, mayUseReductionEditor);
    procedures.add(QStringLiteral("TCK_FarePriceReductionGroup_Select"), groupsSelect, mayUseReductionEditor);
    procedures.add(QStringLiteral("TCK_FarePriceReductionGroupParameterSelectAllWhereGroupID"), groupParameters,
                   mayUseReductionEditor);
    // Both CanDelete names share this handler. It answers the number of entitlements, so 0 is the
    // answer that allows deletion and 3 means three entitlements stand in the way. The id may be
    // spelled Id or id; when neither is there, requiredId refuses and names @id.
    const ProcHandler uses = [](const ProcCall &call) -> ProcResult {
        return entitlementsOf(call.db, requiredId(call, call.params.has(QStringLiteral("Id")) ? "Id" : "id"));
    };
    procedures.add(QStringLiteral("TCK_FarePriceReduction_CanDelete"), uses, mayUseReductionEditor);
    procedures.add(QStringLiteral("TCK_FarePriceAmountReduction_CanDelete"), uses, mayUseReductionEditor);
    procedures.add(QStringLiteral("TCK_FarePriceReduction_CheckReductionCodeForCompany"), codeClashes,
                   mayUseReductionEditor);
    procedures.add(QStringLiteral("TCK_FarePriceReductionHistory_Get"), versionGet, mayUseReductionEditor);
    procedures.add(QStringLiteral("TCK_FarePriceReductionGroupParameterSelectWhereID"), groupParameter,
                   mayUseReductionEditor);
    procedures.add(QStringLiteral("TCK_FarePriceReductionIdFromValue"), reductionIdFromValue, mayUseReductionEditor);
    procedures.add(QStringLiteral("TCK_FarePriceReduction_Delete"), reductionDelete, mayChangeReductions);
    procedures.add(QStringLiteral("TCK_FarePriceReductionHistory_Delete"), versionDelete, mayChangeReductions);
    procedures.add(QStringLiteral("TCK_FarePriceReductionGroupDelete"), groupDelete, mayChangeReductions);

    // The rounding methods are a dictionary of their own: their ids select the rules.
    const ProcHandler dictionary = procedures.handler(QStringLiteral("BasicParam_GetAll"));
    // The earlier handler is fetched before this one is added under the same name, and requests
    // for other tables are passed on to it. Whatever registers the general BasicParam_GetAll
    // therefore has to run before this function, as a handler added later would not be the one
    // captured.
    procedures.add(QStringLiteral("BasicParam_GetAll"), [dictionary](const ProcCall &call) -> ProcResult {
        if (call.params.text(QStringLiteral("tbl")).compare(RoundMethodTable, Qt::CaseInsensitive) == 0)
            return roundMethodsAsDictionary(call);
        // The captured handler is empty when none was registered before; the rounding methods are
        // still answered then, while other tables end in a 500.
        if (!dictionary)
            throw ServerError(500, "Internal Server Error", QStringLiteral("BasicParam_GetAll: brak procedury."));
        return dictionary(call);
    });
}

void putReductionNumberName(MethodHost &server, qint64 groupId, qint64 number, const QString &name)
{
    // A name stored for the same group and number is replaced, as that pair is the table's primary
    // key. The table is created by registerReductionEditorMethods, which has to have run on this
    // database first.
    server.database().query(QStringLiteral("INSERT OR REPLACE INTO fare_price_reduction_number_names (group_id, number,"
                                           " name) VALUES (?1, ?2, ?3)"),
                            {groupId, number, name});
}

qint64 putReductionGroupParameter(MethodHost &server, qint64 groupId, qint64 number, const QString &name,
                                  const QString &value)
{
    // Adds a row at each call, even for a number the group already has; groupParameters then lists
    // both, the lower id first. created and modified share ?5, one time in milliseconds, as the
    // division by 1000 in the reading queries expects.
    return server.database().insert(
        QStringLiteral("INSERT INTO fare_price_reduction_group_parameters (group_id, number, name,"
                       " value, created, modified) VALUES (?1, ?2, ?3, ?4, ?5, ?5)"),
        {groupId, number, name, value, server.nowMs()});
}

} // namespace server
