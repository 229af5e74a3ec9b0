#pragma once
// How the animation layer's effects look in the world pass (WorldBatch::DrawScene calls these for
// every active and enabled effect of the scene):
// - Particles: while playing, the latest burst as `BurstCount()` small camera-facing squares leaving
//   the node's position in evenly spread directions at `Speed()`, shrinking from `Size()` and fading
//   out over `Lifetime()`.
// - Trail: a camera-facing strip through its points and the node's current position, narrowing
//   and fading with each point's age.
// - TextMesh: its text with the font, placed so that its anchor point lies on the node's projected
//   position; the text is laid out and rasterised once and drawn from the cache after that.

namespace engine {

class Particles;
class TextMesh;
class Trail;
class WorldBatch;

void DrawParticles(WorldBatch& batch, const Particles& particles);
void DrawTrail(WorldBatch& batch, const Trail& trail);
void DrawTextMesh(WorldBatch& batch, const TextMesh& text);

}  // namespace engine
