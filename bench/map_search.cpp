// One place search on the road point's map: from LocalSearch until the page has run showSearch
// (read through the page's test hook once the frame has handed the page the script; also with the
// hook read over and over from the start, which adds the readings queued in the page), beside curl
// fetching the same geocoder address plus one runJavaScript of the same showSearch text, in
// interleaved rounds against the server stand-in on 127.0.0.1. Goal: at most 1.5 times the pair; the GUI thread's
// longest stall during our search is printed (goal: under 20 ms). Needs a display for the browser engine (xvfb-run) or
// runs on the headless platform.
#include "core/objects/BasicClasses.h"
#include "server/http/Server.h"
#include "territory/model/MapSettings.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/MapFrame.h"
#include "territory/widgets/MyGoogleMapFrame.h"
#include "ui/browser/EditorBrowserFactory.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/EditorBrowserRelay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// An odd count, so the element SpreadOf takes at index 9 / 2 = 4 is the true middle, with four
// values on either side.
constexpr int Rounds = 9;
// The same name as in the row main inserts into tt_places; change the two together.
const QString Place = QStringLiteral("Wieliczka");

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

// Runs the event loop until aDone or 30 s; false on the deadline.
bool Spin(const std::function<bool()> &aDone)
{
    // The condition is tested before the clock, so one that comes true late in a long event
    // handler still counts as done. An aDone that is already true returns without running any
    // events.
    QElapsedTimer timer;
    timer.start();
    while (!aDone()) {
        if (timer.elapsed() > 30000)
            return false;
        // Takes the events that are pending, for about 5 ms at most, and does not sleep when there
        // are none. The loop therefore notices the end of a wait quickly, at the price of keeping
        // a core busy.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// What a script yields in the page, waited for.
QVariant Evaluate(IEditorBrowser &aBrowser, const QString &aScript)
{
    // The answer arrives through a callback, so the event loop has to turn until it has run. The
    // separate flag is needed because a script may yield nothing, and an invalid QVariant would
    // look the same as no answer yet.
    QVariant result;
    bool done = false;
    aBrowser.RunJavaScript(aScript, [&](const QVariant &aValue) {
        result = aValue;
        done = true;
    });
    if (!Spin([&]() { return done; }))
        throw std::runtime_error("the page does not answer");
    return result;
}

// Counts the showSearch entries in the page's log, or gives 0 while the page has no log. The count
// goes on growing over the rounds, so a caller compares it with a reading taken before its own
// search.
int SearchesShown(IEditorBrowser &aBrowser)
{
    return Evaluate(aBrowser,
                    QStringLiteral(
                        "(window.__mapLog || []).filter(function (e) { return e.name === 'showSearch'; }).length"))
        .toInt();
}

// The GUI thread's longest gap between two turns of its loop while it is watched.
class TStallWatch
{
public:
    TStallWatch()
    {
        // A zero interval fires once per turn of the event loop, when the pending events are done,
        // so the time between two ticks is the length of one turn.
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this]() {
            const qint64 now = FClock.nsecsElapsed();
            FLongest = std::max(FLongest, now - FLast);
            FLast = now;
        });
    }
    void Start()
    {
        // The clock restarts together with FLast = 0, so the first gap runs from this call and
        // nothing is carried over from an earlier watch.
        FLongest = 0;
        FClock.start();
        FLast = 0;
        FTimer.start();
    }
    // Gives the longest gap in milliseconds: 12,500,000 ns becomes 12.5.
    double StopMs()
    {
        FTimer.stop();
        return FLongest / 1e6;
    }

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    // Time of the last tick, in nanoseconds since FClock was started.
    qint64 FLast = 0;
    qint64 FLongest = 0;
};

struct TSpread
{
    double median = 0, low = 0, high = 0;
};

// Sorts its own copy, so the caller's values stay in round order. The list must not be empty. With
// 9 values the median is the fifth; with the 18 stall readings index 9 is the tenth, the upper of
// the two middle ones.
TSpread SpreadOf(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return {aValues[aValues.size() / 2], aValues.front(), aValues.back()};
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so this has to come first. A
    // platform or display that is already set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt heeds this attribute only if it is set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    RegisterBasicClasses();
    RegisterTerritorialDivisionClasses();
    RegisterRoadPointClasses();

    server::ServerConfig config;
    server::Server serverStandIn(config);
    serverStandIn.database().query(QStringLiteral(
        "INSERT INTO tt_places (name, zip_code, latitude, longitude) VALUES ('Wieliczka', '32-020', 49.987, 20.065)"));
    serverStandIn.start();

    // The folder, the variable and the ini file are all in place before the window and the map
    // frame are created, so settings read from then on can find them.
    QTemporaryDir programFolder;
    qputenv("TESSARIA_PROGRAM_DIR", programFolder.path().toUtf8());
    QFile ini(programFolder.filePath(QStringLiteral("default.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    // arg() replaces both %1 marks, so pages and geocoding go to the same local server.
    ini.write(QStringLiteral("[Map]\r\nPageServer=%1\r\nGeocodeServer=%1\r\n").arg(serverStandIn.rootUrl()).toUtf8());
    // Closing flushes the buffered text to disk for whoever opens the file next.
    ini.close();

    // Declared outside the try block so that it outlives the window, which is created inside it.
    const std::unique_ptr<IEditorBrowserFactory> factory = NewEditorBrowserFactory([]() { return true; });
    SetEditorBrowserFactory(factory.get());
    int status = 0;
    try {
        auto window = std::make_unique<TfrmBaseEditor>();
        auto *frame = new TframeMap();
        window->UseBrowser = true;
        window->SetCEFWindowParentBase(1, frame->MyGoogleMapFrame()->CEFWindowParentFrame());
        TframeMyGoogleMap *mapFrame = frame->MyGoogleMapFrame();
        // The callbacks are set before Initialize and show, so no load event can come before its
        // handler. The 1 is the browser number used throughout this function.
        window->OnFirstPageLoad = [mapFrame]() { mapFrame->OnFirstPageLoad(1); };
        window->OnFirstMapLoaded = [mapFrame]() { mapFrame->OnFirstMapLoaded(1); };
        window->OnTilesLoaded = [frame]() { frame->MapTilesLoaded(); };
        window->OnLoadOK = [frame]() { frame->MapLoad(); };
        window->SetFrame(frame);
        const std::unique_ptr<TRoadPoint> point = Create<TRoadPoint>();
        window->SaveToDatabase = false;
        // No place: the page's own tiles-loaded events start no search of their own.
        window->Initialize(point.get(), false, TVariantArray{Variant(QString())});
        window->resize(900, 650);
        window->show();
        TframeMyGoogleMap *map = frame->MyGoogleMapFrame();
        // Both parts are needed: the next statement dereferences Browser(1), and a search makes
        // sense only once the map has loaded.
        if (!Spin([&]() { return map->MapLoaded() && window->BrowserRelay()->Browser(1); }))
            throw std::runtime_error("the map page did not load");
        IEditorBrowser &browser = *window->BrowserRelay()->Browser(1);

        // Taken from the frame's own settings, so that curl asks for the address those settings
        // give for this place.
        const QString url = map->Settings().GeocodeAddress(Place);
        QTemporaryDir work;
        const QString replyFile = work.filePath(QStringLiteral("reply.json"));
        TStallWatch stalls;
        std::vector<double> ours, polled, pair, curlOnly, longestStall;
        // Runs one search and returns its milliseconds; the longest stall goes into longestStall
        // as a side effect. The first reading of the log is itself a round trip to the page, so it
        // is made before both the stall watch and the timer start.
        const auto search = [&](bool aPollHook) {
            const int before = SearchesShown(browser);
            QElapsedTimer timer;
            stalls.Start();
            timer.start();
            // Noted before LocalSearch, so that a growing list shows that the frame has handed
            // over a new script.
            const qsizetype sent = map->SentScripts().size();
            map->LocalSearch(Place);
            if (aPollHook) {
                // Each turn sends a reading to the page and waits for its answer, so the time
                // includes those round trips.
                if (!Spin([&]() { return SearchesShown(browser) > before; }))
                    throw std::runtime_error("the search never reached the page");
            } else {
                // The hook's reading runs in the page after the showSearch handed to it before.
                if (!Spin([&]() { return map->SentScripts().size() > sent; }))
                    throw std::runtime_error("the search never reached the frame");
                // A script other than showSearch at the end of the list means that something else
                // was sent, and the round fails instead of timing the wrong thing. The single
                // reading that follows is part of the measured time.
                if (!map->SentScripts().last().startsWith(QLatin1String("showSearch(")) ||
                    SearchesShown(browser) <= before)
                    throw std::runtime_error("the search never reached the page");
            }
            const double elapsed = timer.nsecsElapsed() / 1e6;
            longestStall.push_back(stalls.StopMs());
            return elapsed;
        };
        const auto curlAndScript = [&]() {
            // The reply body goes to a file, so standard output holds only curl's own transfer
            // time. waitForFinished does not turn this thread's event loop, so the server has to
            // answer without it.
            QProcess curl;
            curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), replyFile,
                                                QStringLiteral("-w"), QStringLiteral("%{time_total}"), url});
            if (!curl.waitForFinished(30000) || curl.exitCode() != 0)
                throw std::runtime_error("curl failed");
            // curl reports seconds: 0.0123 becomes 12.3 ms. The cost of starting the process is
            // left out.
            const double transfer = curl.readAllStandardOutput().toDouble() * 1000;
            QFile reply(replyFile);
            if (!reply.open(QIODevice::ReadOnly))
                throw std::runtime_error("curl's reply is missing");
            const std::optional<QString> results = GeocodeResultsFromReply(reply.readAll());
            if (!results)
                throw std::runtime_error("curl's reply holds no results");
            // The timer starts only after the reply has been read and parsed, so it covers just
            // the script's round trip.
            QElapsedTimer timer;
            timer.start();
            Evaluate(browser, MapPageScript::ShowSearch(*results));
            curlOnly.push_back(transfer);
            return transfer + timer.nsecsElapsed() / 1e6;
        };
        // One unmeasured run of each side warms things up. Both also append to a list as a side
        // effect, hence the two clear() calls.
        search(false);
        longestStall.clear();
        curlAndScript();
        curlOnly.clear();
        // Taking turns within a round spreads a change in machine load over all three
        // measurements. longestStall gains two values per round, the other lists one.
        for (int round = 0; round < Rounds; ++round) {
            ours.push_back(search(false));
            pair.push_back(curlAndScript());
            polled.push_back(search(true));
        }
        const TSpread o = SpreadOf(ours), h = SpreadOf(polled), p = SpreadOf(pair), c = SpreadOf(curlOnly),
                      s = SpreadOf(longestStall);
        std::printf("place search, %d interleaved rounds; load average %s\n", Rounds, qPrintable(LoadAverage()));
        std::printf("LocalSearch until showSearch ran     median %7.2f ms  spread %7.2f-%7.2f ms\n", o.median, o.low,
                    o.high);
        std::printf("  the same, hook read over and over  median %7.2f ms  spread %7.2f-%7.2f ms\n", h.median, h.low,
                    h.high);
        std::printf("curl + one runJavaScript             median %7.2f ms  spread %7.2f-%7.2f ms\n", p.median, p.low,
                    p.high);
        std::printf("  of which curl's transfer           median %7.2f ms  spread %7.2f-%7.2f ms\n", c.median, c.low,
                    c.high);
        // With medians of 30 ms and 20 ms the ratio is 1.50, which just meets the goal.
        std::printf("ratio %.2f (goal: at most 1.5); with the hook read over and over %.2f\n", o.median / p.median,
                    h.median / p.median);
        std::printf("GUI thread's longest stall           median %7.2f ms  spread %7.2f-%7.2f ms (goal: under 20)\n",
                    s.median, s.low, s.high);
        // Left to the reverse order of declaration, point would be destroyed before the window
        // that was initialized with it; this takes the window down first.
        window.reset();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_map_search: %s\n", e.what());
        // Sets a status instead of returning, so that the factory is still unregistered below.
        status = 1;
    }
    // The global pointer is cleared before the unique_ptr destroys the factory it refers to.
    SetEditorBrowserFactory(nullptr);
    return status;
}
