// What the server reads of a request, and what it keeps of it: bounded before and after the
// log-on, refused with the status that says why, and journaled within bounds.
#include "server/http/Server.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class RequestLimits : public ::testing::Test
{
protected:
    static server::ServerConfig Config()
    {
        server::ServerConfig config;
        config.limits.body = 1024 * 1024;
        config.journalEntries = 5;
        config.journalBodyBytes = 1024;
        return config;
    }
    QByteArray Path(const QByteArray &aMethod) const
    {
        return Harness.Server().config().basePath + "THttpTessaria/" + aMethod;
    }
    QByteArray Credentials() const
    {
        return BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword) + "\r\n";
    }
    // A POST whose head announces aLength bytes; only aBody is sent.
    QByteArray PostHead(const QByteArray &aMethod, qint64 aLength, const QByteArray &aAuth) const
    {
        return "POST " + Path(aMethod) + " HTTP/1.1\r\nHost: x\r\n" + aAuth +
               "Content-Length: " + QByteArray::number(aLength) + "\r\n\r\n";
    }
    // One exchange on a connection of its own; the reply, empty when none came.
    QByteArray Exchange(const QByteArray &aBytes)
    {
        TRawConnection connection(Harness.Server().port());
        EXPECT_TRUE(connection.Connected());
        connection.Send(aBytes);
        return connection.ReadReply();
    }

    TServerHarness Harness{Config()};
};

TEST_F(RequestLimits, MalformedAndOversizedRequestsAreAnsweredBeforeTheConnectionCloses)
{
    struct Row
    {
        const char *What;
        QByteArray Bytes;
        int Status;
    };
    const Row rows[] = {
        {"not HTTP", "GARBAGE\r\n\r\n", 400},
        {"a length that is no number", "GET / HTTP/1.1\r\nContent-Length: abc\r\n\r\n", 400},
        {"a long request line", "GET /" + QByteArray(10000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"large headers", "GET / HTTP/1.1\r\nX-Filler: " + QByteArray(70000, 'a') + "\r\n\r\n", 431},
        {"a large body before the log-on", PostHead("StoredFunc", 200'000'000, {}), 413},
        {"a large body with a wrong password",
         PostHead("StoredFunc", 100'000, BasicAuthorizationHeader(TServerHarness::UserLogin, "zle") + "\r\n"), 413},
        {"a body over the limit after the log-on", PostHead("StoredFunc", 2 * 1024 * 1024, Credentials()), 413},
        {"a chunked body before the log-on",
         "POST " + Path("StoredFunc") + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n20000\r\n" +
             QByteArray(0x20000, 'x') + "\r\n",
         413},
    };
    for (const Row &row : rows) {
        TRawConnection connection(Harness.Server().port());
        ASSERT_TRUE(connection.Connected());
        connection.Send(row.Bytes);
        const QByteArray reply = connection.ReadReply();
        EXPECT_EQ(TRawConnection::Status(reply), row.Status) << row.What << ": " << reply.left(200).toStdString();
        EXPECT_FALSE(QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("error").toString().isEmpty())
            << row.What;
        EXPECT_TRUE(connection.WaitClosed()) << row.What;
    }

    // The same limits hold for a request read from raw bytes.
    EXPECT_FALSE(server::parseRawRequest(rows[2].Bytes));
    EXPECT_TRUE(server::parseRawRequest("GET /" + QByteArray(1000, 'a') + " HTTP/1.1\r\n\r\n"));
}

TEST_F(RequestLimits, ALargeBodyIsReadForASenderWhoLoggedOn)
{
    const QByteArray json = R"({"FId":-1,"fStringProperties":[")" + QByteArray(200'000, 'a') + R"("]})";
    const QByteArray reply = Exchange(PostHead("SetObject/Place.TPlace", json.size(), Credentials()) + json);
    EXPECT_EQ(TRawConnection::Status(reply), 200) << reply.left(300).toStdString();
}

TEST_F(RequestLimits, TheJournalKeepsTheLastRequestsAndLargeBodiesAsTheirSizeAndHash)
{
    for (int i = 0; i < 8; ++i) {
        const QByteArray reply =
            Exchange("GET " + Path("Connection?n=" + QByteArray::number(i)) + " HTTP/1.1\r\n" + Credentials() + "\r\n");
        ASSERT_EQ(TRawConnection::Status(reply), 200);
    }
    QList<server::JournalEntry> journal = Harness.Journal();
    ASSERT_EQ(journal.size(), 5);
    EXPECT_TRUE(journal.first().target.endsWith("n=3"));
    EXPECT_TRUE(journal.last().target.endsWith("n=7"));

    const QByteArray small = R"({"FId":-1,"fStringProperties":["a"]})";
    const QByteArray large = R"({"FId":-1,"fStringProperties":[")" + QByteArray(5000, 'b') + R"("]})";
    Exchange(PostHead("SetObject/Place.TPlace", small.size(), Credentials()) + small);
    Exchange(PostHead("SetObject/Place.TPlace", large.size(), Credentials()) + large);
    journal = Harness.Journal();
    EXPECT_EQ(journal[3].body, small);
    EXPECT_TRUE(journal[4].body.isEmpty());
    EXPECT_EQ(journal[4].bodySize, large.size());
    EXPECT_EQ(journal[4].bodySha256, QCryptographicHash::hash(large, QCryptographicHash::Sha256));
}

TEST(RequestJournal, AServerThatWasNotAskedKeepsNone)
{
    server::Server demo;
    demo.addUser(QStringLiteral("a"), QStringLiteral("b"));
    demo.start();
    TRawConnection connection(demo.port());
    connection.Send("GET " + demo.config().basePath + "THttpTessaria/Connection HTTP/1.1\r\n" +
                    BasicAuthorizationHeader("a", "b") + "\r\n\r\n");
    EXPECT_EQ(TRawConnection::Status(connection.ReadReply()), 200);
    EXPECT_EQ(demo.journal().size(), 0);
}

} // namespace
