/*
 * Runs the timing of a particle effect and leaves drawing to code that reads its state. PlaySelf
 * resets the clocks, Update advances them, and StopSelf ends emission; Play and Stop apply these
 * to one component or a whole subtree. Emitting and playing are separate: an effect goes on
 * playing after emission ends while its last burst is visible. A burst age of -1 means there is
 * none.
 */
#include "engine/anim/Particles.h"

#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

// Visits the node's own components first, then each child's subtree, depth first; components
// already marked destroyed are skipped.
template <class F>
void ForSubtree(Node& node, F&& f) {
    for (int i = 0; i < node.ComponentCount(); ++i) {
        if (auto* p = dynamic_cast<Particles*>(node.ComponentAt(i)); p && !p->IsDestroyed()) f(*p);
    }
    for (int i = 0; i < node.ChildCount(); ++i) ForSubtree(*node.Child(i), f);
}

}  // namespace

void Particles::Play(bool withChildren) {
    if (!withChildren) {
        PlaySelf();
        return;
    }
    ForSubtree(GetNode(), [](Particles& p) { p.PlaySelf(); });
}

void Particles::Stop(bool withChildren, bool clear) {
    if (!withChildren) {
        StopSelf(clear);
        return;
    }
    ForSubtree(GetNode(), [clear](Particles& p) { p.StopSelf(clear); });
}

void Particles::PlaySelf() {
    m_playing = true;
    m_emitting = true;
    m_elapsed = 0;
    m_burstAge = 0;
    m_emitEnd = -1;
}

void Particles::StopSelf(bool clear) {
    // Only the stop that ends emission records its time, so a repeated Stop keeps the first value.
    if (m_emitting) m_emitEnd = m_elapsed;
    m_emitting = false;
    // A rain's falling drops finish their fall: it plays one more lifetime.
    if (m_shape == ParticleShape::Rain && m_playing && !clear) m_burstAge = 0;
    if (clear || !HasVisibleBurst()) {
        m_playing = false;
        m_burstAge = -1;
    }
}

void Particles::OnEnable() {
    if (m_playOnAwake) PlaySelf();
}

void Particles::Update() {
    if (!m_playing) return;
    const Clock& clock = GameClock();
    const float dt = static_cast<float>(m_unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
    const float before = m_elapsed;
    m_elapsed += dt;
    if (m_burstAge >= 0) m_burstAge += dt;
    if (m_emitting) {
        if (m_loop) {
            // A new burst each time a cycle boundary is crossed.
            const float cycles = std::floor(m_elapsed / m_duration);
            // With duration 1, going from 0.95 to 1.05 crosses a boundary and sets the age to
            // 0.05, not 0. A step over several boundaries starts only the latest burst.
            if (cycles > std::floor(before / m_duration)) m_burstAge = m_elapsed - cycles * m_duration;
        } else if (m_elapsed >= m_duration) {
            m_emitting = false;
            m_emitEnd = m_elapsed;
        }
    }
    // A one-shot with duration 0.5 and lifetime 2 stops emitting at 0.5 but plays until its burst
    // is 2 seconds old.
    if (!m_emitting && !HasVisibleBurst()) {
        m_playing = false;
        m_burstAge = -1;
    }
}

void Particles::Load(Particles& particles, const Fields& fields) {
    float duration = particles.m_duration;
    float lifetime = particles.m_lifetime;
    int count = particles.m_burstCount;
    fields.Read("duration", duration);
    fields.Read("lifetime", lifetime);
    fields.Read("burstCount", count);
    // The setters replace a zero or negative duration or lifetime with 0.01, so Update doesn't
    // divide by zero.
    particles.SetDuration(duration);
    particles.SetLifetime(lifetime);
    particles.SetBurstCount(count);
    fields.Read("loop", particles.m_loop);
    fields.Read("playOnAwake", particles.m_playOnAwake);
    fields.Read("speed", particles.m_speed);
    fields.Read("size", particles.m_size);
    fields.Read("color", particles.m_color);
    fields.Read("unscaledTime", particles.m_unscaledTime);
    std::string shape;
    fields.Read("shape", shape);
    particles.m_shape = shape == "rain" ? ParticleShape::Rain : ParticleShape::Burst;
    if (!shape.empty() && shape != "rain" && shape != "burst")
        log::Warning("render", "particles: unknown shape \"" + shape + "\", drawn as a burst");
}

}  // namespace engine
