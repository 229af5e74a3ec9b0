#pragma once
// A busy late-game city for the renderer benchmark and for looking at the world: a street with
// houses and the police station, a prison yard of work stations with working prisoners, officers
// leading roped chains of thieves, fleeing and kneeling thieves, and floating money texts.

#include "engine/scene/Scene.h"

namespace bench_render {

struct CityCounts {
    int figures = 110;
    int stations = 32;
};

// Returns the number of figures made (always counts.figures).
int BuildCity(engine::Scene& scene, const CityCounts& counts = {});

}  // namespace bench_render
