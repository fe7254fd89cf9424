// REST round trips against the server stand-in over loopback, each beside the curl command-line
// tool fetching the same URLs in the same run: 1,000 sequential GetObject calls (curl: one
// process, one kept-alive connection) and one 100,000-row data-set reply (request sent to body
// in memory), plus the end-to-end time from the request to an open client data set.
#include "bench/BenchLogOn.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"

#include <QCoreApplication>

#include <stdexcept>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

namespace {

// One benchmark iteration makes all of these calls, so a printed time of 250 ms means 0.25 ms a
// call.
constexpr int RoundTrips = 1000;
constexpr int LargeRows = 100000;
const QString Login = QStringLiteral("jan");
const QString Password = QStringLiteral("tajne");

// Sets the scene once for all the benchmarks: the user and the ready-made large reply are in place
// before the server starts, and the log-on comes last because it needs both the user and the
// running server.
struct TBenchServer
{
    TBenchServer()
    {
        Server.addUser(Login, Password);
        server::ResultTable table;
        table.columns = {{"ID", server::FieldKind::Integer},     {"NAME", server::FieldKind::String, 40},
                         {"CARDNO", server::FieldKind::Int64},   {"CREATED", server::FieldKind::DateTime},
                         {"ACTIVE", server::FieldKind::Boolean}, {"RATE", server::FieldKind::Float}};
        table.rows.reserve(LargeRows);
        for (qint64 i = 0; i < LargeRows; ++i) {
            // Values follow the order of the columns. Row i = 3 gets ID 4, a name ending in 3,
            // CARDNO 1000000000003 (too large for 32 bits, hence Int64), the fixed date, ACTIVE 1
            // and RATE 1.5.
            table.rows.append(server::SqlRow{i + 1, QStringLiteral("Kowalski-Żółć %1").arg(i),
                                             qint64(1000000000000) + i, QStringLiteral("2024-02-29 13:45:10.250"),
                                             i % 2, 0.5 * static_cast<double>(i)});
        }
        // Serialised once here, so that building the JSON falls into no benchmark's time; its
        // length also serves to detect short replies and to work out the throughput.
        LargeReply = QJsonDocument(QJsonObject{{"result", QJsonArray{server::dataSetObject(table, true)}}})
                         .toJson(QJsonDocument::Compact);
        server::Fault big = server::Fault::respond("GET", "GetDataSet/dbo/BIG", 200, "OK", LargeReply);
        big.times = -1;
        Server.faults().add(big);
        Server.start();
        // Saved with FId 0 but read back as id 1, so the GetObject benchmarks rely on the store
        // giving its first person that number.
        Server.objects().save(QStringLiteral("Person.TPerson"),
                              QJsonDocument::fromJson(R"({"FId":0,"fStringProperties":["Jan","Kowalski"]})").object(),
                              Server.nowMs());
        // One session for both clients, so that neither pays for logging on.
        Session = LogOnBenchClient(Server.methodUrl(), Login, Password);
    }
    ~TBenchServer() { Server.stop(); }

    // Runs curl over a config file of "url"/"output" pairs in one process; answers the sum of
    // curl's own transfer times (without the start of the process).
    double Curl(const QStringList &aUrls) const
    {
        QTemporaryFile config;
        config.open();
        // Each URL needs an output line of its own: a body without one would go to standard
        // output, among the times summed below.
        for (const QString &url : aUrls)
            config.write("url = \"" + url.toUtf8() + "\"\noutput = /dev/null\n");
        // curl opens the file by name, so whatever still sits in Qt's buffer has to reach it
        // before the process starts.
        config.flush();
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("--http1.1"), QStringLiteral("-H"),
                    QStringLiteral("Pragma: ") + Session, QStringLiteral("-w"), QStringLiteral("%{time_total}\\n"),
                    QStringLiteral("-K"), config.fileName()});
        // The wait also fails when curl could not be started or runs past two minutes; qFatal then
        // aborts the whole run.
        if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
            qFatal("curl failed");
        double seconds = 0;
        // curl ends each time with a line break, so the split leaves an empty last piece to pass
        // over; times of 0.25 and 0.5 add up to 0.75 s.
        for (const QByteArray &line : curl.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                seconds += line.toDouble();
        }
        return seconds;
    }

    server::Server Server;
    QByteArray LargeReply;
    QString Session;
};

TBenchServer &Bench()
{
    static TBenchServer bench;
    return bench;
}

QString ObjectUrl()
{
    return Bench().Server.methodUrl() + QStringLiteral("GetObject/Person.TPerson/1");
}

QString LargeUrl()
{
    return Bench().Server.methodUrl() + QStringLiteral("GetDataSet/dbo/BIG/");
}

void BM_GetObject1000_Ours(benchmark::State &state)
{
    // Made before the loop, so that constructing the client is not timed.
    TObjectFromJSON client(Bench().Server.methodUrl(), Login, Password);
    for (auto _ : state) {
        for (int i = 0; i < RoundTrips; ++i)
            benchmark::DoNotOptimize(client.GetObject(QStringLiteral("Person.TPerson"), 1));
    }
}
BENCHMARK(BM_GetObject1000_Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GetObject1000_Curl(benchmark::State &state)
{
    QStringList urls;
    for (int i = 0; i < RoundTrips; ++i)
        urls.append(ObjectUrl());
    for (auto _ : state)
        state.SetIterationTime(Bench().Curl(urls));
}
// curl's own transfer times; the process start is left out, in its favour.
BENCHMARK(BM_GetObject1000_Curl)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

void BM_LargeTransfer_Ours(benchmark::State &state)
{
    TObjectFromJSON client(Bench().Server.methodUrl(), Login, Password);
    for (auto _ : state) {
        const QString body = client.IdHttp()->Get(LargeUrl());
        if (body.size() < Bench().LargeReply.size())
            state.SkipWithError("short reply");
    }
    state.SetBytesProcessed(state.iterations() * Bench().LargeReply.size());
}
BENCHMARK(BM_LargeTransfer_Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LargeTransfer_Curl(benchmark::State &state)
{
    // Each iteration starts a new curl, so its time includes opening a connection, a cost that the
    // 1,000-call run spreads over its URLs.
    for (auto _ : state)
        state.SetIterationTime(Bench().Curl({LargeUrl()}));
    state.SetBytesProcessed(state.iterations() * Bench().LargeReply.size());
}
BENCHMARK(BM_LargeTransfer_Curl)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

void BM_LargeDataSet_EndToEnd(benchmark::State &state)
{
    TObjectFromJSON client(Bench().Server.methodUrl(), Login, Password);
    for (auto _ : state) {
        // Reply and data set are made and destroyed within the iteration, so the time covers the
        // request, reading the reply, filling the data set and freeing both.
        std::unique_ptr<TDatasetSimpleObj> reply = client.GetDataSet(QStringLiteral("dbo"), QStringLiteral("BIG"), {});
        TClientDataSet dataSet;
        reply->ToClientDataSet(dataSet);
        if (dataSet.RecordCount() != LargeRows)
            state.SkipWithError("wrong record count");
    }
}
BENCHMARK(BM_LargeDataSet_EndToEnd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the shared server now, once the application object exists, rather than inside
    // whichever benchmark runs first.
    Bench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
