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
// keeps guessing without keeping out the one who knows the password, even from the same address:
// - the failing client (its connection: address and port) after a few failed log-ons of one login
//   has its further attempts of that login refused unchecked for a time that doubles with every
//   failure, up to the longest;
// - a client that has not failed is checked, but once a login has failed a few times from its
//   address, the answers to that login from there (right or wrong alike, so that no early answer
//   tells a guess) leave one by one, a turn apart; an attempt whose turn is too far off is refused
//   unchecked. A right password is thus answered within a few turns while others fail, and
//   guesses from one address come no faster than one a turn whatever the number of connections.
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
        int delayMs = 0; // how long the answer waits for its turn
    };
    // aClient names the connection the attempt came over ("address:port"); empty: the address.
    Verdict logOn(const Credentials &credentials, const QByteArray &peer, const QByteArray &client = {});
    // Whether log-ons of the login from the address failed of late.
    bool failedOfLate(const QString &login, const QByteArray &peer);

private:
    using Clock = std::chrono::steady_clock;
    struct Failures
    {
        int count = 0;
        Clock::time_point blockedUntil;
        Clock::time_point last;
        Clock::time_point nextTurn; // of a login from an address: when the next answer may leave
    };
    bool blocked(const QString &key, Clock::time_point now);
    // Whether aPassword passed against the stored hash aStored of late; remembers that it did.
    bool verifiedOfLate(const QString &aStored, const QByteArray &aMac, Clock::time_point now);
    void rememberVerified(const QString &aStored, const QByteArray &aMac, Clock::time_point now);
    void recordFailure(QHash<QString, Failures> &record, const QString &key, Clock::time_point now, bool backoff);

    Database &FDb;
    const ServerConfig &FConfig;
    std::mutex FLock;
    QHash<QString, Failures> FFailures;       // "<login>@<address>"
    QHash<QString, Failures> FClientFailures; // "<login>@<address>:<port>"
    // Right passwords checked of late, so that clerks logging on together (an office's morning,
    // a desk's several windows) wait for one password hash of each login, not one of each log-on:
    // by the stored hash (salted: the user's own, and no longer matched once the password
    // changes), a keyed hash of the password that passed it, under a key of this process alone.
    // A wrong password never matches and is checked in full.
    struct Verified
    {
        QByteArray mac;
        Clock::time_point at;
    };
    QHash<QString, Verified> FVerified;
    QByteArray FVerifiedKey;
};

} // namespace server
