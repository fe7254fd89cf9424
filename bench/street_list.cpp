// The street dictionary at 200,000 streets: the count and page 1 of 50 sorted by place (and
// searched), fetched through the street list's paging driver (the program's data module, REST
// client and client data set) from the server stand-in running in a child process, beside the very
// same SQL run straight through the sqlite3 library on a copy of the server's database, the two in
// turn, checked to answer the same rows. Then a street with 2,000 building numbers saved through its
// persistence (the street, its numbers, the numbers read back) beside curl sending the very same
// requests, taken from the server's journal (goal: at most 1.3x); and the rows text of those
// numbers built by the street's model beside QXmlStreamWriter writing the same elements alone.
// Prints the medians, the ratios (goals: the list at most 3x, the rows text at most 1.5x) with the
// middle half of the rounds' ratios, and the load average.
//
// Usage: bench_street_list [database file]; the default file in the temporary folder is generated
// on the first run and reused afterwards.
#include "bench/BenchLogOn.h"
#include "bench/CurlReplay.h"
#include "bench/DirectSqlite.h"
#include "bench/LoadAverage.h"
#include "bench/ResidentsDatabase.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/config/XniFile.h"
#include "core/objects/ClassRegistry.h"
#include "core/rest/ServerContext.h"
#include "core/users/Users.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"
#include "server/methods/DriverStreets.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "territory/model/DriverStreet.h"
#include "territory/model/DriverStreetBuilding.h"
#include "territory/widgets/DriverStreetPagination.h"
#include "ui/lists/FrameGridWithSearch.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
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

// The program's globals and a data module on the server at aUrl, logged on as the bench's user.
std::unique_ptr<TdmMain> ProgramOn(const QString &aUrl, const QTemporaryDir &aDir)
{
    TXniFile params(aDir.filePath(QStringLiteral("params.xni")), XniFileKey());
    params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), aUrl);
    params.UpdateFile();
    InitializeGlobals(aDir.path(), aDir.path());
    SetServerBaseURL(aUrl);
    SetSessionPragma(QString());
    std::unique_ptr<TUser> current = Create<TUser>();
    current->SetLogin(bench::Login);
    current->SetPassword(bench::Password);
    SetCurrentUser(std::move(current));
    SetCurrentCredentialsProvider([] { return TServerCredentials{bench::Login, bench::Password}; });
    return std::make_unique<TdmMain>();
}

// The child process: the server on aFile, its method URL on the first line of standard output;
// it serves until the bench ends it.
int ServeStreets(QCoreApplication &aApp, const QString &aFile)
{
    server::ServerConfig config;
    config.databaseFile = aFile;
    config.passwordCost = 10;
    server::Server server(config);
    server::registerResidentsAndCompanies(server);
    server.start();
    std::printf("%s\n", qPrintable(server.methodUrl()));
    std::fflush(stdout);
    return aApp.exec();
}

// The count and page 1 through the paging driver from the server in a child process, beside sqlite3
// on a copy of its database.
void BenchStreetList(const QString &aFile)
{
    const QString copy = aFile + QStringLiteral(".copy");
    QFile::remove(copy);
    if (!QFile::copy(aFile, copy))
        throw std::runtime_error("the database could not be copied");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), aFile});
    if (!child.waitForStarted() || !child.waitForReadyRead(60000))
        throw std::runtime_error("the server's process did not start");
    const auto stop = qScopeGuard([&child] {
        child.terminate();
        if (!child.waitForFinished(10000))
            child.kill();
        child.waitForFinished(10000);
    });
    const QString url = QString::fromUtf8(child.readLine()).trimmed();
    QTemporaryDir dir;
    std::unique_ptr<TdmMain> dataModule = ProgramOn(url, dir);
    const bench::TDirect direct(copy);
    TClientDataSet page;
    TframeGridWithSearch grid;
    TDriverStreetPagination driver;
    driver.SetdmMain(dataModule.get());
    driver.SetDataset(&page);
    driver.SetGridWithSearch(&grid);

    std::printf("%lld streets in %s (the server in a child process), load average %.2f\n\n",
                static_cast<long long>(Streets), qPrintable(aFile), LoadAverage());
    std::printf("%-18s %12s %12s %8s  %s\n", "request", "driver ms", "sqlite3 ms", "ratio",
                "(median of the rounds' ratios; their middle half)");
    for (const QString &search : {QString(), QStringLiteral("Miejscowość 012")}) {
        grid.SetSearchText(search);
        const QString where = QStringLiteral("@search=%1|").arg(search);
        int count = 0;
        std::vector<qint64> directCount;
        const bench::TInTurn counted = bench::inTurn(
            25, [&] { driver.BeforeDataSetRequery(count); },
            [&] {
                directCount = direct.Run(server::driverStreetsQuery(where + QStringLiteral("@countonly=1|@filter=")));
            });
        if (directCount.size() != 1 || directCount.front() != count || count == 0)
            throw std::runtime_error("the driver and sqlite3 count otherwise");
        std::vector<qint64> ours, theirs;
        const bench::TInTurn paged = bench::inTurn(
            25,
            [&] {
                driver.DataSetRequery(1, PageSize, QStringLiteral("Place"));
                ours.clear();
                for (page.First(); !page.Eof(); page.Next())
                    ours.push_back(page.FieldByName(QStringLiteral("ID")).AsLargeInt());
            },
            [&] {
                theirs = direct.Run(server::driverStreetsQuery(
                    where + QStringLiteral("@rowfrom=1|@rowto=%1|@sortby=Place|@filter=").arg(PageSize)));
            });
        if (ours.size() != static_cast<std::size_t>(PageSize) || ours != theirs)
            throw std::runtime_error("the driver and sqlite3 answer other rows");
        const char *names[2][2] = {{"count", "page 1 by place"}, {"count searched", "page 1 searched"}};
        const int row = search.isEmpty() ? 0 : 1;
        for (const auto &[name, timed] : {std::pair{names[row][0], counted}, std::pair{names[row][1], paged}})
            std::printf("%-18s %12.3f %12.3f %7.2fx  (%.2f-%.2f)\n", name, timed.First, timed.Second, timed.Ratio,
                        timed.RatioLow, timed.RatioHigh);
    }
    dataModule.reset();
    FinalizeGlobals();
    QFile::remove(copy);
}

// A street of place 1 with 2,000 numbers saved through the program's persistence, round by round
// beside curl replaying the requests one save sent.
void BenchStreetSave(server::Server &aServer)
{
    constexpr int Rounds = 20;
    const QString session = LogOnBenchClient(aServer.methodUrl(), bench::Login, bench::Password);
    QTemporaryDir dir;
    std::unique_ptr<TdmMain> dataModule = ProgramOn(aServer.methodUrl(), dir);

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
    if (argc > 2 && qstrcmp(argv[1], "--serve") == 0) {
        QCoreApplication app(argc, argv);
        return ServeStreets(app, QString::fromLocal8Bit(argv[2]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString file =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("tessaria-bench-streets.db"));
    try {
        RegisterDriverStreetClasses();
        RegisterUsersClasses();
        {
            server::ServerConfig config;
            config.databaseFile = file;
            config.passwordCost = 10;
            server::Server server(config);
            server::registerResidentsAndCompanies(server);
            GenerateStreets(server.database());
            bench::EnsureUser(server);
            bench::EnsureUser(server, server::StreetDictionaryTag);
        }
        BenchStreetList(file);

        server::ServerConfig config;
        config.databaseFile = file;
        config.passwordCost = 10;
        config.journalEntries = 1000;
        config.journalBodyBytes = 4 * 1024 * 1024;
        server::Server server(config);
        server::registerResidentsAndCompanies(server);
        server.start();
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
