#include "engine/ui/UIParticles.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Particles.h"
#include "engine/render/EffectDrawing.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

float Fraction(float x) {
    return x - std::floor(x);
}

// A fixed pseudo-random place in [0, 1) for fall `fall` of drop `i`.
float Scatter(int i, float fall) {
    return Fraction(std::sin(static_cast<float>(i + 1) * 12.9898f + fall * 78.233f) * 43758.547f);
}

// Half the side of a particle of `size` local units on screen.
float HalfSide(const GraphicDraw& draw, float size) {
    const Affine2& world = draw.world;
    const float scale = std::sqrt(std::abs(world.a * world.d - world.b * world.c));
    return std::max(1.0f, size * scale * 0.5f);
}

void Square(Renderer& renderer, const GraphicDraw& draw, Vec2 local, float half, Color color) {
    const Vec2 at = draw.world.Apply(local);
    const float height = static_cast<float>(draw.screenHeight);
    renderer.FillRect({at.x - half, height - at.y - half, half * 2, half * 2}, color);
}

void DrawBurst(Renderer& renderer, const Particles& particles, const GraphicDraw& draw) {
    BurstLook look;
    if (!CurrentBurst(particles, look)) return;
    Color color = look.color;
    color.a *= draw.alpha;
    if (color.a <= 0) return;
    const float half = HalfSide(draw, look.size);
    for (int i = 0; i < look.count; ++i) {
        const Vec3 direction = BurstDirection(i, look.count);
        Square(renderer, draw, {direction.x * look.travel, direction.y * look.travel}, half, color);
    }
}

void DrawRain(Renderer& renderer, const Particles& particles, const GraphicDraw& draw) {
    const float lifetime = particles.Lifetime();
    const float now = particles.Elapsed();
    const float end = particles.EmitEnd();
    const float half = HalfSide(draw, particles.Size());
    const float top = draw.rectMin.y + draw.rectSize.y;
    for (int i = 0; i < particles.BurstCount(); ++i) {
        // Golden-ratio steps spread the drops' starts evenly in time; each fall of each drop takes
        // its own place across, so the drops do not line up.
        const float phase = now / lifetime + static_cast<float>(i) * 0.618034f;
        const float age = Fraction(phase) * lifetime;
        const float start = now - age;
        if (start < 0 || (end >= 0 && start >= end)) continue;
        const float x = draw.rectMin.x + Scatter(i, std::floor(phase)) * draw.rectSize.x;
        const float t = age / lifetime;
        Color color = particles.StartColor();
        color.a *= draw.alpha * std::min(1.0f, 4.0f * (1.0f - t));  // fades over the last quarter
        if (color.a <= 0) continue;
        Square(renderer, draw, {x, top - particles.Speed() * age}, half, color);
    }
}

}  // namespace

void DrawUIParticles(Renderer& renderer, const Particles& particles, const GraphicDraw& draw) {
    if (particles.Shape() == ParticleShape::Rain) {
        DrawRain(renderer, particles, draw);
    } else {
        DrawBurst(renderer, particles, draw);
    }
}

}  // namespace engine
