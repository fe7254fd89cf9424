#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace server {

struct SessionInfo
{
    qint64 rowId = 0;  // the number "Session/<id>" names
    QString id;        // the dssession value
    qint64 userId = 0;
    QString userName;
    qint64 startMs = 0;      // Unix ms
    qint64 expiresAtMs = 0;  // Unix ms
};

// The sessions the server has handed out. A session lives for a fixed time after its last use.
class SessionStore
{
public:
    using NowFn = std::function<qint64()>;
    SessionStore(NowFn now, qint64 lifetimeMs, int maxPerUser);

    // The session, refreshed; nullopt when unknown or expired (an expired one is dropped).
    std::optional<SessionInfo> touch(const QString &id);
    // Whether the session is known and not expired, without refreshing it.
    bool isLive(const QString &id);
    // Drops every expired session.
    void dropExpired();
    // nullopt when the user already holds the maximum number of sessions.
    std::optional<SessionInfo> create(qint64 userId, const QString &userName);
    bool close(const QString &id);
    QList<SessionInfo> list();
    std::optional<SessionInfo> byRowId(qint64 rowId);
    qint64 remainingMs(const SessionInfo &session) const;

    // For tests: end the lifetime of one or every session now.
    void expire(const QString &id);
    void expireAll();
    void setMaxPerUser(int maxPerUser);
    void setLifetimeMs(qint64 lifetimeMs);

private:
    void dropExpiredLocked();

    std::mutex FLock;
    NowFn FNow;
    qint64 FLifetimeMs;
    int FMaxPerUser;  // <= 0: no limit
    qint64 FNextRowId = 1;
    QList<SessionInfo> FSessions;
};

}  // namespace server
