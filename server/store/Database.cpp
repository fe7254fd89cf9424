#include "server/store/Database.h"

#include "server/base/ServerError.h"
#include "server/base/ServerLog.h"
#include "server/store/PolishCollation.h"
#include "server/store/StatementCache.h"
#include "server/store/TextFolding.h"

#include <sqlite3.h>

#include <QHash>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

// The statement and the database's message stay in the server's log: they show the table layout,
// which is no business of the client.
[[noreturn]] void fail(const QString &what, const QString &message)
{
    qCWarning(lcServer).noquote() << "Database error:" << message << "in" << what;
    throw ServerError(500, "Internal Server Error", QStringLiteral("The server could not carry out the request"));
}

[[noreturn]] void fail(sqlite3 *db, const QString &what)
{
    fail(what, QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

void WriterLock::lock()
{
    FMutex.lock();
    if (FDepth++ == 0)
        FOwner.store(std::this_thread::get_id());
}

void WriterLock::unlock()
{
    if (--FDepth == 0)
        FOwner.store(std::thread::id());
    FMutex.unlock();
}

namespace {

// A writer waits this long for a reader's snapshot to let go, and the other way round.
constexpr int BusyTimeoutMs = 10000;

// The collation "TEXT_CI": texts compared without regard to case in every alphabet ("Ł" = "ł"),
// as the server's names and symbols are; SQLite's NOCASE folds ASCII letters only.
int compareIgnoringCase(void *, int length1, const void *text1, int length2, const void *text2)
{
    const QString first = QString::fromUtf8(static_cast<const char *>(text1), length1);
    const QString second = QString::fromUtf8(static_cast<const char *>(text2), length2);
    return first.compare(second, Qt::CaseInsensitive);
}

sqlite3 *openConnection(const QByteArray &name, int flags, const QString &fileName)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw ServerError(500, "Internal Server Error", QStringLiteral("Cannot open %1: %2").arg(fileName, message));
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    sqlite3_create_collation_v2(db, "TEXT_CI", SQLITE_UTF8, nullptr, compareIgnoringCase, nullptr);
    registerPolishCollation(db);
    registerTextFolding(db);
    return db;
}

bool isPrivateMemory(const QString &fileName)
{
    return fileName.isEmpty() || fileName == QLatin1String(":memory:") || fileName.startsWith(QLatin1String("file:"));
}

// The file made (or kept) readable by the server's user alone, before SQLite opens it: its
// journals take the file's mode.
void restrictToOwner(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        ::chmod((name + suffix).constData(), 0600);
}

// The processor time the calling thread has used (ns). A statement's budget counts the work it
// does, not the time it waits for a processor or a lock: fifty clerks' lists at once on a busy
// machine take longer, but each costs no more than alone.
std::int64_t threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Deadline
{
    std::int64_t cpuNs;
};

int pastDeadline(void *deadline)
{
    return threadCpuNs() > static_cast<Deadline *>(deadline)->cpuNs ? 1 : 0;
}

// Counts a statement on the writing connection as a change once it has ended (reset, and
// committed when it ran alone), unless it only read, outside any transaction, and left none open.
struct CountedChange
{
    std::atomic<quint64> &changes;
    sqlite3 *db;
    bool readOnly = false;
    bool inTransaction = sqlite3_get_autocommit(db) == 0;
    ~CountedChange()
    {
        if (!readOnly || inTransaction || sqlite3_get_autocommit(db) == 0)
            changes.fetch_add(1, std::memory_order_acq_rel);
    }
};

// How many virtual machine steps SQLite takes between two looks at the budget.
constexpr int BudgetCheckSteps = 4000;

void bindAll(sqlite3_stmt *raw, const QList<SqlValue> &params)
{
    for (int i = 0; i < params.size(); ++i) {
        const SqlValue &value = params[i];
        const int index = i + 1;
        if (std::holds_alternative<qint64>(value)) {
            sqlite3_bind_int64(raw, index, std::get<qint64>(value));
        } else if (std::holds_alternative<double>(value)) {
            sqlite3_bind_double(raw, index, std::get<double>(value));
        } else if (std::holds_alternative<QString>(value)) {
            const QByteArray utf8 = std::get<QString>(value).toUtf8();
            sqlite3_bind_text(raw, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        } else if (std::holds_alternative<QByteArray>(value)) {
            const QByteArray &blob = std::get<QByteArray>(value);
            sqlite3_bind_blob(raw, index, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(raw, index);
        }
    }
}

sqlite3_stmt *prepared(sqlite3 *db, const PreparedStatement &statement, const QString &sql)
{
    if (!statement.get())
        fail(db, sql);
    return statement.get();
}

void run(sqlite3 *db, sqlite3_stmt *raw, const QString &sql, const QList<SqlValue> &params, int budgetMs,
         RowReader &reader)
{
    bindAll(raw, params);
    Deadline deadline{budgetMs > 0 ? threadCpuNs() + static_cast<std::int64_t>(budgetMs) * 1'000'000 : 0};
    if (budgetMs > 0)
        sqlite3_progress_handler(db, BudgetCheckSteps, &pastDeadline, &deadline);
    struct NoHandlerAfter
    {
        sqlite3 *db;
        bool armed;
        ~NoHandlerAfter()
        {
            if (armed)
                sqlite3_progress_handler(db, 0, nullptr, nullptr);
        }
    } disarm{db, budgetMs > 0};
    reader.columns(raw);
    for (;;) {
        const int step = sqlite3_step(raw);
        if (step == SQLITE_DONE)
            break;
        if (step == SQLITE_INTERRUPT && budgetMs > 0)
            throw QueryBudgetExceeded();
        if (step != SQLITE_ROW)
            fail(db, sql);
        reader.row(raw);
    }
}

// The rows as values of their own.
class ResultReader final : public RowReader
{
public:
    SqlResult result;

    void columns(sqlite3_stmt *raw) override
    {
        FColumns = sqlite3_column_count(raw);
        for (int c = 0; c < FColumns; ++c)
            result.Columns.append(QString::fromUtf8(sqlite3_column_name(raw, c)));
    }
    void row(sqlite3_stmt *raw) override
    {
        SqlRow row;
        row.reserve(FColumns);
        for (int c = 0; c < FColumns; ++c)
            row.append(columnValue(raw, c));
        result.Rows.append(std::move(row));
    }

private:
    int FColumns = 0;
};

SqlResult run(sqlite3 *db, sqlite3_stmt *raw, const QString &sql, const QList<SqlValue> &params, int budgetMs)
{
    ResultReader reader;
    run(db, raw, sql, params, budgetMs, reader);
    return std::move(reader.result);
}

} // namespace

// The answers keptScalar() gives while the database stays as it was when each was read.
struct Database::KeptAnswers
{
    // The answer's kind, its statement's text or name, its parameters.
    struct Key
    {
        std::type_index type;
        QString name;
        QList<qint64> params;
        bool operator==(const Key &other) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.type.hash_code(), key.name, key.params);
        }
    };
    struct Answer
    {
        quint64 readAt = 0; // changeCount() before the read
        std::chrono::steady_clock::time_point at;
        std::shared_ptr<const void> value;
    };
    // A change another program makes to the file is not counted: an answer is read anew at least
    // this often all the same.
    static constexpr auto Longest = std::chrono::seconds(1);
    // Enough for every user's checks; beyond it the answers are read anew.
    static constexpr qsizetype Limit = 4096;
    std::mutex lock;
    QHash<Key, Answer> answers;
};

struct Database::Reader
{
    explicit Reader(sqlite3 *db) : Db(db), Statements(db) {}
    ~Reader() = default;
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // Statements before the connection: the connection closes once they are finalized.
    struct Closer
    {
        sqlite3 *Db;
        ~Closer() { sqlite3_close(Db); }
    };
    sqlite3 *Db;
    Closer Close{Db};
    StatementCache Statements;
};

Database::Database(const QString &fileName) : FFileName(fileName.toUtf8()), FKept(std::make_unique<KeptAnswers>())
{
    FReadConnections = !isPrivateMemory(fileName);
    if (FReadConnections)
        restrictToOwner(FFileName);
    // A name "file:..." is a URI: a named in-memory database ("file:/name?vfs=memdb"), for one.
    FDb = openConnection(
        FFileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI, fileName);
    try {
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (FReadConnections) {
            // WAL: readers see the last commit while the writer goes on; NORMAL keeps every
            // commit across a crash of the process.
            exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL"));
        }
    } catch (...) {
        sqlite3_close(FDb);
        throw;
    }
    FStatements = std::make_unique<StatementCache>(FDb);
}

namespace {

// Rows the writer changes before the statistics are looked at again.
constexpr qint64 StatisticsLookRows = 1000;
// A table of fewer rows plans well enough without statistics.
constexpr qint64 StatisticsLeastRows = 50;

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

QStringList Database::keepStatisticsCurrent(bool always)
{
    std::lock_guard guard(FLock);
    const qint64 changed = sqlite3_total_changes64(FDb);
    if (!always && FRowsChangedAtStatistics >= 0 && changed - FRowsChangedAtStatistics < StatisticsLookRows)
        return {};
    QHash<QString, qint64> known;
    if (!isNull(scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_stat1'")))) {
        // The first figure of each entry is the table's rows as last analysed.
        for (const SqlRow &row :
             query(QStringLiteral("SELECT tbl, MAX(CAST(stat AS INTEGER)) FROM sqlite_stat1 GROUP BY tbl")).Rows)
            known.insert(toText(row.value(0)), toInt64(row.value(1)));
    }
    QStringList analysed;
    const SqlResult tables = query(QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index'"
                                                  " AND substr(tbl_name, 1, 7) <> 'sqlite_' ORDER BY tbl_name"));
    for (const SqlRow &row : tables.Rows) {
        const QString table = toText(row.value(0));
        const qint64 rows = toInt64(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quotedName(table)));
        const auto figure = known.constFind(table);
        const bool stale = figure == known.cend()
                               ? rows >= StatisticsLeastRows
                               : rows > 2 * *figure + StatisticsLeastRows || 2 * rows + StatisticsLeastRows < *figure;
        if (!stale)
            continue;
        exec(QStringLiteral("ANALYZE ") + quotedName(table));
        analysed.append(table);
    }
    // The read connections load the statistics with the schema: a change of it has them read anew.
    if (!analysed.isEmpty())
        exec(QStringLiteral("CREATE TABLE statistics_renewed (x); DROP TABLE statistics_renewed"));
    FRowsChangedAtStatistics = sqlite3_total_changes64(FDb);
    return analysed;
}

Database::~Database()
{
    FReaders.clear();
    FStatements.reset();
    sqlite3_close(FDb);
}

Database::Reader *Database::takeReader()
{
    {
        std::lock_guard guard(FReadersLock);
        if (!FIdleReaders.empty()) {
            Reader *reader = FIdleReaders.back();
            FIdleReaders.pop_back();
            return reader;
        }
    }
    auto reader = std::make_unique<Reader>(
        openConnection(FFileName, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, QString::fromUtf8(FFileName)));
    std::lock_guard guard(FReadersLock);
    FReaders.push_back(std::move(reader));
    return FReaders.back().get();
}

void Database::returnReader(Reader *reader)
{
    std::lock_guard guard(FReadersLock);
    FIdleReaders.push_back(reader);
}

void Database::exec(const QString &sql)
{
    std::lock_guard guard(FLock);
    const CountedChange counted{FChanges, FDb};
    char *error = nullptr;
    if (sqlite3_exec(FDb, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        fail(sql, message);
    }
}

SqlResult Database::query(const QString &sql, const QList<SqlValue> &params, int budgetMs)
{
    ResultReader reader;
    read(sql, params, budgetMs, reader);
    return std::move(reader.result);
}

void Database::read(const QString &sql, const QList<SqlValue> &params, int budgetMs, RowReader &reader)
{
    const QByteArray text = sql.toUtf8();
    // A thread inside a write reads on the writer, where its own changes are.
    if (FReadConnections && !FLock.heldByThisThread()) {
        Reader *connection = takeReader();
        const std::unique_ptr<Reader, std::function<void(Reader *)>> back(connection,
                                                                          [this](Reader *used) { returnReader(used); });
        // A statement the reader cannot prepare (a table made a moment ago) goes to the writer.
        const PreparedStatement statement = connection->Statements.prepare(text);
        if (statement.get() && sqlite3_stmt_readonly(statement.get())) {
            run(connection->Db, statement.get(), sql, params, budgetMs, reader);
            return;
        }
    }
    std::lock_guard guard(FLock);
    CountedChange counted{FChanges, FDb};
    const PreparedStatement statement = FStatements->prepare(text);
    sqlite3_stmt *raw = prepared(FDb, statement, sql);
    counted.readOnly = sqlite3_stmt_readonly(raw) != 0;
    run(FDb, raw, sql, params, budgetMs, reader);
}

qint64 Database::insert(const QString &sql, const QList<SqlValue> &params)
{
    std::lock_guard guard(FLock);
    query(sql, params);
    return sqlite3_last_insert_rowid(FDb);
}

qint64 Database::change(const QString &sql, const QList<SqlValue> &params)
{
    std::lock_guard guard(FLock);
    const CountedChange counted{FChanges, FDb};
    const PreparedStatement statement = FStatements->prepare(sql.toUtf8());
    sqlite3_stmt *raw = prepared(FDb, statement, sql);
    run(FDb, raw, sql, params, 0);
    // A statement that only reads leaves the count of the write before it.
    return sqlite3_stmt_readonly(raw) ? 0 : static_cast<qint64>(sqlite3_changes64(FDb));
}

qint64 Database::lastInsertId()
{
    std::lock_guard guard(FLock);
    return sqlite3_last_insert_rowid(FDb);
}

SqlValue Database::scalar(const QString &sql, const QList<SqlValue> &params)
{
    const SqlResult result = query(sql, params);
    if (result.Rows.isEmpty() || result.Rows.first().isEmpty())
        return std::monostate();
    return result.Rows.first().first();
}

SqlValue Database::keptScalar(const QString &sql, const QList<qint64> &params)
{
    return kept<SqlValue>(sql, params, [&]() {
        QList<SqlValue> values;
        values.reserve(params.size());
        for (const qint64 param : params)
            values.append(param);
        return scalar(sql, values);
    });
}

std::shared_ptr<const void> Database::keptAnswer(std::type_index type, const QString &name, const QList<qint64> &params,
                                                 const std::function<std::shared_ptr<const void>()> &read)
{
    if (FLock.heldByThisThread())
        return read();
    // The count is taken before the read: a change committed during the read leaves the answer
    // marked older than the database, and it is read again next time.
    const quint64 before = changeCount();
    const auto now = std::chrono::steady_clock::now();
    KeptAnswers::Key key{type, name, params};
    {
        std::lock_guard guard(FKept->lock);
        const auto found = FKept->answers.constFind(key);
        if (found != FKept->answers.cend() && found->readAt == before && now - found->at < KeptAnswers::Longest)
            return found->value;
    }
    std::shared_ptr<const void> value = read();
    std::lock_guard guard(FKept->lock);
    if (FKept->answers.size() >= KeptAnswers::Limit && !FKept->answers.contains(key))
        FKept->answers.clear();
    FKept->answers.insert(std::move(key), KeptAnswers::Answer{before, now, value});
    return value;
}

void Database::copyFrom(Database &source)
{
    std::lock_guard guard(FLock);
    std::lock_guard sourceGuard(source.FLock);
    const CountedChange counted{FChanges, FDb};
    sqlite3_backup *backup = sqlite3_backup_init(FDb, "main", source.FDb, "main");
    if (!backup)
        fail(FDb, QStringLiteral("backup"));
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK)
        fail(FDb, QStringLiteral("backup"));
}

Transaction::Transaction(Database &db) : FDb(db), FGuard(db.lock())
{
    FDb.exec(QStringLiteral("SAVEPOINT together"));
}

Transaction::~Transaction()
{
    if (FDone)
        return;
    try {
        FDb.exec(QStringLiteral("ROLLBACK TO together; RELEASE together"));
    } catch (const std::exception &) {
        // The database's own error is in the log; nothing more to undo.
    }
}

void Transaction::commit()
{
    FDb.exec(QStringLiteral("RELEASE together"));
    FDone = true;
}

SqlValue columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return std::monostate();
    }
}

qint64 toInt64(const SqlValue &value)
{
    if (std::holds_alternative<qint64>(value))
        return std::get<qint64>(value);
    if (std::holds_alternative<double>(value))
        return static_cast<qint64>(std::get<double>(value));
    if (std::holds_alternative<QString>(value))
        return std::get<QString>(value).toLongLong();
    return 0;
}

QString toText(const SqlValue &value)
{
    if (std::holds_alternative<qint64>(value))
        return QString::number(std::get<qint64>(value));
    if (std::holds_alternative<double>(value))
        return QString::number(std::get<double>(value), 'g', 17);
    if (std::holds_alternative<QString>(value))
        return std::get<QString>(value);
    if (std::holds_alternative<QByteArray>(value))
        return QString::fromUtf8(std::get<QByteArray>(value));
    return {};
}

bool isNull(const SqlValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

QList<qint64> idsOf(Database &db, const QString &sql, const QList<SqlValue> &params)
{
    QList<qint64> ids;
    for (const SqlRow &row : db.query(sql, params).Rows)
        ids.append(toInt64(row.value(0)));
    return ids;
}

bool hasColumn(Database &db, const QString &table, const QString &column)
{
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM pragma_table_xinfo(?1) WHERE name = ?2 COLLATE NOCASE"),
                             {table, column}));
}

QStringList addMissingColumns(Database &db, const QString &table, const QList<QPair<QString, QString>> &columns)
{
    QStringList present;
    for (const SqlRow &row : db.query(QStringLiteral("SELECT name FROM pragma_table_xinfo(?1)"), {table}).Rows)
        present.append(toText(row.value(0)).toLower());
    QStringList added;
    for (const auto &[name, definition] : columns) {
        if (!present.contains(name.toLower())) {
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, name, definition));
            present.append(name.toLower());
            added.append(name);
        }
    }
    return added;
}

} // namespace server
