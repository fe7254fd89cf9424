#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <variant>

struct sqlite3;

namespace server {

// One SQLite value: NULL, integer, real, text or blob.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;
using SqlRow = QList<SqlValue>;

struct SqlResult
{
    QStringList Columns;
    QList<SqlRow> Rows;
};

// The server's database: one SQLite connection shared by every connection thread behind one
// lock (requests of a test or the demo never need parallel SQL).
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
    // Runs one statement with positional parameters (?1, ?2 ... or ?).
    SqlResult query(const QString &sql, const QList<SqlValue> &params = {});
    qint64 lastInsertId();
    // The first column of the first row, or NULL.
    SqlValue scalar(const QString &sql, const QList<SqlValue> &params = {});

    // Held by callers that need several statements to act as one.
    std::recursive_mutex &lock() { return FLock; }

private:
    sqlite3 *FDb = nullptr;
    std::recursive_mutex FLock;
};

qint64 toInt64(const SqlValue &value);
QString toText(const SqlValue &value);
bool isNull(const SqlValue &value);

} // namespace server
