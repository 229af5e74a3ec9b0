/*
 * Casts rays against box colliders, singly or over a whole scene, and reports the nearest hit.
 * Each ray is moved into the collider node's local frame, where the box is axis-aligned, and
 * clipped against three pairs of planes. The camera overload turns a pixel into a ray and uses the
 * scene version.
 */
#include "engine/pick/Raycast.h"

#include <cmath>

#include "engine/pick/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

std::optional<RaycastHit> RaycastCollider(const BoxCollider& collider, const Ray& ray, float maxDistance) {
    const Node& node = collider.GetNode();
    const Vec3 scale = node.LossyScale();
    // A flattened node has no usable inverse scale; the divisions below would blow up.
    if (std::abs(scale.x) < 1e-9f || std::abs(scale.y) < 1e-9f || std::abs(scale.z) < 1e-9f) return {};
    // Into the node's unscaled, unrotated frame: the map is affine, so a distance t along the world
    // ray is the same t along the local one.
    const Quat inverse = node.Rotation().Inverse();
    const Vec3 o = inverse.Rotate(ray.origin - node.Position());
    const Vec3 d = inverse.Rotate(ray.direction);
    const float origin[3] = {o.x / scale.x, o.y / scale.y, o.z / scale.z};
    // Not renormalised, since that would change what t measures.
    const float dir[3] = {d.x / scale.x, d.y / scale.y, d.z / scale.z};
    const Vec3 c = collider.Center();
    const Vec3 s = collider.Size();
    const float center[3] = {c.x, c.y, c.z};
    const float half[3] = {std::abs(s.x) * 0.5f, std::abs(s.y) * 0.5f, std::abs(s.z) * 0.5f};

    float enter = -kInfiniteDistance;
    float exit = kInfiniteDistance;
    int enterAxis = -1;
    float enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = center[axis] - half[axis];
        const float hi = center[axis] + half[axis];
        // Parallel to this pair of faces: the ray misses unless it starts between them.
        if (std::abs(dir[axis]) < 1e-12f) {
            if (origin[axis] < lo || origin[axis] > hi) return {};
            continue;
        }
        float t0 = (lo - origin[axis]) / dir[axis];
        float t1 = (hi - origin[axis]) / dir[axis];
        float sign = -1;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        // The latest entry and earliest exit bound the overlap. For faces at -1 and 1, origin -5
        // and direction 1, t runs from 4 to 6.
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return {};
    }
    // A negative entry means the ray starts inside the box or has passed it; both count as a miss.
    if (enterAxis < 0 || enter < 0 || enter > maxDistance) return {};

    float local[3] = {0, 0, 0};
    local[enterAxis] = enterSign;
    // Normals transform with the inverse scale.
    const Vec3 n{local[0] / scale.x, local[1] / scale.y, local[2] / scale.z};
    RaycastHit hit;
    hit.node = collider.NodePtr();
    hit.collider = const_cast<BoxCollider*>(&collider);
    hit.distance = enter;
    hit.point = ray.At(enter);
    hit.normal = node.Rotation().Rotate(n).Normalized();
    return hit;
}

std::optional<RaycastHit> Raycast(const Scene& scene, const Ray& ray, float maxDistance) {
    std::optional<RaycastHit> best;
    for (const BoxCollider* collider : BoxCollider::Participating()) {
        if (&collider->GetScene() != &scene || !collider->IsActiveAndEnabled()) continue;
        const float limit = best ? best->distance : maxDistance;
        auto hit = RaycastCollider(*collider, ray, limit);
        // An equally distant hit passes the limit, but the strict comparison keeps the
        // earlier-listed collider.
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
}

std::optional<RaycastHit> Raycast(const Camera& camera, Vec2 screenPixel, float maxDistance) {
    return Raycast(camera.GetScene(), camera.ScreenToRay(screenPixel), maxDistance);
}

// Registers the camera components too, so callers need only this.
void RegisterPickComponents() {
    RegisterCameraComponents();
    Components().Register<BoxCollider>("BoxCollider", &BoxCollider::Load);
}

}  // namespace engine
