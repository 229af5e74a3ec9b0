// Counts heap allocations while the runner resumes tasks: once its waiting lists have grown, a frame
// allocates nothing, and starting a task allocates only the coroutine frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "HeapCounter.h"
#include "engine/task/Task.h"
#include "engine/task/TaskRunner.h"
#include "engine/time/Clock.h"

namespace {}  // namespace

namespace {

using engine::GameClock;
using engine::Task;
using engine::TaskHandle;

Task Forever(int& resumes) {
    for (;;) {
        co_await engine::NextFrame{};
        ++resumes;
        co_await engine::Seconds{0.5};
        ++resumes;
        co_await engine::EndOfFrame{};
        ++resumes;
    }
}

Task Short(TaskHandle other) {
    co_await engine::NextFrame{};
    co_await other;
}

TEST(TaskAllocation, SteadyFramesAllocateNothing) {
    GameClock().Reset();
    engine::TaskRunner runner;
    int resumes = 0;
    for (int i = 0; i < 1000; ++i) runner.Start(Forever(resumes), i % 2 ? "odd" : "even");
    auto frame = [&] {
        GameClock().Advance(0.25);
        runner.ResumeFrame();
        runner.ResumeEndOfFrame();
    };
    for (int i = 0; i < 10; ++i) frame();  // the waiting lists reach their size

    const long before = testing_support::HeapAllocations();
    const int resumesBefore = resumes;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(testing_support::HeapAllocations() - before, 0);
    EXPECT_GE(resumes - resumesBefore, 20 * 1000);  // one resume per task per frame on average

    // Tasks that start, wait for each other and end reuse slots: the frame is the only allocation.
    const TaskHandle first = runner.Start(Short(TaskHandle{}));
    const TaskHandle second = runner.Start(Short(first));
    frame();
    frame();
    EXPECT_FALSE(runner.IsRunning(second));
    const long beforeStarts = testing_support::HeapAllocations();
    for (int i = 0; i < 100; ++i) {
        const TaskHandle a = runner.Start(Short(TaskHandle{}), "short");
        runner.Start(Short(a), "short");
        frame();
    }
    EXPECT_EQ(testing_support::HeapAllocations() - beforeStarts, 200);
    runner.StopAll();
}

}  // namespace
