/*
 * Turns a camera into the affine mapping that WorldView::WorldToScreen applies to world points.
 * FromCamera probes the camera's own projection at four points and derives directions and scale
 * from the differences. Make and ViewForScene both end there, so a view without a Camera goes
 * through the same mapping, using one shared camera whose pose is overwritten by each call.
 */
#include "engine/render/WorldView.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A camera for views of a place without a Camera component. Its scene is never destroyed, so no
// exit-time destruction order can reach it.
Camera& PlacedCamera(Vec3 position, Quat rotation, float orthographicSize) {
    static Scene* scene = new Scene();
    static Camera* camera = scene->CreateNode("View Camera")->AddComponent<Camera>();
    Node& node = camera->GetNode();
    // The one camera is reused, so the returned reference shows this pose only until the next
    // call; FromCamera copies what it needs.
    node.SetPosition(position);
    node.SetRotation(rotation);
    // Zero, negative and NaN sizes fail the comparison and become 0.01, which keeps the view
    // height positive.
    camera->SetOrthographicSize(orthographicSize > 0.01f ? orthographicSize : 0.01f);
    return *camera;
}

}  // namespace

WorldView WorldView::FromCamera(const Camera& camera, int width, int height) {
    WorldView view;
    const Node& node = camera.GetNode();
    view.position = node.Position();
    view.rotation = node.Rotation();
    view.orthographicSize = camera.OrthographicSize();
    view.width = width;
    view.height = height;
    const Vec2 viewport{static_cast<float>(width), static_cast<float>(height)};
    const float h = static_cast<float>(height);
    auto project = [&](Vec3 world) {
        const Vec3 s = camera.WorldToScreen(world, viewport);
        // Flips y to count downwards: at height 960 a camera y of 700 becomes 260.
        return Vec3{s.x, h - s.y, s.z};
    };
    view.screenOrigin = project(view.position);
    view.screenAxisX = project(view.position + Vec3{1, 0, 0}) - view.screenOrigin;
    view.screenAxisY = project(view.position + Vec3{0, 1, 0}) - view.screenOrigin;
    view.screenAxisZ = project(view.position + Vec3{0, 0, 1}) - view.screenOrigin;
    // Screen right, screen up and depth as world directions: the rows of the mapping.
    const Vec3 rowX{view.screenAxisX.x, view.screenAxisY.x, view.screenAxisZ.x};
    const Vec3 rowY{view.screenAxisX.y, view.screenAxisY.y, view.screenAxisZ.y};
    const Vec3 rowZ{view.screenAxisX.z, view.screenAxisY.z, view.screenAxisZ.z};
    // Length of the screen y row: 960 pixels over a view 2 * 50 units high gives 9.6.
    view.pixelsPerUnit = rowY.Length();
    view.right = rowX.Normalized();
    // Output y grows downwards, so the row is negated to point up.
    view.up = (rowY * -1.0f).Normalized();
    view.forward = rowZ.Normalized();
    return view;
}

WorldView WorldView::Make(Vec3 position, Quat rotation, float orthographicSize, int width, int height) {
    return FromCamera(PlacedCamera(position, rotation, orthographicSize), width, height);
}

WorldView ViewForScene(const Scene& scene, int width, int height, float orthographicSize) {
    if (const Camera* camera = Camera::Main(scene)) return WorldView::FromCamera(*camera, width, height);
    if (const Node* camera = scene.Find("Main Camera")) {
        return WorldView::Make(camera->Position(), camera->Rotation(), orthographicSize, width, height);
    }
    const WorldView defaults;
    return WorldView::Make(defaults.position, defaults.rotation, orthographicSize, width, height);
}

}  // namespace engine
