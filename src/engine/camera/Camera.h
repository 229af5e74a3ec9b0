#pragma once
// The world camera: an orthographic projection along its node's forward (+z of the node's world
// rotation), with the node's up as screen up and right as screen right; the node's scale is ignored.
// This is the one place the world-to-screen mapping lives: the renderer projects with WorldToScreen
// and picking builds rays with ScreenToRay, so a tap always meets what was drawn under it.
//
// Screen pixels have the origin at the bottom left, y up; pixel (0, 0) is the bottom-left corner of
// the viewport and (width, height) the top-right one. For a view point v = inverse(rotation) *
// (world - position):
//   screen.x = (v.x / (orthographicSize * aspect) + 1) / 2 * width
//   screen.y = (v.y / orthographicSize + 1) / 2 * height
//   screen.z = v.z (depth along forward from the camera position, world units)
// with aspect = width / height. A ray through a pixel starts on the near plane and runs along forward.

#include <string_view>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Scene;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length for rays made by a camera
    Vec3 At(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  public:
    // Half the view height in world units; always > 0.
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size);
    // Distances along forward from the camera position (world units); near < far.
    float NearClipPlane() const { return m_near; }
    void SetNearClipPlane(float distance) { m_near = distance; }
    float FarClipPlane() const { return m_far; }
    void SetFarClipPlane(float distance) { m_far = distance; }
    Color BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Color color) { m_backgroundColor = color; }

    // The viewport the camera renders into, in pixels. The frame loop sets it from the window (or the
    // headless surface); the default is the portrait reference size.
    Vec2 ViewportSize() const { return m_viewport; }
    void SetViewportSize(Vec2 pixels);
    // Width over height of the viewport (1 when the viewport is empty).
    float Aspect() const { return AspectOf(m_viewport); }

    Vec3 WorldToScreen(Vec3 world) const { return WorldToScreen(world, m_viewport); }
    Vec3 WorldToScreen(Vec3 world, Vec2 viewportPixels) const;
    // The world point at a screen pixel and a depth along forward (the inverse of WorldToScreen).
    Vec3 ScreenToWorld(Vec3 screen) const { return ScreenToWorld(screen, m_viewport); }
    Vec3 ScreenToWorld(Vec3 screen, Vec2 viewportPixels) const;
    Ray ScreenToRay(Vec2 screenPixel) const { return ScreenToRay(screenPixel, m_viewport); }
    Ray ScreenToRay(Vec2 screenPixel, Vec2 viewportPixels) const;
    // A point in camera space: x right, y up, z forward (world units, origin at the camera node).
    Vec3 WorldToView(Vec3 world) const;

    // The camera of `scene`: the first active one (in tree order) on a node tagged "MainCamera" or
    // named "Main Camera", else the first active camera at all; null when there is none. Chosen from
    // the scene's cameras and kept until the scene's Version changes.
    static Camera* Main(const Scene& scene);
    // Main camera of the current scene.
    static Camera* Main();

    static void Load(Camera& camera, const Fields& fields);

  private:
    void Attached() override;
    static Camera* Choose(const Scene& scene);
    static float AspectOf(Vec2 viewport) { return viewport.y > 0 ? viewport.x / viewport.y : 1.0f; }

    float m_orthographicSize = 5;
    float m_near = 0.3f;
    float m_far = 1000;
    Color m_backgroundColor{0.19f, 0.3f, 0.47f, 1};
    Vec2 m_viewport{1080, 1920};
};

// Registers "Camera" for node templates (fields: orthographicSize, nearClipPlane, farClipPlane,
// backgroundColor).
void RegisterCameraComponents();

}  // namespace engine
