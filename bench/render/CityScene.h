#pragma once
// A busy late-game city for the renderer benchmark and for looking at the world: a street with
// houses and the police station, a prison yard of work stations with working prisoners (some gold,
// some sped up), officers leading roped chains of handcuffed thieves, fleeing thieves with trails
// and kneeling ones, every figure posed by its animator, work and boost particles, and 3-D texts
// (signs and floating money).

#include "engine/scene/Scene.h"

namespace bench_render {

struct CityCounts {
    int figures = 110;
    int stations = 32;
};

// Returns the number of figures made (always counts.figures).
int BuildCity(engine::Scene& scene, const CityCounts& counts = {});
// Runs `frames` frames of updates (animators, particles, trails) with the fleeing thieves moving,
// so that bursts are under way and trails laid before the scene is drawn.
void WarmUp(engine::Scene& scene, int frames = 20);

}  // namespace bench_render
