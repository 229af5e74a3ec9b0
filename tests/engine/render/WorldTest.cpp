#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"
#include "engine/camera/Camera.h"
#include "engine/render/Figure.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/time/Clock.h"

using namespace engine;
using render_test::Png;

namespace {

struct WorldFixture : render_test::HeadlessFixture {
    Scene scene;
    Camera* camera = nullptr;
    void SetUp() override {
        HeadlessFixture::SetUp();
        renderer.SetClearColor(Color::Rgb(0, 0, 0));
        Node* node = scene.CreateNode("Main Camera");
        node->SetPosition({0, 20, -20});
        node->SetLocalEulerAngles({45, 0, 0});
        camera = node->AddComponent<Camera>();
        camera->SetOrthographicSize(10);
        camera->SetBackgroundColor(Color::Rgb(0, 0, 0));
    }
    MeshRenderer* AddMesh(const std::string& name, MeshShape shape, Vec3 position, Vec3 size, Color color) {
        Node* node = scene.CreateNode(name);
        node->SetPosition(position);
        auto* mesh = node->AddComponent<MeshRenderer>();
        mesh->SetShape(shape);
        mesh->SetSize(size);
        mesh->SetColor(color);
        return mesh;
    }
    // Screen pixel of a world point, as the last frame projected it.
    std::pair<int, int> Pixel(Vec3 world) const {
        const Vec3 s = renderer.LastWorldView().WorldToScreen(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

}  // namespace

TEST_F(WorldFixture, ColouredBoxShowsItsColourAtItsProjectedCentre) {
    AddMesh("Box", MeshShape::Box, {2, 1, 3}, {2, 2, 2}, Color::Rgb(255, 0, 0));
    renderer.RenderFrame(scene);
    // The renderer and the camera agree on the projection (the camera's y is up from the bottom).
    const Vec3 mine = renderer.LastWorldView().WorldToScreen({2, 1, 3});
    const Vec3 theirs = camera->WorldToScreen({2, 1, 3});
    EXPECT_NEAR(mine.x, theirs.x, 0.01);
    EXPECT_NEAR(mine.y, 300 - theirs.y, 0.01);
    EXPECT_EQ(camera->ViewportSize(), (Vec2{200, 300}));

    Png png(Shot());
    const auto [x, y] = Pixel({2, 1, 3});
    for (auto [dx, dy] : {std::pair{0, 0}, {-3, 0}, {3, 0}, {0, -3}, {0, 3}}) {
        const auto c = png.At(x + dx, y + dy);
        EXPECT_GT(c.r, 100) << dx << "," << dy;
        EXPECT_LT(c.g, 20);
        EXPECT_LT(c.b, 20);
    }
    // Far from the box the clear colour shows.
    EXPECT_EQ(png.At(5, 5).r, 0);
}

TEST_F(WorldFixture, LitTopIsBrighterThanTheShadedSideAndBackFacesAreCulled) {
    AddMesh("Box", MeshShape::Box, {0, 0, 0}, {4, 4, 4}, Color::Rgb(200, 200, 200));
    renderer.RenderFrame(scene);
    Png png(Shot());
    const auto [tx, ty] = Pixel({0, 2, 0.5f});   // top face
    const auto [rx, ry] = Pixel({2, 0, -1.0f});  // right face (away from the light)
    EXPECT_GT(png.At(tx, ty).r, png.At(rx + 2, ry).r + 20);
}

TEST_F(WorldFixture, NearerBoxCoversFartherOneAndGroundStaysBelowWhatStandsOnIt) {
    // A huge ground plane reaching far off screen (clipped to the guard band), a lower order.
    MeshRenderer* ground =
        AddMesh("Ground", MeshShape::Plane, {0, 0, 0}, {4000, 1, 4000}, Color::Rgb(0, 0, 255));
    ground->SetSortingOrder(-1);
    AddMesh("Far", MeshShape::Box, {0, 1, 4}, {2, 2, 2}, Color::Rgb(0, 255, 0));
    AddMesh("Near", MeshShape::Box, {0, 1, 1}, {2, 2, 2}, Color::Rgb(255, 0, 0));
    renderer.RenderFrame(scene);
    Png png(Shot());
    // Every corner of the output shows the plane (no misdrawn, far-off vertex).
    for (auto [x, y] : {std::pair{1, 1}, {198, 1}, {1, 298}, {198, 298}}) {
        EXPECT_GT(png.At(x, y).b, 100) << x << "," << y;
        EXPECT_LT(png.At(x, y).r, 20);
    }
    // Where both boxes project, the near one wins.
    const auto [x, y] = Pixel({0, 1.5f, 1});
    EXPECT_GT(png.At(x, y).r, 100);
    EXPECT_LT(png.At(x, y).g, 20);
    // The top of the far box still shows above the near one.
    const auto [fx, fy] = Pixel({0, 2, 4.5f});
    EXPECT_GT(png.At(fx, fy).g, 100);
}

TEST_F(WorldFixture, TemplatesCarryMeshRendererAndFigureFields) {
    RegisterRenderComponents();
    auto parsed = ParseTemplate(R"({"name": "Station", "position": [0, 0, 0], "components": [
            {"type": "MeshRenderer", "fields": {"shape": "cylinder", "size": [1, 2, 1], "color": "#ff8000",
                                                "sortingOrder": 3}}],
        "children": [{"name": "Worker", "components": [
            {"type": "Figure", "fields": {"kind": "prisoner", "state": "ChopVertical", "height": 3}}]}]})",
                                "station");
    ASSERT_NE(parsed, nullptr);
    Node* station = Instantiate(*parsed);
    auto* mesh = station->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Shape(), MeshShape::Cylinder);
    EXPECT_EQ(mesh->Size(), (Vec3{1, 2, 1}));
    EXPECT_EQ(mesh->SortingOrder(), 3);
    EXPECT_NEAR(mesh->GetColor().g, 128 / 255.0f, 0.01);
    auto* figure = station->Find("Worker")->GetComponent<Figure>();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->Kind(), FigureKind::Prisoner);
    EXPECT_EQ(figure->Motion(), FigureMotion::Chop);
    EXPECT_EQ(figure->Height(), 3);
    station->Destroy();
    CurrentScene().FlushDestroyed();
}

TEST(FigureMotion, StateNamesOfTheControllersMapToMotions) {
    const std::pair<const char*, FigureMotion> cases[] = {
        {"Walk", FigureMotion::Walk},
        {"Running", FigureMotion::Run},
        {"run", FigureMotion::Run},
        {"Praying", FigureMotion::Kneel},
        {"kneel", FigureMotion::Kneel},
        {"PrayWalk", FigureMotion::HandcuffedWalk},
        {"LookAround", FigureMotion::LookAround},
        {"look_around", FigureMotion::LookAround},
        {"Idle", FigureMotion::Idle},
        {"ChopVertical", FigureMotion::Chop},
        {"Saw", FigureMotion::Saw},
        {"ChopHorizon", FigureMotion::Hammer},
        {"hammer", FigureMotion::Hammer},
        {"Open", FigureMotion::Open},
        {"Close", FigureMotion::Close},
        {"Dance", FigureMotion::Idle},
    };
    for (const auto& [name, motion] : cases) EXPECT_EQ(MotionOfState(name), motion) << name;
}

TEST_F(WorldFixture, FigurePoseChangesWithItsStateAndGateOpensOverOneSecond) {
    Node* node = scene.CreateNode("Officer");
    auto* figure = node->AddComponent<Figure>();
    figure->SetHeight(4);
    renderer.RenderFrame(scene);
    Png standing(Shot("standing.png"));
    figure->SetState("Praying");  // kneeling: the head drops
    renderer.RenderFrame(scene);
    Png kneeling(Shot("kneeling.png"));
    // The top-most non-black row of the figure moves down when it kneels.
    auto topRow = [](const Png& png) {
        for (int y = 0; y < png.Height(); ++y) {
            for (int x = 0; x < png.Width(); ++x) {
                const auto c = png.At(x, y);
                if (c.r + c.g + c.b > 30) return y;
            }
        }
        return -1;
    };
    ASSERT_GE(topRow(standing), 0);
    EXPECT_GT(topRow(kneeling), topRow(standing) + 3);

    // A gate wing swings about its hinge: its far end leaves the spot it closed over.
    node->SetActive(false);
    Node* gateNode = scene.CreateNode("Gate");
    auto* gate = gateNode->AddComponent<Figure>();
    gate->SetKind(FigureKind::Gate);
    gate->SetHeight(3);
    gate->SetWidth(6);
    gate->SetBodyColor(Color::Rgb(255, 255, 255));
    gate->SetState("Close");
    GameClock().Advance(2);
    renderer.RenderFrame(scene);
    Png closed(Shot("closed.png"));
    const auto [ex, ey] = Pixel({5.9f, 2.88f, 0});  // top bar near the free end
    EXPECT_GT(closed.At(ex, ey).r, 100);
    gate->SetState("Open");
    GameClock().Advance(2);
    renderer.RenderFrame(scene);
    Png open(Shot("open.png"));
    EXPECT_LT(open.At(ex, ey).r, 30);
}

TEST(WorldViewMapping, ViewsWithoutACameraComponentProjectLikeACameraPlacedThere) {
    // A scene whose "Main Camera" node has no Camera, and a scene with a real one at the same place.
    Scene bare, equipped;
    Node* bareNode = bare.CreateNode("Main Camera");
    bareNode->SetPosition({3, 30, -25});
    bareNode->SetLocalEulerAngles({50, 10, 0});
    Node* cameraNode = equipped.CreateNode("Eye");
    cameraNode->SetPosition({3, 30, -25});
    cameraNode->SetLocalEulerAngles({50, 10, 0});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->SetOrthographicSize(12);
    const WorldView a = ViewForScene(bare, 320, 480, 12);
    const WorldView b = ViewForScene(equipped, 320, 480, 99);  // the camera's own size wins
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{5, 2, 7}, Vec3{-40, 0, 60}}) {
        const Vec3 sa = a.WorldToScreen(p), sb = b.WorldToScreen(p),
                   sc = camera->WorldToScreen(p, {320, 480});
        EXPECT_NEAR(sa.x, sb.x, 0.01);
        EXPECT_NEAR(sa.y, sb.y, 0.01);
        EXPECT_NEAR(sa.z, sb.z, 0.001);
        EXPECT_NEAR(sb.x, sc.x, 0.01);
        EXPECT_NEAR(sb.y, 480 - sc.y, 0.01);
    }
    // The camera position is the output's centre; one unit up the view is 480 / 24 pixels higher.
    const Vec3 centre = b.WorldToScreen(cameraNode->Position());
    EXPECT_NEAR(centre.x, 160, 0.01);
    EXPECT_NEAR(centre.y, 240, 0.01);
    EXPECT_NEAR(b.pixelsPerUnit, 20, 0.001);
    const Vec3 above = b.WorldToScreen(cameraNode->Position() + cameraNode->Up());
    EXPECT_NEAR(above.y, 220, 0.01);
    EXPECT_NEAR(Dot(b.forward, cameraNode->Forward()), 1, 1e-4);
}
