#include "server/store/Database.h"

#include "server/http/ServerError.h"
#include "server/http/ServerLog.h"

#include <sqlite3.h>

#include <memory>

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

Database::Database(const QString &fileName)
{
    const QByteArray name = fileName.toUtf8();
    if (sqlite3_open_v2(name.constData(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(FDb));
        sqlite3_close(FDb);
        FDb = nullptr;
        throw ServerError(500, "Internal Server Error", QStringLiteral("Cannot open %1: %2").arg(fileName, message));
    }
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

Database::~Database()
{
    sqlite3_close(FDb);
}

void Database::exec(const QString &sql)
{
    std::lock_guard guard(FLock);
    char *error = nullptr;
    if (sqlite3_exec(FDb, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        fail(sql, message);
    }
}

SqlResult Database::query(const QString &sql, const QList<SqlValue> &params)
{
    std::lock_guard guard(FLock);
    sqlite3_stmt *raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(FDb, text.constData(), static_cast<int>(text.size()), &raw, nullptr) != SQLITE_OK)
        fail(FDb, sql);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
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
    SqlResult result;
    const int columns = sqlite3_column_count(raw);
    for (int c = 0; c < columns; ++c)
        result.Columns.append(QString::fromUtf8(sqlite3_column_name(raw, c)));
    for (;;) {
        const int step = sqlite3_step(raw);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            fail(FDb, sql);
        SqlRow row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(raw, c)) {
            case SQLITE_INTEGER:
                row.append(static_cast<qint64>(sqlite3_column_int64(raw, c)));
                break;
            case SQLITE_FLOAT:
                row.append(sqlite3_column_double(raw, c));
                break;
            case SQLITE_TEXT:
                row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, c)),
                                             sqlite3_column_bytes(raw, c)));
                break;
            case SQLITE_BLOB:
                row.append(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(raw, c)), sqlite3_column_bytes(raw, c)));
                break;
            default:
                row.append(std::monostate());
            }
        }
        result.Rows.append(std::move(row));
    }
    return result;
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

} // namespace server
