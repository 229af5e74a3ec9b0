// What the core framework costs on the paths the simulation hits every frame: a pooled node handed
// out and parked again against a fresh instantiation and destruction of the same template, a
// delayed callback from start to firing, and the sound throttle turning a repeated name away.

#include <benchmark/benchmark.h>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/task/TaskRunner.h"
#include "game/core/ObjectPool.h"
#include "game/core/SoundMgr.h"
#include "game/core/ToolMgr.h"

namespace {

// A figure-sized template: a root with a few children.
constexpr const char* kFigure = R"({"name": "Figure", "children": [
    {"name": "Body", "children": [{"name": "Head"}, {"name": "ArmL"}, {"name": "ArmR"}]},
    {"name": "Shadow"}, {"name": "Rope"}]})";

void Quiet() {
    engine::log::SetStderrEnabled(false);
}

void BM_PoolGetRecycle(benchmark::State& state) {
    Quiet();
    engine::CurrentScene().Clear();
    ObjectPool& pool = ObjectPool::Instance();
    pool.Clear();
    pool.Init();
    auto figure = engine::ParseTemplate(kFigure, "bench");
    pool.goDic["Figure"] = figure;  // as if loaded once before
    pool.Recycle(pool.Get("", "Figure", true), true);
    for (auto _ : state) {
        engine::Node* node = pool.Get("", "Figure", true);
        benchmark::DoNotOptimize(node);
        pool.Recycle(node, true);
    }
    pool.Clear();
    engine::CurrentScene().Clear();
}
BENCHMARK(BM_PoolGetRecycle);

void BM_InstantiateDestroy(benchmark::State& state) {
    Quiet();
    engine::CurrentScene().Clear();
    auto figure = engine::ParseTemplate(kFigure, "bench");
    for (auto _ : state) {
        engine::Node* node = engine::Instantiate(*figure);
        benchmark::DoNotOptimize(node);
        node->Destroy();
        engine::CurrentScene().FlushDestroyed();
    }
    engine::CurrentScene().Clear();
}
BENCHMARK(BM_InstantiateDestroy);

// One frame in which `range` delayed callbacks of a frame's length start and earlier ones fire.
void BM_DelayCallBackPerFrame(benchmark::State& state) {
    Quiet();
    engine::CurrentScene().Clear();
    ToolMgr& tools = ToolMgr::Instance();
    int fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) tools.DelayCallBack([&fired] { ++fired; }, 0.01f);
        engine::GetApp().Frame(1.0 / 60);
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    tools.StopAllDelay();
    engine::Runner().StopAll();
    engine::CurrentScene().Clear();
}
BENCHMARK(BM_DelayCallBackPerFrame)->Arg(10)->Arg(100);

void BM_PlaySoundThrottled(benchmark::State& state) {
    Quiet();
    engine::CurrentScene().Clear();
    SoundMgr& sound = SoundMgr::Instance();
    sound.Init();
    sound.PlaySound("up");
    for (auto _ : state) sound.PlaySound("up");  // within 0.1 s: turned away
    engine::CurrentScene().Clear();
}
BENCHMARK(BM_PlaySoundThrottled);

}  // namespace

BENCHMARK_MAIN();
