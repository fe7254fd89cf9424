#pragma once

#include <QByteArray>
#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// One use of a prepared statement: reset and its parameters cleared when the use ends (a kept
// statement left stepped would hold its connection's read snapshot), or finalized when it was
// prepared for this use alone.
class PreparedStatement
{
public:
    PreparedStatement(sqlite3_stmt *statement, bool kept) : FStatement(statement), FKept(kept) {}
    ~PreparedStatement();
    PreparedStatement(PreparedStatement &&other) noexcept;
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
    PreparedStatement &operator=(PreparedStatement &&) = delete;

    // nullptr: SQLite could not prepare the text (the reason is the connection's error message).
    sqlite3_stmt *get() const { return FStatement; }

private:
    sqlite3_stmt *FStatement;
    bool FKept;
};

// The prepared statements of one connection, kept by their text: the server runs the same few
// hundred statements over and over, and SQLite's parser took most of a short request's time. The
// least recently used statement goes when Capacity are kept. A connection is used by one thread at
// a time, and so is its cache.
class StatementCache
{
public:
    static constexpr int Capacity = 256;

    explicit StatementCache(sqlite3 *db) : FDb(db) {}
    // Finalizes every kept statement: the connection closes only after that.
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The statement of text (its first statement): a kept one, or prepared now and kept. A kept
    // statement still in use (a statement run inside another's step) is not handed out twice: the
    // text is then prepared for this use alone.
    PreparedStatement prepare(const QByteArray &text);
    int size() const { return static_cast<int>(FEntries.size()); }

private:
    struct Entry
    {
        sqlite3_stmt *Statement = nullptr;
        quint64 LastUse = 0;
    };
    void dropLeastRecentlyUsed();

    sqlite3 *FDb;
    QHash<QByteArray, Entry> FEntries;
    quint64 FUses = 0;
};

} // namespace server
