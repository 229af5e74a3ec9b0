// One frame of the real game: the shipped "Main" scene booted through the executable's launch, the
// save in the file store on disk, the UI with the main window open, the camera on the streets.
//   BM_GameFrameFresh         a new save (city 0, every record at level 1), headless, not drawn
//   BM_GameFrameLate          the late game (four cities, records at 64), headless, not drawn
//   BM_GameFrameLateRendered  the late game drawn into the 540×960 software surface every frame
// Each world plays ten game minutes before it is measured (the rendered one then draws a second of
// frames more, so that caches of the drawing are warm). Counters:
//   earned10min  money earned by all cities over the ten game minutes before the measured frames
//                (a stalled world shows 0); earned10minOnScreen: by the city on screen alone
//   allocs       heap allocations per measured frame
// Also: officers, thieves and prisoners of the city on screen. Pass --png=FILE to write the last
// drawn frame. The late benchmarks share one world: the rendered one goes on where the undrawn one stopped.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "HeapCounter.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "game/economy/MapMgr.h"
#include "game/sim/PoliceMgr.h"
#include "game/sim/PrisonMgr.h"
#include "game/sim/ThiefMgr.h"

namespace {

using game_bench::Save;

std::string g_png;

// Officers, thieves and prisoners of the city on screen.
void CountFigures(benchmark::State& state) {
    const auto city = static_cast<size_t>(MapMgr::Instance().CurrentMapId());
    const auto& officers = PoliceMgr::Instance().policeList;
    const auto& thieves = ThiefMgr::Instance().allThieflist;
    const auto& prisoners = PrisonMgr::Instance().allQueue;
    state.counters["officers"] = city < officers.size() ? static_cast<double>(officers[city].size()) : 0;
    state.counters["thieves"] = city < thieves.size() ? static_cast<double>(thieves[city].size()) : 0;
    state.counters["prisoners"] = city < prisoners.size() ? static_cast<double>(prisoners[city].size()) : 0;
}

void GameFrames(benchmark::State& state, Save save, bool draw) {
    static bool drawnWarm = false;
    if (!game_bench::Booted() || game_bench::BootedSave() != save) {
        if (std::string why = game_bench::Boot(save); !why.empty()) {
            state.SkipWithError(why.c_str());
            return;
        }
        game_bench::Play(game_bench::kTenMinutes);
        drawnWarm = false;
    }
    if (draw && !drawnWarm) {
        for (int i = 0; i < 60; ++i) game_bench::Frame(true);
        drawnWarm = true;
    }
    const double earned = game_bench::EarnedLastTenMinutes();
    const double earnedOnScreen = game_bench::EarnedLastTenMinutes(MapMgr::Instance().CurrentMapId());
    const long start = testing_support::HeapAllocations();
    for (auto _ : state) game_bench::Frame(draw);
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(testing_support::HeapAllocations() - start), benchmark::Counter::kAvgIterations);
    state.counters["earned10min"] = earned;
    state.counters["earned10minOnScreen"] = earnedOnScreen;
    CountFigures(state);
    if (draw && !g_png.empty()) engine::GetRenderer().SaveScreenshot(g_png);
}

void BM_GameFrameFresh(benchmark::State& state) {
    GameFrames(state, Save::Fresh, false);
}
BENCHMARK(BM_GameFrameFresh)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameFrameLate(benchmark::State& state) {
    GameFrames(state, Save::Late, false);
}
BENCHMARK(BM_GameFrameLate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameFrameLateRendered(benchmark::State& state) {
    GameFrames(state, Save::Late, true);
}
BENCHMARK(BM_GameFrameLateRendered)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // The game's log goes to its file beside the save; only warnings and errors show here.
    engine::log::SetStderrLevel(engine::LogLevel::Warning);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--png=", 6) == 0) {
            g_png = argv[i] + 6;
        } else {
            args.push_back(argv[i]);
        }
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    game_bench::Shutdown();
    benchmark::Shutdown();
    return 0;
}
