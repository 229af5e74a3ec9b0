#pragma once
// What the audio service needs from a sound output: decode a file into a clip, and play clips as
// voices (one playing instance each) that can be re-levelled and stopped. Two implementations:
// SDL_mixer for a real device, and a silent one (headless runs, tests, no device) that keeps
// time so a voice plays for its clip's length.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Names one playing instance of a clip; 0 names none. Ids are never reused within a process.
using VoiceId = std::uint32_t;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Fills clip.data and clip.length from the file; false when it cannot be decoded.
    virtual bool Decode(const std::string& fullPath, AudioClip& clip) = 0;
    // Volume 0..1. Returns 0 when nothing could be started (for example every channel busy).
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop, VoiceId id) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void StopAll() = 0;
};

std::unique_ptr<AudioBackend> MakeSilentAudioBackend();
// Opens the default output device; null (with the error logged) when it cannot.
std::unique_ptr<AudioBackend> MakeSdlMixerAudioBackend();

}  // namespace engine
