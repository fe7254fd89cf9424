// Paged resident lists on 1,000,000 rows in SQLite: page 1 and page 40,000 of 25 rows sorted by
// last name, and the count of the same request, fetched through the server stand-in by the
// program's REST client (HTTP, data packet, client data set) beside the very same SQL run
// straight through the sqlite3 library on the same file, the two in turn, each timed from the
// call to its rows in hand (wall time), and checked to give the same rows in the same order.
// Prints the medians, their ratios (goal: each below 2x), the time of an empty call (the fixed cost of any request),
// page 1's own work in the server's process (on this thread, on one other thread, and moving over
// as many threads as the server has socket threads, as its requests do) and SQLite's query plans
// (the pages and the count read indexes, no table scans).
//
// Usage: bench_paging [database file] [--page1 N]; the default file in the temporary folder is
// generated on the first run (the generator below, for this benchmark only: rows in the list table
// alone) and reused afterwards. With --page1 N only page 1 is asked N times through the REST client
// and its mean printed (a steady loop to profile the fixed cost of a request under perf).
#include "bench/DirectSqlite.h"
#include "bench/PageOneLoop.h"
#include "bench/ResidentsDatabase.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"
#include "server/methods/ResidentsAndCompanies.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace {

using bench::Login;
using bench::medianMs;
using bench::medianMsInTurn;
using bench::Password;
using bench::Residents;
using bench::TDirect;
constexpr int PageSize = 25;
const QString Procedure = bench::ResidentsProcedure;

struct TCase
{
    const char *Name;
    QString Params;
    int ExpectedRows;
    int Runs;
};

// The median time of aRun (ms) handed to aThreads waiting threads in turn, each run timed on the
// thread that does it: as the server's socket threads take a connection's requests, one after
// another on whichever thread is free, while the same work on one thread keeps its caches warm.
double medianMsOnThreadsInTurn(int aThreads, int aRuns, const std::function<void()> &aRun)
{
    std::vector<std::unique_ptr<std::atomic<int>>> turn;
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    std::atomic<bool> quit{false};
    std::vector<double> times(static_cast<std::size_t>(aRuns));
    std::atomic<int> run{0};
    for (int t = 0; t < aThreads; ++t)
        turn.push_back(std::make_unique<std::atomic<int>>(0));
    for (int t = 0; t < aThreads; ++t)
        threads.emplace_back([&, t] {
            for (;;) {
                turn[t]->wait(0);
                turn[t]->store(0);
                if (quit)
                    return;
                const auto started = std::chrono::steady_clock::now();
                aRun();
                times[static_cast<std::size_t>(run.load())] =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                done.store(1);
                done.notify_one();
            }
        });
    for (int i = 0; i < aRuns; ++i) {
        run.store(i);
        done.store(0);
        turn[static_cast<std::size_t>(i % aThreads)]->store(1);
        turn[static_cast<std::size_t>(i % aThreads)]->notify_one();
        done.wait(0);
    }
    quit = true;
    for (int t = 0; t < aThreads; ++t) {
        turn[static_cast<std::size_t>(t)]->store(1);
        turn[static_cast<std::size_t>(t)]->notify_one();
    }
    for (std::thread &thread : threads)
        thread.join();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int page1Loop = 0;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--page1")); at >= 0 && at + 1 < arguments.size()) {
        page1Loop = arguments.at(at + 1).toInt();
        arguments.remove(at, 2);
    }
    const QString file = !arguments.isEmpty() ? arguments.first() : bench::DefaultResidentsFile();
    try {
        server::ServerConfig config;
        config.databaseFile = file;
        config.passwordCost = 10;
        // The deep page is measured however long it takes on a busy machine, not cut off by the
        // list's time budget.
        config.listQueryBudgetMs = 0;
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
        if (page1Loop > 0) {
            const QString params = QStringLiteral("@rowfrom=1|@rowto=25") + sorted;
            TimePageOne(client, Procedure, params, page1Loop);
            server.stop();
            return 0;
        }
        const QList<TCase> cases = {
            {"page 1", QStringLiteral("@rowfrom=1|@rowto=25") + sorted, PageSize, 200},
            {"page 40,000", QStringLiteral("@rowfrom=999976|@rowto=1000000") + sorted, PageSize, 15},
            {"count", QStringLiteral("@countonly=1|@filter=|@search=|@PersonType_ID=60"), 1, 15},
        };
        std::printf("%lld residents in %s\n\n", static_cast<long long>(Residents), qPrintable(file));
        std::printf("%-12s %14s %14s %8s  %s\n", "request", "server ms", "sqlite3 ms", "ratio",
                    "(median of the rounds' ratios; their middle half)");
        for (const TCase &row : cases) {
            const bench::TInTurn timed =
                bench::ListAgainstSqlite(client, direct, Procedure, row.Params, server::residentsListQuery(row.Params),
                                         row.Runs, static_cast<std::size_t>(row.ExpectedRows));
            std::printf("%-12s %14.3f %14.3f %7.2fx  (%.2f-%.2f)\n", row.Name, timed.First, timed.Second, timed.Ratio,
                        timed.RatioLow, timed.RatioHigh);
        }
        // Where page 1's time goes: what any request costs (HTTP on loopback, session, envelope),
        // a procedure call that selects nothing, and the server's own work for the page in process
        // (parameters, SQL, typed rows, data packet, the transfer object's text as the reply
        // carries it).
        std::printf("\nPage 1 apart:\n");
        std::printf("  %-40s %8.3f ms\n", "GET Connection (no work)",
                    medianMs(200, [&] { (void)client.Get(QStringLiteral("Connection")); }));
        std::printf("  %-40s %8.3f ms\n", "POST StoredFunc of an empty count", medianMs(200, [&] {
                        (void)client.StoredFunc(QStringLiteral("dbo"), Procedure,
                                                QStringLiteral("@countonly=1, @PersonType_ID=999"));
                    }));
        {
            // The program's side of page 1 in two: the request to the reply's transfer object
            // (HTTP, the server's work, the reply read), and that object into a client data set.
            std::unique_ptr<TDatasetSimpleObj> kept;
            std::printf("  %-40s %8.3f ms\n", "page 1 request to transfer object", medianMs(200, [&] {
                            kept = client.updateGetDataSet(QStringLiteral("dbo"), Procedure, cases.first().Params);
                        }));
            if (!kept)
                throw std::runtime_error("the server refused page 1");
            std::printf("  %-40s %8.3f ms\n", "page 1 transfer object to data set", medianMs(200, [&] {
                            TClientDataSet rows;
                            kept->ToClientDataSet(rows);
                        }));
        }
        const server::ProcCall call{QStringLiteral("dbo"), Procedure, server::parseParamText(cases.first().Params),
                                    server.database(),     0,         Login};
        // As the server answers it: the procedure's rows written straight into the packet, and the
        // transfer object's text around it.
        const auto inProcess = [&] {
            const server::ProcResult result = server.procedures().call(call);
            const auto *rows = std::get_if<server::PendingRowsPtr>(&result);
            if (!rows)
                throw std::runtime_error("page 1 is no longer read as it is written");
            (void)server::dataSetJson((*rows)->packet(), server.config().wrapBase64);
        };
        std::printf("  %-40s %8.3f ms\n", "page 1 in the server's process", medianMs(200, inProcess));
        // The same work moving from thread to thread, as the socket threads take the requests.
        const int socketThreads = std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
        std::printf("  %-40s %8.3f ms\n", "  the same on one other thread", medianMsOnThreadsInTurn(1, 200, inProcess));
        std::printf("  %-40s %8.3f ms\n",
                    qPrintable(QStringLiteral("  the same on %1 threads in turn").arg(socketThreads)),
                    medianMsOnThreadsInTurn(socketThreads, 200, inProcess));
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
