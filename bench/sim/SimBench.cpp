// One frame of the whole simulation (officers, thieves, prisoners, navigation, tweens) in the late
// game: four cities, arrest, income and work records at 64 (13 officers per city, 32 stations),
// rendering off. The world runs ten minutes of game time first so that every pool is warm.
// Heap allocations inside the timed loop are counted by a replaced global operator new and
// reported per frame as the counter "allocs".

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "HeapCounter.h"
#include "SimWorld.h"
#include "game/sim/Police.h"

#if defined(__GNUC__) && !defined(__clang__)
#endif

namespace {

void BM_SimFrameLateGame(benchmark::State& state) {
    static const bool built = [] {
        if (!sim_bench::BuildWorld(64)) return false;
        for (int i = 0; i < 600 * 60; ++i) sim_bench::Frame();
        return true;
    }();
    if (!built) {
        state.SkipWithError("no city world");
        return;
    }
    const long start = testing_support::HeapAllocations();
    for (auto _ : state) sim_bench::Frame();
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(testing_support::HeapAllocations() - start), benchmark::Counter::kAvgIterations);
    int officers = 0;
    for (const auto& city : PoliceMgr::Instance().policeList) officers += static_cast<int>(city.size());
    int thieves = 0;
    for (const auto& city : ThiefMgr::Instance().allThieflist) thieves += static_cast<int>(city.size());
    int prisoners = 0;
    for (const auto& city : PrisonMgr::Instance().allQueue) prisoners += static_cast<int>(city.size());
    state.counters["officers"] = officers;
    state.counters["thieves"] = thieves;
    state.counters["prisoners"] = prisoners;
}
BENCHMARK(BM_SimFrameLateGame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
