// Creating, setting and copying data objects: one million items of a class with 20 properties
// (4 integers, 2 int64, 2 Booleans, 2 currencies, 2 floats, 2 date-times, 6 strings).
#include "core/objects/BasicClasses.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Measures the cost of creating, filling and cloning a million property-based items. The class
// declares how many slots of each property type an item has, and Fill writes every one of those
// slots, so its indexes must stay within the declared lengths. The three benchmarks share Fill and
// ItemCount but no objects: each builds its own items.
class TBenchItem : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBenchItem)
protected:
    TBenchItem() = default;
    void InitPropertyArrays() override
    {
        SetPropertyArrayLength(diptInteger, 4);
        SetPropertyArrayLength(diptInt64, 2);
        SetPropertyArrayLength(diptBoolean, 2);
        SetPropertyArrayLength(diptCurrency, 2);
        SetPropertyArrayLength(diptFloat, 2);
        SetPropertyArrayLength(diptDateTime, 2);
        SetPropertyArrayLength(diptString, 6);
    }
    void InitPropertyValues() override
    {
        SetStringLength(0, 50);
        SetStringLength(1, 50);
    }
};
IMPLEMENT_PERSISTENT_CLASS(TBenchItem, TDatabaseItem, "Bench")

constexpr int ItemCount = 1000000;

void Fill(TDatabaseItem &aItem, int i)
{
    for (int k = 0; k < 4; ++k)
        aItem.SetIntegerProperty(k, i + k);
    // Above the 32-bit range, so the LL suffix keeps the sum in 64 bits.
    aItem.SetInt64Property(0, 9000000000LL + i);
    aItem.SetInt64Property(1, -i);
    aItem.SetBooleanProperty(0, i % 2 == 0);
    aItem.SetBooleanProperty(1, true);
    // Stays within int: the largest product is 999999 * 125 = 124999875.
    aItem.SetCurrencyProperty(0, Currency::FromRaw(i * 125));
    aItem.SetCurrencyProperty(1, Currency::FromInt(i));
    aItem.SetFloatProperty(0, i * 0.5);
    // The + 1 avoids dividing by zero for item 0.
    aItem.SetFloatProperty(1, 1.0 / (i + 1));
    aItem.SetDateTimeProperty(0, TDateTime(45000 + i % 1000));
    aItem.SetDateTimeProperty(1, TDateTime(45000.5));
    // Static, so the three strings are built once and not on each call.
    static const QString names[] = {QStringLiteral("Kowalski"), QStringLiteral("Wiśniewska"),
                                    QStringLiteral("Zażółć gęślą jaźń")};
    for (int k = 0; k < 6; ++k)
        aItem.SetStringProperty(k, names[(i + k) % 3]);
}

void BM_Create(benchmark::State &state)
{
    for (auto _ : state) {
        // Declared inside the loop, so destroying the million items is timed along with creating
        // them.
        std::vector<std::unique_ptr<TBenchItem>> items;
        items.reserve(ItemCount);
        for (int i = 0; i < ItemCount; ++i)
            items.push_back(Create<TBenchItem>());
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}

void BM_Set(benchmark::State &state)
{
    // Built before the timed loop, so creation is not counted. The first pass fills new items;
    // later passes overwrite them with the same values.
    std::vector<std::unique_ptr<TBenchItem>> items;
    items.reserve(ItemCount);
    for (int i = 0; i < ItemCount; ++i)
        items.push_back(Create<TBenchItem>());
    for (auto _ : state) {
        for (int i = 0; i < ItemCount; ++i)
            Fill(*items[static_cast<size_t>(i)], i);
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}

void BM_Copy(benchmark::State &state)
{
    std::vector<std::unique_ptr<TBenchItem>> items;
    items.reserve(ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
        items.push_back(Create<TBenchItem>());
        Fill(*items.back(), i);
    }
    for (auto _ : state) {
        // Holds the clones through the base class and frees them within each timed pass; the
        // source items stay unchanged.
        std::vector<std::unique_ptr<TDatabaseItem>> copies;
        copies.reserve(ItemCount);
        for (const auto &item : items)
            copies.push_back(item->Clone());
        benchmark::DoNotOptimize(copies.data());
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}

} // namespace

// A fixed three passes, so 3000000 items are reported as processed.
BENCHMARK(BM_Create)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Set)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
