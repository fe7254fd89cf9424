// A resident read with its lists and saved with one changed entitlement, against the server
// stand-in over loopback, each beside libcurl sending the very same requests in the same run (taken
// from the server's journal of our own call, interleaved round by round, each side timed by the
// same wall clock: our call whole, curl's replay whole, over a connection each keeps between
// calls). Before timing, curl's answers are compared with what our client receives for the same
// requests. The person: 10 documents, 5 card assignments, 5 entitlements, 3 group memberships.
// Prints both ratios beside the goal of 1.3.
#include "bench/BenchLogOn.h"
#include "bench/CurlReplay.h"
#include "bench/FilledPerson.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "platform/http/HttpSession.h"
#include "residents/model/Person.h"
#include "residents/model/PersonObjectFromJSON.h"
#include "residents/model/PersonReduction.h"
#include "server/http/Server.h"
#include "server/methods/BasicParams.h"
#include "server/methods/CardOffice.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "platform/datetime/LocalZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Rounds = 100;
constexpr qint64 PersonId = 7;
const QString Login = QStringLiteral("urzednik");
const QString Password = QStringLiteral("tajne");

using Request = bench::TJournalRequest;

// The journal keeps the requests of one read and the save's body whole.
server::ServerConfig BenchConfig()
{
    server::ServerConfig config;
    config.journalEntries = 1000;
    config.journalBodyBytes = 4 * 1024 * 1024;
    return config;
}

class TBench
{
public:
    TBench() : Server(BenchConfig())
    {
        const qint64 user = Server.addUser(Login, Password);
        server::grantPrivileges(Server.database(), user, {server::ResidentsTag});
        server::registerResidentsAndCompanies(Server);
        Seed();
        Server.start();
        Session = LogOnBenchClient(Server.methodUrl(), Login, Password);
        SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
        SetServerBaseURL(Server.methodUrl());
    }
    ~TBench() { Server.stop(); }

    void Seed() { bench::SeedFilledPerson(Server, PersonId); }

    // The requests the server received since the journal was cleared.
    std::vector<Request> Journal() { return bench::JournalRequests(Server); }

    // libcurl sending the requests over one kept-alive connection; the answers go to files of aDir
    // when given. Answers the wall time of the replay (s).
    double Curl(const std::vector<Request> &aRequests, const QString &aDir = {}) const
    {
        return bench::CurlReplay(aRequests, Session, aDir);
    }

    // What our HTTP client receives for the same requests, beside curl's answers.
    void CompareAnswers(const std::vector<Request> &aRequests) const
    {
        QTemporaryDir dir;
        Curl(aRequests, dir.path());
        TObjectFromJSON client(Server.methodUrl(), Login, Password);
        for (size_t i = 0; i < aRequests.size(); ++i) {
            const Request &request = aRequests[i];
            const QString url = request.url.mid(Server.methodUrl().size());
            const QString ours =
                request.verb == "POST" ? client.Update(url, QString::fromUtf8(request.body)) : client.Get(url);
            QFile theirs(dir.filePath(QString::number(i)));
            theirs.open(QIODevice::ReadOnly);
            if (ours.toUtf8() != theirs.readAll())
                throw std::runtime_error("curl and the client got different answers for " + url.toStdString());
        }
    }

    server::Server Server;
    QString Session;
};

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

// Both sides' medians, the ratio of each round (ours / curl's): its median and the middle half of
// the rounds (lower to upper quartile), which a busy machine widens but does not shift.
void Report(const char *aWhat, const std::vector<double> &aOurs, const std::vector<double> &aCurl, size_t aRequests)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < aOurs.size() && i < aCurl.size(); ++i)
        ratios.push_back(aCurl[i] > 0 ? aOurs[i] / aCurl[i] : 0);
    std::sort(ratios.begin(), ratios.end());
    const double ours = Median(aOurs) * 1000;
    const double curl = Median(aCurl) * 1000;
    std::printf("%-44s requests %2zu  ours %8.3f ms  curl %8.3f ms  ratio %5.2f (%.2f-%.2f)  (goal <= 1.30)\n", aWhat,
                aRequests, ours, curl, ratios[ratios.size() / 2], ratios[ratios.size() / 4],
                ratios[(3 * ratios.size()) / 4]);
}

} // namespace

int main(int argc, char **argv)
{
    // As the program starts: the local zone read once for the whole run.
    ReadLocalZoneOnce();
    QCoreApplication app(argc, argv);
    RegisterPersonClasses();
    RegisterBasicParamClasses();
    SetBasicParamCache(std::make_unique<TDatabaseItemList>());
    TBench bench;

    // The read: the requests of one read, then rounds of ours and curl's, interleaved.
    const auto readOnce = [] {
        TPersonObjectFromJSON client(ServerBaseURL(), Login, Password);
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<TPerson> person = client.GetPerson(static_cast<int>(PersonId));
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (person->PersonDocumentList()->Count() != 10 || person->EmCardPassangerList()->Count() != 5 ||
            person->PersonReductionList()->Count() != 5 || person->PersonGroupXDriverList()->Count() != 3)
            throw std::runtime_error("the person was not read whole");
        return seconds;
    };
    readOnce(); // warms the caches a program keeps (the document types)
    bench.Server.journal().clear();
    readOnce();
    const std::vector<Request> reads = bench.Journal();
    bench.CompareAnswers(reads);
    std::vector<double> oursRead;
    std::vector<double> curlRead;
    for (int round = 0; round < Rounds; ++round) {
        oursRead.push_back(readOnce());
        curlRead.push_back(bench.Curl(reads));
    }

    // The save of the person with one changed entitlement.
    TPersonObjectFromJSON reader(ServerBaseURL(), Login, Password);
    const std::unique_ptr<TPerson> person = reader.GetPerson(static_cast<int>(PersonId));
    int change = 0;
    const auto saveOnce = [&] {
        auto *reduction = static_cast<TPersonReduction *>(person->PersonReductionList()->Items(2));
        reduction->SetDescription(QStringLiteral("zmiana %1").arg(++change));
        QElapsedTimer timer;
        timer.start();
        if (!person->WriteToDatabase())
            throw std::runtime_error("the save failed");
        return timer.nsecsElapsed() / 1e9;
    };
    bench.Server.journal().clear();
    saveOnce();
    const std::vector<Request> saves = bench.Journal();
    if (saves.size() != 1)
        throw std::runtime_error("the save took more than one request");
    std::vector<double> oursSave;
    std::vector<double> curlSave;
    for (int round = 0; round < Rounds; ++round) {
        oursSave.push_back(saveOnce());
        curlSave.push_back(bench.Curl(saves));
    }
    // Where our save's own time goes: the client each call makes, and the envelope.
    QElapsedTimer parts;
    parts.start();
    for (int i = 0; i < Rounds; ++i)
        static_cast<void>(CurrentUserClient<TPersonObjectFromJSON>());
    const double clientMs = parts.nsecsElapsed() / 1e6 / Rounds;
    parts.restart();
    for (int i = 0; i < Rounds; ++i)
        static_cast<void>(TPersonObjectFromJSON::PersonSaveJSON(*person));
    const double envelopeMs = parts.nsecsElapsed() / 1e6 / Rounds;
    std::printf("Median of %d interleaved rounds each; the ratio is the median of the rounds' ratios, with their\n"
                "middle half in brackets.\n",
                Rounds);
    std::printf("our save's own work: a REST client %.3f ms, the envelope %.3f ms\n", clientMs, envelopeMs);
    Report("read: person, 10 documents, 5 cards, 5 red., 3 groups", oursRead, curlRead, reads.size());
    Report("save: \"SetPerson\", one changed entitlement", oursSave, curlSave, saves.size());
    return 0;
}
