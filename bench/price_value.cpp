// The reduced and rounded price of a reduction version: every rounding method over 10,000,000
// full prices (0 to 99 999,99 zł) at 33 % off, with the three-band bounds 5 zł and 10 zł. Prints
// the nanoseconds per call of each method.
#include "cards/model/FarePriceReduction.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int PriceCount = 10'000'000;

void BM_PriceValue(benchmark::State &state)
{
    const int method = static_cast<int>(state.range(0));
    const std::unique_ptr<TFarePriceReductionHistory> version = Create<TFarePriceReductionHistory>();
    version->SetReduction(33);
    version->RoundMethod()->SetId(method);
    version->SetRoundFive(500);
    version->SetRoundTen(1000);
    std::chrono::nanoseconds spent{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        qint64 sum = 0;
        for (int price = 0; price < PriceCount; ++price)
            sum += version->PriceValue(price);
        benchmark::DoNotOptimize(sum);
        spent += std::chrono::steady_clock::now() - start;
    }
    state.SetItemsProcessed(state.iterations() * PriceCount);
    state.counters["ns_per_call"] =
        static_cast<double>(spent.count()) / (static_cast<double>(state.iterations()) * PriceCount);
}
BENCHMARK(BM_PriceValue)->DenseRange(0, 7)->ArgName("method")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
