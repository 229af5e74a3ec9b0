/*
 * Converts points between world, view and screen space and picks the camera a scene is seen
 * through. WorldToScreen goes through WorldToView, ScreenToWorld undoes both steps, and
 * ScreenToRay starts from ScreenToWorld at the near plane's depth. Attached cameras add themselves
 * to the scene's list; Choose scans that list and Main keeps the result per scene version.
 */
#include "engine/camera/Camera.h"

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

void Camera::SetOrthographicSize(float size) {
    // Written as a negation so that NaN is refused too; WorldToScreen divides by this size.
    if (!(size > 0)) {
        log::Warning("camera",
                     "orthographic size must be positive, kept " + std::to_string(m_orthographicSize));
        return;
    }
    m_orthographicSize = size;
}

void Camera::SetViewportSize(Vec2 pixels) {
    // Negative and NaN sizes become 0; with a height of 0, AspectOf returns 1.
    m_viewport = {pixels.x > 0 ? pixels.x : 0, pixels.y > 0 ? pixels.y : 0};
}

Vec3 Camera::WorldToView(Vec3 world) const {
    const Node& node = GetNode();
    // The position comes off before the rotation is undone, the reverse of the order in
    // ScreenToWorld. Inverse only negates the vector part, so the node's rotation must have unit
    // length.
    return node.Rotation().Inverse().Rotate(world - node.Position());
}

Vec3 Camera::WorldToScreen(Vec3 world, Vec2 viewport) const {
    const Vec3 v = WorldToView(world);
    // With size 5 and a 1080 x 1920 viewport the aspect is 0.5625 and halfWidth 2.8125, so the
    // view point (0, 5) lands on pixel (540, 1920).
    const float halfWidth = m_orthographicSize * AspectOf(viewport);
    return {(v.x / halfWidth + 1) * 0.5f * viewport.x, (v.y / m_orthographicSize + 1) * 0.5f * viewport.y,
            v.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen, Vec2 viewport) const {
    const float halfWidth = m_orthographicSize * AspectOf(viewport);
    // An empty side yields offset 0 instead of a division by zero, which puts the point on the
    // camera's axis in that dimension.
    const float vx = viewport.x > 0 ? (2 * screen.x / viewport.x - 1) * halfWidth : 0;
    const float vy = viewport.y > 0 ? (2 * screen.y / viewport.y - 1) * m_orthographicSize : 0;
    const Node& node = GetNode();
    return node.Position() + node.Rotation().Rotate({vx, vy, screen.z});
}

Ray Camera::ScreenToRay(Vec2 pixel, Vec2 viewport) const {
    return {ScreenToWorld({pixel.x, pixel.y, m_near}, viewport), GetNode().Forward().Normalized()};
}

void Camera::Attached() {
    GetScene().m_cameras.push_back(this);
}

Camera* Camera::Choose(const Scene& scene) {
    Camera* first = nullptr;
    Camera* named = nullptr;
    for (Component* component : scene.m_cameras) {
        auto* camera = static_cast<Camera*>(component);
        const Node& node = camera->GetNode();
        if (!camera->IsActiveAndEnabled() || node.IsDestroyed()) continue;
        // Two cameras on one node keep their attach order, which is the list's.
        if (!first || node.Precedes(first->GetNode())) first = camera;
        if ((node.CompareTag("MainCamera") || node.Name() == "Main Camera") &&
            (!named || node.Precedes(named->GetNode())))
            named = camera;
    }
    return named ? named : first;
}

Camera* Camera::Main(const Scene& scene) {
    // A null result is kept as well, so a scene without a usable camera is not scanned again until
    // its version changes.
    if (scene.m_mainCameraVersion != scene.Version()) {
        scene.m_mainCamera = Choose(scene);
        scene.m_mainCameraVersion = scene.Version();
    }
    return scene.m_mainCamera;
}

Camera* Camera::Main() {
    return Main(CurrentScene());
}

void Camera::Load(Camera& camera, const Fields& fields) {
    // Read into a local so that a loaded size passes the setter's check.
    float size = camera.m_orthographicSize;
    fields.Read("orthographicSize", size);
    camera.SetOrthographicSize(size);
    fields.Read("nearClipPlane", camera.m_near);
    fields.Read("farClipPlane", camera.m_far);
    fields.Read("backgroundColor", camera.m_backgroundColor);
    // Equal planes and NaN also warn; the values stay as loaded.
    if (!(camera.m_near < camera.m_far)) {
        log::Warning("camera", "near clip plane is not before the far one on " + camera.GetNode().Name());
    }
}

void RegisterCameraComponents() {
    Components().Register<Camera>("Camera", &Camera::Load);
}

}  // namespace engine
