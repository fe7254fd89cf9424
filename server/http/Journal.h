#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <mutex>

namespace server {

// One request as it arrived: the tests' evidence of exactly what the client sent.
struct JournalEntry
{
    QByteArray verb;
    QByteArray target;  // raw, as on the request line
    QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order, names as sent
    QByteArray body;

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const;  // first of that name, case ignored
    int headerCount(const QByteArray &name) const;
};

class Journal
{
public:
    void add(JournalEntry entry);
    QList<JournalEntry> entries() const;
    int size() const;
    void clear();

private:
    mutable std::mutex FLock;
    QList<JournalEntry> FEntries;
};

}  // namespace server
