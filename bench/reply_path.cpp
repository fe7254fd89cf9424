// The real path of a large list: 100,000 residents asked of the project's server on loopback, from
// the request to an open data set through the program's REST client (HTTP, the reply's bytes, the
// packet's Base64 text found in them, decoded into the data set), beside libcurl fetching the very
// same reply plus the packet decode alone (the Base64 text, taken out beforehand, into a data
// set). The two run in turn, each timed in wall time after a warm-up; both data sets are checked
// to be the same. Goal: the program's path within 1.5x of the reference. For comparison the
// reply's old reading is timed too: the reply made text, a JSON document, "FData" as a string.
// The same two sides then run once more against the server's reply recorded and served from
// memory by a small loopback server of this program's own, which takes the server's time (the
// query, the packet, its text) out of both sides and leaves the clients' own work.
//
// Usage: bench_reply_path [database file] [rows]; the database is the list benchmarks' one
// (generated on the first run, reused afterwards).
#include "bench/ResidentsDatabase.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/http/CurlLibrary.h"
#include "platform/http/HttpSession.h"
#include "server/methods/ResidentsAndCompanies.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

template <class F> double WallMs(F aWork)
{
    const auto started = Clock::now();
    aWork();
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// The middle half of the values (lower to upper quartile), as "low-high".
std::string Spread(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f-%.2f", aValues[aValues.size() / 4], aValues[(3 * aValues.size()) / 4]);
    return text;
}

// One recorded reply served from memory on loopback: every request on every connection gets the
// same answer, read off as soon as its body has arrived, over kept-alive connections.
class TRecordedServer
{
public:
    explicit TRecordedServer(const QByteArray &aBody)
        : FResponse("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                    QByteArray::number(aBody.size()) + "\r\n\r\n" + aBody)
    {
        FListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (FListener < 0 || bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(FListener, 8) != 0 || getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("the recorded reply's server could not listen");
        FPort = ntohs(address.sin_port);
        FAccepting = std::thread([this] { Accept(); });
    }
    ~TRecordedServer()
    {
        shutdown(FListener, SHUT_RDWR);
        FAccepting.join();
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            for (const int connection : FConnections)
                shutdown(connection, SHUT_RDWR);
        }
        for (std::thread &serving : FServing)
            serving.join();
        for (const int connection : FConnections)
            close(connection);
        close(FListener);
    }
    TRecordedServer(const TRecordedServer &) = delete;
    TRecordedServer &operator=(const TRecordedServer &) = delete;

    // aUrl with this server's port in place of its own.
    QString Url(const QString &aUrl) const
    {
        QUrl url(aUrl);
        url.setPort(FPort);
        return url.toString();
    }

private:
    void Accept()
    {
        for (;;) {
            const int connection = accept(FListener, nullptr, nullptr);
            if (connection < 0)
                return;
            const int on = 1;
            setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            const std::lock_guard<std::mutex> lock(FMutex);
            FConnections.push_back(connection);
            FServing.emplace_back([this, connection] { Serve(connection); });
        }
    }

    void Serve(int aConnection) const
    {
        std::string received;
        char buffer[16384];
        for (;;) {
            const size_t headerEnd = received.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string head = received.substr(0, headerEnd);
                std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
                const size_t field = head.find("content-length:");
                const size_t bodyLength = field == std::string::npos ? 0 : std::stoul(head.substr(field + 15));
                if (received.size() >= headerEnd + 4 + bodyLength) {
                    received.erase(0, headerEnd + 4 + bodyLength);
                    const char *data = FResponse.constData();
                    qsizetype left = FResponse.size();
                    while (left > 0) {
                        const ssize_t sent = send(aConnection, data, static_cast<size_t>(left), MSG_NOSIGNAL);
                        if (sent <= 0)
                            return;
                        data += sent;
                        left -= sent;
                    }
                    continue;
                }
            }
            const ssize_t count = recv(aConnection, buffer, sizeof buffer, 0);
            if (count <= 0)
                return;
            received.append(buffer, static_cast<size_t>(count));
        }
    }

    QByteArray FResponse;
    int FListener = -1;
    quint16 FPort = 0;
    std::thread FAccepting;
    std::mutex FMutex;
    std::vector<int> FConnections;
    std::vector<std::thread> FServing;
};

size_t Append(char *aData, size_t aSize, size_t aCount, void *aUser)
{
    static_cast<QByteArray *>(aUser)->append(aData, static_cast<qsizetype>(aSize * aCount));
    return aSize * aCount;
}

// libcurl on its own: one handle kept for its connection, the same POST with the same credentials.
class TCurlFetch
{
public:
    TCurlFetch(const QString &aUrl, const QByteArray &aBody)
        : FUrl(aUrl.toUtf8()), FBody(aBody), FUserPassword((bench::Login + u':' + bench::Password).toUtf8())
    {
        FEasy = Curl().easy_init();
        FHeaders = Curl().slist_append(FHeaders, "Content-Type: text/plain;charset=UTF-8");
        FHeaders = Curl().slist_append(FHeaders, "Accept: application/json");
        FHeaders = Curl().slist_append(FHeaders, "Expect:");
    }
    ~TCurlFetch()
    {
        Curl().slist_free_all(FHeaders);
        Curl().easy_cleanup(FEasy);
    }
    TCurlFetch(const TCurlFetch &) = delete;
    TCurlFetch &operator=(const TCurlFetch &) = delete;

    QByteArray Fetch()
    {
        QByteArray reply;
        reply.reserve(FLastSize);
        Curl().easy_setopt(FEasy, CURLOPT_URL, FUrl.constData());
        Curl().easy_setopt(FEasy, CURLOPT_PROXY, "");
        Curl().easy_setopt(FEasy, CURLOPT_USERPWD, FUserPassword.constData());
        Curl().easy_setopt(FEasy, CURLOPT_HTTPHEADER, FHeaders);
        Curl().easy_setopt(FEasy, CURLOPT_POSTFIELDS, FBody.constData());
        Curl().easy_setopt(FEasy, CURLOPT_POSTFIELDSIZE, static_cast<long>(FBody.size()));
        Curl().easy_setopt(FEasy, CURLOPT_WRITEFUNCTION, Append);
        Curl().easy_setopt(FEasy, CURLOPT_WRITEDATA, &reply);
        long status = 0;
        const CURLcode code = Curl().easy_perform(FEasy);
        Curl().easy_getinfo(FEasy, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK || status != 200)
            throw std::runtime_error("libcurl's request failed: " + std::string(Curl().easy_strerror(code)) +
                                     ", HTTP status " + std::to_string(status) + ": " + reply.left(300).toStdString());
        FLastSize = reply.size();
        return reply;
    }

private:
    QByteArray FUrl;
    QByteArray FBody;
    QByteArray FUserPassword;
    CURL *FEasy = nullptr;
    curl_slist *FHeaders = nullptr;
    qsizetype FLastSize = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::DefaultResidentsFile();
    const int rows = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
    constexpr int Rounds = 9;
    try {
        server::ServerConfig config;
        config.databaseFile = file;
        config.passwordCost = 10;
        // The list's query runs as long as it takes: the reply's way is measured, not the budget.
        config.listQueryBudgetMs = 0;
        server::Server server(config);
        server::registerResidentsAndCompanies(server);
        bench::GenerateResidents(server.database());
        bench::EnsureUser(server);
        server.start();

        SetSessionPragma(QString());
        TObjectFromJSON client(server.methodUrl(), bench::Login, bench::Password);
        const QString params =
            QStringLiteral("@rowfrom=1|@rowto=%1|@sortby=LastName|@filter=|@search=|@PersonType_ID=60").arg(rows);
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("params"), params},
                                      {QStringLiteral("schemaname"), QStringLiteral("dbo")},
                                      {QStringLiteral("stroredprocname"), bench::ResidentsProcedure}})
                .toJson(QJsonDocument::Compact);
        TCurlFetch curl(server.methodUrl() + QStringLiteral("GetDataSet"), body);

        // The program's path: request to open data set.
        const auto programPath = [&] {
            const std::unique_ptr<TDatasetSimpleObj> reply =
                client.updateGetDataSet(QStringLiteral("dbo"), bench::ResidentsProcedure, params);
            if (!reply)
                throw std::runtime_error("the server refused the program's request");
            auto dataSet = std::make_unique<TClientDataSet>();
            reply->ToClientDataSet(*dataSet);
            return dataSet;
        };
        // The reference's packet text, taken out of libcurl's reply beforehand.
        const QByteArray firstReply = curl.Fetch();
        const QJsonValue element = ResultElement(QString::fromUtf8(firstReply)).value_or(QJsonValue());
        const std::unique_ptr<TDatasetSimpleObj> transfer = TDatasetSimpleObj::FromJson(element);
        if (!transfer)
            throw std::runtime_error("libcurl's reply holds no data set");
        const QByteArray packetText = transfer->Data().toLatin1();
        const auto decodeAlone = [&] {
            auto dataSet = std::make_unique<TClientDataSet>();
            dataSet->LoadFromBase64(QByteArrayView(packetText));
            return dataSet;
        };
        // The old reading of the same reply: text, document, "FData" as a string.
        const auto oldReading = [&](const QByteArray &aReply) {
            const std::optional<QJsonValue> value = ResultElement(QString::fromUtf8(aReply));
            TClientDataSet dataSet;
            TDatasetSimpleObj::FromJson(value.value_or(QJsonValue()))->ToClientDataSet(dataSet);
        };

        // Warm-up, and the same rows both ways (checked outside the clock).
        {
            const std::unique_ptr<TClientDataSet> ours = programPath();
            const std::unique_ptr<TClientDataSet> theirs = decodeAlone();
            if (ours->RecordCount() != rows || theirs->RecordCount() != rows)
                throw std::runtime_error("a data set has another row count");
            if (ours->SaveToBytes() != theirs->SaveToBytes())
                throw std::runtime_error("the program's data set differs from the reference's");
        }
        std::vector<double> programMs, fetchMs, decodeMs, referenceMs, ratios, oldMs;
        for (int round = 0; round < Rounds; ++round) {
            std::unique_ptr<TClientDataSet> opened;
            programMs.push_back(WallMs([&] { opened = programPath(); }));
            if (opened->RecordCount() != rows)
                throw std::runtime_error("the program's data set has another row count");
            opened.reset();
            QByteArray reply;
            fetchMs.push_back(WallMs([&] { reply = curl.Fetch(); }));
            decodeMs.push_back(WallMs([&] { opened = decodeAlone(); }));
            opened.reset();
            referenceMs.push_back(fetchMs.back() + decodeMs.back());
            ratios.push_back(programMs.back() / referenceMs.back());
            oldMs.push_back(WallMs([&] { oldReading(reply); }));
        }
        std::printf("%d residents, reply %.1f MB, %d rounds in turn, wall time\n", rows, firstReply.size() / 1e6,
                    Rounds);
        std::printf("  %-52s median %8.1f ms\n", "program: request to open data set", Median(programMs));
        std::printf("  %-52s median %8.1f ms\n", "reference: libcurl fetching the reply", Median(fetchMs));
        std::printf("  %-52s median %8.1f ms\n", "reference: the packet decode alone", Median(decodeMs));
        std::printf("  %-52s median %8.1f ms\n", "reference: fetch + decode", Median(referenceMs));
        std::printf("  %-52s median %8.1f ms\n", "(the reply's old reading: text, document, string)", Median(oldMs));
        std::printf("  program / reference: median of pairs x%.2f (middle half %s), ratio of medians x%.2f "
                    "(goal <= 1.5)\n",
                    Median(ratios), Spread(ratios).c_str(), Median(programMs) / Median(referenceMs));

        // The same two sides against the reply recorded and served from memory: the clients alone.
        {
            const TRecordedServer recorded(firstReply);
            TObjectFromJSON recordedClient(recorded.Url(server.methodUrl()), bench::Login, bench::Password);
            TCurlFetch recordedCurl(recorded.Url(server.methodUrl()) + QStringLiteral("GetDataSet"), body);
            const auto recordedPath = [&] {
                const std::unique_ptr<TDatasetSimpleObj> reply =
                    recordedClient.updateGetDataSet(QStringLiteral("dbo"), bench::ResidentsProcedure, params);
                if (!reply)
                    throw std::runtime_error("the program did not take the recorded reply");
                auto dataSet = std::make_unique<TClientDataSet>();
                reply->ToClientDataSet(*dataSet);
                return dataSet;
            };
            if (recordedCurl.Fetch() != firstReply)
                throw std::runtime_error("libcurl got another reply from the recorded one");
            if (recordedPath()->SaveToBytes() != decodeAlone()->SaveToBytes())
                throw std::runtime_error("the program's data set from the recorded reply differs from the reference's");
            std::vector<double> ours, fetch, decode, reference, pairs;
            for (int round = 0; round < Rounds; ++round) {
                std::unique_ptr<TClientDataSet> opened;
                ours.push_back(WallMs([&] { opened = recordedPath(); }));
                if (opened->RecordCount() != rows)
                    throw std::runtime_error("the program's data set has another row count");
                opened.reset();
                fetch.push_back(WallMs([&] { static_cast<void>(recordedCurl.Fetch()); }));
                decode.push_back(WallMs([&] { opened = decodeAlone(); }));
                opened.reset();
                reference.push_back(fetch.back() + decode.back());
                pairs.push_back(ours.back() / reference.back());
            }
            std::printf("the reply recorded and served from memory (the server's time out of both sides):\n");
            std::printf("  %-52s median %8.1f ms\n", "program: request to open data set", Median(ours));
            std::printf("  %-52s median %8.1f ms\n", "reference: libcurl fetching the reply", Median(fetch));
            std::printf("  %-52s median %8.1f ms\n", "reference: the packet decode alone", Median(decode));
            std::printf("  program / reference: median of pairs x%.2f (middle half %s), ratio of medians x%.2f "
                        "(goal <= 1.5)\n",
                        Median(pairs), Spread(pairs).c_str(), Median(ours) / Median(reference));
        }
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_reply_path: %s\n", error.what());
        return 1;
    }
    return 0;
}
