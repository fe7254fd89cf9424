// The server's connections: time-outs for slow and idle clients, and a cap on their number that
// makes room by closing idle connections and answers 503 only when every connection is busy.
#include "server/faults/Faults.h"
#include "server/http/Server.h"
#include "server/methods/AccessTable.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using server::Fault;

class Connections : public ::testing::Test
{
protected:
    QByteArray Request(const QByteArray &aMethod) const
    {
        return "GET " + Harness->Server().config().basePath + "THttpTessaria/" + aMethod + " HTTP/1.1\r\nHost: x\r\n" +
               BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword) + "\r\n\r\n";
    }
    // A request with the session the log-on answered, as the program sends them once logged on
    // (a log-on has threads of its own).
    QByteArray WithSession(const QByteArray &aMethod, const QByteArray &aSession) const
    {
        return "GET " + Harness->Server().config().basePath + "THttpTessaria/" + aMethod +
               " HTTP/1.1\r\nHost: x\r\nPragma: " + aSession + "\r\n\r\n";
    }
    // Logs on over aConnection; the session, empty when none was answered.
    QByteArray LogOn(TRawConnection &aConnection) const
    {
        aConnection.Send(Request("Connection"));
        const QByteArray reply = aConnection.ReadReply();
        const qsizetype pragma = reply.indexOf("Pragma: ");
        if (pragma < 0)
            return {};
        return reply.mid(pragma + 8, reply.indexOf(',', pragma) - pragma - 8);
    }
    void Start(const server::ServerConfig &aConfig) { Harness = std::make_unique<TServerHarness>(aConfig); }
    std::unique_ptr<TRawConnection> Connect()
    {
        auto connection = std::make_unique<TRawConnection>(Harness->Server().port());
        EXPECT_TRUE(connection->Connected());
        return connection;
    }

    std::unique_ptr<TServerHarness> Harness;
};

TEST_F(Connections, SlowAndIdleClientsAreTimedOut)
{
    server::ServerConfig config;
    config.connections.headTimeoutMs = 300;
    config.connections.bodyTimeoutMs = 300;
    config.connections.idleTimeoutMs = 300;
    Start(config);

    // A request line that never ends, and a body that stops coming: 408, then the close.
    auto slowHead = Connect();
    slowHead->Send("GET /isapissl/DEMO");
    auto slowBody = Connect();
    slowBody->Send("POST " + Harness->Server().config().basePath +
                   "THttpTessaria/StoredFunc HTTP/1.1\r\n"
                   "Content-Length: 100\r\n\r\n{\"schema\":");
    for (TRawConnection *connection : {slowHead.get(), slowBody.get()}) {
        const QByteArray reply = connection->ReadReply();
        EXPECT_EQ(TRawConnection::Status(reply), 408) << reply.toStdString();
        EXPECT_TRUE(connection->WaitClosed());
    }

    // A connection that never sends a byte, and one kept alive after its request: closed quietly.
    auto silent = Connect();
    auto keptAlive = Connect();
    keptAlive->Send(Request("Connection"));
    EXPECT_EQ(TRawConnection::Status(keptAlive->ReadReply()), 200);
    EXPECT_TRUE(silent->WaitClosed());
    EXPECT_TRUE(keptAlive->WaitClosed());
    EXPECT_TRUE(silent->ReadReply(std::chrono::milliseconds(10)).isEmpty());
}

TEST_F(Connections, AFullServerClosesItsLongestIdleConnectionsToServeANewClient)
{
    server::ServerConfig config;
    config.connections.maxConnections = 4;
    Start(config);
    std::vector<std::unique_ptr<TRawConnection>> idle;
    for (int i = 0; i < 40; ++i)
        idle.push_back(Connect());

    auto client = Connect();
    client->Send(Request("Connection"));
    EXPECT_EQ(TRawConnection::Status(client->ReadReply()), 200);
    EXPECT_TRUE(idle.front()->WaitClosed()) << "the longest idle made room";
}

TEST_F(Connections, OneAddressHoldsNoMoreThanItsShareAndAnotherStillGetsIn)
{
    server::ServerConfig config;
    config.connections.maxConnectionsPerAddress = 3;
    Start(config);
    // Three connections of one address are busy with slow requests: none of them idle.
    Fault slow = Fault::delay("GET", "CurrentDateTime", 1500);
    slow.times = 3;
    Harness->AddFault(slow);
    std::vector<std::unique_ptr<TRawConnection>> busy;
    for (int i = 0; i < 3; ++i) {
        busy.push_back(Connect());
        busy.back()->Send(Request("CurrentDateTime"));
    }
    ASSERT_TRUE(WaitUntil([this]() { return Harness->RequestCount() == 3; }));
    auto fourth = Connect();
    fourth->Send(Request("Connection"));
    EXPECT_EQ(TRawConnection::Status(fourth->ReadReply()), 503) << "the address holds its share";

    TRawConnection other(Harness->Server().port(), QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(other.Connected());
    other.Send(Request("Connection"));
    EXPECT_EQ(TRawConnection::Status(other.ReadReply()), 200) << "another address is served";
    EXPECT_EQ(TRawConnection::Status(busy.front()->ReadReply()), 200) << "the busy ones are served";
}

// Requests that take long, more of them than the server has socket threads, hold up no other
// client: the sockets are still read and the others answered, and the long ones finish too.
TEST_F(Connections, LongRequestsBeyondTheSocketThreadsHoldUpNoOtherClient)
{
    server::ServerConfig config;
    config.connections.workerThreads = 2;
    config.connections.requestThreads = 4;
    Start(config);
    // Shared with the method, which may outlive this test's body should it fail early.
    struct Hold
    {
        std::mutex lock;
        std::condition_variable changed;
        int inside = 0;
        bool released = false;
        void Release()
        {
            std::lock_guard guard(lock);
            released = true;
            changed.notify_all();
        }
    };
    const auto hold = std::make_shared<Hold>();
    Harness->Server().addMethod("GET", QStringLiteral("Long"), [hold](const server::MethodCall &) {
        std::unique_lock guard(hold->lock);
        ++hold->inside;
        hold->changed.notify_all();
        hold->changed.wait_for(guard, std::chrono::seconds(30), [&hold]() { return hold->released; });
        return server::resultReply(true);
    });
    Harness->Server().access().listMethod("GET", QStringLiteral("Long"), server::Gate::everyone());
    const std::shared_ptr<void> releaseAtEnd(nullptr, [hold](void *) { hold->Release(); });

    auto first = Connect();
    const QByteArray session = LogOn(*first);
    ASSERT_FALSE(session.isEmpty());
    std::vector<std::unique_ptr<TRawConnection>> slow;
    for (int i = 0; i < 3; ++i) {
        slow.push_back(Connect());
        slow.back()->Send(WithSession("Long", session));
    }
    ASSERT_TRUE(WaitUntil(
        [&hold]() {
            std::lock_guard guard(hold->lock);
            return hold->inside == 3;
        },
        std::chrono::seconds(5)))
        << "the three long requests are carried out at once";
    first->Send(WithSession("Connection", session));
    const QByteArray reply = first->ReadReply();
    hold->Release();
    EXPECT_EQ(TRawConnection::Status(reply), 200) << "answered while the long ones run";
    for (const auto &connection : slow)
        EXPECT_EQ(TRawConnection::Status(connection->ReadReply()), 200);
}

// A kept-alive connection's requests are carried out one after another on the socket thread that
// runs it, where the last one left its data in the processor's cache, not on whichever thread is
// free next: clients taking turns each find their own thread every time.
TEST_F(Connections, AKeptAliveConnectionsRequestsAreCarriedOutOnItsOwnThread)
{
    server::ServerConfig config;
    config.connections.workerThreads = 4;
    Start(config);
    struct Seen
    {
        std::mutex lock;
        std::thread::id last;
    };
    const auto seen = std::make_shared<Seen>();
    Harness->Server().addMethod("GET", QStringLiteral("Where"), [seen](const server::MethodCall &) {
        std::lock_guard guard(seen->lock);
        seen->last = std::this_thread::get_id();
        return server::resultReply(true);
    });
    Harness->Server().access().listMethod("GET", QStringLiteral("Where"), server::Gate::everyone());

    std::vector<std::unique_ptr<TRawConnection>> clients;
    clients.push_back(Connect());
    const QByteArray session = LogOn(*clients.front());
    ASSERT_FALSE(session.isEmpty());
    clients.push_back(Connect());
    std::vector<std::set<std::thread::id>> threads(clients.size());
    for (int round = 0; round < 20; ++round) {
        for (std::size_t client = 0; client < clients.size(); ++client) {
            clients[client]->Send(WithSession("Where", session));
            ASSERT_EQ(TRawConnection::Status(clients[client]->ReadReply()), 200) << "round " << round;
            std::lock_guard guard(seen->lock);
            threads[client].insert(seen->last);
        }
    }
    for (std::size_t client = 0; client < clients.size(); ++client)
        EXPECT_EQ(threads[client].size(), 1u) << "client " << client;
    EXPECT_NE(*threads.front().begin(), *threads.back().begin()) << "each client has a thread of its own";
}

TEST_F(Connections, AFullServerOfBusyConnectionsAnswers503)
{
    server::ServerConfig config;
    config.connections.maxConnections = 2;
    Start(config);
    Fault slow = Fault::delay("GET", "CurrentDateTime", 1500);
    slow.times = 2;
    Harness->AddFault(slow);
    auto first = Connect();
    auto second = Connect();
    first->Send(Request("CurrentDateTime"));
    second->Send(Request("CurrentDateTime"));
    ASSERT_TRUE(WaitUntil([this]() { return Harness->RequestCount() == 2; }));

    auto third = Connect();
    third->Send(Request("Connection"));
    const QByteArray reply = third->ReadReply();
    EXPECT_EQ(TRawConnection::Status(reply), 503) << reply.toStdString();
    EXPECT_TRUE(third->WaitClosed());
    EXPECT_EQ(TRawConnection::Status(first->ReadReply()), 200) << "the busy ones are served";
}

} // namespace

namespace {

// Connections of one address that trickle their requests give way, the one reading the longest
// first, to another client of the same address that sends its request whole.
TEST_F(Connections, TricklingConnectionsGiveWayToAClientThatCompletesItsRequest)
{
    server::ServerConfig config;
    config.connections.maxConnectionsPerAddress = 4;
    Start(config);
    std::vector<std::unique_ptr<TRawConnection>> trickling;
    for (int i = 0; i < 4; ++i) {
        trickling.push_back(Connect());
        trickling.back()->Send("GET " + Harness->Server().config().basePath + "THttpTessaria/Connection HTT");
        // One after another, so that the server sees them start reading in this order.
        ASSERT_TRUE(WaitUntil([this, i]() { return Harness->Server().readingConnections() == i + 1; }));
    }
    for (int round = 0; round < 3; ++round) {
        auto complete = Connect();
        complete->Send(Request("Connection"));
        EXPECT_EQ(TRawConnection::Status(complete->ReadReply()), 200) << "round " << round;
    }
    // The oldest tricklers were closed to make room; the newest still waits.
    EXPECT_TRUE(trickling.front()->WaitClosed(std::chrono::seconds(2)));
    EXPECT_FALSE(trickling.back()->WaitClosed(std::chrono::milliseconds(300)));
}

} // namespace
