/*
 * Keeps report types and report definitions in two SQL tables and serves the calls that read,
 * save, list and delete them. Registration wraps the general GetObject and DelObject handlers:
 * calls for the two classes are answered from these tables, and other calls pass on to the handler
 * found before. Saved objects arrive as JSON whose values sit at fixed array positions, so the
 * readers and the setters must agree on those positions. The layout bytes travel apart from the
 * object, as "0x" text. The same registration also sets up the citizen printouts, the issued cards
 * report and the report results.
 */
#include "server/methods/ReportDefs.h"

#include "server/base/ServerError.h"
#include "server/store/ObjectChecks.h"
#include "server/methods/CitizenPrintouts.h"
#include "server/methods/IssuedCardsReport.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PagedListMethods.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "server/methods/ReportResults.h"
#include "server/store/ObjectJson.h"
#include "server/store/ResultTable.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace server {

namespace {

const QString ReportTypeClass = QStringLiteral("ReportTypeClasses.TReportType");
const QString ReportDefClass = QStringLiteral("ReportDefClasses.TReportDef");

// Runs at registration and again in putReportType and putReportDef, so seeding works on a database
// where nothing is registered yet. IF NOT EXISTS makes the repeat harmless, but it also means that
// a column added here does not reach a table that already exists.
void createReportDefTables(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS report_types (ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL "
                           "DEFAULT '', CREATED INTEGER NOT NULL DEFAULT 0, MODIFIED INTEGER NOT NULL DEFAULT 0)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS report_defs (ID INTEGER PRIMARY KEY, ReportType_ID INTEGER NOT "
                           "NULL DEFAULT 0, Name TEXT NOT NULL DEFAULT '', Description TEXT NOT NULL DEFAULT '', "
                           "SQLProcName TEXT NOT NULL DEFAULT '', PrintLayout TEXT NOT NULL DEFAULT '', Layout BLOB, "
                           "CREATED INTEGER NOT NULL DEFAULT 0, MODIFIED INTEGER NOT NULL DEFAULT 0)"));
}

// The wider of the two access rules: it covers GetObject for both classes and
// ReportDefPrintLayout, because a clerk who prints from the resident desk needs the definition and
// its layout but not the right to change them.
bool mayReadReports(const MethodCall &call)
{
    return callerHolds(call, ReportGeneratorTag) || callerHolds(call, ResidentsTag);
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Gives nullopt for an id without a row, which GetObject turns into an empty text and
// readReportDef into an empty element.
std::optional<QJsonObject> readReportType(Database &db, qint64 id)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT NAME, CREATED, MODIFIED FROM report_types WHERE ID = ?1"), {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    ObjectArrays arrays;
    // The name is string 0 here and setReportType reads it back from index 0. The length 100
    // repeats the cut made on saving, so the two numbers must change together.
    arrays.stringProperties = {toText(row.value(0))};
    arrays.stringLengths = {100};
    QJsonObject object = objectJson(id, arrays, toInt64(row.value(1)), toInt64(row.value(2)));
    object.insert(QStringLiteral("FWizardAsWindow"), false);
    return object;
}

// Builds the object from the row without the Layout column, so opening a definition does not load
// its bytes; ReportDefPrintLayout fetches those.
std::optional<QJsonObject> readReportDef(Database &db, qint64 id)
{
    const SqlResult rows = db.query(QStringLiteral("SELECT ReportType_ID, Name, Description, SQLProcName, PrintLayout, "
                                                   "CREATED, MODIFIED FROM report_defs WHERE ID = ?1"),
                                    {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    const qint64 typeId = toInt64(row.value(0));
    ObjectArrays arrays;
    arrays.integerProperties = {typeId};
    // The order is Name, Description, SQLProcName, PrintLayout, and setReportDef reads the same
    // indexes 0 to 3. The lengths below run parallel to it: 200, 1000 and 200 match the cuts made
    // on saving, and PrintLayout, saved without a cut, has 0.
    arrays.stringProperties = {toText(row.value(1)), toText(row.value(2)), toText(row.value(3)), toText(row.value(4))};
    arrays.stringLengths = {200, 1000, 200, 0};
    QJsonObject object = objectJson(id, arrays, toInt64(row.value(5)), toInt64(row.value(6)));
    object.insert(QStringLiteral("FWizardAsWindow"), false);
    // The type travels as its own object JSON text, an empty text when it is gone.
    const std::optional<QJsonObject> type = readReportType(db, typeId);
    object.insert(QStringLiteral("fDatabaseItemProperties"), QJsonArray{type ? compact(*type) : QString()});
    object.insert(QStringLiteral("fDatabaseItemFree"), QJsonArray{true});
    return object;
}

// Yields an empty string when the array is missing or too short, since QJsonArray::at gives an
// undefined value outside its range. A missing name therefore ends in the setters' blank-name
// refusal.
QString stringAt(const QJsonObject &object, int index)
{
    return object.value(QLatin1String("fStringProperties")).toArray().at(index).toString();
}

// The bytes of a "0x" text; nullopt for "null", an empty text or a text that is no hexadecimal
// dump (odd length, other characters), which the caller tells apart.
std::optional<QByteArray> hexLayout(const QString &text)
{
    // The prefix is what tells a dump from "null" and from an empty text. "0x" alone passes and
    // gives zero bytes, which is a present value: setReportDef then overwrites the layout with
    // nothing, and reportDefPrintLayout answers "null" for it.
    if (!text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return std::nullopt;
    const QByteArray hex = text.mid(2).toLatin1();
    if (hex.size() % 2 != 0)
        return std::nullopt;
    // QByteArray::fromHex skips characters that are no hexadecimal digits instead of failing.
    // Without this loop "0x12G4" would pass the even-length test and be stored as the bytes 01 24.
    for (const char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return QByteArray::fromHex(hex);
}

// Turns the client's FId into the id to write: zero or less means a new row and comes back as 0,
// while a positive id is looked up and the outcome handed to refuseUnknownId. The table name is
// put into the SQL text because a name cannot be a bound parameter; both callers pass a literal.
qint64 storedId(const MethodCall &call, const QJsonObject &object, const char *table)
{
    qint64 id = object.value(QLatin1String("FId")).toInteger();
    if (id < 0)
        id = 0;
    if (id > 0)
        refuseUnknownId(!isNull(call.server.database().scalar(
                            QStringLiteral("SELECT 1 FROM %1 WHERE ID = ?1").arg(QLatin1String(table)), {id})),
                        id);
    return id;
}

Reply setReportType(const MethodCall &call)
{
    const QJsonObject object = call.bodyObject().value(QLatin1String("ReportType")).toObject();
    checkSavedObject(QStringLiteral("ReportTypeClasses.TReportType"), object);
    Database &db = call.server.database();
    // The cut comes before the blank test, so the test sees what would be stored: 100 spaces
    // followed by letters are refused.
    const QString name = stringAt(object, 0).left(100);
    if (name.trimmed().isEmpty())
        throw ServerError(400, "Bad Request", QStringLiteral("Typ raportu musi mieć nazwę."));
    const qint64 now = call.server.nowMs();
    // Opened before storedId so that the lookup, the insert and the update belong to one
    // transaction, committed after the last write.
    Transaction together(db);
    qint64 id = storedId(call, object, "report_types");
    // A new row gets just its name and CREATED here; the update below then runs for new and old
    // rows alike. CREATED is therefore set once, and MODIFIED on each save.
    if (id == 0) {
        db.query(QStringLiteral("INSERT INTO report_types (NAME, CREATED) VALUES (?1, ?2)"), {name, now});
        id = db.lastInsertId();
    }
    db.query(QStringLiteral("UPDATE report_types SET NAME = ?2, MODIFIED = ?3 WHERE ID = ?1"), {id, name, now});
    together.commit();
    return resultReply(id);
}

Reply setReportDef(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    const QJsonObject object = body.value(QLatin1String("ReportDef")).toObject();
    checkSavedObject(QStringLiteral("ReportDefClasses.TReportDef"), object);
    const QString layoutText = body.value(QLatin1String("ReportAsString")).toString();
    const std::optional<QByteArray> layout = hexLayout(layoutText);
    // Three cases meet here: a valid dump replaces the layout, "null" or an empty text leaves it
    // alone, and anything else, such as "0xABC" with its three digits, is refused before the
    // database is touched.
    if (!layout && !layoutText.isEmpty() && layoutText != QLatin1String("null"))
        throw ServerError(400, "Bad Request", QStringLiteral("Niepoprawny zapis szablonu raportu."));
    Database &db = call.server.database();
    const QString name = stringAt(object, 0).left(200);
    if (name.trimmed().isEmpty())
        throw ServerError(400, "Bad Request", QStringLiteral("Definicja raportu musi mieć nazwę."));
    // A missing array or element reads as 0 and goes through the same lookup as a sent id, so a
    // definition cannot be saved under a type that has no row.
    const qint64 typeId = object.value(QLatin1String("fIntegerProperties")).toArray().at(0).toInteger();
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM report_types WHERE ID = ?1"), {typeId})))
        throw ServerError(400, "Bad Request", QStringLiteral("Nieznany typ raportu: %1.").arg(typeId));
    const qint64 now = call.server.nowMs();
    Transaction together(db);
    qint64 id = storedId(call, object, "report_defs");
    if (id == 0) {
        db.query(QStringLiteral("INSERT INTO report_defs (Name, CREATED) VALUES (?1, ?2)"), {name, now});
        id = db.lastInsertId();
    }
    db.query(
        QStringLiteral("UPDATE report_defs SET ReportType_ID = ?2, Name = ?3, Description = ?4, SQLProcName = "
                       "?5, PrintLayout = ?6, MODIFIED = ?7 WHERE ID = ?1"),
        {id, typeId, name, stringAt(object, 1).left(1000), stringAt(object, 2).left(200), stringAt(object, 3), now});
    // Written by its own statement so that saving a definition without a layout text keeps the
    // stored bytes. Folding the column into the update above would wipe them on such a save.
    if (layout)
        db.query(QStringLiteral("UPDATE report_defs SET Layout = ?2 WHERE ID = ?1"), {id, *layout});
    together.commit();
    return resultReply(id);
}

Reply reportDefPrintLayout(const MethodCall &call)
{
    const qint64 id = paramsOfBody(call).integer(QStringLiteral("id"));
    const SqlValue layout =
        call.server.database().scalar(QStringLiteral("SELECT Layout FROM report_defs WHERE ID = ?1"), {id});
    // The pointer is null when the value holds no bytes, as with a definition whose Layout is
    // NULL; an empty blob is treated the same way.
    const QByteArray *bytes = std::get_if<QByteArray>(&layout);
    return resultReply(bytes && !bytes->isEmpty() ? layoutAsHexText(*bytes) : QStringLiteral("null"));
}

// Answers true only when a row was really deleted. A type is first checked for definitions that
// name it, since deleting it would leave them pointing at a missing type.
bool removeReportObject(const MethodCall &call, qint64 id)
{
    Database &db = call.server.database();
    if (isClassCall(call, ReportTypeClass)) {
        if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM report_defs WHERE ReportType_ID = ?1"), {id})))
            return false;
        return db.change(QStringLiteral("DELETE FROM report_types WHERE ID = ?1"), {id}) > 0;
    }
    return db.change(QStringLiteral("DELETE FROM report_defs WHERE ID = ?1"), {id}) > 0;
}

// Describes the list once for both ReportDefCount and GetReportDefPagination, so the count and the
// pages rest on the same source and columns. The SQL expressions use the alias d set in the from
// clause.
PagedListDefinition reportDefList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("report_defs d");
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("d.ID"), FieldKind::Integer},
                     {QStringLiteral("ReportType_ID"), QStringLiteral("d.ReportType_ID"), FieldKind::Integer},
                     {QStringLiteral("Name"), QStringLiteral("d.Name"), FieldKind::String, 200},
                     {QStringLiteral("Description"), QStringLiteral("d.Description"), FieldKind::String, 1000},
                     {QStringLiteral("SQLProcName"), QStringLiteral("d.SQLProcName"), FieldKind::String, 200}},
                    {QStringLiteral("d")});
    list.searchFields = {QStringLiteral("Name")};
    list.defaultSort = QStringLiteral("Name");
    list.key = QStringLiteral("d.ID");
    return list;
}

// Sorting by ID after Name gives definitions with equal names a fixed order. The column
// descriptions follow the order of the SELECT list.
ResultTable definitionsOfType(Database &db, qint64 typeId)
{
    return tableFromSql(db,
                        QStringLiteral("SELECT ID, ReportType_ID, Name, Description, SQLProcName FROM report_defs "
                                       "WHERE ReportType_ID = ?1 ORDER BY Name, ID"),
                        {typeId},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("ReportType_ID"), FieldKind::Integer},
                         {QStringLiteral("Name"), FieldKind::String, 200},
                         {QStringLiteral("Description"), FieldKind::String, 1000},
                         {QStringLiteral("SQLProcName"), FieldKind::String, 200}});
}

} // namespace

QString layoutAsHexText(const QByteArray &bytes)
{
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex().toUpper());
}

void registerReportDefMethods(MethodHost &server)
{
    createReportDefTables(server.database());
    // The handler must be fetched before addMethod registers the new one under the same name, and
    // the lambda keeps it by value. Fetched afterwards, it would be the wrapper itself, calling
    // itself without end.
    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        const bool type = isClassCall(call, ReportTypeClass);
        if (!type && !isClassCall(call, ReportDefClass))
            return load(call);
        if (!mayReadReports(call))
            return forbiddenReply();
        // Text that is no number becomes 0. Ids that the database assigns start at 1, so such a
        // call normally finds no row and gets an empty text.
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        Database &db = call.server.database();
        const std::optional<QJsonObject> object = type ? readReportType(db, id) : readReportDef(db, id);
        return resultReply(object ? compact(*object) : QString());
    });
    const MethodHandler remove = server.method("GET", QStringLiteral("DelObject"));
    server.addMethod("GET", QStringLiteral("DelObject"), [remove](const MethodCall &call) {
        if (!isClassCall(call, ReportTypeClass) && !isClassCall(call, ReportDefClass))
            return remove(call);
        return resultReply(removeReportObject(call, call.args.value(1).trimmed().toLongLong()));
    });
    const AccessRule generator = [](const MethodCall &call) { return callerHolds(call, ReportGeneratorTag); };
    server.addMethod("POST", QStringLiteral("SetReportType"), setReportType, generator);
    server.addMethod("POST", QStringLiteral("SetReportDef"), setReportDef, generator);
    server.addMethod("POST", QStringLiteral("ReportDefPrintLayout"), reportDefPrintLayout, mayReadReports);
    server.addMethod("POST", QStringLiteral("ReportDefCount"), pagedListCountMethod(reportDefList), generator);
    server.addMethod("POST", QStringLiteral("GetReportDefPagination"), pagedListMethod(reportDefList), generator);
    server.procedures().add(
        QStringLiteral("ADMIN_ReportDef_WhereReportTypeId"),
        [](const ProcCall &call) {
            return ProcResult(definitionsOfType(call.db, call.params.integer(QStringLiteral("ReportType_ID"))));
        },
        [](const ProcCall &call) { return callerHolds(call, ReportGeneratorTag); });
    registerCitizenPrintoutProcedures(server);
    registerIssuedCardsReportProcedure(server);
    // This wraps GetObject once more, over the wrapper added above, so a call for a type or
    // definition passes through the results' handler first and is then answered here.
    registerReportResultMethods(server);
}

// Takes the id from the caller, unlike SetReportType, so seeded definitions can name a known type.
// Replacing an existing row also resets its CREATED, as ?3 fills both times.
void putReportType(MethodHost &server, qint64 id, const QString &name)
{
    Database &db = server.database();
    createReportDefTables(db);
    const qint64 now = server.nowMs();
    db.query(
        QStringLiteral("INSERT OR REPLACE INTO report_types (ID, NAME, CREATED, MODIFIED) VALUES (?1, ?2, ?3, ?3)"),
        {id, name, now});
}

// Writes the whole row: replacing a definition empties its PrintLayout and sets both times to now.
// An empty layout is stored as SqlValue() rather than as an empty blob. The type id is not looked
// up here.
void putReportDef(MethodHost &server, qint64 id, qint64 typeId, const QString &name, const QString &description,
                  const QString &procedure, const QByteArray &layout)
{
    Database &db = server.database();
    createReportDefTables(db);
    const qint64 now = server.nowMs();
    db.query(QStringLiteral("INSERT OR REPLACE INTO report_defs (ID, ReportType_ID, Name, Description, SQLProcName, "
                            "PrintLayout, Layout, CREATED, MODIFIED) VALUES (?1, ?2, ?3, ?4, ?5, '', ?6, ?7, ?7)"),
             {id, typeId, name, description, procedure, layout.isEmpty() ? SqlValue() : SqlValue(layout), now});
}

} // namespace server
