#pragma once
// How the animation layer's effects look in the world pass (WorldBatch::DrawScene calls these for
// every active and enabled effect of the scene):
// - Particles: while playing, the latest burst as `BurstCount()` small camera-facing squares leaving
//   the node's position in evenly spread directions at `Speed()`, shrinking from `Size()` and fading
//   out over `Lifetime()`. Effects on nodes under a UI canvas are left to the UI, which draws the
//   same burst (CurrentBurst, BurstDirection) in canvas space.
// - Trail: a camera-facing strip through its points and the node's current position, narrowing
//   and fading with each point's age.
// - TextMesh: its text with the font, placed so that its anchor point lies on the node's projected
//   position; the text is laid out and rasterised once and drawn from the cache after that.

#include "engine/math/Vec.h"

namespace engine {

class Node;
class Particles;
class TextMesh;
class Trail;
class WorldBatch;

// The latest burst of an effect as it looks now: `count` particles, particle i `travel` units from
// the emitter along BurstDirection(i, count), `size` units across, in `color` (faded with age).
// Units are the emitter's own: world units in the world, reference units on a canvas.
struct BurstLook {
    int count = 0;
    float travel = 0;
    float size = 0;
    Color color;
};
// False when the effect has nothing to draw now (not playing, or its latest burst has faded).
bool CurrentBurst(const Particles& particles, BurstLook& look);
// Direction `i` of `count`, spread evenly over the unit sphere.
Vec3 BurstDirection(int i, int count);
// Whether `node` or an ancestor carries a UI canvas (its effects belong to the UI pass).
bool UnderCanvas(const Node& node);

void DrawParticles(WorldBatch& batch, const Particles& particles);
void DrawTrail(WorldBatch& batch, const Trail& trail);
void DrawTextMesh(WorldBatch& batch, const TextMesh& text);

}  // namespace engine
