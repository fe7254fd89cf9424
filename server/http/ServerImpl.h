#pragma once

#include "server/http/Authentication.h"
#include "server/http/Server.h"

#include <QHash>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace server {

class Listener;

// What the pieces of the server share; lives as long as the Server.
struct Server::Impl
{
    explicit Impl(ServerConfig aConfig);
    ~Impl();

    ServerConfig config;
    Database db;
    ObjectStore objects;
    ProcedureRegistry procedures;
    SessionStore sessions;
    Journal journal;
    FaultTable faults;
    Authenticator authenticator;
    AccessTable accessTable;

    // Methods, clock, log: read by every request at once, changed by set-up and tests.
    std::shared_mutex lock;
    QHash<QString, MethodHandler> methods; // key: "GET name" in lower case
    QHash<QString, AccessRule> access;     // the same keys
    std::optional<qint64> fixedNow;
    std::function<void(const QString &)> requestLog;

    std::mutex uploadsLock;
    QHash<qint64, int> uploads; // the large uploads each user is sending now

    std::unique_ptr<Listener> listener;
};

} // namespace server
