// The world pass with the animation layer: figures posed by their Animator, particles, trails, text
// meshes and the gold material look, checked on headless screenshots.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "RenderTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/MaterialSwitch.h"
#include "engine/anim/Particles.h"
#include "engine/anim/TextMesh.h"
#include "engine/anim/Trail.h"
#include "engine/camera/Camera.h"
#include "engine/render/Figure.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldView.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

using namespace engine;
using render_test::Png;
using render_test::Rgb;

namespace {

AnimatorState State(const char* name, float length, bool loop) {
    AnimatorState state;
    state.name = name;
    state.length = length;
    state.loop = loop;
    return state;
}

AnimatorTransition ByTrigger(const char* to) {
    AnimatorTransition t;
    t.from = "Any";
    t.to = to;
    t.trigger = to;
    return t;
}

// The thieves' controller: trigger-driven base states and the two arrest layers, off by default.
AnimatorController ThiefController() {
    AnimatorController controller;
    AnimatorLayer base;
    base.name = "Base";
    base.defaultState = "Idle";
    base.states = {State("Idle", 1, true), State("Walk", 0.8f, true), State("Running", 0.5f, true),
                   State("Praying", 1, true)};
    for (const char* s : {"Idle", "Walk", "Running", "Praying"}) base.transitions.push_back(ByTrigger(s));
    controller.layers.push_back(base);
    for (const char* name : {"Arrest1", "Arrest2"}) {
        AnimatorLayer layer;
        layer.name = name;
        layer.weight = 0;
        layer.states = {State("Cuffed", 1, true)};
        controller.layers.push_back(layer);
    }
    return controller;
}

// A gate wing's controller: at rest closed, Open and Close swing over half a second and hold.
AnimatorController GateController() {
    AnimatorController controller;
    AnimatorLayer base;
    base.name = "Base";
    base.defaultState = "Closed";
    base.states = {State("Closed", 1, true), State("Open", 0.5f, false), State("Close", 0.5f, false)};
    base.transitions = {ByTrigger("Open"), ByTrigger("Close")};
    controller.layers.push_back(base);
    return controller;
}

struct EffectsFixture : render_test::HeadlessFixture {
    Scene scene;
    void SetUp() override {
        HeadlessFixture::SetUp();
        Node* node = scene.CreateNode("Main Camera");
        node->SetPosition({0, 20, -20});
        node->SetLocalEulerAngles({45, 0, 0});
        auto* camera = node->AddComponent<Camera>();
        camera->SetOrthographicSize(10);
        camera->SetBackgroundColor(Color::Rgb(0, 0, 0));
    }
    // One frame of the game: time, then the scene's updates, then the picture.
    std::string Frame(float seconds, const std::string& name = "frame.png") {
        GameClock().Advance(seconds);
        scene.StartPending();
        scene.UpdateAll();
        renderer.RenderFrame(scene);
        return Shot(name);
    }
    std::pair<int, int> Pixel(Vec3 world) const {
        const Vec3 s = renderer.LastWorldView().WorldToScreen(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

template <class Match>
int Count(const Png& png, Match match, int x0 = 0, int y0 = 0, int x1 = 1 << 20, int y1 = 1 << 20) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(png.Height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(png.Width(), x1); ++x) n += match(png.At(x, y)) ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST_F(EffectsFixture, AnimatorStateDecidesThePoseOverTheFiguresOwnState) {
    Node* node = scene.CreateNode("Officer");
    auto* figure = node->AddComponent<Figure>();
    figure->SetKind(FigureKind::Police);
    figure->SetHeight(4);
    figure->SetState("Running");  // ignored while an animator is there
    auto* animator = node->AddComponent<Animator>();
    animator->SetController(ThiefController());

    animator->SetTrigger("Walk");
    Png walking(Frame(0.1f, "walk.png"));
    EXPECT_EQ(figure->ShownMotion(), FigureMotion::Walk);
    animator->SetTrigger("Praying");
    Png kneeling(Frame(0.1f, "pray.png"));
    EXPECT_EQ(figure->ShownMotion(), FigureMotion::Kneel);

    // Height on screen from the projected feet (the node's origin) to the top of the cap: the
    // raised hands of the prayer reach higher and the shins lie behind, so the cap's own dark blue
    // marks the head.
    const int feet = Pixel({0, 0, 0}).second;
    const auto height = [feet](const Png& png) {
        const auto cap = [](const Rgb& c) { return c.b > 35 && c.b < 90 && c.b > 2 * c.r && c.b > c.g + 20; };
        for (int y = 0; y < png.Height(); ++y) {
            for (int x = 0; x < png.Width(); ++x) {
                if (cap(png.At(x, y))) return feet - y;
            }
        }
        return -1;
    };
    const int standing = height(walking), praying = height(kneeling);
    ASSERT_GT(standing, 20);
    // Kneeling brings the head down by about a sixth of the figure.
    EXPECT_GT(praying, 0);
    EXPECT_LT(praying, standing * 0.9) << "walk " << standing << ", kneel " << praying;

    // The arrest layers at full weight give the handcuffed walk; back at 0 the plain walk.
    animator->SetTrigger("Walk");
    animator->SetLayerWeight(1, 1);
    animator->SetLayerWeight(2, 1);
    Frame(0.1f);
    EXPECT_EQ(figure->ShownMotion(), FigureMotion::HandcuffedWalk);
    animator->SetLayerWeight(1, 0);
    animator->SetLayerWeight(2, 0);
    Frame(0.1f);
    EXPECT_EQ(figure->ShownMotion(), FigureMotion::Walk);
    EXPECT_EQ(figure->Motion(), FigureMotion::Run);  // its own state is kept for when there is no animator
}

TEST_F(EffectsFixture, GateAnimatorRestsClosedSwingsOpenAndHolds) {
    Node* node = scene.CreateNode("Gate");
    auto* gate = node->AddComponent<Figure>();
    gate->SetKind(FigureKind::Gate);
    gate->SetHeight(3);
    gate->SetWidth(6);
    gate->SetBodyColor(Color::Rgb(255, 255, 255));
    auto* animator = node->AddComponent<Animator>();
    animator->SetController(GateController());
    Png closed(Frame(0.2f, "closed.png"));  // "Closed" from its first frame: never swung open
    const auto [ex, ey] = Pixel({5.9f, 2.88f, 0});
    EXPECT_GT(closed.At(ex, ey).r, 100);
    animator->SetTrigger("Open");
    Frame(0.1f);
    Png open(Frame(1.0f, "open.png"));  // half a second of state, then held open
    EXPECT_EQ(animator->CurrentStateName(), "Open");
    EXPECT_LT(open.At(ex, ey).r, 30);
}

TEST_F(EffectsFixture, ParticlesShowOnlyWhilePlaying) {
    Node* node = scene.CreateNode("Smoke");
    node->SetPosition({0, 1, 0});
    auto* particles = node->AddComponent<Particles>();
    particles->SetStartColor(Color::Rgb(255, 0, 255));
    particles->SetDuration(0.2f);
    particles->SetLifetime(0.5f);
    particles->SetBurstCount(12);
    const auto magenta = [](const Rgb& c) { return c.r > 60 && c.b > 60 && c.g < 20; };

    EXPECT_EQ(Count(Png(Frame(0.05f, "before.png")), magenta), 0);
    particles->Play();
    Png burst(Frame(0.1f, "burst.png"));
    EXPECT_TRUE(particles->IsPlaying());
    const auto [x, y] = Pixel({0, 1, 0});
    // Small squares spread around the node's projected position.
    const int near = Count(burst, magenta, x - 40, y - 40, x + 40, y + 40);
    EXPECT_GT(near, 20);
    EXPECT_EQ(Count(burst, magenta), near);
    Frame(0.3f);
    Png faded(Frame(0.3f, "after.png"));
    EXPECT_FALSE(particles->IsPlaying());
    EXPECT_EQ(Count(faded, magenta), 0);
}

TEST_F(EffectsFixture, TrailLeavesAFadingStripBehindTheMovingNode) {
    Node* node = scene.CreateNode("Runner");
    node->SetPosition({-4, 0.5f, 0});
    auto* trail = node->AddComponent<Trail>();
    trail->SetColor(Color::Rgb(0, 255, 255));
    trail->SetTime(2);
    Frame(0.05f);
    for (int i = 1; i <= 8; ++i) {
        node->SetPosition({-4.0f + static_cast<float>(i), 0.5f, 0});
        Frame(0.05f);
    }
    Png png(Shot());
    ASSERT_GE(trail->PointCount(), 5);
    const auto cyan = [](const Rgb& c) { return c.g > 60 && c.b > 60 && c.r < 20; };
    // Along the path the strip shows, brighter near the node than at its old end.
    const auto [ox, oy] = Pixel({-3.5f, 0.5f, 0});
    const auto [nx, ny] = Pixel({3.5f, 0.5f, 0});
    EXPECT_TRUE(cyan(png.At(nx, ny)));
    EXPECT_TRUE(cyan(png.At(ox, oy)));
    EXPECT_GT(png.At(nx, ny).g, png.At(ox, oy).g + 10);
    EXPECT_FALSE(cyan(png.At(nx, ny - 30)));
}

TEST_F(EffectsFixture, TextMeshSitsOnItsProjectedAnchorAndIsRasterisedOnce) {
    struct Case {
        TextAnchor anchor;
        int sx, sy;  // side of the anchor the text lies on: -1, 0 (around it), 1 (right / below)
    };
    const Case cases[] = {
        {TextAnchor::LowerLeft, 1, -1},
        {TextAnchor::UpperRight, -1, 1},
        {TextAnchor::MiddleCenter, 0, 0},
    };
    Node* node = scene.CreateNode("Money");
    node->SetPosition({1, 2, 0});
    auto* text = node->AddComponent<TextMesh>();
    text->SetText("+$88");
    text->SetColor(Color::Rgb(0, 255, 0));
    text->SetCharacterSize(1.5f);
    const auto green = [](const Rgb& c) { return c.g > 150 && c.r < 60 && c.b < 60; };
    for (const Case& c : cases) {
        text->SetAnchor(c.anchor);
        Png png(Frame(0.02f));
        const auto [ax, ay] = Pixel({1, 2, 0});
        const int total = Count(png, green);
        EXPECT_GT(total, 30);
        // Centre of the text's pixels relative to the anchor.
        long sumX = 0, sumY = 0;
        for (int y = 0; y < png.Height(); ++y) {
            for (int x = 0; x < png.Width(); ++x) {
                if (!green(png.At(x, y))) continue;
                sumX += x - ax;
                sumY += y - ay;
            }
        }
        const double mx = static_cast<double>(sumX) / total, my = static_cast<double>(sumY) / total;
        auto side = [](double v) { return v > 4 ? 1 : v < -4 ? -1 : 0; };
        EXPECT_EQ(side(mx), c.sx) << static_cast<int>(c.anchor) << " mean x " << mx;
        EXPECT_EQ(side(my), c.sy) << static_cast<int>(c.anchor) << " mean y " << my;
        // Only near the anchor: within about one line height and the text's width.
        EXPECT_EQ(Count(png, green, ax - 60, ay - 30, ax + 60, ay + 30), total);
    }
    const long rasterised = renderer.TextRasterisations();
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_EQ(renderer.TextRasterisations(), rasterised);
}

TEST_F(EffectsFixture, GoldMaterialSwitchTurnsMeshesAndFiguresBelowItGold) {
    Node* root = scene.CreateNode("Officer");
    auto* material = root->AddComponent<MaterialSwitch>();
    Node* part = scene.CreateNode("Badge", root);
    part->SetLocalPosition({-3, 1, 0});
    auto* mesh = part->AddComponent<MeshRenderer>();
    mesh->SetSize({2, 2, 2});
    mesh->SetColor(Color::Rgb(40, 60, 220));
    Node* man = scene.CreateNode("man", root);
    man->SetLocalPosition({2, 0, 0});
    auto* figure = man->AddComponent<Figure>();
    figure->SetHeight(5);
    Node* other = scene.CreateNode("Bystander");  // not below the switch
    other->SetPosition({-3, 1, 5});
    auto* otherMesh = other->AddComponent<MeshRenderer>();
    otherMesh->SetSize({2, 2, 2});
    otherMesh->SetColor(Color::Rgb(40, 60, 220));

    const auto goldish = [](const Rgb& c) { return c.r > 120 && c.g > 80 && c.b < c.g / 2; };
    Png normal(Frame(0.02f, "normal.png"));
    const auto [mx, my] = Pixel({-3, 1, 0});
    const auto [ox, oy] = Pixel({-3, 1.9f, 5});
    const auto [fx, fy] = Pixel({2, 3, 0});  // the figure's chest
    EXPECT_GT(normal.At(mx, my).b, 100);
    EXPECT_FALSE(goldish(normal.At(fx, fy)));
    const int goldBefore = Count(normal, goldish);

    material->SetGold(true);
    Png gold(Frame(0.02f, "gold.png"));
    EXPECT_TRUE(goldish(gold.At(mx, my)));
    EXPECT_TRUE(goldish(gold.At(fx, fy)));
    EXPECT_GT(gold.At(ox, oy).b, 100);  // the bystander keeps its colour
    EXPECT_GT(Count(gold, goldish), goldBefore + 300);

    material->SetGold(false);
    Png back(Frame(0.02f, "back.png"));
    EXPECT_GT(back.At(mx, my).b, 100);
    EXPECT_FALSE(goldish(back.At(fx, fy)));
}
