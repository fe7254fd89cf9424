/*
 * Gives the HTTP tests a client with a working login, copies of the captured log and upgrade
 * messages, and a request body that names a freshly stored object.
 */
#include "tests/platform/http/HttpTestSupport.h"

#include <QJsonObject>

std::unique_ptr<TMyIdHTTP> THttpTestBase::NewClient(int aReadTimeout) const
{
    auto client = std::make_unique<TMyIdHTTP>();
    client->LoginInfo(TServerHarness::UserLogin, TServerHarness::UserPassword, true);
    client->SetRequestContentType(QStringLiteral("text/plain;charset=UTF-8"));
    client->SetRequestAccept(QStringLiteral("application/json"));
    // One argument bounds connecting as well as reading.
    client->SetConnectTimeout(aReadTimeout);
    client->SetReadTimeout(aReadTimeout);
    client->SetUseSession(true);
    return client;
}

QStringList THttpTestBase::Log() const
{
    // The capturing sink appends under this lock too, so the list is copied whole before the guard
    // is released.
    std::lock_guard guard(FLock);
    return FLog;
}

QStringList THttpTestBase::UpgradeMessages() const
{
    std::lock_guard guard(FLock);
    return FUpgradeMessages;
}

QByteArray THttpTestBase::DeleteThingBody()
{
    server::Server &server = Harness.Server();
    const qint64 id = server.objects().save(QStringLiteral("Test.TThing"), QJsonObject{{"FId", 0}}, server.nowMs());
    return QStringLiteral(R"({"schema":"dbo","proc":"TEST_Thing_Delete","params":"@Id=%1"})").arg(id).toUtf8();
}
