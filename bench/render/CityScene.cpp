/*
 * Builds a whole city scene in code and then runs it briefly so that it looks caught mid-action.
 * Small helpers each create a node, attach a component and set it up, and BuildCity calls them
 * with fixed or index-derived numbers, so the same counts give the same layout. Fixed scenery
 * comes first, then work stations with prisoners, then street groups until the figure budget is
 * spent. WarmUp is meant for a scene that is already built: it finds the runners through their
 * trails, moves them and steps the shared game clock.
 */
#include "CityScene.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/MaterialSwitch.h"
#include "engine/anim/Particles.h"
#include "engine/anim/TextMesh.h"
#include "engine/anim/Trail.h"
#include "engine/camera/Camera.h"
#include "engine/render/Figure.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldBatch.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace bench_render {
namespace {

AnimatorState State(const char* name, float length) {
    AnimatorState state;
    state.name = name;
    state.length = length;
    state.loop = true;
    return state;
}

// A figure's controller: looping states reached by triggers of the same names, and for thieves
// the two arrest layers (off until arrested).
AnimatorController Controller(std::initializer_list<const char*> states, bool arrestLayers) {
    // The base layer goes in first, so it has index 0 and the arrest layers become 1 and 2.
    // BuildCity switches those on by number, so a layer inserted before them would shift what it
    // changes.
    AnimatorController controller;
    AnimatorLayer base;
    base.name = "Base";
    for (const char* name : states) {
        base.states.push_back(State(name, 0.8f));
        // Leaving from "Any" lets one transition per state do, instead of one for each pair of
        // states.
        AnimatorTransition t;
        t.from = "Any";
        t.to = name;
        t.trigger = name;
        base.transitions.push_back(t);
    }
    controller.layers.push_back(base);
    // The flag sits in the loop condition, so without arrest layers the body never runs.
    for (int i = 0; arrestLayers && i < 2; ++i) {
        AnimatorLayer layer;
        layer.name = i == 0 ? "Arrest1" : "Arrest2";
        layer.weight = 0;
        layer.states = {State("Cuffed", 1)};
        controller.layers.push_back(layer);
    }
    return controller;
}

// Placed with SetPosition, where Mesh and Effect take an offset local to their parent. A null
// parent is allowed and is used for the floating money.
TextMesh* Text(Scene& scene, Node* parent, Vec3 position, std::string text, float size, Color color) {
    Node* node = scene.CreateNode("text", parent);
    node->SetPosition(position);
    auto* mesh = node->AddComponent<TextMesh>();
    mesh->SetText(std::move(text));
    mesh->SetCharacterSize(size);
    mesh->SetColor(color);
    return mesh;
}

// A looping effect on a child node, playing.
void Effect(Scene& scene, Node* parent, Vec3 offset, Color color, int count) {
    Node* node = scene.CreateNode("particles", parent);
    node->SetLocalPosition(offset);
    auto* particles = node->AddComponent<Particles>();
    particles->SetStartColor(color);
    particles->SetBurstCount(count);
    particles->SetLoop(true);
    particles->SetLifetime(0.6f);
    particles->Play();
}

// The position is local: city coordinates for scenery under the city node, offsets from the
// station's centre for station parts. The order matters where flat pieces share a height; solid
// shapes mostly keep the default 0.
MeshRenderer* Mesh(Scene& scene, Node* parent, MeshShape shape, Vec3 position, Vec3 size, Color color,
                   int order = 0, Vec3 rotation = {}) {
    Node* node = scene.CreateNode("mesh", parent);
    node->SetLocalPosition(position);
    node->SetLocalEulerAngles(rotation);
    auto* mesh = node->AddComponent<MeshRenderer>();
    mesh->SetShape(shape);
    mesh->SetSize(size);
    mesh->SetColor(color);
    mesh->SetSortingOrder(order);
    return mesh;
}

// A figure whose pose comes from its animator, as the game's figures do.
Figure* Person(Scene& scene, FigureKind kind, Vec3 position, float yaw, const char* state) {
    // Created without a parent, so position is in scene coordinates even for a prisoner who stands
    // at a station.
    Node* node = scene.CreateNode("figure");
    node->SetPosition(position);
    node->SetLocalEulerAngles({0, yaw, 0});
    auto* figure = node->AddComponent<Figure>();
    figure->SetKind(kind);
    auto* animator = node->AddComponent<Animator>();
    // The state passed in has to be one of the names listed for the kind, since these are the only
    // base states its controller gets.
    switch (kind) {
        case FigureKind::Police:
            animator->SetController(Controller({"Idle", "Walk", "Running", "LookAround"}, false));
            break;
        case FigureKind::Thief:
            animator->SetController(Controller({"Idle", "Walk", "Running", "Praying"}, true));
            break;
        // Prisoners come through here; the three work states that BuildCity hands out exist only
        // in this list.
        default:
            animator->SetController(
                Controller({"Walk", "Idle", "ChopVertical", "ChopHorizon", "Saw"}, false));
            break;
    }
    animator->Play(state);
    return figure;
}

// The point given is the middle of the house's footprint at ground level, so each part is raised
// by half its own height. With a height of 9 the walls centre on 4.5 and the 4.4 high roof on
// 11.2, which makes it start exactly at 9. The roof is 1 wider and deeper, an overhang of 0.5 on
// each side.
void House(Scene& scene, Node* city, Vec3 at, Vec3 size, Color wall, Color roof) {
    Mesh(scene, city, MeshShape::Box, at + Vec3{0, size.y / 2, 0}, size, wall);
    Mesh(scene, city, MeshShape::Prism, at + Vec3{0, size.y + 2.2f, 0}, {size.x + 1, 4.4f, size.z + 1}, roof);
    // The door and windows go on the -z face, the one towards the camera. Being 0.2 thick and
    // centred 0.05 outside the wall, they stand out by 0.15 and do not share a plane with it.
    Mesh(scene, city, MeshShape::Box, at + Vec3{0, 2.2f, -size.z / 2 - 0.05f}, {2.4f, 4.4f, 0.2f},
         Color::Rgb(120, 80, 50));
    // One window on either side of the door: for a width of 12 they centre on -4 and 4, clear of
    // the door, which reaches 1.2 from the middle.
    for (float wx : {-size.x / 3, size.x / 3}) {
        Mesh(scene, city, MeshShape::Box, at + Vec3{wx, size.y * 0.62f, -size.z / 2 - 0.05f},
             {2.2f, 2.2f, 0.2f}, Color::Rgb(150, 205, 240));
    }
}

}  // namespace

int BuildCity(Scene& scene, const CityCounts& counts) {
    Node* cameraNode = scene.CreateNode("Main Camera");
    // Pitched down 45 degrees from a height of 64.87, the view axis meets the ground about as far
    // ahead, near z = 2.2, between the yard and the street.
    cameraNode->SetPosition({0.17f, 64.87f, -62.64f});
    cameraNode->SetLocalEulerAngles({45, 0, 0});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->SetOrthographicSize(50);
    camera->SetBackgroundColor(Color::Rgb(126, 190, 104));

    Node* city = scene.CreateNode("City");
    // Ground layers: grass, pavements, road, markings (each above the one before).
    Mesh(scene, city, MeshShape::Plane, {0, 0, 0}, {400, 1, 400}, Color::Rgb(128, 196, 106), -4);
    // All these planes lie at height 0, so only the sorting order decides which one shows. The
    // pavement covers z 13 to 35 and the road 18 to 30, leaving a strip of 5 on both sides.
    Mesh(scene, city, MeshShape::Plane, {0, 0, 24}, {400, 1, 22}, Color::Rgb(214, 210, 200), -3);
    Mesh(scene, city, MeshShape::Plane, {0, 0, 24}, {400, 1, 12}, Color::Rgb(88, 92, 104), -2);
    // Thirteen dashes, 4 long and 8 apart, centred from x = -48 to 48.
    for (int i = -6; i <= 6; ++i) {
        Mesh(scene, city, MeshShape::Plane, {static_cast<float>(i) * 8, 0, 24}, {4, 1, 0.6f},
             Color::Rgb(250, 250, 240), -1);
    }
    Mesh(scene, city, MeshShape::Plane, {0, 0, -28}, {60, 1, 64}, Color::Rgb(190, 186, 176),
         -3);  // prison yard

    // The street's far side: houses and the police station.
    House(scene, city, {-22, 0, 44}, {12, 9, 8}, Color::Rgb(250, 232, 196), Color::Rgb(214, 92, 70));
    House(scene, city, {-7, 0, 46}, {11, 12, 8}, Color::Rgb(206, 226, 246), Color::Rgb(90, 110, 170));
    House(scene, city, {22, 0, 44}, {12, 8, 8}, Color::Rgb(250, 206, 214), Color::Rgb(170, 80, 100));
    Mesh(scene, city, MeshShape::Box, {8, 7, 46}, {14, 14, 10}, Color::Rgb(70, 110, 200));
    Mesh(scene, city, MeshShape::Box, {8, 14.5f, 46}, {15, 1, 11}, Color::Rgb(240, 240, 250));
    // The station's front wall is at z = 41, so the door and the sign are set slightly nearer to
    // the camera.
    Mesh(scene, city, MeshShape::Box, {8, 3, 40.9f}, {4, 6, 0.2f}, Color::Rgb(40, 50, 80));
    Text(scene, city, {8, 11, 40.5f}, "POLICE", 2.6f, Color::Rgb(255, 255, 255));
    Text(scene, city, {0, 5, 4}, "PRISON", 2.2f, Color::Rgb(255, 240, 200));
    // The crown's underside is at 2.4 and the trunk's top at 3, so the two overlap and no gap
    // shows.
    for (float x : {-28.0f, -14.5f, 15.5f, 28.0f}) {
        Mesh(scene, city, MeshShape::Cylinder, {x, 1.5f, 36}, {0.9f, 3, 0.9f}, Color::Rgb(130, 90, 60));
        Mesh(scene, city, MeshShape::Sphere, {x, 4.6f, 36}, {4.4f, 4.4f, 4.4f}, Color::Rgb(70, 160, 80));
    }

    // Prison yard: a fence and the work stations in rows, each with its prisoner.
    Mesh(scene, city, MeshShape::Box, {0, 1.5f, 4}, {60, 3, 0.5f}, Color::Rgb(110, 116, 130));
    // Stations fill rows of eight, going away from the fence. Station 10 is column 2 of row 1, at
    // x = -10.5, z = -18. The yard ends at z = -60, so five rows fit on it; a sixth, from 41
    // stations up, would lie outside.
    const int columns = 8;
    int made = 0;
    for (int i = 0; i < counts.stations; ++i) {
        const float x = -24.5f + 7.0f * static_cast<float>(i % columns);
        const float z = -6.0f - 12.0f * static_cast<float>(i / columns);
        Node* station = scene.CreateNode("station", city);
        station->SetPosition({x, 0, z});
        Mesh(scene, station, MeshShape::Box, {0, 0.05f, 0}, {6, 0.1f, 6}, Color::Rgb(160, 150, 136), -2);
        Mesh(scene, station, MeshShape::Box, {0, 1, 2}, {3.6f, 2, 1.6f}, Color::Rgb(156, 104, 62));
        // Turned 90 degrees about z, the cylinder lies along x; its radius of 0.5 puts it right on
        // the bench top at height 2.
        Mesh(scene, station, MeshShape::Cylinder, {0, 2.5f, 2}, {1, 3, 1}, Color::Rgb(186, 140, 90), 0,
             {0, 0, 90});
        Mesh(scene, station, MeshShape::Box, {2.3f, 0.6f, 2.6f}, {1.2f, 1.2f, 1.2f},
             Color::Rgb(130, 136, 150));
        Effect(scene, station, {0, 1.8f, 2}, Color::Rgb(217, 178, 124), 8);  // work dust
        // Stations are built even when the figure budget has run out; the later ones then stand
        // empty.
        if (made < counts.figures) {
            static const char* kWork[] = {"ChopVertical", "Saw", "ChopHorizon"};
            Figure* prisoner = Person(scene, FigureKind::Prisoner, {x, 0, z - 0.5f}, 0, kWork[i % 3]);
            prisoner->SetHeight(4.2f);
            // Every second prisoner gets the boost effect and a material switch, and every fourth
            // is gold: with 32 stations, 16 and 8.
            if (i % 2 == 0) {
                Effect(scene, &prisoner->GetNode(), {0, 0.5f, 0}, Color::Rgb(255, 154, 61), 10);
                prisoner->GetNode().AddComponent<MaterialSwitch>()->SetGold(i % 4 == 0);
            }
            ++made;
        }
    }

    // The street: officers leading chains of handcuffed thieves, fleeing and kneeling thieves.
    int chain = 0;
    // Each pass adds at least an officer and every addition below checks the budget first, so the
    // loop ends exactly on the count. By default 32 of the 110 figures are prisoners and 78 are
    // left for the street.
    while (made < counts.figures) {
        // The strides 13 and 7 share no factor with 48 and 11, so neighbouring chains land well
        // apart without random numbers. Chain 1 is at x = -11, z = 26; officers always stay within
        // the road's z range.
        const float x = -24.0f + static_cast<float>((chain * 13) % 48);
        const float z = 19.0f + static_cast<float>((chain * 7) % 11);
        Figure* officer = Person(scene, FigureKind::Police, {x, 0, z}, 90, "Walk");
        Effect(scene, &officer->GetNode(), {0, 0.4f, 0}, Color::Rgb(127, 216, 255), 6);  // speed boost
        ++made;
        Vec3 previous = officer->GetNode().Position();
        const int thieves = 1 + chain % 3;
        for (int k = 0; k < thieves && made < counts.figures; ++k) {
            // The officer faces +x, so the thieves line up behind at steps of 3.2 towards -x.
            const Vec3 at{x - 3.2f * static_cast<float>(k + 1), 0, z};
            Figure* thief = Person(scene, FigureKind::Thief, at, 90, "Walk");
            auto* animator = thief->GetNode().GetComponent<Animator>();
            // Layers 1 and 2 are the arrest layers, which Controller leaves at weight 0.
            animator->SetLayerWeight(1, 1);
            animator->SetLayerWeight(2, 1);
            ++made;
            Node* rope = scene.CreateNode("rope");
            auto* line = rope->AddComponent<LineRenderer>();
            line->SetUseWorldSpace(true);
            line->SetWidth(0.25f);
            // The ends are world points fixed here, from the figure in front to this one. The rope
            // would not follow if a chain were moved; WarmUp moves only runners.
            line->SetPoints({previous + Vec3{0, 2.2f, 0}, at + Vec3{0, 2.2f, 0}});
            previous = at;
        }
        if (made < counts.figures) {
            const bool kneel = chain % 2 == 0;
            Figure* thief = Person(scene, FigureKind::Thief, {x + 5, 0, z + 2}, kneel ? 180 : -60,
                                   kneel ? "Praying" : "Running");
            if (!kneel) {
                // Fleeing fast: a trail behind (laid by moving the thief in WarmUp).
                Node* tail = scene.CreateNode("Tail", &thief->GetNode());
                tail->SetLocalPosition({0, 1.2f, 0});
                auto* trail = tail->AddComponent<Trail>();
                trail->SetColor(Color::Rgb(214, 214, 214));
                trail->SetTime(0.35f);
            }
            ++made;
        }
        if (chain % 3 == 0) {
            Text(scene, nullptr, {x, 7.5f, z}, "+$" + std::to_string(120 + chain * 35), 2.2f,
                 Color::Rgb(255, 220, 60));
        }
        ++chain;
    }
    return made;
}

void WarmUp(Scene& scene, int frames) {
    std::vector<Node*> runners;
    // Collected once up front, so trails added during the frames would not be picked up.
    for (Trail* trail : scene.FindComponents<Trail>()) runners.push_back(trail->GetNode().Parent());
    scene.StartPending();
    for (int i = 0; i < frames; ++i) {
        // A quarter unit per frame is 15 units per second, or 5 units over the default 20 frames.
        // The move comes before the update so that each update sees the new position.
        for (Node* runner : runners) runner->SetPosition(runner->Position() + runner->Forward() * 0.25f);
        GameClock().Advance(1.0 / 60);
        scene.UpdateAll();
    }
}

}  // namespace bench_render
