#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <typeindex>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class StatementCache;

// One SQLite value: NULL, integer, real, text or blob.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;
using SqlRow = QList<SqlValue>;

struct SqlResult
{
    QStringList Columns;
    QList<SqlRow> Rows;
};

// Takes a statement's rows as SQLite holds them (Database::read): columns() once its columns are
// known, then row() for each row, whose values stay valid until the call returns.
class RowReader
{
public:
    virtual ~RowReader() = default;
    virtual void columns(sqlite3_stmt *statement) = 0;
    virtual void row(sqlite3_stmt *statement) = 0;
};

// The lock of the database's one writing connection: recursive, and it knows its holder, so that
// a thread inside a write reads what it wrote.
class WriterLock
{
public:
    void lock();
    void unlock();
    bool heldByThisThread() const { return FOwner.load() == std::this_thread::get_id(); }

private:
    std::recursive_mutex FMutex;
    std::atomic<std::thread::id> FOwner{};
    int FDepth = 0;
};

// A read that ran past its time budget (Database::query's budgetMs); nothing was answered.
class QueryBudgetExceeded : public std::runtime_error
{
public:
    QueryBudgetExceeded() : std::runtime_error("query time budget exceeded") {}
};

// The server's database. A file is kept in WAL mode: one connection writes, behind one lock,
// and every statement that only reads runs on a read connection of its own (one per thread that
// reads at once), so that reads never wait for a write nor for one another. A private in-memory
// database has the one connection for everything. The file and its journals are the server
// user's alone (0600).
class Database
{
public:
    // ":memory:" for a private in-memory database.
    explicit Database(const QString &fileName);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs one or more statements without parameters.
    void exec(const QString &sql);
    // Runs one statement with positional parameters (?1, ?2 ... or ?). budgetMs > 0: a statement
    // that uses more of the processor's time is stopped and QueryBudgetExceeded raised (time spent
    // waiting for the processor, a lock or the disk does not count).
    SqlResult query(const QString &sql, const QList<SqlValue> &params = {}, int budgetMs = 0);
    // The same, its rows handed to reader as they are stepped, with nothing copied on the way.
    void read(const QString &sql, const QList<SqlValue> &params, int budgetMs, RowReader &reader);
    // Runs one INSERT on the writing connection and answers the row id it made, read there
    // before the lock is let go (another thread's insert cannot come between).
    qint64 insert(const QString &sql, const QList<SqlValue> &params = {});
    // Runs one UPDATE, DELETE or INSERT on the writing connection and answers how many rows it
    // changed, counted there before the lock is let go. The one way to learn it: "changes()"
    // asked in a statement of its own may run on a read connection, which has changed nothing.
    qint64 change(const QString &sql, const QList<SqlValue> &params = {});
    // The row id of the writer's last insert: meaningful only to a caller holding lock() since
    // its own insert (a Transaction).
    qint64 lastInsertId();
    // The first column of the first row, or NULL.
    SqlValue scalar(const QString &sql, const QList<SqlValue> &params = {});
    // The same, kept for the statement and its integer parameters until the database next
    // changes (changeCount()): for the small reads that decide every request (whether its user is
    // still enabled, holds a privilege), which a change of the users or their privileges must
    // decide anew at once. A thread inside a write reads afresh. (A change another program makes
    // to the file is not counted: such an answer is kept for a second at most.)
    SqlValue keptScalar(const QString &sql, const QList<qint64> &params);
    // Any answer made from what the database holds (a stored record read and parsed, say), kept
    // by the same rule under a name of its own and integer parameters; read makes it on a miss.
    template <class T, class Read> T kept(const QString &name, const QList<qint64> &params, Read read)
    {
        return *std::static_pointer_cast<const T>(
            keptAnswer(typeid(T), name, params,
                       [&read]() -> std::shared_ptr<const void> { return std::make_shared<const T>(read()); }));
    }
    // Replaces everything this database holds (tables, rows, indexes) with what source holds, as
    // SQLite's online backup copies it page by page; source stays as it is.
    void copyFrom(Database &source);

    // How much of the processor's time one list query may use (ms; <= 0: without limit): the
    // lists run under it.
    void setListBudgetMs(int budgetMs) { FListBudgetMs = budgetMs; }
    int listBudgetMs() const { return FListBudgetMs; }

    // Keeps the query planner's statistics (ANALYZE's) in step with the tables: a table of more
    // than a few rows without statistics, or with twice or half as many rows as they say, is
    // analysed again, and every connection plans with the new figures from its next statement.
    // Looks only once many rows changed since its last look, unless always; answers the tables
    // analysed.
    QStringList keepStatisticsCurrent(bool always = false);

    // Held by callers that need several statements to act as one (Transaction).
    WriterLock &lock() { return FLock; }

    // A number that grows once a statement that may have changed what the database holds has
    // run: every statement on the writing connection but a read outside any transaction, and a
    // copy. Counted after the statement's end (and after its commit): an answer read on another
    // thread while the number stayed the same is what the database still holds. A thread inside
    // a write (holding lock()) sees what others do not yet: its reads are no such answer.
    quint64 changeCount() const { return FChanges.load(std::memory_order_acquire); }

private:
    // A read connection and the statements prepared on it.
    struct Reader;
    Reader *takeReader();
    void returnReader(Reader *reader);

    QByteArray FFileName;
    sqlite3 *FDb = nullptr;
    std::unique_ptr<StatementCache> FStatements; // the writer's, used under FLock
    WriterLock FLock;
    std::atomic<quint64> FChanges{0};
    qint64 FRowsChangedAtStatistics = -1; // the writer's changed rows at the last look, under FLock
    std::shared_ptr<const void> keptAnswer(std::type_index type, const QString &name, const QList<qint64> &params,
                                           const std::function<std::shared_ptr<const void>()> &read);
    struct KeptAnswers;
    std::unique_ptr<KeptAnswers> FKept;
    bool FReadConnections = false;
    std::atomic<int> FListBudgetMs{0};
    std::mutex FReadersLock;
    std::vector<Reader *> FIdleReaders;
    std::vector<std::unique_ptr<Reader>> FReaders; // every one opened, closed with the database
};

// Several statements that land together or not at all: holds the database's lock and a savepoint
// (so that one may run inside another); without commit() everything since is undone.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &FDb;
    std::lock_guard<WriterLock> FGuard;
    bool FDone = false;
};

// A column of the statement's current row.
SqlValue columnValue(sqlite3_stmt *statement, int column);

qint64 toInt64(const SqlValue &value);
QString toText(const SqlValue &value);
bool isNull(const SqlValue &value);

// The first column of every row a query answers, as ids (NULL as 0), in the query's order.
QList<qint64> idsOf(Database &db, const QString &sql, const QList<SqlValue> &params = {});
// Whether a table has a column; names compare without case, as SQLite's do.
bool hasColumn(Database &db, const QString &table, const QString &column);
// Adds, in place, the columns (name, definition) a table made before them lacks; answers the
// names it added.
QStringList addMissingColumns(Database &db, const QString &table, const QList<QPair<QString, QString>> &columns);

} // namespace server
