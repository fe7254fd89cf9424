// The project's server held in memory for the fuzz targets that go through its method layer: demo
// data, and a logged-on user "jan" who holds the privileges a target names. The server is made once
// per run and never freed (libFuzzer ends the process).
#pragma once

#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <functional>

class TFuzzServerHost
{
public:
    // aRegister adds methods the demo set leaves out, before the demo data is seeded.
    explicit TFuzzServerHost(const QList<int> &aPrivileges, const std::function<void(server::Server &)> &aRegister = {})
    {
        server::ServerConfig config;
        // Cheap password hashes: users saved by an input must not slow the run down.
        config.passwordCost = 4;
        FServer = new server::Server(config);
        server::registerDemoProcedures(*FServer);
        server::seedDemoDatabase(*FServer);
        if (aRegister)
            aRegister(*FServer);
        const qint64 user = FServer->addUser(QStringLiteral("jan"), QStringLiteral("tajne"));
        server::grantPrivileges(FServer->database(), user, aPrivileges);
        const std::optional<server::SessionInfo> session = FServer->sessions().create(user, QStringLiteral("jan"));
        FPragma = "dssession=" + session->id.toLatin1();
    }

    server::Server &Server() const { return *FServer; }

    // One request as the logged-on user, e.g. Call("POST", "SetPerson", body).
    server::Outcome Call(const QByteArray &aVerb, const QByteArray &aMethod, const QByteArray &aBody) const
    {
        server::IncomingRequest request;
        request.verb = aVerb;
        request.target = FServer->config().basePath + "THttpTessaria/" + aMethod;
        request.headers = {{"Pragma", FPragma}};
        request.body = aBody;
        return FServer->handle(request);
    }

    // Element 0 of a reply's "result"; undefined for any other reply.
    static QJsonValue Result(const server::Outcome &aOutcome)
    {
        return QJsonDocument::fromJson(aOutcome.reply.body).object().value(QLatin1String("result")).toArray().at(0);
    }
    // The "id" of a save's answer {"result":[{"id":N,...}]}; 0 for any other reply.
    static qint64 SavedId(const server::Outcome &aOutcome)
    {
        return Result(aOutcome).toObject().value(QLatin1String("id")).toInteger();
    }

private:
    server::Server *FServer = nullptr;
    QByteArray FPragma;
};
