/*
 * Carries a request from its arrival to its outcome: handle() journals it, applies a matching
 * fault, has dispatch() log the caller on and run the method, and turns exceptions into error
 * replies. admitsBody() judges the same request earlier, from its head alone, and sets how large
 * its body may be. The methods are registered when the server is constructed and looked up by verb
 * and name. The state sits in Impl: its lock covers the method table, the access rules, the fixed
 * time and the request log, while uploadsLock covers the count of running uploads.
 */
#include "server/http/Server.h"

#include "platform/strings/CodePages.h"
#include "platform/strings/StrUtils.h"
#include "server/methods/ApplicationInfo.h"
#include "server/methods/BasicParams.h"
#include "server/methods/CardOffice.h"
#include "server/methods/CardValidity.h"
#include "server/methods/Devices.h"
#include "server/methods/ReductionLists.h"
#include "server/methods/ReductionEditor.h"
#include "server/methods/FareReductions.h"
#include "server/methods/ReductionNumbering.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/History.h"
#include "server/methods/MessageTemplates.h"
#include "server/methods/PrintOutTypes.h"
#include "server/methods/ReportDefs.h"
#include "server/http/Listener.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/MapPages.h"
#include "server/http/Authentication.h"
#include "server/http/RequestReader.h"
#include "server/base/ServerLog.h"
#include "server/store/PasswordHash.h"
#include "server/base/ServerError.h"
#include "server/http/ServerImpl.h"
#include "server/store/Schema.h"
#include "server/methods/Territory.h"
#include "server/methods/Calendar.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace server {

// The sessions run on the system clock, not on nowMs(), so setFixedNow() does not move their
// expiry.
Server::Impl::Impl(ServerConfig aConfig)
    : config(std::move(aConfig)), db(config.databaseFile), objects(db),
      sessions([]() { return QDateTime::currentMSecsSinceEpoch(); }, config.sessionLifetimeMs,
               config.maxSessionsPerUser, config.sessionsKeptPerUser),
      journal(config.journalEntries, config.journalBodyBytes), authenticator(db, config)
{
    db.setListBudgetMs(config.listQueryBudgetMs);
    setPasswordHashThreads(config.passwordHashThreads);
    // The tables must exist before the passwords stored in them can be hashed.
    createSchema(db);
    hashStoredPasswords(db, config.passwordCost);
}

Server::Impl::~Impl() = default;

// Impl is made first because the registrations below store their handlers in it.
Server::Server(ServerConfig config) : d(std::make_unique<Impl>(std::move(config)))
{
    registerStandardMethods(*this);
    registerLpcParameterMethods(*this);
    registerBasicParamMethods(*this);
    registerApplicationInfoMethods(*this);
    registerCardOfficeMethods(*this);
    registerFareReductionMethods(*this);
    registerReductionNumberingMethods(*this);
    registerCardValidityMethods(*this);
    registerReductionListMethods(*this);
    registerReductionEditorMethods(*this);
    registerHistoryMethods(*this);
    registerFileTransferMethods(*this);
    registerPrintOutTypeMethods(*this);
    registerMessageTemplateMethods(*this);
    registerReportDefMethods(*this);
    registerTerritoryMethods(*this);
    registerCalendarMethods(*this);
    registerDeviceMethods(*this);
}

Server::~Server()
{
    // The listener works with this server, so it is stopped while Impl and the rest still exist.
    stop();
}

void Server::start()
{
    if (d->listener)
        return;
    // A database filled or changed while no server ran is planned with figures of its own.
    d->db.keepStatisticsCurrent(true);
    d->listener = std::make_unique<Listener>(*this);
    d->listener->start(d->config.host, d->config.port);
}

void Server::stop()
{
    // The listener object is kept, so port() and the connection counts still ask it after a stop.
    if (d->listener)
        d->listener->stop();
}

int Server::readingConnections() const
{
    return d->listener ? d->listener->readingCount() : 0;
}

int Server::acceptedConnections() const
{
    return d->listener ? d->listener->acceptedCount() : 0;
}

int Server::openConnections() const
{
    return d->listener ? d->listener->openCount() : 0;
}

quint16 Server::port() const
{
    // Zero until start() has made the listener; from then on the listener's own answer.
    return d->listener ? d->listener->port() : 0;
}

QString Server::rootUrl() const
{
    const QString scheme = d->config.tlsCertificateFile.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
    // The port comes from the listener, not from the configuration, so the URL is of use only
    // after start().
    return QStringLiteral("%1://%2:%3").arg(scheme, d->config.host).arg(port());
}

QString Server::methodUrl() const
{
    // The base path is joined on as it is, so it has to begin and end with "/"; dispatch() also
    // cuts off exactly its length.
    return rootUrl() + QString::fromUtf8(d->config.basePath) + QStringLiteral("THttpTessaria/");
}

void Server::stopListening()
{
    if (d->listener)
        d->listener->pause();
}

void Server::resumeListening()
{
    if (d->listener)
        d->listener->resume();
}

// A handler registered again under the same verb and name replaces the earlier one. Without a
// rule, a rule already stored for that key stays in force.
void Server::addMethod(const QByteArray &verb, const QString &name, MethodHandler handler, AccessRule rule)
{
    std::lock_guard guard(d->lock);
    d->methods.insert(methodKey(verb, name), std::move(handler));
    if (rule)
        d->access.insert(methodKey(verb, name), std::move(rule));
}

MethodHandler Server::method(const QByteArray &verb, const QString &name) const
{
    std::shared_lock guard(d->lock);
    // Hands out a copy, which the caller can run without holding the lock; it is empty when the
    // verb and name are not registered.
    return d->methods.value(methodKey(verb, name));
}

// The method need not be registered yet. An empty rule leaves the decision to the privilege table,
// since dispatch() asks a rule only when there is one.
void Server::setMethodAccess(const QByteArray &verb, const QString &name, AccessRule rule)
{
    std::lock_guard guard(d->lock);
    d->access.insert(methodKey(verb, name), std::move(rule));
}

AccessRule Server::methodAccess(const QByteArray &verb, const QString &name) const
{
    std::shared_lock guard(d->lock);
    return d->access.value(methodKey(verb, name));
}

QList<QPair<QByteArray, QString>> Server::methodNames() const
{
    std::shared_lock guard(d->lock);
    QList<QPair<QByteArray, QString>> names;
    // A key is the verb, a space and the name in lower case: "get getobject" gives "GET" and
    // "getobject", not the spelling used at registration.
    for (auto it = d->methods.cbegin(); it != d->methods.cend(); ++it)
        names.append(
            {it.key().section(QLatin1Char(' '), 0, 0).toUpper().toLatin1(), it.key().section(QLatin1Char(' '), 1)});
    return names;
}

AccessTable &Server::access()
{
    return d->accessTable;
}

Database &Server::database()
{
    return d->db;
}

ObjectStore &Server::objects()
{
    return d->objects;
}

ProcedureRegistry &Server::procedures()
{
    return d->procedures;
}

SessionStore &Server::sessions()
{
    return d->sessions;
}

Journal &Server::journal()
{
    return d->journal;
}

FaultTable &Server::faults()
{
    return d->faults;
}

const ServerConfig &Server::config() const
{
    return d->config;
}

qint64 Server::nowMs() const
{
    std::shared_lock guard(d->lock);
    // The fixed time, once set, stands still until it is changed or removed with an empty value.
    return d->fixedNow ? *d->fixedNow : QDateTime::currentMSecsSinceEpoch();
}

void Server::setFixedNow(std::optional<qint64> unixMs)
{
    std::lock_guard guard(d->lock);
    d->fixedNow = unixMs;
}

void Server::setRequestLog(std::function<void(const QString &)> log)
{
    std::lock_guard guard(d->lock);
    d->requestLog = std::move(log);
}

qint64 Server::addUser(const QString &login, const QString &password, const QString &name, qint64 companyId)
{
    // Hashing is slow by design, so it is done before the database lock is taken.
    const QString hashed = hashPassword(password, d->config.passwordCost);
    // Held over both calls, so that no insert of another thread comes between and changes the id
    // returned.
    std::lock_guard guard(d->db.lock());
    // A user without a name is shown under the login.
    d->db.query(QStringLiteral("INSERT INTO users (login, password, name, company_id) VALUES (?1, ?2, ?3, ?4)"),
                {login, hashed, name.isEmpty() ? login : name, companyId});
    return d->db.lastInsertId();
}

namespace {

// The path below the mount point split into percent-decoded segments; a trailing "/" adds none.
QStringList decodedSegments(const QByteArray &path)
{
    // Split before decoding, so an encoded slash stays inside its segment: "a%2Fb/c/" gives "a/b"
    // and "c". An empty path splits into one empty part, which is removed, so the result is empty.
    QList<QByteArray> raw = path.split('/');
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    QStringList segments;
    for (const QByteArray &segment : raw)
        segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));
    return segments;
}

// Tells the client its session and the milliseconds it has left, for example
// "dssession=ID,dssessionexpires=60000".
QByteArray sessionPragma(const SessionStore &sessions, const SessionInfo &session)
{
    return "dssession=" + session.id.toLatin1() +
           ",dssessionexpires=" + QByteArray::number(sessions.remainingMs(session));
}

bool isUploadTarget(const QByteArray &target)
{
    QByteArray path = target;
    // The query goes first, or "UploadFile?name=a" would not be recognised by its ending.
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    return path.toLower().endsWith("/thttptessaria/uploadfile");
}

// The most a method's body can need: an upload its file, a method that stores a document (a
// report's layout, a template, a generated report, a mail) the document in its JSON, any other
// an object's JSON or a data set request; a method without a body gets the allowance of a sender
// who has not logged on.
std::uint64_t methodBodyLimit(const QByteArray &verb, const QString &name, const RequestLimits &limits)
{
    static const QStringList documentMethods = {
        QStringLiteral("UploadFile"),
        QStringLiteral("SetObject"),
        QStringLiteral("SetReportDef"),
        QStringLiteral("SetReportResult"),
        QStringLiteral("SetApplicationPrintOutTypeAttachment"),
        QStringLiteral("SetPersonDocumentReportTemplates"),
        QStringLiteral("SetLPCParameter"),
        QStringLiteral("AddMail"),
        QStringLiteral("AddSmses"),
    };
    // Decided before the verb is looked at, so an upload gets the full body limit whichever verb
    // it uses.
    if (name.compare(QLatin1String("UploadFile"), Qt::CaseInsensitive) == 0)
        return limits.body;
    if (verb != "POST" && verb != "PUT")
        return limits.bodyBeforeLogOn;
    if (documentMethods.contains(name, Qt::CaseInsensitive))
        return std::min(limits.documentBody, limits.body);
    // The general limit stays the ceiling: an object limit of 4 MB under a body limit of 1 MB
    // gives 1 MB.
    return std::min(limits.objectBody, limits.body);
}

QByteArray spooledSha256(QIODevice &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Rewound before hashing to cover the whole file, and again afterwards so that the method
    // reads it from the start. The hash reads the file piece by piece, not into memory at once.
    file.seek(0);
    hash.addData(&file);
    file.seek(0);
    return hash.result();
}

} // namespace

Outcome Server::handle(const IncomingRequest &incoming)
{
    // Only an upload is read from its spool file as it is written on; every other method takes
    // its (large) body in memory, as it would have arrived.
    std::optional<IncomingRequest> loaded;
    if (incoming.bodyFile && !isUploadTarget(incoming.target)) {
        // The request passed in is const, so a copy is changed: its body is filled and its file
        // let go, and the methods see the body in one place only.
        loaded = incoming;
        loaded->body = loaded->bodyFile->readAll();
        loaded->bodyFile.reset();
    }
    const IncomingRequest &request = loaded ? *loaded : incoming;
    JournalEntry entry;
    entry.verb = request.verb;
    entry.target = request.target;
    entry.headers = request.headers;
    entry.body = request.body;
    // Hashing reads the whole upload, so it is skipped when no journal is kept. The entry holds
    // the size and hash of a spooled body instead of its bytes.
    if (request.bodyFile && d->config.journalEntries > 0) {
        entry.bodySize = request.bodySize;
        entry.bodySha256 = spooledSha256(*request.bodyFile);
    }
    // Recorded before the faults are looked up, so a request answered by a fault is in the journal
    // too.
    d->journal.add(std::move(entry));
    Outcome outcome;
    const std::optional<Fault> fault = d->faults.take(request.verb, request.target, request.body);
    if (fault) {
        // The actions that return here answer in place of the method: nobody is logged on, no
        // method runs and the request log gets no line. Delay and Pass go on to dispatch().
        switch (fault->action) {
        case Fault::Action::Respond:
            outcome.reply.status = fault->status;
            outcome.reply.reason = fault->reason;
            outcome.reply.body = fault->body;
            outcome.pragma = fault->pragma;
            outcome.announcedLength = fault->announcedLength;
            return outcome;
        case Fault::Action::ResetAfterBody:
            outcome.action = Outcome::Action::Reset;
            return outcome;
        case Fault::Action::CloseWithoutReply:
            outcome.action = Outcome::Action::Close;
            return outcome;
        case Fault::Action::Redirect:
            outcome.reply.status = fault->status;
            outcome.reply.body.clear();
            outcome.location = fault->location;
            return outcome;
        case Fault::Action::Stream:
            outcome.reply.status = fault->status;
            outcome.stream = StreamedBody{fault->body, fault->delayMs, fault->pieces};
            return outcome;
        case Fault::Action::Delay:
            // A lower bound, not a sum: dispatch() keeps the larger of this and the log-on's
            // delay, so 500 here and 200 there wait 500 ms.
            outcome.delayMs = fault->delayMs;
            break;
        case Fault::Action::Pass:
            break;
        }
    }

    QString user;
    try {
        // The outcome and the user are filled in along the way, so what was set before an
        // exception (session, delay, user name) still goes with the error reply and the log line.
        outcome.reply = dispatch(request, outcome, user);
    } catch (const ServerError &error) {
        // A ServerError is meant for the client and keeps its own status and text; other
        // exceptions are answered with a general 500.
        outcome.reply = errorReply(error.status(), error.reason(), error.message());
    } catch (const std::exception &error) {
        // What went wrong inside stays in the server's log.
        qCWarning(lcServer).noquote() << request.verb << MaskLogPasswords(QString::fromUtf8(request.target))
                                      << "failed:" << MaskLogPasswords(QString::fromUtf8(error.what()));
        outcome.reply =
            errorReply(500, "Internal Server Error", QStringLiteral("The server could not carry out the request"));
    }
    if (fault && fault->pragma)
        outcome.pragma = fault->pragma;

    // The function is copied under the lock and called without it: a log function that calls
    // setRequestLog() would otherwise wait for its own thread.
    std::function<void(const QString &)> log;
    {
        std::shared_lock guard(d->lock);
        log = d->requestLog;
    }
    if (log) {
        log(QStringLiteral("%1 %2 %3 %4")
                .arg(QString::fromLatin1(request.verb), MaskLogPasswords(QString::fromUtf8(request.target)))
                .arg(outcome.reply.status)
                .arg(user.isEmpty() ? QStringLiteral("-") : user));
    }
    return outcome;
}

bool Server::admits(const IncomingRequest &head)
{
    const QString sessionId = sessionIdOf(headerOf(head, "Pragma"));
    if (!sessionId.isEmpty())
        return d->sessions.isLive(sessionId);
    const std::optional<Credentials> credentials = basicCredentials(headerOf(head, "Authorization"));
    return credentials &&
           d->authenticator.logOn(*credentials, head.peer).kind == Authenticator::Verdict::Kind::Accepted;
}

// Sorts a request for the log-on queue: no value when there is no password to check (a session is
// named, or credentials are missing), true for a log-on that goes first, false for one that waits
// with the others.
std::optional<bool> Server::logOnOrder(const IncomingRequest &request)
{
    if (!sessionIdOf(headerOf(request, "Pragma")).isEmpty())
        return std::nullopt;
    const std::optional<Credentials> credentials = basicCredentials(headerOf(request, "Authorization"));
    if (!credentials)
        return std::nullopt;
    // The query yields a row only for an enabled user, so a disabled login ranks like an unknown
    // one.
    const bool known = !isNull(
        d->db.scalar(QStringLiteral("SELECT 1 FROM users WHERE login = ?1 AND enabled <> 0"), {credentials->login}));
    return known && !d->authenticator.failedOfLate(credentials->login, request.peer);
}

// Works in steps, each of which may end it: who calls, which method the path names, whether the
// caller may call it, how large its body may be and, for an upload, whether a slot is free. The
// result returned at each point holds what was settled so far.
Server::BodyAdmission Server::admitsBody(const IncomingRequest &head)
{
    BodyAdmission result;
    SessionInfo caller;
    const QString sessionId = sessionIdOf(headerOf(head, "Pragma"));
    if (!sessionId.isEmpty()) {
        const std::optional<SessionInfo> session = d->sessions.touch(sessionId);
        if (!session)
            return result;
        caller = *session;
    } else {
        const std::optional<Credentials> credentials = basicCredentials(headerOf(head, "Authorization"));
        if (!credentials)
            return result;
        const Authenticator::Verdict verdict = d->authenticator.logOn(*credentials, head.peer, head.client);
        if (verdict.kind != Authenticator::Verdict::Kind::Accepted)
            return result;
        // No session is created for a log-on here; dispatch() does that when the whole request is
        // carried out.
        caller.userId = verdict.user.id;
        caller.userName = verdict.user.login;
    }
    const qint64 userId = caller.userId;
    result.admitted = true;
    // Stays the limit when the path names no method of this server: the caller is admitted with a
    // small body, and dispatch() then gives the proper error.
    result.limit = d->config.limits.bodyBeforeLogOn;
    // The method the path names, and whether the caller may make that call at all: the table's
    // gate as far as the head shows it (a gate that reads the body decides once it is read).
    QByteArray path = head.target;
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    const QByteArray &base = d->config.basePath;
    // A path outside the base path gives no segments, which the size test below catches before a
    // segment is read.
    const QStringList segments =
        path.toLower().startsWith(base.toLower()) ? decodedSegments(path.mid(base.size())) : QStringList();
    if (segments.size() < 2 || segments.first().compare(QLatin1String("THttpTessaria"), Qt::CaseInsensitive) != 0 ||
        !method(head.verb, segments.at(1)))
        return result;
    // The body is still to come, so the call carries an empty one.
    const MethodCall call{head.verb, segments.at(1), segments.mid(2), QByteArray(), caller, *this};
    if (!admitsCallBeforeBody(call)) {
        result.forbidden =
            QStringLiteral("Brak uprawnień do wywołania %1: treść żądania nie została przyjęta.").arg(segments.at(1));
        return result;
    }
    result.limit = methodBodyLimit(head.verb, segments.at(1), d->config.limits);
    const int allowed = d->config.uploadsPerUser;
    // A setting of zero or less means no cap on the uploads of a user.
    if (allowed <= 0 || !isUploadTarget(head.target))
        return result;
    std::lock_guard guard(d->uploadsLock);
    // Creates a count of 0 for a user without uploads. The early return below cannot leave such a
    // zero behind, since the cap is at least 1 here.
    int &running = d->uploads[userId];
    // With a cap of 2, the third upload at the same time is told to try again.
    if (running >= allowed) {
        result.busy = QStringLiteral("Zbyt wiele plików przesyłanych naraz przez tego użytkownika (najwyżej %1);"
                                     " spróbuj ponownie za chwilę.")
                          .arg(allowed);
        return result;
    }
    ++running;
    // The slot holds a plain pointer to Impl, so it has to be released before the server is
    // destroyed.
    Impl *impl = d.get();
    // A shared_ptr runs its deleter even for a null pointer. The slot is therefore given back when
    // the last copy of the result's uploadSlot goes, however the upload ended.
    result.uploadSlot = std::shared_ptr<void>(nullptr, [impl, userId](void *) {
        std::lock_guard guard(impl->uploadsLock);
        // Entries that reach zero are removed, so the table holds only users with uploads running.
        if (--impl->uploads[userId] <= 0)
            impl->uploads.remove(userId);
    });
    return result;
}

// The order of the steps matters: what needs no log-on is answered first, then the caller is
// identified, then the method is looked up and its access checked. Each early return is the
// complete reply.
Reply Server::dispatch(const IncomingRequest &request, Outcome &outcome, QString &user)
{
    QByteArray path = request.target;
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    // The map's page, tiles and geocoder come without log-on.
    const auto loggedOn = [this, &request]() {
        // Passed on as a function, so the session is looked up only if the map page asks for it.
        const QString session = sessionIdOf(headerOf(request, "Pragma"));
        return !session.isEmpty() && d->sessions.isLive(session);
    };
    if (std::optional<Reply> page = mapPageReply(d->db, request.verb, request.target, loggedOn))
        return *page;
    // The SMS gateway's stand-in takes its account in the body, not a log-on.
    if (std::optional<Reply> sms = smsGatewayReply(*this, request.verb, path, request.body))
        return *sms;
    const QByteArray &base = d->config.basePath;
    // The exact comparison comes first and spares the usual request two lower-case copies.
    if (!path.startsWith(base) && !path.toLower().startsWith(base.toLower()))
        return errorReply(404, "Not Found", QStringLiteral("Not found"));
    // With the base path "/x/", the path "/x/THttpTessaria/GetObject/5" gives three segments: the
    // fixed first one, the method name and one argument.
    const QStringList segments = decodedSegments(path.mid(base.size()));
    if (segments.isEmpty())
        return errorReply(404, "Not Found", QStringLiteral("Not found"));

    const QString sessionId = sessionIdOf(headerOf(request, "Pragma"));

    // Handled before the session check, so closing a session neither extends it nor needs a
    // log-on.
    if (segments.first().compare(QLatin1String("CloseSession"), Qt::CaseInsensitive) == 0) {
        // Ends whichever session the Pragma names, by its id or by the close handle the session
        // list shows: that is how the protocol works.
        const bool closed =
            !sessionId.isEmpty() && (d->sessions.close(sessionId) || d->sessions.closeByHandle(sessionId));
        return resultReply(closed);
    }
    if (segments.first().compare(QLatin1String("THttpTessaria"), Qt::CaseInsensitive) != 0 || segments.size() < 2)
        return errorReply(404, "Not Found", QStringLiteral("Not found"));

    // With the challenge switched on, the reply is a 401 that makes a browser ask for a password,
    // and the reason passed in is not used; otherwise it is a 403 with that reason.
    const auto refused = [this](const QByteArray &reason) {
        if (!d->config.basicChallenge)
            return errorReply(403, reason, QString::fromLatin1(reason));
        Reply reply = errorReply(401, "Unauthorized", QStringLiteral("Unauthorized"));
        reply.challenge = "Basic realm=\"" + d->config.basePath + "\"";
        return reply;
    };
    SessionInfo session;
    if (!sessionId.isEmpty()) {
        const std::optional<SessionInfo> known = d->sessions.touch(sessionId);
        if (!known)
            return refused("Session has expired");
        // A user disabled or removed since holds no session any more, whichever way it happened:
        // the answer is kept only until the database next changes.
        // So does the web user of a device switched off or out of its validity.
        if (toInt64(d->db.keptScalar(QStringLiteral("SELECT enabled FROM users WHERE id = ?1"), {known->userId})) ==
                0 ||
            !deviceWebUserAdmitted(d->db, known->userId, QDateTime::currentMSecsSinceEpoch())) {
            // Ends all the sessions of the user, not only the one named in this request.
            d->sessions.closeUser(known->userId);
            return refused("Session has expired");
        }
        session = *known;
    } else {
        const std::optional<Credentials> credentials = basicCredentials(headerOf(request, "Authorization"));
        if (!credentials)
            return refused("Forbidden");
        const Authenticator::Verdict verdict = d->authenticator.logOn(*credentials, request.peer, request.client);
        // Answered without the challenge and before the delay is taken over.
        if (verdict.kind == Authenticator::Verdict::Kind::Throttled)
            return errorReply(403, "Forbidden",
                              QStringLiteral("Zbyt wiele nieudanych logowań; spróbuj ponownie za chwilę."));
        // The answer, right or wrong, waits for its turn.
        outcome.delayMs = std::max(outcome.delayMs, verdict.delayMs);
        if (verdict.kind != Authenticator::Verdict::Kind::Accepted)
            return refused("Forbidden");
        // No value means that the user may not open another session, although the password was
        // right.
        const std::optional<SessionInfo> created = d->sessions.create(verdict.user.id, verdict.user.login);
        if (!created)
            return errorReply(406, "Not Acceptable", QStringLiteral("Session limit reached"));
        session = *created;
    }
    // Set before the method is looked up, so replies such as 404, 405 and "forbidden" also carry
    // the session just opened or used.
    user = session.userName;
    outcome.pragma = sessionPragma(d->sessions, session);

    const QString name = segments.at(1);
    MethodHandler handler;
    AccessRule rule;
    {
        const QString key = methodKey(request.verb, name);
        // Handler and rule are copied under one lock, so they belong together. The lock is
        // released before the handler runs, because handlers may call back into the server, as
        // with nowMs(), which takes the same lock.
        std::shared_lock guard(d->lock);
        handler = d->methods.value(key);
        rule = d->access.value(key);
    }
    if (!handler) {
        // A method the server has under another verb is "not allowed", an unknown one "not found".
        bool otherVerb = false;
        {
            std::shared_lock guard(d->lock);
            // The verb is cut off the key for the comparison: a method registered only for GET and
            // called with POST gives 405.
            for (auto it = d->methods.cbegin(); it != d->methods.cend(); ++it)
                otherVerb = otherVerb || it.key().section(QLatin1Char(' '), 1) == name.toLower();
        }
        return otherVerb ? errorReply(405, "Method Not Allowed", QStringLiteral("Method not allowed"))
                         : errorReply(404, "Not Found", QStringLiteral("Unknown method %1").arg(name));
    }
    // The arguments start at the third segment, already decoded; the query is handed over as sent,
    // without its "?".
    const MethodCall call{
        request.verb, name,  segments.mid(2),  request.body,
        session,      *this, request.bodyFile, query >= 0 ? request.target.mid(query + 1) : QByteArray()};
    // Deny unless listed: the privilege table first, then the method's own rule.
    if (!admitsCall(call) || (rule && !rule(call)))
        return forbiddenReply();
    // Exceptions of the method are not caught here; handle() turns them into replies.
    return handler(call);
}

// Reads the first request from bytes held in memory, through the same reader and limits as a
// connection. Bytes after that request are dropped together with the reader.
std::optional<IncomingRequest> parseRawRequest(const QByteArray &raw, const RequestLimits &limits)
{
    RequestReader reader(limits);
    reader.feed(raw.constData(), static_cast<std::size_t>(raw.size()));
    // There is no sender to judge here, so a waiting body gets the full limit at once; without
    // this call it would never be parsed.
    if (reader.awaitingBodyLimit())
        reader.setBodyLimit(limits.body);
    // A request cut short at the end of the bytes: finish it as the connection's end would.
    reader.finish();
    // Covers both a refused request and one that is incomplete or empty; the caller does not learn
    // which.
    if (!reader.done())
        return std::nullopt;
    return reader.take();
}

} // namespace server
