// The sessions the server hands out: ids nobody can guess, a bounded number per user, and
// expired ones dropped without waiting for a request.
#include "platform/dataset/Base64.h"
#include "platform/dataset/DataSet.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Logs on (or uses aPragma) on a connection of its own: the status and the reply's session.
std::pair<int, QByteArray> Connect(server::Server &aServer, const QByteArray &aPragma = {})
{
    TRawConnection connection(aServer.port());
    // An empty aPragma means logging on with the harness user's password, which asks for a new
    // session. A caller that wants to try an existing session must make sure its id is not empty.
    const QByteArray auth = aPragma.isEmpty()
                                ? BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword)
                                : "Pragma: " + aPragma;
    connection.Send("GET " + aServer.config().basePath + "THttpTessaria/Connection HTTP/1.1\r\n" + auth + "\r\n\r\n");
    const QByteArray reply = connection.ReadReply();
    // The id lies between the header name and the next comma. The searched text is 10 bytes long,
    // so the id starts at + 10; a reply without the header gives an empty id.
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
        // Position 10 skips "dssession=", so the set holds the first 8 digits, 32 bits, of each
        // id. Forty ids make 780 pairs, so random ids collide here about once in 5.5 million runs.
        seen.insert(pragma.mid(10, 8)); // not even a quarter of two ids alike
    }
    EXPECT_EQ(seen.size(), 40);
}

TEST(ServerSessions, AUserHoldsABoundedNumberTheOldestEnds)
{
    server::ServerConfig config;
    // Four logons against a limit of 3: the fourth must push out sessions[0] and leave sessions[1]
    // to sessions[3].
    config.sessionsKeptPerUser = 3;
    TServerHarness harness(config);
    QList<QByteArray> sessions;
    for (int i = 0; i < 4; ++i)
        sessions.append(Connect(harness.Server()).second);
    EXPECT_EQ(harness.Server().sessions().size(), 3);
    // Only the id is sent, without a password. The three others are tried after this, so they also
    // show that the refused request pushed none of them out.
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
    // No request follows the second logon and the count is read from the server object, so a later
    // request cannot be what ended that session. Expecting a count of 2 first would race with the
    // 100 ms lifetime.
    EXPECT_TRUE(WaitUntil([&harness]() { return harness.Server().sessions().size() == 0; }));
}

// One request with a Pragma on a connection of its own: the whole reply.
QByteArray Request(server::Server &aServer, const QByteArray &aVerb, const QByteArray &aPath, const QByteArray &aPragma,
                   const QByteArray &aBody = {})
{
    TRawConnection connection(aServer.port());
    connection.Send(aVerb + ' ' + aServer.config().basePath + aPath + " HTTP/1.1\r\nPragma: " + aPragma +
                    "\r\nContent-Length: " + QByteArray::number(aBody.size()) + "\r\n\r\n" + aBody);
    return connection.ReadReply();
}

TEST(ServerSessions, TheListedHandleClosesItsSessionAndRunsNothingElse)
{
    TServerHarness harness;
    server::Server &server = harness.Server();
    const QString watcherPassword = QStringLiteral("Sesje-123");
    const qint64 watcher = server.addUser(QStringLiteral("sesje"), watcherPassword, QStringLiteral("Podgląd sesji"));
    server::grantPrivileges(server.database(), watcher, {server::SessionsTag});
    // This logon must come before the watcher's: further down, the first entry of the server's
    // list is taken to be the administrator's session.
    const QByteArray administrator = Connect(server).second;
    ASSERT_FALSE(administrator.isEmpty());
    TRawConnection logOn(server.port());
    // Connect logs on with the harness user's password only, so the watcher's logon is written out
    // here.
    logOn.Send("GET " + server.config().basePath + "THttpTessaria/Connection HTTP/1.1\r\n" +
               BasicAuthorizationHeader(QStringLiteral("sesje"), watcherPassword) + "\r\n\r\n");
    const QByteArray logOnReply = logOn.ReadReply();
    const qsizetype at = logOnReply.indexOf("\r\nPragma: ");
    ASSERT_GE(at, 0);
    const QByteArray own = logOnReply.mid(at + 10, logOnReply.indexOf(',', at) - at - 10);

    // What the holder of "Sesje" reads: every session, each named by a handle that is no session id.
    const QByteArray listed = Request(server, "GET", "THttpTessaria/Sessions", own);
    ASSERT_EQ(TRawConnection::Status(listed), 200);
    // The data set travels as Base64 text in the "FData" member of the first element of "result".
    const QJsonObject packet =
        QJsonDocument::fromJson(TRawConnection::Body(listed)).object().value("result").toArray().at(0).toObject();
    TClientDataSet sessions;
    // The view points into the temporary Latin-1 copy, which lives until the end of this
    // statement; the decoding must stay within it.
    sessions.LoadFromBytes(DecodePacketBase64(QByteArrayView(packet.value("FData").toString().toLatin1())));
    QStringList handles;
    for (sessions.First(); !sessions.Eof(); sessions.Next())
        handles.append(sessions.FieldByName(QStringLiteral("SessionName")).AsString());
    // One handle is the administrator's, the other the watcher's own. The count must hold before
    // going on, since with no handles the loop over the calls would check nothing.
    ASSERT_EQ(handles.size(), 2);
    for (const server::SessionInfo &session : server.sessions().list()) {
        EXPECT_FALSE(handles.contains(session.id));
        EXPECT_TRUE(handles.contains(session.closeHandle));
    }
    // One session read by its number names it the same way.
    const qint64 administratorRow = server.sessions().list().first().rowId;
    const QByteArray one = Request(server, "GET", "THttpTessaria/Session/" + QByteArray::number(administratorRow), own);
    // Without the "dssession=" prefix the search finds the bare digits wherever they stand in the
    // body.
    EXPECT_FALSE(TRawConnection::Body(one).contains(administrator.mid(10)));

    // No handle runs a call: neither a plain one, nor the list, nor an administrator's.
    const struct
    {
        QByteArray verb;
        QByteArray path;
        QByteArray body;
    } calls[] = {
        {"GET", "THttpTessaria/Connection", {}},
        {"GET", "THttpTessaria/Sessions", {}},
        {"GET", "THttpTessaria/GetObject/Users.TUser/" + QByteArray::number(harness.UserId()), {}},
        {"POST", "THttpTessaria/StoredFunc", R"({"schema":"dbo","proc":"ADMIN_CompanyNameFromId","params":"@Id=1"})"},
    };
    for (const QString &handle : handles) {
        for (const auto &call : calls) {
            SCOPED_TRACE(call.path.toStdString());
            // The handle is put where a session id belongs. Two handles and four calls make eight
            // requests, and each must fail without a new session in its reply.
            const QByteArray reply = Request(server, call.verb, call.path, "dssession=" + handle.toLatin1());
            EXPECT_NE(TRawConnection::Status(reply), 200);
            EXPECT_FALSE(reply.contains("\r\nPragma: dssession="));
        }
    }
    EXPECT_EQ(server.sessions().size(), 2) << "no session was made or ended by them";

    // As the settings page ends another session: "CloseSession" with its handle.
    const QString administratorHandle = server.sessions().list().first().closeHandle;
    const QByteArray closed = Request(server, "GET", "CloseSession/", "dssession=" + administratorHandle.toLatin1());
    EXPECT_EQ(TRawConnection::Status(closed), 200);
    EXPECT_TRUE(TRawConnection::Body(closed).contains("true"));
    EXPECT_NE(Connect(server, administrator).first, 200) << "the administrator's session ended";
    EXPECT_EQ(Connect(server, own).first, 200) << "the closing one's own session lives on";
    // A handle closes once: the session is gone.
    EXPECT_TRUE(
        TRawConnection::Body(Request(server, "GET", "CloseSession/", "dssession=" + administratorHandle.toLatin1()))
            .contains("false"));
}

} // namespace
