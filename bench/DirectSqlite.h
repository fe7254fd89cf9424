#pragma once

// What the list benchmarks share: the same statement run straight through the sqlite3 library on
// the server's database file, and a list fetched through the server beside it, in turn.
#include "bench/InTurn.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "server/lists/ListColumns.h"
#include "server/store/PolishCollation.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bench {

// The same statement with the same parameters straight through the sqlite3 library, each
// statement prepared once and kept, as the server keeps its statements.
class TDirect
{
public:
    // aWritable: the statements may change the file (a copy of the server's database).
    explicit TDirect(const QString &aFile, bool aWritable = false)
    {
        if (sqlite3_open_v2(aFile.toUtf8().constData(), &FDb, aWritable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the database file");
        // The server's lists sort texts, and build their indexes, in the Polish alphabet's order.
        server::registerPolishCollation(FDb);
    }
    ~TDirect()
    {
        for (const auto &[sql, statement] : FPrepared)
            sqlite3_finalize(statement);
        sqlite3_close(FDb);
    }
    TDirect(const TDirect &) = delete;
    TDirect &operator=(const TDirect &) = delete;

    // Steps through every row; answers the first column of each row. With a prefix (EXPLAIN QUERY
    // PLAN) the fourth column of each row is printed.
    std::vector<qint64> Run(const server::SqlFragment &aQuery, const QString &aPrefix = {}) const
    {
        const QByteArray sql = (aPrefix + aQuery.sql).toUtf8();
        sqlite3_stmt *&statement = FPrepared[sql];
        if (!statement && sqlite3_prepare_v2(FDb, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
            FPrepared.erase(sql);
            throw std::runtime_error(sqlite3_errmsg(FDb));
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (int i = 0; i < aQuery.params.size(); ++i) {
            const server::SqlValue &value = aQuery.params.at(i);
            if (const auto *integer = std::get_if<qint64>(&value)) {
                sqlite3_bind_int64(statement, i + 1, *integer);
            } else if (const auto *real = std::get_if<double>(&value)) {
                sqlite3_bind_double(statement, i + 1, *real);
            } else if (const auto *text = std::get_if<QString>(&value)) {
                const QByteArray utf8 = text->toUtf8();
                sqlite3_bind_text(statement, i + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        std::vector<qint64> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows.push_back(sqlite3_column_int64(statement, 0));
            if (!aPrefix.isEmpty())
                std::printf("    %s\n", reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)));
        }
        sqlite3_reset(statement);
        return rows;
    }

private:
    sqlite3 *FDb = nullptr;
    mutable std::map<QByteArray, sqlite3_stmt *> FPrepared;
};

// The rows of a list procedure (schema "dbo") through the server, fetched by the program's REST
// client into a client data set, beside aQuery straight through sqlite3, aRuns times in turn; both
// must answer aExpectedRows rows with the same first column in the same order. Answers the medians
// (server, sqlite3) in milliseconds and the ratio's median and spread.
inline TInTurn ListAgainstSqlite(TObjectFromJSON &aClient, const TDirect &aDirect, const QString &aProcedure,
                                 const QString &aParams, const server::SqlFragment &aQuery, int aRuns,
                                 std::size_t aExpectedRows)
{
    std::vector<qint64> serverRows, directRows;
    const TInTurn timed = inTurn(
        aRuns,
        [&] {
            const std::unique_ptr<TDatasetSimpleObj> reply =
                aClient.updateGetDataSet(QStringLiteral("dbo"), aProcedure, aParams);
            if (!reply)
                throw std::runtime_error("the server refused the request");
            TClientDataSet rows;
            reply->ToClientDataSet(rows);
            serverRows.clear();
            for (rows.First(); !rows.Eof(); rows.Next())
                serverRows.push_back(rows.Fields(0).AsLargeInt());
        },
        [&] { directRows = aDirect.Run(aQuery); });
    if (serverRows.size() != aExpectedRows)
        throw std::runtime_error("unexpected row count");
    if (serverRows != directRows)
        throw std::runtime_error("the server and sqlite3 answer other rows");
    return timed;
}

} // namespace bench
