// Passwords on the server: stored as salted hashes only, and guessing them slowed down.
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/UserAccounts.h"
#include "server/store/PasswordHash.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

int LogOnStatus(server::Server &aServer, const QString &aLogin, const QString &aPassword)
{
    TRawConnection connection(aServer.port());
    connection.Send("GET " + aServer.config().basePath + "THttpTessaria/Connection HTTP/1.1\r\n" +
                    BasicAuthorizationHeader(aLogin, aPassword) + "\r\n\r\n");
    return TRawConnection::Status(connection.ReadReply());
}

// A log-on as from another client address, without a socket.
int LogOnFrom(server::Server &aServer, const QByteArray &aAddress, const QString &aLogin, const QString &aPassword)
{
    server::IncomingRequest request;
    request.verb = "GET";
    request.target = aServer.config().basePath + "THttpTessaria/Connection";
    request.headers.append({"Authorization", BasicAuthorizationHeader(aLogin, aPassword).mid(15)});
    request.peer = aAddress;
    return aServer.handle(request).reply.status;
}

QString StoredPassword(server::Server &aServer, const QString &aLogin)
{
    return server::toText(
        aServer.database().scalar(QStringLiteral("SELECT password FROM users WHERE login = ?1"), {aLogin}));
}

TEST(ServerPasswords, AreStoredAsSaltedHashesAlsoInAnOlderDatabase)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    server::ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("demo.sqlite"));
    config.passwordCost = TServerHarness::PasswordCost;
    {
        server::Server older(config);
        // A row as the server wrote it before it hashed passwords.
        older.database().query(
            QStringLiteral("INSERT INTO users (login, password, name) VALUES ('stary', 'Haslo1', 'S')"));
    }
    server::Server demo(config);
    server::registerDemoProcedures(demo);
    server::seedDemoDatabase(demo);
    server::seedDemoUserAccounts(demo, server::DemoAccount::CompanyCode);
    demo.addUser(QStringLiteral("drugi"), server::DemoAccount::Password);
    demo.start();

    const struct
    {
        QString Login;
        QString Password;
    } users[] = {{QStringLiteral("stary"), QStringLiteral("Haslo1")},
                 {server::DemoAccount::Login, server::DemoAccount::Password},
                 {server::DemoClerk::Login, server::DemoClerk::Password},
                 {QStringLiteral("drugi"), server::DemoAccount::Password}};
    for (const auto &user : users) {
        const QString stored = StoredPassword(demo, user.Login);
        EXPECT_TRUE(stored.startsWith(QLatin1String("$scrypt$"))) << stored.toStdString();
        EXPECT_FALSE(stored.contains(user.Password)) << user.Login.toStdString();
        EXPECT_EQ(LogOnStatus(demo, user.Login, user.Password), 200) << user.Login.toStdString();
    }
    EXPECT_NE(StoredPassword(demo, QStringLiteral("drugi")), StoredPassword(demo, server::DemoAccount::Login))
        << "the same password, salted apart";
}

// A right password is hashed once, and for a while after taken on its keyed hash alone: that
// memory lets no wrong password in, nor the old one once the password changed, nor a user since
// disabled, nor another user who has the same password.
TEST(ServerPasswords, ARightPasswordCheckedOfLateLetsInNothingElse)
{
    TServerHarness harness;
    server::Server &server = harness.Server();
    const QString login = TServerHarness::UserLogin;
    const QString password = TServerHarness::UserPassword;
    server.addUser(QStringLiteral("drugi"), QStringLiteral("inne"));
    const auto setPassword = [&](const QString &aLogin, const QString &aPassword) {
        server.database().query(QStringLiteral("UPDATE users SET password = ?1 WHERE login = ?2"),
                                {server::hashPassword(aPassword, server.config().passwordCost), aLogin});
    };
    const struct
    {
        const char *What;
        QString Login;
        QString Password;
        int Status;
        std::function<void()> Before;
    } rows[] = {
        {"the right password", login, password, 200, {}},
        {"the right password again", login, password, 200, {}},
        {"a wrong one after the right one", login, QStringLiteral("zle"), 403, {}},
        {"the password with a character less", login, password.chopped(1), 403, {}},
        {"another user with the same password", QStringLiteral("drugi"), password, 403, {}},
        {"the old password once changed", login, password, 403,
         [&]() { setPassword(login, QStringLiteral("nowe-haslo")); }},
        {"the new password", login, QStringLiteral("nowe-haslo"), 200, {}},
        {"the other user, given the same password", QStringLiteral("drugi"), QStringLiteral("nowe-haslo"), 200,
         [&]() { setPassword(QStringLiteral("drugi"), QStringLiteral("nowe-haslo")); }},
        {"the user once disabled", login, QStringLiteral("nowe-haslo"), 403,
         [&]() { server.database().query(QStringLiteral("UPDATE users SET enabled = 0 WHERE login = ?1"), {login}); }},
    };
    // Each from an address of its own, so that the failures hold up none of the others.
    int address = 1;
    for (const auto &row : rows) {
        if (row.Before)
            row.Before();
        EXPECT_EQ(LogOnFrom(server, "127.0.1." + QByteArray::number(address++), row.Login, row.Password), row.Status)
            << row.What;
    }
}

// A client guessing on its connection is slowed down there: after the free failures its attempts
// are refused unchecked, the right password too, until its wait is over. Another client from the
// same address is checked and let in; the same login from another address and other logins from
// this one are not held back.
TEST(ServerPasswords, AGuessingClientIsSlowedDownAndAnotherClientOfItsAddressLetIn)
{
    server::ServerConfig config;
    config.logOnFreeFailures = 3;
    config.logOnBackoffMs = 300;
    config.logOnTurnMs = 50;
    TServerHarness harness(config);
    server::Server &server = harness.Server();
    const QString login = TServerHarness::UserLogin;
    const QString password = TServerHarness::UserPassword;

    TRawConnection guesser(server.port());
    const auto attempt = [&](TRawConnection &aConnection, const QString &aPassword) {
        aConnection.Send("GET " + server.config().basePath + "THttpTessaria/Connection HTTP/1.1\r\nHost: x\r\n" +
                         BasicAuthorizationHeader(login, aPassword) + "\r\n\r\n");
        return aConnection.ReadReply();
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TRawConnection::Status(attempt(guesser, QStringLiteral("zgadywane%1").arg(i))), 403);
    const QByteArray held = attempt(guesser, password);
    EXPECT_EQ(TRawConnection::Status(held), 403) << "not even the right one, right after, from the guessing client";
    EXPECT_TRUE(QString::fromUtf8(TRawConnection::Body(held)).contains(QStringLiteral("Zbyt wiele nieudanych logowań")))
        << held.constData();
    // Another client of the same address, and the same login from another address, are let in.
    EXPECT_EQ(LogOnStatus(server, login, password), 200);
    EXPECT_EQ(LogOnFrom(server, "127.0.0.2", login, password), 200);
    EXPECT_TRUE(WaitUntil([&]() { return TRawConnection::Status(attempt(guesser, password)) == 200; }))
        << "the right one is taken from the guessing client once its wait is over";

    // Guesses of other logins from the same address keep the right password of this one in.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(LogOnStatus(server, QStringLiteral("kto%1").arg(i % 2), QStringLiteral("x")), 403);
    EXPECT_EQ(LogOnStatus(server, login, password), 200);
}

// The administrator logs on again and again while another client of the same address sends a
// wrong administrator password over and over, each on a new connection; the guesses' answers
// leave one per turn, so that the many connections guess no faster than one client would.
TEST(ServerPasswords, TheAdministratorLogsOnWhileAnotherClientOfTheAddressFails)
{
    server::ServerConfig config;
    config.logOnTurnMs = 100;
    TServerHarness harness(config);
    server::Server &server = harness.Server();
    const QString login = TServerHarness::UserLogin;
    const QString password = TServerHarness::UserPassword;

    std::atomic<bool> stop = false;
    std::atomic<int> failed = 0;
    std::jthread guesser([&]() {
        while (!stop) {
            if (LogOnStatus(server, login, QStringLiteral("zle%1").arg(failed.load())) == 403)
                ++failed;
        }
    });
    ASSERT_TRUE(WaitUntil([&]() { return failed >= 5; }));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(LogOnStatus(server, login, password), 200) << "log-on " << i << " after " << failed << " failures";
    stop = true;
    guesser.join();

    // Eight guesses at once on eight connections: their answers come a turn apart.
    const auto started = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> guesses;
        for (int i = 0; i < 8; ++i)
            guesses.emplace_back(
                [&, i]() { EXPECT_EQ(LogOnStatus(server, login, QStringLiteral("r%1").arg(i)), 403); });
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(7 * 100));
}

} // namespace
