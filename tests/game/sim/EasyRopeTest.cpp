// Ropes: the length follows the target, and a recycled rope collapses and returns to the pool.

#include <cmath>

#include "SimFixture.h"
#include "game/sim/EasyRope.h"
#include "game/sim/EasyRopeView.h"

namespace {

class EasyRopeTest : public SimFixture {
  protected:
    void SetUp() override {
        SimFixture::SetUp();
        ObjectPool::Instance().Init();
        thief = engine::CurrentScene().CreateNode("thief");
        ahead = engine::CurrentScene().CreateNode("ahead");
        thief->SetPosition({0, 0, 0});
        ahead->SetPosition({0, 0, 5});
    }
    // Length of the visible band: the band is the default length at z scale 1.
    static float RopeLength(const EasyRopeView& view) {
        return view.defaultDistance * view.rope->LocalScale().z;
    }
    engine::Node* thief = nullptr;
    engine::Node* ahead = nullptr;
};

TEST_F(EasyRopeTest, TheRopeStretchesToItsTargetAndPointsAtIt) {
    EasyRope rope(thief, ahead, 0);
    ASSERT_NE(rope.view, nullptr);
    EXPECT_EQ(rope.rope->Parent(), thief);
    EXPECT_EQ(rope.rope->LocalPosition(), (engine::Vec3{0, 2, 0}));
    EXPECT_GT(rope.view->defaultDistance, 0.0f);
    Advance(0.5);
    EXPECT_NEAR(rope.view->distance, std::sqrt(25.0f + 4.0f), 1e-3);
    EXPECT_NEAR(RopeLength(*rope.view), rope.view->distance, 0.05);
    EXPECT_TRUE(rope.view->ropeView->ActiveSelf());
    // Level with the hands: the pivot looks along +z at the target.
    EXPECT_NEAR(rope.view->rope->Forward().z, 1.0f, 1e-3);

    ahead->SetPosition({6, 0, 0});
    Advance(0.5);
    EXPECT_NEAR(rope.view->distance, std::sqrt(36.0f + 4.0f), 1e-3);
    EXPECT_NEAR(RopeLength(*rope.view), rope.view->distance, 0.05);
    EXPECT_NEAR(rope.view->rope->Forward().x, 1.0f, 1e-3);

    // Not shown while another city is on screen.
    EasyRope other(ahead, thief, 3);
    Frames(1);
    EXPECT_FALSE(other.view->ropeView->ActiveSelf());
}

TEST_F(EasyRopeTest, ARecycledRopeCollapsesAndIsReused) {
    EasyRope rope(thief, ahead, 0);
    Advance(0.3);
    ASSERT_GT(RopeLength(*rope.view), 1.0f);
    engine::Node* node = rope.rope;
    rope.Recycle();
    EXPECT_EQ(rope.view->target, rope.view->rope);
    EXPECT_FLOAT_EQ(RopeLength(*rope.view), 0.0f);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(ObjectPool::Instance().ParkedCount("EasyRope(Clone)"), 1);
    Advance(0.3);
    EXPECT_FLOAT_EQ(RopeLength(*rope.view), 0.0f);

    EasyRope again(ahead, thief, 0);
    EXPECT_EQ(again.rope, node);
    EXPECT_EQ(again.rope->Parent(), ahead);
    EXPECT_EQ(ObjectPool::Instance().ParkedCount("EasyRope(Clone)"), 0);
    Advance(0.5);
    EXPECT_NEAR(RopeLength(*again.view), std::sqrt(25.0f + 4.0f), 0.05);
}

}  // namespace
