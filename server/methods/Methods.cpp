/*
 * Connects named GET and POST requests to the object store, the procedure registry, the session
 * store and the database, and turns what they give into JSON replies. A procedure request becomes
 * a ProcCall, read from the path or from the body: the access rule builds one to ask the registry
 * whether the caller may run it, and the handler builds an equal one to run it. The result then
 * leaves as a data set, an id list, a number or a text. The handlers keep nothing between calls
 * themselves; the body parsed into the call is shared by rule and handler.
 */
#include "server/methods/Privileges.h"
#include "server/store/ObjectJson.h"
#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Attachments.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

// The generic methods of the server-method class: objects, data sets, id lists, stored
// procedures and functions, the clock, the log-on checks and the session list.

namespace server {

namespace {

QString argAt(const MethodCall &call, qsizetype index)
{
    // The message counts from 1 while index counts from 0: GetObject called with the class alone
    // reports "GetObject: missing argument 2".
    if (index >= call.args.size())
        throw ServerError(500, "Internal Server Error",
                          QStringLiteral("%1: missing argument %2").arg(call.name).arg(index + 1));
    return call.args.at(index);
}

qint64 integerArg(const MethodCall &call, qsizetype index)
{
    bool ok = false;
    // Spaces around the number are accepted, so " 12 " gives 12; an empty text, "12a" or a number
    // beyond 64 bits clears ok and is refused below.
    const qint64 value = argAt(call, index).trimmed().toLongLong(&ok);
    if (!ok)
        throw ServerError(500, "Internal Server Error",
                          QStringLiteral("%1: '%2' is not a valid integer value").arg(call.name, argAt(call, index)));
    return value;
}

// GET <name>/<schema>/<proc>/<param text>: the text is everything after the procedure, so a
// "/" inside a value that reached the server undecoded still belongs to it.
ProcCall procFromPath(const MethodCall &call)
{
    // The segments "dbo", "P", "@a=1", "2" give the text "@a=1/2"; with two segments the text is
    // empty.
    const QString text = call.args.mid(2).join(QLatin1Char('/'));
    return {argAt(call, 0),      argAt(call, 1),        parseParamText(text),  call.server.database(),
            call.session.userId, call.session.userName, &call.server.objects()};
}

// The key names are parameters because the methods name them differently in their bodies. A key
// that is absent, or whose value is no string, reads as an empty text here, unlike the path form,
// where a missing segment throws.
ProcCall procFromBody(const MethodCall &call, const char *schemaKey, const char *procKey)
{
    const QJsonObject body = call.bodyObject();
    return {body.value(QLatin1String(schemaKey)).toString(),
            body.value(QLatin1String(procKey)).toString(),
            parseParamText(body.value(QLatin1String("params")).toString()),
            call.server.database(),
            call.session.userId,
            call.session.userName,
            &call.server.objects()};
}

ProcResult callFromPath(const MethodCall &call)
{
    return call.server.procedures().call(procFromPath(call));
}

ProcResult callFromBody(const MethodCall &call, const char *schemaKey, const char *procKey)
{
    return call.server.procedures().call(procFromBody(call, schemaKey, procKey));
}

// The procedure's own rule decides who may run it through any of the methods.
AccessRule procedureFromPath()
{
    // A path without both schema and procedure passes the rule, so that the handler runs and
    // answers with the missing argument rather than with a refusal of access.
    return [](const MethodCall &call) {
        return call.args.size() < 2 || call.server.procedures().allows(procFromPath(call));
    };
}

AccessRule procedureFromBody(const char *schemaKey, const char *procKey)
{
    // The lambda keeps the two pointers, not copies of the texts, so the keys must outlive the
    // registered rule; string literals do.
    return [schemaKey, procKey](const MethodCall &call) {
        // A body that is no object is the handler's to refuse; an object is read once for both.
        if (!call.parsedBody) {
            const QJsonDocument body = QJsonDocument::fromJson(call.body);
            if (!body.isObject())
                return true;
            // Stored in the call, where the handler's bodyObject finds it and does not parse
            // again.
            call.parsedBody = body.object();
        }
        return call.server.procedures().allows(procFromBody(call, schemaKey, procKey));
    };
}

// The caller's own data, or anyone's for the administrator of users.
bool selfOrUserAdministrator(const MethodCall &call, qint64 userId)
{
    return userId == call.session.userId || callerHolds(call, UsersAndGroupsTag);
}

// Other users' sessions carry their session ids: only for the holders of the sessions privilege.
bool maySee(const MethodCall &call, const SessionInfo &session)
{
    return session.userId == call.session.userId || callerHolds(call, SessionsTag);
}

Reply dataSetReply(const MethodCall &call, const ProcResult &result)
{
    // Pending rows supply their packet themselves and skip resultAsTable; every other kind of
    // result is made a table first.
    if (const auto *pending = std::get_if<PendingRowsPtr>(&result))
        return dataSetReply(call, (*pending)->packet());
    return dataSetReply(call, resultAsTable(result));
}

// The ids 4 and 7 leave as {"result":[{"FDynIntArray":[4,7]}]}; no ids give an empty array.
Reply idListReply(const ProcResult &result)
{
    QJsonArray ids;
    for (const qint64 id : resultAsIds(result))
        ids.append(id);
    return resultReply(QJsonObject{{QStringLiteral("FDynIntArray"), ids}});
}

QString localDateTimeText(qint64 unixMs)
{
    // Written in the server's own time zone, without an offset in the text.
    return QDateTime::fromMSecsSinceEpoch(unixMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QJsonObject sessionObject(SessionStore &sessions, const SessionInfo &session)
{
    ObjectArrays arrays;
    // Values are told apart by their position in each array, so the order is part of the format:
    // the user name comes before the close handle.
    arrays.dateTimeProperties = {session.startMs};
    arrays.stringProperties = {session.userName, session.closeHandle};
    arrays.integerProperties = {sessions.remainingMs(session)};
    // THTTPSession is an attribute-mapped item, whose object JSON carries this field too.
    QJsonObject object = objectJson(session.rowId, arrays);
    object.insert(QStringLiteral("FWizardAsWindow"), false);
    return object;
}

} // namespace

Reply dataSetReply(const MethodCall &call, const ResultTable &table)
{
    // Packing the rows here leaves a single place, the overload below, that knows the transfer
    // forms.
    return dataSetReply(call, PacketTable{table.columns, writePacket(table)});
}

Reply dataSetReply(const MethodCall &call, const PacketTable &table)
{
    const ServerConfig &config = call.server.config();
    // In this form the result is a string that holds JSON, so the client parses twice: once for
    // the reply and once for the text inside it.
    if (config.dataSetForm == TransferForm::MarshalledText) {
        const QJsonObject marshalled{{QStringLiteral("type"), QStringLiteral("JSONSimpleObject.TDatasetSimpleObj")},
                                     {QStringLiteral("id"), 1},
                                     {QStringLiteral("fields"), dataSetObject(table, config.wrapBase64)}};
        return resultReply(QString::fromUtf8(QJsonDocument(marshalled).toJson(QJsonDocument::Compact)));
    }
    // The envelope around the object's text as QJsonDocument writes it (members in the order of
    // their names), the text written straight into the reply's body.
    const bool marshalled = config.dataSetForm == TransferForm::Marshalled;
    // The before and after parts must close each other's brackets; the plain form wraps the data
    // set in the result array alone.
    const QByteArrayView before =
        marshalled ? QByteArrayView("{\"result\":[{\"fields\":") : QByteArrayView("{\"result\":[");
    const QByteArrayView after = marshalled
                                     ? QByteArrayView(",\"id\":1,\"type\":\"JSONSimpleObject.TDatasetSimpleObj\"}]}")
                                     : QByteArrayView("]}");
    Reply reply;
    // The size is computed with the same wrapBase64 as the writing below, so that a large data set
    // is written without the buffer growing on the way.
    reply.body.reserve(before.size() + dataSetJsonSize(table, config.wrapBase64) + after.size());
    reply.body += before;
    appendDataSetJson(reply.body, table, config.wrapBase64);
    reply.body += after;
    return reply;
}

// Rules are passed along with the handlers that need one. Handlers capture nothing and reach the
// server through the call.
void registerStandardMethods(MethodHost &server)
{
    // An object that is not found is answered as an empty text, not as an error.
    server.addMethod("GET", QStringLiteral("GetObject"), [](const MethodCall &call) {
        return resultReply(call.server.objects().load(argAt(call, 0), integerArg(call, 1)).value_or(QString()));
    });
    server.addMethod("GET", QStringLiteral("GetObjectByStr"), [](const MethodCall &call) {
        return resultReply(call.server.objects().loadByText(argAt(call, 0), argAt(call, 1)).value_or(QString()));
    });
    server.addMethod("GET", QStringLiteral("DelObject"), [](const MethodCall &call) {
        return resultReply(call.server.objects().remove(argAt(call, 0), integerArg(call, 1)));
    });
    server.addMethod("POST", QStringLiteral("SetObject"), [](const MethodCall &call) {
        const QJsonObject object = call.bodyObject();
        // A missing FId, or one that is not a whole number, reads as 0. Such a save skips the
        // check for a stored object and goes straight to the store, while a positive id must
        // already exist in the class.
        const qint64 id = object.value(QLatin1String("FId")).toInteger();
        if (id > 0)
            refuseUnknownId(call.server.objects().contains(argAt(call, 0), id), id);
        return resultReply(call.server.objects().save(argAt(call, 0), object, call.server.nowMs()));
    });

    server.addMethod(
        "GET", QStringLiteral("GetDataSet"),
        [](const MethodCall &call) { return dataSetReply(call, callFromPath(call)); }, procedureFromPath());
    // The rule and the handler must be given the same two keys: with different ones the rule would
    // judge another procedure than the one that runs. The spelling of "stroredprocname" is what
    // request bodies have to carry.
    server.addMethod(
        "POST", QStringLiteral("GetDataSet"),
        [](const MethodCall &call) { return dataSetReply(call, callFromBody(call, "schemaname", "stroredprocname")); },
        procedureFromBody("schemaname", "stroredprocname"));
    server.addMethod(
        "GET", QStringLiteral("GetIdList"), [](const MethodCall &call) { return idListReply(callFromPath(call)); },
        procedureFromPath());
    server.addMethod(
        "POST", QStringLiteral("GetIdList"),
        [](const MethodCall &call) { return idListReply(callFromBody(call, "schemaname", "stroredprocname")); },
        procedureFromBody("schemaname", "stroredprocname"));
    // StoredProc and StoredFunc run a procedure alike and differ in the answer: the first reads
    // the result as an integer, the second as text.
    server.addMethod(
        "POST", QStringLiteral("StoredProc"),
        [](const MethodCall &call) { return resultReply(resultAsInteger(callFromBody(call, "schema", "proc"))); },
        procedureFromBody("schema", "proc"));
    server.addMethod(
        "POST", QStringLiteral("StoredFunc"),
        [](const MethodCall &call) { return resultReply(resultAsText(callFromBody(call, "schema", "proc"))); },
        procedureFromBody("schema", "proc"));

    server.addMethod("GET", QStringLiteral("CurrentDateTime"),
                     [](const MethodCall &call) { return resultReply(call.server.nowMs()); });
    server.addMethod("GET", QStringLiteral("Connection"), [](const MethodCall &) { return resultReply(true); });
    server.addMethod("GET", QStringLiteral("IsAttachmentsDirectoryWriteable"), [](const MethodCall &call) {
        return resultReply(isDirectoryWriteable(call.server.config().attachmentsDirectory));
    });

    server.addMethod("GET", QStringLiteral("GetCurrentUserId"), [](const MethodCall &call) {
        // The session's own name is the one name answered with an id, compared without case;
        // another user's name gives 0, and so does a name nobody has.
        const bool same = call.args.value(0).compare(call.session.userName, Qt::CaseInsensitive) == 0;
        return resultReply(same ? call.session.userId : 0);
    });
    server.addMethod(
        "GET", QStringLiteral("UserPrivilages"),
        [](const MethodCall &call) {
            const SqlResult rows = call.server.database().query(
                QStringLiteral("SELECT json FROM privileges WHERE user_id = ?1 ORDER BY id"), {integerArg(call, 0)});
            QJsonArray privileges;
            // Each row holds one privilege as JSON text. A text that does not parse to an object
            // still takes its place in the list, as an empty object.
            for (const SqlRow &row : rows.Rows)
                privileges.append(QJsonDocument::fromJson(toText(row.value(0)).toUtf8()).object());
            return resultReply(QJsonObject{{QStringLiteral("Privilages"), privileges}});
        },
        [](const MethodCall &call) { return selfOrUserAdministrator(call, integerArg(call, 0)); });

    server.addMethod("GET", QStringLiteral("Sessions"), [](const MethodCall &call) {
        ResultTable table;
        // The cells appended below follow the order of these columns, so a column added or moved
        // here needs the same change there.
        table.columns = {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("StartDateTime"), FieldKind::DateTime},
                         {QStringLiteral("UserName"), FieldKind::String, 100},
                         {QStringLiteral("SessionName"), FieldKind::String, 100},
                         {QStringLiteral("ExpiresIn"), FieldKind::Integer}};
        SessionStore &sessions = call.server.sessions();
        for (const SessionInfo &session : sessions.list()) {
            // Sessions the caller may not see are left out without notice, so a user without the
            // privilege gets a list of his own.
            if (!maySee(call, session))
                continue;
            // The session's close handle, never its id: reading the list gives no session to act as.
            table.rows.append(SqlRow{session.rowId, localDateTimeText(session.startMs), session.userName,
                                     session.closeHandle, sessions.remainingMs(session)});
        }
        return dataSetReply(call, table);
    });
    server.addMethod(
        "GET", QStringLiteral("Session"),
        [](const MethodCall &call) {
            SessionStore &sessions = call.server.sessions();
            // Looked up again after the rule did so: a session that ended in between gives the
            // empty text, like an unknown row id.
            const std::optional<SessionInfo> session = sessions.byRowId(integerArg(call, 0));
            if (!session)
                return resultReply(QString());
            return resultReply(
                QString::fromUtf8(QJsonDocument(sessionObject(sessions, *session)).toJson(QJsonDocument::Compact)));
        },
        [](const MethodCall &call) {
            const std::optional<SessionInfo> session = call.server.sessions().byRowId(integerArg(call, 0));
            // An unknown row id passes, which leaves the handler to answer it with an empty text
            // instead of a 403.
            return !session || maySee(call, *session);
        });
}

} // namespace server
