#pragma once
// The process's sound output. Loads clips by resource path below assets/ (cached; a missing file is
// remembered as missing), plays them as voices and records what was played, so tests and headless
// runs can check sounds without a device. The backend is silent until Open() picks SDL_mixer for a
// windowed run; Close() stops every voice and frees the decoded data. Game thread only.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine {

struct AudioEvent {
    enum class Kind { Play, Volume, Stop };
    Kind kind = Kind::Play;
    VoiceId voice = 0;
    std::string clip;  // clip name; Play only
    float volume = 0;  // Play and Volume
    bool loop = false;
};

class Audio {
  public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Headless: the silent backend. Otherwise SDL_mixer on the default device, falling back to
    // silent (with an error logged) when the device cannot be opened. Clears the clip cache.
    void Open(bool headless);
    // Stops every voice, forgets the cached clips and goes back to the silent backend.
    void Close();
    bool IsSilent() const { return m_silent; }
    const char* BackendName() const { return m_backend->Name(); }

    // A clip by resource path: as given when it names an extension, else path + ".ogg", then
    // path + ".wav". Null when no such file decodes; the caller logs its own error text.
    std::shared_ptr<const AudioClip> LoadClip(std::string_view path);

    // Starts a voice; 0 when the clip is null or nothing could be started. Volume is clamped to 0..1.
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
    void SetVolume(VoiceId voice, float volume);
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;

    // The most recent plays, volume changes and stops (at most kMaxEvents), oldest first.
    static constexpr std::size_t kMaxEvents = 1024;
    const std::deque<AudioEvent>& Events() const { return m_events; }
    void ClearEvents() { m_events.clear(); }
    // How many Play events of the clip named `name` are recorded.
    int PlayCount(std::string_view name) const;

  private:
    void Record(AudioEvent event);
    void UseBackend(std::unique_ptr<AudioBackend> backend, bool silent);

    std::unique_ptr<AudioBackend> m_backend;
    bool m_silent = true;
    int m_generation = 1;
    VoiceId m_nextVoice = 1;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> m_clips;  // null: missing
    std::deque<AudioEvent> m_events;
};

// The process's audio service (never destroyed, so nothing is freed after SDL has shut down).
Audio& GetAudio();

}  // namespace engine
