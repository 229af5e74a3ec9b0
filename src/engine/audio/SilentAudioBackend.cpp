// The silent backend: accepts WAV files (reading their length) and Ogg files (length unknown),
// and lets a voice "play" for its clip's length of real (unscaled) time, or forever when looping.

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {

// Returns -1 when the file cannot be loaded and 0 when it loads but its format gives no usable
// frame size or rate; Decode refuses only the first. For example, 88200 bytes of 16-bit mono at
// 44100 Hz are 1 second.
double WavLength(const std::string& fullPath) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(fullPath.c_str(), &spec, &buffer, &bytes)) return -1;
    // Only the byte count and the format are needed, so the samples are released at once.
    SDL_FreeWAV(buffer);
    const double frameBytes = (SDL_AUDIO_BITSIZE(spec.format) / 8.0) * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) return 0;
    return bytes / frameBytes / spec.freq;
}

// Looks at the first four bytes only; a shorter file fails the read and is refused.
bool HasOggSignature(const std::string& fullPath) {
    char magic[4] = {};
    std::ifstream file(fullPath, std::ios::binary);
    return file.read(magic, sizeof magic) && std::memcmp(magic, "OggS", 4) == 0;
}

// Ignores case, so "UP.WAV" ends with ".wav".
bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = SDL_strlen(suffix);
    return text.size() >= n && SDL_strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

class SilentAudioBackend final : public AudioBackend {
  public:
    const char* Name() const override { return "silent"; }

    bool Decode(const std::string& fullPath, AudioClip& clip) override {
        if (EndsWith(fullPath, ".wav")) {
            const double length = WavLength(fullPath);
            if (length < 0) return false;  // not a WAV file SDL can read
            clip.length = length;
            return true;
        }
        // The clip's length is left untouched here, as nothing in this check measures it.
        return EndsWith(fullPath, ".ogg") && HasOggSignature(fullPath);
    }

    VoiceId Play(const AudioClip& clip, float volume, bool loop, VoiceId id) override {
        (void)volume;
        m_voices[id] = {GameClock().UnscaledTime(), clip.length, loop};
        return id;
    }
    void SetVolume(VoiceId, float) override {}
    void Stop(VoiceId voice) override { m_voices.erase(voice); }
    bool IsPlaying(VoiceId voice) const override {
        auto it = m_voices.find(voice);
        if (it == m_voices.end()) return false;
        // A voice started at 10.0 with length 1.5 still plays at 11.4 and has ended at 11.5. With
        // length 0 the comparison is false from the start, so such a clip plays only when looping.
        return it->second.loop || GameClock().UnscaledTime() - it->second.start < it->second.length;
    }
    void StopAll() override { m_voices.clear(); }

  private:
    struct Voice {
        double start;
        double length;
        bool loop;
    };
    std::unordered_map<VoiceId, Voice> m_voices;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() {
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace engine
