#pragma once
// Ray casts against the box colliders of a scene: the nearest hit wins. A ray that starts inside a
// box does not hit that box (the box is behind the ray's start as far as picking is concerned).
// Distances are world units from the ray's origin; for a camera ray that is the near plane.

#include <limits>
#include <optional>

#include "engine/camera/Camera.h"
#include "engine/math/Vec.h"

namespace engine {

class BoxCollider;
class Node;
class Scene;

struct RaycastHit {
    Node* node = nullptr;  // the collider's node
    BoxCollider* collider = nullptr;
    Vec3 point;          // world position of the hit
    Vec3 normal;         // world normal of the face that was hit, unit length
    float distance = 0;  // from the ray origin along its direction (world units)
};

constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

// Nearest hit of `ray` among the participating colliders of `scene` within maxDistance.
std::optional<RaycastHit> Raycast(const Scene& scene, const Ray& ray, float maxDistance = kInfiniteDistance);
// The ray from `camera` through a screen pixel (origin bottom left, y up) against the camera's scene.
std::optional<RaycastHit> Raycast(const Camera& camera, Vec2 screenPixel,
                                  float maxDistance = kInfiniteDistance);
// Distance at which `ray` enters one collider, if it does (ignoring whether it participates).
std::optional<RaycastHit> RaycastCollider(const BoxCollider& collider, const Ray& ray,
                                          float maxDistance = kInfiniteDistance);

// Registers "BoxCollider" (fields: center, size) and the camera for node templates.
void RegisterPickComponents();

}  // namespace engine
