// Whether one user's load holds up the others, measured in one run by a load generator of its own
// (every part bounded in count and time) against the server in a process of its own, on a
// database file as the demo keeps it. Prints a clerk's read latency (a resident's record) idle and
//  (a) while ten users change their passwords (a password hash each, twice per change);
//  (b) while another user runs a list with a valid but costly 10 KB filter, again and again;
//  (c) while 1,100 connections from another address trickle their request heads;
// each against the idle figure; then
//  (d) the administrator's log-ons while another client on the same address fails one log-on a
//      second;
//  (e) eight logged-on users' reads, idle and while 32 clients fail log-ons (half with logins
//      that exist, half with ones that do not), one after another;
//  (f) the server's resident memory while 16 users each upload 100 MB at once;
//  (g) the server's peak resident memory while eight users without the privilege post a 250 MB
//      body to a method each, and four users post one past what the method can need.
#include "bench/LoadClient.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/UserAccounts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
constexpr int Readers = 8;
constexpr int FailingClients = 32;
constexpr int Uploaders = 16;
constexpr qint64 UploadBytes = 100ll * 1024 * 1024;
constexpr int UnprivilegedPosters = 8;

QString UploaderLogin(int aIndex)
{
    return QStringLiteral("wysylka%1").arg(aIndex);
}

// Users who hold no privilege at all.
QString UnprivilegedLogin(int aIndex)
{
    return QStringLiteral("bezprawa%1").arg(aIndex);
}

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
    for (int i = 0; i < std::max(Readers, Uploaders); ++i)
        server::addDemoUser(aServer, UploaderLogin(i), ChangingPassword, UploaderLogin(i), {server::ResidentsTag});
    for (int i = 0; i < UnprivilegedPosters; ++i)
        server::addDemoUser(aServer, UnprivilegedLogin(i), ChangingPassword, UnprivilegedLogin(i), {});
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

// The resident memory of a process (kB).
qint64 ResidentKb(pid_t aPid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(aPid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Eight users read a resident each, every few milliseconds, while aLoad runs on its threads.
template <typename Load> std::vector<double> ReadersUnderLoad(const TServerProcess &aServer, int aThreads, Load aLoad)
{
    // The readers have logged on before the load starts.
    std::vector<std::unique_ptr<TLoadClient>> clients;
    for (int r = 0; r < Readers; ++r) {
        clients.push_back(std::make_unique<TLoadClient>(aServer.Port));
        clients.back()->SetCredentials(UploaderLogin(r), ChangingPassword);
        (void)clients.back()->Get(aServer.Base, "Connection");
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> loads;
    for (int i = 0; i < aThreads; ++i)
        loads.emplace_back([&, i]() { aLoad(i, stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<std::vector<double>> each(Readers);
    std::vector<std::thread> readers;
    for (int r = 0; r < Readers; ++r)
        readers.emplace_back([&, r]() {
            TLoadClient &reader = *clients[static_cast<size_t>(r)];
            const Clock::time_point end = Clock::now() + Sampling;
            while (Clock::now() < end) {
                const Clock::time_point start = Clock::now();
                const int status = reader.Get(aServer.Base, "GetObject/Person.TPerson/1");
                each[static_cast<size_t>(r)].push_back(status == 200 ? Milliseconds(Clock::now() - start) : 1e6);
                std::this_thread::sleep_for(SampleGap);
            }
        });
    for (std::thread &reader : readers)
        reader.join();
    stop = true;
    for (std::thread &load : loads)
        load.join();
    std::vector<double> all;
    for (const std::vector<double> &one : each)
        all.insert(all.end(), one.begin(), one.end());
    return all;
}

// Sends one upload of aBytes as a multipart form, written a megabyte at a time; the status.
int Upload(const TServerProcess &aServer, int aIndex, qint64 aBytes)
{
    // Logged on first; the reply may take a while after 100 MB.
    TLoadClient client(aServer.Port);
    client.SetCredentials(UploaderLogin(aIndex), ChangingPassword);
    if (client.Get(aServer.Base, "Connection") != 200)
        return 0;
    timeval patience{120, 0};
    setsockopt(client.Socket(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const QByteArray guid =
        QStringLiteral("{0A1B2C3D-0000-4000-8000-%1}").arg(aIndex, 12, 10, QLatin1Char('0')).toLatin1();
    const QByteArray head =
        "--XyZ\r\nContent-Disposition: form-data; name=\"GUID\"\r\n\r\n" + guid +
        "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"FileName\"; filename=\"a.bin\"\r\n\r\n";
    const QByteArray tail = "\r\n--XyZ--\r\n";
    const QByteArray request = "POST " + aServer.Base +
                               "THttpTessaria/UploadFile HTTP/1.1\r\nHost: x\r\nPragma: " + client.Session() +
                               "\r\nContent-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: " +
                               QByteArray::number(head.size() + aBytes + tail.size()) + "\r\n\r\n" + head;
    const auto sendAll = [&client](const char *aData, qint64 aSize) {
        while (aSize > 0) {
            const ssize_t sent = ::send(client.Socket(), aData, static_cast<size_t>(aSize), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            aData += sent;
            aSize -= sent;
        }
        return true;
    };
    if (!sendAll(request.constData(), request.size()))
        return 0;
    const QByteArray piece(1024 * 1024, 'u');
    for (qint64 left = aBytes; left > 0; left -= piece.size())
        if (!sendAll(piece.constData(), std::min<qint64>(left, piece.size())))
            return 0;
    if (!sendAll(tail.constData(), tail.size()))
        return 0;
    char answer[64] = {};
    const ssize_t got = ::recv(client.Socket(), answer, sizeof answer - 1, 0);
    return got > 12 ? QByteArray(answer + 9, 3).toInt() : 0;
}

// Posts the head of a body of aBytes to aMethod as aLogin, then the body for as long as the server
// takes it; the status of the reply and the megabytes the server took.
std::pair<int, qint64> PostLargeBody(const TServerProcess &aServer, const QString &aLogin, const QByteArray &aMethod,
                                     qint64 aBytes)
{
    TLoadClient client(aServer.Port);
    client.SetCredentials(aLogin, ChangingPassword);
    if (client.Get(aServer.Base, "Connection") != 200)
        return {0, 0};
    timeval patience{10, 0};
    setsockopt(client.Socket(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    setsockopt(client.Socket(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    const QByteArray head = "POST " + aServer.Base + "THttpTessaria/" + aMethod +
                            " HTTP/1.1\r\nHost: x\r\nPragma: " + client.Session() +
                            "\r\nContent-Length: " + QByteArray::number(aBytes) + "\r\n\r\n";
    if (::send(client.Socket(), head.constData(), static_cast<size_t>(head.size()), MSG_NOSIGNAL) != head.size())
        return {0, 0};
    const QByteArray piece(1024 * 1024, 'b');
    qint64 taken = 0;
    for (ssize_t sent = 0; taken < aBytes; taken += sent) {
        sent = ::send(client.Socket(), piece.constData(), static_cast<size_t>(piece.size()), MSG_NOSIGNAL);
        if (sent <= 0)
            break;
    }
    char answer[64] = {};
    const ssize_t got = ::recv(client.Socket(), answer, sizeof answer - 1, 0);
    return {got > 12 ? QByteArray(answer + 9, 3).toInt() : 0, taken / (1024 * 1024)};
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
    config.attachmentsDirectory = folder.filePath(QStringLiteral("attachments"));
    QDir().mkpath(config.attachmentsDirectory);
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

    // (e) Eight logged-on users read, idle and while 32 clients fail log-ons one after another.
    const std::vector<double> readersIdle = ReadersUnderLoad(running, 0, [](int, const std::atomic<bool> &) {});
    const double readersIdleMedian = Percentile(readersIdle, 0.5);
    Print("(e) eight users read, idle", readersIdle, readersIdleMedian, {});
    std::atomic<int> failed{0};
    std::atomic<int> busy{0};
    const std::vector<double> guessing =
        ReadersUnderLoad(running, FailingClients, [&](int aIndex, const std::atomic<bool> &aStop) {
            for (int n = 0; !aStop; ++n) {
                TLoadClient wrong(running.Port);
                // Half guess the passwords of logins that exist, half logins that do not.
                wrong.SetCredentials(aIndex % 2 == 0 ? ChangerLogin(aIndex % PasswordChangers)
                                                     : QStringLiteral("gosc%1-%2").arg(aIndex).arg(n),
                                     QStringLiteral("zle-haslo"));
                const int status = wrong.Get(running.Base, "Connection");
                if (status == 503)
                    ++busy;
                else if (status != 200)
                    ++failed;
            }
        });
    Print("(e) eight users read while 32 clients fail log-ons", guessing, readersIdleMedian,
          QStringLiteral("%1 log-ons failed, %2 answered 503").arg(failed.load()).arg(busy.load()));

    // (f) Sixteen users upload 100 MB each at once: the server's resident memory.
    const qint64 before = ResidentKb(running.Pid);
    std::atomic<qint64> peak{before};
    std::atomic<bool> uploading{true};
    std::thread watch([&]() {
        while (uploading) {
            peak = std::max(peak.load(), ResidentKb(running.Pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::atomic<int> stored{0};
    const Clock::time_point uploadStart = Clock::now();
    {
        std::vector<std::thread> uploads;
        for (int i = 0; i < Uploaders; ++i)
            uploads.emplace_back([&, i]() {
                if (Upload(running, i, UploadBytes) == 200)
                    ++stored;
            });
        for (std::thread &upload : uploads)
            upload.join();
    }
    const double uploadMs = Milliseconds(Clock::now() - uploadStart);
    uploading = false;
    watch.join();
    std::printf("(f) %d of %d parallel 100 MB uploads stored in %.0f ms; the server's resident memory %.1f MB before,"
                " %.1f MB at its peak (growth %.1f MB)\n",
                stored.load(), Uploaders, uploadMs, before / 1024.0, peak.load() / 1024.0,
                (peak.load() - before) / 1024.0);

    // (g) Eight users without the privilege post 250 MB to a method each, and four users with it
    // post 250 MB to a method whose objects are far smaller, all at once.
    const qint64 gateBefore = ResidentKb(running.Pid);
    std::atomic<qint64> gatePeak{gateBefore};
    std::atomic<bool> posting{true};
    std::thread gateWatch([&]() {
        while (posting) {
            gatePeak = std::max(gatePeak.load(), ResidentKb(running.Pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::atomic<int> forbidden{0};
    std::atomic<int> tooLarge{0};
    std::atomic<qint64> takenMb{0};
    {
        std::vector<std::thread> posts;
        for (int i = 0; i < UnprivilegedPosters + 4; ++i)
            posts.emplace_back([&, i]() {
                const bool privileged = i >= UnprivilegedPosters;
                const auto [status, taken] =
                    PostLargeBody(running, privileged ? UploaderLogin(i) : UnprivilegedLogin(i),
                                  privileged ? "SetPerson" : "SetObject/Users.TUser", 250ll * 1000 * 1000);
                takenMb += taken;
                if (status == 403)
                    ++forbidden;
                if (status == 413)
                    ++tooLarge;
            });
        for (std::thread &post : posts)
            post.join();
    }
    posting = false;
    gateWatch.join();
    std::printf("(g) 8 posts of 250 MB without the privilege answered 403: %d; 4 past the method's bound answered 413:"
                " %d; the server took %lld MB of the 3000 MB before it answered; its resident memory %.1f MB before,"
                " %.1f MB at its peak\n",
                forbidden.load(), tooLarge.load(), static_cast<long long>(takenMb.load()), gateBefore / 1024.0,
                gatePeak.load() / 1024.0);
    StopServerProcess(running);
    return 0;
}
