// A company read with all its lists through TDBCompany and saved with one changed document and one
// changed manager, against the server stand-in over loopback, each beside libcurl sending the very
// same requests in the same run (taken from the server's journal of our own call, interleaved round
// by round, each side timed by the same wall clock around its whole work). The company: 40
// documents of two files each, 5 addresses, 10 managers with 3 documents each, 20 web logins.
// Prints the number of requests, the medians with their spread (quartiles) and both ratios beside
// the goal of 1.3.
#include "bench/BenchLogOn.h"
#include "bench/CurlReplay.h"
#include "companies/model/Companies.h"
#include "companies/model/CompanyEntries.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/users/HTTPUser.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "server/http/Server.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "territory/model/Address.h"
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

constexpr int Rounds = 30;
const QString Login = QStringLiteral("firmy");
const QString Password = QStringLiteral("tajne");

using Request = bench::TJournalRequest;

server::ServerConfig CompanyBenchConfig(const QString &aAttachments)
{
    server::ServerConfig config;
    // The journal is the source of the requests that curl replays, so it has to take in whole
    // request bodies as well as their number; the body limit here is 8 MiB.
    config.journalEntries = 2000;
    config.journalBodyBytes = 8 * 1024 * 1024;
    config.attachmentsDirectory = aAttachments;
    return config;
}

// Holds milliseconds, while the samples it is made from are in seconds.
struct TSpread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

// Takes its samples by value because sorting reorders them; the caller's vector stays in round
// order. The vector must not be empty, since the indexes are used unchecked. With 30 samples the
// quartiles are elements 7 and 22 and the median is element 15, the upper of the two middle ones,
// without averaging.
TSpread SpreadOf(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return {aValues[aValues.size() / 2] * 1000, aValues[aValues.size() / 4] * 1000,
            aValues[aValues.size() * 3 / 4] * 1000};
}

// The ratio divides one median by the other, so it is not the median of the ratios of single
// rounds. aRequests is the number of requests in one round, not in the whole run.
void Report(const char *aWhat, const std::vector<double> &aOurs, const std::vector<double> &aCurl, size_t aRequests)
{
    const TSpread ours = SpreadOf(aOurs);
    const TSpread curl = SpreadOf(aCurl);
    std::printf("%-40s requests %4zu  ours %8.2f ms [%.2f-%.2f]  curl %8.2f ms [%.2f-%.2f]  ratio %5.2f"
                "  (goal <= 1.30)\n",
                aWhat, aRequests, ours.median, ours.low, ours.high, curl.median, curl.low, curl.high,
                ours.median / curl.median);
}

// The company of the benchmark, written through the program's own save.
int SeedCompany(server::Server &aServer, qint64 aUser)
{
    std::unique_ptr<TCompany> company = Create<TCompany>();
    company->SetName(QStringLiteral("OSK Benchmark"));
    company->CompanyType()->SetId(10);
    company->Address()->SetStreet(QStringLiteral("Główna 1"));
    // Starts at 1 because the address set just above already counts as the first: four added here
    // make the five that readOnce checks for.
    for (int i = 1; i < 5; ++i) {
        std::unique_ptr<TAddress> address = Create<TAddress>(static_cast<TDatabaseItem *>(company.get()));
        address->AddressType()->SetId(2);
        address->SetStreet(QStringLiteral("Boczna %1").arg(i));
        company->CompanyAddress()->Add(std::move(address));
    }
    for (int i = 0; i < 40; ++i) {
        std::unique_ptr<TCompanyDocument> document =
            Create<TCompanyDocument>(static_cast<TDatabaseItem *>(company.get()));
        document->SetCompanyDocumentType_ID(1 + i % 3);
        document->SetDescription(QStringLiteral("Dokument %1").arg(i));
        for (int f = 0; f < 2; ++f) {
            // i * 2 + f gives each file its own number from 0 to 79, padded to twelve digits:
            // document 3, file 1 gives 7 and so ends in 000000000007. The file names repeat from
            // document to document, so the GUID alone tells the files apart.
            const QString guid =
                QStringLiteral("{A1B2C3D4-0000-4000-8000-%1}").arg(i * 2 + f, 12, 10, QLatin1Char('0'));
            if (!server::storeAttachment(aServer, guid, QString(), QStringLiteral("plik%1.pdf").arg(f), "pdf", aUser))
                throw std::runtime_error("a file could not be stored");
            document->AddFileAttachment(QStringLiteral("plik%1.pdf").arg(f))->SetGuid(guid);
        }
        company->CompanyDocuments()->Add(std::move(document));
    }
    for (int i = 0; i < 10; ++i) {
        std::unique_ptr<TDatabaseItem> item = company->CreateOwnedObjectListItem(TCustomCompany::listCompanyManagers);
        // The cast is unchecked and relies on the managers' list creating TPerson objects. The
        // item keeps ownership while the manager is filled in, until it is moved into the list at
        // the end of the pass.
        auto *manager = static_cast<TPerson *>(item.get());
        manager->SetPersonType(TCustomCompany::ManagerPersonType);
        manager->SetFirstName(QStringLiteral("Jan"));
        manager->SetLastName(QStringLiteral("Kierownik %1").arg(i));
        for (int d = 0; d < 3; ++d) {
            std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>(static_cast<TDatabaseItem *>(manager));
            document->SetPersonDocumentActionType_ID(1);
            document->SetDocumentNumber(QStringLiteral("D%1-%2").arg(i).arg(d));
            manager->PersonDocumentList()->Add(std::move(document));
        }
        company->CompanyManagers()->Add(std::move(item));
    }
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<THttpUser> user = Create<THttpUser>(static_cast<TDatabaseItem *>(company.get()));
        user->SetLogin(QStringLiteral("osk%1").arg(i));
        user->SetName(QStringLiteral("Instruktor %1").arg(i));
        company->CompanyHttpUsers()->Add(std::move(user));
    }
    // One save sends the company together with the lists filled above; the id returned afterwards
    // is the one main reads by.
    if (!company->WriteToDatabase())
        throw std::runtime_error("the company could not be seeded");
    return company->Id();
}

} // namespace

// Sets up the server and the client, seeds the company, then measures reading and saving in the
// same way: clear the journal, make one call, keep its requests, and alternate our call with their
// replay. A failed step throws and nothing here catches it, so no figures are printed for an
// incomplete run.
int main(int argc, char **argv)
{
    // As the program starts: the local zone read once for the whole run.
    ReadLocalZoneOnce();
    QCoreApplication app(argc, argv);
    RegisterTerritorialDivisionClasses();
    RegisterHTTPUserClasses();
    RegisterFileAttachmentClasses();
    RegisterPersonClasses();
    RegisterBasicParamClasses();
    RegisterCompaniesClasses();
    SetBasicParamCache(std::make_unique<TDatabaseItemList>());
    // Declared before the server that keeps its attachments there, so the folder is removed only
    // after the server is destroyed.
    QTemporaryDir attachments;
    server::Server serverStandIn(CompanyBenchConfig(attachments.path()));
    const qint64 user = serverStandIn.addUser(Login, Password);
    server::grantPrivileges(serverStandIn.database(), user, {server::ResidentsTag, server::CompaniesTag});
    server::registerResidentsAndCompanies(serverStandIn);
    serverStandIn.start();
    // This session is for the curl replays; the program's own calls get their login from the
    // provider set next. Both that provider and the base URL must be in place before SeedCompany
    // saves.
    const QString session = LogOnBenchClient(serverStandIn.methodUrl(), Login, Password);
    SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
    SetServerBaseURL(serverStandIn.methodUrl());
    const int id = SeedCompany(serverStandIn, user);

    // Reads into a new object each time and returns seconds. Creating the object, checking it and
    // destroying it stay outside the timed stretch. With aKeep the company is handed to the caller
    // instead of being destroyed.
    const auto readOnce = [id](std::unique_ptr<TCompany> *aKeep = nullptr) {
        std::unique_ptr<TCompany> company = Create<TCompany>();
        QElapsedTimer timer;
        timer.start();
        if (!company->ReadFromDatabase(id))
            throw std::runtime_error("the company was not read");
        const double seconds = timer.nsecsElapsed() / 1e9;
        // Guards against a fast but incomplete read: the counts must match what SeedCompany wrote,
        // with the files checked on the first document only.
        if (company->CompanyDocuments()->Count() != 40 || company->CompanyAddress()->Count() != 5 ||
            company->CompanyManagers()->Count() != 10 || company->CompanyHttpUsers()->Count() != 20 ||
            company->Document(0)->FileAttachmentCount() != 2)
            throw std::runtime_error("the company was not read whole");
        if (aKeep)
            *aKeep = std::move(company);
        return seconds;
    };
    // An untimed read first, so that the costs of a first call stay out of the figures. Clearing
    // the journal then drops the requests of the log-on, the seeding and this read, leaving
    // exactly one read to replay.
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

    std::unique_ptr<TCompany> company;
    // The saves all work on this one loaded company, so reading it is never part of their time.
    readOnce(&company);
    int change = 0;
    const auto saveOnce = [&] {
        // A new number each time keeps both texts different from the previous save, so there is
        // always a change to write. The recorded save carries 1 and the timed ones 2 to 31, while
        // the replays keep sending 1.
        ++change;
        company->Document(3)->SetDescription(QStringLiteral("zmiana %1").arg(change));
        static_cast<TPerson *>(company->CompanyManagers()->Items(4))
            ->SetLastName(QStringLiteral("Zmieniony %1").arg(change));
        // Started after the setters, so only the save itself is measured.
        QElapsedTimer timer;
        timer.start();
        if (!company->WriteToDatabase())
            throw std::runtime_error("the save failed");
        return timer.nsecsElapsed() / 1e9;
    };
    serverStandIn.journal().clear();
    // Its time is ignored: this save supplies the requests to replay and also serves as the
    // warm-up.
    saveOnce();
    const std::vector<Request> saves = bench::JournalRequests(serverStandIn);
    std::vector<double> oursSave;
    std::vector<double> curlSave;
    for (int round = 0; round < Rounds; ++round) {
        oursSave.push_back(saveOnce());
        curlSave.push_back(bench::CurlReplay(saves, session, {}));
    }
    std::printf("Median and quartiles of %d interleaved rounds each.\n", Rounds);
    Report("read: company with every list", oursRead, curlRead, reads.size());
    Report("save: one document, one manager changed", oursSave, curlSave, saves.size());
    serverStandIn.stop();
    return 0;
}
