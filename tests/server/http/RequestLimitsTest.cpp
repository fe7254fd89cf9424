// What the server reads of a request, and what it keeps of it: bounded before and after the
// log-on, refused with the status that says why, and journaled within bounds.
#include "server/http/Server.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// The process's peak resident memory (kB), and setting it back to what it holds now.
qint64 PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return 0;
}
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Sends the head, then up to aBodyBytes of body for as long as the server takes them; answers the
// reply that came (empty when none did).
QByteArray PushBody(quint16 aPort, const QByteArray &aHead, qint64 aBodyBytes)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(aPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{2, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    QByteArray reply;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
        ::send(socket, aHead.constData(), static_cast<size_t>(aHead.size()), MSG_NOSIGNAL) == aHead.size()) {
        static const QByteArray piece(64 * 1024, 'x');
        for (qint64 sent = 0; sent < aBodyBytes;) {
            const ssize_t n = ::send(socket, piece.constData(), static_cast<size_t>(piece.size()), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        char buffer[4096];
        for (ssize_t n = 0; (n = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) {
            reply.append(buffer, n);
            if (reply.contains("\r\n\r\n") && reply.contains("}"))
                break;
        }
    }
    ::close(socket);
    return reply;
}

// A body is refused on its head, before a byte of it is read: a caller without the method's
// privilege (403) and a body larger than the method can need (413), each answered while the body
// has not been sent; eight such bodies of 32 MB pushed at once leave the server's memory as it was,
// and the server serves others meanwhile. What a method needs still comes through.
TEST(RequestBodies, AreRefusedOnTheirHeadBeforeTheyAreRead)
{
    TServerHarness harness;
    server::Server &server = harness.Server();
    server.addUser(QStringLiteral("nikt"), QStringLiteral("nikt"));
    const QByteArray nobody = BasicAuthorizationHeader(QStringLiteral("nikt"), QStringLiteral("nikt")) + "\r\n";
    const QByteArray admin = BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword) + "\r\n";
    const auto head = [&](const QByteArray &aMethod, qint64 aLength, const QByteArray &aAuth) {
        return "POST " + server.config().basePath + "THttpTessaria/" + aMethod + " HTTP/1.1\r\nHost: x\r\n" + aAuth +
               "Content-Length: " + QByteArray::number(aLength) + "\r\n\r\n";
    };
    struct Row
    {
        const char *What;
        QByteArray Head;
        int Status;
    };
    const Row rows[] = {
        {"an object save without the privilege", head("SetObject/Person.TPerson", 250'000'000, nobody), 403},
        {"a method without the privilege", head("SetReportDef", 250'000'000, nobody), 403},
        {"an object save larger than an object", head("SetObject/Place.TPlace", 250'000'000, admin), 413},
        {"a data set request larger than one", head("GetDataSet", 100'000'000, admin), 413},
        {"a method of no body", head("Connection", 1'000'000, admin), 413},
    };
    for (const Row &row : rows) {
        TRawConnection connection(server.port());
        connection.Send(row.Head);
        const QByteArray reply = connection.ReadReply();
        EXPECT_EQ(TRawConnection::Status(reply), row.Status) << row.What << ": " << reply.left(300).toStdString();
        const QString message = QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("error").toString();
        EXPECT_TRUE(
            message.contains(row.Status == 403 ? QStringLiteral("Brak uprawnień") : QStringLiteral("zbyt duża")))
            << row.What << ": " << message.toStdString();
        EXPECT_TRUE(connection.WaitClosed()) << row.What;
    }

    // Eight bodies of 32 MB at once from the user without the privilege.
    ResetPeak();
    const qint64 before = PeakKilobytes();
    {
        std::vector<std::jthread> probes;
        for (int i = 0; i < 8; ++i)
            probes.emplace_back([&]() {
                const QByteArray reply =
                    PushBody(server.port(), head("SetObject/Person.TPerson", 250'000'000, nobody), 32 * 1024 * 1024);
                EXPECT_EQ(TRawConnection::Status(reply), 403) << reply.left(200).toStdString();
            });
        // Others are served meanwhile.
        TRawConnection other(server.port());
        other.Send("GET " + server.config().basePath + "THttpTessaria/Connection HTTP/1.1\r\nHost: x\r\n" + admin +
                   "\r\n");
        EXPECT_EQ(TRawConnection::Status(other.ReadReply()), 200);
    }
    EXPECT_LT(PeakKilobytes() - before, 32 * 1024) << "kB the server's peak grew by under 256 MB of refused bodies";

    // What a method can need is read: an object of 2 MB, past the allowance before the log-on.
    const QByteArray json = R"({"FId":-1,"fStringProperties":[")" + QByteArray(2'000'000, 'a') + R"("]})";
    TRawConnection saving(server.port());
    saving.Send(head("SetObject/Place.TPlace", json.size(), admin) + json);
    const QByteArray saved = saving.ReadReply(std::chrono::seconds(20));
    EXPECT_NE(TRawConnection::Status(saved), 413) << saved.left(300).toStdString();
    EXPECT_NE(TRawConnection::Status(saved), 403) << saved.left(300).toStdString();
}

// A sender that says "Expect: 100-continue" waits for the server's word before it sends the body:
// the server says "100 Continue" once the head is accepted, and gives its final answer at once,
// without asking for the body, when the head is refused. Over a raw socket (the interim reply
// seen on its own, then the body, twice on one connection) and with curl as the client.
TEST(RequestBodies, ASenderThatExpectsToContinueIsToldBeforeTheBodyIsRead)
{
    TServerHarness harness;
    server::Server &server = harness.Server();
    server.addUser(QStringLiteral("nikt"), QStringLiteral("nikt"));
    const QByteArray admin = BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword) + "\r\n";
    const QByteArray nobody = BasicAuthorizationHeader(QStringLiteral("nikt"), QStringLiteral("nikt")) + "\r\n";
    const QByteArray path = server.config().basePath + "THttpTessaria/";
    const auto head = [&](const QByteArray &aMethod, qint64 aLength, const QByteArray &aAuth) {
        return "POST " + path + aMethod + " HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n" + aAuth +
               "Content-Length: " + QByteArray::number(aLength) + "\r\n\r\n";
    };
    // Past what is read before the log-on, and a small one.
    const QByteArray large = R"({"FId":-1,"fStringProperties":[")" + QByteArray(200'000, 'a') + R"("]})";
    const QByteArray small = R"({"FId":-1,"fStringProperties":["a"]})";

    TRawConnection connection(server.port());
    ASSERT_TRUE(connection.Connected());
    for (const QByteArray &body : {large, small}) {
        connection.Send(head("SetObject/Place.TPlace", body.size(), admin));
        const QByteArray interim = connection.ReadReply();
        ASSERT_EQ(TRawConnection::Status(interim), 100) << interim.left(300).toStdString();
        connection.Send(body);
        const QByteArray reply = connection.ReadReply(std::chrono::seconds(20));
        EXPECT_EQ(TRawConnection::Status(reply), 200) << reply.left(300).toStdString();
    }

    struct Row
    {
        const char *What;
        QByteArray Head;
        int Status;
    };
    const Row refused[] = {
        {"a body without the privilege", head("SetObject/Person.TPerson", 250'000'000, nobody), 403},
        {"a body larger than the method can need", head("GetDataSet", 100'000'000, admin), 413},
        {"a large body before the log-on", head("SetObject/Place.TPlace", 200'000'000, {}), 413},
    };
    for (const Row &row : refused) {
        TRawConnection refusedConnection(server.port());
        refusedConnection.Send(row.Head);
        const QByteArray reply = refusedConnection.ReadReply();
        EXPECT_EQ(TRawConnection::Status(reply), row.Status) << row.What << ": " << reply.left(300).toStdString();
        EXPECT_TRUE(refusedConnection.WaitClosed()) << row.What;
    }

    // curl waits a minute for the interim reply here, and tells what it sent of the body.
    QTemporaryDir folder;
    const QString bodyFile = folder.filePath(QStringLiteral("body.json"));
    {
        QFile file(bodyFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(large);
    }
    const auto curl = [&](const QString &aMethod, const QString &aUser) {
        QProcess process;
        process.start(QStringLiteral("curl"),
                      {QStringLiteral("-sS"), QStringLiteral("-v"), QStringLiteral("--expect100-timeout"),
                       QStringLiteral("60"), QStringLiteral("-m"), QStringLiteral("30"), QStringLiteral("-H"),
                       QStringLiteral("Expect: 100-continue"), QStringLiteral("-H"),
                       QStringLiteral("Content-Type: application/json"), QStringLiteral("-u"), aUser,
                       QStringLiteral("--data-binary"), QLatin1Char('@') + bodyFile, QStringLiteral("-o"),
                       QStringLiteral("/dev/null"), QStringLiteral("-w"), QStringLiteral("%{http_code} %{size_upload}"),
                       harness.BaseUrl() + aMethod});
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::pair{QString::fromLatin1(process.readAllStandardOutput()),
                         QString::fromLatin1(process.readAllStandardError())};
    };
    const QString admitted = TServerHarness::UserLogin + QLatin1Char(':') + TServerHarness::UserPassword;
    const auto [stored, storedTrace] = curl(QStringLiteral("SetObject/Place.TPlace"), admitted);
    EXPECT_EQ(stored, QStringLiteral("200 %1").arg(large.size())) << storedTrace.toStdString();
    EXPECT_TRUE(storedTrace.contains(QStringLiteral("< HTTP/1.1 100 Continue"))) << storedTrace.toStdString();
    const auto [turnedAway, turnedAwayTrace] =
        curl(QStringLiteral("SetObject/Person.TPerson"), QStringLiteral("nikt:nikt"));
    EXPECT_EQ(turnedAway, QStringLiteral("403 0")) << turnedAwayTrace.toStdString();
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
