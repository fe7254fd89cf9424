// The barcode pool's code as it travels: the body "SetEmCardXPassangerCode" takes (as a user who
// may write codes), the code read back by "GetObject", and the client's reading of a code's object
// JSON.
#include "cards/model/EmCardXPassangerCode.h"
#include "core/objects/BasicClasses.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

struct FuzzHost
{
    server::Server *server = nullptr;
    QByteArray pragma;
};

FuzzHost &Host()
{
    static FuzzHost host = []() {
        server::ServerConfig config;
        config.passwordCost = 4;
        FuzzHost made;
        made.server = new server::Server(config);
        server::registerDemoProcedures(*made.server);
        server::seedDemoDatabase(*made.server);
        const qint64 user = made.server->addUser(QStringLiteral("jan"), QStringLiteral("tajne"));
        server::grantPrivileges(made.server->database(), user, {server::ResidentsTag});
        const std::optional<server::SessionInfo> session = made.server->sessions().create(user, QStringLiteral("jan"));
        made.pragma = "dssession=" + session->id.toLatin1();
        RegisterBasicClasses();
        RegisterEmCardXPassangerCodeClasses();
        return made;
    }();
    return host;
}

server::Outcome Call(const QByteArray &aVerb, const QByteArray &aMethod, const QByteArray &aBody)
{
    FuzzHost &host = Host();
    server::IncomingRequest request;
    request.verb = aVerb;
    request.target = host.server->config().basePath + "THttpTessaria/" + aMethod;
    request.headers = {{"Pragma", host.pragma}};
    request.body = aBody;
    return host.server->handle(request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArray body(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const server::Outcome saved = Call("POST", "SetEmCardXPassangerCode", body);
    const qint64 id =
        QJsonDocument::fromJson(saved.reply.body).object().value(QLatin1String("result")).toArray().at(0).toInteger();
    const server::Outcome read =
        Call("GET", "GetObject/EmCardXPassangerCode.TEmCardXPassangerCode/" + QByteArray::number(id), {});
    (void)TEmCardXPassangerCode::CreateFromJSON(QString::fromUtf8(body));
    (void)TEmCardXPassangerCode::CreateFromJSON(
        QJsonDocument::fromJson(read.reply.body).object().value(QLatin1String("result")).toArray().at(0).toString());
    Host().server->journal().clear();
    return 0;
}
