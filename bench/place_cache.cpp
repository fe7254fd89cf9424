// The place cache: 10,000 places read by id from the server stand-in over loopback into the
// program-wide place list (one request each, as the program reads them), then 100,000 reads of
// those ids served from the list; beside them a QHash of the same places built directly from the
// same object JSON texts, and the same 100,000 reads from it (look-up and copy into a place).
#include "core/app/Globals.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "platform/http/HttpSession.h"
#include "server/http/Server.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/model/TerritorialDivisionObjectFromJSON.h"

#include <QHash>

#include <random>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace {

// An in-process server is filled with one country, one borough and their 10,000 places, and the
// four benchmarks share it through a function-local static, so seeding stays out of their timed
// loops. Setting it up also fetches each place's text and draws the ids to look up. The two
// building benchmarks time the filling of the list or the hash; the two look-up benchmarks fill
// their container untimed and then go through the same id sequence. The place list is
// program-wide, so each benchmark that uses it calls CreatePlaceList before its first read.
constexpr int PlaceCount = 10000;
constexpr int Lookups = 100000;
const QString Login = QStringLiteral("jan");
const QString Password = QStringLiteral("tajne");

server::ServerConfig Config()
{
    server::ServerConfig config;
    config.passwordCost = 10;
    return config;
}

struct TPlaceServer
{
    TPlaceServer()
    {
        RegisterTerritorialDivisionClasses();
        Server.addUser(Login, Password);
        server::Database &db = Server.database();
        {
            // One transaction holds all the inserts, so the 10,000 rows cost a single commit
            // instead of one each.
            server::Transaction together(db);
            db.query(QStringLiteral("INSERT INTO tt_countries (name, symbol) VALUES ('Polska', 'PL')"));
            // The parent keys in these inserts are the literal 1: they rely on fresh tables that
            // number from 1, and on each parent row being inserted before its children.
            db.query(
                QStringLiteral("INSERT INTO tt_provinces (name, symbol, country_id) VALUES ('małopolskie', '12', 1)"));
            db.query(
                QStringLiteral("INSERT INTO tt_districts (name, symbol, province_id) VALUES ('wielicki', '1219', 1)"));
            db.query(QStringLiteral("INSERT INTO tt_borough_types (name) VALUES ('gmina miejsko-wiejska')"));
            db.query(QStringLiteral(
                "INSERT INTO tt_boroughs (name, symbol, district_id, type_id) VALUES ('Wieliczka', '1219064', 1, 1)"));
            db.query(QStringLiteral("INSERT INTO tt_place_types (name) VALUES ('wieś')"));
            // Row i is later read as id i + 1. For i = 1234 the name ends in 1234, the symbol is
            // 951234 padded to "0951234", the zip code is "32-234" and the latitude 49.5 + 0.01234
            // = 49.51234.
            for (int i = 0; i < PlaceCount; ++i)
                db.query(
                    QStringLiteral("INSERT INTO tt_places (name, symbol, zip_code, latitude, longitude, country_id,"
                                   " province_id, district_id, borough_id, type_id)"
                                   " VALUES (?1, ?2, ?3, ?4, ?5, 1, 1, 1, 1, 1)"),
                    {QStringLiteral("Zagórze Wielkie %1").arg(i),
                     QStringLiteral("%1").arg(950000 + i, 7, 10, QLatin1Char('0')),
                     QStringLiteral("32-%1").arg(i % 1000, 3, 10, QLatin1Char('0')), 49.5 + i * 1e-5, 20.0 + i * 1e-5});
            together.commit();
        }
        Server.start();
        // The address and the login are program-wide settings, so they are set before
        // CurrentUserClient is used below.
        SetServerBaseURL(Server.methodUrl());
        SetCurrentCredentialsProvider([] { return TServerCredentials{Login, Password}; });
        SetSessionPragma(QString());
        // The same texts the reads receive, for the hash built directly.
        const std::unique_ptr<TTerritorialDivisionObjectFromJSON> client =
            CurrentUserClient<TTerritorialDivisionObjectFromJSON>();
        // The text of place id lands at index id - 1, in id order.
        for (int id = 1; id <= PlaceCount; ++id)
            Texts.append(client->GetObject(TerritorialClassPath(TPlace::StaticClass()), id));
        if (Texts.first().isEmpty() || Texts.last().isEmpty())
            throw std::runtime_error("the server did not answer the places");
        // The fixed seed repeats the same ids in every run with the same standard library. The
        // 100,000 draws fall on 10,000 ids, so a place is looked up about ten times on average.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> ids(1, PlaceCount);
        for (int i = 0; i < Lookups; ++i)
            LookupIds.push_back(ids(random));
    }
    ~TPlaceServer() { Server.stop(); }

    server::Server Server{Config()};
    QStringList Texts;
    std::vector<int> LookupIds;
};

TPlaceServer &Places()
{
    // Built at the first call and kept until the program exits, when its destructor stops the
    // server.
    static TPlaceServer places;
    return places;
}

void BM_ReadPlacesIntoTheCache(benchmark::State &state)
{
    // Called for its side effect alone: the server must be running and its address set before the
    // timed loop begins.
    Places();
    for (auto _ : state) {
        CreatePlaceList();
        auto place = Create<TPlace>();
        // One object serves all the reads; what the run leaves behind is the program-wide list.
        for (int id = 1; id <= PlaceCount; ++id)
            if (!place->ReadFromDatabase(id))
                state.SkipWithError("a place was not read");
        benchmark::DoNotOptimize(PlaceList()->Count());
    }
    // The count is reported less one: a list of 10,001 entries shows as 10,000 places.
    state.counters["places"] = PlaceList()->Count() - 1;
}

void BM_BuildAHashDirectly(benchmark::State &state)
{
    const QStringList &texts = Places().Texts;
    for (auto _ : state) {
        QHash<int, std::shared_ptr<TPlace>> hash;
        // Room for all the places is taken at once, so the hash does not have to grow and rehash
        // while it is filled.
        hash.reserve(PlaceCount);
        for (const QString &text : texts) {
            std::shared_ptr<TPlace> place = TPlace::CreateFromJSON(text);
            // QHash::insert takes the value by const reference, so the pointer is still set when
            // Id() is evaluated, whichever argument comes first.
            hash.insert(place->Id(), std::move(place));
        }
        benchmark::DoNotOptimize(hash.size());
    }
}

void BM_LookUpInTheCache(benchmark::State &state)
{
    const std::vector<int> &ids = Places().LookupIds;
    CreatePlaceList();
    auto place = Create<TPlace>();
    // This fill is untimed. Its results are dropped because the timed loop checks each read and
    // its id.
    for (int id = 1; id <= PlaceCount; ++id)
        static_cast<void>(place->ReadFromDatabase(id));
    for (auto _ : state) {
        for (const int id : ids)
            if (!place->ReadFromDatabase(id) || place->Id() != id)
                state.SkipWithError("a place was not found");
    }
    state.SetItemsProcessed(state.iterations() * Lookups);
}

void BM_LookUpInTheHash(benchmark::State &state)
{
    const std::vector<int> &ids = Places().LookupIds;
    QHash<int, std::shared_ptr<TPlace>> hash;
    for (const QString &text : Places().Texts) {
        std::shared_ptr<TPlace> read = TPlace::CreateFromJSON(text);
        hash.insert(read->Id(), std::move(read));
    }
    auto place = Create<TPlace>();
    for (auto _ : state) {
        for (const int id : ids) {
            // The same object is reused, so it is emptied before each copy. The shared pointer
            // returned by value() lives until the end of the Assign statement, which keeps the raw
            // pointer valid for the call.
            place->Clear();
            place->Assign(hash.value(id).get());
            if (place->Id() != id)
                state.SkipWithError("a place was not found");
        }
    }
    state.SetItemsProcessed(state.iterations() * Lookups);
}

} // namespace

// Fixed iteration counts keep the library from choosing its own; the first benchmark makes 10,000
// requests in a single pass.
BENCHMARK(BM_ReadPlacesIntoTheCache)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BuildAHashDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LookUpInTheCache)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LookUpInTheHash)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
