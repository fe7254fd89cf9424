// The server's database: on a file, reads run on connections of their own and never wait for a
// write in progress; any query may run under a time budget; each connection keeps its prepared
// statements; a change answers the rows it changed.
#include "server/store/Database.h"
#include "server/store/StatementCache.h"
#include "tests/support/ServerHarness.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace server;

TEST(ServerDatabase, ReadsOfAFileGoOnWhileAWriteIsHeldAndSeeItOnceCommitted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Database db(folder.filePath(QStringLiteral("store.sqlite")));
    db.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
    db.query(QStringLiteral("INSERT INTO t (name) VALUES ('przed')"));

    std::promise<void> written;
    std::promise<void> mayCommit;
    std::thread writer([&]() {
        Transaction together(db);
        db.query(QStringLiteral("INSERT INTO t (name) VALUES ('w trakcie')"));
        // The writer reads what it wrote, on its own connection.
        EXPECT_EQ(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM t"))), 2);
        written.set_value();
        mayCommit.get_future().wait();
        together.commit();
    });
    written.get_future().wait();
    // The write is held; another thread reads the last commit at once.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM t"))), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    mayCommit.set_value();
    writer.join();
    EXPECT_EQ(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM t"))), 2);
}

TEST(ServerDatabase, AQueryPastItsBudgetIsStoppedAndTheConnectionServesOn)
{
    for (const bool onFile : {false, true}) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        Database db(onFile ? folder.filePath(QStringLiteral("budget.sqlite")) : QStringLiteral(":memory:"));
        const QString endless = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
                                               " SELECT COUNT(*) FROM n");
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(db.query(endless, {}, 50), QueryBudgetExceeded) << onFile;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << onFile;
        const QString counted = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                                               " WHERE i < 1000) SELECT COUNT(*) FROM n");
        EXPECT_EQ(toInt64(db.query(counted, {}, 5000).Rows.value(0).value(0)), 1000) << onFile;
        EXPECT_EQ(toInt64(db.query(counted).Rows.value(0).value(0)), 1000) << onFile;
    }
}

// A kept statement is reset after each use: it holds no read snapshot (a checkpoint can empty
// the log, the next read sees the last commit) and no parameter of its last use.
TEST(ServerDatabase, AKeptStatementHoldsNoSnapshotAndNoParametersOfItsLastUse)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Database db(folder.filePath(QStringLiteral("kept.sqlite")));
    db.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM t WHERE name = ?1");
    const auto insert = [&db](const char *aName) {
        db.query(QStringLiteral("INSERT INTO t (name) VALUES (?1)"), {QString::fromLatin1(aName)});
    };
    for (int round = 1; round <= 3; ++round) {
        insert("a");
        EXPECT_EQ(toInt64(db.scalar(count, {QStringLiteral("a")})), round);
        // Nothing reads any more: the whole log goes back into the file.
        const SqlResult checkpoint = db.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        EXPECT_EQ(toInt64(checkpoint.Rows.value(0).value(0)), 0) << "a reader still holds a snapshot";
    }
    const QString pair = QStringLiteral("SELECT ?1, ?2");
    EXPECT_EQ(toInt64(db.query(pair, {qint64(1), qint64(2)}).Rows.value(0).value(1)), 2);
    EXPECT_TRUE(isNull(db.query(pair, {qint64(3)}).Rows.value(0).value(1)));
    // A statement stopped by its budget serves the next use from its start.
    const QString stepped = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                                           " WHERE i < ?1) SELECT COUNT(*) FROM n");
    EXPECT_THROW(db.query(stepped, {qint64(1) << 40}, 20), QueryBudgetExceeded);
    EXPECT_EQ(toInt64(db.scalar(stepped, {qint64(10)})), 10);
}

// An insert answers the id of its own row, read on the connection that made it, while other
// threads insert and read at once (a read connection never knows another's last insert).
TEST(ServerDatabase, AnInsertAnswersTheIdOfItsOwnRowWhileOthersWriteAndRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Database db(folder.filePath(QStringLiteral("ids.sqlite")));
    db.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
    EXPECT_EQ(db.insert(QStringLiteral("INSERT INTO t (name) VALUES (?1)"), {QStringLiteral("pierwszy")}), 1);

    constexpr int Threads = 4;
    constexpr int Rows = 50;
    std::vector<std::thread> writers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < Threads; ++t)
        writers.emplace_back([&db, &wrong, t]() {
            for (int i = 0; i < Rows; ++i) {
                const QString name = QStringLiteral("%1-%2").arg(t).arg(i);
                const qint64 id = db.insert(QStringLiteral("INSERT INTO t (name) VALUES (?1)"), {name});
                // Read back on a read connection: the id names this thread's row.
                if (toText(db.scalar(QStringLiteral("SELECT name FROM t WHERE id = ?1"), {id})) != name)
                    ++wrong;
            }
        });
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM t"))), 1 + Threads * Rows);
}

// A change answers how many rows it changed, counted on the writer, on a file as in memory; other
// threads changing rows at once never lend it their counts, and a statement that only reads
// changed nothing whatever came before it.
TEST(ServerDatabase, AChangeAnswersTheRowsItChangedItself)
{
    for (const bool onFile : {false, true}) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        Database db(onFile ? folder.filePath(QStringLiteral("changes.sqlite")) : QStringLiteral(":memory:"));
        db.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, kind INTEGER, name TEXT);"
                               "INSERT INTO t (kind, name) VALUES (1, 'a'), (1, 'b'), (2, 'c')"));
        const struct
        {
            const char *sql;
            qint64 changed;
        } cases[] = {
            {"UPDATE t SET name = 'x' WHERE kind = 1", 2},
            {"UPDATE t SET name = 'y' WHERE kind = 9", 0},
            {"UPDATE t SET name = name", 3},
            {"SELECT COUNT(*) FROM t", 0},
            {"DELETE FROM t WHERE id = 3", 1},
            {"DELETE FROM t WHERE id = 3", 0},
            {"INSERT INTO t (kind, name) VALUES (3, 'd')", 1},
        };
        for (const auto &c : cases)
            EXPECT_EQ(db.change(QString::fromLatin1(c.sql)), c.changed) << c.sql << " on file: " << onFile;

        // Inside a transaction the count is the statement's own as well.
        {
            Transaction together(db);
            EXPECT_EQ(db.change(QStringLiteral("UPDATE t SET kind = 4 WHERE kind = ?1"), {qint64(1)}), 2);
            EXPECT_EQ(db.change(QStringLiteral("UPDATE t SET kind = 4 WHERE kind = ?1"), {qint64(1)}), 0);
            together.commit();
        }

        constexpr int Threads = 4;
        constexpr int Rounds = 50;
        std::vector<std::thread> writers;
        std::atomic<int> wrong{0};
        for (int t = 0; t < Threads; ++t)
            writers.emplace_back([&db, &wrong, t]() {
                // Each thread's rows are its own: an update matching none answers 0, one matching
                // its single row answers 1, whatever the others changed a moment before.
                const qint64 id =
                    db.insert(QStringLiteral("INSERT INTO t (kind, name) VALUES (?1, '')"), {qint64(100 + t)});
                for (int i = 0; i < Rounds; ++i) {
                    if (db.change(QStringLiteral("UPDATE t SET name = ?2 WHERE id = ?1"), {id, qint64(i)}) != 1)
                        ++wrong;
                    if (db.change(QStringLiteral("UPDATE t SET name = ?2 WHERE id = ?1"), {-id, qint64(i)}) != 0)
                        ++wrong;
                }
            });
        for (std::thread &writer : writers)
            writer.join();
        EXPECT_EQ(wrong.load(), 0) << "on file: " << onFile;
    }
}

// A kept answer holds only while nothing has changed the database since it was read: whatever
// way a change comes (a statement alone, one inside a transaction once it commits, a whole-table
// delete, statements run together, a copy of another database), the next read answers it. A
// change still uncommitted on another thread is not answered, one rolled back leaves the answer
// as it was, and the thread inside the write reads its own change.
TEST(ServerDatabase, AKeptAnswerHoldsUntilTheDatabaseChanges)
{
    for (const bool onFile : {true, false}) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        Database db(onFile ? folder.filePath(QStringLiteral("store.sqlite")) : QStringLiteral(":memory:"));
        db.exec(QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY, enabled INTEGER);"
                               " INSERT INTO users VALUES (1, 1), (2, 1)"));
        const QString enabled = QStringLiteral("SELECT enabled FROM users WHERE id = ?1");
        const auto answer = [&](qint64 aUser) {
            const SqlValue value = db.keptScalar(enabled, {aUser});
            return isNull(value) ? -1 : toInt64(value);
        };
        Database disabled(QStringLiteral(":memory:"));
        disabled.exec(QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY, enabled INTEGER);"
                                     " INSERT INTO users VALUES (1, 0), (2, 1)"));
        const struct
        {
            const char *What;
            std::function<void()> Change;
            qint64 First;
            qint64 Second;
        } rows[] = {
            {"a statement alone", [&]() { db.query(QStringLiteral("UPDATE users SET enabled = 0 WHERE id = 1")); }, 0,
             1},
            {"a counted change", [&]() { db.change(QStringLiteral("UPDATE users SET enabled = 1 WHERE id = 1")); }, 1,
             1},
            {"a transaction once committed",
             [&]() {
                 Transaction together(db);
                 db.query(QStringLiteral("UPDATE users SET enabled = 0 WHERE id = 2"));
                 EXPECT_EQ(answer(2), 0) << "the writer reads its own change";
                 together.commit();
             },
             1, 0},
            {"a transaction rolled back",
             [&]() {
                 Transaction together(db);
                 db.query(QStringLiteral("UPDATE users SET enabled = 0 WHERE id = 1"));
             },
             1, 0},
            {"statements run together",
             [&]() {
                 db.exec(QStringLiteral("UPDATE users SET enabled = 0; UPDATE users SET enabled = 1 WHERE id = 2"));
             },
             0, 1},
            {"a whole-table delete", [&]() { db.query(QStringLiteral("DELETE FROM users")); }, -1, -1},
            {"an insert", [&]() { db.insert(QStringLiteral("INSERT INTO users VALUES (1, 1)")); }, 1, -1},
            {"a copy of another database", [&]() { db.copyFrom(disabled); }, 0, 1},
        };
        for (const auto &row : rows) {
            answer(1);
            answer(2);
            row.Change();
            EXPECT_EQ(answer(1), row.First) << row.What << ", on file: " << onFile;
            EXPECT_EQ(answer(2), row.Second) << row.What << ", on file: " << onFile;
        }
        if (!onFile)
            continue;
        // A change another program makes to the file is answered within a second or so.
        answer(2);
        Database otherProgram(folder.filePath(QStringLiteral("store.sqlite")));
        otherProgram.query(QStringLiteral("UPDATE users SET enabled = 0 WHERE id = 2"));
        EXPECT_TRUE(WaitUntil([&]() { return answer(2) == 0; })) << "a change made by another program";
        // A write not yet committed on another thread is not answered, nor kept once it is.
        std::promise<void> written;
        std::promise<void> mayCommit;
        std::thread writer([&]() {
            Transaction together(db);
            db.query(QStringLiteral("UPDATE users SET enabled = 1 WHERE id = 1"));
            written.set_value();
            mayCommit.get_future().wait();
            together.commit();
        });
        written.get_future().wait();
        EXPECT_EQ(answer(1), 0);
        mayCommit.set_value();
        writer.join();
        EXPECT_EQ(answer(1), 1);
    }
}

// Answers made from the database are kept by the same rule, each under its kind, name and
// parameters: a statement's text kept as a scalar and an answer of another kind under the same
// text and parameters are two answers, and any change reads both anew.
TEST(ServerDatabase, KeptAnswersOfOtherKindsUnderOneNameStayApart)
{
    Database db(QStringLiteral(":memory:"));
    db.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'a')"));
    const QString sql = QStringLiteral("SELECT name FROM t WHERE id = ?1");
    int reads = 0;
    const auto names = [&]() {
        return db.kept<QStringList>(sql, {1}, [&]() {
            ++reads;
            return QStringList{toText(db.scalar(sql, {qint64(1)})), QStringLiteral("made")};
        });
    };
    EXPECT_EQ(toText(db.keptScalar(sql, {1})), QStringLiteral("a"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a"), QStringLiteral("made")}));
    EXPECT_EQ(toText(db.keptScalar(sql, {1})), QStringLiteral("a"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a"), QStringLiteral("made")}));
    EXPECT_EQ(reads, 1) << "read again while nothing changed";
    db.query(QStringLiteral("UPDATE t SET name = 'b'"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("b"), QStringLiteral("made")}));
    EXPECT_EQ(toText(db.keptScalar(sql, {1})), QStringLiteral("b"));
    EXPECT_EQ(reads, 2);
}

TEST(ServerStatementCache, KeepsTheRecentlyUsedAndNeverHandsOutAStatementInUse)
{
    sqlite3 *connection = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &connection), SQLITE_OK);
    {
        StatementCache cache(connection);
        const QByteArray first = "SELECT 0";
        sqlite3_stmt *kept = cache.prepare(first).get();
        ASSERT_NE(kept, nullptr);
        for (int i = 1; i <= StatementCache::Capacity + 50; ++i) {
            EXPECT_NE(cache.prepare("SELECT " + QByteArray::number(i)).get(), nullptr);
            // The first text, used all along, stays; the others come and go.
            EXPECT_EQ(cache.prepare(first).get(), kept);
        }
        EXPECT_EQ(cache.size(), StatementCache::Capacity);

        const PreparedStatement running = cache.prepare(first);
        ASSERT_EQ(sqlite3_step(running.get()), SQLITE_ROW);
        {
            const PreparedStatement again = cache.prepare(first);
            ASSERT_NE(again.get(), nullptr);
            EXPECT_NE(again.get(), kept);
            EXPECT_EQ(sqlite3_step(again.get()), SQLITE_ROW);
        }
        EXPECT_EQ(cache.prepare("SELECT FROM nothing").get(), nullptr);
        EXPECT_EQ(cache.prepare("  -- a comment").get(), nullptr);
        EXPECT_EQ(cache.size(), StatementCache::Capacity);
    }
    // Every statement finalized with the cache: the connection closes.
    EXPECT_EQ(sqlite3_close(connection), SQLITE_OK);
}

} // namespace
