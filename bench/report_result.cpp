// A generated report of 1,000 pages stored and opened again through the program's own calls, against
// the server stand-in over loopback: "SetReportResult" with the prepared pages as hexadecimal text in
// its JSON body (SaveReportResult, which reads the definition first), then "ReportResultPrintLayout"
// with the pages loaded and the first page drawn offscreen (LoadReportResultPages and the renderer).
// Beside them in the same run: curl sending the very same requests (taken from the server's
// journal), and the engine loading the same prepared pages and drawing the first page alone. Goals:
// storing within 1.5x of curl's transfer; opening within 1.5x of curl's transfer plus the engine
// alone; the peak resident size while storing and opening under 4x the prepared pages' size, shown
// with the server in this process and for the program's process alone (this program started again
// as a client of the bench's server). Five rounds, ours, curl and the engine in turn each round; medians with their
// spread.
#include "bench/BenchLogOn.h"
#include "bench/CurlReplay.h"
#include "bench/GeneratedReport.h"
#include "core/print/BasePrintManager.h"
#include "core/rest/ServerContext.h"
#include "platform/report/FrxRenderer.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/widgets/ReportActions.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReportDefs.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

constexpr int Rounds = 5;
constexpr int DefinitionId = 74;
const QString Login = QStringLiteral("admin");
const QString Password = QStringLiteral("tajne");

server::ServerConfig BenchConfig()
{
    server::ServerConfig config;
    config.journalEntries = 100;
    config.journalBodyBytes = 1024 * 1024 * 1024;
    return config;
}

// The first page drawn as the preview draws it, at the screen's 96 dots an inch.
void DrawFirstPage(const TfrxPreparedReport &aPages)
{
    const TfrxRenderer renderer(aPages);
    const QSizeF paper = renderer.PaperSize(0);
    QImage image(qRound(paper.width() * 96 / 25.4), qRound(paper.height() * 96 / 25.4), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.RenderPage(0, painter, false);
}

// The growth of the peak resident size over aStep, in MB: freed memory goes back to the system
// first, so that no step grows into another's leftovers.
double PeakGrowth(const std::function<void()> &aStep)
{
    malloc_trim(0);
    bench::ResetPeakMemory();
    const double before = bench::StatusMb("VmRSS:");
    aStep();
    return bench::StatusMb("VmHWM:") - before;
}

// The program's side alone, as it runs against a server elsewhere: this program started again as
// a client of the bench's server, storing and opening the same pages and telling its own peaks.
int RunClientAlone(const QString &aMethodUrl, int aPageCount)
{
    static_cast<void>(LogOnBenchClient(aMethodUrl, Login, Password));
    SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
    SetServerBaseURL(aMethodUrl);
    QByteArray pages = bench::GenerateListReport(aPageCount)->SaveToBytes();
    std::unique_ptr<TReportDef> definition = Create<TReportDef>();
    if (!definition->ReadFromDatabase(DefinitionId))
        return 1;
    int id = 0;
    const double store = PeakGrowth([&] { id = SaveReportResult(*definition, pages, 0, QStringLiteral("Lista")); });
    if (id <= 0)
        return 1;
    const double open = PeakGrowth([&] {
        TReportPrintManager manager;
        LoadReportResultPages(manager, id);
        DrawFirstPage(*manager.PreparedPages());
    });
    const double restOnly = PeakGrowth([&] {
        if (!TDBReportResultActions::GetReportResultPrintLayout(id, nullptr))
            throw std::runtime_error("the pages were not read");
    });
    std::printf("%f %f %f\n", store, open, restOnly);
    return 0;
}

void Line(const char *aWhat, const bench::TFigure &aFigure)
{
    std::printf("  %-58s %9.1f ms (spread %.1f..%.1f)\n", aWhat, aFigure.Median, aFigure.Min, aFigure.Max);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterReportDefClasses();
    RegisterReportResultClasses();
    if (argc > 3 && QByteArray(argv[1]) == "--client")
        return RunClientAlone(QString::fromUtf8(argv[2]), std::max(1, std::atoi(argv[3])));
    const int pageCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    server::Server srv(BenchConfig());
    const qint64 user = srv.addUser(Login, Password);
    server::grantPrivileges(srv.database(), user, {server::ReportGeneratorTag});
    server::putReportType(srv, 15, QStringLiteral("Wydruki mieszkańca"));
    server::putReportDef(srv, DefinitionId, 15, QStringLiteral("Lista klientów"), QString(), QStringLiteral("X"),
                         QByteArray("layout"));
    srv.start();
    const QString session = LogOnBenchClient(srv.methodUrl(), Login, Password);
    SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
    SetServerBaseURL(srv.methodUrl());

    const std::unique_ptr<TfrxPreparedReport> generated = bench::GenerateListReport(pageCount);
    const QByteArray pages = generated->SaveToBytes();
    const int pagesRead = generated->PageCount();
    const double pagesMb = pages.size() / 1048576.0;

    std::unique_ptr<TReportDef> definition = Create<TReportDef>();
    if (!definition->ReadFromDatabase(DefinitionId))
        throw std::runtime_error("the definition could not be read");

    int lastId = 0;
    const auto store = [&] {
        lastId = SaveReportResult(*definition, pages, 0, QStringLiteral("Lista klientów"));
        if (lastId <= 0)
            throw std::runtime_error("the report was not stored");
    };
    const auto open = [&] {
        TReportPrintManager manager;
        LoadReportResultPages(manager, lastId);
        if (!manager.PreparedPages() || manager.PreparedPages()->PageCount() != pagesRead)
            throw std::runtime_error("the stored pages did not come back whole");
        DrawFirstPage(*manager.PreparedPages());
    };
    const auto engineAlone = [&] {
        TfrxPreparedReport loaded;
        loaded.LoadFromBytes(pages);
        DrawFirstPage(loaded);
    };

    // The requests of one store and one open, for curl to send.
    srv.journal().clear();
    store();
    const std::vector<bench::TJournalRequest> stores = bench::JournalRequests(srv);
    srv.journal().clear();
    open();
    const std::vector<bench::TJournalRequest> opens = bench::JournalRequests(srv);

    std::vector<double> oursStore, curlStore, oursOpen, curlOpen, engine;
    for (int round = 0; round < Rounds; ++round) {
        srv.journal().clear();
        oursStore.push_back(bench::Ms(store));
        oursOpen.push_back(bench::Ms(open));
        curlStore.push_back(bench::CurlReplay(stores, session) * 1000);
        curlOpen.push_back(bench::CurlReplay(opens, session) * 1000);
        engine.push_back(bench::Ms(engineAlone));
    }

    // The growth of the peak resident size over each step, in a pass of its own. The server runs in
    // this process too (its share of a step, its journal's copy of the bodies among it, counts here);
    // the client started apart below shows the program's side alone. The engine alone shows what
    // the pages take loaded and drawn.
    srv.journal().clear();
    const double storePeak = PeakGrowth(store);
    const double openPeak = PeakGrowth(open);
    const double enginePeak = PeakGrowth(engineAlone);

    // Where our time goes, taken apart: the hexadecimal text of the pages, and the pages read back.
    std::unique_ptr<TReportResult> result = Create<TReportResult>();
    result->Report() = pages;
    std::vector<double> hexOut, layoutIn;
    for (int round = 0; round < Rounds; ++round) {
        hexOut.push_back(bench::Ms([&] { static_cast<void>(TDBReportResultActions::GetReportAsString(*result)); }));
        layoutIn.push_back(bench::Ms([&] {
            if (!TDBReportResultActions::GetReportResultPrintLayout(lastId, nullptr))
                throw std::runtime_error("the pages were not read");
        }));
    }
    // The client's own process beside this server.
    QProcess client;
    client.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--client"), srv.methodUrl(), QString::number(pageCount)});
    if (!client.waitForFinished(600000) || client.exitCode() != 0)
        throw std::runtime_error("the client alone failed: " + client.readAllStandardError().toStdString());
    const QList<QByteArray> clientPeaks = client.readAllStandardOutput().trimmed().split(' ');
    if (clientPeaks.size() != 3)
        throw std::runtime_error("the client alone told no peaks");
    const double clientStore = clientPeaks[0].toDouble();
    const double clientOpen = clientPeaks[1].toDouble();
    const double clientRest = clientPeaks[2].toDouble();
    srv.stop();

    const bench::TFigure storeOurs = bench::Figure(oursStore);
    const bench::TFigure storeCurl = bench::Figure(curlStore);
    const bench::TFigure openOurs = bench::Figure(oursOpen);
    const bench::TFigure openCurl = bench::Figure(curlOpen);
    const bench::TFigure engineFigure = bench::Figure(engine);
    std::printf("%d prepared pages, %.1f MB; %d interleaved rounds; load average %s\n", pagesRead, pagesMb, Rounds,
                bench::LoadAverage().constData());
    std::printf("store (%zu requests):\n", stores.size());
    Line("ours: SaveReportResult", storeOurs);
    Line("curl: the same requests", storeCurl);
    std::printf("  ratio %.2f (goal <= 1.50)\n", storeOurs.Median / storeCurl.Median);
    std::printf("open (%zu requests), first page drawn offscreen:\n", opens.size());
    Line("ours: LoadReportResultPages and the first page", openOurs);
    Line("curl: the same requests", openCurl);
    Line("engine alone: the pages loaded and the first page", engineFigure);
    std::printf("  ratio %.2f to curl plus the engine (goal <= 1.50)\n",
                openOurs.Median / (openCurl.Median + engineFigure.Median));
    std::printf("parts of ours:\n");
    Line("the pages as hexadecimal text (GetReportAsString)", bench::Figure(hexOut));
    Line("the pages read back (GetReportResultPrintLayout)", bench::Figure(layoutIn));
    std::printf("peak resident size over each step, above what it was before (goal < 4x the pages):\n"
                "  store %.1f MB (%.2fx), open %.1f MB (%.2fx); the engine alone loading and drawing %.1f MB "
                "(%.2fx)\n",
                storePeak, storePeak / pagesMb, openPeak, openPeak / pagesMb, enginePeak, enginePeak / pagesMb);
    std::printf("  the program's process alone, the server in another: store %.1f MB (%.2fx), open %.1f MB "
                "(%.2fx), of which the pages fetched and decoded (GetReportResultPrintLayout) %.1f MB (%.2fx)\n",
                clientStore, clientStore / pagesMb, clientOpen, clientOpen / pagesMb, clientRest, clientRest / pagesMb);
    return 0;
}
