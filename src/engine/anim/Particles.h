#pragma once
// Particle effect stand-in, drawn by the renderer as short bursts: at Play, and again every
// `duration` seconds while a looping effect plays, `burstCount` particles leave the node's position
// in evenly spread directions at `speed`, shrink from `size` and fade over `lifetime` seconds.
// IsPlaying() is true from Play until the effect stops emitting (a one-shot effect after `duration`)
// and its last particles have faded, as the game's "play it if it is not playing" checks expect.
// A rain (shape "rain", drawn by the UI) is a steady fall instead: `burstCount` drops spread over
// the node's width fall from its top at `speed` for `lifetime` seconds each, staggered, as long as
// it emits; after Stop the drops already falling finish their fall.

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

enum class ParticleShape { Burst, Rain };

class Particles : public Component {
  public:
    // Starts (or restarts) emitting; withChildren also plays the effects on descendant nodes.
    void Play(bool withChildren = true);
    // Stops emitting; particles already out fade as usual unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    bool IsPlaying() const { return m_playing; }
    bool IsEmitting() const { return m_emitting; }

    // Seconds since Play.
    float Elapsed() const { return m_elapsed; }
    // Seconds since the latest burst (negative when there was none to draw).
    float BurstAge() const { return m_burstAge; }
    // Whether the renderer has particles to draw now.
    bool HasVisibleBurst() const { return m_burstAge >= 0 && m_burstAge < m_lifetime; }

    float Duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds > 0 ? seconds : 0.01f; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool PlayOnAwake() const { return m_playOnAwake; }
    float Lifetime() const { return m_lifetime; }
    void SetLifetime(float seconds) { m_lifetime = seconds > 0 ? seconds : 0.01f; }
    int BurstCount() const { return m_burstCount; }
    void SetBurstCount(int count) { m_burstCount = count > 0 ? count : 0; }
    float Speed() const { return m_speed; }  // world units per second
    float Size() const { return m_size; }    // world units at birth
    Color StartColor() const { return m_color; }
    void SetStartColor(Color color) { m_color = color; }
    bool UnscaledTime() const { return m_unscaledTime; }
    ParticleShape Shape() const { return m_shape; }
    void SetShape(ParticleShape shape) { m_shape = shape; }
    // Elapsed() when the effect last stopped emitting; negative while it emits.
    float EmitEnd() const { return m_emitEnd; }

    static void Load(Particles& particles, const Fields& fields);

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void PlaySelf();
    void StopSelf(bool clear);

    float m_duration = 1;
    bool m_loop = false;
    bool m_playOnAwake = false;
    float m_lifetime = 0.6f;
    int m_burstCount = 12;
    float m_speed = 2;
    float m_size = 0.3f;
    Color m_color = Color::White();
    bool m_unscaledTime = false;
    ParticleShape m_shape = ParticleShape::Burst;

    bool m_playing = false;
    bool m_emitting = false;
    float m_elapsed = 0;
    float m_burstAge = -1;
    float m_emitEnd = -1;
};

}  // namespace engine
