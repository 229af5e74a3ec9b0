// The world layer must never show anything but what drawing every triangle shows: the same scene is
// drawn frame by frame by a renderer with the layer and one without, and every pixel compared.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/camera/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldBatch.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

using render_test::DifferentPixels;

struct LayerFixture : ::testing::Test {
    Renderer layered, plain;
    Scene scene;
    Node* cameraNode = nullptr;
    std::vector<MeshRenderer*> houses;
    MeshRenderer* walker = nullptr;
    LineRenderer* rope = nullptr;

    void SetUp() override {
        ASSERT_TRUE(layered.InitHeadless(240, 320));
        ASSERT_TRUE(plain.InitHeadless(240, 320));
        plain.World()->SetLayerEnabled(false);
        cameraNode = scene.CreateNode("Main Camera");
        cameraNode->SetPosition({0, 20, -20});
        cameraNode->SetLocalEulerAngles({45, 0, 0});
        auto* camera = cameraNode->AddComponent<Camera>();
        camera->SetOrthographicSize(12);
        camera->SetBackgroundColor(Color::Rgb(20, 30, 40));
        Mesh(MeshShape::Plane, {0, 0, 0}, {30, 1, 30}, Color::Rgb(90, 140, 70), -1);
        // A street of houses with roofs and trees, some touching, on the ground.
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 4; ++j) {
                const float x = -8.0f + 4.0f * i, z = -6.0f + 4.5f * j;
                houses.push_back(
                    Mesh(MeshShape::Box, {x, 1.5f, z}, {3, 3, 3}, Color::Rgb(180, 170 - 20 * j, 150)));
                Mesh(MeshShape::Prism, {x, 3.5f, z}, {3.2f, 1, 3.2f}, Color::Rgb(150, 60, 50));
                Mesh(MeshShape::Cylinder, {x + 1.8f, 1, z - 1.8f}, {0.6f, 2, 0.6f}, Color::Rgb(40, 110, 40));
            }
        }
        // One that walks the street, passing behind and in front of the houses.
        walker = Mesh(MeshShape::Sphere, {-10, 1, -8}, {1.2f, 1.8f, 1.2f}, Color::Rgb(30, 60, 200));
        // A translucent rope that sways.
        rope = scene.CreateNode("Rope")->AddComponent<LineRenderer>();
        rope->SetUseWorldSpace(true);
        rope->SetWidth(0.4f);
        rope->SetColor({1, 1, 0.2f, 0.5f});
    }
    void TearDown() override {
        layered.Shutdown();
        plain.Shutdown();
    }
    MeshRenderer* Mesh(MeshShape shape, Vec3 position, Vec3 size, Color color, int order = 0) {
        Node* node = scene.CreateNode("Mesh");
        node->SetPosition(position);
        auto* mesh = node->AddComponent<MeshRenderer>();
        mesh->SetShape(shape);
        mesh->SetSize(size);
        mesh->SetColor(color);
        mesh->SetSortingOrder(order);
        return mesh;
    }
    // Draws `frames` frames after `change(frame)` with both renderers; expects the same pixels in
    // every one and returns the frames drawn over the layer.
    int Play(int frames, const std::function<void(int)>& change) {
        int overLayer = 0;
        for (int f = 0; f < frames; ++f) {
            change(f);
            const float t = static_cast<float>(f) * 0.25f;
            walker->GetNode().SetPosition({-10 + t, 1, -8 + t * 0.8f});
            rope->SetPoints({{-4, 4, -2}, {-2 + 0.1f * static_cast<float>(f % 7), 2, -1}, {0, 4, 0}});
            layered.RenderFrame(scene);
            plain.RenderFrame(scene);
            overLayer += layered.World()->LayerUsed();
            EXPECT_EQ(DifferentPixels(layered, plain), 0) << "frame " << f;
        }
        return overLayer;
    }
};

}  // namespace

TEST_F(LayerFixture, FramesOverTheLayerShowWhatDrawingEverythingShows) {
    const int overLayer = Play(120, [](int) {});
    // From the frame the houses have stood still long enough, the layer holds them.
    EXPECT_GE(overLayer, 120 - WorldBatch::kLayerStableFrames - 2);
    EXPECT_GT(layered.World()->LayerTriangleCount(), 100);
    EXPECT_FALSE(plain.World()->LayerUsed());
}

TEST_F(LayerFixture, ChangesToTheWorldOrTheCameraShowAtOnce) {
    // frame -> what changes then
    const std::vector<std::pair<int, std::function<void()>>> changes = {
        {40, [&] { houses[3]->SetColor(Color::Rgb(250, 0, 250)); }},
        {50,
         [&] {
             houses[5]->GetNode().SetPosition({0, 6, 0});
         }},
        {60, [&] { houses[7]->SetEnabled(false); }},
        {70, [&] { houses[8]->GetNode().SetActive(false); }},
        {80, [&] { houses[9]->GetNode().Destroy(); }},
        {90,
         [&] {
             Mesh(MeshShape::Box, {2, 4, 2}, {2, 2, 2}, Color::Rgb(255, 255, 255));
         }},
        {100,
         [&] {
             cameraNode->SetPosition({1, 20, -19});
         }},
        {101,
         [&] {
             cameraNode->SetPosition({2, 20, -18});
         }},
        {140,
         [&] {
             houses[5]->SetSize({2, 5, 2});
         }},
    };
    const int overLayer = Play(180, [&](int frame) {
        for (const auto& [at, change] : changes)
            if (at == frame) change();
        scene.FlushDestroyed();
    });
    EXPECT_GT(overLayer, 90);
}
