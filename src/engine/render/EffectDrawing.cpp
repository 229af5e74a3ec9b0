#include "engine/render/EffectDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/Particles.h"
#include "engine/anim/TextMesh.h"
#include "engine/anim/Trail.h"
#include "engine/render/WorldBatch.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Direction `i` of `count` spread evenly over the sphere (a golden-angle spiral from top to bottom).
Vec3 SpreadDirection(int i, int count) {
    constexpr float kGoldenAngle = 2.39996323f;
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = kGoldenAngle * static_cast<float>(i);
    return {r * std::cos(a), y, r * std::sin(a)};
}

}  // namespace

void DrawParticles(WorldBatch& batch, const Particles& particles) {
    if (!particles.IsPlaying() || !particles.HasVisibleBurst()) return;
    const float age = particles.BurstAge();
    const float left = 1.0f - age / particles.Lifetime();  // 1 at the burst, 0 when faded
    const Vec3 origin = particles.GetNode().Position();
    Color color = particles.StartColor();
    color.a *= left;
    const float size = particles.Size() * left;
    const float travel = particles.Speed() * age;
    const int count = particles.BurstCount();
    for (int i = 0; i < count; ++i)
        batch.AddBillboard(origin + SpreadDirection(i, count) * travel, size, color);
}

void DrawTrail(WorldBatch& batch, const Trail& trail) {
    const float time = trail.Time();
    if (time <= 0 || trail.PointCount() == 0) return;
    std::array<WorldBatch::RibbonPoint, Trail::kMaxPoints + 1> points;
    const Color color = trail.TrailColor();
    int count = 0;
    for (int i = 0; i < trail.PointCount(); ++i) {
        const float left = std::clamp(1.0f - trail.PointAge(i) / time, 0.0f, 1.0f);
        points[count++] = {trail.Point(i), trail.Width() * left, {color.r, color.g, color.b, color.a * left}};
    }
    // The head follows the node between the points the trail lays.
    const Vec3 here = trail.GetNode().Position();
    if (trail.Emitting() && Distance(points[count - 1].world, here) > 1e-4f)
        points[count++] = {here, trail.Width(), color};
    batch.AddRibbon(points.data(), count);
}

void DrawTextMesh(WorldBatch& batch, const TextMesh& text) {
    batch.AddAnchoredText(text.GetNode().Position(), text.Text(), text.CharacterSize(), text.TextColor(),
                          text.AnchorPoint(), text.FontSize());
}

}  // namespace engine
