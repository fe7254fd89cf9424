// What a failed request tells the client: the message it needs, never the server's SQL or its
// table layout.
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Provokes a real constraint failure through the full HTTP path, then searches the client's error
// text for traces of the database.
TEST(ErrorReplies, ADatabaseFailureShowsNoStatementAndNoTable)
{
    TServerHarness harness;
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    server::seedDemoDatabase(demo);
    // Comes before the request, since the posted login can clash only with an account that already
    // exists.
    server::seedDemoUserAccounts(demo, server::DemoAccount::CompanyCode);

    // A second user with the clerk's login: the database refuses it.
    const QByteArray user = R"({"User":{"FId":0,"fStringProperties":["Kopia","urzednik","","x1","",""],)"
                            R"("fIntegerProperties":[0,0,0],"fBooleanProperties":[true,true,false],)"
                            R"("fDateTimeProperties":[0,0,0,0]},"Privileges":[]})";
    TRawConnection connection(demo.port());
    // The authorization header carries no line end of its own, so one precedes Content-Length,
    // which counts the body's bytes.
    connection.Send("POST " + demo.config().basePath + "THttpTessaria/SetObject/Users.TUser HTTP/1.1\r\n" +
                    BasicAuthorizationHeader(server::DemoAccount::Login, server::DemoAccount::Password) +
                    "\r\nContent-Length: " + QByteArray::number(user.size()) + "\r\n\r\n" + user);
    const QByteArray reply = connection.ReadReply();
    EXPECT_EQ(TRawConnection::Status(reply), 500) << reply.toStdString();
    // Lower-cased to match the words below in any case; a body without an error string gives empty
    // text, which would pass the word search unnoticed.
    const QString message =
        QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("error").toString().toLower();
    EXPECT_FALSE(message.isEmpty());
    // Substrings count: "UNIQUE constraint failed: users.login" would trip four of these words.
    for (const char *secret : {"users", "login", "unique", "constraint", "insert", "select", "sqlite"})
        EXPECT_FALSE(message.contains(QLatin1String(secret))) << secret << " in " << message.toStdString();
}

} // namespace
