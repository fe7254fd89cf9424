#pragma once

#include "server/base/Settings.h"
#include "server/faults/Faults.h"
#include "server/http/Journal.h"
#include "server/methods/MethodHost.h"

#include <QByteArray>
#include <QIODevice>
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

// A request as the connection read it, and what the server does with it.
struct IncomingRequest
{
    QByteArray verb;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray peer = {};   // the client's address, empty without a socket
    QByteArray client = {}; // the client's connection ("address:port"), empty without a socket
    // A large body is not in memory: it waits in this file (read from its start), bodySize long.
    std::shared_ptr<QIODevice> bodyFile = {};
    qint64 bodySize = 0;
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
    // The Content-Length written instead of the body's size; the connection closes after the body.
    std::optional<qint64> announcedLength;
};

// The application server stand-in: the server's wire contract on 127.0.0.1 over HTTP/1.1, data
// in SQLite, plus a request journal and fault injection for tests.
class Server : public MethodHost
{
public:
    explicit Server(ServerConfig config = {});
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    void start();
    void stop();
    quint16 port() const;
    // Connections in the middle of reading a request (for the connection tests).
    int readingConnections() const;
    // Connections accepted since the start (whether a client keeps its connection).
    int acceptedConnections() const;
    // Connections open now (whether the server has closed a kept-alive one).
    int openConnections() const;
    // "http://127.0.0.1:<port>", "https://..." with a certificate
    QString rootUrl() const;
    // rootUrl + basePath + "THttpTessaria/": the client's ServerBaseURL.
    QString methodUrl() const;

    // Refuse connections (nothing listens on the port) and take them again.
    void stopListening();
    void resumeListening();

    void addMethod(const QByteArray &verb, const QString &name, MethodHandler handler, AccessRule rule = {}) override;
    MethodHandler method(const QByteArray &verb, const QString &name) const override;
    void setMethodAccess(const QByteArray &verb, const QString &name, AccessRule rule) override;
    AccessRule methodAccess(const QByteArray &verb, const QString &name) const override;
    QList<QPair<QByteArray, QString>> methodNames() const override;
    AccessTable &access() override;
    qint64 addUser(const QString &login, const QString &password, const QString &name = {},
                   qint64 companyId = 0) override;

    Database &database() override;
    ObjectStore &objects() override;
    ProcedureRegistry &procedures() override;
    SessionStore &sessions() override;
    Journal &journal();
    FaultTable &faults();
    const ServerConfig &config() const override;

    // The server clock (Unix ms); fixed when a value is set.
    qint64 nowMs() const override;
    void setFixedNow(std::optional<qint64> unixMs);
    // One line per request (verb, target, status, user).
    void setRequestLog(std::function<void(const QString &)> log);

    // The whole request pipeline without a socket: journal, faults, authentication, dispatch.
    Outcome handle(const IncomingRequest &request);
    // Whether the head of a request names a live session or carries valid credentials: only
    // then is a large body read at all.
    bool admits(const IncomingRequest &head);
    // The same for a large body, decided on the head before a byte of it is read: the sender is
    // logged on, may make the call the path names (else forbidden, with the reason), and may send
    // no more than the method can need (limit); an upload's sender only while its user has a
    // place among the uploads one user sends at once: the place is held while the token lives;
    // busy (with the reason) when there is none.
    struct BodyAdmission
    {
        bool admitted = false;
        std::uint64_t limit = 0;
        std::shared_ptr<void> uploadSlot;
        std::optional<QString> busy;
        std::optional<QString> forbidden;
    };
    BodyAdmission admitsBody(const IncomingRequest &head);
    // Whether the request logs on (credentials, no session): nullopt when it does not, else
    // whether it goes before others (a known, enabled login without recent failures from there).
    std::optional<bool> logOnOrder(const IncomingRequest &request);

private:
    Reply dispatch(const IncomingRequest &request, Outcome &outcome, QString &user);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Reads a raw HTTP request within the limits into an IncomingRequest; nullopt when it is not one.
std::optional<IncomingRequest> parseRawRequest(const QByteArray &raw, const RequestLimits &limits = {});

} // namespace server
