// The runner is tested by recording what ran in which frame (and what was destroyed when) and
// comparing with one expected sequence. The test drives the frame loop itself: advance the game
// clock, "update" (where tests start and stop tasks), ResumeFrame, "render", ResumeEndOfFrame.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/task/Task.h"
#include "engine/task/TaskRunner.h"
#include "engine/time/Clock.h"

using engine::EndOfFrame;
using engine::GameClock;
using engine::NextFrame;
using engine::Seconds;
using engine::Task;
using engine::TaskHandle;
using engine::TaskRunner;

namespace {

using Lines = std::vector<std::string>;

struct Trace {
    Lines lines;
    void Add(const std::string& text) {
        lines.push_back(std::to_string(GameClock().FrameCount()) + " " + text);
    }
};

// Records its destruction: shows when a task's frame (and its locals) went.
struct Probe {
    Trace& trace;
    std::string name;
    ~Probe() { trace.Add("~" + name); }
};

Task Ticker(Trace& trace, std::string name, int ticks) {
    Probe probe{trace, name};
    trace.Add(name + " start");
    for (int i = 1; i <= ticks; ++i) {
        co_await NextFrame{};
        trace.Add(name + " tick " + std::to_string(i));
    }
    trace.Add(name + " done");
}

Task Sleeper(Trace& trace, std::string name, double seconds) {
    Probe probe{trace, name};
    trace.Add(name + " start");
    co_await Seconds{seconds};
    trace.Add(name + " woke");
    co_await EndOfFrame{};
    trace.Add(name + " end of frame");
}

Task Joiner(Trace& trace, std::string name, TaskHandle target) {
    trace.Add(name + " waits");
    co_await target;
    trace.Add(name + " resumed");
}

Task Child(Trace& trace, std::string name) {
    Probe probe{trace, name};
    trace.Add(name + " start");
    co_await NextFrame{};
    trace.Add(name + " tick");
}

Task Parent(Trace& trace) {
    Probe probe{trace, "parent"};
    trace.Add("parent start");
    co_await Child(trace, "child");
    trace.Add("parent after child");
}

class TaskRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override { GameClock().Reset(); }
    void TearDown() override { runner.StopAll(); }

    // One frame of the loop; `update` runs where components' Update would.
    void Frame(const std::function<void()>& update = {}, double seconds = 0.25) {
        GameClock().Advance(seconds);
        trace.Add("update");
        if (update) update();
        runner.ResumeFrame();
        trace.Add("render");
        runner.ResumeEndOfFrame();
    }

    Trace trace;  // declared before the runner: frames destroyed by the runner write to it
    TaskRunner runner;
};

TEST_F(TaskRunnerTest, FrameOrderWaitsStopsAndDestructionFollowOneSequence) {
    TaskHandle ticker;
    Frame([&] {
        ticker = runner.Start(Ticker(trace, "A", 2), "ticker");
        runner.Start(Sleeper(trace, "S", 0.5));
        runner.Start(Joiner(trace, "J", ticker));
        runner.Start(Parent(trace));
    });
    Frame();
    Frame();
    Frame([&] {
        runner.Start(Ticker(trace, "B", 100), "loop");
        runner.Start(Ticker(trace, "C", 100), "loop");
    });
    Frame();
    Frame([&] { EXPECT_EQ(runner.Stop("loop"), 2); });
    Frame();

    const Lines expected = {
        "1 update",
        "1 A start",  // Start runs the task up to its first suspension
        "1 S start",     "1 J waits",        "1 parent start",
        "1 child start",  // the child runs inline
        "1 render",       // nothing waits for this frame's end; nothing waited from an earlier frame

        "2 update",      "2 A tick 1",       "2 child tick",   "2 ~child", "2 parent after child",
        "2 ~parent",
        "2 render",  // S waits until 0.75 s

        "3 update",
        "3 S woke",  // S started waiting before A's current wait
        "3 A tick 2",    "3 A done",         "3 ~A",
        "3 J resumed",  // right after the task it waited for, before the pass goes on
        "3 render",      "3 S end of frame", "3 ~S",

        "4 update",      "4 B start",        "4 C start",      "4 render",

        "5 update",      "5 B tick 1",       "5 C tick 1",     "5 render",

        "6 update",
        "6 ~B",  // stopped in update: frames go at once, locals destroyed
        "6 ~C",          "6 render",

        "7 update",      "7 render",
    };
    EXPECT_EQ(trace.lines, expected);
    EXPECT_FALSE(runner.IsRunning(ticker));
    const engine::TaskCounts counts = runner.Counts();
    EXPECT_EQ(counts.running, 0);
    EXPECT_EQ(counts.waitingFrame, 0);
    EXPECT_EQ(counts.waitingEndOfFrame, 0);
    EXPECT_EQ(counts.waitingTask, 0);
}

TEST_F(TaskRunnerTest, EndOfFrameResumesInTheSameFrameAndAgainOnlyInTheNext) {
    struct Local {
        static Task EndTwice(Trace& trace) {
            co_await EndOfFrame{};
            trace.Add("first end");
            co_await EndOfFrame{};
            trace.Add("second end");
            co_await NextFrame{};
            trace.Add("next frame");
        }
    };
    Frame([&] { runner.Start(Local::EndTwice(trace)); });
    Frame();
    Frame();
    const Lines expected = {"1 update",     "1 render", "1 first end",  "2 update", "2 render",
                            "2 second end", "3 update", "3 next frame", "3 render"};
    EXPECT_EQ(trace.lines, expected);
}

TEST_F(TaskRunnerTest, CountsFollowWhatTasksWaitFor) {
    TaskHandle frame;
    Frame([&] {
        frame = runner.Start(Ticker(trace, "A", 5));
        runner.Start(Sleeper(trace, "S", 10));
        runner.Start(Joiner(trace, "J", frame));
        runner.Start([]() -> Task { co_await EndOfFrame{}; }());
        const engine::TaskCounts counts = runner.Counts();
        EXPECT_EQ(counts.running, 4);
        EXPECT_EQ(counts.waitingFrame, 2);
        EXPECT_EQ(counts.waitingEndOfFrame, 1);
        EXPECT_EQ(counts.waitingTask, 1);
    });
    runner.Stop(frame);
    const engine::TaskCounts counts = runner.Counts();
    EXPECT_EQ(counts.running, 1);  // the joiner ran to its end when A stopped; the end-of-frame task ended
    EXPECT_EQ(counts.waitingFrame, 1);
    EXPECT_EQ(counts.waitingEndOfFrame, 0);
    EXPECT_EQ(counts.waitingTask, 0);
}

// Stopping by handle, by name and by the (moved-from) task object: the frame goes at once with its
// locals, the task never runs again, and a second stop reports nothing stopped.
TEST_F(TaskRunnerTest, StopByHandleNameOrTaskDestroysTheFrameAtOnce) {
    enum class How { Handle, Name, Task };
    for (How how : {How::Handle, How::Name, How::Task}) {
        SCOPED_TRACE(static_cast<int>(how));
        GameClock().Reset();
        trace.lines.clear();
        Task task = Ticker(trace, "T", 100);
        const TaskHandle handle = runner.Start(std::move(task), "victim");
        Frame();
        EXPECT_TRUE(runner.IsRunning(handle));
        auto stop = [&]() -> bool {
            switch (how) {
                case How::Handle:
                    return runner.Stop(handle);
                case How::Name:
                    return runner.Stop("victim") == 1;
                case How::Task:
                    return runner.Stop(task);
            }
            return false;
        };
        trace.Add("stopping");
        EXPECT_TRUE(stop());
        trace.Add("stopped");
        EXPECT_FALSE(runner.IsRunning(handle));
        EXPECT_FALSE(stop());
        Frame();
        const Lines expected = {"0 T start", "1 update",  "1 T tick 1", "1 render", "1 stopping",
                                "1 ~T",      "1 stopped", "2 update",   "2 render"};
        EXPECT_EQ(trace.lines, expected);
    }
}

TEST_F(TaskRunnerTest, StopFindsOnlyWhatWasStarted) {
    Task notStarted = Ticker(trace, "N", 1);
    EXPECT_FALSE(runner.Stop(notStarted));
    EXPECT_FALSE(runner.Stop(TaskHandle{}));
    EXPECT_EQ(runner.Stop(""), 0);
    runner.Start(Ticker(trace, "U", 5));  // unnamed: an empty name matches none
    EXPECT_EQ(runner.Stop(""), 0);
    EXPECT_EQ(runner.Counts().running, 1);
    // A handle of an ended task does not match the task later started in its slot.
    const TaskHandle ended = runner.Start(Ticker(trace, "E", 0));
    const TaskHandle reused = runner.Start(Ticker(trace, "R", 5));
    EXPECT_FALSE(runner.IsRunning(ended));
    EXPECT_FALSE(runner.Stop(ended));
    EXPECT_TRUE(runner.IsRunning(reused));
    EXPECT_FALSE(runner.Start(Task{}).Valid());
}

// A task that stops itself keeps running to its next suspension, and its frame goes then.
TEST_F(TaskRunnerTest, TaskStoppedDuringItsOwnRunIsDestroyedWhenItSuspends) {
    struct Local {
        static Task StopsSelf(Trace& trace, TaskRunner& runner, const TaskHandle& self, int stopAtTick) {
            Probe probe{trace, "self"};
            for (int tick = 0;; ++tick) {
                if (tick == stopAtTick) {
                    const bool stopped = self.Valid() ? runner.Stop(self) : runner.Stop("self") == 1;
                    trace.Add(std::string("stopped itself ") + (stopped ? "yes" : "no"));
                    trace.Add(std::string("running ") + (runner.IsRunning(self) ? "yes" : "no"));
                }
                co_await NextFrame{};
                trace.Add("tick " + std::to_string(tick + 1));
            }
        }
    };
    // In the synchronous first run (inside Start, by name, as the handle is not known yet).
    TaskHandle none;
    const TaskHandle first = runner.Start(Local::StopsSelf(trace, runner, none, 0), "self");
    trace.Add("after start");
    EXPECT_FALSE(runner.IsRunning(first));
    // In a frame pass, by its own handle.
    TaskHandle self;
    Frame([&] { self = runner.Start(Local::StopsSelf(trace, runner, self, 1)); });
    Frame();
    Frame();
    const Lines expected = {
        "0 stopped itself yes",
        "0 running no",
        "0 ~self",
        "0 after start",
        "1 update",
        "1 render",
        "2 update",
        "2 tick 1",
        "2 stopped itself yes",
        "2 running no",
        "2 ~self",
        "2 render",
        "3 update",
        "3 render",
    };
    EXPECT_EQ(trace.lines, expected);
}

// A task started synchronously from another stops its starter, which is executing (inside Start):
// the starter's frame goes only once it suspends. A task stopped while suspended goes at once,
// before the stopping task's next line.
TEST_F(TaskRunnerTest, StoppingAnExecutingStarterWaitsForItsSuspension) {
    struct Local {
        static Task Stopper(Trace& trace, TaskRunner& runner, TaskHandle target, TaskHandle sleeping) {
            trace.Add("stopper stops both");
            EXPECT_TRUE(runner.Stop(target));
            EXPECT_TRUE(runner.Stop(sleeping));
            trace.Add("stopper goes on");
            co_await NextFrame{};
            trace.Add("stopper tick");
        }
        static Task Starter(Trace& trace, TaskRunner& runner, const TaskHandle& self, TaskHandle sleeping) {
            Probe probe{trace, "starter"};
            runner.Start(Stopper(trace, runner, self, sleeping));
            trace.Add("starter goes on");
            co_await NextFrame{};
            trace.Add("starter tick");
        }
        // The starter runs as a child once a frame has passed, so the top task's handle is known.
        static Task Kick(Trace& trace, TaskRunner& runner, const TaskHandle& self, TaskHandle sleeping) {
            co_await NextFrame{};
            co_await Starter(trace, runner, self, sleeping);
        }
    };
    const TaskHandle sleeping = runner.Start(Sleeper(trace, "sleeping", 100));
    TaskHandle kick;
    Frame([&] { kick = runner.Start(Local::Kick(trace, runner, kick, sleeping)); });
    Frame();
    Frame();
    const Lines expected = {
        "0 sleeping start",  "1 update", "1 render", "2 update",       "2 stopper stops both",
        "2 ~sleeping",  // suspended: destroyed at once
        "2 stopper goes on",
        "2 starter goes on",  // executing: runs on to its suspension
        "2 ~starter",        "2 render", "3 update", "3 stopper tick", "3 render",
    };
    EXPECT_EQ(trace.lines, expected);
    EXPECT_FALSE(runner.IsRunning(kick));
}

TEST_F(TaskRunnerTest, WaitingOnAHandle) {
    struct Local {
        static Task WaitFor(Trace& trace, std::string name, TaskHandle target) {
            co_await target;
            trace.Add(name + " resumed");
            co_await target;  // an ended task's handle resumes at once
            trace.Add(name + " again");
        }
    };
    TaskHandle target;
    TaskHandle second;
    TaskHandle stoppedWaiter;
    Frame([&] {
        target = runner.Start(Ticker(trace, "T", 2));
        runner.Start(Local::WaitFor(trace, "W1", target));
        stoppedWaiter = runner.Start(Local::WaitFor(trace, "gone", target));
        runner.Start(Local::WaitFor(trace, "W2", target));
        second = runner.Start(Ticker(trace, "U", 100));
        runner.Start(Local::WaitFor(trace, "on U", second));
        runner.Start(Local::WaitFor(trace, "on nothing", TaskHandle{}));
    });
    Frame([&] { EXPECT_TRUE(runner.Stop(stoppedWaiter)); });
    Frame([&] {
        trace.Add("stop U");
        runner.Stop(second);
        trace.Add("stop U returned");
    });
    const Lines expected = {
        "1 update",          "1 T start", "1 U start",  "1 on nothing resumed", "1 on nothing again",
        "1 render",          "2 update",  "2 T tick 1", "2 U tick 1",           "2 render",
        "3 update",          "3 stop U",  "3 ~U",       "3 on U resumed",       "3 on U again",
        "3 stop U returned",  // a stopped task's waiters resume before Stop returns to the frame loop
        "3 T tick 2",        "3 T done",  "3 ~T",       "3 W1 resumed",         "3 W1 again",
        "3 W2 resumed",  // in the order they started waiting; the stopped waiter is gone
        "3 W2 again",        "3 render",
    };
    EXPECT_EQ(trace.lines, expected);
    EXPECT_EQ(runner.Counts().waitingTask, 0);
}

TEST_F(TaskRunnerTest, WaitingForItselfIsAnErrorAndDoesNotHang) {
    engine::LogCapture log;
    engine::log::SetStderrEnabled(false);
    struct Local {
        static Task WaitsForSelf(Trace& trace, const TaskHandle& self) {
            co_await NextFrame{};
            co_await self;
            trace.Add("not stuck");
        }
    };
    TaskHandle self;
    self = runner.Start(Local::WaitsForSelf(trace, self), "selfish");
    Frame();
    engine::log::SetStderrEnabled(true);
    EXPECT_EQ(trace.lines, (Lines{"1 update", "1 not stuck", "1 render"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Task \"selfish\" waits for itself"));
}

// Seconds are game seconds: the time scale shortens or lengthens the wait in frames.
TEST_F(TaskRunnerTest, SecondsWaitGameTime) {
    struct Case {
        double timeScale;
        double seconds;
        double frameSeconds;
        int expectedFrame;  // the frame in which the task resumes (it starts waiting in frame 0)
    };
    const Case cases[] = {
        {1.0, 1.0, 0.25, 4},        {2.0, 1.0, 0.25, 2},      {0.5, 1.0, 0.25, 8},
        {1.0, 0.0, 0.25, 1},        {1.0, -3.0, 0.25, 1},      // zero or negative: the next frame
        {1.0, 0.1, 0.25, 1},        {1.0, 1.0, 1.0 / 60, 60},  // rounding of summed frame times
        {2.0, 10.0, 1.0 / 60, 300}, {0.0, 0.0, 0.25, 1},       // paused: NextFrame-like waits still go on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeScale << " " << c.seconds << " " << c.frameSeconds);
        GameClock().Reset();
        GameClock().SetTimeScale(c.timeScale);
        int resumedFrame = -1;
        struct Local {
            static Task Wait(double seconds, int& resumedFrame) {
                co_await Seconds{seconds};
                resumedFrame = static_cast<int>(GameClock().FrameCount());
            }
        };
        runner.Start(Local::Wait(c.seconds, resumedFrame));
        for (int frame = 1; frame <= 1000 && resumedFrame < 0; ++frame) {
            GameClock().Advance(c.frameSeconds);
            runner.ResumeFrame();
        }
        EXPECT_EQ(resumedFrame, c.expectedFrame);
    }
    // Paused time holds a positive wait.
    GameClock().Reset();
    GameClock().SetTimeScale(0);
    const TaskHandle held = runner.Start(Sleeper(trace, "held", 0.5));
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_TRUE(runner.IsRunning(held));
    GameClock().SetTimeScale(1);
    Frame();
    Frame();
    EXPECT_FALSE(runner.IsRunning(held));
}

TEST_F(TaskRunnerTest, ExceptionsAreLoggedEndTheTaskAndTheFrameGoesOn) {
    struct Local {
        static Task Throws(Trace& trace, std::string name) {
            Probe probe{trace, name};
            co_await NextFrame{};
            trace.Add(name + " throws");
            throw std::runtime_error("boom in " + name);
        }
        static Task ThrowsAtOnce() {
            throw 42;
            co_return;
        }
        static Task CatchesChild(Trace& trace) {
            try {
                co_await Throws(trace, "caught child");
            } catch (const std::exception& e) {
                trace.Add(std::string("parent caught ") + e.what());
            }
            co_await NextFrame{};
            trace.Add("parent goes on");
        }
        static Task LetsChildThrow(Trace& trace) {
            Probe probe{trace, "outer"};
            co_await Throws(trace, "inner");
            trace.Add("never");
        }
    };
    engine::LogCapture log;
    engine::log::SetStderrEnabled(false);
    TaskHandle thrower;
    Frame([&] {
        thrower = runner.Start(Local::Throws(trace, "T"), "thrower");
        runner.Start(Joiner(trace, "J", thrower));
        runner.Start(Ticker(trace, "after", 2));
        runner.Start(Local::CatchesChild(trace));
        runner.Start(Local::LetsChildThrow(trace), "outer task");
        runner.Start(Local::ThrowsAtOnce());
    });
    Frame();
    Frame();
    engine::log::SetStderrEnabled(true);
    const Lines expected = {
        "1 update",
        "1 J waits",
        "1 after start",
        "1 render",
        "2 update",
        "2 T throws",
        "2 ~T",
        "2 J resumed",  // ended: waiters resume
        "2 after tick 1",
        "2 caught child throws",
        "2 ~caught child",
        "2 parent caught boom in caught child",
        "2 inner throws",
        "2 ~inner",
        "2 ~outer",
        "2 render",
        "3 update",
        "3 after tick 2",
        "3 after done",
        "3 ~after",
        "3 parent goes on",
        "3 render",
    };
    EXPECT_EQ(trace.lines, expected);
    EXPECT_FALSE(runner.IsRunning(thrower));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Task \"thrower\" ended by an exception: boom in T"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Task \"outer task\" ended by an exception: boom in inner"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ended by an exception: unknown exception"));
    EXPECT_EQ(log.Count("ended by an exception"), 3);
    for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.channel, "task");
}

// Child tasks that finish at once hand control back through the runner's loop, so neither a long loop
// of them nor a deep nesting grows the stack.
Task Nested(int depth, int& leaves) {
    if (depth == 0) {
        ++leaves;
        co_return;
    }
    co_await Nested(depth - 1, leaves);
}

Task NestedWaitingAtTheBottom(int depth, int& leaves) {
    if (depth == 0) {
        co_await NextFrame{};
        ++leaves;
        co_return;
    }
    co_await NestedWaitingAtTheBottom(depth - 1, leaves);
}

Task Immediate(int& count) {
    ++count;
    co_return;
}

Task Loop(int children, int& count) {
    for (int i = 0; i < children; ++i) co_await Immediate(count);
}

TEST_F(TaskRunnerTest, DeepChainsOfChildTasksDoNotOverflowTheStack) {
    constexpr int kChildren = 100000;
    int count = 0;
    const TaskHandle loop = runner.Start(Loop(kChildren, count));
    EXPECT_EQ(count, kChildren);
    EXPECT_FALSE(runner.IsRunning(loop));

    int leaves = 0;
    const TaskHandle nested = runner.Start(Nested(kChildren, leaves));
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(runner.IsRunning(nested));

    leaves = 0;
    const TaskHandle waiting = runner.Start(NestedWaitingAtTheBottom(kChildren, leaves));
    EXPECT_TRUE(runner.IsRunning(waiting));
    Frame();
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(runner.IsRunning(waiting));

    // Stopped while suspended at the bottom: the frames go one by one, innermost first.
    leaves = 0;
    const TaskHandle stopped = runner.Start(NestedWaitingAtTheBottom(kChildren, leaves));
    EXPECT_TRUE(runner.Stop(stopped));
    Frame();
    EXPECT_EQ(leaves, 0);
}

TEST_F(TaskRunnerTest, FramePassesAreNotReentrant) {
    engine::LogCapture log;
    engine::log::SetStderrEnabled(false);
    struct Local {
        static Task Pumps(Trace& trace, TaskRunner& runner) {
            co_await NextFrame{};
            runner.ResumeFrame();
            runner.ResumeEndOfFrame();
            trace.Add("pumped");
        }
    };
    runner.Start(Ticker(trace, "T", 3));
    runner.Start(Local::Pumps(trace, runner));
    Frame();
    engine::log::SetStderrEnabled(true);
    EXPECT_EQ(trace.lines, (Lines{"0 T start", "1 update", "1 T tick 1", "1 pumped", "1 render"}));
    EXPECT_EQ(log.Count("called from inside a task"), 2);
}

TEST(TaskRunner, DestroyingTheRunnerDestroysTheFramesOfItsTasks) {
    GameClock().Reset();
    Trace trace;
    {
        TaskRunner runner;
        runner.Start(Ticker(trace, "A", 10));
        runner.Start(Sleeper(trace, "B", 10));
        runner.Start(Parent(trace));
    }
    EXPECT_EQ(trace.lines, (Lines{"0 A start", "0 B start", "0 parent start", "0 child start", "0 ~A", "0 ~B",
                                  "0 ~child", "0 ~parent"}));
}

TEST(TaskRunner, TheProcessRunnerRunsTasks) {
    GameClock().Reset();
    Trace trace;
    Task task = Ticker(trace, "P", 100);
    const TaskHandle handle = engine::Runner().Start(std::move(task));
    EXPECT_TRUE(engine::Runner().IsRunning(handle));
    EXPECT_TRUE(engine::Runner().Stop(task));
    EXPECT_EQ(trace.lines, (Lines{"0 P start", "0 ~P"}));
}

}  // namespace
