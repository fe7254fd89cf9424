// Opening the device group editor with 300 document types and 500 reduction numbering entries:
// from the call (the window and frame built, the group's lists read and filled, the group's ticks
// set) to the frame's first painted frame on the offscreen screen, beside the very same server
// requests alone (taken from the server's journal of one opening and sent by the program's own
// HTTP client). Both sides are timed by the wall clock and interleaved round by round. Prints the
// editor's own work (the opening less its requests) against the requests; the goal is a ratio of at
// most 1.
#include "bench/FirstPaint.h"
#include "companies/model/BusPC.h"
#include "companies/model/BusPCGroup.h"
#include "companies/widgets/BusPCGroupEditor.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/config/XniFile.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "server/http/Server.h"
#include "server/methods/Devices.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionNumbering.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// An even count has no single middle value: the median used here is sorted element 20, the upper
// of the two middle ones.
constexpr int Rounds = 40;
constexpr int DocumentTypes = 300;
constexpr int NumberingEntries = 500;
const QString Login = QStringLiteral("urzednik");
const QString Password = QStringLiteral("tajne");

// One journal entry in the form RequestsOnce sends. The url holds only what follows the method
// URL's path.
struct TGroupRequest
{
    QByteArray verb;
    QString url;
    QString body;
};

// The journal has to hold one whole opening, bodies included, because its entries become the
// requests that are replayed.
server::ServerConfig GroupBenchConfig()
{
    server::ServerConfig config;
    config.journalEntries = 1000;
    config.journalBodyBytes = 4 * 1024 * 1024;
    config.passwordCost = 10;
    return config;
}

// Runs the server and the client side in one process. The constructor sets up the program's global
// state and the destructor takes it down again; in between, OpenOnce measures the editor, Journal
// turns what it asked into a list, and RequestsOnce sends that list without any editor.
class TGroupBench
{
public:
    // The order matters: the user comes first because its id is needed for the privileges and the
    // current user, the server's URL is written to the params file before InitializeGlobals is
    // given that folder, and the data module is created last, with the calls and the user in
    // place.
    TGroupBench() : Server(GroupBenchConfig())
    {
        const qint64 user = Server.addUser(Login, Password);
        server::grantPrivileges(Server.database(), user,
                                {server::DevicesTag, server::DeviceGroupsTag, server::ReductionsTag,
                                 server::ReductionNumberingTag, server::ResidentsTag});
        // Done before the start, so no request can meet a half-filled database.
        Seed();
        Server.start();
        TXniFile params(Dir.filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), Server.methodUrl());
        params.UpdateFile();
        InitializeGlobals(Dir.path(), Dir.path());
        SetServerBaseURL(Server.methodUrl());
        std::unique_ptr<TUser> current = Create<TUser>();
        current->SetId(static_cast<int>(user));
        current->SetLogin(Login);
        current->SetPassword(Password);
        SetCurrentUser(std::move(current));
        SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
        // Hands over a plain pointer while Calls keeps ownership, which is why the destructor
        // resets it to null before Calls is destroyed.
        SetDataModuleCalls(Calls.get());
        DataModule = std::make_unique<TdmMain>();
    }
    // Undoes the constructor in reverse: the data module goes while the calls, the globals and the
    // server still exist, and the server stops last.
    ~TGroupBench()
    {
        DataModule.reset();
        SetDataModuleCalls(nullptr);
        FinalizeGlobals();
        Server.stop();
    }

    void Seed()
    {
        server::Database &db = Server.database();
        // The recursive query counts from 1 to 300, giving the ids 5001 to 5300.
        db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                                " INSERT INTO basic_params (id, kind, tbl, name, description, created, modified)"
                                " SELECT 5000 + x, 9, '[dbo].[PLAN_DriverDocumentActionType]', 'Dokument ' || x,"
                                " 'Opis dokumentu ' || x, 0, 0 FROM n"),
                 {DocumentTypes});
        // One more row under the fixed id 32, which the group's configuration refers to. OR
        // REPLACE copes with a row that already has this id. It is the reason OpenOnce expects
        // DocumentTypes + 1.
        db.query(QStringLiteral("INSERT OR REPLACE INTO basic_params (id, kind, tbl, name, description, created,"
                                " modified) VALUES (32, 9, '[dbo].[PLAN_DriverDocumentActionType]', 'zdjęcie', '',"
                                " 0, 0)"));
        db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10)"
                                " INSERT INTO fare_price_reduction_groups (id, name) SELECT 100 + x, 'Grupa ' || x"
                                " FROM n"));
        // Ids 10001 to 10500. The group is 101 + x % 10, which stays within the ten groups 101 to
        // 110 made above: x = 9 gives 110, x = 10 gives 101.
        db.query(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                                " INSERT INTO fare_price_reductions (id, name, valid_from, group_id)"
                                " SELECT 10000 + x, 'Ulga ' || x, '2020-01-01T00:00:00', 101 + x % 10 FROM n"),
                 {NumberingEntries});
        // Numbers the reductions 1 to 500 and spreads them over the card orders 1 to 50, so ten
        // share each order: id 10001 gets number 1 and order 2. The condition leaves out
        // reductions with lower ids.
        db.query(
            QStringLiteral("INSERT INTO fare_price_reduction_numbering (reduction_id, reduction_number, card_order)"
                           " SELECT id, id - 10000, 1 + (id % 50) FROM fare_price_reductions WHERE id > 10000"));
        // The documents and reductions listed here are ids inserted above, so the editor has
        // matching rows for its ticks.
        db.query(QStringLiteral(
            "INSERT INTO bus_pc_groups (ID, Name, Configuration) VALUES (1, 'Kontrolerzy',"
            " '{\"BusTicketControl\":true,\"Documents\":[32,5001,5100],\"Reductions\":[10001,10250]}')"));
    }

    // Builds everything anew on each call and returns seconds, which main turns into milliseconds.
    // The group is declared before the window and so outlives it, as the window is given only a
    // plain pointer to it.
    double OpenOnce()
    {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<TBusPCGroup> group = Create<TBusPCGroup>();
        group->SetdmMain(DataModule.get());
        if (!group->ReadFromDatabase(1))
            throw std::runtime_error("the group was not read");
        TfrmBaseEditor window;
        auto *frame = new TframeBusPCgroupEditor;
        window.SetFrame(frame);
        frame->SetdmMain(DataModule.get());
        window.SetCaption(QStringLiteral("Edycja..."));
        window.SetTitle(QStringLiteral("Uprawnienia urządzeń"));
        window.Initialize(group.get(), false, {}, nullptr);
        bench::ShowUntilPainted(window, *frame);
        // Taken before the lists are checked, so the search and the counting are not part of the
        // figure.
        const double seconds = timer.nsecsElapsed() / 1e9;
        const auto *documents = frame->findChild<QTreeWidget *>(QStringLiteral("lvDocumentTypes"));
        const auto *reductions = frame->findChild<QTreeWidget *>(QStringLiteral("lvReductions"));
        // Guards the measurement: an editor that painted before its lists were filled would look
        // fast. It expects 300 + 1 document types and 500 reductions, and a list not found by name
        // counts as unfilled.
        if (!documents || documents->topLevelItemCount() != DocumentTypes + 1 || !reductions ||
            reductions->topLevelItemCount() != NumberingEntries)
            throw std::runtime_error("the editor's lists were not filled");
        return seconds;
    }

    // Returns all requests since the journal was last cleared, in its order. With a path of
    // "/a/b/", the target "/a/b/X" becomes "X"; a target outside that path throws, because the
    // client could not replay it.
    std::vector<TGroupRequest> Journal()
    {
        std::vector<TGroupRequest> requests;
        const QString prefix = QUrl(Server.methodUrl()).path();
        for (const server::JournalEntry &entry : Server.journal().entries()) {
            const QString target = QString::fromUtf8(entry.target);
            if (!target.startsWith(prefix))
                throw std::runtime_error("a request outside the method URL");
            requests.push_back({entry.verb, target.mid(prefix.size()), QString::fromUtf8(entry.body)});
        }
        return requests;
    }

    // Sends the requests one after another through a single client, whose creation is timed too. A
    // POST goes through Update with its body and any other verb through Get. An empty answer
    // throws, so failed requests do not pass as quick ones.
    double RequestsOnce(const std::vector<TGroupRequest> &aRequests) const
    {
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
        for (const TGroupRequest &request : aRequests) {
            const QString answer =
                request.verb == "POST" ? client->Update(request.url, request.body) : client->Get(request.url);
            if (answer.isEmpty())
                throw std::runtime_error("no answer for " + request.url.toStdString());
        }
        return timer.nsecsElapsed() / 1e9;
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, outlasts
    // the server and the data module.
    QTemporaryDir Dir;
    server::Server Server;
    std::unique_ptr<IDataModuleCalls> Calls = NewDataModuleCalls();
    std::unique_ptr<TdmMain> DataModule;
};

// The spread is the distance between the quartiles: with 40 values, sorted element 30 less element
// 10, so a few outliers do not widen it. The vector is taken by value, which leaves the caller's
// in round order, and it must not be empty.
std::pair<double, double> MedianAndSpread(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return {aValues[aValues.size() / 2], aValues[aValues.size() * 3 / 4] - aValues[aValues.size() / 4]};
}

// Returns the first number of the line, or -1 when the file cannot be opened.
double GroupLoadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').first().toDouble() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    // A platform already set in the environment is kept. The choice has to be made before the
    // QApplication exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Both registrations come before the bench object, whose constructor already creates a TUser.
    RegisterBusPCClasses();
    RegisterUsersClasses();
    try {
        TGroupBench bench;
        {
            // Shows a throwaway label first, so the process's one-time cost for its first painted
            // window does not land on the editor.
            QLabel label(QStringLiteral("Uprawnienia"));
            bench::ShowUntilPainted(label, label);
        }
        // A warm-up whose time is dropped. Clearing the journal afterwards removes its requests,
        // so the next opening alone supplies the list and requests made only the first time stay
        // out of it.
        bench.OpenOnce();
        bench.Server.journal().clear();
        bench.OpenOnce();
        // Copied before the rounds begin, because their openings and replays reach the same
        // server.
        const std::vector<TGroupRequest> requests = bench.Journal();
        std::vector<double> opens;
        std::vector<double> alone;
        std::vector<double> own;
        for (int round = 0; round < Rounds; ++round) {
            opens.push_back(bench.OpenOnce() * 1000);
            alone.push_back(bench.RequestsOnce(requests) * 1000);
            // Pairs the two figures of the same round: 30 ms for the opening and 20 ms for the
            // requests give 10 / 20 = 0.5. When noise makes the requests the slower side, the
            // result is held at 0.
            own.push_back(std::max(0.0, opens.back() - alone.back()) / alone.back());
        }
        const auto [open, openSpread] = MedianAndSpread(opens);
        const auto [served, servedSpread] = MedianAndSpread(alone);
        const auto [ratio, ratioSpread] = MedianAndSpread(own);
        std::printf("%d document types, %d numbering entries; median of %d interleaved rounds; load average %.2f\n",
                    DocumentTypes, NumberingEntries, Rounds, GroupLoadAverage());
        std::printf("open the group editor (call to first paint)  requests %2zu  %8.3f ms  (spread %.3f)\n",
                    requests.size(), open, openSpread);
        std::printf("the same server requests alone                          %8.3f ms  (spread %.3f)\n", served,
                    servedSpread);
        // The milliseconds are the difference of two medians, while the ratio is the median of the
        // per-round ratios, so dividing the printed times need not give exactly the printed ratio.
        std::printf("the editor's own work                                   %8.3f ms  ratio to the requests %5.2f"
                    " (spread %.2f, goal <= 1.00)\n",
                    std::max(0.0, open - served), ratio, ratioSpread);
    } catch (const std::exception &error) {
        // Exceptions thrown while setting up, opening or replaying end here, and the exit code 1
        // tells a failed run from a slow one.
        std::fprintf(stderr, "bench_device_group_editor: %s\n", error.what());
        return 1;
    }
    return 0;
}
