// A vehicle with 30 documents (one file each) and 30 services read whole through TDBBasicBus and
// saved with one changed document, against the server stand-in over loopback, each beside libcurl
// sending the very same requests in the same run (taken from the server's journal of our own call,
// interleaved round by round, each side timed by the same wall clock around its whole work). Prints the number of
// requests, the medians with their spread (quartiles) and both ratios beside the goal of 1.3.
#include "bench/BenchLogOn.h"
#include "bench/CurlReplay.h"
#include "companies/model/BasicBusses.h"
#include "companies/model/BasicBussesObjectFromJSON.h"
#include "companies/model/Companies.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "server/http/Server.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "platform/datetime/LocalZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Also fixes which sorted values BusSpreadOf reports: of 30 times, those at indices 7, 15 and 22.
constexpr int Rounds = 30;
// Used for the documents and for the services alike; SeedBus writes this many of each and readOnce
// refuses a vehicle that comes back with another count.
constexpr int Entries = 30;
const QString Login = QStringLiteral("pojazdy");
const QString Password = QStringLiteral("tajne");

using Request = bench::TJournalRequest;

// Milliseconds, although the samples it is made from are seconds.
struct TBusSpread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

// Takes its values by copy, so sorting leaves the caller's rounds in order. Nothing is
// interpolated: for 30 values the median is the one at index 15, the upper of the two middle ones.
// At least one value is required, as an empty vector has no element to pick.
TBusSpread BusSpreadOf(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return {aValues[aValues.size() / 2] * 1000, aValues[aValues.size() / 4] * 1000,
            aValues[aValues.size() * 3 / 4] * 1000};
}

// The ratio printed is the median of our times over the median of curl's, not a median of
// per-round ratios. The goal is only text in the format string; nothing here compares the ratio
// with it.
void BusReport(const char *aWhat, const std::vector<double> &aOurs, const std::vector<double> &aCurl, size_t aRequests)
{
    const TBusSpread ours = BusSpreadOf(aOurs);
    const TBusSpread curl = BusSpreadOf(aCurl);
    std::printf("%-40s requests %4zu  ours %8.2f ms [%.2f-%.2f]  curl %8.2f ms [%.2f-%.2f]  ratio %5.2f"
                "  (goal <= 1.30)\n",
                aWhat, aRequests, ours.median, ours.low, ours.high, curl.median, curl.low, curl.high,
                ours.median / curl.median);
}

// Puts each file into the server directly, in-process, but writes the vehicle through the client's
// own save, so the base URL and the credentials must be set before the call. A file is tied to its
// document only by the GUID given to both.
int SeedBus(server::Server &aServer, qint64 aUser)
{
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    bus->SetBusType(1);
    bus->SetCompany_ID(1);
    bus->SetBusNumber(QStringLiteral("501"));
    bus->SetBusRegistrationNumber(QStringLiteral("WX 50100"));
    bus->SetBrand(QStringLiteral("Solaris Urbino 18"));
    for (int i = 0; i < Entries; ++i) {
        std::unique_ptr<TBusDocument> document = Create<TBusDocument>(static_cast<TDatabaseItem *>(bus.get()));
        // Cycles through types 1 to 5, six documents of each.
        document->SetBusDocumentActionType_ID(1 + i % 5);
        document->SetDescription(QStringLiteral("Dokument %1").arg(i));
        // The counter fills the last group with zeros on the left: document 7 gets 000000000007,
        // so each document has a GUID of its own.
        const QString guid = QStringLiteral("{B1B2C3D4-0000-4000-8000-%1}").arg(i, 12, 10, QLatin1Char('0'));
        if (!server::storeAttachment(aServer, guid, QString(), QStringLiteral("plik%1.pdf").arg(i), "pdf", aUser))
            throw std::runtime_error("a file could not be stored");
        document->AddFileAttachment(QStringLiteral("plik%1.pdf").arg(i))->SetGuid(guid);
        bus->BusDocuments()->Add(std::move(document));
        std::unique_ptr<TBusService> service = Create<TBusService>(static_cast<TDatabaseItem *>(bus.get()));
        // Type 1 is given once, to the first service; the others take 2 to 5, for example i = 4
        // gives 2 and i = 7 gives 5.
        service->SetBusServiceType_ID(i == 0 ? 1 : 2 + i % 4);
        service->SetDescription(QStringLiteral("Serwis %1").arg(i));
        bus->BusServices()->Add(std::move(service));
    }
    if (!bus->WriteToDatabase())
        throw std::runtime_error("the vehicle could not be seeded");
    return bus->Id();
}

} // namespace

int main(int argc, char **argv)
{
    // As the program starts: the local zone read once for the whole run.
    ReadLocalZoneOnce();
    QCoreApplication app(argc, argv);
    RegisterTerritorialDivisionClasses();
    RegisterRoadPointClasses();
    RegisterFileAttachmentClasses();
    RegisterBasicParamClasses();
    RegisterCompaniesClasses();
    RegisterBasicBussesClasses();
    SetBasicParamCache(std::make_unique<TDatabaseItemList>());
    QTemporaryDir attachments;
    server::ServerConfig config;
    // The requests curl repeats are read back from this journal, so it must have room for a whole
    // read or save, bodies included.
    config.journalEntries = 2000;
    config.journalBodyBytes = 8 * 1024 * 1024;
    config.attachmentsDirectory = attachments.path();
    server::Server serverStandIn(config);
    const qint64 user = serverStandIn.addUser(Login, Password);
    server::grantPrivileges(serverStandIn.database(), user, {server::CompaniesTag});
    server::registerResidentsAndCompanies(serverStandIn);
    serverStandIn.start();
    const QString session = LogOnBenchClient(serverStandIn.methodUrl(), Login, Password);
    SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
    SetServerBaseURL(serverStandIn.methodUrl());
    // Comes after the session, the credentials and the URL are in place, because the vehicle is
    // saved over HTTP.
    const int id = SeedBus(serverStandIn, user);

    // Only ReadFromDatabase is timed: the object is created before the timer starts and the counts
    // are checked after it is read. Returns seconds, and hands the vehicle over only when the
    // caller passes a place for it.
    const auto readOnce = [id](std::unique_ptr<TBasicBus> *aKeep = nullptr) {
        std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
        QElapsedTimer timer;
        timer.start();
        if (!bus->ReadFromDatabase(id))
            throw std::runtime_error("the vehicle was not read");
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (bus->BusDocuments()->Count() != Entries || bus->BusServices()->Count() != Entries ||
            bus->Document(0)->FileAttachmentCount() != 1)
            throw std::runtime_error("the vehicle was not read whole");
        if (aKeep)
            *aKeep = std::move(bus);
        return seconds;
    };
    // The first read is a warm-up. Clearing the journal after it leaves the requests of exactly
    // one read to be replayed.
    readOnce();
    serverStandIn.journal().clear();
    readOnce();
    const std::vector<Request> reads = bench::JournalRequests(serverStandIn);
    std::vector<double> oursRead;
    std::vector<double> curlRead;
    for (int round = 0; round < Rounds; ++round) {
        oursRead.push_back(readOnce());
        curlRead.push_back(bench::CurlReplay(reads, session, {}));
    }

    std::unique_ptr<TBasicBus> bus;
    readOnce(&bus);
    int change = 0;
    // The text differs on every call ("zmiana 1", "zmiana 2"), so the document really changes
    // before each save. The change is made before the timer starts and is not counted.
    const auto saveOnce = [&] {
        ++change;
        bus->Document(3)->SetDescription(QStringLiteral("zmiana %1").arg(change));
        QElapsedTimer timer;
        timer.start();
        if (!bus->WriteToDatabase())
            throw std::runtime_error("the save failed");
        return timer.nsecsElapsed() / 1e9;
    };
    // This save is untimed and supplies curl's requests, so it also serves as the warm-up; the
    // first timed save is already "zmiana 2".
    serverStandIn.journal().clear();
    saveOnce();
    const std::vector<Request> saves = bench::JournalRequests(serverStandIn);
    std::vector<double> oursSave;
    std::vector<double> curlSave;
    for (int round = 0; round < Rounds; ++round) {
        oursSave.push_back(saveOnce());
        curlSave.push_back(bench::CurlReplay(saves, session, {}));
    }
    // Building the save's JSON sends no request, so its time shows how much of a save goes into
    // the text alone.
    std::vector<double> bodies;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QString body = TBasicBusObjectFromJSON::BusSaveJSON(*bus);
        bodies.push_back(timer.nsecsElapsed() / 1e9);
        if (body.isEmpty())
            throw std::runtime_error("no save body");
    }
    std::printf("Median and quartiles of %d interleaved rounds each.\n", Rounds);
    const TBusSpread body = BusSpreadOf(bodies);
    std::printf("%-40s %8.2f ms [%.2f-%.2f]\n", "save body built alone", body.median, body.low, body.high);
    BusReport("read: vehicle, 30 documents, 30 services", oursRead, curlRead, reads.size());
    BusReport("save: one document changed", oursSave, curlSave, saves.size());
    serverStandIn.stop();
    return 0;
}
