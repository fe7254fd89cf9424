// Reading road points from their object JSON (TRoadPoint::CreateFromJSON, with the type, road,
// place and geo point inside) beside QJsonDocument::fromJson of the same texts alone, in the same
// run: the goal is at most three times the parse alone.
#include "core/objects/BasicClasses.h"
#include "core/objects/GeoPoint.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int PointCount = 100000;

const QList<QString> &Texts()
{
    static const QList<QString> texts = [] {
        RegisterBasicClasses();
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        QList<QString> all;
        all.reserve(PointCount);
        const std::unique_ptr<TRoadPoint> point = Create<TRoadPoint>();
        point->RoadPointType()->SetName(QStringLiteral("Przystanek autobusowy"));
        point->Road()->SetNo(QStringLiteral("DK7"));
        point->Place()->SetName(QStringLiteral("Wieliczka"));
        for (int i = 0; i < PointCount; ++i) {
            point->SetId(i + 1);
            point->SetName(QStringLiteral("Przystanek %1").arg(i));
            point->SetLatitude(49.9 + i * 1e-6);
            point->SetLongitude(20.0 + i * 1e-6);
            point->GeoPoint()->SetLatitude(49.9 + i * 1e-6);
            point->GeoPoint()->SetLongitude(20.0 + i * 1e-6);
            all.append(point->ToJsonStr());
        }
        return all;
    }();
    return texts;
}

void ParseAlone(benchmark::State &state)
{
    const QList<QString> &texts = Texts();
    for (auto _ : state)
        for (const QString &text : texts)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(text.toUtf8()));
    state.SetItemsProcessed(state.iterations() * texts.size());
}

void CreateFromJSON(benchmark::State &state)
{
    const QList<QString> &texts = Texts();
    for (auto _ : state)
        for (const QString &text : texts)
            benchmark::DoNotOptimize(TRoadPoint::CreateFromJSON(text));
    state.SetItemsProcessed(state.iterations() * texts.size());
}

} // namespace

BENCHMARK(ParseAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(CreateFromJSON)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
