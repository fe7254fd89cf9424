// The sessions the server hands out: ids nobody can guess, a bounded number per user, and
// expired ones dropped without waiting for a request.
#include "server/http/Server.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Logs on (or uses aPragma) on a connection of its own: the status and the reply's session.
std::pair<int, QByteArray> Connect(server::Server &aServer, const QByteArray &aPragma = {})
{
    TRawConnection connection(aServer.port());
    const QByteArray auth = aPragma.isEmpty()
                                ? BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword)
                                : "Pragma: " + aPragma;
    connection.Send("GET " + aServer.config().basePath + "THttpTessaria/Connection HTTP/1.1\r\n" + auth + "\r\n\r\n");
    const QByteArray reply = connection.ReadReply();
    const qsizetype at = reply.indexOf("\r\nPragma: ");
    const QByteArray pragma = at < 0 ? QByteArray() : reply.mid(at + 10, reply.indexOf(',', at) - at - 10);
    return {TRawConnection::Status(reply), pragma};
}

TEST(ServerSessions, IdsAre128RandomBitsInTheDssessionForm)
{
    TServerHarness harness;
    const QRegularExpression form(QStringLiteral("^dssession=[0-9a-f]{32}$"));
    QSet<QByteArray> seen;
    for (int i = 0; i < 40; ++i) {
        const auto [status, pragma] = Connect(harness.Server());
        ASSERT_EQ(status, 200);
        EXPECT_TRUE(form.match(QString::fromLatin1(pragma)).hasMatch()) << pragma.toStdString();
        seen.insert(pragma.mid(10, 8)); // not even a quarter of two ids alike
    }
    EXPECT_EQ(seen.size(), 40);
}

TEST(ServerSessions, AUserHoldsABoundedNumberTheOldestEnds)
{
    server::ServerConfig config;
    config.sessionsKeptPerUser = 3;
    TServerHarness harness(config);
    QList<QByteArray> sessions;
    for (int i = 0; i < 4; ++i)
        sessions.append(Connect(harness.Server()).second);
    EXPECT_EQ(harness.Server().sessions().size(), 3);
    EXPECT_EQ(Connect(harness.Server(), sessions[0]).first, 403) << "the oldest ended";
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Connect(harness.Server(), sessions[i]).first, 200);
}

TEST(ServerSessions, ExpiredSessionsAreDroppedWithoutARequest)
{
    server::ServerConfig config;
    config.sessionLifetimeMs = 100;
    config.sessionSweepMs = 20;
    TServerHarness harness(config);
    ASSERT_EQ(Connect(harness.Server()).first, 200);
    ASSERT_EQ(Connect(harness.Server()).first, 200);
    EXPECT_TRUE(WaitUntil([&harness]() { return harness.Server().sessions().size() == 0; }));
}

} // namespace
