/*
 * Drives one main voice and a list of one-shots through the shared audio service. Voice ids are
 * the component's only link to what it started, so it asks the service whether an id still plays
 * before changing or stopping it. Each one-shot keeps its own scale, because a later volume change
 * has to be multiplied by it again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    Audio& audio = GetAudio();
    if (audio.IsPlaying(m_voice)) audio.SetVolume(m_voice, m_volume);
    for (const OneShot& shot : m_oneShots) {
        // A one-shot with scale 0.5 goes to 0.2 when the component is set to 0.4.
        if (audio.IsPlaying(shot.voice)) audio.SetVolume(shot.voice, m_volume * shot.scale);
    }
}

void AudioSource::Play() {
    Audio& audio = GetAudio();
    if (audio.IsPlaying(m_voice)) audio.Stop(m_voice);
    m_voice = audio.Play(m_clip, m_volume, m_loop);
}

void AudioSource::Stop() {
    Audio& audio = GetAudio();
    if (audio.IsPlaying(m_voice)) audio.Stop(m_voice);
    m_voice = 0;
    for (const OneShot& shot : m_oneShots) {
        if (audio.IsPlaying(shot.voice)) audio.Stop(shot.voice);
    }
    m_oneShots.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    Audio& audio = GetAudio();
    std::erase_if(m_oneShots, [&](const OneShot& shot) { return !audio.IsPlaying(shot.voice); });
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    if (VoiceId voice = audio.Play(clip, m_volume * scale, false)) m_oneShots.push_back({voice, scale});
}

bool AudioSource::IsPlaying() const {
    return GetAudio().IsPlaying(m_voice);
}

}  // namespace engine
