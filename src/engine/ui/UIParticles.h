#pragma once
// How a particle effect on a UI node is drawn, in its canvas's place in the drawing order:
// - a burst: the latest burst (CurrentBurst) as squares leaving the node's pivot along
//   BurstDirection, in the node's local units through its screen mapping;
// - a rain: `BurstCount()` drops spread over the node's width, each falling from the node's top
//   edge at `Speed()` over `Lifetime()` seconds, staggered so that the fall is steady, fading in
//   the last part of their fall. A drop starts only while the effect emits, so the rain begins
//   with a few drops and thins out after Stop.
// Squares stay upright, at least two pixels across, faded by the canvas groups.

#include "engine/ui/Graphic.h"

namespace engine {

class Particles;
class Renderer;

void DrawUIParticles(Renderer& renderer, const Particles& particles, const GraphicDraw& draw);

}  // namespace engine
