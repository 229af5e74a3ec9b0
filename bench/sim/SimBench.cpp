// The simulation managers alone (officers, thieves, prisoners, navigation, tweens) on the city world
// "scenes/World", in the late game: four cities, arrest, income and work records at 64. No launch,
// no UI, no renderer and an in-memory store, so this is a part of the game's frame, not the frame
// (bench_game's BM_GameFrameLate is that). The world runs ten minutes of game time first so that
// every pool is warm. Counters: "allocs", heap allocations per frame (a replaced global operator
// new counts them); "earned10min", money earned by all cities in those ten minutes (0 shows a world
// that does not play); the figures of all cities.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "HeapCounter.h"
#include "SimWorld.h"
#include "game/economy/Currency.h"
#include "game/sim/Police.h"

namespace {

double g_earned = 0;

void OnMoney(int, const BigNumber& amount, bool spent) {
    if (!spent) g_earned += amount.Number() * std::pow(BigNumber::BalanceNum(), amount.Units());
}

void BM_SimManagersFrameLate(benchmark::State& state) {
    static double earned10min = 0;
    static const bool built = [] {
        if (!sim_bench::BuildWorld(64)) return false;
        Currency::SetObserver(&OnMoney);
        for (int i = 0; i < 600 * 60; ++i) sim_bench::Frame();
        Currency::SetObserver(nullptr);
        earned10min = g_earned;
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
    state.counters["earned10min"] = earned10min;
    state.counters["officers"] = officers;
    state.counters["thieves"] = thieves;
    state.counters["prisoners"] = prisoners;
}
BENCHMARK(BM_SimManagersFrameLate)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
