// The application server stand-in under load, as a load generator of its own measures it (every
// part bounded in count and time) and prints:
//  1. 50 concurrent clients with sessions, 200 requests each: errors, throughput, p99 latency;
//     then on to 150,000 requests: the server's resident memory after 10,000 and after 150,000.
//  2. 20,000 idle connections: how long a further good client waits for its answer.
//  3. 300,000 live sessions: the median latency of a session request, against 100 sessions.
// Steps 1 and 2 run the server in a process of its own, so its memory is its own.
// Usage: bench_server_load [--step1]; with --step1 only the 50 clients' log-ons and their 200
// requests each are run (a short run to repeat, in turn with another build, on a busy machine).
#include "bench/LoadAverage.h"
#include "bench/LoadClient.h"
#include "server/http/Server.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

const QString Login = QStringLiteral("obciazenie");
const QString Password = QStringLiteral("Haslo-123");
constexpr int Clients = 50;
constexpr int RequestsEach = 200;
constexpr int RequestsInAll = 150'000;
constexpr int IdleConnections = 20'000;
constexpr int LiveSessions = 300'000;
constexpr int SampledRequests = 3'000;
constexpr auto StepLimit = std::chrono::minutes(5);

long ResidentKb(pid_t aPid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(aPid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

server::ServerConfig BenchConfig(const QString &aDatabase)
{
    server::ServerConfig config;
    config.databaseFile = aDatabase;
    return config;
}

// Step 1: the clients log on, then each sends its share of requests with its session.
std::vector<std::unique_ptr<TLoadClient>> ConcurrentClients(const TServerProcess &aServer, bool aStepOneOnly)
{
    std::vector<std::unique_ptr<TLoadClient>> clients;
    for (int i = 0; i < Clients; ++i) {
        clients.push_back(std::make_unique<TLoadClient>(aServer.Port));
        clients.back()->SetCredentials(Login, Password);
    }
    const auto run = [&](int aEach, std::vector<double> &aLatencies, std::atomic<int> &aErrors) {
        std::vector<std::vector<double>> perClient(Clients);
        std::vector<std::thread> threads;
        const Clock::time_point deadline = Clock::now() + StepLimit;
        for (int c = 0; c < Clients; ++c) {
            threads.emplace_back([&, c]() {
                TLoadClient &client = *clients[c];
                for (int r = 0; r < aEach && Clock::now() < deadline; ++r) {
                    const Clock::time_point start = Clock::now();
                    if (client.Get(aServer.Base, "CurrentDateTime") != 200)
                        ++aErrors;
                    perClient[c].push_back(Milliseconds(Clock::now() - start));
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        for (const auto &latencies : perClient)
            aLatencies.insert(aLatencies.end(), latencies.begin(), latencies.end());
    };

    std::atomic<int> errors{0};
    std::vector<double> logOns;
    run(1, logOns, errors); // the first request of each logs on and brings its session
    std::vector<double> latencies;
    const Clock::time_point start = Clock::now();
    run(RequestsEach, latencies, errors);
    const double seconds = Milliseconds(Clock::now() - start) / 1000.0;
    const long after10k = ResidentKb(aServer.Pid);
    std::printf("1. %d clients x %d requests with sessions: %zu requests, %d errors, %.0f requests/s, "
                "p50 %.2f ms, p99 %.2f ms (log-on p50 %.1f ms, slowest %.1f ms); load average %.2f\n",
                Clients, RequestsEach, latencies.size(), errors.load(), static_cast<double>(latencies.size()) / seconds,
                Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(logOns, 0.5),
                Percentile(logOns, 1.0), LoadAverage());
    if (aStepOneOnly)
        return clients;

    std::vector<double> more;
    run((RequestsInAll - Clients * (RequestsEach + 1)) / Clients, more, errors);
    const long after150k = ResidentKb(aServer.Pid);
    std::printf("   server resident memory: %ld kB after %d requests, %ld kB after %zu (x%.2f), %d errors\n", after10k,
                Clients * (RequestsEach + 1), after150k, Clients * (RequestsEach + 1) + more.size() + 0,
                static_cast<double>(after150k) / static_cast<double>(std::max(after10k, 1L)), errors.load());
    return clients;
}

// Idle connections held by a process of its own (a process may hold no more than 20,000
// descriptors here); answers how many it opened, then holds them until it is killed.
pid_t HoldIdleConnections(quint16 aPort, int aCount, int &aOpened)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(ready[0]);
        std::vector<std::unique_ptr<TLoadClient>> idle;
        const Clock::time_point deadline = Clock::now() + StepLimit;
        while (static_cast<int>(idle.size()) < aCount && Clock::now() < deadline) {
            auto connection = std::make_unique<TLoadClient>(aPort);
            if (!connection->Connected())
                break;
            idle.push_back(std::move(connection));
        }
        const int opened = static_cast<int>(idle.size());
        (void)!write(ready[1], &opened, sizeof opened);
        for (;;)
            pause();
    }
    ::close(ready[1]);
    if (pid < 0 || read(ready[0], &aOpened, sizeof aOpened) != sizeof aOpened)
        aOpened = 0;
    ::close(ready[0]);
    return pid;
}

// Step 2: idle connections pile up, then one more client with a session asks.
void IdleConnectionsAndAGoodClient(const TServerProcess &aServer, const QByteArray &aSession)
{
    constexpr int Holders = 2;
    int opened = 0;
    std::vector<pid_t> holders;
    for (int i = 0; i < Holders; ++i) {
        int count = 0;
        holders.push_back(HoldIdleConnections(aServer.Port, IdleConnections / Holders, count));
        opened += count;
    }
    const Clock::time_point start = Clock::now();
    TLoadClient good(aServer.Port);
    good.SetSession(aSession);
    const int status = good.Connected() ? good.Get(aServer.Base, "CurrentDateTime") : 0;
    std::printf("2. %d idle connections: the next good client answered %d in %.1f ms (server memory %ld kB)\n", opened,
                status, Milliseconds(Clock::now() - start), ResidentKb(aServer.Pid));
    for (const pid_t pid : holders) {
        kill(pid, SIGKILL);
        int ignored = 0;
        waitpid(pid, &ignored, 0);
    }
}

double MedianSessionRequest(server::Server &aServer, TLoadClient &aClient)
{
    std::vector<double> latencies;
    for (int i = 0; i < SampledRequests; ++i) {
        const Clock::time_point start = Clock::now();
        if (aClient.Get(aServer.config().basePath, "Connection") != 200)
            return -1;
        latencies.push_back(Milliseconds(Clock::now() - start));
    }
    return Percentile(latencies, 0.5);
}

// Step 3: the same request with 100 and with 300,000 sessions held.
void ManySessions(const QString &aDatabase)
{
    server::Server inProcess(BenchConfig(aDatabase));
    inProcess.addUser(Login, Password);
    inProcess.start();
    TLoadClient client(inProcess.port());
    client.SetCredentials(Login, Password);
    client.Get(inProcess.config().basePath, "Connection");
    server::SessionStore &sessions = inProcess.sessions();
    // Others' sessions, a few per user as workstations hold them.
    const auto fill = [&sessions](int aCount) {
        for (int i = sessions.size(); i < aCount; ++i)
            sessions.create(1000 + i / 50, QStringLiteral("u%1").arg(i / 50));
    };
    fill(100);
    MedianSessionRequest(inProcess, client); // warm-up
    const double few = MedianSessionRequest(inProcess, client);
    const Clock::time_point start = Clock::now();
    fill(LiveSessions);
    const double filled = Milliseconds(Clock::now() - start);
    const double many = MedianSessionRequest(inProcess, client);
    std::printf("3. session request median: %.3f ms with 100 sessions, %.3f ms with %d (x%.2f; %.0f ms to create "
                "them)\n",
                few, many, sessions.size(), many / few, filled);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    RaiseDescriptorLimit();
    const TServerProcess running =
        StartServerProcess(BenchConfig(folder.filePath(QStringLiteral("load.sqlite"))),
                           [](server::Server &aServer) { aServer.addUser(Login, Password); });
    if (running.Port == 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const bool stepOneOnly = argc > 1 && QByteArray(argv[1]) == "--step1";
    {
        const std::vector<std::unique_ptr<TLoadClient>> clients = ConcurrentClients(running, stepOneOnly);
        if (!stepOneOnly)
            IdleConnectionsAndAGoodClient(running, clients.front()->Session());
    }
    StopServerProcess(running);
    if (stepOneOnly)
        return 0;
    ManySessions(folder.filePath(QStringLiteral("sessions.sqlite")));
    return 0;
}
