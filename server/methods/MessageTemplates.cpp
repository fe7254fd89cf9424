/*
 * Keeps the message templates and the messages to residents, and hands outgoing ones to the outbox
 * table. registerMessageTemplateMethods creates the tables and connects the handlers, passing
 * GetObject and SetObject calls for other classes on to the handlers that were there before. An
 * e-mail takes two calls: addMail stores it under a GUID, then mailProxy finds it by that GUID,
 * marks it sent and queues it. sendSmses posts to the gateway set in the parameters and writes the
 * history after a success; smsGatewayReply is the receiving side of such a request and queues its
 * messages in the same outbox.
 */
#include "server/methods/MessageTemplates.h"

#include "server/base/ServerError.h"
#include "server/base/ServerLog.h"
#include "server/lists/PagedList.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PersonTabs.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"
#include "platform/http/CurlTransport.h"
#include "platform/http/TransferRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUrl>
#include <QUuid>

#include <exception>

namespace server {

// Its own namespace: the server builds in unity batches, where the neighbours' helpers share names.
namespace messages {
namespace {

// The first argument of GetObject and SetObject is compared with this, in any letter case, to tell
// template calls from the rest.
const QString TemplateClass = QStringLiteral("HTMLTemplates.THTMLTemplate");
// Day numbers of the template JSON count from 30 December 1899; Unix time starts 25,569 days later.
constexpr double UnixEpochDay = 25569.0;
// 24 * 60 * 60 * 1000.
constexpr double MsPerDay = 86400000.0;
// A template's text is an e-mail's HTML: large enough for pictures written inline, never unbounded.
constexpr qsizetype MaxContentLength = 4 * 1024 * 1024;
constexpr qsizetype MaxNameLength = 200;

// Can be run again at any time: tables and kinds that exist are left alone. The functions at the
// end of this file that work on the tables call it themselves, so they do not depend on the
// registration having run.
void createMessageTables(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS html_templates (ID INTEGER PRIMARY KEY,"
                           " Kind INTEGER NOT NULL DEFAULT 1, Name TEXT NOT NULL DEFAULT '',"
                           " Content TEXT NOT NULL DEFAULT '', DeleteNotAllowed INTEGER NOT NULL DEFAULT 0,"
                           " CREATED INTEGER NOT NULL DEFAULT 0, MODIFIED INTEGER NOT NULL DEFAULT 0)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS html_template_kinds (Kind INTEGER PRIMARY KEY,"
                           " KindName TEXT NOT NULL)"));
    // OR IGNORE keeps a row that is already there, so a kind's name changed here does not reach a
    // database that has the old one.
    db.exec(QStringLiteral("INSERT OR IGNORE INTO html_template_kinds (Kind, KindName) VALUES"
                           " (1, 'e-mail'), (2, 'SMS'), (3, 'e-mail systemowy: założenie konta'),"
                           " (4, 'e-mail systemowy: potwierdzenie wniosku'),"
                           " (5, 'e-mail systemowy: zmiana hasła'), (6, 'e-mail systemowy: koniec ważności karty')"));
    // The messages sent to residents: e-mails wait there for the portal's proxy; the person
    // editor's history reads what was sent.
    createResidentMessagesSchema(db);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS message_outbox (ID INTEGER PRIMARY KEY, Kind TEXT NOT NULL,"
                           " Recipient TEXT NOT NULL, Subject TEXT NOT NULL, Text TEXT NOT NULL,"
                           " CREATED INTEGER NOT NULL)"));
}

// An unset time stays 0 and does not become a day in 1970. 129,600,000 ms, a day and a half, gives
// 25570.5. The value is in UTC, whereas listDateTime gives local time.
double dayNumber(qint64 ms)
{
    return ms <= 0 ? 0.0 : UnixEpochDay + double(ms) / MsPerDay;
}

// A value that is neither an object nor an array comes out as "[]", since toArray() is then empty.
QString compact(const QJsonValue &value)
{
    return value.isObject() ? QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact))
                            : QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

// The places in the arrays are the format: setTemplate reads the id, kind, name and content back
// from the same ones. Without the content an empty string holds its place in Strs.
QJsonObject templateJson(const SqlRow &row, bool withContent)
{
    // Columns: ID, Kind, Name, KindName, Content, DeleteNotAllowed, CREATED, MODIFIED.
    return QJsonObject{
        {QStringLiteral("Ints"), QJsonArray{toInt64(row.value(0)), toInt64(row.value(1))}},
        {QStringLiteral("Strs"),
         QJsonArray{toText(row.value(2)), toText(row.value(3)), withContent ? toText(row.value(4)) : QString()}},
        {QStringLiteral("Dates"), QJsonArray{dayNumber(toInt64(row.value(6))), dayNumber(toInt64(row.value(7)))}},
        {QStringLiteral("Bools"), QJsonArray{toInt64(row.value(5)) != 0}},
    };
}

// Holds the FROM clause as well as the columns, so a query adds only its WHERE or ORDER BY. The
// column order must match the indexes in templateJson. The LEFT JOIN keeps a template whose kind
// has no name.
const QString TemplateColumns = QStringLiteral(
    "t.ID, t.Kind, t.Name, COALESCE(k.KindName, ''), t.Content, t.DeleteNotAllowed, t.CREATED, t.MODIFIED"
    " FROM html_templates t LEFT JOIN html_template_kinds k ON k.Kind = t.Kind");

// nullopt when no template has the id; the content is always included.
std::optional<QJsonObject> readTemplate(Database &db, qint64 id)
{
    const SqlResult rows = db.query(QStringLiteral("SELECT %1 WHERE t.ID = ?1").arg(TemplateColumns), {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    return templateJson(rows.Rows.first(), true);
}

// Always throws, so the checks in setTemplate need no return after it.
[[noreturn]] void refuseTemplate(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// A subject, an address or a sender goes into a header line of the message: a line break in it
// would add headers (a "Bcc:") of the sender's choosing. The body keeps its own line breaks.
bool breaksHeaderLine(const QString &text)
{
    // Either character alone is enough to refuse the text.
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The field is the name shown to the user and goes into the message as it is.
[[noreturn]] void refuseHeaderBreak(const QString &field)
{
    throw ServerError(400, "Bad Request", QStringLiteral("Pole %1 nie może zawierać znaku końca wiersza.").arg(field));
}

// Creates a template when the id is 0 and changes a stored one otherwise, and answers with the id
// in both cases. The checks throw before the transaction begins, except those that need the stored
// row or the choice between the two cases.
Reply setTemplate(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    const QJsonArray ints = body.value(QLatin1String("Ints")).toArray();
    const QJsonArray strs = body.value(QLatin1String("Strs")).toArray();
    // Checked before at() is used below, which must not be given an index past the end. The kind's
    // name in Strs is not used, but its place has to be there.
    if (ints.size() < 2 || strs.size() < 3)
        refuseTemplate(QStringLiteral("Nieprawidłowy szablon wiadomości."));
    Database &db = call.server.database();
    // A negative id counts as 0, so it means a new template.
    qint64 id = std::max<qint64>(0, ints.at(0).toInteger());
    int kind = int(ints.at(1).toInteger());
    QString name = strs.at(0).toString().trimmed();
    const QString content = strs.at(2).toString();
    if (name.isEmpty())
        refuseTemplate(QStringLiteral("Nazwa wiadomości nie może być pusta."));
    // The name is the subject of the e-mails sent from the template.
    if (breaksHeaderLine(name))
        refuseHeaderBreak(QStringLiteral("Nazwa wiadomości"));
    // Trimmed for this test only: the content is stored with its spaces and line breaks.
    if (content.trimmed().isEmpty())
        refuseTemplate(QStringLiteral("Treść wiadomości nie może być pusta."));
    // Both limits count UTF-16 units and not bytes.
    if (name.size() > MaxNameLength || content.size() > MaxContentLength)
        refuseTemplate(QStringLiteral("Szablon wiadomości jest zbyt duży."));
    const qint64 now = call.server.nowMs();
    // Covers the reading of the stored row and the write that depends on it; a refusal below
    // leaves without the commit.
    Transaction together(db);
    if (id > 0) {
        const SqlResult stored =
            db.query(QStringLiteral("SELECT Kind, Name, DeleteNotAllowed FROM html_templates WHERE ID = ?1"), {id});
        // Has to stop here for an unknown id, since the next lines read the first row.
        refuseUnknownId(!stored.Rows.isEmpty(), id);
        // A stored template keeps its kind; a protected one its name too (the server's own notices
        // find it by them).
        kind = int(toInt64(stored.Rows.first().value(0)));
        // A new name for a protected template is dropped without an error, while its content is
        // still changed.
        if (toInt64(stored.Rows.first().value(2)) != 0)
            name = toText(stored.Rows.first().value(1));
        // CREATED is left as it was.
        db.query(QStringLiteral("UPDATE html_templates SET Name = ?2, Content = ?3, MODIFIED = ?4 WHERE ID = ?1"),
                 {id, name, content, now});
    } else {
        // The system kinds 3 to 6 cannot be created here; putMessageTemplate takes any kind.
        if (kind != 1 && kind != 2)
            refuseTemplate(QStringLiteral("Nowy szablon może być tylko e-mailem lub SMS-em."));
        // ?4 is used twice, so a new template starts with equal times. DeleteNotAllowed keeps its
        // default of 0, so the template can be deleted later.
        db.query(QStringLiteral("INSERT INTO html_templates (Kind, Name, Content, CREATED, MODIFIED)"
                                " VALUES (?1, ?2, ?3, ?4, ?4)"),
                 {qint64(kind), name, content, now});
        // Read straight after the insert, before another one can change it.
        id = db.lastInsertId();
    }
    together.commit();
    return resultReply(id);
}

Reply templateList(const MethodCall &call)
{
    // Has to be a number: a JSON true reads as 0 here and leaves the contents out.
    const bool withContent = call.bodyObject().value(QLatin1String("WithContent")).toInteger() != 0;
    // The id comes last in the order so that templates with the same kind and name keep a fixed
    // order.
    const SqlResult rows =
        call.server.database().query(QStringLiteral("SELECT %1 ORDER BY t.Kind, t.Name, t.ID").arg(TemplateColumns));
    QJsonArray items;
    for (const SqlRow &row : rows.Rows)
        items.append(templateJson(row, withContent));
    return resultReply(QJsonObject{{QStringLiteral("Items"), items}});
}

// An unknown id, or text that is not a number, gives Id 0 with empty content and not an error. The
// caller tells the two cases apart by the Id.
Reply templateContent(const MethodCall &call)
{
    const qint64 id = call.args.value(0).trimmed().toLongLong();
    const SqlResult rows =
        call.server.database().query(QStringLiteral("SELECT Content FROM html_templates WHERE ID = ?1"), {id});
    if (rows.Rows.isEmpty())
        return resultReply(QJsonObject{{QStringLiteral("Id"), 0}, {QStringLiteral("Content"), QString()}});
    return resultReply(
        QJsonObject{{QStringLiteral("Id"), id}, {QStringLiteral("Content"), toText(rows.Rows.first().value(0))}});
}

// A list's date-time cells are local texts; the templates keep Unix milliseconds.
QString listDateTime(const QString &column)
{
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', %1 / 1000, 'unixepoch', 'localtime')").arg(column);
}

// The one definition behind the page of rows, the count and messageTemplatesQuery, so a column
// changed here changes in all three.
PagedListDefinition templatesList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("html_templates t LEFT JOIN html_template_kinds k ON k.Kind = t.Kind");
    list.columns = ListColumns(
        {{QStringLiteral("ID"), QStringLiteral("t.ID"), FieldKind::Integer},
         {QStringLiteral("Kind"), QStringLiteral("t.Kind"), FieldKind::Integer},
         {QStringLiteral("KindName"), QStringLiteral("COALESCE(k.KindName, '')"), FieldKind::String, 60},
         {QStringLiteral("Name"), QStringLiteral("t.Name"), FieldKind::String, 200},
         {QStringLiteral("DeleteNotAllowed"), QStringLiteral("t.DeleteNotAllowed <> 0"), FieldKind::Boolean},
         {QStringLiteral("CREATED"), listDateTime(QStringLiteral("t.CREATED")), FieldKind::DateTime},
         {QStringLiteral("MODIFIED"), listDateTime(QStringLiteral("t.MODIFIED")), FieldKind::DateTime}},
        {QStringLiteral("t"), QStringLiteral("k")});
    // The search and the sort use the names given to the columns above, while the key is an SQL
    // expression.
    list.searchFields = {QStringLiteral("Name")};
    list.defaultSort = QStringLiteral("Kind, Name");
    list.key = QStringLiteral("t.ID");
    return list;
}

// Counts the templates that fit the same parameters as the paged list takes, whichever page they
// ask for.
Reply templateCount(const MethodCall &call)
{
    QStringList texts;
    // An item that is not a string becomes an empty text but keeps its place in the list.
    for (const QJsonValue &item : call.bodyObject().value(QLatin1String("params")).toArray())
        texts.append(item.toString());
    PagedListRequest request = readPagedListRequest(parseParamArray(texts));
    request.countOnly = true;
    // Overwrites the page range and the order that came with the parameters, as neither may affect
    // a total.
    request.rowFrom = 1;
    request.rowTo = -1;
    request.sortBy.clear();
    const ResultTable counted = runPagedList(call.server.database(), templatesList(), request, {});
    return resultReply(counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0)));
}

// Answers 1 when the template was deleted and 0 when it is unknown or protected: both conditions
// stand in the one statement, so no separate check is needed before it.
ProcResult deleteTemplate(const ProcCall &call)
{
    const qint64 id = call.params.integer(QStringLiteral("id"));
    const SqlResult removed = call.db.query(
        QStringLiteral("DELETE FROM html_templates WHERE ID = ?1 AND DeleteNotAllowed = 0 RETURNING ID"), {id});
    return ProcResult(qint64(removed.Rows.size()));
}

ProcResult templateFilters(const ProcCall &call)
{
    ResultTable table;
    table.columns = {{QStringLiteral("Kind"), FieldKind::Integer}, {QStringLiteral("KindName"), FieldKind::String, 60}};
    // Lists only kinds that some template has, so a filter offers no choice with an empty result.
    // A kind without a name is kept, with an empty text.
    const SqlResult rows = call.db.query(QStringLiteral("SELECT DISTINCT t.Kind, COALESCE(k.KindName, '') FROM"
                                                        " html_templates t LEFT JOIN html_template_kinds k ON"
                                                        " k.Kind = t.Kind ORDER BY t.Kind"));
    for (const SqlRow &row : rows.Rows)
        table.rows.append(row);
    return ProcResult(table);
}

// Gives one written form for storing and for searching: braces are removed and letters made small,
// so a GUID sent as "{AB...}" finds the row stored as "ab...". Text that is no GUID gives an empty
// string, which the callers refuse.
QString canonicalMessageGuid(const QString &text)
{
    const QUuid guid = QUuid::fromString(text.trimmed());
    return guid.isNull() ? QString() : guid.toString(QUuid::WithoutBraces).toLower();
}

// The id may come as a number or as text. A missing or unreadable one gives 0, which personExists
// refuses.
qint64 personOf(const QJsonObject &body, const char *key)
{
    const QJsonValue value = body.value(QLatin1String(key));
    return value.isString() ? value.toString().trimmed().toLongLong() : value.toInteger();
}

// A person the caller names must exist: a message is part of a resident's record.
bool personExists(Database &db, qint64 id)
{
    return id > 0 && !isNull(db.scalar(QStringLiteral("SELECT 1 FROM persons WHERE id = ?1"), {id}));
}

// Stores an e-mail without sending it; mailProxy does that when called with the same GUID. The
// answer is 1 when it was stored and 0 for a bad GUID, an unknown person or a GUID already used. A
// line break in a header field is refused with an error instead.
Reply addMail(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    Database &db = call.server.database();
    const QString guid = canonicalMessageGuid(body.value(QLatin1String("GUID")).toString());
    const qint64 person = personOf(body, "Driver_ID");
    if (breaksHeaderLine(body.value(QLatin1String("Subject")).toString()))
        refuseHeaderBreak(QStringLiteral("Temat"));
    // The recipient is the server's own addition; a server without it mails the resident.
    const QString recipient =
        call.server.config().ownAdditions ? body.value(QLatin1String("Email")).toString().trimmed() : QString();
    // The address becomes the message's "To:" line.
    if (breaksHeaderLine(recipient))
        refuseHeaderBreak(QStringLiteral("Adres e-mail"));
    if (guid.isEmpty() || !personExists(db, person))
        return resultReply(0);
    // A repeated call with the same GUID changes nothing: the first message stays as it was
    // stored.
    if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM resident_messages WHERE Guid = ?1"), {guid})))
        return resultReply(0);
    // Sent is not set here, so the column's default applies; mailProxy takes only rows where it is
    // 0.
    db.query(QStringLiteral("INSERT INTO resident_messages (Guid, Kind, Driver_ID, User_ID, Subject, Content,"
                            " CREATED, Recipient) VALUES (?1, 'e-mail', ?2, ?3, ?4, ?5, ?6, ?7)"),
             {guid, person, call.session.userId, body.value(QLatin1String("Subject")).toString(),
              body.value(QLatin1String("Content")).toString(), call.server.nowMs(), recipient});
    // Without a recipient the message goes to the resident's own address, which mailProxy looks up
    // when it sends.
    if (recipient.isEmpty())
        return resultReply(1);
    // The address it will go to, as the second element: the program tells by it that the
    // recipient was taken, where a server that ignores the key would mail the resident.
    Reply reply;
    reply.body =
        QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{1, recipient}}}).toJson(QJsonDocument::Compact);
    return reply;
}

// Only sets the mark and queues nothing. A message already marked gives 1 again, since the
// condition does not look at Sent; 0 means that there is no such e-mail.
Reply setMailAsSent(const MethodCall &call)
{
    const QString guid = canonicalMessageGuid(call.args.value(0));
    if (guid.isEmpty())
        return resultReply(0);
    Database &db = call.server.database();
    const SqlResult marked = db.query(
        QStringLiteral("UPDATE resident_messages SET Sent = 1 WHERE Guid = ?1 AND Kind = 'e-mail' RETURNING ID"),
        {guid});
    return resultReply(marked.Rows.isEmpty() ? 0 : 1);
}

// Writes SMS messages into the residents' history as already sent; it does not send them. The
// answer is the number of rows written.
Reply addSmses(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    Database &db = call.server.database();
    const QJsonArray people = body.value(QLatin1String("Driver_IDs")).toArray();
    if (breaksHeaderLine(body.value(QLatin1String("Subject")).toString()))
        refuseHeaderBreak(QStringLiteral("Temat"));
    // All the people are checked before the first row is written, so one unknown id gives 0 and no
    // rows. An id named twice gets two rows.
    QList<qint64> ids;
    for (const QJsonValue &value : people) {
        const qint64 id = value.isString() ? value.toString().trimmed().toLongLong() : value.toInteger();
        if (!personExists(db, id))
            return resultReply(0);
        ids.append(id);
    }
    const qint64 now = call.server.nowMs();
    // Either every resident gets the row or none does.
    Transaction together(db);
    for (qint64 id : ids)
        db.query(QStringLiteral("INSERT INTO resident_messages (Kind, Driver_ID, User_ID, Subject, Content, Sent,"
                                " CREATED) VALUES ('sms', ?1, ?2, ?3, ?4, 1, ?5)"),
                 {id, call.session.userId, body.value(QLatin1String("Subject")).toString(),
                  body.value(QLatin1String("Content")).toString(), now});
    together.commit();
    return resultReply(qint64(ids.size()));
}

// The SMS gateway's account stays on the server: the program asks the server to send, as it asks
// the portal's proxy to send an e-mail.
constexpr qint64 SmsSet = 561;
constexpr int SmsGatewayConnectTimeout = 15000;
constexpr int SmsGatewayReadTimeout = 30000;

// The one form of answer for every outcome of sendSmses: a failure has its reason in Message, a
// success has it empty.
Reply smsSendReply(qint64 sent, qint64 notSent, const QString &message)
{
    return resultReply(QJsonObject{
        {QStringLiteral("Sent"), sent}, {QStringLiteral("NotSent"), notSent}, {QStringLiteral("Message"), message}});
}

// The send request's address: https, or plain http to this machine only (the account travels in it).
QString smsGatewayUrl(const QString &base, const QString &resource)
{
    // An empty result means that the address is refused. QUrl gives the scheme and host in small
    // letters and an IPv6 host without its brackets, so plain comparisons are enough.
    const QUrl url(base.trimmed());
    const QString host = url.host();
    const bool local =
        host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
    if (!url.isValid() || host.isEmpty() ||
        !(url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && local)))
        return QString();
    QString text = base.trimmed();
    // Leaves exactly one slash at the joint: a base ending in "/" and the resource "send" or
    // "/send" give the same address.
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QString path = resource.trimmed();
    return text + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

// Checks the people, then the gateway's settings, then sends one request for all the numbers, and
// writes the history last. Each early return therefore leaves the history untouched, and no
// transaction is open while the gateway is awaited.
Reply sendSmses(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    Database &db = call.server.database();
    const QJsonArray people = body.value(QLatin1String("Driver_IDs")).toArray();
    const QJsonArray phones = body.value(QLatin1String("Phones")).toArray();
    const QString content = body.value(QLatin1String("Content")).toString();
    // The two arrays belong together by position: the phone at index i is that of the person at
    // index i, so their lengths must agree.
    if (people.isEmpty() || people.size() != phones.size() || content.trimmed().isEmpty())
        return smsSendReply(0, phones.size(), QStringLiteral("Brak numeru telefonu lub treści wiadomości."));
    QList<qint64> ids;
    QJsonArray numbers;
    for (qsizetype i = 0; i < people.size(); ++i) {
        const QJsonValue value = people.at(i);
        const qint64 id = value.isString() ? value.toString().trimmed().toLongLong() : value.toInteger();
        if (!personExists(db, id))
            return smsSendReply(0, phones.size(), QStringLiteral("Nie ma takiego mieszkańca (%1).").arg(id));
        ids.append(id);
        // A phone sent as a JSON number becomes an empty text, since toString() converts only
        // strings.
        numbers.append(phones.at(i).toString());
    }

    ObjectStore &objects = call.server.objects();
    // Reads one item of the gateway's settings without its outer spaces. The settings are read
    // again on each call, so a change applies to the next message.
    const auto item = [&objects](int id) { return storedLpcItem(objects, SmsSet, id).trimmed(); };
    if (item(100) != QLatin1String("1"))
        return smsSendReply(0, ids.size(), QStringLiteral("Wysyłanie SMS-ów jest wyłączone w parametrach bramki SMS."));
    // Accepts "true" in any letter case as well as "1", whereas item 100 has to be "1".
    if (item(200).compare(QLatin1String("true"), Qt::CaseInsensitive) != 0 && item(200) != QLatin1String("1"))
        return smsSendReply(0, ids.size(), QStringLiteral("Bramka SMS nie jest ustawiona do wysyłania przez API."));
    const QString login = item(204);
    // Read without the helper above, because spaces at the ends may be part of a password.
    const QString password = storedLpcItem(objects, SmsSet, 205);
    if (login.isEmpty() || password.isEmpty())
        return smsSendReply(0, ids.size(), QStringLiteral("W parametrach bramki SMS brak konta (login i hasło)."));
    THttpRequest request;
    request.Method = "POST";
    // Item 206 is the base address and 207 the resource under it; an address that smsGatewayUrl
    // refuses comes back empty.
    request.Url = smsGatewayUrl(item(206), item(207));
    if (request.Url.isEmpty())
        return smsSendReply(0, ids.size(), QStringLiteral("Adres bramki SMS w parametrach jest niepoprawny."));
    QJsonObject gatewayBody{{QStringLiteral("username"), login},
                            {QStringLiteral("password"), password},
                            {QStringLiteral("text"), content},
                            {QStringLiteral("phone"), numbers}};
    // With no sender set the key is left out of the request and not sent empty.
    if (!item(101).isEmpty())
        gatewayBody.insert(QStringLiteral("sender"), item(101));
    request.Headers = {
        {"User-Agent", "Velto - Tessaria"}, {"Accept", "application/json"}, {"Content-Type", "application/json"}};
    request.Body = QJsonDocument(gatewayBody).toJson(QJsonDocument::Compact);
    request.ConnectTimeout = SmsGatewayConnectTimeout;
    request.ReadTimeout = SmsGatewayReadTimeout;
    THttpResponse response;
    // A failed transfer becomes an ordinary answer with nothing sent. The cause goes to the log,
    // and the user gets a general sentence.
    try {
        TCurlTransport transport;
        response = RunTransfer(transport, request);
    } catch (const std::exception &e) {
        qCWarning(lcServer).noquote() << "SMS gateway not reached:" << e.what();
        return smsSendReply(0, ids.size(), QStringLiteral("Bramka SMS nie odpowiada."));
    }
    // Told apart from other errors so that the user knows to look at the account in the
    // parameters.
    if (response.Status == 401 || response.Status == 403)
        return smsSendReply(0, ids.size(), QStringLiteral("Bramka SMS odrzuciła konto zapisane w parametrach."));
    // Only 200 counts as success; another 2xx status is reported as an error too.
    if (response.Status != 200)
        return smsSendReply(0, ids.size(),
                            QStringLiteral("Bramka SMS odpowiedziała błędem (HTTP %1).").arg(response.Status));
    // A body that is not a JSON object gives an empty one, so both counts are 0 and the next test
    // reports a failure.
    const QJsonObject counts = QJsonDocument::fromJson(response.Body).object();
    const qint64 queued = counts.value(QLatin1String("queued")).toInteger();
    const qint64 unsent = counts.value(QLatin1String("unsent")).toInteger();
    // Partial acceptance is answered as a failure, before any history is written. With 3 numbers,
    // 2 queued and 1 unsent, the reply has Sent 2 and NotSent 1. When the gateway gives no counts,
    // NotSent is 3 - 0 = 3.
    if (queued <= 0 || unsent > 0)
        return smsSendReply(queued, std::max<qint64>(unsent, ids.size() - queued),
                            QStringLiteral("Bramka SMS nie przyjęła wiadomości (przyjęte: %1, odrzucone: %2).")
                                .arg(queued)
                                .arg(unsent));
    // Sent: the history of each resident gets its row.
    const qint64 now = call.server.nowMs();
    // The rows are written together, all with the same time.
    Transaction together(db);
    for (qint64 id : ids)
        db.query(QStringLiteral("INSERT INTO resident_messages (Kind, Driver_ID, User_ID, Subject, Content, Sent,"
                                " CREATED) VALUES ('sms', ?1, ?2, ?3, ?4, 1, ?5)"),
                 {id, call.session.userId, body.value(QLatin1String("Subject")).toString(), content, now});
    together.commit();
    return smsSendReply(queued, 0, QString());
}

// The portal's mail proxy: the portal would read the stored message and mail it to the resident.
Reply mailProxy(const MethodCall &call)
{
    const QUrlQuery query(QString::fromUtf8(call.query));
    // The one action known here; any other gets false.
    if (query.queryItemValue(QStringLiteral("a")) != QLatin1String("mailSend"))
        return resultReply(false);
    const QString guid = canonicalMessageGuid(query.queryItemValue(QStringLiteral("guid")));
    Database &db = call.server.database();
    // The address is the stored recipient, else the person's own, else empty; NULLIF makes an
    // empty recipient count as none. Sent = 0 keeps a repeated call from queuing the message
    // twice. The LEFT JOIN keeps a message whose person is no longer there.
    const SqlResult rows = db.query(
        QStringLiteral("SELECT m.ID, m.Driver_ID, m.Subject, m.Content, COALESCE(NULLIF(m.Recipient, ''), p.email, '')"
                       " FROM resident_messages m LEFT JOIN persons p ON p.id = m.Driver_ID"
                       " WHERE m.Guid = ?1 AND m.Kind = 'e-mail' AND m.Sent = 0"),
        {guid});
    if (guid.isEmpty() || rows.Rows.isEmpty())
        return resultReply(false);
    const SqlRow &row = rows.Rows.first();
    // A subject of the e-mail-to-SMS service names the key and number: the gateway turns it into an SMS.
    const QString subject = toText(row.value(2));
    // A message stored before subjects were checked is not mailed with its line breaks.
    if (breaksHeaderLine(subject)) {
        qCWarning(lcServer).noquote() << "mail proxy: message" << guid
                                      << "not sent, its subject breaks the header line";
        return resultReply(false);
    }
    // The prefix has to match exactly, with its letter case and the space. Such a message needs no
    // e-mail address, so it passes the next check without one.
    const bool toSms = subject.startsWith(QLatin1String("klucz: "));
    // An e-mail goes to the address it was given (the applicant's), else to the resident's own:
    // with neither there is no one to mail it to.
    const QString address = toText(row.value(4)).trimmed();
    if (!toSms && address.isEmpty())
        return resultReply(false);
    // For an SMS the recipient is only a label with the resident's id, such as "mieszkaniec 42";
    // the real destination is in the subject.
    OutboxEntry entry{toSms ? QStringLiteral("e-mail-sms") : QStringLiteral("e-mail"),
                      toSms ? QStringLiteral("mieszkaniec %1").arg(toInt64(row.value(1))) : address, subject,
                      toText(row.value(3)), call.server.nowMs()};
    // The mark and the outbox entry belong together: apart, a failure between them could leave a
    // message marked as sent that was never queued.
    Transaction together(db);
    db.query(QStringLiteral("UPDATE resident_messages SET Sent = 1 WHERE ID = ?1"), {toInt64(row.value(0))});
    addToOutbox(call.server, entry);
    together.commit();
    return resultReply(true);
}

// Either right is enough for reading; saving through SetObject needs MessageTemplatesTag itself.
bool mayReadTemplates(const MethodCall &call)
{
    return callerHolds(call, ResidentsTag) || callerHolds(call, MessageTemplatesTag);
}

} // namespace
} // namespace messages

// Has to run after the general GetObject and SetObject are registered: it takes the handlers
// present at that moment and puts its own in front of them.
void registerMessageTemplateMethods(MethodHost &server)
{
    messages::createMessageTables(server.database());
    // Fetched before addMethod puts the new handler under the same name, and kept in the lambda
    // for all the other classes.
    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        if (call.args.value(0).compare(messages::TemplateClass, Qt::CaseInsensitive) != 0)
            return load(call);
        // Checked inside the handler because the rule is for templates only; calls for other
        // classes have already gone to their own handler.
        if (!messages::mayReadTemplates(call))
            return forbiddenReply();
        const std::optional<QJsonObject> found =
            messages::readTemplate(call.server.database(), call.args.value(1).trimmed().toLongLong());
        // The template travels as JSON text inside the result, and an unknown id gives an empty
        // text, not an error.
        return resultReply(found ? messages::compact(*found) : QString());
    });
    const MethodHandler save = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [save](const MethodCall &call) {
        if (call.args.value(0).compare(messages::TemplateClass, Qt::CaseInsensitive) != 0)
            return save(call);
        if (!callerHolds(call, MessageTemplatesTag))
            return forbiddenReply();
        return messages::setTemplate(call);
    });
    server.addMethod("POST", QStringLiteral("HTMLTemplateList_Get"), messages::templateList,
                     messages::mayReadTemplates);
    server.addMethod("POST", QStringLiteral("HTMLTemplate_GetContent"), messages::templateContent,
                     messages::mayReadTemplates);
    server.addMethod("POST", QStringLiteral("HTMLTemplates_Count"), messages::templateCount);
    server.addMethod("POST", QStringLiteral("AddMail"), messages::addMail);
    server.addMethod("POST", QStringLiteral("SetMailAsSended"), messages::setMailAsSent);
    server.addMethod("POST", QStringLiteral("AddSmses"), messages::addSmses);
    // Exists only on a server with its own additions, the same setting that lets addMail take a
    // recipient.
    if (server.config().ownAdditions)
        server.addMethod("POST", QStringLiteral("SendSmses"), messages::sendSmses);
    server.addMethod("GET", QStringLiteral("tvqProxy.php"), messages::mailProxy);
    server.procedures().add(QStringLiteral("ADMIN_HTMLTemplate_DELETE"), messages::deleteTemplate);
    server.procedures().add(QStringLiteral("ADMIN_HTMLTemplate_Filters"), messages::templateFilters);
    // Uses the same list definition as HTMLTemplates_Count, so that the pages and the total
    // describe the same templates.
    server.procedures().add(QStringLiteral("ADMIN_HTMLTemplateListPagination"), [](const ProcCall &call) {
        return ProcResult(pagedListRows(call.db, messages::templatesList(), readPagedListRequest(call.params), {}));
    });
}

// Writes a template under an id that the caller chooses. An existing row with that id is replaced
// whole, its content and creation time included, so edits made by users are lost when it is called
// again for the same id.
void putMessageTemplate(MethodHost &server, qint64 id, int kind, const QString &name, const QString &content,
                        bool deleteNotAllowed)
{
    Database &db = server.database();
    messages::createMessageTables(db);
    const qint64 now = server.nowMs();
    db.query(QStringLiteral("INSERT OR REPLACE INTO html_templates (ID, Kind, Name, Content, DeleteNotAllowed,"
                            " CREATED, MODIFIED) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)"),
             {id, qint64(kind), name, content, qint64(deleteNotAllowed ? 1 : 0), now});
}

// Takes no database: it builds the list's query from the parameter text and leaves running it to
// the caller.
SqlFragment messageTemplatesQuery(const QString &paramText)
{
    return pagedListQuery(messages::templatesList(), readPagedListRequest(parseParamText(paramText)), {});
}

// Counts every template, whatever its kind and whether or not it is protected.
qint64 messageTemplateCount(MethodHost &server)
{
    Database &db = server.database();
    messages::createMessageTables(db);
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM html_templates")));
}

// Gives the entries in the order they were queued. Reading removes nothing, so a second call
// returns them again.
QList<OutboxEntry> outbox(MethodHost &server)
{
    Database &db = server.database();
    messages::createMessageTables(db);
    QList<OutboxEntry> entries;
    const SqlResult rows =
        db.query(QStringLiteral("SELECT Kind, Recipient, Subject, Text, CREATED FROM message_outbox ORDER BY ID"));
    for (const SqlRow &row : rows.Rows)
        entries.append({toText(row.value(0)), toText(row.value(1)), toText(row.value(2)), toText(row.value(3)),
                        toInt64(row.value(4))});
    return entries;
}

// Opens no transaction of its own, so that mailProxy can call it inside the one that marks the
// message.
void addToOutbox(MethodHost &server, const OutboxEntry &entry)
{
    Database &db = server.database();
    messages::createMessageTables(db);
    db.query(QStringLiteral("INSERT INTO message_outbox (Kind, Recipient, Subject, Text, CREATED)"
                            " VALUES (?1, ?2, ?3, ?4, ?5)"),
             {entry.kind, entry.recipient, entry.subject, entry.text, entry.time});
    // The log gets the kind, recipient and subject, but not the text of the message.
    qCInfo(lcServer).noquote() << "outbox:" << entry.kind << "to" << entry.recipient << "subject" << entry.subject;
}

// Kinds other than 1 and 2 share one general name here, unlike the html_template_kinds table,
// which names each system kind separately.
QString messageTemplateKindName(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("e-mail");
    case 2:
        return QStringLiteral("SMS");
    default:
        return QStringLiteral("e-mail systemowy");
    }
}

namespace smsgateway {
namespace {

// The gateway set's items that name the account the API takes.
constexpr qint64 GatewaySetId = 561;
// The same two items that sendSmses logs in with. Both sides must read the same ones, or a server
// sending to itself would be refused.
constexpr int GatewayLoginItem = 204;
constexpr int GatewayPasswordItem = 205;

// The object is the whole body, without a "result" around it: sendSmses looks for "queued" and
// "unsent" at the top level.
Reply gatewayReply(int status, const QJsonObject &object)
{
    Reply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

} // namespace
} // namespace smsgateway

// nullopt only when the path is not the gateway's. From there on each outcome is a reply: 405 for
// another verb, 401 for a wrong account, 400 for a bad sender, otherwise 200 with the counts.
std::optional<Reply> smsGatewayReply(MethodHost &server, const QByteArray &verb, const QByteArray &path,
                                     const QByteArray &body)
{
    using namespace smsgateway;
    if (path != SmsGatewayResource)
        return std::nullopt;
    if (verb != "POST")
        return gatewayReply(405, {{QStringLiteral("error"), QStringLiteral("POST only")}});
    // A body that is not a JSON object reads as an empty one and ends in the 401 below.
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    const QString login = storedLpcItem(server.objects(), GatewaySetId, GatewayLoginItem);
    const QString password = storedLpcItem(server.objects(), GatewaySetId, GatewayPasswordItem);
    // With no login stored every request is refused; otherwise one without a username would match,
    // since a missing value reads as an empty text.
    if (login.isEmpty() || request.value(QLatin1String("username")).toString() != login ||
        request.value(QLatin1String("password")).toString() != password)
        return gatewayReply(401, {{QStringLiteral("error"), QStringLiteral("authorization failed")}});
    const QString text = request.value(QLatin1String("text")).toString();
    const QString sender = request.value(QLatin1String("sender")).toString();
    // The sender becomes the subject of the outbox entry, so it follows the same rule as the other
    // subjects.
    if (messages::breaksHeaderLine(sender))
        return gatewayReply(
            400, {{QStringLiteral("error"), QStringLiteral("Nadawca SMS nie może zawierać znaku końca wiersza.")}});
    // An optional plus and 9 to 15 digits with nothing between them: "123456789" passes, "123 456
    // 789" does not.
    static const QRegularExpression number(QStringLiteral("^\\+?[0-9]{9,15}$"));
    int queued = 0;
    int unsent = 0;
    for (const QJsonValue &phone : request.value(QLatin1String("phone")).toArray()) {
        const QString recipient = phone.toString();
        // A bad number is counted and skipped, and the others still go out. An empty text makes
        // every number count as unsent.
        if (text.isEmpty() || !number.match(recipient).hasMatch()) {
            ++unsent;
            continue;
        }
        addToOutbox(server, {QStringLiteral("sms"), recipient, sender, text, server.nowMs()});
        ++queued;
    }
    // The status is 200 even when no number was accepted; the sender has to look at the counts, as
    // sendSmses does.
    return gatewayReply(200, {{QStringLiteral("queued"), queued}, {QStringLiteral("unsent"), unsent}});
}

} // namespace server
