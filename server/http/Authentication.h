#pragma once

#include "server/http/Server.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>
#include <optional>

namespace server {

class Database;

struct Credentials
{
    QString login;
    QString password;
};

// The first header of that name (case ignored); empty when absent.
QByteArray headerOf(const IncomingRequest &request, const QByteArray &name);
// "Basic " and Base64 of login ":" password in ISO 8859-2; nullopt for anything else.
std::optional<Credentials> basicCredentials(const QByteArray &authorization);
// The session id of a "dssession=<id>[,...]" Pragma; empty when the Pragma names none.
QString sessionIdOf(const QByteArray &pragma);

// Checks log-on credentials against the password hashes the server stores, and slows down whoever
// keeps guessing: after a few failed log-ons of one login from one address, further attempts of
// that login from there are refused unchecked for a time that doubles with every failure.
class Authenticator
{
public:
    Authenticator(Database &db, const ServerConfig &config);
    Authenticator(const Authenticator &) = delete;
    Authenticator &operator=(const Authenticator &) = delete;

    struct User
    {
        qint64 id = 0;
        QString login;
    };
    struct Verdict
    {
        enum class Kind
        {
            Accepted,
            Refused,   // wrong credentials
            Throttled, // not checked: too many failures of late
        };
        Kind kind = Kind::Refused;
        User user;
    };
    Verdict logOn(const Credentials &credentials, const QByteArray &peer);
    // Whether log-ons of the login from the address failed of late.
    bool failedOfLate(const QString &login, const QByteArray &peer);

private:
    using Clock = std::chrono::steady_clock;
    struct Failures
    {
        int count = 0;
        Clock::time_point blockedUntil;
        Clock::time_point last;
    };
    bool blocked(const QString &key, Clock::time_point now);
    void recordFailure(const QString &key, Clock::time_point now);

    Database &FDb;
    const ServerConfig &FConfig;
    std::mutex FLock;
    QHash<QString, Failures> FFailures; // "<login>@<address>"
};

} // namespace server
