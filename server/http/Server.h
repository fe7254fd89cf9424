#pragma once

#include "server/store/Database.h"
#include "server/faults/Faults.h"
#include "server/http/Journal.h"
#include "server/store/ObjectStore.h"
#include "server/methods/Procedures.h"
#include "server/http/Sessions.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace server {

// How data-set replies carry the transfer object: bare {"FCols","FRows","FData"}, as the
// platform's JSON marshaller writes objects {"type","id","fields":{...}}, or that as JSON text.
enum class TransferForm
{
    Bare,
    Marshalled,
    MarshalledText,
};

// What the server reads of one request, from a socket or from raw bytes alike.
struct RequestLimits
{
    std::size_t requestLine = 8 * 1024; // longer: 414
    std::size_t head = 64 * 1024;       // request line and headers together; larger: 431
    // The body of a sender who has not logged on (no live session, no valid credentials): a
    // request that large has no business before the log-on. Larger: 413.
    std::uint64_t bodyBeforeLogOn = 64 * 1024;
    // Any body; the largest data the program sends (an attachment, a data set) stays well below.
    std::uint64_t body = 256ull * 1024 * 1024;
};

// How long a connection may take, and how many the server keeps open.
struct ConnectionLimits
{
    int headTimeoutMs = 10000; // a request's line and headers, from its first byte (or the connect)
    int bodyTimeoutMs = 30000; // the longest silence inside a body, and while a reply is written
    int idleTimeoutMs = 30000; // a kept-alive connection waiting for its next request
    // More connections than this: the one idle the longest is closed to make room, and when
    // none is idle the newcomer is answered 503. Never more than the process's descriptors allow.
    int maxConnections = 1024;
    int workerThreads = 4;
};

struct ServerConfig
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0; // 0: any free port
    QString databaseFile = QStringLiteral(":memory:");
    // Everything before the server-method class; "CloseSession/" sits right below it.
    QByteArray basePath = "/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/";
    qint64 sessionLifetimeMs = 20 * 60 * 1000;
    int maxSessionsPerUser = 0; // a user at this count is refused another (406); <= 0: no limit
    // A user's sessions beyond this count end, the oldest first; <= 0: no limit.
    int sessionsKeptPerUser = 64;
    // Base64 in data-set replies broken into CR LF lines, as the platform's encoder does.
    bool wrapBase64 = true;
    // Answer a request it cannot authenticate (an unknown session, no or wrong credentials) with
    // 401 and a Basic challenge, as a stock server does, instead of 403.
    bool basicChallenge = false;
    TransferForm dataSetForm = TransferForm::Bare;
    RequestLimits limits;
    ConnectionLimits connections;
    // The request journal of tests: how many requests it keeps (0: none, as the demo server),
    // and the largest body it keeps whole (a larger one is kept as its size and hash).
    int journalEntries = 0;
    int journalBodyBytes = 4 * 1024;
    // How often expired sessions are dropped while the server listens.
    int sessionSweepMs = 60 * 1000;
    // The cost of the password hashes the server makes: log2 of scrypt's N (15: 32 MB, a tenth
    // of a second or so).
    int passwordCost = 15;
    // Failed log-ons of one login or from one address that cost nothing; each further one makes
    // the next attempts wait, refused unchecked, twice as long as the last, up to the longest.
    int logOnFreeFailures = 3;
    int logOnBackoffMs = 1000;
    int logOnBackoffMaxMs = 60 * 1000;
    // The folder where the server keeps attachments; empty: the server has none.
    QString attachmentsDirectory;
    // PEM files of the server's certificate (followed by any intermediate ones) and its private
    // key: with both the server speaks https only (TLS 1.2 or later), without them plain http.
    QString tlsCertificateFile;
    QString tlsKeyFile;
};

struct Reply
{
    int status = 200;
    QByteArray reason; // empty: the standard phrase
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray challenge; // the WWW-Authenticate header, when not empty
};

// {"result":[value]}
Reply resultReply(const QJsonValue &value);
// {"error": message} with that status
Reply errorReply(int status, const QByteArray &reason, const QString &message);
// 403 for a caller without the privilege a call needs.
Reply forbiddenReply();

class Server;

struct MethodCall
{
    QByteArray verb;
    QString name;
    QStringList args; // the percent-decoded path segments after the method name
    QByteArray body;
    SessionInfo session;
    Server &server;

    // The body as a JSON object; a body that is not one fails with 500.
    QJsonObject bodyObject() const;
};
using MethodHandler = std::function<Reply(const MethodCall &)>;
// Whether the caller may make a call; one it may not make is answered 403 before the handler runs.
using AccessRule = std::function<bool(const MethodCall &)>;

// A request as the connection read it, and what the server does with it.
struct IncomingRequest
{
    QByteArray verb;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray peer = {}; // the client's address, empty without a socket
};
// A reply body sent in chunks: a piece every intervalMs, pieces times (< 0: without end).
struct StreamedBody
{
    QByteArray piece;
    int intervalMs = 0;
    int pieces = -1;
};
struct Outcome
{
    enum class Action
    {
        Reply,
        Reset,
        Close,
    };
    Action action = Action::Reply;
    Reply reply;
    std::optional<QByteArray> pragma; // the Pragma header of the reply, if any
    QByteArray location;
    int delayMs = 0;
    std::optional<StreamedBody> stream; // instead of reply.body
};

// The application server stand-in: the server's wire contract on 127.0.0.1 over HTTP/1.1, data
// in SQLite, plus a request journal and fault injection for tests.
class Server
{
public:
    explicit Server(ServerConfig config = {});
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    void start();
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:<port>", "https://..." with a certificate
    QString rootUrl() const;
    // rootUrl + basePath + "THttpTessaria/": the client's ServerBaseURL.
    QString methodUrl() const;

    // Refuse connections (nothing listens on the port) and take them again.
    void stopListening();
    void resumeListening();

    // A named method, reached as <verb> <methodUrl><name>[/args...]. Names compare without case.
    // Without a rule the method keeps the rule it had (none: any user who logged on may call it).
    void addMethod(const QByteArray &verb, const QString &name, MethodHandler handler, AccessRule rule = {});
    // The handler of a named method, empty when none (to wrap it with a more specific one).
    MethodHandler method(const QByteArray &verb, const QString &name) const;
    // Who may call a method; the rule, empty when anyone who logged on may (to wrap it likewise).
    void setMethodAccess(const QByteArray &verb, const QString &name, AccessRule rule);
    AccessRule methodAccess(const QByteArray &verb, const QString &name) const;
    // Adds a user who may log on; answers the user's id.
    qint64 addUser(const QString &login, const QString &password, const QString &name = {}, qint64 companyId = 0);

    Database &database();
    ObjectStore &objects();
    ProcedureRegistry &procedures();
    SessionStore &sessions();
    Journal &journal();
    FaultTable &faults();
    const ServerConfig &config() const;

    // The server clock as CurrentDateTime answers it (Unix ms); fixed when a value is set.
    qint64 nowMs() const;
    void setFixedNow(std::optional<qint64> unixMs);
    // One line per request (verb, target, status, user).
    void setRequestLog(std::function<void(const QString &)> log);

    // The whole request pipeline without a socket: journal, faults, authentication, dispatch.
    Outcome handle(const IncomingRequest &request);
    // Whether the head of a request names a live session or carries valid credentials: only
    // then is a large body read at all.
    bool admits(const IncomingRequest &head);

private:
    Reply dispatch(const IncomingRequest &request, Outcome &outcome, QString &user);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Reads a raw HTTP request within the limits into an IncomingRequest; nullopt when it is not one.
std::optional<IncomingRequest> parseRawRequest(const QByteArray &raw, const RequestLimits &limits = {});

} // namespace server
