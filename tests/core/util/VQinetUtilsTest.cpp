/*
 * Checks how a server address is cut down and probed over HTTP. The first test compares address
 * texts and needs no network; the others open real loopback connections, either to raw sockets
 * that refuse or stay silent, or to a harness server that answers with chosen statuses and records
 * each request. URLExists turns the answer into yes or no, while ProbeHTTPStatus gives the status
 * number itself, with 0 for an address it does not open. Elapsed-time limits catch a probe that
 * hangs.
 */
#include "core/util/VQinetUtils.h"
#include "tests/support/ServerHarness.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using server::Fault;

TEST(VQinetUtilsTest, URLExistsAddressReducesAServerExtensionAddress)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Srv.Example.PL/Scripts/Karta.dll/datasnap/rest/TSM/Echo"),
         QStringLiteral("http://srv.example.pl/scripts/karta.dll/")},
        {QStringLiteral("HTTPS://Srv.Example.PL/Start.HTML"), QStringLiteral("https://srv.example.pl/start.html")},
        {QStringLiteral("srv/karta.dll"), QStringLiteral("http://srv/karta.dll")},
        {QStringLiteral("srv/karta.dll?x=1"), QStringLiteral("http://srv/karta.dll?")},
        {QStringLiteral("http://srv/"), QStringLiteral("http://srv/")},
        // However long the tail, nothing of it is left over.
        {QStringLiteral("srv/karta.dll/") + QString(300, u'x'), QStringLiteral("http://srv/karta.dll/")},
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(URLExistsAddress(url), expected) << url.toStdString();
}

// A local port nothing listens on: bound to learn a free number, then released.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the zero initialisation, which asks the kernel to pick a free one;
    // getsockname then tells which it was.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    // The kernel reports the port in network byte order. The socket never listened, so a
    // connection to this port is refused.
    return ntohs(address.sin_port);
}

TEST(VQinetUtilsTest, URLExistsIsFalseAtOnceForARefusedConnection)
{
    const QString url = QStringLiteral("127.0.0.1:%1/karta.dll/datasnap").arg(ClosedPort());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(URLExists(url));
    // A refused connection must not wait out the connect time-out.
    EXPECT_LT(timer.elapsed(), 2500);
}

TEST(VQinetUtilsTest, ProbeGivesUpOnAServerThatNeverAnswers)
{
    // The kernel completes the connection on a listening socket; nobody ever answers on it.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Listening without ever calling accept is what makes the server silent: the client connects
    // and sends, then waits for a reply until its own time-out.
    ASSERT_EQ(listen(fd, 4), 0);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(address.sin_port));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(URLExists(url));
    // Only an upper bound: the probe may give up sooner, but must not wait without end.
    EXPECT_LT(timer.elapsed(), 15000);
    close(fd);
}

TEST(VQinetUtilsTest, AServerExistsForTheStatusesOfAnAnsweringServerAndNoRedirectIsFollowed)
{
    TServerHarness harness;
    const QString root = harness.Server().rootUrl();
    const QString url = root + QStringLiteral("/Scripts/Karta.dll/datasnap/rest/TSM/Echo");
    // Existence is not simply success: 401 and 500 count as an existing server, 403 and 503 do
    // not, and of the two redirects 302 counts but 301 does not.
    const struct
    {
        int Status;
        const char *Reason;
        bool Exists;
    } rows[] = {
        {200, "OK", true},
        {302, "Found", true},
        {401, "Unauthorized", true},
        {500, "Internal Server Error", true},
        {404, "Not Found", false},
        {403, "Forbidden", false},
        {301, "Moved Permanently", false},
        {503, "Service Unavailable", false},
    };
    for (const auto &row : rows) {
        // Emptied for each row, so that the journal size below counts the requests of this row
        // alone.
        harness.ClearJournal();
        if (row.Status == 301 || row.Status == 302)
            harness.AddFault(
                Fault::redirect("GET", "karta.dll", (root + QStringLiteral("/followed")).toUtf8(), row.Status));
        else
            harness.AddFault(Fault::respond("GET", "karta.dll", row.Status, row.Reason));
        EXPECT_EQ(URLExists(url), row.Exists) << row.Status;
        const QList<server::JournalEntry> journal = harness.Journal();
        ASSERT_EQ(journal.size(), 1) << row.Status << ": only the probe, no redirect followed";
        // The path was given as /Scripts/Karta.dll/datasnap/rest/TSM/Echo; the request carries
        // only the reduced, lower-case part.
        EXPECT_EQ(journal.first().target, "/scripts/karta.dll/");
        EXPECT_EQ(journal.first().header("User-Agent"), "InetURL:/1.0");
        EXPECT_EQ(journal.first().header("Cache-Control"), "no-cache");
    }

    // The status itself, with the caller's agent; without a fault the server's own answer.
    harness.ClearJournal();
    harness.AddFault(Fault::redirect("GET", "probe", (root + QStringLiteral("/followed")).toUtf8()));
    // A probe that followed the redirect would return the status of /followed and leave a second
    // journal entry.
    EXPECT_EQ(ProbeHTTPStatus(root + QStringLiteral("/probe"), QStringLiteral("Sonda/2")), 302);
    EXPECT_EQ(harness.Journal().size(), 1);
    EXPECT_EQ(harness.Journal().first().header("User-Agent"), "Sonda/2");
    EXPECT_EQ(ProbeHTTPStatus(root + QStringLiteral("/nothing/here"), QStringLiteral("Sonda/2")), 404);
    EXPECT_FALSE(URLExists(root + QStringLiteral("/nothing/karta.dll/x")));
}

TEST(VQinetUtilsTest, ProbeOpensOnlyWebAddresses)
{
    // 0 stands for no HTTP status at all: a scheme other than the web's, or, in the last case, a
    // web address without a host.
    EXPECT_EQ(ProbeHTTPStatus(QStringLiteral("file:///etc/hostname"), QStringLiteral("InetURL:/1.0")), 0);
    EXPECT_FALSE(URLExists(QStringLiteral("file:///etc/hostname")));
    EXPECT_EQ(ProbeHTTPStatus(QStringLiteral("http://"), QStringLiteral("InetURL:/1.0")), 0);
}

} // namespace
