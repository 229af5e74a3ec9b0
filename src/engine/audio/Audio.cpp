/*
 * Plays sounds through a replaceable backend and keeps a bounded log of play, volume and stop
 * events. LoadClip finds and decodes a file and caches the result by path. Play hands the clip to
 * the backend and returns a voice id for SetVolume, Stop and IsPlaying, with 0 meaning no voice.
 * Each change of backend raises a generation number, which lets Play notice clips decoded by an
 * earlier one.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <filesystem>

#include "engine/log/Log.h"
#include "engine/res/Resources.h"

namespace engine {

namespace {

// The dot must come after the last slash: "a.b/c" has no extension, "a/b.ogg" has one.
bool HasExtension(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::string StemOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

}  // namespace

// Starts with a silent backend, so calls made before Open have one to go to.
Audio::Audio() : m_backend(MakeSilentAudioBackend()) {}

Audio::~Audio() = default;

// Voices are stopped while the old backend still exists. Clips that callers hold outlive the
// cache, but their generation no longer matches.
void Audio::UseBackend(std::unique_ptr<AudioBackend> backend, bool silent) {
    if (m_backend) m_backend->StopAll();
    m_clips.clear();  // decoded by the old backend
    m_backend = std::move(backend);
    m_silent = silent;
    ++m_generation;
}

void Audio::Open(bool headless) {
    if (headless) {
        UseBackend(MakeSilentAudioBackend(), true);
        log::Info("audio", "audio: silent backend");
        return;
    }
    if (std::unique_ptr<AudioBackend> device = MakeSdlMixerAudioBackend()) {
        UseBackend(std::move(device), false);
        log::Info("audio", "audio: SDL_mixer on the default device");
    } else {
        UseBackend(MakeSilentAudioBackend(), true);
        log::Error("audio", "audio: no output device, sounds are silent");
    }
}

void Audio::Close() {
    UseBackend(MakeSilentAudioBackend(), true);
}

std::shared_ptr<const AudioClip> Audio::LoadClip(std::string_view path) {
    if (auto it = m_clips.find(path); it != m_clips.end()) return it->second;
    std::vector<std::string> candidates;
    if (HasExtension(path)) {
        candidates.emplace_back(path);
    } else {
        // For "sfx/coin" the .ogg file is tried first; the .wav is tried when that is missing or
        // fails to decode.
        candidates.push_back(std::string(path) + ".ogg");
        candidates.push_back(std::string(path) + ".wav");
    }
    std::shared_ptr<AudioClip> loaded;
    for (const std::string& candidate : candidates) {
        const std::string full = res::FullPath(candidate);
        std::error_code error;
        if (!std::filesystem::is_regular_file(full, error)) continue;
        auto clip = std::make_shared<AudioClip>();
        clip->path = candidate;
        clip->name = StemOf(candidate);
        clip->generation = m_generation;
        if (m_backend->Decode(full, *clip)) {
            loaded = std::move(clip);
            break;
        }
        log::Warning("audio", "audio: cannot decode " + candidate);
    }
    // A failure is cached as null too, so the same path isn't tried again until UseBackend clears
    // the cache.
    m_clips.emplace(std::string(path), loaded);
    return loaded;
}

VoiceId Audio::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return 0;
    std::shared_ptr<const AudioClip> current = clip;
    // A clip decoded by an earlier backend is decoded again by this one.
    if (clip->generation != m_generation) current = LoadClip(clip->path);
    if (!current) return 0;
    volume = std::clamp(volume, 0.0f, 1.0f);
    const VoiceId voice = m_backend->Play(*current, volume, loop, m_nextVoice);
    if (voice == 0) return 0;
    // The id is used up only when the backend started a voice, so a failed Play leaves it for the
    // next.
    ++m_nextVoice;
    Record({AudioEvent::Kind::Play, voice, current->name, volume, loop});
    return voice;
}

void Audio::SetVolume(VoiceId voice, float volume) {
    if (voice == 0) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    m_backend->SetVolume(voice, volume);
    Record({AudioEvent::Kind::Volume, voice, {}, volume, false});
}

void Audio::Stop(VoiceId voice) {
    if (voice == 0) return;
    m_backend->Stop(voice);
    Record({AudioEvent::Kind::Stop, voice, {}, 0, false});
}

bool Audio::IsPlaying(VoiceId voice) const {
    return voice != 0 && m_backend->IsPlaying(voice);
}

// Counts only what the log still holds: the oldest events drop out once it has kMaxEvents.
int Audio::PlayCount(std::string_view name) const {
    return static_cast<int>(std::count_if(m_events.begin(), m_events.end(), [&](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::Play && e.clip == name;
    }));
}

void Audio::Record(AudioEvent event) {
    if (m_events.size() >= kMaxEvents) m_events.pop_front();
    m_events.push_back(std::move(event));
}

Audio& GetAudio() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit; its
    // destructor doesn't run.
    static Audio* audio = new Audio;
    return *audio;
}

}  // namespace engine
