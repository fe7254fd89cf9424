// The server's https listener: a client that trusts its certificate is served; a plain-http
// client and one that never shakes hands are closed before any request is read.
#include "platform/http/HttpSession.h"
#include "platform/http/MyIdHTTP.h"
#include "platform/seam/Seam.h"
#include "server/http/Server.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/TestCertificates.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TlsListener, ServesClientsThatTrustItsCertificateAndClosesTheOthers)
{
    const TTestAuthority authority;
    // Declared before the harness, so the folder and its certificate files are removed only after
    // the server has gone.
    const QTemporaryDir dir;
    const QString caFile = QDir(dir.path()).filePath(QStringLiteral("ca.pem"));
    // The certificate names an IP address, so it fits only a client that connects by that address.
    const TTestAuthority::TIssued issued = authority.IssueServer({QStringLiteral("IP:127.0.0.1")});
    server::ServerConfig config;
    config.tlsCertificateFile = QDir(dir.path()).filePath(QStringLiteral("server.pem"));
    config.tlsKeyFile = QDir(dir.path()).filePath(QStringLiteral("server.key"));
    // This limit is what ends the silent connection below, so it also sets how long that step
    // takes.
    config.connections.headTimeoutMs = 1500;
    // The configuration holds only paths, so the files must be written before the harness starts
    // the server.
    ASSERT_TRUE(TTestAuthority::WriteFile(caFile, authority.CertificatePem()));
    ASSERT_TRUE(TTestAuthority::WriteFile(config.tlsCertificateFile, issued.CertificatePem));
    ASSERT_TRUE(TTestAuthority::WriteFile(config.tlsKeyFile, issued.KeyPem));
    TServerHarness harness(config);
    ASSERT_TRUE(harness.BaseUrl().startsWith(QStringLiteral("https://")));

    // The logon is a valid one, so the closing cannot be put down to a wrong password.
    TRawConnection plain(harness.Server().port());
    plain.Send("GET " + harness.Server().config().basePath + "THttpTessaria/Connection HTTP/1.1\r\nHost: x\r\n" +
               BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword) + "\r\n\r\n");
    EXPECT_TRUE(plain.WaitClosed());
    // Status 0 means that no HTTP answer came before the closing, not even an error.
    EXPECT_EQ(TRawConnection::Status(plain.ReadReply(std::chrono::milliseconds(100))), 0);
    TRawConnection silent(harness.Server().port());
    EXPECT_TRUE(silent.WaitClosed()) << "a client that never shakes hands has the head time-out";
    // Checked before the trusting client starts, so the count of 2 at the end belongs to that
    // client alone.
    EXPECT_EQ(harness.RequestCount(), 0);

    // The test's own authority signed the certificate, so the client has to be given its CA file
    // before the first request.
    const TSeamGuard<QString> trusted(&SetExtraCAFile, caFile);
    TMyIdHTTP client;
    client.LoginInfo(TServerHarness::UserLogin, TServerHarness::UserPassword, true);
    client.SetRequestAccept(QStringLiteral("application/json"));
    EXPECT_EQ(client.Get(harness.BaseUrl() + QStringLiteral("Connection")), QStringLiteral(R"({"result":[true]})"));
    // The connection is kept for the next request, as on plain http.
    EXPECT_EQ(client.Get(harness.BaseUrl() + QStringLiteral("Connection")), QStringLiteral(R"({"result":[true]})"));
    // Two calls of Get, two requests: one sent twice would make it 3.
    EXPECT_EQ(harness.RequestCount(), 2);
}

} // namespace
