// The device list on 1,000,000 devices: the count and one page of 50 of the filter-tree entry
// "Aktywowane" ("Activated=1"), sorted by serial number, near the start and far into the list, asked
// as the device list's paging driver asks them ("BusPCCount" and "MAT_BusPCPagination" with the
// driver's page text, through the program's REST client: HTTP, data packet, client data set) of the
// server running in a child process, beside the very same SQL run straight through the sqlite3
// library on a copy of the server's database, the two in turn, each timed from the call to its rows
// in hand, and checked to give the same rows. Prints the medians, the ratio (goal: at most 3x) with
// its spread, and the load average.
//
// Usage: bench_device_list [database file] [--page1 N]; the default file in the temporary folder is
// generated on the first run and reused afterwards. With --page1 N only page 1 is asked N times
// through the REST client and its mean printed (a steady loop to profile the fixed cost of a
// request under perf, the server's process included).
#include "bench/DirectSqlite.h"
#include "bench/PageOneLoop.h"
#include "bench/ResidentsDatabase.h"
#include "companies/widgets/BusPCPagination.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"
#include "server/methods/Devices.h"
#include "server/methods/Privileges.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

using bench::Login;
using bench::Password;
using bench::TDirect;

constexpr qint64 Devices = 1'000'000;
constexpr int PageSize = 50;
// The device list's prototype's type: the devices registered with a web user.
constexpr int ListType = 5;
const QString Filter = QStringLiteral("Activated=1");

QString DefaultDevicesFile()
{
    return QDir::temp().filePath(QStringLiteral("tessaria-bench-devices.sqlite"));
}

void GenerateDevices(server::Database &db)
{
    if (server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs"))) >= Devices)
        return;
    std::fprintf(stderr, "Generating %lld devices...\n", static_cast<long long>(Devices));
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("DELETE FROM bus_pcs; DELETE FROM bus_pc_web_users; DELETE FROM bus_pc_groups"));
    db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20)"
                            " INSERT INTO bus_pc_groups (ID, Name) SELECT x, 'Grupa ' || x FROM n"));
    // Web users' ids far above the program's users; every third device not activated, every
    // seventh without a firm.
    db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                            " INSERT INTO bus_pc_web_users (user_id, email, activated, valid_from)"
                            " SELECT 10000000 + x, 'urzadzenie' || x || '@firma.pl', CASE WHEN x % 3 = 0 THEN 0"
                            " ELSE 1 END, 1735689600000 FROM n"),
             {Devices});
    db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                            " INSERT INTO bus_pcs (ID, BusPCType_ID, Company_ID, BusPCSN, SIMPhoneNumber,"
                            " BusPCGroup_ID, HTTPUser_ID, BusPCStatus) SELECT x, 2, CASE WHEN x % 7 = 0 THEN 0"
                            " ELSE 1 END, printf('TSM-%08d', (x * 7919) % 1000003), '+48 600 ' || x, 1 + x % 20,"
                            " 10000000 + x, 1 FROM n"),
             {Devices});
    db.exec(QStringLiteral("ANALYZE"));
}

QString CountBody(const QString &aFilter)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("params"),
                                   QJsonArray{QStringLiteral("@type=%1").arg(ListType), QStringLiteral("@search="),
                                              QStringLiteral("@filter=") + aFilter, QStringLiteral("@countonly=1")}}})
            .toJson(QJsonDocument::Compact));
}

double LoadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').first().toDouble() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    int page1Loop = 0;
    QString file = DefaultDevicesFile();
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--page1") == 0 && i + 1 < argc)
            page1Loop = QByteArray(argv[++i]).toInt();
        else
            file = QString::fromLocal8Bit(argv[i]);
    }
    int toParent[2];
    int fromParent[2];
    if (pipe(toParent) != 0 || pipe(fromParent) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0) {
        // The server: its database generated once, checkpointed for the copy, then served.
        QCoreApplication app(argc, argv);
        close(toParent[0]);
        close(fromParent[1]);
        server::ServerConfig config;
        config.databaseFile = file;
        config.passwordCost = 10;
        // The count and the deep page are measured however long they take on a busy machine, not
        // cut off by the list's time budget.
        config.listQueryBudgetMs = 0;
        server::Server server(config);
        GenerateDevices(server.database());
        bench::EnsureUser(server, server::DevicesTag);
        server.database().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        server.start();
        const quint16 port = server.port();
        if (write(toParent[1], &port, sizeof port) != sizeof port)
            _exit(1);
        char byte = 0;
        while (read(fromParent[0], &byte, 1) > 0) {
        }
        server.stop();
        _exit(0);
    }
    close(toParent[1]);
    close(fromParent[0]);
    quint16 port = 0;
    if (read(toParent[0], &port, sizeof port) != sizeof port)
        return 1;
    QCoreApplication app(argc, argv);
    int result = 0;
    try {
        const QString copy = file + QStringLiteral(".copy");
        QFile::remove(copy);
        if (!QFile::copy(file, copy))
            throw std::runtime_error("cannot copy the server's database");
        const QString url =
            QStringLiteral("http://127.0.0.1:%1/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/THttpTessaria/").arg(port);
        SetSessionPragma(QString());
        TObjectFromJSON client(url, Login, Password);
        if (client.Get(QStringLiteral("Connection")).isEmpty())
            throw std::runtime_error("the server did not answer the log-on");
        const TDirect direct(copy);
        if (page1Loop > 0) {
            const QString params = BusPCPageText(QString(), 1, PageSize, QStringLiteral("BusPCSN"), ListType, Filter);
            TimePageOne(client, QStringLiteral("MAT_BusPCPagination"), params, page1Loop);
            QFile::remove(copy);
            close(fromParent[1]);
            waitpid(child, nullptr, 0);
            return 0;
        }

        std::printf("%lld devices, filter \"%s\", sorted by BusPCSN, load average %.2f\n\n",
                    static_cast<long long>(Devices), qPrintable(Filter), LoadAverage());
        std::printf("%-18s %14s %14s %8s  %s\n", "request", "server ms", "sqlite3 ms", "ratio", "(spread)");
        const struct
        {
            const char *name;
            int page;
            int runs;
        } pages[] = {{"page 1", 1, 100}, {"page 3", 3, 100}, {"page 200", 200, 30}};
        for (const auto &row : pages) {
            const QString params =
                BusPCPageText(QString(), row.page, PageSize, QStringLiteral("BusPCSN"), ListType, Filter);
            const bench::TInTurn timed =
                bench::ListAgainstSqlite(client, direct, QStringLiteral("MAT_BusPCPagination"), params,
                                         server::deviceListQuery(params), row.runs, PageSize);
            std::printf("%-18s %14.3f %14.3f %7.2fx  (%.2f-%.2f)\n", row.name, timed.First, timed.Second, timed.Ratio,
                        timed.RatioLow, timed.RatioHigh);
        }

        qint64 counted = -1;
        std::vector<qint64> directCount;
        const QString countParams =
            QStringLiteral("@type=%1|@search=|@filter=%2|@countonly=1").arg(ListType).arg(Filter);
        const bench::TInTurn count = bench::inTurn(
            7,
            [&] {
                const QJsonObject reply =
                    QJsonDocument::fromJson(client.Update(QStringLiteral("BusPCCount"), CountBody(Filter)).toUtf8())
                        .object();
                counted = reply.value(QLatin1String("result")).toArray().at(0).toInteger(-1);
            },
            [&] { directCount = direct.Run(server::deviceListQuery(countParams)); });
        if (directCount.size() != 1 || directCount.front() != counted)
            throw std::runtime_error("the server and sqlite3 count other rows");
        std::printf("%-18s %14.3f %14.3f %7.2fx  (%.2f-%.2f)  %lld rows\n", "count", count.First, count.Second,
                    count.Ratio, count.RatioLow, count.RatioHigh, static_cast<long long>(counted));
        std::printf("\nload average at the end %.2f\n", LoadAverage());
        std::printf("\nQuery plans:\n");
        direct.Run(
            server::deviceListQuery(BusPCPageText(QString(), 3, PageSize, QStringLiteral("BusPCSN"), ListType, Filter)),
            QStringLiteral("EXPLAIN QUERY PLAN "));
        direct.Run(server::deviceListQuery(countParams), QStringLiteral("EXPLAIN QUERY PLAN "));
        QFile::remove(copy);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_device_list: %s\n", error.what());
        result = 1;
    }
    close(fromParent[1]);
    waitpid(child, nullptr, 0);
    return result;
}
