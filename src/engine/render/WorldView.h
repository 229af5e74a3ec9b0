#pragma once
// The world projection: an orthographic camera looking along its forward axis (+z of its rotation),
// normally pitched down at a fixed angle. Screen coordinates are output pixels, origin top left;
// the third coordinate of WorldToScreen is the depth along the view direction (larger is farther).

#include "engine/math/Vec.h"

namespace engine {

class Scene;

struct WorldView {
    Vec3 position{0, 65, -63};
    Quat rotation = Quat::Euler({45, 0, 0});
    float orthographicSize = 50;  // half the view height in world units
    int width = 540;
    int height = 960;
    // Derived by Make.
    Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    float pixelsPerUnit = 9.6f;

    static WorldView Make(Vec3 position, Quat rotation, float orthographicSize, int width, int height);
    Vec3 WorldToScreen(Vec3 world) const {
        const Vec3 d = world - position;
        return {width * 0.5f + Dot(d, right) * pixelsPerUnit, height * 0.5f - Dot(d, up) * pixelsPerUnit,
                Dot(d, forward)};
    }
};

// The view of the scene's main Camera (engine/camera: its node's world position and rotation and its
// orthographic size); without a Camera the node "Main Camera" with `orthographicSize`; else the
// default view with `orthographicSize`. Same mapping as Camera::WorldToScreen with y flipped.
WorldView ViewForScene(const Scene& scene, int width, int height, float orthographicSize);

}  // namespace engine
