// The month marks of ride designations against the server stand-in over loopback, each beside
// libcurl sending the very same requests in the same run (taken from the server's journal,
// interleaved round by round, each side timed by the same wall clock around its whole work):
// - ReadDesignations for the 12 months of a year, 200 designations at once (goal: at most 1.3x
//   curl), with the server's own evaluation time per request (the procedure called in-process);
// - one month change of the calendar frame: the month's days with the winter breaks of the 16
//   provinces, the marks of 20 designations and the colouring (goal: the frame's own work, its
//   time less curl's, within 1x curl's).
// Prints medians with quartiles and the load average.
#include "bench/BenchLogOn.h"
#include "bench/CurlReplay.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/config/XniFile.h"
#include "core/rest/ServerContext.h"
#include "core/users/Users.h"
#include "server/http/Server.h"
#include "server/lists/ParamText.h"
#include "server/methods/Calendar.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/model/CalendarDates.h"
#include "territory/widgets/calendar/CalendarFrame.h"
#include "territory/widgets/calendar/InfoCalendar.h"
#include "platform/datetime/LocalZone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// With 20 rounds SpreadOf reports the sorted values at indices 5, 10 and 15.
constexpr int Rounds = 20;
constexpr int Designations = 200;
// The frame is given the first 20 of the seeded ids, not designations of its own.
constexpr int FrameDesignations = 20;
const QString Login = QStringLiteral("kalendarz");
const QString Password = QStringLiteral("tajne");

// Milliseconds, while every sample in this program is kept in seconds.
struct TSpread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

// Sorts its own copy and picks elements by index without interpolation; an empty vector would have
// nothing to pick, so at least one round must have been timed.
TSpread SpreadOf(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return {aValues[aValues.size() / 2] * 1000, aValues[aValues.size() / 4] * 1000,
            aValues[aValues.size() * 3 / 4] * 1000};
}

// The goal is printed as given and never compared with the ratio, which is the median of ours over
// the median of curl's.
void Report(const char *aWhat, const std::vector<double> &aOurs, const std::vector<double> &aCurl, size_t aRequests,
            const char *aGoal)
{
    const TSpread ours = SpreadOf(aOurs);
    const TSpread curl = SpreadOf(aCurl);
    std::printf("%-44s requests %3zu  ours %8.2f ms [%.2f-%.2f]  curl %8.2f ms [%.2f-%.2f]  ratio %5.2f  %s\n", aWhat,
                aRequests, ours.median, ours.low, ours.high, curl.median, curl.low, curl.high,
                ours.median / curl.median, aGoal);
}

// 200 designations of every kind of rule, each with two versions and a period.
QStringList SeedDesignations(server::Server &aServer)
{
    server::Database &db = aServer.database();
    // One transaction for all the rows spares SQLite a commit per insert. If an insert throws,
    // commit is not reached.
    server::Transaction together(db);
    QStringList ids;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < Designations; ++i) {
        const qint64 id = db.insert(QStringLiteral("INSERT INTO tt_ride_designations (designation_type, tag, name,"
                                                   " has_code) VALUES (3, ?1, ?2, 1)"),
                                    {QString::number(i), QStringLiteral("Oznaczenie %1").arg(i)});
        // The versions start on 1 January and 1 July (version * 6 + 1 gives 1 and 7). Monday to
        // Friday are always set, while the other flags follow the divisors of i, so the rules mix:
        // i = 12 has Saturday and Sunday but no Holiday. SchoolDay and OddDayOfMonth get a default
        // SqlValue instead of 0 when they do not apply.
        for (int version = 0; version < 2; ++version)
            db.query(QStringLiteral("INSERT INTO tt_ride_designation_codes (ride_designation_id, valid_from,"
                                    " include_school, \"Monday\", \"Tuesday\", \"Wednesday\", \"Thursday\", \"Friday\","
                                    " \"Saturday\", \"Sunday\", \"Holiday\", \"SchoolDay\", \"OddDayOfMonth\")"
                                    " VALUES (?1, ?2, ?3, 1, 1, 1, 1, 1, ?4, ?5, ?6, ?7, ?8)"),
                     {id, QDate(today.year(), version * 6 + 1, 1).toString(Qt::ISODate), qint64(i % 2),
                      qint64(i % 3 == 0), qint64(i % 4 == 0), qint64(i % 5 == 0),
                      i % 7 == 0 ? server::SqlValue(qint64(1)) : server::SqlValue(),
                      i % 11 == 0 ? server::SqlValue(qint64(1)) : server::SqlValue()});
        // The period runs from the 3rd to the 9th of month i % 12 + 1, so i = 14 gets 3 to 9 March
        // and the periods spread over the whole year.
        const qint64 period = db.insert(QStringLiteral("INSERT INTO tt_ride_designation_periods (valid_from, valid_to)"
                                                       " VALUES (?1, ?2)"),
                                        {QDate(today.year(), i % 12 + 1, 3).toString(Qt::ISODate),
                                         QDate(today.year(), i % 12 + 1, 9).toString(Qt::ISODate)});
        db.query(QStringLiteral("INSERT INTO tt_ride_designation_period_links (ride_designation_id, period_id,"
                                " is_starting, always_valid) VALUES (?1, ?2, ?3, 0)"),
                 {id, period, qint64(i % 2)});
        ids.append(QString::number(id));
    }
    together.commit();
    return ids;
}

// Keeps the first three fields of the file, the averages over 1, 5 and 15 minutes, and falls back
// to "?" where it cannot be opened.
QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

} // namespace

int main(int argc, char **argv)
{
    // As the program starts: the local zone read once for the whole run.
    ReadLocalZoneOnce();
    // Qt chooses its platform plugin when QApplication is constructed, so this has to come first;
    // the frame then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterCalendarAndSymbolClasses();
    RegisterUsersClasses();
    QTemporaryDir dir;
    server::ServerConfig config;
    config.journalEntries = 1000;
    config.journalBodyBytes = 4 * 1024 * 1024;
    server::Server serverStandIn(config);
    const qint64 user = serverStandIn.addUser(Login, Password);
    const QStringList ids = SeedDesignations(serverStandIn);
    serverStandIn.start();
    const QString session = LogOnBenchClient(serverStandIn.methodUrl(), Login, Password);
    // The file with the server's address is written before InitializeGlobals is given the same
    // directory.
    TXniFile params(dir.filePath(QStringLiteral("params.xni")), XniFileKey());
    params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), serverStandIn.methodUrl());
    params.UpdateFile();
    InitializeGlobals(dir.path(), dir.path());
    SetServerBaseURL(serverStandIn.methodUrl());
    std::unique_ptr<TUser> current = Create<TUser>();
    current->SetId(static_cast<int>(user));
    current->SetLogin(Login);
    current->SetPassword(Password);
    SetCurrentUser(std::move(current));
    SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
    // Created once the globals, the address and the user are set; both measurements below read
    // through it.
    auto dataModule = std::make_unique<TdmMain>();
    const int year = QDate::currentDate().year();
    const QString all = ids.join(QLatin1Char(','));

    // 1. twelve months of 200 designations
    const auto readYear = [&] {
        TCalendarDates dates;
        QElapsedTimer timer;
        timer.start();
        int marked = 0;
        for (int month = 1; month <= 12; ++month) {
            dates.ReadDesignations(year, month, all, -1, QString(), dataModule.get());
            for (int d = 0; d < dates.Count(); ++d)
                marked += dates.Item(d).Checked() == Variant(true) ? 1 : 0;
        }
        if (marked == 0)
            throw std::runtime_error("no day was marked");
        return timer.nsecsElapsed() / 1e9;
    };
    // A warm-up first; the journal is then cleared so that it holds one year's requests and no
    // others.
    readYear();
    serverStandIn.journal().clear();
    readYear();
    const std::vector<bench::TJournalRequest> yearRequests = bench::JournalRequests(serverStandIn);
    std::vector<double> oursYear, curlYear;
    for (int round = 0; round < Rounds; ++round) {
        oursYear.push_back(readYear());
        curlYear.push_back(bench::CurlReplay(yearRequests, session));
    }
    // The server's own evaluation of one month's request, in-process.
    std::vector<double> evaluation;
    // The handler is called directly, so this time contains no HTTP, no network and no reading by
    // the client.
    const server::ProcHandler marks =
        serverStandIn.procedures().handler(QStringLiteral("TT_RideDesignationDateGetForMultipleDesignations"));
    for (int round = 0; round < Rounds; ++round) {
        // Twenty rounds take months 1 to 12 and then 1 to 8 again.
        const int month = round % 12 + 1;
        const QDate first(year, month, 1);
        // The parameters are parsed before the timer starts. The range ends on the month's last
        // day, found by going a month forward and a day back, so a leap year's February ends on
        // the 29th.
        const server::ProcCall call{
            QStringLiteral("dbo"), QStringLiteral("TT_RideDesignationDateGetForMultipleDesignations"),
            server::parseParamText(
                QStringLiteral("@DateFromStr=%1 00:00:00.000\r\n@DateToStr=%2 23:59:59.997\r\n"
                               "@DesignationsID=%3\r\n@Province_ID=\r\n@JsonParams=")
                    .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate), all)),
            serverStandIn.database()};
        QElapsedTimer timer;
        timer.start();
        static_cast<void>(marks(call));
        evaluation.push_back(timer.nsecsElapsed() / 1e9);
    }

    // 2. one month change of the frame: 20 designations
    TframeCalendar frame;
    frame.resize(360, 300);
    // The data module is set before Prepare, which is asked for a date in January.
    frame.SetDmMain(dataModule.get());
    frame.Prepare(ids.mid(0, FrameDesignations).join(QLatin1Char(',')), -1, std::nullopt, std::nullopt, 0,
                  QDate(year, 1, 15), QString());
    // Every call moves the calendar on from where the last one left it. The timer stops when
    // NextMonth returns, and no event loop runs here, so work left for later events is not
    // counted.
    const auto changeMonth = [&] {
        QElapsedTimer timer;
        timer.start();
        frame.Calendar()->NextMonth();
        return timer.nsecsElapsed() / 1e9;
    };
    // Drops what Prepare requested, leaving only the requests of one month change. Curl repeats
    // that same change in each round while the frame goes on to further months.
    serverStandIn.journal().clear();
    changeMonth();
    const std::vector<bench::TJournalRequest> monthRequests = bench::JournalRequests(serverStandIn);
    std::vector<double> oursMonth, curlMonth, ownWork;
    for (int round = 0; round < Rounds; ++round) {
        const double ours = changeMonth();
        const double curl = bench::CurlReplay(monthRequests, session);
        oursMonth.push_back(ours);
        curlMonth.push_back(curl);
        // The difference is taken within a round, where both sides ran under much the same load.
        // It is held at zero: 12 ms against 9 gives 3, but 8 against 9 gives 0.
        ownWork.push_back(std::max(0.0, ours - curl));
    }

    std::printf("Median and quartiles of %d interleaved rounds each; load average %s.\n", Rounds,
                qPrintable(LoadAverage()));
    Report("ReadDesignations: 12 months x 200 designations", oursYear, curlYear, yearRequests.size(), "(goal <= 1.30)");
    const TSpread eval = SpreadOf(evaluation);
    std::printf("%-44s server evaluation per request %.2f ms [%.2f-%.2f]\n", "", eval.median, eval.low, eval.high);
    Report("frame month change: 16 provinces, 20 marks", oursMonth, curlMonth, monthRequests.size(), "");
    // The factor printed is the median of the per-round differences over curl's median, not the
    // difference of the two medians.
    const TSpread own = SpreadOf(ownWork);
    std::printf("%-44s the frame's own work %.2f ms [%.2f-%.2f], %.2fx curl (goal <= 1.00)\n", "", own.median, own.low,
                own.high, own.median / SpreadOf(curlMonth).median);
    // Released before the globals it was created after, and while the server is still running.
    dataModule.reset();
    FinalizeGlobals();
    serverStandIn.stop();
    return 0;
}
