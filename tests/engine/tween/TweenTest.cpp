/*
 * Steps a simulated clock by hand and checks where tweened values stand after known amounts of
 * time, down to exact end values. The fixture owns a scene and a text log, while the clock and the
 * tween manager are shared globals that it resets before each test. A typical test creates nodes,
 * starts tweens on them, calls Frame to move time on, then compares positions, handle state and
 * the order of logged callbacks. Time steps are mostly multiples of 1/8 second, which binary
 * floating point holds exactly, so a boundary such as the end of a delay is hit precisely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Has two bases, so a Fadeable pointer to this object can hold a different address from a
// FakeImage pointer. The kill-by-target test depends on that difference.
class FakeImage : public Component, public Fadeable {
  public:
    float alpha = 1;
    float Alpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// Clock and tween manager outlive a single test, so whatever one test leaves in them has to be
// undone here before the next one.
struct TweenFixture : ::testing::Test {
    Scene scene;
    std::vector<std::string> log;

    void SetUp() override {
        // The real-time test ends with the time scale at 0, and later tests in the same process
        // count on a clock that runs normally again.
        GameClock().Reset();
        Tweens().Clear();
        // Some tests never call SetEase and so run on this default; fixing it here keeps them
        // independent of earlier settings.
        Tweens().SetDefaultEase(Ease::OutQuad);
    }
    // Runs before the members scene and log are destroyed, so endless or unfinished tweens are
    // dropped while the nodes and log they refer to still exist.
    void TearDown() override { Tweens().Clear(); }
    // One frame in the frame loop's order (the tween stage after the updates).
    void Frame(double dt) {
        // Time moves first so that the updates and the tweens of this frame both work with the new
        // time.
        GameClock().Advance(dt);
        scene.StartPending();
        scene.UpdateAll();
        Tweens().Update();
        // Comes last so that a node destroyed during the frame is still in memory when the tween
        // stage looks at it.
        scene.FlushDestroyed();
    }
    void Frames(int count, double dt) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }
    // The callback keeps its own copy of the text but refers to this fixture's log, so it must not
    // run after the fixture is gone.
    std::function<void()> Note(std::string text) {
        return [this, text] { log.push_back(text); };
    }
};

// For values reached by interpolation, where rounding is expected. End values are compared with
// EXPECT_EQ instead, because a finished tween must land on its target exactly.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(EaseTest, CurveValuesAtKeyPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Values follow from the curve formulas: OutQuad at 0.25 is 1 - 0.75² = 0.4375, and InBounce
    // at 0.5 mirrors OutBounce, 1 - 0.765625 = 0.234375. The Back curves leave the 0 to 1 range on
    // purpose, so results must not be clamped.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},           {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},         {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},   {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::OutBounce, 0.25f, 0.47265625f},
        {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.5f, 1.015625f},  {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutExpo, 0.5f, 0.96875f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " t " << c.t;
    }
    // Walks the enum by number, which needs contiguous values with InOutElastic last; an ease
    // added after it would go unchecked. The comparison is exact because an error at 0 or 1 would
    // shift a tween's start or end.
    for (int e = 0; e <= static_cast<int>(Ease::InOutElastic); ++e) {
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
}

TEST_F(TweenFixture, MoveWaitsOutItsDelayReadsItsStartThenAndCompletesInOrder) {
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    Tweens()
        .Move(a, {10, 0, 0}, 1)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart(Note("a start"))
        .OnComplete(Note("a done"));
    // Due at 0.5 s, the same frame in which a's delay ends. The log expects "a start" first,
    // matching the order in which the two were created.
    Tweens().LocalMove(b, {0, 4, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(Note("b done"));
    Tweens().DelayedCall(0.75f, Note("call"));

    Frame(0.25);
    EXPECT_EQ(a->Position(), Vec3{});
    a->SetPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    Frame(0.25);                // the delay is over exactly now
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "b done"}));
    ExpectNear(a->Position(), {2, 0, 0});
    EXPECT_EQ(b->LocalPosition(), (Vec3{0, 4, 0}));
    // A quarter of the way from the start read after the delay: 2 + (10 - 2) * 0.25 = 4. A start
    // read at creation would give 2.5.
    Frame(0.25);
    ExpectNear(a->Position(), {4, 0, 0});
    // Reaches 1.5 s, the 0.5 s delay plus the 1 s move.
    Frames(3, 0.25);
    EXPECT_EQ(a->Position(), (Vec3{10, 0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "b done", "call", "a done"}));
    EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(TweenFixture, EndValueIsExactAndSixtyFramesOfASecondFinishOnTime) {
    Node* camera = scene.CreateNode("Main Camera");
    // Fractions that a float cannot hold exactly, so interpolating up to the end could miss the
    // target by a rounding error.
    const Vec3 target{0.1f, 37.3f, -41.7f};
    Tween t = Tweens().Move(camera, target, 0.6f);  // default ease
    // 35 frames make about 0.583 s. The 36th brings the sum to about 0.6, while 0.6f is really
    // 0.600000024, so the tween has to finish even if the elapsed time falls a hair short.
    Frames(35, 1.0 / 60);
    EXPECT_TRUE(t.IsActive());
    Frame(1.0 / 60);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(camera->Position(), target);  // "stands exactly at" holds

    // A tween of duration 0 lands at the next update even with no time passing.
    Tweens().Move(camera, {1, 2, 3}, 0);
    Frame(0);
    EXPECT_EQ(camera->Position(), (Vec3{1, 2, 3}));
}

TEST_F(TweenFixture, SequenceTimingWithIntervalsJoinInsertAndCallbacks) {
    Node* panel = scene.CreateNode("bg");
    float glow = 0;
    Sequence seq = Tweens().CreateSequence();
    // Timeline: scale up and glow together from 0 to 0.2, scale down to 0.4, wait until 1.4, move
    // until 2.4, then "close". InsertCallback takes an absolute time and adds nothing to the
    // length.
    seq.Append(Tweens().Scale(panel, 1.2f, 0.2f).SetEase(Ease::Linear))
        .Join(Tweens().To([&] { return glow; }, [&](float v) { glow = v; }, 1.0f, 0.2f).SetEase(Ease::Linear))
        .Append(Tweens().Scale(panel, 1.0f, 0.2f).SetEase(Ease::Linear))
        .AppendInterval(1)
        .Append(Tweens().LocalMoveY(panel, 300, 1).SetEase(Ease::Linear))
        .AppendCallback(Note("close"))
        .InsertCallback(1.0f, Note("at 1"));
    seq.OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.4f);

    // 0.125 of 0.2 s is 0.625 of the step, so the scale is 1 + 0.2 * 0.625 = 1.125 and the joined
    // glow is 0.625.
    Frame(0.125);
    EXPECT_NEAR(panel->LocalScale().x, 1.125f, 1e-5f);
    EXPECT_NEAR(glow, 0.625f, 1e-5f);
    Frame(0.125);  // 0.25: the second step started from 1.2
    EXPECT_NEAR(panel->LocalScale().x, 1.15f, 1e-5f);
    EXPECT_FLOAT_EQ(glow, 1.0f);
    Frames(2, 0.125);  // 0.5
    EXPECT_EQ(panel->LocalScale(), Vec3::One());
    Frames(3, 0.125);  // 0.875
    EXPECT_TRUE(log.empty());
    Frame(0.125);  // 1.0
    EXPECT_EQ(log, std::vector<std::string>{"at 1"});
    Frames(3, 0.125);  // 1.375: the move begins at 1.4
    EXPECT_EQ(panel->LocalPosition().y, 0);
    // The move has run for 0.6 of its 1 s, hence 300 * 0.6 = 180.
    Frames(5, 0.125);  // 2.0
    EXPECT_NEAR(panel->LocalPosition().y, 180, 1e-3f);
    Frames(3, 0.125);  // 2.375
    EXPECT_EQ(log, std::vector<std::string>{"at 1"});
    // Time is now 2.5, past the end at 2.4: the move stops at its target, and the last step's
    // callback runs before the sequence's own OnComplete.
    Frame(0.125);
    EXPECT_EQ(panel->LocalPosition().y, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"at 1", "close", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, KilledSequenceStopsItsStepsAndARestartBeginsAtTheFirstStep) {
    Node* panel = scene.CreateNode("bg");
    // Builds a new sequence on each call. The returned handle refers to the running sequence, so
    // Kill and Complete on it act on that one.
    auto play = [&] {
        Sequence s = Tweens().CreateSequence();
        s.Append(Tweens().Scale(panel, 2.0f, 1).SetEase(Ease::Linear)).AppendCallback(Note("end"));
        return s;
    };
    Sequence first = play();
    Frame(0.5);
    EXPECT_NEAR(panel->LocalScale().x, 1.5f, 1e-5f);
    // Killing leaves the scale where it stands and skips the "end" callback; the log at the end
    // holds only the one from the second run.
    first.Kill();
    EXPECT_FALSE(first.IsActive());
    Frame(0.25);
    EXPECT_NEAR(panel->LocalScale().x, 1.5f, 1e-5f);
    // The new scale step reads its start value when it begins. Without this reset it would start
    // from 1.5 and show 1.625 instead of 1.25 after a quarter second.
    panel->SetLocalScale(Vec3::One());
    Sequence second = play();
    Frame(0.25);
    EXPECT_NEAR(panel->LocalScale().x, 1.25f, 1e-5f);
    second.Complete();  // jumps to the end and runs the remaining callback
    EXPECT_EQ(panel->LocalScale().x, 2.0f);
    EXPECT_EQ(log, std::vector<std::string>{"end"});
}

TEST_F(TweenFixture, KillByTargetFindsNodesAndObjectsThroughAnyOfTheirPointers) {
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    Tweens().Move(a, {10, 0, 0}, 1).SetEase(Ease::Linear).OnKill(Note("a move killed"));
    Tweens().Scale(a, 3.0f, 1).SetEase(Ease::Linear);
    Tweens().Move(b, {10, 0, 0}, 1).SetEase(Ease::Linear);
    auto* image = scene.CreateNode("Image")->AddComponent<FakeImage>();
    Tweens().Fade(image, 0, 1).SetEase(Ease::Linear).OnComplete(Note("fade done"));
    Frame(0.5);
    EXPECT_TRUE(Tweens().IsTweening(a));
    // Returns how many tweens were stopped: the move and the scale on a, but not the move on b.
    EXPECT_EQ(Tweens().Kill(a), 2);
    EXPECT_FALSE(Tweens().IsTweening(a));
    EXPECT_EQ(log, std::vector<std::string>{"a move killed"});
    // The fade was made through the Fadeable interface; the object pointer finds it.
    EXPECT_EQ(Tweens().Kill(image, /*complete=*/true), 1);
    // Killing with complete set jumps to the end value and runs OnComplete, unlike the plain kill
    // above, which left a halfway.
    EXPECT_EQ(image->alpha, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a move killed", "fade done"}));
    Frame(0.25);
    ExpectNear(a->Position(), {5, 0, 0});
    ExpectNear(b->Position(), {7.5f, 0, 0});
    EXPECT_EQ(Tweens().Kill(a), 0);
}

TEST_F(TweenFixture, DestroyedTargetsStopSilently) {
    Node* gone = scene.CreateNode("Gone");
    Node* later = scene.CreateNode("Later");
    Node* stays = scene.CreateNode("Stays");
    Tweens().Move(gone, {10, 0, 0}, 1).OnComplete(Note("gone done")).OnKill(Note("gone killed"));
    Tween laterMove = Tweens().Move(later, {10, 0, 0}, 1);
    auto* image = stays->AddComponent<FakeImage>();
    Tweens().Fade(image, 0, 1).OnComplete(Note("fade done"));
    // One joined step targets the node about to be destroyed. Only that step may drop out; the
    // other step and the closing callback still have to run.
    Sequence seq = Tweens().CreateSequence();
    seq.Append(Tweens().Move(stays, {1, 0, 0}, 0.5f))
        .Join(Tweens().Move(gone, {5, 5, 5}, 0.5f))
        .AppendCallback(Note("seq end"));
    Frame(0.25);
    gone->Destroy();  // pending until the end of the frame: the tween stage sees it
    Frame(0.25);
    // Destroyed and freed outside the tween stage: the tween must not touch the freed node.
    later->Destroy();
    scene.FlushDestroyed();
    EXPECT_FALSE(laterMove.IsActive());
    image->Destroy();  // the component alone goes; its fade goes with it
    // Two more seconds, longer than what is left of the tweens above, so a callback wrongly kept
    // alive would have shown up in the log. Neither OnComplete nor OnKill runs for a destroyed
    // target.
    Frames(8, 0.25);
    EXPECT_EQ(log, std::vector<std::string>{"seq end"});
    EXPECT_EQ(stays->Position(), (Vec3{1, 0, 0}));
    EXPECT_EQ(Tweens().ActiveCount(), 0);
    // A tween on a node already being destroyed is not made.
    Node* doomed = scene.CreateNode("Doomed");
    doomed->Destroy();
    EXPECT_FALSE(Tweens().Move(doomed, {1, 1, 1}, 1).IsActive());
}

TEST_F(TweenFixture, RealTimeTweensIgnoreTheTimeScale) {
    Node* game = scene.CreateNode("Game");
    Node* real = scene.CreateNode("Real");
    GameClock().SetTimeScale(2);
    Tween gameMove = Tweens().Move(game, {1, 0, 0}, 1).SetEase(Ease::Linear);
    // SetUpdate(true) puts the tween on unscaled time. With the scale at 2, a 0.25 s frame moves
    // the game tween by 0.5 s and this one by 0.25 s.
    Tween realMove = Tweens().Move(real, {1, 0, 0}, 1).SetEase(Ease::Linear).SetUpdate(true);
    Frame(0.25);
    ExpectNear(game->Position(), {0.5f, 0, 0});
    ExpectNear(real->Position(), {0.25f, 0, 0});
    Frame(0.25);
    EXPECT_FALSE(gameMove.IsActive());
    EXPECT_TRUE(realMove.IsActive());
    GameClock().SetTimeScale(0);  // paused game: real-time tweens go on
    Frame(0.5);
    EXPECT_FALSE(realMove.IsActive());
    EXPECT_EQ(real->Position(), (Vec3{1, 0, 0}));
}

TEST_F(TweenFixture, LoopsRestartAndYoyo) {
    Node* restart = scene.CreateNode("Restart");
    Node* yoyo = scene.CreateNode("Yoyo");
    Node* endless = scene.CreateNode("Endless");
    Tweens().MoveX(restart, 10, 1).SetEase(Ease::Linear).SetLoops(2).OnComplete(Note("restart done"));
    Tweens()
        .MoveX(yoyo, 10, 1)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(Note("yoyo done"));
    Tween forever = Tweens().MoveX(endless, 10, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    int passes = 0;
    Sequence seq = Tweens().CreateSequence();
    // One pass lasts 0.5 s, so three loops end at 1.5 s, with the callback run once per pass.
    seq.AppendInterval(0.5f).AppendCallback([&] { ++passes; }).SetLoops(3);

    // Both are 0.25 s into their second loop: the restarting one is at 2.5 again, the yoyo on its
    // way back at 10 - 2.5 = 7.5.
    Frames(5, 0.25);  // 1.25
    EXPECT_NEAR(restart->Position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(yoyo->Position().x, 7.5f, 1e-4f);
    Frames(3, 0.25);  // 2.0
    EXPECT_EQ(restart->Position().x, 10);
    // An even number of yoyo loops ends at the start value, not at the target.
    EXPECT_EQ(yoyo->Position().x, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"restart done", "yoyo done"}));
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(seq.IsActive());
    // 53 frames so far. Loop 13, counted from 0, runs backward and is a quarter done, which gives
    // 7.5.
    Frames(45, 0.25);  // 13.25: the endless one is in an odd (backward) loop
    EXPECT_TRUE(forever.IsActive());
    EXPECT_NEAR(endless->Position().x, 7.5f, 1e-4f);
    // Endless loops have no final end to jump to. The current loop runs backward, so its end is
    // the start value 0.
    forever.Complete();  // ends at the end of the loop it is in
    EXPECT_EQ(endless->Position().x, 0);
}

TEST_F(TweenFixture, PathRunsThroughItsPointsAtConstantSpeedAndCanFaceAhead) {
    Node* hand = scene.CreateNode("Hand");
    // The path starts at the node's own position, so it is 10 + 30 = 40 units long and 4 s make 10
    // units per second, however the points are spaced.
    const std::vector<Vec3> points{{10, 0, 0}, {10, 30, 0}};
    Tweens().Path(hand, points, 4).SetEase(Ease::Linear).SetOrientToPath();
    Frame(0.5);  // 5 of 40 units
    ExpectNear(hand->Position(), {5, 0, 0});
    ExpectNear(hand->Forward(), {1, 0, 0}, 1e-3f);
    Frame(1.0);  // 15 units: 5 up the second segment
    ExpectNear(hand->Position(), {10, 5, 0});
    ExpectNear(hand->Forward(), {0, 1, 0}, 1e-3f);
    Frame(2.5);
    EXPECT_EQ(hand->Position(), (Vec3{10, 30, 0}));

    // Local path in a moved parent, closed and endless: one pass per second.
    Node* parent = scene.CreateNode("Parent");
    parent->SetPosition({100, 0, 0});
    Node* child = scene.CreateNode("Child", parent);
    const std::vector<Vec3> square{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // From the local origin through three corners and back again makes 4 units per pass. After
    // 0.375 s that is 1.5 units: the whole first side and half of the second.
    Tweens().LocalPath(child, square, 1).SetEase(Ease::Linear).SetLoops(-1).SetClosedPath();
    Frame(0.375);  // 1.5 of 4 units
    ExpectNear(child->LocalPosition(), {1, 0.5f, 0});
    ExpectNear(child->Position(), {101, 0.5f, 0});
    Frame(1.0);  // one more whole pass
    ExpectNear(child->LocalPosition(), {1, 0.5f, 0});
}

TEST_F(TweenFixture, RotationsTakeTheShortWayAndLookAtFacesThePoint) {
    Node* n = scene.CreateNode("N");
    Tweens().Rotate(n, {0, 90, 0}, 1).SetEase(Ease::Linear);
    Frame(0.5);
    // Halfway through 90 degrees the node has turned 45, so its forward lies evenly between +z and
    // +x.
    ExpectNear(n->Forward(), {std::sqrt(0.5f), 0, std::sqrt(0.5f)}, 1e-3f);
    Frame(0.5);
    ExpectNear(n->Forward(), {1, 0, 0}, 1e-4f);
    Node* rope = scene.CreateNode("Rope");
    rope->SetPosition({1, 2, 3});
    // The point lies straight behind the rope, a half turn whose axis is not determined by the two
    // directions, so only the final facing is checked.
    Tweens().LookAt(rope, {1, 2, -7}, 0.1f).SetEase(Ease::Linear);
    Frame(0.1);
    ExpectNear(rope->Forward(), {0, 0, -1}, 1e-4f);
}

TEST_F(TweenFixture, GenericValuesFadesPauseAndTheNewerTweenWins) {
    Vec2 anchored{0, 0};
    // The getter and setter refer to locals of the test, which must therefore outlive the tween's
    // updates.
    Tweens().To([&] { return anchored; }, [&](Vec2 v) { anchored = v; }, Vec2{-314, 20}, 0.1f);
    Color colour{0, 0, 0, 1};
    Tweens()
        .To([&] { return colour; }, [&](Color c) { colour = c; }, Color{1, 1, 1, 0}, 1)
        .SetEase(Ease::Linear);
    auto* group = scene.CreateNode("Group")->AddComponent<FakeImage>();
    group->alpha = 0;
    Tween fade = Tweens().Fade(group, 1, 0.5f).SetUpdate(true).SetEase(Ease::Linear);
    Node* n = scene.CreateNode("N");
    // The older tween brings x to 2.5, then the newer one starts from there: 2.5 - 12.5 * 0.25 =
    // -0.625.
    Tweens().MoveX(n, 10, 1).SetEase(Ease::Linear);
    Tweens().MoveX(n, -10, 1).SetEase(Ease::Linear);
    Frame(0.25);
    EXPECT_EQ(anchored, (Vec2{-314, 20}));
    EXPECT_NEAR(colour.r, 0.25f, 1e-5f);
    EXPECT_NEAR(colour.a, 0.75f, 1e-5f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    // Both started this frame; the newer one read the older one's value and was applied last.
    EXPECT_NEAR(n->Position().x, 2.5f + (-10 - 2.5f) * 0.25f, 1e-4f);
    // The fade has 0.25 s left. The paused half second must not count, so after Play it takes just
    // that remaining quarter second to finish.
    fade.Pause();
    EXPECT_FALSE(fade.IsPlaying());
    Frame(0.5);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    fade.Play();
    Frame(0.25);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(TweenFixture, ThrowingCallbacksEndOnlyTheirTweenAndAreLogged) {
    LogCapture capture;
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    int updates = 0;
    Tween bad = Tweens().MoveX(a, 10, 1).OnUpdate([&] {
        ++updates;
        throw std::runtime_error("boom");
    });
    // The end value is applied before OnComplete runs, so b still stands at 10 although the
    // callback throws.
    Tweens().MoveX(b, 10, 0.5f).OnComplete([] { throw std::runtime_error("late boom"); });
    Frame(0.25);
    EXPECT_FALSE(bad.IsActive());
    Frames(4, 0.25);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(b->Position().x, 10);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "late boom"));
    int errors = 0;
    // Two errors in total show that each throw was logged once, on the tween channel, and that the
    // ended tween did not throw again.
    for (const LogLine& line : capture.Lines())
        errors += line.channel == "tween" && line.level == LogLevel::Error;
    EXPECT_EQ(errors, 2);
}

TEST_F(TweenFixture, CallbacksMayKillAndCreateTweens) {
    Node* n = scene.CreateNode("N");
    Tween other = Tweens().MoveY(n, 5, 1);
    // Declared before it is assigned so that the callback can capture the handle of its own tween
    // by reference.
    Tween self;
    self = Tweens().MoveX(n, 5, 1).OnUpdate([&] {
        // The callback goes on using its captures after killing its own tween, so the manager must
        // keep the callable alive until it returns.
        self.Kill();
        other.Kill();
        Tweens().MoveZ(n, 5, 0.25f).SetEase(Ease::Linear).OnComplete(Note("chained"));
    });
    Frame(0.25);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(n->Position().z, 0);  // made during the tween stage: starts next frame
    Frame(0.25);
    EXPECT_EQ(n->Position().z, 5);
    EXPECT_EQ(log, std::vector<std::string>{"chained"});
}

TEST_F(TweenFixture, SteadyStateAllocatesNothingPerFrame) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 100; ++i) {
        nodes.push_back(scene.CreateNode("N" + std::to_string(i)));
        Tweens().Move(nodes.back(), {1, 2, 3}, 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    Sequence seq = Tweens().CreateSequence();
    seq.Append(Tweens().Scale(nodes[0], 2.0f, 0.3f)).AppendInterval(0.2f).SetLoops(-1);
    // Like a rope that re-aims every frame: a short tween made each frame on the same node.
    auto reaim = [&] { Tweens().ScaleZ(nodes[1], 3, 0.1f); };
    // Warm-up of half a second. The 0.1 s re-aim tweens reach their constant number, so storage
    // that grows on demand has grown before counting starts.
    for (int i = 0; i < 30; ++i) {
        reaim();
        Frame(1.0 / 60);
    }
    const long before = testing_support::HeapAllocations();
    for (int i = 0; i < 120; ++i) {
        reaim();
        // Calls the clock and the tween stage directly instead of Frame, so the scene's own stages
        // are left out of the allocation count.
        GameClock().Advance(1.0 / 60);
        Tweens().Update();
    }
    EXPECT_EQ(testing_support::HeapAllocations() - before, 0);
    // 100 moves, one sequence whose steps are not counted separately, and five re-aims: each lasts
    // six updates, so the one made six frames ago has just ended.
    EXPECT_EQ(Tweens().ActiveCount(), 100 + 1 + 5);  // the re-aims of the last 5 frames still run
}

TEST_F(TweenFixture, YoyoAndNestedSequences) {
    Node* n = scene.CreateNode("N");
    int forward = 0;
    Sequence yoyo = Tweens().CreateSequence();
    yoyo.Append(Tweens().MoveX(n, 10, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { ++forward; })
        .SetLoops(2, LoopType::Yoyo);
    Frames(6, 0.25);  // 1.5: on the way back
    EXPECT_NEAR(n->Position().x, 5, 1e-4f);
    Frames(2, 0.25);
    EXPECT_EQ(n->Position().x, 0);
    EXPECT_EQ(forward, 1);  // callbacks run going forward only
    EXPECT_FALSE(yoyo.IsActive());

    Node* m = scene.CreateNode("M");
    Sequence inner = Tweens().CreateSequence();
    inner.Append(Tweens().MoveY(m, 4, 0.5f).SetEase(Ease::Linear)).AppendCallback(Note("inner end"));
    Sequence outer = Tweens().CreateSequence();
    // Once appended, inner is timed by outer: it runs from 0.5 to 1.0 of each pass, and its
    // callback fires again in the second loop.
    outer.AppendInterval(0.5f).Append(inner).AppendCallback(Note("outer end")).SetLoops(2);
    // With false the loops are left out: one pass is 0.5 + 0.5 = 1 s, although two are played.
    EXPECT_FLOAT_EQ(outer.Duration(false), 1.0f);
    Frames(3, 0.25);  // 0.75
    EXPECT_NEAR(m->Position().y, 2, 1e-4f);
    Frames(2, 0.25);  // 1.25: second loop, the inner move rewound to its start
    EXPECT_EQ(m->Position().y, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"inner end", "outer end"}));
    // Reaches 2.0 s, the end of the second pass, where the inner callback again comes before the
    // outer one.
    Frames(3, 0.25);
    EXPECT_EQ(m->Position().y, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"inner end", "outer end", "inner end", "outer end"}));
}
