// How the program reaches its server, as its composition sets it up: through the proxy of the
// registry settings, and over https trusting the certificate authority "default.ini" names.
#include "core/config/HTTPProxyReg.h"
#include "core/config/ProxyGlobals.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ServerOutcome.h"
#include "shell/Composition.h"
#include "tests/support/ProxyHarness.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/TestCertificates.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString Connected = QStringLiteral(R"({"result":[true]})");

// The program's composition over a program folder of the test's own; the proxy settings are read
// afresh (they are kept for the run once read), and switched off and forgotten afterwards, so
// that no other test meets this one's proxy.
class ProgramConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearProxySettings();
        const QByteArray saved = qgetenv("TESSARIA_PROGRAM_DIR");
        FSavedProgramDir = saved.isNull() ? std::nullopt : std::optional<QByteArray>(saved);
        qputenv("TESSARIA_PROGRAM_DIR", QFile::encodeName(FProgramDir.path()));
    }
    void TearDown() override
    {
        THTTPProxyReg(QString()).SetParams(false, QString(), 0, QString(), QString(), false);
        ClearProxySettings();
        if (FSavedProgramDir)
            qputenv("TESSARIA_PROGRAM_DIR", *FSavedProgramDir);
        else
            qunsetenv("TESSARIA_PROGRAM_DIR");
    }

    TSeamGuards Compose() { return ComposeProgram({&FMessages, {}}); }
    QString ProgramFile(const QString &aName) const { return QDir(FProgramDir.path()).filePath(aName); }
    void WriteDefaultIni(const QByteArray &aContent) const
    {
        ASSERT_TRUE(TTestAuthority::WriteFile(ProgramFile(QStringLiteral("default.ini")), aContent));
    }
    static QString Call(TServerHarness &aServer, TServerOutcome &aOutcome)
    {
        TCustomObjectFromJSON client(aServer.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        const QString reply = client.Get(QStringLiteral("Connection"));
        aOutcome = client.LastOutcome();
        return reply;
    }

    TRecordingUserMessages FMessages;
    QTemporaryDir FProgramDir;
    std::optional<QByteArray> FSavedProgramDir;
};

TEST_F(ProgramConnection, RestClientsGoThroughTheProxyOfTheRegistrySettings)
{
    TProxyHarness proxy;
    ASSERT_TRUE(proxy.Started()) << proxy.Error().toStdString();
    TServerHarness server;
    THTTPProxyReg(QString()).SetParams(true, QStringLiteral("127.0.0.1"), proxy.Port(), QString(), QString(), false);
    const TSeamGuards seams = Compose();

    TServerOutcome outcome;
    EXPECT_EQ(Call(server, outcome), Connected);
    EXPECT_EQ(outcome, TRestOutcome::Ok);
    // The proxy forwarded the call, and the server got it from the proxy.
    EXPECT_EQ(proxy.ForwardedRequests(),
              QStringList{QStringLiteral("GET %1Connection HTTP/1.1").arg(server.BaseUrl())});
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_TRUE(server.Journal().first().header("Via").contains("tinyproxy"));

    // Switched off in the settings (read at the next start): the client goes straight to the server.
    THTTPProxyReg(QString()).SetParams(false, QStringLiteral("127.0.0.1"), proxy.Port(), QString(), QString(), false);
    ClearProxySettings();
    server.ClearJournal();
    EXPECT_EQ(Call(server, outcome), Connected);
    EXPECT_EQ(proxy.ForwardedRequests().size(), 1);
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_FALSE(server.Journal().first().hasHeader("Via"));
}

TEST_F(ProgramConnection, ProxyCredentialsOfTheSettingsGoWithBasicAuthentication)
{
    const QString user = QStringLiteral("biuro");
    const QString password = QStringLiteral("Haslo2024");
    TProxyHarness proxy(user, password);
    ASSERT_TRUE(proxy.Started()) << proxy.Error().toStdString();
    TServerHarness server;
    THTTPProxyReg(QString()).SetParams(true, QStringLiteral("127.0.0.1"), proxy.Port(), user, password, true);
    {
        const TSeamGuards seams = Compose();
        TServerOutcome outcome;
        EXPECT_EQ(Call(server, outcome), Connected);
        EXPECT_EQ(server.RequestCount(), 1);
    }

    // Without Basic authentication the credentials stay at home and the proxy refuses the call.
    THTTPProxyReg(QString()).SetParams(true, QStringLiteral("127.0.0.1"), proxy.Port(), user, password, false);
    ClearProxySettings();
    const TSeamGuards seams = Compose();
    TServerOutcome outcome;
    EXPECT_EQ(Call(server, outcome), QString());
    EXPECT_EQ(outcome.HttpStatus(), 407);
    EXPECT_EQ(server.RequestCount(), 1);
}

// An https server whose certificate its own authority signed: trusted once "default.ini" names the
// authority's file, refused with a message that says so without it. Certificates are always checked:
// even with the authority trusted, a certificate made out for another host is refused.
TEST_F(ProgramConnection, HttpsServerOfItsOwnAuthorityIsTrustedThroughTheDefaultIniCAFile)
{
    const TTestAuthority authority;
    const QTemporaryDir keys;
    const QString caFile = ProgramFile(QStringLiteral("urzad.pem"));
    ASSERT_TRUE(TTestAuthority::WriteFile(caFile, authority.CertificatePem()));
    const auto serverConfig = [&keys, &authority](const QString &aName, const QStringList &aHosts) {
        const TTestAuthority::TIssued issued = authority.IssueServer(aHosts);
        server::ServerConfig config;
        config.tlsCertificateFile = QDir(keys.path()).filePath(aName + QStringLiteral(".pem"));
        config.tlsKeyFile = QDir(keys.path()).filePath(aName + QStringLiteral(".key"));
        EXPECT_TRUE(TTestAuthority::WriteFile(config.tlsCertificateFile, issued.CertificatePem));
        EXPECT_TRUE(TTestAuthority::WriteFile(config.tlsKeyFile, issued.KeyPem));
        return config;
    };
    TServerHarness server(serverConfig(QStringLiteral("server"), {"IP:127.0.0.1", "DNS:localhost"}));
    ASSERT_TRUE(server.BaseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    const QString rejected =
        ServerFailureText(TServerOutcome(TRestOutcome::TransportFailure, THttpOutcome::CertificateRejected, 0));
    TServerOutcome outcome;

    // A relative name is taken from the program's folder.
    WriteDefaultIni("[TLS]\r\nCAFile=urzad.pem\r\n");
    {
        const TSeamGuards seams = Compose();
        EXPECT_EQ(Call(server, outcome), Connected);
        EXPECT_EQ(outcome, TRestOutcome::Ok);
        EXPECT_EQ(server.RequestCount(), 1);
    }

    for (const QByteArray &ini :
         {QByteArray("[DLLIDHTTPTIMEOUT]\r\nDEFAULTTIMEOUT=5000\r\n"), QByteArray("[TLS]\r\nCAFile=brak.pem\r\n")}) {
        WriteDefaultIni(ini);
        const TSeamGuards seams = Compose();
        EXPECT_EQ(Call(server, outcome), QString()) << ini.constData();
        EXPECT_EQ(outcome.Transport(), THttpOutcome::CertificateRejected) << ini.constData();
        EXPECT_EQ(ServerFailureText(outcome), rejected);
        EXPECT_EQ(server.RequestCount(), 1) << "no request may pass an untrusted certificate";
    }
    EXPECT_TRUE(rejected.contains(QStringLiteral("certyfikat serwera nie jest zaufany")));

    TServerHarness otherHost(serverConfig(QStringLiteral("other"), {"DNS:serwer.example.invalid"}));
    WriteDefaultIni("[TLS]\r\nCAFile=" + QFile::encodeName(caFile) + "\r\n");
    const TSeamGuards seams = Compose();
    EXPECT_EQ(Call(server, outcome), Connected) << "an absolute name is taken as it stands";
    EXPECT_EQ(Call(otherHost, outcome), QString());
    EXPECT_EQ(outcome.Transport(), THttpOutcome::CertificateRejected);
    EXPECT_EQ(otherHost.RequestCount(), 0);
}

} // namespace
