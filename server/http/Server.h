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

#include <functional>
#include <memory>
#include <optional>

namespace server {

struct ServerConfig
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;  // 0: any free port
    QString databaseFile = QStringLiteral(":memory:");
    // Everything before the server-method class; "CloseSession/" sits right below it.
    QByteArray basePath = "/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/";
    qint64 sessionLifetimeMs = 20 * 60 * 1000;
    int maxSessionsPerUser = 0;  // <= 0: no limit
    // Base64 in data-set replies broken into CR LF lines, as the platform's encoder does.
    bool wrapBase64 = true;
    // The folder where the server keeps attachments; empty: the server has none.
    QString attachmentsDirectory;
};

struct Reply
{
    int status = 200;
    QByteArray reason;  // empty: the standard phrase
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
};

// {"result":[value]}
Reply resultReply(const QJsonValue &value);
// {"error": message} with that status
Reply errorReply(int status, const QByteArray &reason, const QString &message);

class Server;

struct MethodCall
{
    QByteArray verb;
    QString name;
    QStringList args;  // the percent-decoded path segments after the method name
    QByteArray body;
    SessionInfo session;
    Server &server;

    // The body as a JSON object; a body that is not one fails with 500.
    QJsonObject bodyObject() const;
};
using MethodHandler = std::function<Reply(const MethodCall &)>;

// A request as the connection read it, and what the server does with it.
struct IncomingRequest
{
    QByteArray verb;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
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
    std::optional<QByteArray> pragma;  // the Pragma header of the reply, if any
    QByteArray location;
    int delayMs = 0;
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
    // "http://127.0.0.1:<port>"
    QString rootUrl() const;
    // rootUrl + basePath + "THttpTessaria/": the client's ServerBaseURL.
    QString methodUrl() const;

    // Refuse connections (nothing listens on the port) and take them again.
    void stopListening();
    void resumeListening();

    // A named method, reached as <verb> <methodUrl><name>[/args...]. Names compare without case.
    void addMethod(const QByteArray &verb, const QString &name, MethodHandler handler);
    // The handler of a named method, empty when none (to wrap it with a more specific one).
    MethodHandler method(const QByteArray &verb, const QString &name) const;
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

private:
    Reply dispatch(const IncomingRequest &request, Outcome &outcome, QString &user);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Splits a raw HTTP request into an IncomingRequest; nullopt when it is not one.
std::optional<IncomingRequest> parseRawRequest(const QByteArray &raw);

}  // namespace server
