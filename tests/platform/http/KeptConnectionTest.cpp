#include "platform/http/HttpExceptions.h"
#include "tests/platform/http/HttpTestSupport.h"

#include <gtest/gtest.h>

namespace {

using server::Fault;

// The program makes a client for a call or a few; the clients keep one connection to the server
// between them, as a browser does, and make a new one when the server has closed it.
class KeptConnection : public THttpTestBase, public ::testing::Test
{
protected:
    static server::ServerConfig ShortIdleTime()
    {
        server::ServerConfig config;
        config.connections.idleTimeoutMs = 150;
        return config;
    }
    KeptConnection() : THttpTestBase(ShortIdleTime()) {}

    int Accepted() const { return Harness.Server().acceptedConnections(); }
    // The body of a save that stores a new object each time it runs.
    static QByteArray NewThingBody() { return R"({"FId":0,"FName":"nowy"})"; }
    QString SetThingUrl() const { return Url("SetObject/Test.TThing"); }
    qsizetype Things() { return Harness.Server().objects().loadAll(QStringLiteral("Test.TThing")).size(); }
};

TEST_F(KeptConnection, RequestsOfClientsInTurnGoOverOneConnection)
{
    const int before = Accepted();
    for (int i = 0; i < 40; ++i) {
        // Each call with a client of its own, reads and saves alike.
        QByteArray reply;
        if (i % 2 == 0)
            EXPECT_EQ(NewClient()->Get(Url("Connection")), R"({"result":[true]})");
        else
            NewClient()->Post(SetThingUrl(), NewThingBody(), reply);
    }
    const auto client = NewClient();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    EXPECT_EQ(Accepted() - before, 1);
    EXPECT_EQ(Harness.RequestCount(), 60);
}

TEST_F(KeptConnection, ClosedByTheServerTheNextRequestGoesOverANewConnection)
{
    struct Row
    {
        const char *What;
        std::function<void(server::Server &)> Close;
    };
    const Row rows[] = {
        {"idle time-out",
         [](server::Server &aServer) {
             EXPECT_TRUE(WaitUntil([&aServer] { return aServer.openConnections() == 0; }));
         }},
        {"restart",
         [](server::Server &aServer) {
             aServer.stopListening();
             aServer.resumeListening();
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.What);
        EXPECT_EQ(NewClient()->Get(Url("Connection")), R"({"result":[true]})");
        const int before = Accepted();
        const qsizetype things = Things();
        Harness.ClearJournal();
        row.Close(Harness.Server());
        QByteArray reply;
        NewClient()->Post(SetThingUrl(), NewThingBody(), reply);
        EXPECT_TRUE(reply.startsWith(R"({"result":[)")) << reply.constData();
        EXPECT_EQ(NewClient()->Get(Url("Connection")), R"({"result":[true]})");
        EXPECT_EQ(Accepted() - before, 1);
        EXPECT_EQ(Things() - things, 1) << "the save ran once";
        EXPECT_EQ(Harness.RequestCount(), 2);
    }
}

TEST_F(KeptConnection, ARequestIsSentAgainOnlyWhenNoAnswerBeganOnAKeptConnection)
{
    // Unanswered on the kept connection (as when the server closed it just as the request went):
    // sent once more, on a new one.
    EXPECT_EQ(NewClient()->Get(Url("Connection")), R"({"result":[true]})");
    Harness.ClearJournal();
    Harness.AddFault(Fault::closeWithoutReply("GET", "Connection"));
    EXPECT_EQ(NewClient()->Get(Url("Connection")), R"({"result":[true]})");
    EXPECT_EQ(Harness.RequestCount(), 2);

    // Unanswered again on the new connection: not sent a third time.
    Harness.ClearJournal();
    Harness.AddFault(Fault::closeWithoutReply("GET", "Connection"));
    Harness.AddFault(Fault::closeWithoutReply("GET", "Connection"));
    EXPECT_THROW(static_cast<void>(NewClient()->Get(Url("Connection"))), EIdException);
    EXPECT_EQ(Harness.RequestCount(), 2);

    // An answer cut short after its first bytes: the request may have run, and is not sent again.
    EXPECT_EQ(NewClient()->Get(Url("Connection")), R"({"result":[true]})");
    Harness.ClearJournal();
    Harness.AddFault(Fault::misstatedLength("POST", "SetObject", R"({"result":[)", 1000));
    QByteArray reply;
    EXPECT_ANY_THROW(NewClient()->Post(SetThingUrl(), NewThingBody(), reply));
    EXPECT_EQ(Harness.RequestCount(), 1);
}

} // namespace
