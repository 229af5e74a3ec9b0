#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct MainCameraFixture : ::testing::Test {
    Scene scene;
    Camera* Add(const std::string& name, Node* parent = nullptr) {
        return scene.CreateNode(name, parent)->AddComponent<Camera>();
    }
    void Frame() {
        scene.StartPending();
        scene.UpdateAll();
        scene.FlushDestroyed();
    }
};

}  // namespace

// The kept main camera follows every change that can make another camera the main one.
TEST_F(MainCameraFixture, KeptCameraFollowsTheSceneAndFallsBack) {
    EXPECT_EQ(Camera::Main(scene), nullptr);
    Camera* side = Add("Side");
    EXPECT_EQ(Camera::Main(scene), side) << "the only camera";
    Camera* main = Add("Main Camera");
    EXPECT_EQ(Camera::Main(scene), main) << "the named one wins over an earlier one";

    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), side);
    main->SetEnabled(true);
    main->GetNode().SetActive(false);
    EXPECT_EQ(Camera::Main(scene), side);
    main->GetNode().SetActive(true);
    EXPECT_EQ(Camera::Main(scene), main);

    Camera* tagged = Add("Tagged");
    EXPECT_EQ(Camera::Main(scene), main);
    tagged->GetNode().SetTag("MainCamera");
    tagged->GetNode().SetSiblingIndex(0);
    EXPECT_EQ(Camera::Main(scene), tagged) << "first in tree order among the named and tagged";
    main->GetNode().SetParent(scene.CreateNode("Holder"));
    scene.Find("Holder")->SetSiblingIndex(0);
    EXPECT_EQ(Camera::Main(scene), main) << "moved before the tagged one";

    scene.Find("Holder")->Destroy();
    EXPECT_EQ(Camera::Main(scene), tagged) << "a camera on its way out is not the main one";
    Frame();
    EXPECT_EQ(scene.Cameras().size(), 2u);
    tagged->Destroy();  // the component alone
    Frame();
    EXPECT_EQ(Camera::Main(scene), side) << "falls back to the camera left";

    // A scene reload keeps the camera kept on load and forgets the others.
    side->GetNode().DontDestroyOnLoad();
    Camera* doomed = Add("Main Camera");
    EXPECT_EQ(Camera::Main(scene), doomed);
    scene.Unload();
    EXPECT_EQ(Camera::Main(scene), side);
    EXPECT_EQ(scene.Cameras().size(), 1u);
    scene.Clear();
    EXPECT_EQ(Camera::Main(scene), nullptr);
}

// A camera in a tree still being built (Awake deferred) is already a camera of the scene.
TEST_F(MainCameraFixture, CameraOfATreeInTheMakingCounts) {
    scene.BeginBatch();
    Camera* camera = Add("Main Camera");
    EXPECT_EQ(Camera::Main(scene), camera);
    scene.EndBatch();
    EXPECT_EQ(Camera::Main(scene), camera);
}
