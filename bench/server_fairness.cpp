// Whether one user's load holds up the others, measured in one run by a load generator of its own
// (every part bounded in count and time) against the server in a process of its own, on a
// database file as the demo keeps it. Prints a clerk's read latency (a resident's record) idle and
//  (a) while ten users change their passwords (a password hash each, twice per change);
//  (b) while another user runs a list with a valid but costly 10 KB filter, again and again;
//  (c) while 1,100 connections from another address trickle their request heads;
// each against the idle figure; then
//  (d) the administrator's log-ons while another client on the same address fails one log-on a
//      second.
#include "bench/LoadClient.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/UserAccounts.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString ChangingPassword = QStringLiteral("Haslo123A");
const QString OtherPassword = QStringLiteral("Haslo456B");
constexpr int PasswordChangers = 10;
constexpr int CostlyRows = 100'000;
constexpr int TricklingConnections = 1'100;
constexpr auto Sampling = std::chrono::seconds(4);
constexpr auto SampleGap = std::chrono::milliseconds(5);
constexpr auto LogOnWatch = std::chrono::seconds(12);

QString ChangerLogin(int aIndex)
{
    return QStringLiteral("zmiana%1").arg(aIndex);
}

// The demo installation, ten users who change their own passwords, a user of the residents'
// list, and rows enough for a filter to be costly.
void SetUp(server::Server &aServer)
{
    server::registerDemoProcedures(aServer);
    server::seedDemoDatabase(aServer);
    server::seedDemoUserAccounts(aServer, server::DemoAccount::CompanyCode);
    for (int i = 0; i < PasswordChangers; ++i)
        server::addDemoUser(aServer, ChangerLogin(i), ChangingPassword, ChangerLogin(i), {});
    server::addDemoUser(aServer, QStringLiteral("filtr"), ChangingPassword, QStringLiteral("Filtr"),
                        {server::ResidentsTag});
    server::Database &db = aServer.database();
    server::Transaction together(db);
    for (int i = 0; i < CostlyRows; ++i)
        db.query(QStringLiteral("INSERT INTO persons (first_name, last_name, person_type_id) VALUES (?1, ?2, 60)"),
                 {QStringLiteral("Imię%1").arg(i), QStringLiteral("Nazwisko-bardzo-dlugie-%1").arg(i)});
    together.commit();
}

// The clerk's read of one resident, sampled every few milliseconds for a while.
std::vector<double> SampleReads(const TServerProcess &aServer, TLoadClient &aClerk)
{
    std::vector<double> latencies;
    const Clock::time_point end = Clock::now() + Sampling;
    while (Clock::now() < end) {
        const Clock::time_point start = Clock::now();
        const int status = aClerk.Get(aServer.Base, "GetObject/Person.TPerson/1");
        latencies.push_back(status == 200 ? Milliseconds(Clock::now() - start) : 1e6);
        std::this_thread::sleep_for(SampleGap);
    }
    return latencies;
}

void Print(const char *aWhat, const std::vector<double> &aLatencies, double aIdleMedian, const QString &aLoad)
{
    const double median = Percentile(aLatencies, 0.5);
    std::printf("%s: clerk's read p50 %.2f ms, p99 %.2f ms over %zu reads (x%.2f of idle)%s\n", aWhat, median,
                Percentile(aLatencies, 0.99), aLatencies.size(), aIdleMedian > 0 ? median / aIdleMedian : 0.0,
                aLoad.isEmpty() ? "" : qPrintable(QStringLiteral("; ") + aLoad));
}

// Runs aLoad on threads until the sampling is over.
template <typename Load>
std::vector<double> UnderLoad(const TServerProcess &aServer, TLoadClient &aClerk, int aThreads, Load aLoad)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < aThreads; ++i)
        threads.emplace_back([&, i]() { aLoad(i, stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> latencies = SampleReads(aServer, aClerk);
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    return latencies;
}

QByteArray ProcedureBody(const char *aProcedure, const QString &aParams)
{
    return QJsonDocument(QJsonObject{{"schema", "dbo"}, {"proc", aProcedure}, {"params", aParams}})
        .toJson(QJsonDocument::Compact);
}

// A filter within every limit of the list (256 comparisons, 10 KB) that every row must pass
// through in full: no term matches.
QString CostlyFilter()
{
    QStringList terms;
    QString filter;
    for (int i = 0; i < 256; ++i) {
        terms.append(QStringLiteral("(upper(LastName) like upper(N'%zz%1yy%'))").arg(i, 3, 10, QLatin1Char('0')));
        if (terms.join(QLatin1String(" or ")).size() > 10 * 1024 - 64) {
            terms.removeLast();
            break;
        }
    }
    return terms.join(QLatin1String(" or "));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    RaiseDescriptorLimit();
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    server::ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("fairness.sqlite"));
    const TServerProcess running = StartServerProcess(config, &SetUp);
    if (running.Port == 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    TLoadClient clerk(running.Port);
    clerk.SetCredentials(server::DemoClerk::Login, server::DemoClerk::Password);
    if (clerk.Get(running.Base, "GetObject/Person.TPerson/1") != 200) {
        std::fprintf(stderr, "the clerk cannot read a resident\n");
        StopServerProcess(running);
        return 1;
    }
    const std::vector<double> idle = SampleReads(running, clerk);
    const double idleMedian = Percentile(idle, 0.5);
    Print("idle", idle, idleMedian, {});

    std::atomic<int> changes{0};
    std::atomic<int> failedChanges{0};
    const std::vector<double> changing =
        UnderLoad(running, clerk, PasswordChangers, [&](int aIndex, const std::atomic<bool> &aStop) {
            TLoadClient user(running.Port);
            QString current = ChangingPassword;
            QString next = OtherPassword;
            user.SetCredentials(ChangerLogin(aIndex), current);
            while (!aStop) {
                const QString params = QStringLiteral("@username=%1, @oldpassword=%2, @newpassword=%3")
                                           .arg(ChangerLogin(aIndex), current, next);
                const int status = user.Post(running.Base, "StoredProc",
                                             ProcedureBody("ADMIN_HTTPUserAndUser_Password_Change", params));
                if (status == 200 && user.Body().contains("[1]")) {
                    ++changes;
                    std::swap(current, next);
                } else {
                    ++failedChanges;
                }
            }
        });
    Print("(a) ten users change passwords", changing, idleMedian,
          QStringLiteral("%1 changes made, %2 refused").arg(changes.load()).arg(failedChanges.load()));

    std::atomic<int> filterRuns{0};
    std::atomic<int> tooComplex{0};
    std::atomic<double> longestFilterMs{0};
    const QByteArray filterBody =
        QJsonDocument(QJsonObject{{"schemaname", "dbo"},
                                  {"stroredprocname", "PLAN_paginationCityPersonSelectAll"},
                                  {"params", QStringLiteral("@rowfrom=1|@rowto=20|@sortby=LastName|@filter=%1|@search=")
                                                 .arg(CostlyFilter())}})
            .toJson(QJsonDocument::Compact);
    const std::vector<double> filtering = UnderLoad(running, clerk, 1, [&](int, const std::atomic<bool> &aStop) {
        TLoadClient user(running.Port);
        user.SetCredentials(QStringLiteral("filtr"), ChangingPassword);
        while (!aStop) {
            const Clock::time_point start = Clock::now();
            const int status = user.Post(running.Base, "GetDataSet", filterBody);
            longestFilterMs = std::max(longestFilterMs.load(), Milliseconds(Clock::now() - start));
            ++filterRuns;
            if (status == 400 && QString::fromUtf8(user.Body()).contains(QStringLiteral("zbyt złożony")))
                ++tooComplex;
        }
    });
    Print("(b) a 10 KB costly filter runs", filtering, idleMedian,
          QStringLiteral("%1 runs of %2 bytes, %3 answered 400 \"zbyt złożony filtr\", the longest %4 ms")
              .arg(filterRuns.load())
              .arg(filterBody.size())
              .arg(tooComplex.load())
              .arg(longestFilterMs.load(), 0, 'f', 0));

    std::atomic<int> opened{0};
    std::atomic<int> refused{0};
    const std::vector<double> trickled = UnderLoad(running, clerk, 1, [&](int, const std::atomic<bool> &aStop) {
        std::vector<std::unique_ptr<TLoadClient>> trickling(TricklingConnections);
        const QByteArray head = "GET " + running.Base + "THttpTessaria/Connection HTTP/1.1\r\nX-Slow: ";
        while (!aStop) {
            for (auto &connection : trickling) {
                if (aStop)
                    break;
                // A connection the server answered (503: no place) or closed (its
                // head took too long) is opened anew.
                char answer = 0;
                if (connection && ::recv(connection->Socket(), &answer, 1, MSG_PEEK | MSG_DONTWAIT) < 0 &&
                    ::send(connection->Socket(), "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                    continue;
                if (connection)
                    ++refused;
                connection = std::make_unique<TLoadClient>(running.Port, "127.0.0.2");
                ++opened;
                ::send(connection->Socket(), head.constData(), static_cast<size_t>(head.size()),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    Print("(c) 1,100 connections trickle their heads", trickled, idleMedian,
          QStringLiteral("%1 connections opened, %2 of them answered or closed by the server")
              .arg(opened.load())
              .arg(refused.load()));

    // (d) One client fails a log-on a second; the administrator logs on from the same address.
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::thread guesser([&]() {
        while (!stop) {
            TLoadClient wrong(running.Port);
            wrong.SetCredentials(server::DemoClerk::Login, QStringLiteral("zle-haslo"));
            if (wrong.Get(running.Base, "Connection") != 200)
                ++failures;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    int attempts = 0;
    int accepted = 0;
    std::vector<double> logOns;
    const Clock::time_point end = Clock::now() + LogOnWatch;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        TLoadClient admin(running.Port);
        admin.SetCredentials(server::DemoAccount::Login, server::DemoAccount::Password);
        const Clock::time_point start = Clock::now();
        ++attempts;
        if (admin.Get(running.Base, "Connection") == 200) {
            ++accepted;
            logOns.push_back(Milliseconds(Clock::now() - start));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    stop = true;
    guesser.join();
    std::printf("(d) the administrator logged on %d times of %d (p50 %.1f ms) while another client on the same "
                "address failed %d log-ons, one a second\n",
                accepted, attempts, Percentile(logOns, 0.5), failures.load());
    StopServerProcess(running);
    return 0;
}
