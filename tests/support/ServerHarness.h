#pragma once

#include "server/http/Server.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

// The application server stand-in started in-process on an ephemeral 127.0.0.1 port with an
// in-memory database, a temporary attachments folder and one user, for tests that talk to it over real sockets. The
// process-wide HTTP session is emptied when the harness starts and when it ends, so tests do not leak sessions into
// each other. A configuration with a certificate and key file (tlsCertificateFile, tlsKeyFile; TTestAuthority of
// tests/support/TestCertificates makes them) starts it on https.
class TServerHarness
{
public:
    explicit TServerHarness(server::ServerConfig aConfig = {});
    ~TServerHarness();
    TServerHarness(const TServerHarness &) = delete;
    TServerHarness &operator=(const TServerHarness &) = delete;

    server::Server &Server() { return *FServer; }
    const server::Server &Server() const { return *FServer; }
    // The client's ServerBaseURL: ".../datasnap/vq/THttpTessaria/".
    QString BaseUrl() const { return FServer->methodUrl(); }
    // ".../datasnap/vq/": where CloseSession is served.
    QString SessionBaseUrl() const;

    QList<server::JournalEntry> Journal() const { return FServer->journal().entries(); }
    int RequestCount() const { return FServer->journal().size(); }
    void ClearJournal() { FServer->journal().clear(); }
    void AddFault(server::Fault aFault) { FServer->faults().add(std::move(aFault)); }

    // The requests the journal keeps when the test's configuration does not say.
    static constexpr int JournalEntries = 10000;
    // The password hashes' cost (log2 of scrypt's N) at most.
    static constexpr int PasswordCost = 10;
    static const QString UserLogin;
    static const QString UserPassword;
    // A configuration as the harness gives its server: with the journal, and cheap password hashes.
    static server::ServerConfig Config(server::ServerConfig aConfig = {});
    // A server of the interface the program was written for alone: without the server's own
    // additions (ServerConfig::ownAdditions), for the program's ways around such a server.
    static server::ServerConfig WithoutOwnAdditions(server::ServerConfig aConfig = {});
    // The privileges the user holds: those of the installation's administrator.
    static const QList<int> AdministratorTags;
    qint64 UserId() const { return FUserId; }

private:
    // The server's attachments folder, unless the configuration names one.
    std::unique_ptr<QTemporaryDir> FAttachments;
    std::unique_ptr<server::Server> FServer;
    qint64 FUserId = 0;
};

// Waits, processing Qt events, until aCondition holds or aTimeout passes; answers the condition.
// The limit is generous: the wait ends as soon as the condition holds, and a sanitizer build on a
// small, loaded machine may take many seconds for a log-on or a page of a list.
bool WaitUntil(const std::function<bool()> &aCondition, std::chrono::milliseconds aTimeout = std::chrono::seconds(20));
