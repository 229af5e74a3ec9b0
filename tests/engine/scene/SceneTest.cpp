#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Probe : public Component {
  public:
    std::string label = "p";
    bool throwInUpdate = false;

  protected:
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override {
        g_calls.push_back(label + ".Update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

void LoadProbe(Probe& probe, const Fields& fields) {
    fields.Read("label", probe.label);
}

struct SceneFixture : ::testing::Test {
    Scene scene;
    void SetUp() override { g_calls.clear(); }
    void Frame() {
        scene.StartPending();
        scene.UpdateAll();
        scene.FlushDestroyed();
    }
};

}  // namespace

TEST_F(SceneFixture, LifecycleOrderAcrossFramesActivationAndDestroy) {
    Node* a = scene.CreateNode("A");
    a->AddComponent<Probe>()->label = "a";  // Awake/OnEnable ran with the default label
    Node* b = scene.CreateNode("B", a);
    auto* pb = b->AddComponent<Probe>();
    pb->label = "b";
    Frame();
    a->SetActive(false);
    Frame();  // nothing updates while inactive
    a->SetActive(true);
    b->Destroy();
    Frame();  // b still updates this frame; removed at the end
    Frame();
    const std::vector<std::string> expected = {
        "p.Awake",  "p.OnEnable", "p.Awake",     "p.OnEnable",  "a.Start",    "b.Start",
        "a.Update", "b.Update",   "a.OnDisable", "b.OnDisable", "a.OnEnable", "b.OnEnable",
        "a.Update", "b.Update",   "b.OnDisable", "b.OnDestroy", "a.Update"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(a->ChildCount(), 0);
}

TEST_F(SceneFixture, InactiveNodeDefersAwakeUntilFirstActivation) {
    Node* n = scene.CreateNode("N");
    n->SetActive(false);
    auto* p = n->AddComponent<Probe>();
    p->label = "n";
    Frame();
    EXPECT_TRUE(g_calls.empty());
    n->SetActive(true);
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n.Awake", "n.OnEnable", "n.Start", "n.Update"}));
}

TEST_F(SceneFixture, ThrowingUpdateIsLoggedAndTheFrameGoesOn) {
    log::SetStderrEnabled(false);
    LogCapture capture;
    auto* bad = scene.CreateNode("Bad")->AddComponent<Probe>();
    bad->label = "bad";
    bad->throwInUpdate = true;
    scene.CreateNode("Good")->AddComponent<Probe>()->label = "good";
    Frame();
    log::SetStderrEnabled(true);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(g_calls.back(), "good.Update");
}

TEST_F(SceneFixture, FindByPathTagAndType) {
    Node* root = scene.CreateNode("Paths");
    Node* map = scene.CreateNode("Map0", root);
    Node* point = scene.CreateNode("point0", scene.CreateNode("Walk", map));
    point->SetTag("Target");
    map->SetActive(false);
    EXPECT_EQ(scene.Find("Paths/Map0/Walk/point0"), point);
    EXPECT_EQ(root->Find("Map0/Walk/point0"), point);
    EXPECT_EQ(root->Find("Map0/Missing"), nullptr);
    EXPECT_EQ(scene.FindWithTag("Target"), nullptr);  // inactive nodes are not found by tag
    map->SetActive(true);
    EXPECT_EQ(scene.FindWithTag("Target"), point);
    point->AddComponent<Probe>();
    EXPECT_NE(scene.FindComponent<Probe>(), nullptr);
}

TEST_F(SceneFixture, WorldTransformFollowsParents) {
    Node* parent = scene.CreateNode("P");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Node* child = scene.CreateNode("C", parent);
    child->SetLocalPosition({0, 0, 1});
    const Vec3 p = child->Position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->Position().x, 12, 1e-4);
    EXPECT_EQ(child->Parent(), nullptr);
    const Vec3 local = parent->InverseTransformPoint({12, 0, 0});
    EXPECT_NEAR(local.z, 1, 1e-4);
}

TEST_F(SceneFixture, TemplateBuildsTreeThenAwakesInTreeOrder) {
    Components().Register<Probe>("Probe", &LoadProbe);
    auto tpl =
        ParseTemplate(R"({"name": "Root", "components": [{"type": "Probe", "fields": {"label": "root"}}],
        "children": [{"name": "Kid", "tag": "T", "position": [1, 2, 3],
                      "components": [{"type": "Probe", "fields": {"label": "kid"}}, {"type": "Nope"}]},
                     {"name": "Off", "active": false, "components": [{"type": "Probe", "fields": {"label": "off"}}]}]})",
                      "test");
    ASSERT_NE(tpl, nullptr);
    log::SetStderrEnabled(false);
    Node* made = Instantiate(*tpl, nullptr);
    log::SetStderrEnabled(true);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"root.Awake", "root.OnEnable", "kid.Awake", "kid.OnEnable"}));
    EXPECT_EQ(made->Find("Kid")->LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(made->Find("Kid")->Tag(), "T");
    EXPECT_FALSE(made->Find("Off")->ActiveSelf());
    EXPECT_EQ(ParseTemplate("not json", "bad"), nullptr);
}
