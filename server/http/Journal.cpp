/*
 * Keeps a bounded record of received requests that several threads may use at once. add() puts an
 * entry at the back and drops the oldest beyond the capacity, while entries() returns a copy made
 * under the lock, so a caller can go through it without holding up later requests.
 */
#include "server/http/Journal.h"

#include <QCryptographicHash>

namespace server {

bool JournalEntry::hasHeader(const QByteArray &name) const
{
    return headerCount(name) > 0;
}

QByteArray JournalEntry::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

int JournalEntry::headerCount(const QByteArray &name) const
{
    int count = 0;
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

Journal::Journal(int capacity, int bodyBytes) : FCapacity(std::max(capacity, 0)), FBodyBytes(std::max(bodyBytes, 0)) {}

void Journal::add(JournalEntry entry)
{
    if (FCapacity == 0)
        return;
    // A body that came as a file carries its size and hash already.
    if (entry.bodySha256.isEmpty()) {
        // Taken before the body may be dropped below, so that both still describe the whole body.
        entry.bodySize = entry.body.size();
        entry.bodySha256 = QCryptographicHash::hash(entry.body, QCryptographicHash::Sha256);
    }
    if (entry.body.size() > FBodyBytes)
        entry.body = QByteArray();
    // Locked only now: hashing a large body does not keep other threads waiting.
    std::lock_guard guard(FLock);
    FEntries.push_back(std::move(entry));
    while (static_cast<int>(FEntries.size()) > FCapacity)
        FEntries.pop_front();
}

QList<JournalEntry> Journal::entries() const
{
    std::lock_guard guard(FLock);
    return QList<JournalEntry>(FEntries.begin(), FEntries.end());
}

int Journal::size() const
{
    std::lock_guard guard(FLock);
    return static_cast<int>(FEntries.size());
}

void Journal::clear()
{
    std::lock_guard guard(FLock);
    FEntries.clear();
}

} // namespace server
