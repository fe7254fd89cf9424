// The street dictionary at 200,000 streets: the count and page 1 of 50 sorted by place (and
// searched), fetched through the server stand-in by the program's REST client beside the very
// same SQL run straight through the sqlite3 library on the same file, the two in turn, checked to
// answer the same rows. Then the rows text of 2,000 building numbers (what a street's save sends)
// built by the street's model beside QXmlStreamWriter writing the same elements alone.
// Prints the medians, the ratios (goals: the list at most 3x, the rows text at most 1.5x) with the
// middle half of the rounds' ratios, and the load average. Last, a street with 2,000 building
// numbers saved through its persistence (the street, its numbers, the numbers read back) beside curl
// sending the very same requests, taken from the server's journal, in the same run (goal: at most
// 1.3x).
//
// Usage: bench_street_list [database file]; the default file in the temporary folder is generated
// on the first run and reused afterwards.
#include "bench/BenchLogOn.h"
#include "bench/CurlReplay.h"
#include "bench/DirectSqlite.h"
#include "bench/ResidentsDatabase.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/config/XniFile.h"
#include "core/objects/ClassRegistry.h"
#include "core/rest/ServerContext.h"
#include "core/users/Users.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"
#include "server/methods/DriverStreets.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "territory/model/DriverStreet.h"
#include "territory/model/DriverStreetBuilding.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr qint64 Streets = 200000;
constexpr int Places = 500;
constexpr int PageSize = 50;
const QString Procedure = QStringLiteral("PLAN_DriverStreet_Pagination");

void GenerateStreets(server::Database &db)
{
    if (server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets"))) >= Streets)
        return;
    std::lock_guard guard(db.lock());
    db.exec(QStringLiteral("BEGIN"));
    for (int p = 1; p <= Places; ++p)
        db.query(QStringLiteral("INSERT OR IGNORE INTO tt_places (id, name, zip_code) VALUES (?1, ?2, ?3)"),
                 {qint64(p), QStringLiteral("Miejscowość %1").arg(p, 4, 10, QLatin1Char('0')),
                  QStringLiteral("%1-%2").arg(p % 100, 2, 10, QLatin1Char('0')).arg(p, 3, 10, QLatin1Char('0'))});
    for (qint64 s = 0; s < Streets; ++s)
        db.query(QStringLiteral("INSERT INTO driver_streets (Place_ID, NAME) VALUES (?1, ?2)"),
                 {qint64(1 + s % Places), QStringLiteral("ul. Ulica %1").arg(s)});
    db.exec(QStringLiteral("COMMIT"));
}

double LoadAverage()
{
    double load = 0;
    if (std::FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0;
        std::fclose(file);
    }
    return load;
}

// The median and the quartiles of aValues (seconds), in ms.
struct TStreetSpread
{
    double Median, Low, High;
};

TStreetSpread StreetSpreadOf(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return {aValues[aValues.size() / 2] * 1000, aValues[aValues.size() / 4] * 1000,
            aValues[aValues.size() * 3 / 4] * 1000};
}

// A street of place 1 with 2,000 numbers saved through the program's persistence, round by round
// beside curl replaying the requests one save sent.
void BenchStreetSave(server::Server &aServer)
{
    constexpr int Rounds = 20;
    RegisterDriverStreetClasses();
    RegisterUsersClasses();
    server::grantPrivileges(aServer.database(),
                            server::toInt64(aServer.database().scalar(
                                QStringLiteral("SELECT id FROM users WHERE login = ?1"), {bench::Login})),
                            {server::StreetDictionaryTag});
    const QString session = LogOnBenchClient(aServer.methodUrl(), bench::Login, bench::Password);
    QTemporaryDir dir;
    TXniFile params(dir.filePath(QStringLiteral("params.xni")), XniFileKey());
    params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), aServer.methodUrl());
    params.UpdateFile();
    InitializeGlobals(dir.path(), dir.path());
    SetServerBaseURL(aServer.methodUrl());
    std::unique_ptr<TUser> current = Create<TUser>();
    current->SetLogin(bench::Login);
    current->SetPassword(bench::Password);
    SetCurrentUser(std::move(current));
    SetCurrentCredentialsProvider([] { return TServerCredentials{bench::Login, bench::Password}; });
    auto dataModule = std::make_unique<TdmMain>();

    std::unique_ptr<TDriverStreet> street = Create<TDriverStreet>(dataModule.get());
    street->SetPlace_ID(1);
    street->SetName(QStringLiteral("ul. Długa (pomiar)"));
    for (int i = 1; i <= 2000; ++i)
        street->StreetBuildingList().AddBuilding(0, 0,
                                                 QString::number(i) + (i % 4 == 0 ? QStringLiteral("A") : QString()));
    const auto save = [&] {
        QElapsedTimer timer;
        timer.start();
        if (!street->WriteToDatabase())
            throw std::runtime_error("the street was not saved");
        return timer.nsecsElapsed() / 1e9;
    };
    save(); // the insert: from here on every save updates the street and its 2,000 numbers
    aServer.journal().clear();
    save();
    const std::vector<bench::TJournalRequest> requests = bench::JournalRequests(aServer);
    std::vector<double> ours, curl;
    for (int round = 0; round < Rounds; ++round) {
        ours.push_back(save());
        curl.push_back(bench::CurlReplay(requests, session));
    }
    const TStreetSpread o = StreetSpreadOf(ours);
    const TStreetSpread c = StreetSpreadOf(curl);
    std::printf("\n%-18s %12s %12s %8s  (median of %d interleaved rounds [quartiles])\n", "street save", "ours ms",
                "curl ms", "ratio", Rounds);
    std::printf("%-18s %12.3f %12.3f %7.2fx  ours [%.2f-%.2f], curl [%.2f-%.2f], %zu requests\n", "2,000 numbers",
                o.Median, c.Median, o.Median / c.Median, o.Low, o.High, c.Low, c.High, requests.size());
    dataModule.reset();
    FinalizeGlobals();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString file =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("tessaria-bench-streets.db"));
    try {
        server::ServerConfig config;
        config.databaseFile = file;
        config.passwordCost = 10;
        config.journalEntries = 1000;
        config.journalBodyBytes = 4 * 1024 * 1024;
        server::Server server(config);
        server::registerResidentsAndCompanies(server);
        GenerateStreets(server.database());
        bench::EnsureUser(server);
        server.start();

        SetSessionPragma(QString());
        TObjectFromJSON client(server.methodUrl(), bench::Login, bench::Password);
        if (client.Get(QStringLiteral("Connection")).isEmpty())
            throw std::runtime_error("the server did not answer the log-on");
        const bench::TDirect direct(file);

        struct TCase
        {
            const char *Name;
            QString Params;
            std::size_t Rows;
        };
        const QList<TCase> cases = {
            {"count", QStringLiteral("@search=|@countonly=1|@filter="), 1},
            {"page 1 by place", QStringLiteral("@search=|@rowfrom=1|@rowto=50|@sortby=Place|@filter="), PageSize},
            {"count searched", QStringLiteral("@search=Miejscowość 012|@countonly=1|@filter="), 1},
            {"page 1 searched", QStringLiteral("@search=Miejscowość 012|@rowfrom=1|@rowto=50|@sortby=Place|@filter="),
             PageSize},
        };
        std::printf("%lld streets in %s, load average %.2f\n\n", static_cast<long long>(Streets), qPrintable(file),
                    LoadAverage());
        std::printf("%-18s %12s %12s %8s  %s\n", "request", "server ms", "sqlite3 ms", "ratio",
                    "(median of the rounds' ratios; their middle half)");
        for (const TCase &row : cases) {
            const bench::TInTurn timed = bench::ListAgainstSqlite(client, direct, Procedure, row.Params,
                                                                  server::driverStreetsQuery(row.Params), 25, row.Rows);
            std::printf("%-18s %12.3f %12.3f %7.2fx  (%.2f-%.2f)\n", row.Name, timed.First, timed.Second, timed.Ratio,
                        timed.RatioLow, timed.RatioHigh);
        }
        BenchStreetSave(server);
        server.stop();

        RegisterClass(TDriverStreetBuilding::StaticClass());
        TDriverStreetBuildingList buildings;
        for (int i = 1; i <= 2000; ++i)
            buildings.AddBuilding(i % 3 == 0 ? 0 : i, 7,
                                  QString::number(i) + (i % 4 == 0 ? QStringLiteral("A") : QString()));
        QString text;
        const bench::TInTurn rows = bench::inTurn(
            200, [&] { text = DriverStreetBuildingRows(buildings); },
            [&] {
                QString alone;
                QXmlStreamWriter writer(&alone);
                for (int i = 0; i < buildings.Count(); ++i) {
                    writer.writeEmptyElement(QStringLiteral("R"));
                    writer.writeAttribute(QStringLiteral("I"), QString::number(buildings.Building(i)->Id()));
                    writer.writeAttribute(QStringLiteral("N"), buildings.Building(i)->Name());
                }
                writer.writeCharacters(QString());
            });
        std::printf("\n%-18s %12s %12s %8s\n", "rows text", "model ms", "writer ms", "ratio");
        std::printf("%-18s %12.3f %12.3f %7.2fx  (%.2f-%.2f), %lld characters\n", "2,000 numbers", rows.First,
                    rows.Second, rows.Ratio, rows.RatioLow, rows.RatioHigh, static_cast<long long>(text.size()));
        std::printf("\nload average %.2f\n", LoadAverage());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_street_list: %s\n", error.what());
        return 1;
    }
    return 0;
}
