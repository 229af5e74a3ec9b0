// Singleton components: the first of a type wins, duplicates remove themselves and their node,
// Instance() finds one in the scene or makes a node named after the type.

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "game/core/SingletonMonoBehavior.h"

namespace {

// The counters are static, so they add up over all instances and can still be read after a
// component is gone.
class ProbeMgr : public SingletonMonoBehavior<ProbeMgr> {
  public:
    static constexpr std::string_view kTypeName = "ProbeMgr";
    inline static int awakes = 0;
    inline static int destroyed = 0;

  protected:
    void OnAwake() override { ++awakes; }
    void OnDestroyed() override { ++destroyed; }
};

class SingletonTest : public CoreFixture {
  protected:
    // Static counters survive from one test to the next, so each test has to start them at zero.
    void SetUp() override {
        CoreFixture::SetUp();
        ProbeMgr::awakes = 0;
        ProbeMgr::destroyed = 0;
    }
};

TEST_F(SingletonTest, InstanceMakesANodeNamedAfterTheTypeWhenTheSceneHasNone) {
    engine::Scene& scene = engine::CurrentScene();
    ProbeMgr& mgr = ProbeMgr::Instance();
    ASSERT_EQ(scene.RootCount(), 1);
    EXPECT_EQ(scene.Root(0)->Name(), "ProbeMgr");
    EXPECT_EQ(&mgr.GetNode(), scene.Root(0));
    EXPECT_EQ(&ProbeMgr::Instance(), &mgr);
    EXPECT_EQ(scene.RootCount(), 1);
    EXPECT_EQ(ProbeMgr::awakes, 1);
}

TEST_F(SingletonTest, InstanceReturnsTheComponentAlreadyInTheScene) {
    engine::Scene& scene = engine::CurrentScene();
    // The node's name differs from the type's, which shows that the lookup goes by component and
    // not by node name.
    engine::Node* holder = scene.CreateNode("Managers");
    ProbeMgr* placed = holder->AddComponent<ProbeMgr>();
    EXPECT_EQ(&ProbeMgr::Instance(), placed);
    EXPECT_EQ(scene.RootCount(), 1);
}

TEST_F(SingletonTest, ASecondComponentDestroysItselfAndItsNodeWithTheWarning) {
    engine::Scene& scene = engine::CurrentScene();
    ProbeMgr* first = scene.CreateNode("First")->AddComponent<ProbeMgr>();
    engine::Node* second = scene.CreateNode("Second");
    second->AddComponent<ProbeMgr>();
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Warning, "has instance destory ProbeMgr"));
    // The duplicate marks its node as destroyed while it is being added, but the node stays in
    // memory until a frame runs, so the pointer can still be asked here.
    EXPECT_TRUE(second->IsDestroyed());
    Frames(1);
    EXPECT_EQ(scene.Find("Second"), nullptr);
    EXPECT_EQ(&ProbeMgr::Instance(), first);
    EXPECT_EQ(ProbeMgr::awakes, 1);
    // The duplicate gets neither callback: one awake belongs to the first component, and the
    // removed one never reports a destruction.
    EXPECT_EQ(ProbeMgr::destroyed, 0);
}

TEST_F(SingletonTest, TheFirstInTreeOrderOfATemplateWins) {
    engine::Components().Register<ProbeMgr>("ProbeMgr");
    auto parsed = engine::ParseTemplate(R"({"name": "Root", "children": [
        {"name": "A", "components": [{"type": "ProbeMgr"}]},
        {"name": "B", "components": [{"type": "ProbeMgr"}]}]})",
                                        "test");
    ASSERT_TRUE(parsed);
    engine::Node* root = engine::Instantiate(*parsed);
    // A comes before B among the children, so A's component takes the slot and B's finds it taken;
    // B's node then goes with the next frame while the root and A stay.
    EXPECT_EQ(ProbeMgr::Instance().NodePtr(), root->FindChild("A"));
    EXPECT_EQ(m_log.Count("has instance destory ProbeMgr"), 1);
    Frames(1);
    EXPECT_EQ(root->FindChild("B"), nullptr);
}

TEST_F(SingletonTest, DestroyingTheInstanceEmptiesTheSlot) {
    ProbeMgr& first = ProbeMgr::Instance();
    first.GetNode().Destroy();
    // Destroy() is completed by the frame, and only then are the empty slot and the callback
    // checked.
    Frames(1);
    EXPECT_EQ(ProbeMgr::InstanceOrNull(), nullptr);
    EXPECT_EQ(ProbeMgr::destroyed, 1);
    ProbeMgr& second = ProbeMgr::Instance();
    EXPECT_EQ(second.GetNode().Name(), "ProbeMgr");
    // One awake for each of the two instances: the slot was really empty, so Instance() built a
    // new node.
    EXPECT_EQ(ProbeMgr::awakes, 2);
}

TEST_F(SingletonTest, AComponentThatNeverAwokeLeavesTheSlotWhenDestroyed) {
    // Inside a template build Awake waits; the node is switched off before the build ends.
    engine::Scene& scene = engine::CurrentScene();
    scene.BeginBatch();
    engine::Node* parked = scene.CreateNode("Parked");
    ProbeMgr* placed = parked->AddComponent<ProbeMgr>();
    // Instance() already finds the component while its Awake is held back, so the slot is filled
    // without OnAwake() having run.
    EXPECT_EQ(&ProbeMgr::Instance(), placed);
    // The order matters: switched off after EndBatch(), the node would have awoken and the count
    // below would be 1.
    parked->SetActive(false);
    scene.EndBatch();
    ASSERT_EQ(ProbeMgr::awakes, 0);
    scene.Clear();
    // Clearing the slot must not depend on an earlier Awake, or it would keep pointing at a
    // destroyed component.
    EXPECT_EQ(ProbeMgr::InstanceOrNull(), nullptr);
}

}  // namespace
