#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <deque>
#include <mutex>

namespace server {

// One request as it arrived: the tests' evidence of exactly what the client sent.
struct JournalEntry
{
    QByteArray verb;
    QByteArray target;                            // raw, as on the request line
    QList<QPair<QByteArray, QByteArray>> headers; // in arrival order, names as sent
    QByteArray body;                              // empty when it was larger than the journal keeps
    qint64 bodySize = 0;
    QByteArray bodySha256; // of the whole body, also when it is not kept

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const; // first of that name, case ignored
    int headerCount(const QByteArray &name) const;
};

// The last requests the server received, oldest first: at most `capacity` of them (none when
// 0), a body larger than `bodyBytes` kept as its size and hash only, so that the journal of a
// long-running server stays small whatever it is sent.
class Journal
{
public:
    Journal(int capacity, int bodyBytes);

    void add(JournalEntry entry);
    QList<JournalEntry> entries() const;
    int size() const;
    void clear();

private:
    mutable std::mutex FLock;
    int FCapacity;
    int FBodyBytes;
    std::deque<JournalEntry> FEntries;
};

} // namespace server
