// The tutorial hand: each of the seven steps shows once, is saved under "FirstTutorial" + its name
// and never shows again (also after a restart); one step at a time; an end is accepted while any
// step shows; the slide step hands over to the prison-touch step after a second; the hand follows
// its path in local or world space.

#include <gtest/gtest.h>

#include <string>

#include "WindowFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/ui/TutorialProxy.h"

namespace {

constexpr TutorialType kAll[] = {TutorialType::Slide,      TutorialType::UpdateBottom, TutorialType::Map,
                                 TutorialType::Ornaments,  TutorialType::Touch,        TutorialType::Work,
                                 TutorialType::TouchPrison};

void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 0.5f) {
    EXPECT_LT(engine::Distance(actual, expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

class TutorialTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        RegisterTutorialProxy();
        Build();
    }

    // The main window's "Finger" node from its shipped template, under a canvas, initialised as the
    // main window does when it is built.
    void Build() {
        engine::Node* canvas =
            engine::CreateCanvas(engine::CurrentScene(), engine::CanvasLayer::Normal, "Canvas")->NodePtr();
        auto finger = LocalAssetMgr::Instance().Load_UITemplate("TutorialFinger");
        ASSERT_NE(finger, nullptr);
        root = engine::Instantiate(*finger, canvas);
        proxy = &TutorialProxy::Instance();
        ASSERT_EQ(&proxy->GetNode(), root);
        proxy->Init();
        ASSERT_NE(proxy->rectFinger, nullptr);
        ASSERT_NE(proxy->imgArrow, nullptr);
    }
    // A restart: the scene goes, the store stays, a new main window builds the tutorial again.
    void Restart() {
        proxy->Clear();
        engine::Tweens().Clear();
        engine::CurrentScene().Clear();
        Build();
    }

    static void Start(TutorialType type, engine::Vec3 position = {}) {
        Send::SendMsg(SendType::TutorialStart, Payload{type, position});
    }
    static void End(TutorialType type) { Send::SendMsg(SendType::TutorialEnd, Payload{type}); }
    static bool Saved(TutorialType type) { return LocalSave::GetBool(TutorialProxy::SaveKey(type), false); }
    bool HandShown() const { return proxy->rectFinger->ActiveSelf(); }
    bool ArrowShown() const { return proxy->imgArrow->Enabled(); }

    engine::Node* root = nullptr;
    TutorialProxy* proxy = nullptr;
};

TEST_F(TutorialTest, SaveKeysAreThePrefixFollowedByTheStepName) {
    EXPECT_EQ(TutorialProxy::SaveKey(TutorialType::Slide), "FirstTutorialSlide");
    EXPECT_EQ(TutorialProxy::SaveKey(TutorialType::UpdateBottom), "FirstTutorialUpdateBottom");
    EXPECT_EQ(TutorialProxy::SaveKey(TutorialType::TouchPrison), "FirstTutorialTouchPrison");
}

TEST_F(TutorialTest, TheHandIsHiddenWhenBuilt) {
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(ArrowShown());
    EXPECT_FALSE(proxy->isTutorial);
}

TEST_F(TutorialTest, EachStepShowsOnceIsSavedAndNeverShowsAgain) {
    const engine::Vec3 row{100, -300, 0};
    for (TutorialType type : kAll) {
        SCOPED_TRACE(EnumName(type));
        Start(type, row);
        EXPECT_TRUE(proxy->isTutorial);
        EXPECT_TRUE(HandShown());
        EXPECT_TRUE(proxy->FingerTween().IsPlaying());
        const bool down = type == TutorialType::UpdateBottom || type == TutorialType::Work;
        EXPECT_NEAR(std::abs(proxy->rectFinger->LocalEulerAngles().z), down ? 180.0f : 0.0f, 0.01f);
        EXPECT_EQ(ArrowShown(), type == TutorialType::Slide);
        EXPECT_FALSE(Saved(type));

        End(type);
        EXPECT_FALSE(proxy->isTutorial);
        EXPECT_FALSE(HandShown());
        EXPECT_FALSE(ArrowShown());
        EXPECT_FALSE(proxy->FingerTween().IsPlaying());
        EXPECT_NEAR(proxy->rectFinger->LocalEulerAngles().z, 0.0f, 0.01f);
        EXPECT_TRUE(proxy->IsFinished(type));
        EXPECT_TRUE(Saved(type));

        Start(type, row);
        EXPECT_FALSE(proxy->isTutorial);
        EXPECT_FALSE(HandShown());
        ToolMgr::Instance().StopAllDelay();  // the prison step the slide hands over to comes later
    }
    // The flags of the other steps were untouched by each step's end.
    for (TutorialType type : kAll) EXPECT_TRUE(Saved(type));
}

TEST_F(TutorialTest, ARestartReadsTheFinishedStepsAndAllFinishedShowsNoHand) {
    Start(TutorialType::Map, {});
    End(TutorialType::Map);
    Restart();
    EXPECT_TRUE(proxy->isMapTutorial);
    EXPECT_FALSE(proxy->isTouchTutorial);
    Start(TutorialType::Map);
    EXPECT_FALSE(HandShown());
    Start(TutorialType::Touch);
    EXPECT_TRUE(HandShown());

    for (TutorialType type : kAll) LocalSave::SetBool(TutorialProxy::SaveKey(type), true);
    Restart();
    for (TutorialType type : kAll) {
        Start(type, {});
        EXPECT_FALSE(HandShown()) << EnumName(type);
        EXPECT_FALSE(proxy->isTutorial);
    }
}

TEST_F(TutorialTest, AStartWhileAnotherStepShowsIsDroppedNotQueued) {
    Start(TutorialType::Touch);
    Start(TutorialType::Map, {10, 10, 0});
    EXPECT_FALSE(proxy->isMapTutorial);
    EXPECT_FALSE(engine::Store().HasKey(TutorialProxy::SaveKey(TutorialType::Map)));
    End(TutorialType::Touch);
    EXPECT_FALSE(HandShown());  // nothing was queued
    // The next refresh of the main window raises it again, and now it shows.
    Start(TutorialType::Map, {10, 10, 0});
    EXPECT_TRUE(HandShown());
}

TEST_F(TutorialTest, AnEndForAnotherStepRemovesTheShowingHandWithoutFinishingIt) {
    Start(TutorialType::Touch);
    End(TutorialType::Map);
    EXPECT_TRUE(Saved(TutorialType::Map));
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(proxy->isTutorial);
    EXPECT_FALSE(proxy->isTouchTutorial);
    EXPECT_FALSE(Saved(TutorialType::Touch));
    Start(TutorialType::Touch);
    EXPECT_TRUE(HandShown());
}

TEST_F(TutorialTest, TheSlideArrowGoesWithTheHandWhateverStepEnds) {
    Start(TutorialType::Slide);
    ASSERT_TRUE(ArrowShown());
    ExpectNear(proxy->imgArrow->GetNode().LocalPosition(), {10, 50, 0});
    End(TutorialType::Ornaments);
    EXPECT_FALSE(ArrowShown());
    EXPECT_FALSE(proxy->isSlideTutorial);
}

TEST_F(TutorialTest, AnEndWhileNothingShowsChangesNothing) {
    End(TutorialType::Work);
    EXPECT_FALSE(proxy->isWorkTutorial);
    EXPECT_FALSE(engine::Store().HasKey(TutorialProxy::SaveKey(TutorialType::Work)));
    Start(TutorialType::Work, {});
    EXPECT_TRUE(HandShown());
}

TEST_F(TutorialTest, TheSlideStepHandsOverToThePrisonTouchAfterOneSecond) {
    Start(TutorialType::Slide);
    End(TutorialType::Slide);
    Advance(0.9);
    EXPECT_FALSE(HandShown());
    Advance(0.2);
    EXPECT_TRUE(HandShown());
    EXPECT_TRUE(proxy->isTutorial);
    // On the prison path's first leg, from (70, 220) towards (120, 270).
    const engine::Vec3 hand = proxy->rectFinger->LocalPosition();
    EXPECT_NEAR(hand.x - 70, hand.y - 220, 0.5f);
    EXPECT_GE(hand.x, 69.5f);
    EXPECT_LE(hand.x, 120.5f);
    End(TutorialType::TouchPrison);
    EXPECT_TRUE(Saved(TutorialType::TouchPrison));
}

TEST_F(TutorialTest, TheHandOverIsDroppedWhenAnotherStepStartedOrThePrisonStepIsDone) {
    Start(TutorialType::Slide);
    End(TutorialType::Slide);
    Start(TutorialType::Map, {});
    Advance(1.1);
    End(TutorialType::Map);
    EXPECT_FALSE(proxy->isTouchPrisonTutorial);
    Advance(2);
    EXPECT_FALSE(HandShown());  // the prison step's one request came while the map showed

    LocalSave::DeleteAll();
    LocalSave::SetBool(TutorialProxy::SaveKey(TutorialType::TouchPrison), true);
    Restart();
    Start(TutorialType::Slide);
    End(TutorialType::Slide);
    Advance(1.5);
    EXPECT_FALSE(HandShown());
}

TEST_F(TutorialTest, LocalPathsLoopOncePerSecondFromTheirFirstPoint) {
    Start(TutorialType::Slide);
    ExpectNear(proxy->rectFinger->LocalPosition(), {-61, -125, 0});
    Advance(0.5);
    ExpectNear(proxy->rectFinger->LocalPosition(), {-61, 0, 0}, 6);
    Advance(0.45);
    EXPECT_GT(proxy->rectFinger->LocalPosition().y, 100);
    Advance(0.3);  // a new pass began at the first point
    EXPECT_LT(proxy->rectFinger->LocalPosition().y, -30);
    End(TutorialType::Slide);
    ToolMgr::Instance().StopAllDelay();

    Start(TutorialType::Touch);
    ExpectNear(proxy->rectFinger->LocalPosition(), proxy->TouchVector[0]);
    Advance(0.5);  // the far point of a there-and-back path
    ExpectNear(proxy->rectFinger->LocalPosition(), proxy->TouchVector[1], 6);
}

TEST_F(TutorialTest, RowAndButtonStepsPointAtTheSendersWorldPosition) {
    struct Case {
        TutorialType type;
        engine::Vec3 far;  // offset of the path's middle point, canvas world units
    };
    const Case cases[] = {{TutorialType::UpdateBottom, {0.5f, 0.5f, 0}},
                          {TutorialType::Work, {0.5f, 0.5f, 0}},
                          {TutorialType::Map, {-1, -1, 0}},
                          {TutorialType::Ornaments, {-1, -1, 0}}};
    const engine::Vec3 at{240, -610, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.type));
        Start(c.type, at);
        ExpectNear(proxy->rectFinger->Position(), at);
        Advance(0.5);
        ExpectNear(proxy->rectFinger->Position(), at + c.far * TutorialProxy::UI_WORLD_UNIT, 6);
        Advance(0.5);
        ExpectNear(proxy->rectFinger->Position(), at, 6);
        End(c.type);
        // A paused hand stays where it stopped.
        const engine::Vec3 stopped = proxy->rectFinger->Position();
        Advance(0.3);
        ExpectNear(proxy->rectFinger->Position(), stopped, 0.01f);
    }
}

TEST_F(TutorialTest, ClearStopsListening) {
    proxy->Clear();
    Start(TutorialType::Touch);
    EXPECT_FALSE(HandShown());
    proxy->Init();
    Start(TutorialType::Touch);
    EXPECT_TRUE(HandShown());
    proxy->Init();  // a second Init does not subscribe twice
    End(TutorialType::Touch);
    EXPECT_FALSE(HandShown());
}

}  // namespace
