#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace server {

struct SessionInfo
{
    qint64 rowId = 0;    // the number "Session/<id>" names
    QString id;          // the dssession value
    QString closeHandle; // what the session list shows: closes the session and does nothing else
    qint64 userId = 0;
    QString userName;
    qint64 startMs = 0;     // Unix ms
    qint64 expiresAtMs = 0; // Unix ms
};

// The sessions the server has handed out. A session lives for a fixed time after its last use;
// its id is 128 random bits from the system's generator, so knowing one is as good as having
// logged on. A user holds at most a fixed number of sessions: a new one ends the oldest.
class SessionStore
{
public:
    using NowFn = std::function<qint64()>;
    // maxPerUser > 0: a user at that count is refused a new session (the server answers 406);
    // keptPerUser > 0: beyond that count the user's oldest session ends.
    SessionStore(NowFn now, qint64 lifetimeMs, int maxPerUser, int keptPerUser = 0);

    // The session, refreshed; nullopt when unknown or expired (an expired one is dropped).
    std::optional<SessionInfo> touch(const QString &id);
    // Whether the session is known and not expired, without refreshing it.
    bool isLive(const QString &id);
    // Drops every expired session (the server does so on a timer).
    void dropExpired();
    // nullopt when the user already holds the maximum number of sessions.
    std::optional<SessionInfo> create(qint64 userId, const QString &userName);
    bool close(const QString &id);
    // Ends the session whose close handle it is (SessionCloseHandle of its id).
    bool closeByHandle(const QString &handle);
    // Ends every session of the user (disabled or removed); answers how many ended.
    int closeUser(qint64 userId);
    // The live sessions, oldest first.
    QList<SessionInfo> list();
    std::optional<SessionInfo> byRowId(qint64 rowId);
    qint64 remainingMs(const SessionInfo &session) const;
    // How many sessions are held, expired ones not yet dropped included.
    int size();

    // For tests: end the lifetime of one or every session now.
    void expire(const QString &id);
    void expireAll();
    void setMaxPerUser(int maxPerUser);
    void setLifetimeMs(qint64 lifetimeMs);

private:
    void removeLocked(const QString &id);
    bool expiredLocked(const SessionInfo &session) const;

    std::mutex FLock;
    NowFn FNow;
    qint64 FLifetimeMs;
    int FMaxPerUser;  // <= 0: no limit
    int FKeptPerUser; // <= 0: no limit
    qint64 FNextRowId = 1;
    QHash<QString, SessionInfo> FById;
    QHash<qint64, QString> FByRowId;
    QHash<QString, QString> FByHandle;          // close handle -> id
    QHash<qint64, std::deque<QString>> FByUser; // each user's, oldest first
};

} // namespace server
