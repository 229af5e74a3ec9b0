// The camera: the aspect table, the drag with its 10-pixel rule, and the moves on events.

#include <SDL.h>

#include "SimFixture.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "game/economy/BuffType.h"
#include "game/economy/DataMgr.h"
#include "game/economy/OrnamentType.h"
#include "game/sim/CameraFollowProxy.h"
#include "game/sim/TutorialType.h"

namespace {

using V = CameraFollowProxy::Viewpoints;

// Sizes and positions are compared exactly, because they are expected to come straight from the
// table without arithmetic.
TEST(CameraAspectTable, RowsAreTriedInOrderWithStrictBounds) {
    struct Case {
        float aspect;
        float size;
        float camera1y;
    };
    // 0.45 and 0.75 pick rows of their own, while 0.4, 0.5, 0.7 and 0.8 on either side of them
    // fall back to the size of 9:16 (0.5625). A bound that became inclusive would show up at one
    // of these round values.
    const Case cases[] = {
        {540.0f / 960.0f, 50, 64.87f},
        {0.45f, 60, 175.8f},
        {0.75f, 43, 70.8f},
        {0.5f, 50, 64.87f},
        {0.6f, 50, 64.87f},
        {0.4f, 50, 64.87f},
        {0.8f, 50, 64.87f},
        {1.0f, 50, 64.87f},
        {0.7f, 50, 64.87f},
    };
    for (const Case& c : cases) {
        const V v = CameraFollowProxy::ForAspect(c.aspect);
        EXPECT_EQ(v.orthographicSize, c.size) << c.aspect;
        EXPECT_EQ(v.camera1Pos.y, c.camera1y) << c.aspect;
    }
    EXPECT_EQ(CameraFollowProxy::ForAspect(0.45f).camera2Pos, (engine::Vec3{-0.3f, 175.8f, -260.4f}));
    EXPECT_EQ(CameraFollowProxy::ForAspect(0.75f).camera2Pos, (engine::Vec3{0.1699982f, 70.8f, -165.88f}));
}

// Finds the camera in the scene that SimFixture builds and listens for the end of tutorials. A
// failed ASSERT in SetUp makes gtest skip the test body, so the tests can use node and proxy
// without checking them.
class CameraFollowProxyTest : public SimFixture {
  protected:
    void SetUp() override {
        SimFixture::SetUp();
        node = Find("Main Camera");
        ASSERT_NE(node, nullptr);
        proxy = node->GetComponent<CameraFollowProxy>();
        ASSERT_NE(proxy, nullptr);
        recorder.Listen<SendType::TutorialEnd>();
        // One frame lets the proxy start before a test looks at it or drags.
        Frames(1);
    }
    // A drag of `dy` pixels held over a few frames, then released.
    void DragBy(float dy) {
        // The arguments are pressed in this frame, still held, and the pointer's position; a
        // positive dy is upward. DragBy(11) goes from 400 through 405.5 to 411, so neither step
        // passes ten pixels alone and the move depends on the distance added up since the press.
        // The release repeats the last position and adds no distance.
        proxy->Drag(true, true, {270, 400});
        Frames(1);
        proxy->Drag(false, true, {270, 400 + dy / 2});
        Frames(1);
        proxy->Drag(false, true, {270, 400 + dy});
        Frames(1);
        proxy->Drag(false, false, {270, 400 + dy});
    }
    engine::Node* node = nullptr;
    CameraFollowProxy* proxy = nullptr;
    EventRecorder recorder;
};

TEST_F(CameraFollowProxyTest, StartsAtTheFirstViewpointWithTheSizeOfItsAspect) {
    EXPECT_EQ(node->Position(), proxy->camera1Pos);
    auto* camera = node->GetComponent<engine::Camera>();
    EXPECT_EQ(camera->OrthographicSize(), 50);
    // Each viewpoint shows what the table's viewpoint shows, moved on screen by its frame: the
    // point in the middle of the table's view lies that far from the middle of the framed view.
    struct Case {
        // The position from the aspect table, the one the proxy really uses, and the shift between
        // them as a fraction of the viewport.
        engine::Vec3 table;
        engine::Vec3 framed;
        engine::Vec2 frame;
    };
    for (const Case& c :
         {Case{{0.1699982f, 64.87f, -62.64f}, proxy->camera1Pos, CameraFollowProxy::VIEW1_FRAME},
          Case{{0.4f, 64.87f, -166.71f}, proxy->camera2Pos, CameraFollowProxy::VIEW2_FRAME}}) {
        const engine::Vec2 view = camera->ViewportSize();
        // The node is placed by hand and no frame runs in between, so the proxy cannot move it
        // during the measurement.
        node->SetPosition(c.table);
        // Takes the world point in the middle of the table's view, 50 units ahead, and then looks
        // where the framed view shows it. A frame of 0.1 in x would put it at 0.6 of the width.
        const engine::Vec3 middle = camera->ScreenToWorld({view.x / 2, view.y / 2, 50});
        node->SetPosition(c.framed);
        const engine::Vec3 seen = camera->WorldToScreen(middle);
        EXPECT_NEAR(seen.x / view.x, 0.5f + c.frame.x, 1e-3f);
        EXPECT_NEAR(seen.y / view.y, 0.5f + c.frame.y, 1e-3f);
        EXPECT_NEAR(seen.z, 50, 1e-3f);  // in the view's own plane
    }
}

TEST_F(CameraFollowProxyTest, AnUpwardDragOfElevenPixelsGoesToThePrisonAndEndsTheSlideTutorial) {
    DragBy(11);
    // 0.7 seconds outlasts a whole move, whereas the 0.2 used in later tests stops partway through
    // one.
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera2Pos);
    // An ASSERT, because the next line reads the first event and must not run on an empty list.
    ASSERT_EQ(recorder.Count(SendType::TutorialEnd), 1);
    EXPECT_EQ(recorder.events[0].objs.Get<TutorialType>(0), TutorialType::Slide);

    // Down by exactly 10 does nothing; by 11 it goes back, without a tutorial event.
    DragBy(-10);
    // The wait gives a wrongly started move time to show; checking at once would pass even if one
    // had begun.
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera2Pos);
    DragBy(-11);
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera1Pos);
    EXPECT_EQ(recorder.Count(SendType::TutorialEnd), 1);
}

TEST_F(CameraFollowProxyTest, ADragDuringAMoveDoesNothing) {
    DragBy(40);
    Advance(0.2);
    const engine::Vec3 midway = node->Position();
    EXPECT_NE(midway, proxy->camera1Pos);
    EXPECT_NE(midway, proxy->camera2Pos);
    // Ends while the first move is still under way. The camera arriving at the second viewpoint
    // and staying there shows that the drag was dropped, not kept for later.
    DragBy(-40);
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera2Pos);
    // Upward again at the prison: nothing more to do.
    DragBy(40);
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera2Pos);
    // Still one: the upward drag at the prison reports nothing either.
    EXPECT_EQ(recorder.Count(SendType::TutorialEnd), 1);
}

// A move cut short (its tween killed) leaves the camera between the viewpoints; a drag still takes
// it to the viewpoint it points at.
TEST_F(CameraFollowProxyTest, ACameraLeftBetweenTheViewpointsStillFollowsADrag) {
    // Each pass must begin at the first viewpoint, where the opening upward drag can start a move.
    // The first pass finishes a cut move upward, the second turns one back.
    for (const float dy : {11.0f, -11.0f}) {
        SCOPED_TRACE(dy);
        DragBy(11);
        Advance(0.2);
        // Stops the move where it is, leaving the node at neither viewpoint, as the two checks
        // below confirm.
        engine::Tweens().Kill(node);
        ASSERT_NE(node->Position(), proxy->camera1Pos);
        ASSERT_NE(node->Position(), proxy->camera2Pos);
        DragBy(dy);
        Advance(0.7);
        EXPECT_EQ(node->Position(), dy > 0 ? proxy->camera2Pos : proxy->camera1Pos);
        // Only the upward pass ends at the prison. Without this way back, the next pass's first
        // drag would have nothing to do and the check for a position between the viewpoints would
        // fail.
        if (node->Position() == proxy->camera2Pos) DragBy(-11);
        Advance(0.7);
    }
}

// Goes through SDL events and the engine's input instead of calling Drag, so it also covers how
// the proxy reads the pointer.
TEST_F(CameraFollowProxyTest, TheRealPointerDrivesTheDrag) {
    auto button = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        engine::GetInput().Feed(e, 960);
    };
    auto motion = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
        engine::GetInput().Feed(e, 960);
    };
    // SDL's y grows downwards: moving the finger up the screen lowers it.
    engine::GetApp().AddStage(engine::FrameStage::Input, [&] {
        static int frame = 0;
        ++frame;
        // Press, motion and release come in separate frames, so the proxy sees each state once.
        // From 600 to 580 is 20 pixels up the screen, beyond the ten that a drag needs.
        if (frame == 1) button(SDL_MOUSEBUTTONDOWN, 270, 600);
        if (frame == 2) motion(270, 580);
        if (frame == 3) button(SDL_MOUSEBUTTONUP, 270, 580);
    });
    Frames(3);
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera2Pos);
    EXPECT_EQ(recorder.Count(SendType::TutorialEnd), 1);
}

// The steps build on each other: each starts where the previous one left the camera. ADGold leaves
// it at the first viewpoint, ADExp takes it to the second, PoliceStation brings it back and Light
// sends it off again.
TEST_F(CameraFollowProxyTest, EventsMoveTheCameraWhereTheChangeShows) {
    Send::SendMsg(SendType::BuffStart, Payload{BuffType::ADGold});
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera1Pos);
    Send::SendMsg(SendType::BuffStart, Payload{BuffType::ADExp});
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera2Pos);
    Send::SendMsg(SendType::UnlockNewOrnament, Payload{0, OrnamentType::PoliceStation});
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera1Pos);
    Send::SendMsg(SendType::UnlockNewOrnament, Payload{0, OrnamentType::Light});
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera2Pos);
}

TEST_F(CameraFollowProxyTest, AWorkUpgradeOfTheCityOnScreenShowsThePrison) {
    DataMgr::Instance().InitDataInfoList();
    // The messages carry pointers to the manager's own data, so the test takes them from there
    // instead of making its own.
    BaseData* work0 = DataMgr::Instance().GetDatasFromScene(0).workData;
    BaseData* work1 = DataMgr::Instance().GetDatasFromScene(1).workData;
    BaseData* arrest0 = DataMgr::Instance().GetDatasFromScene(0).arrestData;
    ASSERT_NE(work0, nullptr);
    // Neither message may move the camera: the first concerns work data of another scene, the
    // second arrest data of the scene on show. One wait covers both.
    Send::SendMsg(SendType::DataChange, Payload{work1, 1});
    Send::SendMsg(SendType::DataChange, Payload{arrest0, 0});
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera1Pos);
    // The same kind of message with scene 0's work data does move it, so the stillness above comes
    // from the data that was sent.
    Send::SendMsg(SendType::DataChange, Payload{work0, 0});
    Advance(0.7);
    EXPECT_EQ(node->Position(), proxy->camera2Pos);
}

}  // namespace
