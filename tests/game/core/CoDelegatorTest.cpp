// The task runner facade: tasks start and stop by task, handle and name, stop with the runner's
// node, and YieldAnimFinish polls an animation controller once per frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/anim/Animator.h"
#include "game/core/CoDelegator.h"
#include "game/core/EngineExt.h"

namespace {

// Checks at compile time that the real animator meets AnimationStates. The tests below poll a fake
// instead, so none of them would notice if the engine's class stopped fitting.
static_assert(AnimationStates<engine::Animator>, "the engine's animator can be polled");

// An animation controller whose state and time the test sets.
class FakeAnimator : public engine::Component {
  public:
    std::string state;
    float time = 0;
    // Counts the state queries, which lets a test check how often the animator is polled. The
    // getter is const, hence the cast when it adds to the count.
    int reads = 0;
    const std::string& CurrentStateName(int) const {
        ++const_cast<FakeAnimator*>(this)->reads;
        return state;
    }
    float NormalizedTime(int) const { return time; }
};

// Counts once before its first wait and once per frame after that. It never returns, so it ends
// only by being stopped.
engine::Task Ticker(int* ticks) {
    while (true) {
        ++*ticks;
        co_await engine::NextFrame{};
    }
}

class CoDelegatorTest : public CoreFixture {};

TEST_F(CoDelegatorTest, StartsOnTheRunnerNodeAndStopsByTaskHandleAndName) {
    int a = 0, b = 0, c = 0;
    engine::Task taskA = Ticker(&a);
    // Still refers to `taskA` after the move below; stopping through it shows that a moved-from
    // task can still identify the running one.
    const engine::Task& keep = taskA;
    CoDelegator::StartTask(std::move(taskA));
    const engine::TaskHandle handleB = CoDelegator::StartTask(Ticker(&b));
    CoDelegator::StartTask(Ticker(&c), "ticker");
    ASSERT_NE(engine::CurrentScene().Find("CoDelegator"), nullptr);
    Frames(2);
    // One tick at the start plus one for each of the two frames.
    EXPECT_EQ(a, 3);
    EXPECT_TRUE(CoDelegator::StopTask(keep));
    EXPECT_TRUE(CoDelegator::StopTask(handleB));
    // Stopping by name returns how many tasks were stopped, not just whether one was.
    EXPECT_EQ(CoDelegator::StopTask("ticker"), 1);
    Frames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 3);
}

TEST_F(CoDelegatorTest, AnotherTaskCanAwaitAStartedHandle) {
    std::vector<std::string> order;
    // The vector is passed as a parameter, which the coroutine keeps in its own frame, instead of
    // being captured, which would tie the body to the lambda object.
    auto child = [](std::vector<std::string>* out) -> engine::Task {
        co_await engine::Seconds{0.1};
        out->push_back("child done");
    };
    auto parent = [](std::vector<std::string>* out, engine::Task inner) -> engine::Task {
        const engine::TaskHandle handle = CoDelegator::StartTask(std::move(inner));
        co_await handle;
        out->push_back("parent resumed");
    };
    CoDelegator::StartTask(parent(&order, child(&order)));
    // Half a second leaves ample room for the child's 0.1 s wait and for the parent to resume
    // after it.
    Advance(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"child done", "parent resumed"}));
}

TEST_F(CoDelegatorTest, DestroyingTheRunnerNodeStopsItsTasks) {
    int ticks = 0;
    CoDelegator::StartTask(Ticker(&ticks));
    CoDelegator::Instance().GetNode().Destroy();
    Frames(1);
    // Read after a frame has passed, so a last tick in the frame of the destruction is allowed;
    // what matters is that none follow.
    const int after = ticks;
    Frames(3);
    EXPECT_EQ(ticks, after);
    EXPECT_EQ(engine::Runner().Counts().running, 0);
}

TEST_F(CoDelegatorTest, YieldAnimFinishWaitsForTheNamedStateToPlayThrough) {
    FakeAnimator* anim = engine::CurrentScene().CreateNode("Gate")->AddComponent<FakeAnimator>();
    anim->state = "Idle";
    // Already well past 1, so only the state's name can be holding the task back.
    anim->time = 5;
    int calls = 0;
    CoDelegator::StartTask(CoDelegator::YieldAnimFinish(anim, "Open", [&] { ++calls; }));
    Frames(5);
    EXPECT_EQ(calls, 0);  // another state, however far it played
    // One read per frame and none at the start, which would have made six.
    EXPECT_EQ(anim->reads, 5);
    anim->state = "Open";
    anim->time = 0.5f;
    Frames(3);
    EXPECT_EQ(calls, 0);
    // Exactly 1 counts as played through, and the callback comes on the next frame.
    anim->time = 1.0f;
    Frames(1);
    EXPECT_EQ(calls, 1);
    // The state still reads as finished, so a task that kept polling would call back again.
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine::Runner().Counts().running, 0);
}

TEST_F(CoDelegatorTest, YieldAnimFinishEndsWhenTheControllerGoes) {
    FakeAnimator* anim = engine::CurrentScene().CreateNode("Gate")->AddComponent<FakeAnimator>();
    anim->state = "Other";
    int calls = 0;
    CoDelegator::StartTask(CoDelegator::YieldAnimFinish(anim, "Open", [&] { ++calls; }));
    // Lets the wait get under way before its animator is destroyed. The task must then end by
    // itself without calling back; `anim` must not be used after this.
    Frames(1);
    anim->GetNode().Destroy();
    Frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(engine::Runner().Counts().running, 0);
}

TEST_F(CoDelegatorTest, RemoveAllChildrenDestroysEveryDirectChild) {
    engine::Node* parent = engine::CurrentScene().CreateNode("Parent");
    for (const char* name : {"a", "b", "c"}) engine::CurrentScene().CreateNode(name, parent);
    // An inactive child has to be removed like the others.
    parent->Child(0)->SetActive(false);
    EngineExt::RemoveAllChildren(parent);
    // The children are counted after a frame, so the removal may take effect then and not at once.
    Frames(1);
    EXPECT_EQ(parent->ChildCount(), 0);
    // A null parent is accepted and does nothing that the test would have to check.
    EngineExt::RemoveAllChildren(nullptr);
}

}  // namespace
