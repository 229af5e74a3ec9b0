// Cost of the task runner's frame passes and of child tasks. Per-task figures: items_per_second is
// tasks resumed (or started) per second, so ns per task = 1e9 / items_per_second.

#include <benchmark/benchmark.h>

#include "engine/log/Log.h"
#include "engine/task/Task.h"
#include "engine/task/TaskRunner.h"
#include "engine/time/Clock.h"

namespace {

using engine::GameClock;
using engine::Task;

Task EveryFrame() {
    for (;;) co_await engine::NextFrame{};
}

Task Later() {
    co_await engine::Seconds{1e9};
}

Task Immediate() {
    co_return;
}

Task Children(int count) {
    for (int i = 0; i < count; ++i) co_await Immediate();
}

// One frame that resumes 10,000 tasks, each waiting for the next frame.
void BM_Tasks10kNextFrame(benchmark::State& state) {
    constexpr int kTasks = 10000;
    GameClock().Reset();
    engine::TaskRunner runner;
    for (int i = 0; i < kTasks; ++i) runner.Start(EveryFrame());
    for (auto _ : state) {
        GameClock().Advance(1.0 / 60);
        runner.ResumeFrame();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_Tasks10kNextFrame);

// A frame in which 10,000 tasks wait for a far deadline: the cost of checking them.
void BM_Tasks10kSecondsPending(benchmark::State& state) {
    constexpr int kTasks = 10000;
    GameClock().Reset();
    engine::TaskRunner runner;
    for (int i = 0; i < kTasks; ++i) runner.Start(Later());
    for (auto _ : state) {
        GameClock().Advance(1.0 / 60);
        runner.ResumeFrame();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_Tasks10kSecondsPending);

// Start a task that ends at once: frame allocation, slot reuse, first run, destruction.
void BM_TaskStartAndEnd(benchmark::State& state) {
    GameClock().Reset();
    engine::TaskRunner runner;
    for (auto _ : state) runner.Start(Immediate());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TaskStartAndEnd);

// 1,000 child tasks awaited in a row, each ending at once (two hand-overs each).
void BM_ChildTasks1k(benchmark::State& state) {
    constexpr int kChildren = 1000;
    GameClock().Reset();
    engine::TaskRunner runner;
    for (auto _ : state) runner.Start(Children(kChildren));
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_ChildTasks1k);

}  // namespace

BENCHMARK_MAIN();
