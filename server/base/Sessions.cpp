/*
 * Keeps sessions in memory, with FById holding the records and three more indexes leading to their
 * ids by row number, close handle and user. create fills all four and removeLocked clears all
 * four, so they stay in step only while additions and removals go through these two. One mutex
 * guards them; it isn't recursive, so the methods ending in Locked expect the caller to hold it
 * already. An expired session stays in the maps until touch, create, dropExpired or one of the
 * close methods removes it.
 */
#include "server/base/Sessions.h"

#include "platform/http/HttpSession.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace server {

namespace {

// 128 bits from the system's generator as 32 hexadecimal digits: no comma, which the client
// takes for the end of the session item.
QString newSessionId()
{
    unsigned char bytes[16];
    // RAND_bytes returns 1 only on success; after any other result the buffer may hold no random
    // data and must not become an id.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("The system's random generator failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

} // namespace

SessionStore::SessionStore(NowFn now, qint64 lifetimeMs, int maxPerUser, int keptPerUser)
    : FNow(std::move(now)), FLifetimeMs(lifetimeMs), FMaxPerUser(maxPerUser), FKeptPerUser(keptPerUser)
{
}

bool SessionStore::expiredLocked(const SessionInfo &session) const
{
    // At the exact millisecond of expiry the session already counts as expired.
    return session.expiresAtMs <= FNow();
}

// The id passed in must live outside the maps: it is still compared with the user's queue after
// the other indexes have dropped their copies.
void SessionStore::removeLocked(const QString &id)
{
    const auto found = FById.constFind(id);
    if (found == FById.cend())
        return;
    // Saved because erasing invalidates found, and the user's queue is still to be cleaned.
    const qint64 userId = found->userId;
    FByRowId.remove(found->rowId);
    FByHandle.remove(found->closeHandle);
    FById.erase(found);
    const auto user = FByUser.find(userId);
    if (user == FByUser.end())
        return;
    std::deque<QString> &ids = *user;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    if (ids.empty())
        FByUser.erase(user);
}

void SessionStore::dropExpired()
{
    std::lock_guard guard(FLock);
    // Collected first, because removeLocked erases from the map this loop walks.
    QList<QString> expired;
    for (auto it = FById.cbegin(); it != FById.cend(); ++it) {
        if (expiredLocked(*it))
            expired.append(it.key());
    }
    for (const QString &id : expired)
        removeLocked(id);
}

std::optional<SessionInfo> SessionStore::touch(const QString &id)
{
    std::lock_guard guard(FLock);
    const auto found = FById.find(id);
    if (found == FById.end())
        return std::nullopt;
    if (expiredLocked(*found)) {
        removeLocked(id);
        return std::nullopt;
    }
    // Each use moves the end forward: with a lifetime of 1000 ms, a touch at 5000 sets it to 6000.
    found->expiresAtMs = FNow() + FLifetimeMs;
    return *found;
}

bool SessionStore::isLive(const QString &id)
{
    std::lock_guard guard(FLock);
    const auto found = FById.constFind(id);
    return found != FById.cend() && !expiredLocked(*found);
}

std::optional<SessionInfo> SessionStore::create(qint64 userId, const QString &userName)
{
    std::lock_guard guard(FLock);
    // The user's expired sessions do not count.
    for (const QString &id : FByUser.value(userId)) {
        // value() returned a copy of the queue, so removing sessions here doesn't disturb the
        // loop.
        if (expiredLocked(FById.value(id)))
            removeLocked(id);
    }
    const auto held = [this, userId]() { return static_cast<int>(FByUser.value(userId).size()); };
    // Refusal comes before eviction: with a maximum of 2 and 3 kept, the third session is refused
    // and none is ended. With no maximum and 3 kept, a fourth ends the front entry, the oldest by
    // creation, however recently it was used.
    if (FMaxPerUser > 0 && held() >= FMaxPerUser)
        return std::nullopt;
    while (FKeptPerUser > 0 && held() >= FKeptPerUser)
        removeLocked(FByUser.value(userId).front());

    SessionInfo session;
    session.rowId = FNextRowId++;
    do {
        session.id = newSessionId();
    } while (FById.contains(session.id));
    session.closeHandle = SessionCloseHandle(session.id);
    session.userId = userId;
    session.userName = userName;
    session.startMs = FNow();
    session.expiresAtMs = session.startMs + FLifetimeMs;
    FById.insert(session.id, session);
    FByRowId.insert(session.rowId, session.id);
    FByHandle.insert(session.closeHandle, session.id);
    FByUser[userId].push_back(session.id);
    return session;
}

bool SessionStore::close(const QString &id)
{
    std::lock_guard guard(FLock);
    if (!FById.contains(id))
        return false;
    removeLocked(id);
    return true;
}

bool SessionStore::closeByHandle(const QString &handle)
{
    std::lock_guard guard(FLock);
    const QString id = FByHandle.value(handle);
    if (id.isEmpty() || !FById.contains(id))
        return false;
    removeLocked(id);
    return true;
}

int SessionStore::closeUser(qint64 userId)
{
    std::lock_guard guard(FLock);
    const std::deque<QString> held = FByUser.value(userId);
    for (const QString &id : held)
        removeLocked(id);
    // Includes expired sessions that were still held.
    return static_cast<int>(held.size());
}

QList<SessionInfo> SessionStore::list()
{
    std::lock_guard guard(FLock);
    QList<SessionInfo> live;
    for (const SessionInfo &session : std::as_const(FById)) {
        if (!expiredLocked(session))
            live.append(session);
    }
    // The hash has no useful order; row numbers rise with each create, so they give the order of
    // creation.
    std::sort(live.begin(), live.end(), [](const SessionInfo &a, const SessionInfo &b) { return a.rowId < b.rowId; });
    return live;
}

std::optional<SessionInfo> SessionStore::byRowId(qint64 rowId)
{
    std::lock_guard guard(FLock);
    const auto found = FById.constFind(FByRowId.value(rowId));
    if (found == FById.cend() || expiredLocked(*found))
        return std::nullopt;
    return *found;
}

qint64 SessionStore::remainingMs(const SessionInfo &session) const
{
    return std::max<qint64>(0, session.expiresAtMs - FNow());
}

int SessionStore::size()
{
    std::lock_guard guard(FLock);
    return static_cast<int>(FById.size());
}

void SessionStore::expire(const QString &id)
{
    std::lock_guard guard(FLock);
    const auto found = FById.find(id);
    if (found != FById.end())
        found->expiresAtMs = 0;
}

void SessionStore::expireAll()
{
    std::lock_guard guard(FLock);
    for (SessionInfo &session : FById)
        session.expiresAtMs = 0;
}

void SessionStore::setMaxPerUser(int maxPerUser)
{
    std::lock_guard guard(FLock);
    FMaxPerUser = maxPerUser;
}

void SessionStore::setLifetimeMs(qint64 lifetimeMs)
{
    std::lock_guard guard(FLock);
    // Takes effect at the next create or touch; expiry times already set stay as they are.
    FLifetimeMs = lifetimeMs;
}

} // namespace server
