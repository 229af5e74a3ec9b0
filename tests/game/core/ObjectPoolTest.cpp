// The node pool: Get makes or reuses "<template>(Clone)" nodes, Recycle parks them inactive, a
// destroyed node leaves the pool. Templates come from a temporary asset folder.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreFixture.h"
#include "TestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/res/Resources.h"
#include "engine/scene/Node.h"
#include "game/core/ObjectPool.h"

namespace {

// Redirects the process-wide asset root to a temporary folder holding two small templates, then
// initializes the shared pool. The old root is saved first and put back in TearDown; the folder
// itself is a member, so it still exists while TearDown runs.
class ObjectPoolTest : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        m_savedRoot = engine::res::AssetRoot();
        const std::filesystem::path folder = m_assets.Path() / "templates" / "Pooled";
        std::filesystem::create_directories(folder);
        // The position is not the origin, so a test can tell a reset node from an untouched one,
        // and the child shows that the whole tree is cloned. The unnamed stream is destroyed at
        // the end of the statement, which closes the file before anything loads it.
        std::ofstream(folder / "Coin.json") << R"({"name": "Coin", "position": [1, 2, 3],
            "children": [{"name": "Shine"}]})";
        std::ofstream(m_assets.Path() / "templates" / "Gem.json") << R"({"name": "Gem"})";
        engine::res::SetAssetRoot(m_assets.Path().string());
        pool.Init();
    }
    void TearDown() override {
        CoreFixture::TearDown();
        engine::res::SetAssetRoot(m_savedRoot);
    }

    // A reference to the singleton: the pool object outlives each fixture, which is why SetUp
    // calls Init every time.
    ObjectPool& pool = ObjectPool::Instance();
    testing_support::TempDir m_assets;
    std::string m_savedRoot;
};

// The last argument of Get decides about the reset: with true the clone sits at the origin, with
// false it keeps the template's position (1, 2, 3). Without a parent argument the clone goes under
// the pool node.
TEST_F(ObjectPoolTest, GetMakesACloneUnderThePoolNode) {
    engine::Node* coin = pool.Get("Pooled", "Coin", true);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "Coin(Clone)");
    EXPECT_EQ(coin->Parent(), pool.GetTrans());
    EXPECT_EQ(pool.GetTrans()->Name(), "Pool");
    EXPECT_TRUE(coin->ActiveSelf());
    EXPECT_EQ(coin->LocalPosition(), (engine::Vec3{0, 0, 0}));  // reset
    EXPECT_NE(coin->FindChild("Shine"), nullptr);
    engine::Node* kept = pool.Get("Pooled", "Coin", false);
    EXPECT_EQ(kept->LocalPosition(), (engine::Vec3{1, 2, 3}));
    // The first coin was never recycled, so it is still in use and a second Get has to make
    // another node.
    EXPECT_NE(kept, coin);
    EXPECT_NE(pool.Get("", "Gem", false), nullptr);  // no folder: the name alone
}

// Recycle parks a node either way; its flag only decides whether the node moves under the pool
// node (true) or stays under its parent (false). Parked nodes of one name are handed out in the
// order they came in, so first returns before second.
TEST_F(ObjectPoolTest, GetAfterRecycleReturnsThatNodeReactivated) {
    engine::Node* parent = engine::CurrentScene().CreateNode("Street");
    engine::Node* first = pool.Get("Pooled", "Coin", parent, false);
    engine::Node* second = pool.Get("Pooled", "Coin", parent, false);
    // Moved away from the origin so that the reset on reuse is visible further down.
    first->SetLocalPosition({5, 5, 5});
    EXPECT_EQ(pool.Recycle(first, true), first);
    EXPECT_EQ(pool.Recycle(second, false), second);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(first->Parent(), pool.GetTrans());
    EXPECT_EQ(second->Parent(), parent);
    EXPECT_EQ(pool.ParkedCount("Coin(Clone)"), 2);

    engine::Node* reused = pool.Get("Pooled", "Coin", parent, true);
    EXPECT_EQ(reused, first);  // oldest parked first
    EXPECT_TRUE(reused->ActiveInHierarchy());
    EXPECT_EQ(reused->Parent(), parent);
    EXPECT_EQ(reused->LocalPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(pool.Get("Pooled", "Coin", parent, true), second);
    EXPECT_EQ(pool.ParkedCount("Coin(Clone)"), 0);
}

// The pool files a node under the name it has when recycled, not under its template. A node
// renamed while in use is therefore parked as "Renamed", and the count for "Coin(Clone)" stays at
// 0.
TEST_F(ObjectPoolTest, RecycleParksUnderTheCurrentNameAndOnlyOnce) {
    EXPECT_EQ(pool.Recycle(nullptr, true), nullptr);
    engine::Node* coin = pool.Get("Pooled", "Coin", true);
    pool.Recycle(coin, true);
    // Parking the same node twice must not add a second entry, or two later Get calls would hand
    // one node to two users. The count of 1 and the two Get calls below, the second giving a
    // different node, check this.
    pool.Recycle(coin, true);
    EXPECT_EQ(pool.ParkedCount("Coin(Clone)"), 1);
    EXPECT_EQ(pool.Get("Pooled", "Coin", true), coin);
    EXPECT_NE(pool.Get("Pooled", "Coin", true), coin);

    coin->SetName("Renamed");
    pool.Recycle(coin, true);
    EXPECT_EQ(pool.ParkedCount("Renamed"), 1);
    EXPECT_EQ(pool.ParkedCount("Coin(Clone)"), 0);
}

TEST_F(ObjectPoolTest, GetWithAPositionPlacesTheNodeInTheWorld) {
    engine::Node* parent = engine::CurrentScene().CreateNode("Offset");
    parent->SetLocalPosition({10, 0, 0});
    engine::Node* coin = pool.Get("Pooled", "Coin", engine::Vec3{1, 1, 1}, parent, true);
    EXPECT_EQ(coin->Position(), (engine::Vec3{1, 1, 1}));
    // World position minus the parent's offset: 1 - 10 = -9 on x, with y and z unchanged.
    EXPECT_EQ(coin->LocalPosition(), (engine::Vec3{-9, 1, 1}));
}

TEST_F(ObjectPoolTest, AMissingTemplateGivesNothing) {
    EXPECT_EQ(pool.Get("Pooled", "Nope", true), nullptr);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "Failed Load_Template from templates/Pooled/Nope"));
}

TEST_F(ObjectPoolTest, ADestroyedParkedNodeLeavesThePool) {
    engine::Node* a = pool.Get("Pooled", "Coin", true);
    engine::Node* b = pool.Get("Pooled", "Coin", true);
    pool.Recycle(a, true);
    pool.Recycle(b, true);
    // Destroy takes full effect at the end of the frame, so one frame is run before the count is
    // checked.
    a->Destroy();
    Frames(1);
    EXPECT_EQ(pool.ParkedCount("Coin(Clone)"), 1);
    EXPECT_EQ(pool.Get("Pooled", "Coin", true), b);

    // The whole pool node going (a scene cleared) leaves nothing behind; Init makes a new one.
    pool.Recycle(b, true);
    // Takes the pool node and b below it. The pool has no node to park under after this until Init
    // is called again.
    engine::CurrentScene().Clear();
    EXPECT_EQ(pool.ParkedCount("Coin(Clone)"), 0);
    pool.Init();
    EXPECT_EQ(engine::CurrentScene().Find("Pool"), pool.GetTrans());
}

// A parked node destroyed in this frame, itself or with the pool node, is gone at the frame's end:
// Get must make a fresh one rather than hand it out.
TEST_F(ObjectPoolTest, GetSkipsAParkedNodeDestroyedThisFrame) {
    engine::Node* a = pool.Get("Pooled", "Coin", true);
    engine::Node* b = pool.Get("Pooled", "Coin", true);
    pool.Recycle(a, true);
    pool.Recycle(b, false);  // parked where it stands, outside the pool node
    // No frame runs before the next Get, so the destroyed node must be recognized by its state,
    // not by its absence.
    a->Destroy();
    engine::Node* fresh = pool.Get("Pooled", "Coin", true);
    EXPECT_EQ(fresh, b);  // the oldest, a, was skipped
    // This time b moves under the pool node, so that destroying the pool node takes b along.
    pool.Recycle(b, true);
    pool.GetTrans()->Destroy();  // b goes with the pool node
    // The explicit parent keeps the new node out of the pool node, which is already marked for
    // destruction and would take it along at the end of the frame.
    engine::Node* again = pool.Get("Pooled", "Coin", engine::CurrentScene().CreateNode("Street"), true);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, b);
    EXPECT_FALSE(again->IsDestroyed());
    Frames(1);
    EXPECT_EQ(again->Name(), "Coin(Clone)");  // still alive after the flush
    EXPECT_EQ(pool.ParkedCount("Coin(Clone)"), 0);
}

// Sprites are cached under the atlas and sprite names joined together, here "Iconscoin". A failed
// load is cached too: the first miss logs an error, the second returns null without trying or
// logging again.
TEST_F(ObjectPoolTest, GetSpriteLoadsFromTheAtlasOnceAndRemembersAMiss) {
    const std::filesystem::path atlas = m_assets.Path() / "Atlas" / "Icons";
    std::filesystem::create_directories(atlas);
    // Width and height differ, so swapping them would be noticed.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 12, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(IMG_SavePNG(pixels, (atlas / "coin.png").string().c_str()), 0);
    SDL_FreeSurface(pixels);
    ASSERT_TRUE(engine::GetRenderer().InitHeadless(64, 64));

    const engine::Sprite* coin = ObjectPool::GetSprite("Icons", "coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->width, 12);
    EXPECT_EQ(coin->height, 8);
    // The same pointer, not just an equal sprite: the second call is answered from the cache.
    EXPECT_EQ(ObjectPool::GetSprite("Icons", "coin"), coin);
    EXPECT_EQ(ObjectPool::sptDic.count("Iconscoin"), 1u);

    EXPECT_EQ(ObjectPool::GetSprite("Icons", "nope"), nullptr);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "Load_UISprite: sprite = Atlas/Icons/nope, failed!"));
    // The first miss left its message in the log; without the clear the check below would find
    // that one.
    m_log.Clear();
    EXPECT_EQ(ObjectPool::GetSprite("Icons", "nope"), nullptr);
    EXPECT_FALSE(m_log.Contains("Load_UISprite"));  // the miss is cached
    engine::GetRenderer().Shutdown();
}

}  // namespace
