#pragma once
// The world projection of one frame: the main Camera's mapping (engine/camera, Camera::WorldToScreen)
// at the output size, with y flipped to output pixels (origin top left, y down); the third
// coordinate is the depth along the view direction (larger is farther). The camera is orthographic,
// so its mapping is affine: it is sampled once per frame at the camera position and one unit along
// each world axis, and every vertex is projected with those samples. The mapping itself lives only
// in Camera.

#include "engine/math/Vec.h"

namespace engine {

class Camera;
class Scene;

struct WorldView {
    Vec3 position{0, 65, -63};
    Quat rotation = Quat::Euler({45, 0, 0});
    float orthographicSize = 50;  // half the view height in world units
    int width = 540;
    int height = 960;
    // Derived from the camera's mapping by FromCamera (and Make).
    Vec3 right{1, 0, 0}, up{0, 0.7071f, 0.7071f}, forward{0, -0.7071f, 0.7071f};
    float pixelsPerUnit = 9.6f;
    // screen = screenOrigin + screenAxisX * (world - position).x + ... (output pixels and depth).
    Vec3 screenOrigin{270, 480, 0};
    Vec3 screenAxisX{9.6f, 0, 0}, screenAxisY{0, -6.788f, -0.7071f}, screenAxisZ{0, -6.788f, 0.7071f};

    // The view of `camera` rendering into a width×height output.
    static WorldView FromCamera(const Camera& camera, int width, int height);
    // The view of a camera at `position` and `rotation` with that orthographic size.
    static WorldView Make(Vec3 position, Quat rotation, float orthographicSize, int width, int height);
    Vec3 WorldToScreen(Vec3 world) const {
        const Vec3 d = world - position;
        return screenOrigin + screenAxisX * d.x + screenAxisY * d.y + screenAxisZ * d.z;
    }
};

// The view of the scene's main Camera (its node's world position and rotation and its orthographic
// size); without a Camera a camera at the node "Main Camera" with `orthographicSize`; else one at the
// default place with `orthographicSize`.
WorldView ViewForScene(const Scene& scene, int width, int height, float orthographicSize);

}  // namespace engine
