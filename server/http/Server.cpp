#include "server/http/Server.h"

#include "platform/strings/CodePages.h"
#include "server/methods/ApplicationInfo.h"
#include "server/methods/BasicParams.h"
#include "server/http/Listener.h"
#include "server/methods/LpcParameters.h"
#include "server/http/RequestConversion.h"
#include "server/http/ServerError.h"
#include "server/http/ServerImpl.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <boost/beast/http.hpp>

namespace server {

Reply resultReply(const QJsonValue &value)
{
    Reply reply;
    reply.body = QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{value}}}).toJson(QJsonDocument::Compact);
    return reply;
}

Reply errorReply(int status, const QByteArray &reason, const QString &message)
{
    Reply reply;
    reply.status = status;
    reply.reason = reason;
    reply.body = QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact);
    return reply;
}

QJsonObject MethodCall::bodyObject() const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (!document.isObject())
        throw ServerError(500, "Internal Server Error", QStringLiteral("The request body is not a JSON object"));
    return document.object();
}

Server::Impl::Impl(ServerConfig aConfig)
    : config(std::move(aConfig)),
      db(config.databaseFile),
      objects(db),
      sessions([]() { return QDateTime::currentMSecsSinceEpoch(); }, config.sessionLifetimeMs,
               config.maxSessionsPerUser)
{
    createSchema(db);
}

Server::Impl::~Impl() = default;

Server::Server(ServerConfig config) : d(std::make_unique<Impl>(std::move(config)))
{
    registerStandardMethods(*this);
    registerLpcParameterMethods(*this);
    registerBasicParamMethods(*this);
    registerApplicationInfoMethods(*this);
}

Server::~Server()
{
    stop();
}

void Server::start()
{
    if (d->listener)
        return;
    d->listener = std::make_unique<Listener>(*this);
    d->listener->start(d->config.host, d->config.port);
}

void Server::stop()
{
    if (d->listener)
        d->listener->stop();
}

quint16 Server::port() const
{
    return d->listener ? d->listener->port() : 0;
}

QString Server::rootUrl() const
{
    return QStringLiteral("http://%1:%2").arg(d->config.host).arg(port());
}

QString Server::methodUrl() const
{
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

void Server::addMethod(const QByteArray &verb, const QString &name, MethodHandler handler)
{
    std::lock_guard guard(d->lock);
    d->methods.insert(QString::fromLatin1(verb).toLower() + QLatin1Char(' ') + name.toLower(), std::move(handler));
}

MethodHandler Server::method(const QByteArray &verb, const QString &name) const
{
    std::lock_guard guard(d->lock);
    return d->methods.value(QString::fromLatin1(verb).toLower() + QLatin1Char(' ') + name.toLower());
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
    std::lock_guard guard(d->lock);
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
    d->db.query(QStringLiteral("INSERT INTO users (login, password, name, company_id) VALUES (?1, ?2, ?3, ?4)"),
                {login, password, name.isEmpty() ? login : name, companyId});
    return d->db.lastInsertId();
}

namespace {

QByteArray headerOf(const IncomingRequest &request, const QByteArray &name)
{
    for (const auto &header : request.headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

// The path below the mount point split into percent-decoded segments; a trailing "/" adds none.
QStringList decodedSegments(const QByteArray &path)
{
    QList<QByteArray> raw = path.split('/');
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    QStringList segments;
    for (const QByteArray &segment : raw)
        segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));
    return segments;
}

struct Credentials
{
    QString login;
    QString password;
};

std::optional<Credentials> basicCredentials(const QByteArray &authorization)
{
    if (!authorization.startsWith("Basic "))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(authorization.mid(6).trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QString text = DecodeIso8859_2(*decoded);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    return Credentials{text.left(colon), text.mid(colon + 1)};
}

QByteArray sessionPragma(const SessionStore &sessions, const SessionInfo &session)
{
    return "dssession=" + session.id.toLatin1() + ",dssessionexpires=" + QByteArray::number(sessions.remainingMs(session));
}

}  // namespace

Outcome Server::handle(const IncomingRequest &request)
{
    d->journal.add({request.verb, request.target, request.headers, request.body});
    Outcome outcome;
    const std::optional<Fault> fault = d->faults.take(request.verb, request.target, request.body);
    if (fault) {
        switch (fault->action) {
        case Fault::Action::Respond:
            outcome.reply.status = fault->status;
            outcome.reply.reason = fault->reason;
            outcome.reply.body = fault->body;
            outcome.pragma = fault->pragma;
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
        case Fault::Action::Delay:
            outcome.delayMs = fault->delayMs;
            break;
        case Fault::Action::Pass:
            break;
        }
    }

    QString user;
    try {
        outcome.reply = dispatch(request, outcome, user);
    } catch (const ServerError &error) {
        outcome.reply = errorReply(error.status(), error.reason(), error.message());
    } catch (const std::exception &error) {
        outcome.reply = errorReply(500, "Internal Server Error", QString::fromUtf8(error.what()));
    }
    if (fault && fault->pragma)
        outcome.pragma = fault->pragma;

    std::function<void(const QString &)> log;
    {
        std::lock_guard guard(d->lock);
        log = d->requestLog;
    }
    if (log) {
        log(QStringLiteral("%1 %2 %3 %4")
                .arg(QString::fromLatin1(request.verb), QString::fromUtf8(request.target))
                .arg(outcome.reply.status)
                .arg(user.isEmpty() ? QStringLiteral("-") : user));
    }
    return outcome;
}

Reply Server::dispatch(const IncomingRequest &request, Outcome &outcome, QString &user)
{
    QByteArray path = request.target;
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    const QByteArray &base = d->config.basePath;
    if (!path.startsWith(base) && !path.toLower().startsWith(base.toLower()))
        return errorReply(404, "Not Found", QStringLiteral("Not found"));
    const QStringList segments = decodedSegments(path.mid(base.size()));
    if (segments.isEmpty())
        return errorReply(404, "Not Found", QStringLiteral("Not found"));

    const QByteArray pragma = headerOf(request, "Pragma");
    const QString sessionId = pragma.startsWith("dssession=")
                                ? QString::fromLatin1(pragma.mid(10, pragma.indexOf(',') < 0 ? -1 : pragma.indexOf(',') - 10))
                                : QString();

    if (segments.first().compare(QLatin1String("CloseSession"), Qt::CaseInsensitive) == 0) {
        // Ends whichever session the Pragma names: that is how the protocol works.
        const bool closed = !sessionId.isEmpty() && d->sessions.close(sessionId);
        return resultReply(closed);
    }
    if (segments.first().compare(QLatin1String("THttpTessaria"), Qt::CaseInsensitive) != 0 || segments.size() < 2)
        return errorReply(404, "Not Found", QStringLiteral("Not found"));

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
        session = *known;
    } else {
        const std::optional<Credentials> credentials = basicCredentials(headerOf(request, "Authorization"));
        if (!credentials)
            return refused("Forbidden");
        const SqlResult rows = d->db.query(
            QStringLiteral("SELECT id, login FROM users WHERE login = ?1 AND password = ?2 AND enabled <> 0"),
            {credentials->login, credentials->password});
        if (rows.Rows.isEmpty())
            return refused("Forbidden");
        const std::optional<SessionInfo> created =
            d->sessions.create(toInt64(rows.Rows.first().value(0)), toText(rows.Rows.first().value(1)));
        if (!created)
            return errorReply(406, "Not Acceptable", QStringLiteral("Session limit reached"));
        session = *created;
    }
    user = session.userName;
    outcome.pragma = sessionPragma(d->sessions, session);

    const QString name = segments.at(1);
    MethodHandler handler;
    {
        std::lock_guard guard(d->lock);
        handler = d->methods.value(QString::fromLatin1(request.verb).toLower() + QLatin1Char(' ') + name.toLower());
    }
    if (!handler) {
        // A method the server has under another verb is "not allowed", an unknown one "not found".
        bool otherVerb = false;
        {
            std::lock_guard guard(d->lock);
            for (auto it = d->methods.cbegin(); it != d->methods.cend(); ++it)
                otherVerb = otherVerb || it.key().section(QLatin1Char(' '), 1) == name.toLower();
        }
        return otherVerb ? errorReply(405, "Method Not Allowed", QStringLiteral("Method not allowed"))
                         : errorReply(404, "Not Found", QStringLiteral("Unknown method %1").arg(name));
    }
    const MethodCall call{request.verb, name, segments.mid(2), request.body, session, *this};
    return handler(call);
}

std::optional<IncomingRequest> parseRawRequest(const QByteArray &raw)
{
    namespace http = boost::beast::http;
    http::request_parser<http::string_body> parser;
    parser.eager(true);
    parser.header_limit(64 * 1024);
    parser.body_limit(16 * 1024 * 1024);
    qsizetype offset = 0;
    while (!parser.is_done()) {
        boost::system::error_code error;
        const size_t used = parser.put(
            boost::asio::buffer(raw.constData() + offset, static_cast<size_t>(raw.size() - offset)), error);
        if (error == http::error::need_more && offset + static_cast<qsizetype>(used) >= raw.size()) {
            // A request cut short at the end of the bytes: finish it as the connection's end would.
            parser.put_eof(error);
        }
        if (error && error != http::error::need_more)
            return std::nullopt;
        if (used == 0 && !parser.is_done())
            return std::nullopt;
        offset += static_cast<qsizetype>(used);
    }
    return toIncoming(parser.get());
}

}  // namespace server
