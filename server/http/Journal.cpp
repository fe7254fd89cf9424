#include "server/http/Journal.h"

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

void Journal::add(JournalEntry entry)
{
    std::lock_guard guard(FLock);
    FEntries.append(std::move(entry));
}

QList<JournalEntry> Journal::entries() const
{
    std::lock_guard guard(FLock);
    return FEntries;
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

}  // namespace server
