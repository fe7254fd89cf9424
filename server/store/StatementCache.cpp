/*
 * Lends out prepared statements by their SQL text and settles what becomes of each when its use
 * ends. prepare() finds or makes the statement, and the kept flag it passes along tells the
 * PreparedStatement's destructor whether to reset it for the next use or finalize it.
 */
#include "server/store/StatementCache.h"

#include <sqlite3.h>

namespace server {

PreparedStatement::~PreparedStatement()
{
    if (!FStatement)
        return;
    if (FKept) {
        sqlite3_reset(FStatement);
        sqlite3_clear_bindings(FStatement);
    } else {
        sqlite3_finalize(FStatement);
    }
}

PreparedStatement::PreparedStatement(PreparedStatement &&other) noexcept
    : FStatement(other.FStatement), FKept(other.FKept)
{
    // The moved-from object lets go, or its destructor would reset or finalize the statement the
    // new owner is using.
    other.FStatement = nullptr;
}

StatementCache::~StatementCache()
{
    for (const Entry &entry : std::as_const(FEntries))
        sqlite3_finalize(entry.Statement);
}

PreparedStatement StatementCache::prepare(const QByteArray &text)
{
    const auto found = FEntries.find(text);
    if (found != FEntries.end()) {
        if (sqlite3_stmt_busy(found->Statement) == 0) {
            found->LastUse = ++FUses;
            return PreparedStatement(found->Statement, true);
        }
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(FDb, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return PreparedStatement(nullptr, false);
    }
    // An empty text (a comment, blanks) prepares to no statement.
    if (!statement || found != FEntries.end())
        return PreparedStatement(statement, false);
    // Room is made before the insert: with 256 kept, a new text first evicts the one with the
    // smallest LastUse, so the size stays at Capacity.
    if (FEntries.size() >= Capacity)
        dropLeastRecentlyUsed();
    FEntries.insert(text, Entry{statement, ++FUses});
    return PreparedStatement(statement, true);
}

void StatementCache::dropLeastRecentlyUsed()
{
    // Called only when the cache is full, so begin() is a real entry.
    auto oldest = FEntries.begin();
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
        if (it->LastUse < oldest->LastUse)
            oldest = it;
    }
    sqlite3_finalize(oldest->Statement);
    FEntries.erase(oldest);
}

} // namespace server
