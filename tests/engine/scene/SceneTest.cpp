#include <gtest/gtest.h>

#include <functional>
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

namespace {

// Reloads the scene from inside its Update, as a synchronous scene load does: everything but the
// kept nodes goes, and a new root of the same name takes the old one's place at once.
class Reloader : public Component {
  public:
    bool armed = false;

  protected:
    void Update() override {
        g_calls.push_back("reloader.Update");
        if (!armed) return;
        armed = false;
        Scene& scene = GetScene();
        scene.Unload();
        scene.CreateNode("Doomed")->AddComponent<Probe>()->label = "new";
    }
};

Probe* AddProbe(Node* node, std::string label) {
    auto* probe = node->AddComponent<Probe>();
    probe->label = std::move(label);
    return probe;
}

}  // namespace

// Unload from a component's Update must not free what the update walk is about to visit (the
// caller included); the old roots go at the end of the frame, and the walk still reaches every
// component that existed when it began.
TEST_F(SceneFixture, UnloadDuringUpdateWaitsForTheEndOfTheFrame) {
    Node* kept1 = scene.CreateNode("Kept1");
    kept1->DontDestroyOnLoad();
    AddProbe(kept1, "k1");
    Node* doomed = scene.CreateNode("Doomed");
    auto* reloader = doomed->AddComponent<Reloader>();
    AddProbe(doomed, "d1");
    Node* kept2 = scene.CreateNode("Kept2");
    kept2->DontDestroyOnLoad();
    AddProbe(kept2, "k2");
    AddProbe(scene.CreateNode("Doomed2"), "d2");
    Frame();
    g_calls.clear();
    reloader->armed = true;
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"k1.Update", "reloader.Update", "p.Awake", "p.OnEnable",
                                                 "d1.Update", "k2.Update", "d2.Update", "d1.OnDisable",
                                                 "d1.OnDestroy", "d2.OnDisable", "d2.OnDestroy"}));
    ASSERT_EQ(scene.RootCount(), 3);
    EXPECT_EQ(scene.Find("Doomed"), scene.Root(2));
    g_calls.clear();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"new.Start", "k1.Update", "k2.Update", "new.Update"}));
}

// A node taken out of a subtree that waits to be destroyed lives on; one put into it goes with it.
TEST_F(SceneFixture, MovingOutOfADestroyedSubtreeSavesTheNode) {
    Node* parent = scene.CreateNode("Parent");
    Node* saved = scene.CreateNode("Saved", parent);
    Node* savedKid = scene.CreateNode("SavedKid", saved);
    Node* selfDestroyed = scene.CreateNode("SelfDestroyed", saved);
    AddProbe(savedKid, "kid");
    Node* joiner = scene.CreateNode("Joiner");
    AddProbe(joiner, "joiner");
    Frame();
    selfDestroyed->Destroy();
    parent->Destroy();
    EXPECT_TRUE(saved->IsDestroyed());
    saved->SetParent(nullptr);
    joiner->SetParent(parent);
    EXPECT_FALSE(saved->IsDestroyed());
    EXPECT_FALSE(savedKid->IsDestroyed());
    EXPECT_TRUE(selfDestroyed->IsDestroyed());  // destroyed itself: still goes
    EXPECT_TRUE(joiner->IsDestroyed());
    g_calls.clear();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kid.Update", "joiner.Update", "joiner.OnDisable",
                                                 "joiner.OnDestroy"}));
    ASSERT_EQ(scene.RootCount(), 1);
    EXPECT_EQ(scene.Root(0), saved);
    EXPECT_EQ(saved->ChildCount(), 1);
    // And it can still be destroyed later.
    g_calls.clear();
    saved->Destroy();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kid.Update", "kid.OnDisable", "kid.OnDestroy"}));
    EXPECT_EQ(scene.RootCount(), 0);
}

// Destroyed subtrees are torn down children before parents, in tree order, whatever order Destroy
// was called in; the node-destroyed listeners see the same order, after each node's OnDestroy.
TEST_F(SceneFixture, TeardownOrderIsChildrenFirstInTreeOrder) {
    Node* x = scene.CreateNode("X");
    Node* x1 = scene.CreateNode("X1", x);
    Node* x1a = scene.CreateNode("X1a", x1);
    Node* x2 = scene.CreateNode("X2", x);
    Node* y = scene.CreateNode("Y");
    for (Node* n : {x, x1, x1a, x2, y}) AddProbe(n, n->Name());
    const int listener =
        Scene::AddNodeDestroyedListener([](const Node& node) { g_calls.push_back("gone " + node.Name()); });
    Frame();
    g_calls.clear();
    y->Destroy();
    x2->Destroy();
    x->Destroy();
    scene.FlushDestroyed();
    Scene::RemoveNodeDestroyedListener(listener);
    const std::vector<std::string> expected = {"X1a.OnDisable", "X1.OnDisable", "X2.OnDisable", "X.OnDisable",
                                               "X1a.OnDestroy", "gone X1a",     "X1.OnDestroy", "gone X1",
                                               "X2.OnDestroy",  "gone X2",      "X.OnDestroy",  "gone X",
                                               "Y.OnDisable",   "Y.OnDestroy",  "gone Y"};
    EXPECT_EQ(g_calls, expected);
    // A removed listener hears nothing more; Clear reports too (checked with a new listener).
    g_calls.clear();
    scene.CreateNode("Z");
    const int again =
        Scene::AddNodeDestroyedListener([](const Node& node) { g_calls.push_back("gone " + node.Name()); });
    scene.Clear();
    Scene::RemoveNodeDestroyedListener(again);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"gone Z"}));
}

namespace {

// Switches another component off or adds a probe from its own Update.
class Meddler : public Component {
  public:
    Component* disable = nullptr;
    std::vector<Component*> enable;
    bool addProbe = false;

  protected:
    void Update() override {
        g_calls.push_back("meddler.Update");
        if (disable) disable->SetEnabled(false);
        for (Component* c : enable) c->SetEnabled(true);
        enable.clear();
        if (addProbe) {
            addProbe = false;
            GetNode().AddComponent<Probe>()->label = "added";
        }
    }
};

class Quiet : public Component {};  // the default, empty Update

}  // namespace

// The update list: components that come, go or are switched off during a pass, and components with
// nothing to update leaving the list without changing what the others see.
TEST_F(SceneFixture, UpdateListFollowsChangesMadeDuringThePass) {
    Node* a = scene.CreateNode("A");
    auto* meddler = a->AddComponent<Meddler>();
    for (int i = 0; i < 50; ++i) a->AddComponent<Quiet>();
    Probe* victim = AddProbe(scene.CreateNode("B"), "victim");
    Probe* later = AddProbe(scene.CreateNode("C"), "later");
    Frame();
    EXPECT_EQ(scene.UpdaterCount(), 3) << "the quiet ones left the update list";
    EXPECT_EQ(scene.ComponentCount(), 53);

    g_calls.clear();
    meddler->disable = victim;
    meddler->addProbe = true;
    Frame();  // the victim is skipped in the pass that disabled it; the new probe waits a frame
    EXPECT_EQ(g_calls, (std::vector<std::string>{"meddler.Update", "victim.OnDisable", "p.Awake",
                                                 "p.OnEnable", "later.Update"}));
    g_calls.clear();
    meddler->disable = nullptr;
    victim->SetEnabled(true);
    later->GetNode().Destroy();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"victim.OnEnable", "added.Start", "meddler.Update",
                                                 "victim.Update", "later.Update", "added.Update",
                                                 "later.OnDisable", "later.OnDestroy"}));
    g_calls.clear();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"meddler.Update", "victim.Update", "added.Update"}));
    EXPECT_EQ(scene.UpdaterCount(), 3);

    // Switched back on during the pass: one ahead of the walk (in creation order) updates in it, one
    // behind waits for the next pass.
    auto* last = scene.CreateNode("E")->AddComponent<Meddler>();
    a->SetSiblingIndex(3);  // tree order does not matter
    Frame();
    victim->SetEnabled(false);
    g_calls.clear();
    meddler->enable = {victim};
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"meddler.Update", "victim.OnEnable", "victim.Update",
                                                 "added.Update", "meddler.Update"}));
    victim->SetEnabled(false);
    g_calls.clear();
    last->enable = {victim};
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"meddler.Update", "added.Update", "meddler.Update",
                                                 "victim.OnEnable"}));
}

// Version moves with every change that can alter which components are live or the tree order.
TEST_F(SceneFixture, VersionCountsStructuralChangesOnly) {
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    auto* probe = AddProbe(b, "b");
    Frame();
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"create", [&] { scene.CreateNode("C", a); }},
        {"add component", [&] { a->AddComponent<Quiet>(); }},
        {"disable", [&] { probe->SetEnabled(false); }},
        {"deactivate", [&] { b->SetActive(false); }},
        {"re-parent", [&] { b->SetParent(a); }},
        {"re-order", [&] { a->Child(0)->SetAsLastSibling(); }},
        {"rename", [&] { a->SetName("A2"); }},
        {"re-tag", [&] { a->SetTag("T"); }},
        {"destroy", [&] { b->Destroy(); }},
    };
    for (const auto& [what, change] : changes) {
        const uint64_t before = scene.Version();
        change();
        EXPECT_NE(scene.Version(), before) << what;
    }
    const uint64_t before = scene.Version();
    a->SetLocalPosition({1, 2, 3});
    EXPECT_EQ(scene.Version(), before) << "a transform is no structural change";
    Frame();
    EXPECT_EQ(scene.Find("A2/B"), nullptr);
}
