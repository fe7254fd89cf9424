// Paged resident lists on 1,000,000 rows in SQLite: page 1 and page 40,000 of 25 rows sorted by
// last name, and the count of the same request, fetched through the server stand-in by the
// program's REST client (HTTP, data packet, client data set) beside the very same SQL run
// straight through the sqlite3 library on the same file, the two in turn, each timed from the
// call to its rows in hand (wall time), and checked to give the same rows in the same order.
// Prints the medians, their ratios (goal: each below 2x), the time of an empty call (the fixed cost of any request) and
// SQLite's query plans (the pages and the count read indexes, no table scans).
//
// Usage: bench_paging [database file]; the default file in the temporary folder is generated on
// the first run (the generator below, for this benchmark only: rows in the list table alone) and
// reused afterwards.
#include "bench/ResidentsDatabase.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"
#include "server/methods/ResidentsAndCompanies.h"

#include <QCoreApplication>
#include <QDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using bench::Login;
using bench::Password;
using bench::Residents;
constexpr int PageSize = 25;
const QString Procedure = bench::ResidentsProcedure;

double medianMs(int aRuns, const std::function<void()> &aRun)
{
    std::vector<double> times;
    for (int i = 0; i < aRuns; ++i) {
        const auto started = Clock::now();
        aRun();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs aFirst and aSecond in turn aRuns times; the median wall time of each, in milliseconds.
std::pair<double, double> medianMsInTurn(int aRuns, const std::function<void()> &aFirst,
                                         const std::function<void()> &aSecond)
{
    std::vector<double> first, second;
    for (int i = 0; i < aRuns; ++i) {
        auto started = Clock::now();
        aFirst();
        first.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        started = Clock::now();
        aSecond();
        second.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    return {first[first.size() / 2], second[second.size() / 2]};
}

// The same statement with the same parameters straight through the sqlite3 library.
class TDirect
{
public:
    explicit TDirect(const QString &aFile)
    {
        if (sqlite3_open_v2(aFile.toUtf8().constData(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the database file");
    }
    ~TDirect() { sqlite3_close(FDb); }
    TDirect(const TDirect &) = delete;
    TDirect &operator=(const TDirect &) = delete;

    // Steps through every row; answers the first column of each row.
    std::vector<qint64> Run(const server::SqlFragment &aQuery, const QString &aPrefix = {}) const
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = (aPrefix + aQuery.sql).toUtf8();
        if (sqlite3_prepare_v2(FDb, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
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
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3 *FDb = nullptr;
};

struct TCase
{
    const char *Name;
    QString Params;
    int ExpectedRows;
    int Runs;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::DefaultResidentsFile();
    try {
        server::ServerConfig config;
        config.databaseFile = file;
        config.passwordCost = 10;
        server::Server server(config);
        server::registerResidentsAndCompanies(server);
        bench::GenerateResidents(server.database());
        bench::EnsureUser(server);
        server.start();

        SetSessionPragma(QString());
        TObjectFromJSON client(server.methodUrl(), Login, Password);
        if (client.Get(QStringLiteral("Connection")).isEmpty())
            throw std::runtime_error("the server did not answer the log-on");
        const TDirect direct(file);

        const QString sorted = QStringLiteral("|@sortby=LastName|@filter=|@search=|@PersonType_ID=60");
        const QList<TCase> cases = {
            {"page 1", QStringLiteral("@rowfrom=1|@rowto=25") + sorted, PageSize, 200},
            {"page 40,000", QStringLiteral("@rowfrom=999976|@rowto=1000000") + sorted, PageSize, 15},
            {"count", QStringLiteral("@countonly=1|@filter=|@search=|@PersonType_ID=60"), 1, 15},
        };
        std::printf("%lld residents in %s\n\n", static_cast<long long>(Residents), qPrintable(file));
        std::printf("%-12s %14s %14s %8s\n", "request", "server ms", "sqlite3 ms", "ratio");
        for (const TCase &row : cases) {
            const server::SqlFragment query = server::residentsListQuery(row.Params);
            std::vector<qint64> serverRows, directRows;
            const auto [viaServer, viaSqlite] = medianMsInTurn(
                row.Runs,
                [&] {
                    const std::unique_ptr<TDatasetSimpleObj> reply =
                        client.updateGetDataSet(QStringLiteral("dbo"), Procedure, row.Params);
                    if (!reply)
                        throw std::runtime_error("the server refused the request");
                    TClientDataSet rows;
                    reply->ToClientDataSet(rows);
                    serverRows.clear();
                    for (rows.First(); !rows.Eof(); rows.Next())
                        serverRows.push_back(rows.Fields(0).AsLargeInt());
                },
                [&] { directRows = direct.Run(query); });
            if (serverRows.size() != static_cast<std::size_t>(row.ExpectedRows))
                throw std::runtime_error("unexpected row count");
            if (serverRows != directRows)
                throw std::runtime_error("the server and sqlite3 answer other rows");
            std::printf("%-12s %14.3f %14.3f %7.2fx\n", row.Name, viaServer, viaSqlite, viaServer / viaSqlite);
        }
        // Where page 1's time goes: what any request costs (HTTP on loopback, session, envelope),
        // a procedure call that selects nothing, and the server's own work for the page in process
        // (parameters, SQL, typed rows, data packet, transfer object).
        std::printf("\nPage 1 apart:\n");
        std::printf("  %-40s %8.3f ms\n", "GET Connection (no work)",
                    medianMs(200, [&] { (void)client.Get(QStringLiteral("Connection")); }));
        std::printf("  %-40s %8.3f ms\n", "POST StoredFunc of an empty count", medianMs(200, [&] {
                        (void)client.StoredFunc(QStringLiteral("dbo"), Procedure,
                                                QStringLiteral("@countonly=1, @PersonType_ID=999"));
                    }));
        const server::ProcCall call{QStringLiteral("dbo"), Procedure, server::parseParamText(cases.first().Params),
                                    server.database(),     0,         Login};
        std::printf("  %-40s %8.3f ms\n", "page 1 in the server's process", medianMs(200, [&] {
                        (void)server::dataSetObject(server::resultAsTable(server.procedures().call(call)), true);
                    }));
        std::printf("\nQuery plans:\n");
        for (const TCase &row : cases) {
            std::printf("  %s:\n", row.Name);
            direct.Run(server::residentsListQuery(row.Params), QStringLiteral("EXPLAIN QUERY PLAN "));
        }
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_paging: %s\n", error.what());
        return 1;
    }
    return 0;
}
