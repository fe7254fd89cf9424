// The card list on 1,000,000 cards in SQLite: a page of 25 of a filter-tree entry ("wolne": active
// cards nobody holds; "tylko aplikacja mobilna": the virtual cards, numbers from 2^56), near the
// start and far into the list, sorted by card number, and the entry's count, fetched through the
// server stand-in by the program's REST client (HTTP, data packet, client data set) beside the very
// same SQL run straight through the sqlite3 library on the same file, the two in turn, each timed
// from the call to its rows in hand (wall time), and checked to give the same rows in the same
// order. Prints the medians and their ratios (goal: each page below 2x) and SQLite's query plans.
//
// Usage: bench_card_list [database file]; the default file in the temporary folder is generated on
// the first run (cards, half of them assigned to residents, some disposed or blocked, one in fifty
// a virtual card, some numbered past 2^63) and reused afterwards.
#include "bench/DirectSqlite.h"
#include "bench/ResidentsDatabase.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"
#include "server/methods/CardList.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using bench::Login;
using bench::medianMsInTurn;
using bench::Password;
using bench::TDirect;

constexpr qint64 Cards = 1'000'000;
constexpr int PageSize = 25;
const QString Procedure = QStringLiteral("SLS_viewEmCardSelectAllOrderByCardNumber");

QString DefaultCardsFile()
{
    return QDir::temp().filePath(QStringLiteral("tessaria-bench-cards.sqlite"));
}

void GenerateCards(server::Database &db)
{
    if (server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM em_cards"))) >= Cards)
        return;
    std::printf("Generating %lld cards...\n", static_cast<long long>(Cards));
    std::fflush(stdout);
    const auto started = bench::Clock::now();
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("DELETE FROM em_card_x_passanger; DELETE FROM em_cards; DELETE FROM persons"));
    // 4-byte UIDs spread over their range (x times an odd number, modulo 2^32, never twice the
    // same), every fiftieth a virtual card, every thousandth one numbered past 2^63; every
    // twentieth disposed, every thirty-third blocked.
    db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                            " INSERT INTO em_cards (ID, CardNumber, CardType, Capacity, RegistrationDate, DisposalDate,"
                            " BlockedDate, CREATED) SELECT x,"
                            " CASE WHEN x % 1000 = 0 THEN '1' || printf('%019d', x)"
                            " WHEN x % 50 = 0 THEN CAST(72057594037927936 + x * 7919 AS TEXT)"
                            " ELSE CAST((x * 2654435761) % 4294967296 AS TEXT) END,"
                            " CASE WHEN x % 50 = 0 THEN 0 ELSE 2 END, 1, '2024-01-01T10:00:00',"
                            " CASE WHEN x % 20 = 7 THEN '2025-01-01T10:00:00' END,"
                            " CASE WHEN x % 33 = 5 THEN '2025-02-01T10:00:00' END, '2024-01-01T10:00:00' FROM n"),
             {Cards});
    // Every other card held by a resident of its own, every fourth picked up.
    db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                            " INSERT INTO persons (id, first_name, last_name, company_id, company_gov_id,"
                            " person_type_id, user_position_id) SELECT x, 'Imię' || (x % 97),"
                            " 'Nazwisko' || printf('%07d', (x * 7919) % 1000003), 1, 0, 60, 0 FROM n"),
             {Cards / 2});
    db.query(QStringLiteral("INSERT INTO em_card_x_passanger (ID, Driver_ID, EmCard_ID, DeliveryDate, ValidToDate,"
                            " PrintDesc) SELECT ID / 2, ID / 2, ID,"
                            " CASE WHEN ID % 4 = 0 THEN '2024-02-01T10:00:00' END, '2029-01-01T00:00:00',"
                            " 'Karta mieszkańca' FROM em_cards WHERE ID % 2 = 0"));
    db.exec(QStringLiteral("ANALYZE"));
    std::printf("  done in %.1f s\n", std::chrono::duration<double>(bench::Clock::now() - started).count());
}

struct TCase
{
    const char *Name;
    QString Params;
    int Runs;
};

QString PageParams(const QString &aFilter, qint64 aFirstRow)
{
    return QStringLiteral("@search=%1|@rowfrom=%2|@rowto=%3|@sortby=CardNumber|@isVQ=1")
        .arg(aFilter)
        .arg(aFirstRow)
        .arg(aFirstRow + PageSize - 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : DefaultCardsFile();
    try {
        server::ServerConfig config;
        config.databaseFile = file;
        config.passwordCost = 10;
        server::Server server(config);
        server::registerResidentsAndCompanies(server);
        GenerateCards(server.database());
        bench::EnsureUser(server, server::CardsTag);
        server.start();

        SetSessionPragma(QString());
        TObjectFromJSON client(server.methodUrl(), Login, Password);
        if (client.Get(QStringLiteral("Connection")).isEmpty())
            throw std::runtime_error("the server did not answer the log-on");
        const TDirect direct(file);

        const QString free = QStringLiteral("((IsActive=1 AND LastName is null))");
        const QString mobile = QStringLiteral("((CardNumber>=0x0100000000000000))");
        const QList<TCase> cases = {
            {"free, page 1", PageParams(free, 1), 200},
            {"free, page 400", PageParams(free, 9'976), 30},
            {"mobile, page 1", PageParams(mobile, 1), 200},
            {"mobile, page 400", PageParams(mobile, 9'976), 50},
        };
        std::printf("%lld cards in %s\n\n", static_cast<long long>(Cards), qPrintable(file));
        std::printf("%-18s %14s %14s %8s\n", "request", "server ms", "sqlite3 ms", "ratio");
        for (const TCase &row : cases) {
            const bench::TInTurn timed = bench::ListAgainstSqlite(
                client, direct, Procedure, row.Params, server::cardViewQuery(row.Params), row.Runs, PageSize);
            std::printf("%-18s %14.3f %14.3f %7.2fx  (%.2f-%.2f)\n", row.Name, timed.First, timed.Second, timed.Ratio,
                        timed.RatioLow, timed.RatioHigh);
        }

        // The count of the free entry, as the list asks it before each page.
        const QString countBody = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("params"),
                                       QJsonArray{QStringLiteral("@search=") + free, QStringLiteral("@countonly=1"),
                                                  QStringLiteral("@isVQ=1")}}})
                .toJson(QJsonDocument::Compact));
        server::SqlFragment countQuery = server::cardViewQuery(QStringLiteral("@search=") + free + "|@countonly=1");
        qint64 counted = -1;
        std::vector<qint64> directCount;
        const auto [countServer, countSqlite] = medianMsInTurn(
            5,
            [&] {
                const QJsonObject reply =
                    QJsonDocument::fromJson(client.Update(QStringLiteral("SmartCardCount"), countBody).toUtf8())
                        .object();
                counted = reply.value(QLatin1String("result")).toArray().at(0).toInteger(-1);
            },
            [&] { directCount = direct.Run(countQuery); });
        if (directCount.size() != 1 || directCount.front() != counted)
            throw std::runtime_error("the server and sqlite3 count other rows");
        std::printf("%-18s %14.3f %14.3f %7.2fx   (%lld rows)\n", "free, count", countServer, countSqlite,
                    countServer / countSqlite, static_cast<long long>(counted));

        // Where page 1's time goes: what any request costs, whatever it asks (HTTP on loopback,
        // session, envelope), and the server's own work for the page in its process (parameters,
        // SQL, typed rows, data packet, transfer object).
        std::printf("\nFree, page 1 apart:\n");
        std::printf("  %-34s %8.3f ms\n", "GET Connection (no work)",
                    bench::medianMs(200, [&] { (void)client.Get(QStringLiteral("Connection")); }));
        const server::ProcCall call{QStringLiteral("dbo"), Procedure, server::parseParamText(cases.first().Params),
                                    server.database(),     0,         Login};
        std::printf("  %-34s %8.3f ms\n", "in the server's process", bench::medianMs(200, [&] {
                        (void)server::dataSetObject(server::resultAsTable(server.procedures().call(call)), true);
                    }));
        std::printf("  %-34s %8.3f ms\n", "its SQL alone on the server's database", bench::medianMs(200, [&] {
                        const server::SqlFragment page = server::cardViewQuery(cases.first().Params);
                        (void)server.database().query(page.sql, page.params);
                    }));

        std::printf("\nQuery plans:\n");
        for (const TCase &row : cases) {
            std::printf("  %s:\n", row.Name);
            direct.Run(server::cardViewQuery(row.Params), QStringLiteral("EXPLAIN QUERY PLAN "));
        }
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_card_list: %s\n", error.what());
        return 1;
    }
    return 0;
}
