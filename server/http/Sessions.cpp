/*
 * Keeps the sessions handed out in one in-memory list guarded by one mutex. create() adds an
 * entry, touch() prolongs it, and it leaves through close() or once its expiry has passed. No
 * timer runs here: expired entries go when a later call sweeps them. FNow is called with the lock
 * held, so the clock must not call back into the store.
 */
#include "server/http/Sessions.h"

#include <random>

namespace server {

SessionStore::SessionStore(NowFn now, qint64 lifetimeMs, int maxPerUser)
    : FNow(std::move(now)), FLifetimeMs(lifetimeMs), FMaxPerUser(maxPerUser)
{
}

void SessionStore::dropExpired()
{
    std::lock_guard guard(FLock);
    dropExpiredLocked();
}

bool SessionStore::isLive(const QString &id)
{
    std::lock_guard guard(FLock);
    const qint64 now = FNow();
    // A session whose expiry equals now is already dead, the same boundary dropExpiredLocked()
    // uses.
    return std::any_of(FSessions.cbegin(), FSessions.cend(),
                       [&](const SessionInfo &s) { return s.id == id && s.expiresAtMs > now; });
}

void SessionStore::dropExpiredLocked()
{
    const qint64 now = FNow();
    FSessions.removeIf([now](const SessionInfo &s) { return s.expiresAtMs <= now; });
}

std::optional<SessionInfo> SessionStore::touch(const QString &id)
{
    std::lock_guard guard(FLock);
    // Sweeping first keeps the refresh below from reviving an expired session.
    dropExpiredLocked();
    for (SessionInfo &session : FSessions) {
        if (session.id == id) {
            session.expiresAtMs = FNow() + FLifetimeMs;
            return session;
        }
    }
    return std::nullopt;
}

std::optional<SessionInfo> SessionStore::create(qint64 userId, const QString &userName)
{
    std::lock_guard guard(FLock);
    dropExpiredLocked();
    if (FMaxPerUser > 0) {
        const auto held = std::count_if(FSessions.begin(), FSessions.end(),
                                        [userId](const SessionInfo &s) { return s.userId == userId; });
        // Expired sessions were swept above, so only live ones count: with a limit of 2, a third
        // is refused until one closes or expires.
        if (held >= FMaxPerUser)
            return std::nullopt;
    }
    static thread_local std::mt19937_64 random{std::random_device{}()};
    SessionInfo session;
    // The row id also ends the session id, which keeps ids distinct even when both random parts
    // repeat.
    session.rowId = FNextRowId++;
    // Dots only: the client keeps the Pragma text up to the first comma.
    session.id = QStringLiteral("%1.%2.%3")
                     .arg(random() % 1000000)
                     .arg(random() % 1000)
                     .arg(session.rowId);
    session.userId = userId;
    session.userName = userName;
    session.startMs = FNow();
    session.expiresAtMs = session.startMs + FLifetimeMs;
    FSessions.append(session);
    return session;
}

// Nothing is swept first, so closing an expired entry that is still listed also answers true.
bool SessionStore::close(const QString &id)
{
    std::lock_guard guard(FLock);
    return FSessions.removeIf([&id](const SessionInfo &s) { return s.id == id; }) > 0;
}

QList<SessionInfo> SessionStore::list()
{
    std::lock_guard guard(FLock);
    dropExpiredLocked();
    return FSessions;
}

std::optional<SessionInfo> SessionStore::byRowId(qint64 rowId)
{
    std::lock_guard guard(FLock);
    dropExpiredLocked();
    for (const SessionInfo &session : FSessions) {
        if (session.rowId == rowId)
            return session;
    }
    return std::nullopt;
}

qint64 SessionStore::remainingMs(const SessionInfo &session) const
{
    return std::max<qint64>(0, session.expiresAtMs - FNow());
}

// The entry stays listed with expiry 0 until the next sweep removes it.
void SessionStore::expire(const QString &id)
{
    std::lock_guard guard(FLock);
    for (SessionInfo &session : FSessions) {
        if (session.id == id)
            session.expiresAtMs = 0;
    }
}

void SessionStore::expireAll()
{
    std::lock_guard guard(FLock);
    for (SessionInfo &session : FSessions)
        session.expiresAtMs = 0;
}

// A lowered limit closes nothing; it is only checked by create().
void SessionStore::setMaxPerUser(int maxPerUser)
{
    std::lock_guard guard(FLock);
    FMaxPerUser = maxPerUser;
}

// Expiries already set stay as they are until the next touch().
void SessionStore::setLifetimeMs(qint64 lifetimeMs)
{
    std::lock_guard guard(FLock);
    FLifetimeMs = lifetimeMs;
}

}  // namespace server
