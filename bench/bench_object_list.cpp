// Named-list lookups and name sorting at the scale of a large library.
#include <benchmark/benchmark.h>

#include <QString>
#include <random>
#include <vector>

#include "foundation/lists/qz_object_list.h"

namespace {

// This count is shared by MakeNames and by the check in Lookups, which expects exactly this many
// hits.
constexpr int kItems = 100000;

// The fixed seed keeps the names the same on every run. The appended index keeps every name unique
// even when two random parts collide, so each name is found exactly once.
std::vector<QString> MakeNames(int n) {
    std::mt19937 rng(42);
    std::vector<QString> names;
    names.reserve(size_t(n));
    for (int i = 0; i < n; ++i) names.push_back(QString("Name %1 %2").arg(rng() % 1000000).arg(i));
    return names;
}

// The names are built once, on first use, so generating them is never part of a timed loop.
const std::vector<QString>& Names() {
    static const std::vector<QString> names = MakeNames(kItems);
    return names;
}

void Lookups(TnamedObjectList& list, benchmark::State& state) {
    int found = 0;
    for (const QString& n : Names()) {
        int i;
        // FindName writes the position into i, which is ignored. Any name it fails to find makes
        // the count fall short.
        found += list.FindName(n, i) ? 1 : 0;
    }
    if (found != kItems) state.SkipWithError("lookup failed");
}

void BM_NamedList_AddOneByOne_ThenFind(benchmark::State& state) {
    for (auto _ : state) {
        // The list is created and destroyed inside the timed loop, so building it, the adds, the
        // lookups and the teardown are all measured.
        TnamedObjectList list;
        for (const QString& n : Names()) list.Add(new TqzNamedObject(n));
        Lookups(list, state);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_NamedList_AddOneByOne_ThenFind)->Unit(benchmark::kMillisecond);

void BM_NamedList_AddInOneUpdate_ThenFind(benchmark::State& state) {
    for (auto _ : state) {
        TnamedObjectList list;
        // This is the same work as above, with the adds placed between BeginUpdate and EndUpdate.
        // The difference in time is what batching the adds changes.
        list.BeginUpdate();
        for (const QString& n : Names()) list.Add(new TqzNamedObject(n));
        list.EndUpdate();
        Lookups(list, state);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_NamedList_AddInOneUpdate_ThenFind)->Unit(benchmark::kMillisecond);

void BM_SortNames(benchmark::State& state) {
    // The objects live outside the loop, owned by unique_ptr. Each iteration rebuilds the pointer
    // vector with timing paused, so every sort starts from the same generated order.
    std::vector<std::unique_ptr<TqzNamedObject>> owned;
    for (const QString& n : Names()) owned.push_back(std::make_unique<TqzNamedObject>(n));
    TnamedObjectComparer comparer;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TObject*> items;
        for (auto& o : owned) items.push_back(o.get());
        state.ResumeTiming();
        comparer.Sort(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SortNames)->Unit(benchmark::kMillisecond);

}  // namespace
