#pragma once
// A component that plays sound: one main clip (Play/Stop, optionally looping) and any number of
// overlapping one-shots. Its volume applies to everything it plays, including what already plays.
// Disabling or destroying the component stops its voices.

#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
  public:
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    // Takes effect at the next Play.
    void SetClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    float Volume() const { return m_volume; }
    // 0..1.
    void SetVolume(float volume);

    // Replaces what the main clip played with the current clip from its start.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Plays the clip once beside whatever already plays, at Volume() × volumeScale.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1);
    // Whether the main clip plays.
    bool IsPlaying() const;

  protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

  private:
    std::shared_ptr<const AudioClip> m_clip;
    bool m_loop = false;
    float m_volume = 1;
    VoiceId m_voice = 0;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    std::vector<OneShot> m_oneShots;  // may hold finished voices until the next PlayOneShot
};

}  // namespace engine
