/*
 * Checks picking from screen to collider: the camera turns a pixel into a ray, and the raycast
 * returns the nearest box it meets with its node, point, normal and distance. The fixture gives
 * each of its tests a separate scene with a tilted orthographic camera and adds boxes on request.
 * Rays cast straight down keep the expected hits easy to work out by hand, and the last test
 * builds its objects from a template instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/pick/BoxCollider.h"
#include "engine/pick/Raycast.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct PickFixture : ::testing::Test {
    Scene scene;
    Camera* camera = nullptr;

    void SetUp() override {
        // The game's view: pitched 45 degrees down, looking at the origin from 20 units away.
        Node* node = scene.CreateNode("Main Camera");
        // 20 * sqrt(0.5) is about 14.14 both up and back, which puts the camera 20 units from the
        // origin along its 45 degree view.
        node->SetPosition({0, 20 * std::sqrt(0.5f), -20 * std::sqrt(0.5f)});
        node->SetLocalEulerAngles({45, 0, 0});
        camera = node->AddComponent<Camera>();
        camera->SetOrthographicSize(10);
        camera->SetViewportSize({1080, 1920});
    }
    // The position is in world space even under a parent, while the size is in the node's own
    // space and stretches with its scale.
    BoxCollider* Box(const char* name, Vec3 position, Vec3 size = Vec3::One(), Node* parent = nullptr) {
        Node* node = scene.CreateNode(name, parent);
        node->SetPosition(position);
        auto* box = node->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    static Ray Down(Vec3 from) { return {from, {0, -1, 0}}; }
};

}  // namespace

TEST_F(PickFixture, CameraProjectionMatchesItsDocumentedMapping) {
    // Half the height, 960 pixels, shows 10 units, so one unit is 96 pixels and a point one unit
    // to the right lands at x = 636. The z result is the depth along the view.
    const Vec3 centre = camera->WorldToScreen({0, 0, 0});
    ExpectNear(centre, {540, 960, 20});
    // One unit to the camera's right is 1 / (orthographicSize * aspect) of half the width.
    ExpectNear(camera->WorldToScreen({1, 0, 0}), {540 + 540 / (10 * 0.5625f), 960, 20});
    // Higher in the world is higher on the screen (y up, origin at the bottom left).
    EXPECT_GT(camera->WorldToScreen({0, 1, 0}).y, 960);
    EXPECT_FLOAT_EQ(camera->Aspect(), 0.5625f);
    EXPECT_EQ(Camera::Main(scene), camera);
}

TEST_F(PickFixture, WorldToScreenAndScreenToRayRoundTrip) {
    const Vec3 points[] = {{0, 0, 0}, {3, 0, 7}, {-4, 2.5f, -1}, {12, -3, 30}};
    for (Vec2 viewport : {Vec2{1080, 1920}, Vec2{800, 600}}) {
        for (Vec3 p : points) {
            const Vec3 s = camera->WorldToScreen(p, viewport);
            ExpectNear(camera->ScreenToWorld(s, viewport), p);
            const Ray ray = camera->ScreenToRay({s.x, s.y}, viewport);
            EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
            // The ray starts on the near plane while s.z is measured from the camera, so the near
            // distance is taken off to land on the same point.
            ExpectNear(ray.At(s.z - camera->NearClipPlane()), p);
        }
    }
}

TEST_F(PickFixture, TapHitsTheNearestBoxAndSkipsInactiveOrDisabledOnes) {
    const Vec3 toward = camera->GetNode().Forward();
    BoxCollider* far = Box("Far", {0, 0, 0});
    // Five units back towards the camera: 15 away against 20, and on the same central ray.
    BoxCollider* near = Box("Near", toward * -5);
    const Vec2 centre{540, 960};
    auto hit = Raycast(*camera, centre);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, near->NodePtr());
    EXPECT_EQ(hit->collider, near);

    near->SetEnabled(false);
    hit = Raycast(*camera, centre);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, far->NodePtr());

    near->SetEnabled(true);
    near->GetNode().SetActive(false);
    EXPECT_EQ(Raycast(*camera, centre)->node, far->NodePtr());
    // Far stays inactive from here on, so the remaining checks depend on near alone.
    far->GetNode().SetActive(false);
    EXPECT_FALSE(Raycast(*camera, centre));

    near->GetNode().SetActive(true);
    EXPECT_FALSE(Raycast(*camera, {5, 5}));  // a corner of the screen: nothing there
    EXPECT_EQ(Raycast(*camera, centre)->node, near->NodePtr());
    near->GetNode().Destroy();
    scene.FlushDestroyed();
    EXPECT_FALSE(Raycast(*camera, centre));
}

TEST_F(PickFixture, HitReportsPointNormalAndDistance) {
    Box("Floor", {0, 0, 0});
    auto hit = Raycast(scene, Down({0.2f, 10, -0.3f}));
    ASSERT_TRUE(hit);
    // The unit box reaches y = 0.5, so a ray from y = 10 travels 9.5.
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    ExpectNear(hit->point, {0.2f, 0.5f, -0.3f});
    ExpectNear(hit->normal, {0, 1, 0});
    EXPECT_FALSE(Raycast(scene, Down({0.2f, 10, -0.3f}), 9.0f));  // beyond maxDistance
    EXPECT_FALSE(Raycast(scene, Down({0, 0, 0})));                // starts inside
    EXPECT_FALSE(Raycast(scene, {{0, 10, 0}, {0, 1, 0}}));        // points away
}

TEST_F(PickFixture, BoxesTurnAndStretchWithTheirNode) {
    BoxCollider* bar = Box("Bar", {0, 0, 0}, {10, 1, 1});
    EXPECT_TRUE(Raycast(scene, Down({4, 10, 0})));
    EXPECT_FALSE(Raycast(scene, Down({0, 10, 4})));
    bar->GetNode().SetLocalEulerAngles({0, 90, 0});  // its long side now runs along z
    EXPECT_FALSE(Raycast(scene, Down({4, 10, 0})));
    EXPECT_TRUE(Raycast(scene, Down({0, 10, 4})));

    // Scale and centre: a unit box centred 1 up in a parent scaled 3 along z.
    Node* parent = scene.CreateNode("Parent");
    parent->SetPosition({20, 0, 0});
    parent->SetLocalScale({1, 1, 3});
    BoxCollider* box = Box("Scaled", {20, 0, 0}, Vec3::One(), parent);
    box->SetCenter({0, 1, 0});
    // The parent's scale stretches the unit box to 3 along z, so it ends at 1.5: 1.4 hits and 1.6
    // misses. The raised centre puts its top at 1 + 0.5 = 1.5.
    auto hit = Raycast(scene, Down({20, 10, 1.4f}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-4f);
    EXPECT_FALSE(Raycast(scene, Down({20, 10, 1.6f})));
}

TEST(PickTemplateTest, CollidersAndCameraLoadFromTemplates) {
    RegisterPickComponents();
    auto tmpl = ParseTemplate(R"({"name": "Tap", "tag": "PoliceSpeedUp", "position": [0, 0, 0], "children": [
        {"name": "Main Camera", "position": [0, 10, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "fields": {"orthographicSize": 4}}]}],
        "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [2, 1, 2]}}]})",
                              "tap");
    ASSERT_TRUE(tmpl);
    Node* top = Instantiate(*tmpl);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 4);
    auto hit = Raycast(*camera, {540, 960});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->node->CompareTag("PoliceSpeedUp"));
    // The box's centre at 0.5 plus half its height of 1 gives a top at y = 1.
    EXPECT_NEAR(hit->point.y, 1, 1e-4f);
    // The template went into the current scene, not one owned by a fixture, so the test removes
    // what it added.
    top->Destroy();
    CurrentScene().FlushDestroyed();
}
