// The shipped city content: every node path, tag and template the simulation looks up, for the
// four cities and the three prison layouts, and the navigation meshes built from the floor plans
// (every route and prison point on its mesh, every way the actors take walkable end to end).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/MaterialSwitch.h"
#include "engine/anim/Particles.h"
#include "engine/anim/TextMesh.h"
#include "engine/anim/Trail.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/pick/BoxCollider.h"
#include "engine/render/Figure.h"
#include "engine/res/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/core/EngineExt.h"
#include "game/sim/CameraFollowProxy.h"
#include "game/sim/CityNav.h"
#include "game/sim/EasyRopeView.h"
#include "game/sim/SimComponents.h"
#include "game/sim/WorkUpdateProxy.h"

namespace {

// City ids run from 0 to 3 and appear in node paths as Map0 to Map3. RootsAndCamera also checks by
// a literal name that Map4 does not exist, so adding a city means changing both places.
constexpr int kCities = 4;
// Stations per prison layout. Layouts are numbered from 1, so the index is layout - 1: layout 2
// reads kStations[1] and has stations named 1 to 16.
constexpr int kStations[] = {6, 16, 32};

// Gives back a std::string so that a literal in front of it is joined as text; adding a bare int
// to a literal would move the pointer instead.
std::string S(int v) {
    return std::to_string(v);
}

// The world is built once and shared by all tests of the suite. Tests therefore only read it, or,
// like ActorTemplatesAndResources, take out again whatever nodes they add.
class CityContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Registration comes before the world is built: the components named in the map can only
        // be created, and the log stay free of complaints, once their types are known.
        RegisterSimComponents();
        engine::CurrentScene().Clear();
        // Has to exist before the world is built, because the loop below judges the lines logged
        // during that build.
        engine::LogCapture log;
        ASSERT_TRUE(EngineExt::InstantiateCityWorld());
        // Every component type of the map is known and every field has the right type.
        for (const engine::LogLine& line : log.Lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
            EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
        }
    }
    static void TearDownTestSuite() { engine::CurrentScene().Clear(); }

    // A missing path is reported without ending the test, so one run can list several missing
    // nodes. The result is null in that case, and loops that go on working with the node check it
    // first.
    static engine::Node* Need(const std::string& path) {
        engine::Node* node = engine::CurrentScene().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    // A missing node is reported twice, once by Need and once here; a node that lacks only the
    // component is reported once. Either way the result is null.
    template <class T>
    static T* NeedComponent(const std::string& path) {
        engine::Node* node = Need(path);
        T* c = node ? node->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    // Ends with a slash, so callers append the next part directly: Paths(2) + "Prison/start" gives
    // Paths/Map2/Paths/Prison/start.
    static std::string Paths(int city) { return "Paths/Map" + S(city) + "/Paths/"; }
    // Every point an actor is sent to, with the layouts it must be reachable in.
    static std::vector<std::string> RoutePoints(int city) {
        // Each route adds 33 paths: 7 walk points, 12 create points, 12 target points and the two
        // outside points. A city thus yields 66, which are checked for presence in one test and
        // for lying on the mesh in another.
        std::vector<std::string> out;
        for (int route = 1; route <= 2; ++route) {
            const std::string base = Paths(city) + "Path" + S(route) + "/";
            // Walk points count from 0, the create and target points below from 1: point0 is the
            // station point that both routes share, and it has no side points.
            for (int p = 0; p <= 6; ++p) out.push_back(base + "Walk/point" + S(p));
            for (int p = 1; p <= 6; ++p) {
                for (int r = 0; r <= 1; ++r) {
                    // The two digits are written side by side, so p = 3 and r = 1 name point31,
                    // the second create point that belongs to walk point 3.
                    out.push_back(base + "Create/point" + S(p) + S(r));
                    out.push_back(base + "Target/point" + S(p) + S(r));
                }
            }
            out.push_back(base + "OutsideCreate");
            out.push_back(base + "Outside");
        }
        return out;
    }
};

TEST_F(CityContent, RootsAndCamera) {
    for (const char* root : {"Scene", "Paths", "Works", "ThiefMgr", "PoliceMgr", "PrisonMgr", "OtherMgr"})
        Need(root);
    NeedComponent<engine::Camera>("Main Camera");
    NeedComponent<CameraFollowProxy>("Main Camera");
    for (int city = 0; city < kCities; ++city) Need("Scene/Map" + S(city));
    EXPECT_EQ(engine::CurrentScene().Find("Scene/Map4"), nullptr);
}

TEST_F(CityContent, PatrolRoutesAndPrisonPaths) {
    for (int city = 0; city < kCities; ++city) {
        for (const std::string& path : RoutePoints(city)) Need(path);
        for (const char* p : {"start", "work", "leave1", "leave2", "leave3", "end"})
            Need(Paths(city) + "Prison/" + p);
        // Both routes start at the one station point, where officers are reused.
        const engine::Vec3 home1 = Need(Paths(city) + "Path1/Walk/point0")->Position();
        const engine::Vec3 home2 = Need(Paths(city) + "Path2/Walk/point0")->Position();
        EXPECT_EQ(home1, home2);
        EXPECT_EQ(home1, (engine::Vec3{0, 0, -40}));
        // The prison start lies 15.5 units further along negative z than the station point at -40.
        // The mesh test walks exactly this stretch as the delivery.
        EXPECT_EQ(Need(Paths(city) + "Prison/start")->Position(), (engine::Vec3{0, 0, -55.5f}));
    }
}

TEST_F(CityContent, ThreeLayoutsOfStationsWithTaggedTargets) {
    for (int city = 0; city < kCities; ++city) {
        for (int layout = 1; layout <= 3; ++layout) {
            const std::string man = "Works/Map" + S(city) + "/Prison/Prison_" + S(layout) + "/Man";
            engine::Node* parent = Need(man);
            ASSERT_NE(parent, nullptr);
            // Together with the lookups of 1 to the last number below, the exact count means the
            // stations are numbered without gaps and no extra child sits among them.
            EXPECT_EQ(parent->ChildCount(), kStations[layout - 1]) << man;
            for (int n = 1; n <= kStations[layout - 1]; ++n) {
                const std::string station = man + "/" + S(n);
                NeedComponent<WorkUpdateProxy>(station);
                engine::Node* target = Need(station + "/target");
                engine::Node* work = Need(station + "/Work");
                if (target) {
                    // Any other tag fails, a misspelled or empty one included, and the message
                    // prints the tag that was found.
                    EXPECT_TRUE(target->Tag() == "AxeWood" || target->Tag() == "SawWood" ||
                                target->Tag() == "Stone")
                        << station << " tag " << target->Tag();
                }
                if (target && work) {
                    // The facing rule needs one dominant axis between the two.
                    const engine::Vec3 d = target->Position() - work->Position();
                    // Height is ignored and only an exact tie fails: an offset of (2, 0, 0.5)
                    // passes, while (1, 0, -1) fails, and so does a target standing right on its
                    // work node, where both distances are 0.
                    EXPECT_NE(std::abs(d.x), std::abs(d.z)) << station;
                }
                for (const char* child : {"view", "view/1", "view/2"}) Need(station + "/" + child);
                for (const char* fx :
                     {"view/1/particle", "view/2/particle", "view/SparkleSmall", "view/bonusExp"})
                    NeedComponent<engine::Particles>(station + "/" + fx);
            }
            EXPECT_EQ(engine::CurrentScene().Find(man + "/" + S(kStations[layout - 1] + 1)), nullptr);
            // Layouts grow: the last station of a bigger layout lies deeper in the prison.
        }
    }
}

TEST_F(CityContent, GatesAcceptOpenAndClose) {
    for (int city = 0; city < kCities; ++city) {
        const std::string map = "Scene/Map" + S(city) + "/Prison/";
        // Eight wings per city: the pair of the outer gate, and one pair for each of the three
        // layouts.
        std::vector<std::string> wings = {map + "Gate/left", map + "Gate/right"};
        for (int layout = 1; layout <= 3; ++layout) {
            wings.push_back(map + "Prison_" + S(layout) + "/Gate/left");
            wings.push_back(map + "Prison_" + S(layout) + "/Gate/right");
        }
        for (const std::string& wing : wings) {
            auto* animator = NeedComponent<engine::Animator>(wing);
            NeedComponent<engine::Figure>(wing);
            // NeedComponent has already reported the missing animator, so the loop just moves on
            // to the next wing.
            if (!animator) continue;
            const engine::AnimatorController& controller = animator->Controller();
            // The transitions are read from layer 0 below, which must not be indexed when the
            // controller has no layers.
            ASSERT_FALSE(controller.layers.empty()) << wing;
            bool open = false, close = false;
            for (const engine::AnimatorTransition& t : controller.layers[0].transitions) {
                // The results are gathered over all transitions, so their order and any additional
                // ones do not matter. Trigger and destination must match on the same transition:
                // an Open trigger that leads to another state does not count.
                open |= t.trigger == "Open" && t.to == "Open";
                close |= t.trigger == "Close" && t.to == "Close";
            }
            EXPECT_TRUE(open && close) << wing;
        }
    }
}

TEST_F(CityContent, UpgradeItemsWithTheirParticles) {
    // Each entry pairs an item's node under UPGRADE with the particle nodes expected below it, as
    // paths relative to the item. The " (1)" is part of a node's name and marks the second of two
    // similar pieces. This makes 11 effects in each layout of each city.
    const std::vector<std::pair<std::string, std::vector<std::string>>> items = {
        {"PoliceStation", {"RegenerateRed"}},
        {"Light",
         {"UpgradeLight/RegenerateRed", "UpgradeLight (1)/RegenerateRed", "UpgradeLight/GlowZoneRed",
          "UpgradeLight (1)/GlowZoneRed"}},
        {"Police",
         {"UpgradePolice/RegenerateRed", "UpgradePolice (1)/RegenerateRed", "UpgradePolice/GlowZoneRed",
          "UpgradePolice (1)/GlowZoneRed"}},
        {"PoliceCar", {"UpgradeCop/RegenerateRed", "UpgradeCop/GlowZoneRed"}},
    };
    for (int city = 0; city < kCities; ++city) {
        for (int layout = 1; layout <= 3; ++layout) {
            for (const auto& [item, fxs] : items) {
                const std::string base =
                    "Scene/Map" + S(city) + "/Prison/Prison_" + S(layout) + "/UPGRADE/" + item;
                engine::Node* node = Need(base);
                if (node) {
                    // The items have to start switched off. BoughtUpgradeItemsShowInThePrison
                    // relies on it too: it takes its first picture before it activates them and
                    // expects the second to differ.
                    EXPECT_FALSE(node->ActiveSelf()) << base << " is shown before it is bought";
                }
                // The effects are looked up while their item is inactive, so this also depends on
                // Find reaching nodes that are switched off.
                for (const std::string& fx : fxs) NeedComponent<engine::Particles>(base + "/" + fx);
            }
        }
    }
}

TEST_F(CityContent, SignsAndTapTargets) {
    for (int city = 0; city < kCities; ++city) {
        const std::string map = "Scene/Map" + S(city);
        NeedComponent<engine::TextMesh>(map + "/POLICESTATION/SignPolicePrison/PrisonerNum");
        NeedComponent<engine::TextMesh>(map + "/POLICESTATION/SignPolice/PrisonerNum");
        // Counted separately because each tag must occur exactly once in its own part of the map.
        // Zero would leave nothing to tap, and two would make the target ambiguous.
        int police = 0, work = 0;
        std::vector<engine::BoxCollider*> colliders;
        Need(map)->GetComponentsInChildren(colliders, true);
        for (engine::BoxCollider* c : colliders) {
            // The condition adds 1 or 0. Tag and place must both fit: a collider tagged
            // PoliceSpeedUp that stands outside POLICESTATION is not counted, so the total drops
            // to 0 and the check fails.
            police += c->GetNode().CompareTag("PoliceSpeedUp") &&
                      c->GetNode().IsChildOf(Need(map + "/POLICESTATION"));
            work += c->GetNode().CompareTag("WorkSpeedUp") && c->GetNode().IsChildOf(Need(map + "/Prison"));
        }
        EXPECT_EQ(police, 1) << map;
        EXPECT_EQ(work, 1) << map;
    }
}

TEST_F(CityContent, ActorTemplatesAndResources) {
    // Within this test the struct's name hides the fixture's Need function, which is why the
    // lookups below go through holder->Find. The children are paths relative to the template's
    // root node.
    struct Need {
        std::string name;
        std::vector<std::string> children;
    };
    // The long Prisoner paths lead through the skeleton to the tools in the right hand, so
    // renaming any bone on the way breaks the lookup just as renaming the tool would.
    std::vector<Need> templates = {
        {"MovePosition", {"target"}},
        {"Thief", {"man/bonusSpeed", "man/Tail"}},
        {"Prisoner",
         {"man", "man/bonusSpeed", "Gold_Shines", "FXspeedUp",
          "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/"
          "mixamorig:RightArm/mixamorig:RightForeArm/mixamorig:RightHand/HandAxe",
          "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/"
          "mixamorig:RightArm/mixamorig:RightForeArm/mixamorig:RightHand/PickAxe",
          "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/"
          "mixamorig:RightArm/mixamorig:RightForeArm/mixamorig:RightHand/Saw"}},
        {"GoldOrExp", {}},
        {"EasyRope", {"Rope", "Rope/rope", "Target"}},
        {"FX/Smokecenter", {}},
    };
    // The nine police skins, Police0 to Police8, must offer the same children, so that one can
    // stand in for another.
    for (int skin = 0; skin <= 8; ++skin)
        templates.push_back({"Police" + S(skin), {"man", "bonusSpeed", "Gold_Shines", "Tail"}});
    // One parent for all the instances, kept apart from the city's own nodes, so that destroying
    // it at the end removes every one of them.
    engine::Node* holder = engine::CurrentScene().CreateNode("TemplateCheck");
    for (const Need& need : templates) {
        auto tmpl = engine::LoadTemplate("templates/" + need.name);
        ASSERT_NE(tmpl, nullptr) << need.name;
        engine::Node* node = engine::Instantiate(*tmpl, holder);
        for (const std::string& child : need.children)
            EXPECT_NE(node->Find(child), nullptr) << need.name << " " << child;
        // The prefix covers all nine police skins. The actors are the templates that must also
        // carry an animator and a figure on their root node.
        if (need.name.starts_with("Police") || need.name == "Thief" || need.name == "Prisoner") {
            EXPECT_NE(node->GetComponent<engine::Animator>(), nullptr) << need.name;
            EXPECT_NE(node->GetComponent<engine::Figure>(), nullptr) << need.name;
        }
    }
    auto* agent = holder->Find("MovePosition")->GetComponent<engine::NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_NE(holder->Find("EasyRope")->GetComponent<EasyRopeView>(), nullptr);
    EXPECT_NE(holder->Find("GoldOrExp")->GetComponent<engine::TextMesh>(), nullptr);
    // The template is loaded as FX/Smokecenter, but the folder is not part of the node's name, so
    // the instance is found as plain Smokecenter.
    EXPECT_NE(holder->Find("Smokecenter")->GetComponent<engine::Particles>(), nullptr);
    EXPECT_NE(holder->Find("Thief/man/Tail")->GetComponent<engine::Trail>(), nullptr);
    EXPECT_NE(holder->Find("Police0")->GetComponent<engine::MaterialSwitch>(), nullptr);
    // The animation names the figures are driven by.
    auto triggers = [](engine::Node* n) {
        // Keeps the triggers of layer 0 in the controller's order, duplicates included. The
        // comparisons below are therefore strict: an added, removed or reordered transition fails
        // them.
        std::vector<std::string> out;
        for (const auto& t : n->GetComponent<engine::Animator>()->Controller().layers[0].transitions)
            out.push_back(t.trigger);
        return out;
    };
    EXPECT_EQ(triggers(holder->Find("Police3")),
              (std::vector<std::string>{"Idle", "Walk", "Running", "LookAround"}));
    EXPECT_EQ(triggers(holder->Find("Thief")),
              (std::vector<std::string>{"Idle", "Walk", "Running", "Praying"}));
    EXPECT_EQ(triggers(holder->Find("Prisoner")),
              (std::vector<std::string>{"Walk", "Idle", "ChopVertical", "ChopHorizon", "Saw"}));
    // The trigger lists look at layer 0 only, so the thief's further layers are checked by number
    // alone.
    EXPECT_GE(holder->Find("Thief")->GetComponent<engine::Animator>()->LayerCount(), 3);
    // Takes the instances out of the shared world, so the tests that run after this one find the
    // scene as it was before.
    holder->Destroy();
    engine::CurrentScene().FlushDestroyed();

    // Only presence is checked for these files; what they contain is not parsed here.
    EXPECT_TRUE(engine::res::LoadText("Material/incomeGold.json").has_value());
    for (int layout = 1; layout <= 3; ++layout)
        EXPECT_TRUE(engine::res::LoadText("Refdata/graph" + S(layout) + ".txt").has_value()) << layout;
}

TEST_F(CityContent, EveryPointLiesOnItsMeshAndEveryWayIsWalkable) {
    CityNav& nav = CityNav::Instance();
    // Receives the route of each query in turn. Only the returned status is judged, so a single
    // object serves all the walks.
    engine::NavPath path;
    // Looks for the mesh near the point first, then limits the sideways distance to 0.05; height
    // does not enter the second check. An offset of 0.03 in both x and z is about 0.042 and
    // passes, 0.04 in both is about 0.057 and fails. The ASSERT leaves just this lambda, so the
    // remaining points are still checked.
    auto on = [](const engine::NavMesh& mesh, engine::Vec3 p, const std::string& what) {
        engine::Vec3 nearest;
        ASSERT_TRUE(mesh.NearestPoint(p, nearest, 2.0f)) << what;
        EXPECT_LT(std::hypot(nearest.x - p.x, nearest.z - p.z), 0.05f) << what;
    };
    // Asks for a way from a to b in that direction. Nothing but Complete passes, so a path that
    // stops short of b is a failure, and the message names both ends.
    auto walk = [&](const engine::NavMesh& mesh, const std::string& a, const std::string& b,
                    const std::string& what) {
        const engine::NavPathStatus status = mesh.FindPath(Need(a)->Position(), Need(b)->Position(), path);
        EXPECT_EQ(status, engine::NavPathStatus::Complete) << what << ": " << a << " -> " << b;
    };
    for (int city = 0; city < kCities; ++city) {
        for (int layout = 1; layout <= 3; ++layout) {
            // Each pair of city and layout has a mesh of its own, twelve in all, with cities
            // counted from 0 and layouts from 1. The patrol routes are walked again on every one
            // of them, because each layout must leave them open.
            const engine::NavMesh* mesh = nav.Mesh(city, layout);
            ASSERT_NE(mesh, nullptr) << city << " " << layout;
            const std::string what = "city " + S(city) + " layout " + S(layout);
            const std::string paths = Paths(city);
            for (const std::string& point : RoutePoints(city))
                on(*mesh, Need(point)->Position(), what + " " + point);
            for (const char* p : {"start", "work", "end"})
                on(*mesh, Need(paths + "Prison/" + p)->Position(), what);
            // Only the leave point with the layout's own number has to lie on its mesh: leave2 is
            // checked for layout 2, but not for 1 or 3, although all three nodes exist in every
            // city.
            on(*mesh, Need(paths + "Prison/leave" + S(layout))->Position(), what);
            for (int route = 1; route <= 2; ++route) {
                const std::string base = paths + "Path" + S(route) + "/";
                // The remainder closes the loop: after point5 to point6 comes point6 to point0,
                // which makes seven legs.
                for (int p = 0; p <= 6; ++p)
                    walk(*mesh, base + "Walk/point" + S(p), base + "Walk/point" + S((p + 1) % 7), what);
                // Each side point is walked as a triangle: from the walk point to the create
                // point, on to the target point of the same name, and back to the walk point. That
                // is 36 walks per route.
                for (int p = 1; p <= 6; ++p) {
                    for (int r = 0; r <= 1; ++r) {
                        const std::string name = "point" + S(p) + S(r);
                        walk(*mesh, base + "Walk/point" + S(p), base + "Create/" + name, what);
                        walk(*mesh, base + "Create/" + name, base + "Target/" + name, what);
                        walk(*mesh, base + "Target/" + name, base + "Walk/point" + S(p), what);
                    }
                }
                walk(*mesh, base + "Walk/point1", base + "Outside", what);
                walk(*mesh, base + "Outside", base + "OutsideCreate", what);
                // Route 2 also returns to the point0 of Path1. This is the same place, since
                // PatrolRoutesAndPrisonPaths requires both routes to start at one position.
                walk(*mesh, base + "OutsideCreate", paths + "Path1/Walk/point0", what);
            }
            // Delivery, then the prisoner's way: start, entrance, each station, leave point, end.
            walk(*mesh, paths + "Path1/Walk/point0", paths + "Prison/start", what);
            walk(*mesh, paths + "Prison/start", paths + "Prison/work", what);
            const std::string leave = paths + "Prison/leave" + S(layout);
            // Every station is tried on its own, from the entrance to its target and from there to
            // the leave point, so one blocked station shows up by number. Layout 3 adds 64 walks
            // this way.
            for (int n = 1; n <= kStations[layout - 1]; ++n) {
                const std::string target =
                    "Works/Map" + S(city) + "/Prison/Prison_" + S(layout) + "/Man/" + S(n) + "/target";
                on(*mesh, Need(target)->Position(), what + " " + target);
                walk(*mesh, paths + "Prison/work", target, what);
                walk(*mesh, target, leave, what);
            }
            walk(*mesh, leave, paths + "Prison/end", what);
        }
    }
}

}  // namespace
