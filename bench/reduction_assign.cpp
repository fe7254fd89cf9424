// "PLAN_DriverFarePriceReduction_SetUpdate" for a group of 10,000 residents on the project's server,
// called over its socket by the program's REST client, beside the very same statements run
// straight through the sqlite3 library on a copy of the same database, the two sides in turn: the
// assignment (10,000 entitlements added), the update of the holders' period (10,000 updated) and
// the removal (10,000 removed). After each step both databases must hold the same entitlements.
#include "bench/BenchLogOn.h"
#include "bench/DirectSqlite.h"
#include "core/rest/ObjectFromJSON.h"
#include "server/http/Server.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionAssignment.h"
#include "server/methods/ResidentsAndCompanies.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

// A temporary database is seeded through the server's own functions and copied before the server
// starts, so both sides begin from the same rows. Each run goes through three steps; for each one
// the client's call is timed first, then the statements built from the same parameter text are
// timed on the copy. The steps depend on one another, and the removal brings both databases back
// to where the next run can assign again. A wrong count or a difference between the stores throws,
// which ends the program with exit code 1.
constexpr int GroupMembers = 10000;
constexpr int OtherResidents = 5000;
constexpr qint64 Reduction = 10;
constexpr qint64 Group = 1;
constexpr int Runs = 7;
const QString Login = QStringLiteral("ulgi");
const QString Password = QStringLiteral("Haslo-123");
const QString Function = QStringLiteral("PLAN_DriverFarePriceReduction_SetUpdate");

void Seed(server::Server &aServer)
{
    server::Database &db = aServer.database();
    server::putFarePriceReduction(aServer, Reduction, QStringLiteral("Ulga komunikacyjna"), QDate(2020, 1, 1));
    server::putPersonGroup(aServer, Group, QStringLiteral("Seniorzy"));
    server::Transaction together(db);
    // Only the first 10,000 of the 15,000 residents join the group, so a call that ignored the
    // group would give another count. For i = 100 the birth date is 1980-05-17 and the number
    // "800517" + "0100" + "7". Days stop at 28, so each date exists in its month.
    for (int i = 1; i <= GroupMembers + OtherResidents; ++i) {
        const QDate birth(1940 + i % 60, 1 + i % 12, 1 + i % 28);
        const QString pesel = birth.toString(QStringLiteral("yyMMdd")) +
                              QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')) + QLatin1Char('7');
        db.query(QStringLiteral("INSERT INTO persons (id, first_name, last_name, person_type_id, pesel)"
                                " VALUES (?1, 'Jan', 'Nowak', 60, ?2)"),
                 {qint64(i), pesel});
        if (i <= GroupMembers)
            db.query(QStringLiteral("INSERT INTO person_group_x_driver (Driver_ID, PersonGroup_ID) VALUES (?1, ?2)"),
                     {qint64(i), Group});
    }
    together.commit();
    const qint64 user = aServer.addUser(Login, Password);
    server::grantPrivileges(db, user, {server::ResidentsTag, server::ReductionsTag});
}

// The entitlements of the reduction as "person:from:description" texts, in person order.
QStringList Stored(const server::SqlResult &aRows)
{
    QStringList texts;
    // The rows keep the order of the query, so two lists are equal only if the same residents hold
    // the same entitlements.
    for (const server::SqlRow &row : aRows.Rows)
        texts << server::toText(row.value(0)) + QLatin1Char(':') + server::toText(row.value(1)) + QLatin1Char(':') +
                     server::toText(row.value(2));
    return texts;
}

// The 10 in the text must stay equal to the constant Reduction. Ordering by resident makes the
// lists from the two databases comparable entry by entry.
const QString StoredQuery = QStringLiteral("SELECT Driver_ID, ValidFrom, Description FROM driver_fare_price_reductions"
                                           " WHERE FarePriceReduction_ID = 10 ORDER BY Driver_ID");

QString ParamText(int aOperation, int aUpdateOld, const QString &aFrom)
{
    // Each arg call fills the lowest marker still open, so the calls follow the numbers %1 to %5
    // and not the order of the function's parameters. The date goes in before %4 and %5 are filled
    // and must not contain such a marker itself.
    return QStringLiteral(
               "@operation=%1\r\n@gender=0\r\n@age=0\r\n@ageFrom=\r\n@ageTo=\r\n@FarePriceReduction_ID=%2\r\n"
               "@ValidFrom=%3\r\n@ValidTo=\r\n@Description=zbiorowo\r\n@updateOld=%4\r\n"
               "@PersonGroup_Id=%5\r\n@FarePriceReduction_ID_Has=0\r\n@FarePriceReduction_ID_NoHas=0")
        .arg(aOperation)
        .arg(Reduction)
        .arg(aFrom)
        .arg(aUpdateOld)
        .arg(Group);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        // Declared before the server, so it is destroyed after it and the database files are
        // removed last.
        QTemporaryDir folder;
        const QString serverFile = folder.filePath(QStringLiteral("server.sqlite"));
        const QString copyFile = folder.filePath(QStringLiteral("direct.sqlite"));
        server::ServerConfig config;
        config.databaseFile = serverFile;
        config.passwordCost = 10;
        server::Server server(config);
        server::registerResidentsAndCompanies(server);
        Seed(server);
        // Moves everything from the write-ahead log into the main database file. Only that file is
        // copied, so rows still in the log would be missing from the copy.
        server.database().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (!QFile::copy(serverFile, copyFile))
            throw std::runtime_error("cannot copy the database");
        server.start();
        LogOnBenchClient(server.methodUrl(), Login, Password);
        TObjectFromJSON client(server.methodUrl(), Login, Password);
        const bench::TDirect direct(copyFile, true);

        // The update needs the entitlements that the assignment added, and the removal uses the
        // start date that the update set. Reordering the steps or changing one date alone would
        // upset the expected counts.
        const struct
        {
            const char *Name;
            int Operation;
            int UpdateOld;
            const char *From;
        } steps[] = {
            {"assign (10,000 added)", 0, 0, "2027-01-01 00:00:00"},
            {"update (10,000 updated)", 0, 1, "2027-02-01 00:00:00"},
            {"remove (10,000 removed)", 1, 1, "2027-02-01 00:00:00"},
        };
        std::printf("%d residents, %d of them in the group; median of %d runs, the sides in turn\n\n",
                    GroupMembers + OtherResidents, GroupMembers, Runs);
        std::printf("%-26s %12s %12s %8s\n", "step", "server ms", "sqlite3 ms", "ratio");
        std::vector<std::vector<double>> serverTimes(3), directTimes(3);
        for (int run = 0; run < Runs; ++run) {
            for (int s = 0; s < 3; ++s) {
                const QString params = ParamText(steps[s].Operation, steps[s].UpdateOld, QLatin1String(steps[s].From));
                // The clock starts after the parameter text is built and covers the request, the
                // server's work and the answer.
                auto started = bench::Clock::now();
                const QString answer = client.StoredFunc(QStringLiteral("dbo"), Function, params);
                serverTimes[s].push_back(
                    std::chrono::duration<double, std::milli>(bench::Clock::now() - started).count());
                // The answer is the number of entitlements as text, so each of the three steps
                // must return "10000".
                if (answer != QString::number(GroupMembers))
                    throw std::runtime_error("the server answered " + answer.toStdString());

                const QDateTime now = QDateTime::currentDateTime();
                // The statements are prepared outside the timed part, which leaves only their
                // execution to be measured on this side.
                const QList<server::SqlFragment> statements = server::reductionAssignmentStatements(
                    server::parseParamText(params), now.date().toString(QStringLiteral("yyyy-MM-dd")),
                    now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
                started = bench::Clock::now();
                std::size_t touched = 0;
                // Takes the write lock at once and puts all the statements of the step into one
                // transaction, so the measured time includes a single commit.
                direct.Run({QStringLiteral("BEGIN IMMEDIATE"), {}});
                for (const server::SqlFragment &statement : statements)
                    touched += direct.Run(statement).size();
                direct.Run({QStringLiteral("COMMIT"), {}});
                directTimes[s].push_back(
                    std::chrono::duration<double, std::milli>(bench::Clock::now() - started).count());
                // The sum of the rows returned by the statements must equal the size of the group,
                // the same check as on the server's answer.
                if (touched != static_cast<std::size_t>(GroupMembers))
                    throw std::runtime_error("sqlite3 touched another number of entitlements");

                // Both stores alike (the stamps of the rows aside).
                server::Database copy(copyFile);
                if (Stored(server.database().query(StoredQuery)) != Stored(copy.query(StoredQuery)))
                    throw std::runtime_error("the server and sqlite3 stored other entitlements");
            }
        }
        for (int s = 0; s < 3; ++s) {
            // With seven runs, index 7 / 2 = 3 is the fourth of the sorted times, the median.
            // Sorting each side separately means that the two medians may come from different
            // runs.
            std::sort(serverTimes[s].begin(), serverTimes[s].end());
            std::sort(directTimes[s].begin(), directTimes[s].end());
            const double viaServer = serverTimes[s][Runs / 2];
            const double viaSqlite = directTimes[s][Runs / 2];
            // The ratio is server over sqlite3: 60 ms against 40 ms prints as 1.50x.
            std::printf("%-26s %12.2f %12.2f %7.2fx\n", steps[s].Name, viaServer, viaSqlite, viaServer / viaSqlite);
        }
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_reduction_assign: %s\n", error.what());
        return 1;
    }
    return 0;
}
