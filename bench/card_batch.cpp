// The batch registration's save: a batch of 1,000 new cards written by the card batch's own write
// (one "SetObject" per card, through the program's REST client) against the server stand-in over
// loopback, beside libcurl sending the very same requests (taken from the
// server's journal of our own save) in the same run. The two take turns round by round, the
// cards removed from the server before each side, so both register the same 1,000 new cards;
// each side is timed as the wall time of its whole run, over a connection each keeps between runs.
// Prints the medians and their ratio beside the goal of 1.5.
#include "bench/BenchLogOn.h"
#include "bench/CurlReplay.h"
#include "cards/model/EmCard.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "platform/datetime/DateTime.h"
#include "platform/http/HttpSession.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int Cards = 1000;
constexpr int Rounds = 7;
constexpr qint64 FirstNumber = 3'000'000'000LL;
const QString Login = QStringLiteral("urzednik");
const QString Password = QStringLiteral("tajne");

server::ServerConfig BenchConfig()
{
    server::ServerConfig config;
    config.journalEntries = 2 * Cards;
    config.journalBodyBytes = 64 * 1024;
    return config;
}

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

class TBench
{
public:
    TBench() : Server(BenchConfig())
    {
        const qint64 user = Server.addUser(Login, Password);
        server::grantPrivileges(Server.database(), user, {server::CardsTag});
        server::registerResidentsAndCompanies(Server);
        Server.start();
        Session = LogOnBenchClient(Server.methodUrl(), Login, Password);
        SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
        SetServerBaseURL(Server.methodUrl());
    }
    ~TBench() { Server.stop(); }

    qint64 Stored()
    {
        return server::toInt64(Server.database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM em_cards WHERE CAST(CardNumber AS INTEGER) BETWEEN ?1 AND ?2"),
            {FirstNumber, FirstNumber + Cards - 1}));
    }
    void RemoveCards()
    {
        Server.database().query(
            QStringLiteral("DELETE FROM em_cards WHERE CAST(CardNumber AS INTEGER) BETWEEN ?1 AND ?2"),
            {FirstNumber, FirstNumber + Cards - 1});
    }

    // A batch as the registration frame hands it to the window: new cards of the reader.
    static std::unique_ptr<TEmCardManager> NewBatch()
    {
        std::unique_ptr<TEmCardManager> batch = Create<TEmCardManager>();
        for (int i = 0; i < Cards; ++i) {
            std::unique_ptr<TEmCard> card = Create<TEmCard>();
            card->SetCardNumber(QString::number(FirstNumber + i));
            card->SetCardType(2);
            card->SetCapacity(1);
            card->SetRegistrationDate(Now());
            card->SetWriteError(-1);
            card->SetFlag(0);
            batch->EmCardList()->Add(std::move(card));
        }
        return batch;
    }

    // Our save of a new batch; the requests it sent are left in Requests.
    double Ours()
    {
        RemoveCards();
        const std::unique_ptr<TEmCardManager> batch = NewBatch();
        Server.journal().clear();
        QElapsedTimer timer;
        timer.start();
        const bool written = batch->WriteToDatabase();
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!written || batch->EmCardList()->Count() != 0 || Stored() != Cards)
            throw std::runtime_error("the batch was not written whole");
        Requests = bench::JournalRequests(Server);
        if (Requests.size() != static_cast<size_t>(Cards))
            throw std::runtime_error("the save took another number of requests than one per card");
        return seconds;
    }

    // curl sending the same requests after the cards were removed again.
    double Curl(const QString &aDir = {})
    {
        RemoveCards();
        const double seconds = bench::CurlReplay(Requests, Session, aDir);
        if (Stored() != Cards)
            throw std::runtime_error("curl's requests did not register every card");
        return seconds;
    }

    // curl's answers are the server's ids of the cards, as ours were.
    void CheckCurlAnswers()
    {
        QTemporaryDir dir;
        Curl(dir.path());
        for (int i = 0; i < Cards; ++i) {
            QFile answer(QDir(dir.path()).filePath(QString::number(i)));
            answer.open(QIODevice::ReadOnly);
            const std::optional<QJsonValue> element = ResultElement(QString::fromUtf8(answer.readAll()));
            if (!element || ElementAsInteger(*element).value_or(0) <= 0)
                throw std::runtime_error("curl got an answer that is no card id");
        }
    }

    server::Server Server;
    QString Session;
    std::vector<bench::TJournalRequest> Requests;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RegisterCardClasses();
    try {
        TBench bench;
        bench.Ours(); // warms what a program keeps between calls
        bench.CheckCurlAnswers();
        std::vector<double> ours;
        std::vector<double> curl;
        for (int round = 0; round < Rounds; ++round) {
            ours.push_back(bench.Ours());
            curl.push_back(bench.Curl());
        }
        const double oursMs = Median(ours) * 1000;
        const double curlMs = Median(curl) * 1000;
        std::printf("Median of %d interleaved rounds, %d cards each (one \"SetObject\" per card).\n", Rounds, Cards);
        std::printf("batch save: ours %9.1f ms (%.3f ms a card)  curl %9.1f ms (%.3f ms a card)  ratio %5.2f"
                    "  (goal <= 1.50)\n",
                    oursMs, oursMs / Cards, curlMs, curlMs / Cards, oursMs / curlMs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_card_batch: %s\n", e.what());
        return 1;
    }
    return 0;
}
