/*
 * Turns particle bursts, trails and text meshes into billboards, ribbons and anchored text in the
 * WorldBatch it is handed. CurrentBurst works out a burst's look from its age and BurstDirection
 * places each square, so neither needs a batch and both can serve another drawing space. Nothing
 * is kept between calls: a look is recomputed from the effect's current age each time.
 */
#include "engine/render/EffectDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/Particles.h"
#include "engine/anim/TextMesh.h"
#include "engine/anim/Trail.h"
#include "engine/render/WorldBatch.h"
#include "engine/scene/Node.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// A golden-angle spiral from top to bottom.
Vec3 BurstDirection(int i, int count) {
    constexpr float kGoldenAngle = 2.39996323f;
    // The half step keeps directions off the poles: with count 4, y runs 0.75, 0.25, -0.25, -0.75.
    // count must be above zero, which CurrentBurst ensures.
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = kGoldenAngle * static_cast<float>(i);
    return {r * std::cos(a), y, r * std::sin(a)};
}

bool CurrentBurst(const Particles& particles, BurstLook& look) {
    if (!particles.IsPlaying() || !particles.HasVisibleBurst() || particles.BurstCount() <= 0) return false;
    const float age = particles.BurstAge();
    // With a lifetime of 2 and an age of 0.5, left is 0.75, so size and alpha are both at three
    // quarters.
    const float left = 1.0f - age / particles.Lifetime();  // 1 at the burst, 0 when faded
    look.count = particles.BurstCount();
    look.travel = particles.Speed() * age;
    look.size = particles.Size() * left;
    look.color = particles.StartColor();
    look.color.a *= left;
    return true;
}

bool UnderCanvas(const Node& node) {
    // UIBehaviour is header-only: asking a component's role needs nothing from the UI library.
    for (const Node* n = &node; n; n = n->Parent()) {
        for (int i = 0; i < n->ComponentCount(); ++i) {
            const auto* ui = dynamic_cast<const UIBehaviour*>(n->ComponentAt(i));
            if (ui && !ui->IsDestroyed() && ui->Role() == UIRole::Canvas) return true;
        }
    }
    return false;
}

void DrawParticles(WorldBatch& batch, const Particles& particles) {
    BurstLook look;
    if (!CurrentBurst(particles, look) || UnderCanvas(particles.GetNode())) return;
    const Vec3 origin = particles.GetNode().Position();
    for (int i = 0; i < look.count; ++i)
        batch.AddBillboard(origin + BurstDirection(i, look.count) * look.travel, look.size, look.color);
}

void DrawTrail(WorldBatch& batch, const Trail& trail) {
    const float time = trail.Time();
    if (time <= 0 || trail.PointCount() == 0) return;
    // One slot beyond kMaxPoints leaves room for the node's own position after a full trail.
    std::array<WorldBatch::RibbonPoint, Trail::kMaxPoints + 1> points;
    const Color color = trail.TrailColor();
    int count = 0;
    for (int i = 0; i < trail.PointCount(); ++i) {
        const float left = std::clamp(1.0f - trail.PointAge(i) / time, 0.0f, 1.0f);
        points[count++] = {trail.Point(i), trail.Width() * left, {color.r, color.g, color.b, color.a * left}};
    }
    // The head follows the node between the points the trail lays.
    const Vec3 here = trail.GetNode().Position();
    // The early return on an empty trail makes points[count - 1] valid here. The distance test
    // skips a head that would add a piece of almost no length to the strip.
    if (trail.Emitting() && Distance(points[count - 1].world, here) > 1e-4f)
        points[count++] = {here, trail.Width(), color};
    batch.AddRibbon(points.data(), count);
}

void DrawTextMesh(WorldBatch& batch, const TextMesh& text) {
    batch.AddAnchoredText(text.GetNode().Position(), text.Text(), text.CharacterSize(), text.TextColor(),
                          text.AnchorPoint(), text.FontSize());
}

}  // namespace engine
