/*
 * Stores generated reports, each a name, an owner, flags and the report's bytes, and serves their
 * saving, reading, renaming, listing and deletion. Saving looks up the definition in report_defs
 * and takes the report type from there, so that table must exist first. Reading an object calls
 * the server's own GetObject for the type and the definition and embeds both answers. The bytes
 * travel apart from the object as "0x" text, in the same form as the definitions' layouts.
 */
#include "server/methods/ReportResults.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PagedListMethods.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "server/methods/ReportDefs.h"
#include "server/store/ObjectJson.h"
#include "server/store/ResultTable.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <mutex>
#include <optional>

namespace server {

namespace {

const QString ReportResultClass = QStringLiteral("ReportResultClasses.TReportResult");

// SetReportResult writes none of the three Can flags, so its new rows take these defaults:
// deletable, exportable, no relief export. putReportResult sets the flags explicitly.
void createReportResultTable(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS report_results (ID INTEGER PRIMARY KEY, ReportType_ID INTEGER "
                           "NOT NULL DEFAULT 0, ReportDef_ID INTEGER NOT NULL DEFAULT 0, NAME TEXT NOT NULL DEFAULT "
                           "'', ReportOwner_ID INTEGER NOT NULL DEFAULT 0, Report BLOB, CanDelete INTEGER NOT NULL "
                           "DEFAULT 1, CanExport INTEGER NOT NULL DEFAULT 1, CanExportRelief INTEGER NOT NULL "
                           "DEFAULT 0, CREATED INTEGER NOT NULL DEFAULT 0, MODIFIED INTEGER NOT NULL DEFAULT 0)"));
}

QString compactText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The object JSON of another class the server keeps, as its own GetObject answers it.
QString objectTextOf(const MethodCall &call, const QString &classPath, qint64 id)
{
    // Looked up at call time, so this is the outermost handler, including the wrapper added by
    // registerReportResultMethods. That wrapper passes on the type and definition classes, so
    // reading a result does not lead back into itself.
    const MethodHandler load = call.server.method("GET", QStringLiteral("GetObject"));
    // The copy keeps the caller and changes just the arguments, so the nested read is subject to
    // the same caller's rights as a direct GetObject for that class.
    MethodCall inner = call;
    inner.args = QStringList{classPath, QString::number(id)};
    const Reply reply = load(inner);
    // The object text is the first element of the "result" array. A body that is no such JSON
    // falls through the empty defaults of the Qt classes and gives an empty text instead of an
    // error.
    const QJsonArray result = QJsonDocument::fromJson(reply.body).object().value(QLatin1String("result")).toArray();
    return result.at(0).toString();
}

// Combines the stored row with the object texts of its type and definition. Each successful read
// therefore makes two nested GetObject calls.
std::optional<QJsonObject> readReportResult(const MethodCall &call, qint64 id)
{
    const SqlResult rows = call.server.database().query(
        QStringLiteral("SELECT ReportType_ID, ReportDef_ID, NAME, ReportOwner_ID, CREATED, MODIFIED FROM "
                       "report_results WHERE ID = ?1"),
        {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    ObjectArrays arrays;
    // The positions are type, definition, owner; the owner is column 3 because NAME stands between
    // them in the SELECT. setReportResult reads indexes 1 and 2 of the same layout.
    arrays.integerProperties = {toInt64(row.value(0)), toInt64(row.value(1)), toInt64(row.value(3))};
    arrays.stringProperties = {toText(row.value(2))};
    arrays.stringLengths = {200};
    QJsonObject object = objectJson(id, arrays, toInt64(row.value(4)), toInt64(row.value(5)));
    object.insert(QStringLiteral("FWizardAsWindow"), false);
    // Type first, definition second, in step with the first two integers above. The two entries of
    // "fDatabaseItemFree" belong to these elements, so a further embedded object needs an entry
    // there as well.
    object.insert(QStringLiteral("fDatabaseItemProperties"),
                  QJsonArray{objectTextOf(call, QStringLiteral("ReportTypeClasses.TReportType"), toInt64(row.value(0))),
                             objectTextOf(call, QStringLiteral("ReportDefClasses.TReportDef"), toInt64(row.value(1)))});
    object.insert(QStringLiteral("fDatabaseItemFree"), QJsonArray{true, true});
    return object;
}

// The bytes of a "0x" dump; nullopt for "null", nothing, or a text that is no dump (the caller
// tells them apart).
std::optional<QByteArray> hexPages(const QString &text)
{
    // "0x" without digits counts as a dump of zero bytes, so it replaces stored pages with
    // nothing, while "null" and an empty text leave them alone.
    if (!text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return std::nullopt;
    const QByteArray hex = text.mid(2).toLatin1();
    if (hex.size() % 2 != 0)
        return std::nullopt;
    // Needed because fromHex drops foreign characters silently and would store shifted bytes
    // instead of reporting a damaged text.
    for (const char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return QByteArray::fromHex(hex);
}

// A missing array or element reads as 0, so an object sent without a definition goes into the
// lookup as definition 0.
qint64 integerAt(const QJsonObject &object, int index)
{
    return object.value(QLatin1String("fIntegerProperties")).toArray().at(index).toInteger();
}

// Checks the pages text and the definition before opening the transaction, then inserts a bare row
// if the result is new and fills it with the same update that serves an existing one.
Reply setReportResult(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    const QJsonObject object = body.value(QLatin1String("ReportResult")).toObject();
    const QString pagesText = body.value(QLatin1String("ReportAsString")).toString();
    const std::optional<QByteArray> pages = hexPages(pagesText);
    if (!pages && !pagesText.isEmpty() && pagesText != QLatin1String("null"))
        throw ServerError(400, "Bad Request", QStringLiteral("Niepoprawny zapis wygenerowanego raportu."));
    Database &db = call.server.database();
    const QString name = object.value(QLatin1String("fStringProperties")).toArray().at(0).toString().left(200);
    const qint64 definitionId = integerAt(object, 1);
    const SqlResult definition =
        db.query(QStringLiteral("SELECT ReportType_ID FROM report_defs WHERE ID = ?1"), {definitionId});
    if (definition.Rows.isEmpty())
        throw ServerError(400, "Bad Request", QStringLiteral("Nieznana definicja raportu: %1.").arg(definitionId));
    // The type is the definition's, whatever the client sent.
    const qint64 typeId = toInt64(definition.Rows.first().value(0));
    const qint64 now = call.server.nowMs();
    Transaction together(db);
    // A negative FId is treated like 0 and creates a new result; a positive one must belong to a
    // stored row.
    qint64 id = std::max<qint64>(object.value(QLatin1String("FId")).toInteger(), 0);
    if (id > 0)
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT 1 FROM report_results WHERE ID = ?1"), {id})), id);
    if (id == 0) {
        db.query(QStringLiteral("INSERT INTO report_results (NAME, CREATED) VALUES (?1, ?2)"), {name, now});
        id = db.lastInsertId();
    }
    // Leaves CREATED and the three Can flags out, so saving an existing result again cannot lift
    // its protection against deletion.
    db.query(QStringLiteral("UPDATE report_results SET ReportType_ID = ?2, ReportDef_ID = ?3, NAME = ?4, "
                            "ReportOwner_ID = ?5, MODIFIED = ?6 WHERE ID = ?1"),
             {id, typeId, definitionId, name, integerAt(object, 2), now});
    // A separate statement, so that renaming or reassigning a result with "null" as its pages
    // keeps the stored report.
    if (pages)
        db.query(QStringLiteral("UPDATE report_results SET Report = ?2 WHERE ID = ?1"), {id, *pages});
    together.commit();
    return resultReply(id);
}

Reply delReportResult(const MethodCall &call)
{
    // An object without FId gives id 0. The answer is false both for an id without a row and for a
    // row whose CanDelete is 0; the caller cannot tell the two apart.
    const qint64 id =
        call.bodyObject().value(QLatin1String("ReportResult")).toObject().value(QLatin1String("FId")).toInteger();
    Database &db = call.server.database();
    // A result the office may not delete (a printed application, an exported relief) stays.
    return resultReply(db.change(QStringLiteral("DELETE FROM report_results WHERE ID = ?1 AND CanDelete <> 0"), {id}) >
                       0);
}

Reply reportResultPrintLayout(const MethodCall &call)
{
    const qint64 id = paramsOfBody(call).integer(QStringLiteral("id"));
    const SqlValue pages =
        call.server.database().scalar(QStringLiteral("SELECT Report FROM report_results WHERE ID = ?1"), {id});
    // Missing pages and pages of zero length both answer "null", so a result saved with "0x" alone
    // reads like one that never had pages.
    const QByteArray *bytes = std::get_if<QByteArray>(&pages);
    return resultReply(bytes && !bytes->isEmpty() ? layoutAsHexText(*bytes) : QStringLiteral("null"));
}

// The column in the condition is put into the SQL text, so it must be a fixed name from the code,
// as both callers pass; the key is bound. Newest results come first, and ID decides between equal
// times.
ResultTable resultRows(Database &db, const QString &where, qint64 key)
{
    ResultTable table = tableFromSql(db,
                                     QStringLiteral("SELECT ID, NAME, CREATED, CanDelete, CanExport, CanExportRelief "
                                                    "FROM report_results WHERE %1 = ?1 ORDER BY CREATED DESC, ID DESC")
                                         .arg(where),
                                     {key},
                                     {{QStringLiteral("ID"), FieldKind::Integer},
                                      {QStringLiteral("Name"), FieldKind::String, 200},
                                      {QStringLiteral("Created"), FieldKind::DateTime},
                                      {QStringLiteral("CanDelete"), FieldKind::Integer},
                                      {QStringLiteral("CanExport"), FieldKind::Integer},
                                      {QStringLiteral("CanExportRelief"), FieldKind::Integer}});
    // CREATED is stored as milliseconds since 1970 but sent as local date-time text. On a server
    // set to UTC, 1500 becomes "1970-01-01 00:00:01.500". Index 2 is the place of CREATED in the
    // SELECT, so reordering the columns means changing it here too.
    for (SqlRow &row : table.rows)
        row[2] =
            QDateTime::fromMSecsSinceEpoch(toInt64(row.value(2))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return table;
}

// Answers "1" when a row was renamed and "0" for a blank name or an unknown id, so a refused name
// is an ordinary answer and not an error. The name is cut to 200 characters before the blank test,
// as long as setReportResult allows.
QString renameReportResult(const ProcCall &call)
{
    const QString name = call.params.text(QStringLiteral("Name")).left(200);
    const qint64 id = call.params.integer(QStringLiteral("Id"));
    if (name.trimmed().isEmpty())
        return QStringLiteral("0");
    return call.db.change(QStringLiteral("UPDATE report_results SET NAME = ?2 WHERE ID = ?1"), {id, name}) > 0
               ? QStringLiteral("1")
               : QStringLiteral("0");
}

} // namespace

// Must run after the GetObject handler for types and definitions is in place, because it keeps the
// handler it finds and passes other classes on to it.
void registerReportResultMethods(MethodHost &server)
{
    createReportResultTable(server.database());
    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        if (call.args.value(0).compare(ReportResultClass, Qt::CaseInsensitive) != 0)
            return load(call);
        const std::optional<QJsonObject> object = readReportResult(call, call.args.value(1).trimmed().toLongLong());
        return resultReply(object ? compactText(*object) : QString());
    });
    const AccessRule generator = [](const MethodCall &call) { return callerHolds(call, ReportGeneratorTag); };
    server.addMethod("POST", QStringLiteral("SetReportResult"), setReportResult, generator);
    server.addMethod("POST", QStringLiteral("DelReportResult"), delReportResult, generator);
    server.addMethod("POST", QStringLiteral("ReportResultPrintLayout"), reportResultPrintLayout, generator);
    // The same privilege as the rule above, stated again because procedures are checked with a
    // ProcCall and methods with a MethodCall.
    const ProcAccess procGenerator = [](const ProcCall &call) { return callerHolds(call, ReportGeneratorTag); };
    server.procedures().add(
        QStringLiteral("ADMIN_ReportResult_WhereReportTypeId"),
        [](const ProcCall &call) {
            return ProcResult(resultRows(call.db, QStringLiteral("ReportDef_ID"),
                                         call.params.integer(QStringLiteral("ReportType_Id"))));
        },
        procGenerator);
    server.procedures().add(
        QStringLiteral("Admin_ReportResult_GetSubItems"),
        [](const ProcCall &call) {
            return ProcResult(resultRows(call.db, QStringLiteral("ID"), call.params.integer(QStringLiteral("Id"))));
        },
        procGenerator);
    server.procedures().add(
        QStringLiteral("ADMIN_ReportResultName_Update"),
        [](const ProcCall &call) { return ProcResult(renameReportResult(call)); }, procGenerator);
}

// Adds a new row on each call and returns its id, so seeding twice gives two results. It reads
// report_defs but creates just its own table, so the definition has to be stored beforehand.
qint64 putReportResult(MethodHost &server, const StoredReportResult &result)
{
    Database &db = server.database();
    createReportResultTable(db);
    const qint64 typeId = toInt64(
        db.scalar(QStringLiteral("SELECT ReportType_ID FROM report_defs WHERE ID = ?1"), {result.definitionId}));
    // A creation time of zero or less means now; the chosen time fills both CREATED and MODIFIED
    // through ?9.
    const qint64 created = result.createdMs > 0 ? result.createdMs : server.nowMs();
    db.query(QStringLiteral("INSERT INTO report_results (ReportType_ID, ReportDef_ID, NAME, ReportOwner_ID, Report, "
                            "CanDelete, CanExport, CanExportRelief, CREATED, MODIFIED) VALUES (?1, ?2, ?3, ?4, ?5, "
                            "?6, ?7, ?8, ?9, ?9)"),
             {typeId, result.definitionId, result.name, result.ownerId,
              result.pages.isEmpty() ? SqlValue() : SqlValue(result.pages), qint64(result.canDelete ? 1 : 0),
              qint64(result.canExport ? 1 : 0), qint64(result.canExportRelief ? 1 : 0), created});
    return db.lastInsertId();
}

} // namespace server
