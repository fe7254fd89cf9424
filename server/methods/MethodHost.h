#pragma once

#include "server/base/Sessions.h"
#include "server/methods/AccessTable.h"
#include "server/base/Settings.h"
#include "server/methods/Procedures.h"
#include "server/store/Database.h"
#include "server/store/ObjectStore.h"

#include <QByteArray>
#include <QIODevice>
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
struct MethodCall;
struct ResultTable;
struct PacketTable;
// The rows as a data-set transfer object, in the form the server is set to send it.
Reply dataSetReply(const MethodCall &call, const ResultTable &table);
Reply dataSetReply(const MethodCall &call, const PacketTable &table);

class MethodHost;

// A save that names an id no stored object of the class has (removed since, or never stored):
// refused with 400 before anything is written. Ids are the server's to hand out.
void refuseUnknownId(bool stored, qint64 id);

struct MethodCall
{
    QByteArray verb;
    QString name;
    QStringList args; // the percent-decoded path segments after the method name
    QByteArray body;
    SessionInfo session;
    MethodHost &server;
    // An upload's body when it is too large for memory (body is then empty), read from its start.
    std::shared_ptr<QIODevice> bodyFile = {};
    // The request's query, after the "?" (percent-encoded as it came).
    QByteArray query = {};
    // The body's object once read: the call's access rule and its handler both ask for it.
    mutable std::optional<QJsonObject> parsedBody = {};

    // The body as a JSON object; a body that is not one fails with 500.
    QJsonObject bodyObject() const;
};
// Whether the call's first path segment names the class path (in any case).
bool isClassCall(const MethodCall &call, const QString &classPath);
using MethodHandler = std::function<Reply(const MethodCall &)>;
// Whether the caller may make a call; one it may not make is answered 403 before the handler runs.
using AccessRule = std::function<bool(const MethodCall &)>;

// What the server methods see of the server that runs them: the registry of methods, the data
// and the clock. The HTTP server is one; the method layer's fuzz target runs another.
class MethodHost
{
public:
    virtual ~MethodHost() = default;

    // A named method, reached as <verb> <methodUrl><name>[/args...]. Names compare without case.
    // Without a rule the method keeps the rule it had (none: any user who logged on may call it).
    virtual void addMethod(const QByteArray &verb, const QString &name, MethodHandler handler,
                           AccessRule rule = {}) = 0;
    // The handler of a named method, empty when none (to wrap it with a more specific one).
    virtual MethodHandler method(const QByteArray &verb, const QString &name) const = 0;
    // Who may call a method; the rule, empty when anyone who logged on may (to wrap it likewise).
    virtual void setMethodAccess(const QByteArray &verb, const QString &name, AccessRule rule) = 0;
    virtual AccessRule methodAccess(const QByteArray &verb, const QString &name) const = 0;
    // Every method registered, as (verb, name).
    virtual QList<QPair<QByteArray, QString>> methodNames() const = 0;
    // Who may call each method and procedure and read, write or delete each class.
    virtual AccessTable &access() = 0;
    // Adds a user who may log on; answers the user's id.
    virtual qint64 addUser(const QString &login, const QString &password, const QString &name = {},
                           qint64 companyId = 0) = 0;

    virtual Database &database() = 0;
    virtual ObjectStore &objects() = 0;
    virtual ProcedureRegistry &procedures() = 0;
    virtual SessionStore &sessions() = 0;
    virtual const ServerConfig &config() const = 0;
    // The server clock as CurrentDateTime answers it (Unix ms).
    virtual qint64 nowMs() const = 0;
};

// The generic methods of the server-method class: objects, data sets, id lists, procedures,
// the clock, the log-on checks and the session list.
void registerStandardMethods(MethodHost &server);

} // namespace server
