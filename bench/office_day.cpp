// An office's day on one server: fifty clerks at once, each its own user, over 100,000 residents,
// against the server in a process of its own on a database file as the server keeps it (its query
// statistics gathered by the server itself, none by the benchmark). Each clerk in turn opens the
// desk's resident list (page 1 as the desk asks it: the resident types' filter, newest first, the
// default 20 rows; with its count), goes to a page
// deep in it, reads a resident, a card and a company, and saves a resident and a company, with a
// clerk's pause between two requests; for a fixed time. Prints per request kind the count, p50,
// p99 and max of the answers' time, the refusals ("zbyt złożony filtr") and the errors, the
// server's processor time per request of the whole day, and per kind the processor time one
// request of it takes alone and the median time of its answer alone; with the machine's load
// average before and after.
//
// Usage: bench_office_day [--seconds 60] [--clients 50] [--pause-ms 200] [--residents 100000]
//                         [--request-threads N]
// (--pause-ms: the longest pause of a clerk between two requests, each a random part of it; 0: no
// pause at all, every clerk asking again the moment an answer comes; --request-threads: the
// server's request threads instead of its settings' number, to compare).
#include "bench/LoadClient.h"
#include "bench/LoadAverage.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

const QString Password = QStringLiteral("Haslo-123");
constexpr int Companies = 500;
constexpr int Cards = 20'000;
constexpr int PageSize = 20;
const QByteArray ResidentTypes =
    "(DriverType_ID = 60 or DriverType_ID = 62 or DriverType_ID = 63 or DriverType_ID = 64)";

struct TOptions
{
    int Seconds = 60;
    int Clients = 50;
    int PauseMs = 200;
    int Residents = 100'000;
    int RequestThreads = 0; // 0: as the server's settings have it
};

enum TKind
{
    ListPage1,
    ListCount,
    DeepPage,
    PersonRead,
    CardRead,
    CompanyRead,
    PersonSave,
    CompanySave,
    KindCount
};
const std::array<const char *, KindCount> KindNames = {"desk page 1", "list count",   "deep page",   "person read",
                                                       "card read",   "company read", "person save", "company save"};
// A clerk's day: how often each kind comes, of 100.
const std::array<int, KindCount> KindShares = {22, 12, 14, 20, 10, 10, 7, 5};

QString ClerkLogin(int aIndex)
{
    return QStringLiteral("urzednik%1").arg(aIndex);
}

// Residents as the desk stores them (the persons row and the stored object), names with and
// without Polish letters; cards and companies; one user per clerk.
void SetUp(server::Server &aServer, const TOptions &aOptions)
{
    server::registerResidentsAndCompanies(aServer);
    server::Database &db = aServer.database();
    for (int c = 0; c < aOptions.Clients; ++c) {
        const qint64 user = aServer.addUser(ClerkLogin(c), Password, QStringLiteral("Urzędnik %1").arg(c));
        server::grantPrivileges(db, user, {server::ResidentsTag, server::CompaniesTag, server::CardsTag});
    }
    server::Transaction together(db);
    db.query(QStringLiteral(
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                 " INSERT INTO persons (id, first_name, last_name, person_type_id, created, pesel, email, address,"
                 " place, CreateUser_ID) SELECT x, substr('AdamŁucjaŻanetaSławaOlaĆwikEwa', 1 + (x % 7) * 4, 4),"
                 " substr('NowakŁośŚlęzakZiębaLisAbelŻak', 1 + (x * 7919 % 11) * 3, 5) || (x * 7919 % 100003),"
                 " CASE WHEN x % 50 = 0 THEN 61 ELSE 60 END,"
                 " strftime('%Y-%m-%dT%H:%M:%S', 1600000000 + x * 300, 'unixepoch'), printf('%011d', x * 97),"
                 " 'o' || x || '@example.pl', 'ul. Łąkowa ' || (x % 313), 'Łódź', 1 + x % 50 FROM n"),
             {qint64(aOptions.Residents)});
    db.query(QStringLiteral("INSERT INTO objects (class, id, json) SELECT 'person.tperson', id,"
                            " json_object('FId', id, 'fStringProperties', json_array('', first_name, last_name),"
                            " 'fIntegerProperties', json_array(0, 0, 0, 0, 0, person_type_id, 0, 0)) FROM persons;"));
    db.query(QStringLiteral("INSERT OR IGNORE INTO object_classes (class) VALUES ('person.tperson')"));
    db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                            " INSERT INTO companies (code, name) SELECT 'F' || x, 'Firma Przewozowa ' || x FROM n"),
             {qint64(Companies)});
    db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                            " INSERT INTO em_cards (CardNumber, CardType) SELECT 1000000 + x, 2 FROM n"),
             {qint64(Cards)});
    together.commit();
}

// The server process's processor time so far (ms).
double ProcessCpuMs(pid_t aPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(aPid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime: the 14th and 15th fields, the 12th and 13th after the name.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

QByteArray Json(const QJsonObject &aObject)
{
    return QJsonDocument(aObject).toJson(QJsonDocument::Compact);
}

QByteArray ListBody(const QByteArray &aParams, const char *aProcedure = "PLAN_paginationCityPersonSelectAll")
{
    return Json({{"params", QString::fromUtf8(aParams)},
                 {"schemaname", "dbo"},
                 {"stroredprocname", QString::fromLatin1(aProcedure)}});
}

// The object a reply to GetObject carries (its first result, a JSON text).
QJsonObject ObjectOfReply(const QByteArray &aBody)
{
    const QJsonValue first = QJsonDocument::fromJson(aBody).object().value("result").toArray().at(0);
    return QJsonDocument::fromJson(first.toString().toUtf8()).object();
}

// One clerk: a connection of its own, logged on as its own user.
class TClerk
{
public:
    TClerk(const TServerProcess &aServer, int aIndex, const TOptions &aOptions)
        : FServer(aServer), FClient(aServer.Port), FRandom(1234 + aIndex), FOptions(aOptions)
    {
        FClient.SetCredentials(ClerkLogin(aIndex), Password);
        FPerson = 1 + (aIndex * 1999) % aOptions.Residents;
        FCompany = 1 + aIndex % Companies;
    }

    // Sends one request of the kind; answers its status, 400 with the budget's message counted
    // as 1 (a refusal).
    int Send(TKind aKind)
    {
        switch (aKind) {
        case ListPage1:
            // The desk's first page, as its paging driver asks it.
            return Status(
                FClient.Post(FServer.Base, "GetDataSet",
                             ListBody("@search=" + ResidentTypes + "|@rowfrom=1|@rowto=20|@sortby=CREATED DESC")));
        case ListCount:
            return Status(FClient.Post(FServer.Base, "GetDataSet",
                                       ListBody("@search=" + ResidentTypes, "PLAN_CityPersonWWWFilter")));
        case DeepPage: {
            const int from = 1 + PageSize * Pick(FOptions.Residents * 49 / 50 / PageSize);
            return Status(
                FClient.Post(FServer.Base, "GetDataSet",
                             ListBody("@search=" + ResidentTypes + "|@rowfrom=" + QByteArray::number(from) +
                                      "|@rowto=" + QByteArray::number(from + PageSize - 1) + "|@sortby=CREATED DESC")));
        }
        case PersonRead: {
            const int status = FClient.Get(FServer.Base, "GetObject/Person.TPerson/" + QByteArray::number(FPerson));
            FPersonObject = ObjectOfReply(FClient.Body());
            return Status(status);
        }
        case CardRead:
            return Status(
                FClient.Get(FServer.Base, "GetObject/EmCards.TEmCard/" + QByteArray::number(1 + Pick(Cards))));
        case CompanyRead: {
            const int status =
                FClient.Get(FServer.Base, "GetObject/Companies.TCompany/" + QByteArray::number(FCompany));
            FCompanyObject = ObjectOfReply(FClient.Body());
            return Status(status);
        }
        case PersonSave: {
            if (FPersonObject.isEmpty() && Send(PersonRead) != 200)
                return 0;
            QJsonArray strings = FPersonObject.value("fStringProperties").toArray();
            strings[16] = QStringLiteral("Uwagi %1").arg(++FChanges);
            FPersonObject.insert("fStringProperties", strings);
            return Status(FClient.Post(FServer.Base, "SetPerson", Json({{"Person", FPersonObject}})));
        }
        case CompanySave: {
            if (FCompanyObject.isEmpty() && Send(CompanyRead) != 200)
                return 0;
            QJsonArray strings = FCompanyObject.value("fStringProperties").toArray();
            strings[1] = QStringLiteral("Skrót %1").arg(++FChanges);
            FCompanyObject.insert("fStringProperties", strings);
            return Status(FClient.Post(FServer.Base, "SetObject/Companies.TCompany", Json(FCompanyObject)));
        }
        case KindCount:
            break;
        }
        return 0;
    }

    TKind NextKind()
    {
        int share = Pick(100);
        for (int k = 0; k < KindCount; ++k) {
            if (share < KindShares[k])
                return static_cast<TKind>(k);
            share -= KindShares[k];
        }
        return ListPage1;
    }

    int Pick(int aBelow) { return std::uniform_int_distribution<int>(0, std::max(aBelow, 1) - 1)(FRandom); }

    const QByteArray &Body() const { return FClient.Body(); }

private:
    int Status(int aStatus) const
    {
        if (aStatus == 400 && FClient.Body().contains("zbyt z\xc5\x82o\xc5\xbcony filtr"))
            return 1;
        return aStatus;
    }

    const TServerProcess &FServer;
    TLoadClient FClient;
    std::mt19937 FRandom;
    TOptions FOptions;
    qint64 FPerson = 1;
    qint64 FCompany = 1;
    QJsonObject FPersonObject;
    QJsonObject FCompanyObject;
    int FChanges = 0;
};

struct TKindFigures
{
    std::vector<double> Latencies;
    int Refusals = 0;
    int Errors = 0;
    QByteArray FirstError;
};

TOptions ReadOptions(const QStringList &aArguments)
{
    TOptions options;
    for (qsizetype i = 0; i + 1 < aArguments.size(); i += 2) {
        const int value = aArguments.at(i + 1).toInt();
        if (aArguments.at(i) == QLatin1String("--seconds"))
            options.Seconds = std::max(value, 1);
        else if (aArguments.at(i) == QLatin1String("--clients"))
            options.Clients = std::max(value, 1);
        else if (aArguments.at(i) == QLatin1String("--pause-ms"))
            options.PauseMs = std::max(value, 0);
        else if (aArguments.at(i) == QLatin1String("--residents"))
            options.Residents = std::max(value, 1000);
        else if (aArguments.at(i) == QLatin1String("--request-threads"))
            options.RequestThreads = std::max(value, 1);
    }
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const TOptions options = ReadOptions(app.arguments().mid(1));
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    server::ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("office.sqlite"));
    // Cheap log-ons: the day's requests are measured, not the password hashes.
    config.passwordCost = 10;
    if (options.RequestThreads > 0)
        config.connections.requestThreads = options.RequestThreads;
    std::printf("Setting up %d residents, %d companies, %d cards and %d clerks...\n", options.Residents, Companies,
                Cards, options.Clients);
    const Clock::time_point setUpStart = Clock::now();
    const TServerProcess running =
        StartServerProcess(config, [&options](server::Server &aServer) { SetUp(aServer, options); });
    if (running.Port == 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    std::printf("  done in %.1f s\n", Milliseconds(Clock::now() - setUpStart) / 1000.0);

    std::vector<std::unique_ptr<TClerk>> clerks;
    for (int c = 0; c < options.Clients; ++c) {
        clerks.push_back(std::make_unique<TClerk>(running, c, options));
        clerks.back()->Send(PersonRead); // logs on
    }

    const double loadBefore = LoadAverage();
    std::vector<std::array<TKindFigures, KindCount>> perClerk(clerks.size());
    const double cpuBefore = ProcessCpuMs(running.Pid);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(options.Seconds);
    std::vector<std::thread> threads;
    for (size_t c = 0; c < clerks.size(); ++c) {
        threads.emplace_back([&, c]() {
            TClerk &clerk = *clerks[c];
            std::array<TKindFigures, KindCount> &figures = perClerk[c];
            while (Clock::now() < end) {
                const TKind kind = clerk.NextKind();
                const Clock::time_point sent = Clock::now();
                const int status = clerk.Send(kind);
                figures[kind].Latencies.push_back(Milliseconds(Clock::now() - sent));
                if (status == 1) {
                    ++figures[kind].Refusals;
                } else if (status != 200) {
                    if (figures[kind].Errors++ == 0)
                        figures[kind].FirstError = QByteArray::number(status) + ' ' + clerk.Body().left(200);
                }
                if (options.PauseMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(clerk.Pick(options.PauseMs)));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double seconds = Milliseconds(Clock::now() - start) / 1000.0;
    const double cpuDay = ProcessCpuMs(running.Pid) - cpuBefore;
    const double loadAfter = LoadAverage();

    std::printf("\n%d clerks for %.0f s, pause between requests 0-%d ms, %d request threads; %u processors here, "
                "load average %.2f before, %.2f after\n\n",
                options.Clients, seconds, options.PauseMs,
                config.connections.requestThreads > 0
                    ? config.connections.requestThreads
                    : std::max(4, static_cast<int>(std::thread::hardware_concurrency())),
                std::thread::hardware_concurrency(), loadBefore, loadAfter);
    std::printf("%-13s %8s %9s %9s %9s %9s %7s %13s %9s\n", "request", "count", "p50 ms", "p99 ms", "max ms", "refused",
                "errors", "cpu ms alone", "ms alone");
    std::vector<double> all;
    int refusals = 0;
    int errors = 0;
    std::array<TKindFigures, KindCount> kinds;
    for (const auto &figures : perClerk)
        for (int k = 0; k < KindCount; ++k) {
            kinds[k].Latencies.insert(kinds[k].Latencies.end(), figures[k].Latencies.begin(),
                                      figures[k].Latencies.end());
            kinds[k].Refusals += figures[k].Refusals;
            kinds[k].Errors += figures[k].Errors;
            if (kinds[k].FirstError.isEmpty())
                kinds[k].FirstError = figures[k].FirstError;
        }

    // Each kind alone: one clerk, one request after another, the server's processor time each.
    constexpr int AloneRequests = 100;
    std::array<double, KindCount> alone{};
    std::array<double, KindCount> aloneWall{};
    for (int k = 0; k < KindCount; ++k) {
        std::vector<double> times;
        const double before = ProcessCpuMs(running.Pid);
        for (int i = 0; i < AloneRequests; ++i) {
            const Clock::time_point sent = Clock::now();
            clerks.front()->Send(static_cast<TKind>(k));
            times.push_back(Milliseconds(Clock::now() - sent));
        }
        alone[k] = (ProcessCpuMs(running.Pid) - before) / AloneRequests;
        aloneWall[k] = Percentile(times, 0.5);
    }
    for (int k = 0; k < KindCount; ++k) {
        const TKindFigures &figures = kinds[k];
        all.insert(all.end(), figures.Latencies.begin(), figures.Latencies.end());
        refusals += figures.Refusals;
        errors += figures.Errors;
        const double max =
            figures.Latencies.empty() ? 0 : *std::max_element(figures.Latencies.begin(), figures.Latencies.end());
        std::printf("%-13s %8zu %9.2f %9.2f %9.1f %9d %7d %13.2f %9.2f\n", KindNames[k], figures.Latencies.size(),
                    Percentile(figures.Latencies, 0.5), Percentile(figures.Latencies, 0.99), max, figures.Refusals,
                    figures.Errors, alone[k], aloneWall[k]);
    }
    const double max = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    std::printf("%-13s %8zu %9.2f %9.2f %9.1f %9d %7d\n", "all", all.size(), Percentile(all, 0.5),
                Percentile(all, 0.99), max, refusals, errors);
    std::printf("\n%.0f requests/s; the server's processor time %.2f ms per request of the day (%.1f s in all)\n",
                static_cast<double>(all.size()) / seconds, all.empty() ? 0.0 : cpuDay / static_cast<double>(all.size()),
                cpuDay / 1000.0);
    std::printf("goal on a quiet machine with 8 processors: 0 refused, 0 errors, p99 < 100 ms, p50 < 20 ms\n");
    for (int k = 0; k < KindCount; ++k)
        if (!kinds[k].FirstError.isEmpty())
            std::printf("first error of %s: %s\n", KindNames[k], kinds[k].FirstError.constData());
    clerks.clear();
    StopServerProcess(running);
    return 0;
}
