// The server's database: on a file, reads run on connections of their own and never wait for a
// write in progress; any query may run under a time budget.
#include "server/store/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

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

} // namespace
