// The map's geocoder client against the project's server over real sockets: searches share one
// kept connection, only the newest search is answered, a server that fails, answers nonsense,
// refuses connections or never finishes fails that search alone, and ending the client in the
// middle of a search stops it without an answer.
#include "territory/model/GeocodeClient.h"
#include "server/http/Server.h"
#include "territory/model/MapSettings.h"
#include "tests/support/ServerHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class GeocodeClient : public ::testing::Test
{
protected:
    GeocodeClient()
    {
        Harness.Server().database().query(QStringLiteral("INSERT INTO tt_places (name, zip_code, latitude, longitude) "
                                                         "VALUES ('Wieliczka', '32-020', 49.987, 20.065), "
                                                         "('Bochnia', '32-700', 49.969, 20.43)"));
    }

    QString Address(const QString &aPlace, const QString &aServer = {}) const
    {
        TMapSettings settings;
        settings.GeocodeServer = aServer.isEmpty() ? Harness.Server().rootUrl() : aServer;
        settings.ApiKey = QLatin1String(TMapSettings::DefaultApiKey);
        return settings.GeocodeAddress(aPlace);
    }

    // Searches aPlace and waits for its answer.
    TGeocodeAnswer SearchAndWait(TGeocodeClient &aClient, const QString &aAddress)
    {
        std::optional<TGeocodeAnswer> answer;
        aClient.Search(aAddress, [&](const TGeocodeAnswer &aAnswer) { answer = aAnswer; });
        EXPECT_TRUE(WaitUntil([&]() { return answer.has_value(); }, std::chrono::seconds(10)))
            << aAddress.toStdString();
        return answer.value_or(TGeocodeAnswer{std::nullopt, QStringLiteral("no answer")});
    }

    int GeocoderRequests() const
    {
        int count = 0;
        for (const server::JournalEntry &entry : Harness.Journal())
            count += entry.target.contains("/maps/api/geocode/json") ? 1 : 0;
        return count;
    }

    TServerHarness Harness;
    QObject Receiver;
};

} // namespace

TEST_F(GeocodeClient, SearchesShareOneConnectionAndOnlyTheNewestIsAnswered)
{
    TGeocodeClient client(&Receiver);
    const int connectionsBefore = Harness.Server().acceptedConnections();
    for (const char *place : {"Wieliczka", "Bochnia", "Wieliczka"}) {
        const TGeocodeAnswer answer = SearchAndWait(client, Address(QString::fromLatin1(place)));
        ASSERT_TRUE(answer.Results) << answer.Failure.toStdString();
        EXPECT_TRUE(answer.Results->contains(QLatin1String(place))) << answer.Results->toStdString();
    }
    EXPECT_EQ(Harness.Server().acceptedConnections() - connectionsBefore, 1) << "one kept connection";

    // A search for the same place while one runs takes over its answer: one request, one answer.
    Harness.AddFault(server::Fault::delay("GET", "Bochnia", 300));
    Harness.ClearJournal();
    std::vector<QString> answered;
    client.Search(Address(QStringLiteral("Bochnia")), [&](const TGeocodeAnswer &) { answered.push_back("first"); });
    ASSERT_TRUE(WaitUntil([&]() { return GeocoderRequests() == 1; }));
    client.Search(Address(QStringLiteral("Bochnia")), [&](const TGeocodeAnswer &) { answered.push_back("second"); });
    ASSERT_TRUE(WaitUntil([&]() { return !answered.empty(); }));
    EXPECT_EQ(answered, std::vector<QString>{"second"});
    EXPECT_EQ(GeocoderRequests(), 1);

    // A search for another place stops one that never ends (a server trickling for ever): the
    // newer one is answered, the older never.
    Harness.AddFault(server::Fault::stream("GET", "Wieliczka", " ", 50));
    Harness.ClearJournal();
    answered.clear();
    client.Search(Address(QStringLiteral("Wieliczka")), [&](const TGeocodeAnswer &) { answered.push_back("stuck"); });
    ASSERT_TRUE(WaitUntil([&]() { return GeocoderRequests() == 1; }));
    std::optional<TGeocodeAnswer> newer;
    client.Search(Address(QStringLiteral("Bochnia")), [&](const TGeocodeAnswer &aAnswer) { newer = aAnswer; });
    ASSERT_TRUE(WaitUntil([&]() { return newer.has_value(); }));
    ASSERT_TRUE(newer->Results) << newer->Failure.toStdString();
    EXPECT_TRUE(newer->Results->contains(QLatin1String("Bochnia")));
    EXPECT_TRUE(answered.empty());
}

TEST_F(GeocodeClient, AFailingServerFailsThatSearchAloneAndTheNextOneIsAnswered)
{
    struct TCase
    {
        const char *Name;
        server::Fault Fault;
        const char *Failure;
    };
    const std::vector<TCase> cases = {
        {"server error", server::Fault::respond("GET", "geocode", 500, "Internal Server Error"), "HTTP 500"},
        {"not JSON", server::Fault::respond("GET", "geocode", 200, "OK", "<html>busy</html>"), "without results"},
        {"connection closed", server::Fault::closeWithoutReply("GET", "geocode"), ""},
        {"connection reset", server::Fault::resetAfterBody("GET", "geocode"), ""},
    };
    TGeocodeClient client(&Receiver);
    ASSERT_TRUE(SearchAndWait(client, Address(QStringLiteral("Wieliczka"))).Results);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        server::Fault fault = c.Fault;
        // A kept connection the server drops may be tried again once on a new one: fail both.
        fault.times = 2;
        Harness.AddFault(fault);
        const TGeocodeAnswer failed = SearchAndWait(client, Address(QStringLiteral("Wieliczka")));
        EXPECT_FALSE(failed.Results);
        EXPECT_TRUE(failed.Failure.contains(QLatin1String(c.Failure))) << failed.Failure.toStdString();
        EXPECT_FALSE(failed.Failure.isEmpty());
        Harness.Server().faults().clear();
        const TGeocodeAnswer next = SearchAndWait(client, Address(QStringLiteral("Bochnia")));
        EXPECT_TRUE(next.Results) << next.Failure.toStdString();
    }
}

TEST_F(GeocodeClient, AServerThatIsGoneFailsTheSearch)
{
    // Nothing listens on a port just given up.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString gone = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    TGeocodeClient client(&Receiver);
    const TGeocodeAnswer refused = SearchAndWait(client, Address(QStringLiteral("Wieliczka"), gone));
    EXPECT_FALSE(refused.Results);
    EXPECT_FALSE(refused.Failure.isEmpty());

    // The server stops while the client keeps its connection: the search fails, none hangs.
    TGeocodeClient kept(&Receiver);
    ASSERT_TRUE(SearchAndWait(kept, Address(QStringLiteral("Wieliczka"))).Results);
    Harness.Server().stop();
    const TGeocodeAnswer stopped = SearchAndWait(kept, Address(QStringLiteral("Bochnia")));
    EXPECT_FALSE(stopped.Results);
    EXPECT_FALSE(stopped.Failure.isEmpty());
}

TEST_F(GeocodeClient, EndingTheClientDuringASearchStopsItWithoutAnAnswer)
{
    Harness.AddFault(server::Fault::stream("GET", "geocode", " ", 50));
    bool answered = false;
    auto client = std::make_unique<TGeocodeClient>(&Receiver);
    client->Search(Address(QStringLiteral("Wieliczka")), [&](const TGeocodeAnswer &) { answered = true; });
    ASSERT_TRUE(WaitUntil([&]() { return GeocoderRequests() == 1; }));
    QElapsedTimer ending;
    ending.start();
    client.reset();
    // Far below the request's own 20 s deadline: the request was stopped, not waited out.
    EXPECT_LT(ending.elapsed(), 5000);
    // Whatever the thread had posted before it ended is in the queue by now.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(answered);

    // A client ended before its first search never made a thread; one ended with a search
    // pending ends as well.
    TGeocodeClient unused(&Receiver);
    {
        TGeocodeClient pending(&Receiver);
        pending.Search(Address(QStringLiteral("Bochnia")), [&](const TGeocodeAnswer &) { answered = true; });
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(answered);
}
