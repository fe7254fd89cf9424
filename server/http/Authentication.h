#pragma once

#include "server/http/Server.h"

#include <QByteArray>
#include <QString>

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

// Checks log-on credentials against the users the server stores.
class Authenticator
{
public:
    explicit Authenticator(Database &db);
    Authenticator(const Authenticator &) = delete;
    Authenticator &operator=(const Authenticator &) = delete;

    struct User
    {
        qint64 id = 0;
        QString login;
    };
    // The enabled user these credentials belong to; nullopt when they are wrong.
    std::optional<User> logOn(const Credentials &credentials, const QByteArray &peer);

private:
    Database &FDb;
};

}  // namespace server
