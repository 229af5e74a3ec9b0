/*
 * Drives the animation components through a scene frame by frame and checks what they report after
 * each step. Two builder functions supply the controllers, and the fixture turns a time step into
 * one clock advance and one pass over the scene. State times, particle ages and trail points all
 * follow GameClock, which is global, so it is reset before a test counts time. The last test takes
 * another path: it loads the components from a JSON template into the global current scene, and
 * has to remove them itself.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/MaterialSwitch.h"
#include "engine/anim/Particles.h"
#include "engine/anim/TextMesh.h"
#include "engine/anim/Trail.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace {

AnimatorState State(const char* name, float length, bool loop) {
    AnimatorState s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    return s;
}

// The default exit time of -1 means none is given. With an empty trigger as well, as from Opening
// to Opened, the move is taken once the source state reaches normalised time 1.
AnimatorTransition Transition(const char* from, const char* to, const char* trigger, float exitTime = -1) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.trigger = trigger;
    t.exitTime = exitTime;
    return t;
}

// A figure: base layer with trigger-driven states, two arrest layers off by default.
AnimatorController Figure() {
    AnimatorController c;
    AnimatorLayer base;
    base.name = "Base";
    // Idle is second in the list, so the start state has to be named; a layer that names none
    // starts in its first listed state.
    base.defaultState = "Idle";
    base.states = {State("Walk", 0.8f, true), State("Idle", 1, true), State("Running", 0.5f, true),
                   State("Praying", 1.5f, false)};
    // A transition from Any also applies when its target is already playing. That self-transition
    // uses up the trigger but does not restart the clip.
    for (const char* s : {"Walk", "Idle", "Running"}) base.transitions.push_back(Transition("Any", s, s));
    base.transitions.push_back(Transition("Any", "Praying", "Praying"));
    c.layers.push_back(base);
    for (const char* name : {"Arms", "Legs"}) {
        AnimatorLayer layer;
        layer.name = name;
        layer.weight = 0;
        layer.states = {State("Cuffed", 1, true)};
        c.layers.push_back(layer);
    }
    return c;
}

// A gate wing: Open and Close play a one-second move and then hold.
AnimatorController Gate() {
    AnimatorController c;
    AnimatorLayer layer;
    // Closed comes first because it is the start state here. The two states of length 0 wait for a
    // trigger, while the two moves leave by themselves after one second.
    layer.states = {State("Closed", 0, false), State("Opening", 1, false), State("Opened", 0, false),
                    State("Closing", 1, false)};
    layer.transitions = {Transition("Closed", "Opening", "Open"), Transition("Opening", "Opened", ""),
                         Transition("Opened", "Closing", "Close"), Transition("Closing", "Closed", "")};
    c.layers.push_back(layer);
    return c;
}

// Each test gets its own scene, but the clock outlives the fixture, so SetUp has to reset it.
struct AnimFixture : ::testing::Test {
    Scene scene;
    void SetUp() override { GameClock().Reset(); }
    // The order matters: the clock moves first so that updates see this frame's step, new
    // components are started before they are updated, and destroyed nodes are removed after the
    // update.
    void Frame(double dt) {
        GameClock().Advance(dt);
        scene.StartPending();
        scene.UpdateAll();
        scene.FlushDestroyed();
    }
    void Frames(int count, double dt) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }
    // The start state is current as soon as the controller is set, before a frame has run.
    Animator* Make(AnimatorController controller) {
        auto* a = scene.CreateNode("Figure")->AddComponent<Animator>();
        a->SetController(std::move(controller));
        return a;
    }
};

}  // namespace

TEST_F(AnimFixture, TriggersMoveBetweenStatesOnTheNextUpdateAndNormalizedTimeReachesOne) {
    Animator* a = Make(Figure());
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->SetTrigger("Praying");
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    // The update that takes a transition enters the new state at time 0. These 0.25 s do not count
    // for Praying, so six more frames are needed to fill its 1.5 s.
    Frame(0.25);
    EXPECT_EQ(a->CurrentStateName(), "Praying");
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 0);
    EXPECT_FALSE(a->IsTriggerSet("Praying"));
    Frames(5, 0.25);  // 1.25 of 1.5 s
    EXPECT_LT(a->NormalizedTime(), 1);
    Frame(0.25);
    // The game's poll: state name and normalised time of at least 1.
    EXPECT_TRUE(a->IsInState("Praying") && a->NormalizedTime() >= 1);
    // State time is now 2.25 s, and 2.25 / 1.5 = 1.5. The pose time is in seconds and stops at the
    // clip's length, which is also 1.5 here.
    Frame(0.75);
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.5f);  // keeps growing
    EXPECT_FLOAT_EQ(a->PoseTime(), 1.5f);        // a one-shot clip holds its last pose
    a->SetSpeed(3);
    a->SetTrigger("Running");
    // The first frame only enters Running; the second adds 0.25 * 3 = 0.75 s. That is 1.5 rounds
    // of the 0.5 s clip, so the pose is 0.25 s into the second round.
    Frame(0.25);
    Frame(0.25);  // 0.75 s of state time at speed 3
    EXPECT_EQ(a->CurrentStateName(), "Running");
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.5f);  // looping states grow past 1 as well
    EXPECT_FLOAT_EQ(a->PoseTime(), 0.25f);
}

TEST_F(AnimFixture, TriggersWaitForAStateThatUsesThemAndSelfTransitionsUseThemUp) {
    Animator* gate = Make(Gate());
    gate->SetTrigger("Open");
    Frame(0.5);
    EXPECT_EQ(gate->CurrentStateName(), "Opening");
    gate->SetTrigger("Close");  // nothing leaves Opening by "Close": it waits
    Frame(0.5);
    EXPECT_EQ(gate->CurrentStateName(), "Opening");
    // One update takes one transition here: the exit to Opened happens now, and the waiting Close
    // is used by the next update.
    Frame(0.5);  // normalised 1: exit to Opened
    EXPECT_EQ(gate->CurrentStateName(), "Opened");
    EXPECT_TRUE(gate->IsTriggerSet("Close"));
    Frame(0.1);
    EXPECT_EQ(gate->CurrentStateName(), "Closing");
    Frames(10, 0.1);
    EXPECT_EQ(gate->CurrentStateName(), "Closed");

    Animator* figure = Make(Figure());
    // 0.5 s here and 0.25 s below make 0.75 of Idle's one second; a restart would show 0.
    Frame(0.5);
    figure->SetTrigger("Idle");  // already idle: no restart, and the trigger does not linger
    Frame(0.25);
    EXPECT_EQ(figure->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(figure->NormalizedTime(), 0.75f);
    EXPECT_FALSE(figure->IsTriggerSet("Idle"));
    figure->SetTrigger("Walk");
    figure->ResetTrigger("Walk");
    Frame(0.25);
    EXPECT_EQ(figure->CurrentStateName(), "Idle");
}

TEST_F(AnimFixture, PlayLayerWeightsEnabledAndRebind) {
    LogCapture capture;
    Animator* a = Make(Figure());
    EXPECT_EQ(a->LayerCount(), 3);
    EXPECT_EQ(a->LayerIndex("Legs"), 2);
    EXPECT_EQ(a->LayerWeight(1), 0);
    a->SetLayerWeight(1, 1);
    // Weights are clamped, so 4 is stored as 1.
    a->SetLayerWeight(2, 4);
    EXPECT_EQ(a->LayerWeight(1), 1);
    EXPECT_EQ(a->LayerWeight(2), 1);
    a->SetLayerWeight(7, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no layer 7"));
    EXPECT_EQ(a->CurrentStateName(1), "Cuffed");

    // Play acts at once, without waiting for an update. It starts halfway through the 0.8 s clip,
    // and the 0.4 s frame adds the other half.
    a->Play("Walk", 0, 0.5f);
    EXPECT_EQ(a->CurrentStateName(), "Walk");
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.5f);
    Frame(0.4);
    a->Play("Walk");  // already playing: goes on
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.0f);
    // A disabled animator neither advances its time nor takes transitions, but it still accepts
    // triggers and keeps them.
    a->SetEnabled(false);
    a->SetTrigger("Running");
    Frame(0.4);
    EXPECT_EQ(a->CurrentStateName(), "Walk");
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.0f);
    a->SetEnabled(true);
    Frame(0.1);
    EXPECT_EQ(a->CurrentStateName(), "Running");  // the trigger waited

    a->SetTrigger("Walk");
    // Rebind returns states, times and layer weights to the controller's defaults and drops the
    // pending Walk trigger.
    a->Rebind();
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_EQ(a->NormalizedTime(), 0);
    EXPECT_EQ(a->LayerWeight(1), 0);
    EXPECT_FALSE(a->IsTriggerSet("Walk"));
    a->SetTrigger("Dance");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no trigger Dance"));
}

TEST_F(AnimFixture, ParticlesBurstForTheirDurationAndFadeOutAfterStop) {
    Node* root = scene.CreateNode("FX");
    auto* once = root->AddComponent<Particles>();
    // This one bursts once at 0 and its particles live for 0.5 s of the 1 s run. The child bursts
    // every 0.5 s and its particles live for 0.3 s.
    once->SetDuration(1);
    once->SetLifetime(0.5f);
    auto* child = scene.CreateNode("Sparkle", root)->AddComponent<Particles>();
    child->SetLoop(true);
    child->SetDuration(0.5f);
    child->SetLifetime(0.3f);
    EXPECT_FALSE(once->IsPlaying());
    once->Play();  // with children
    EXPECT_TRUE(child->IsPlaying());
    Frame(0.25);
    EXPECT_TRUE(once->HasVisibleBurst());
    Frames(2, 0.25);  // 0.75: still emitting, the burst has faded
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_FALSE(once->HasVisibleBurst());
    Frame(0.25);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(child->IsPlaying());
    Frame(0.125);  // 1.125: the looping one burst again at 1.0
    EXPECT_FLOAT_EQ(child->BurstAge(), 0.125f);
    // The last burst is 0.125 s old and lives for 0.3 s, so the child still counts as playing. The
    // next 0.25 s bring it to 0.375 s, past its life.
    child->Stop();
    EXPECT_TRUE(child->IsPlaying());  // its last particles fade first
    EXPECT_FALSE(child->IsEmitting());
    Frame(0.25);
    EXPECT_FALSE(child->IsPlaying());
    child->Play(false);
    // Clearing drops the living particles, so there is no fade to wait for.
    child->Stop(false, /*clear=*/true);
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(AnimFixture, TrailKeepsRecentPositionsAndForgetsThemWhenShownAgain) {
    Node* thief = scene.CreateNode("Thief");
    // The trail sits on a child that never moves by itself, so the points prove that it records
    // world positions.
    Node* tail = scene.CreateNode("Tail", thief);
    auto* trail = tail->AddComponent<Trail>();
    trail->SetTime(0.5f);
    for (int i = 0; i < 10; ++i) {
        thief->SetPosition({static_cast<float>(i), 0, 0});
        Frame(0.1);
    }
    // Points younger than 0.5 s: laid at x = 5 .. 9.
    ASSERT_EQ(trail->PointCount(), 5);
    EXPECT_EQ(trail->Point(0), (Vec3{5, 0, 0}));
    EXPECT_EQ(trail->Point(4), (Vec3{9, 0, 0}));
    EXPECT_NEAR(trail->PointAge(4), 0, 1e-6f);
    // The point at x = 5 reaches 0.5 s and drops out while no new one is added, leaving four.
    Frame(0.1);  // standing still lays no point
    EXPECT_EQ(trail->PointCount(), 4);
    trail->SetEmitting(false);
    thief->SetPosition({20, 0, 0});
    Frame(0.1);
    EXPECT_EQ(trail->PointCount(), 3);
    tail->SetActive(false);
    tail->SetActive(true);
    EXPECT_EQ(trail->PointCount(), 0);
    // A fast, long-lived trail keeps at most the ring's size.
    trail->SetEmitting(true);
    // With a 100 s limit the ring's size is what bounds the trail: the oldest points give way, and
    // the last index holds the newest.
    trail->SetTime(100);
    for (int i = 0; i < Trail::kMaxPoints + 10; ++i) {
        thief->SetPosition({static_cast<float>(i), 0, 0});
        Frame(0.01);
    }
    EXPECT_EQ(trail->PointCount(), Trail::kMaxPoints);
    EXPECT_EQ(trail->Point(Trail::kMaxPoints - 1).x, Trail::kMaxPoints + 9);
}

TEST(AnimTemplateTest, ComponentsLoadFromTemplateFields) {
    // The component types must be registered before a template that names them is instantiated.
    RegisterAnimComponents();
    LogCapture capture;
    auto tmpl = ParseTemplate(R"({"name": "Gate", "components": [
        {"type": "Animator", "fields": {"speed": 2, "defaultState": "Closed",
            "states": [{"name": "Closed", "length": 0}, {"name": "Opening", "length": 1}, {"name": "Opened", "length": 0}],
            "transitions": [{"from": "Closed", "to": "Opening", "trigger": "Open"},
                            {"from": "Opening", "to": "Opened"}, {"from": "Nowhere", "to": "Opened", "trigger": "X"}]}},
        {"type": "Particles", "fields": {"duration": 2, "loop": true, "burstCount": 30, "color": "#ff000080"}},
        {"type": "Trail", "fields": {"emitting": false, "time": 0.25}},
        {"type": "TextMesh", "fields": {"text": "+1.5K", "fontSize": 48, "characterSize": 0.2, "anchor": "LowerCenter"}},
        {"type": "MaterialSwitch", "fields": {"gold": true}}]})",
                              "gate");
    ASSERT_TRUE(tmpl);
    Node* gate = Instantiate(*tmpl);
    auto* animator = gate->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
    EXPECT_EQ(animator->Speed(), 2);
    // A transition from an unknown state is reported and the rest of the controller still works,
    // as the Open trigger shows below.
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Nowhere -> Opened"));
    animator->SetTrigger("Open");
    GameClock().Reset();
    GameClock().Advance(0.25);
    CurrentScene().StartPending();
    CurrentScene().UpdateAll();
    EXPECT_EQ(animator->CurrentStateName(), "Opening");
    auto* particles = gate->GetComponent<Particles>();
    EXPECT_TRUE(particles->Loop());
    EXPECT_EQ(particles->BurstCount(), 30);
    // The last two hex digits are alpha: 0x80 is 128, about 0.5 of full opacity.
    EXPECT_FLOAT_EQ(particles->StartColor().a, 128 / 255.0f);
    EXPECT_FALSE(gate->GetComponent<Trail>()->Emitting());
    auto* text = gate->GetComponent<TextMesh>();
    EXPECT_EQ(text->Text(), "+1.5K");
    EXPECT_EQ(text->FontSize(), 48);
    EXPECT_EQ(text->Anchor(), TextAnchor::LowerCenter);
    EXPECT_EQ(text->AnchorPoint(), (Vec2{0.5f, 0}));
    EXPECT_TRUE(gate->GetComponent<MaterialSwitch>()->IsGold());
    // The current scene is shared with other tests, so the node must be destroyed and flushed
    // here.
    gate->Destroy();
    CurrentScene().FlushDestroyed();
}
