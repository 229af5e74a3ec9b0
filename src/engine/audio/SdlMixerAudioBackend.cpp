// SDL_mixer output: every clip is decoded whole into a chunk (clips are short, the music loop
// included) and each voice is one mixer channel. A channel is reused once its sound ends, so a
// voice is playing only while its channel still plays its chunk and belongs to it.

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr int kChannels = 32;

class SdlMixerAudioBackend final : public AudioBackend {
  public:
    // One slot per mixer channel, where 0 means that no voice owns it.
    SdlMixerAudioBackend() : m_owner(kChannels, 0) {}
    // Undoes Start in reverse order, and only after a Start that succeeded: a failed one has
    // already released what it took.
    ~SdlMixerAudioBackend() override {
        if (!m_open) return;
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Must succeed before any other call. When the device cannot be opened, the audio subsystem
    // started just above is shut down again, so a failure leaves nothing behind.
    bool Start() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::Error("audio", std::string("audio: SDL audio init failed: ") + SDL_GetError());
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log::Error("audio", std::string("audio: Mix_OpenAudio failed: ") + Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_open = true;
        Mix_Init(MIX_INIT_OGG);
        Mix_AllocateChannels(kChannels);
        // The device may run with other settings than those requested, and Decode needs the real
        // ones to turn bytes into seconds.
        Mix_QuerySpec(&m_frequency, &m_format, &m_outputChannels);
        return true;
    }

    const char* Name() const override { return "SDL_mixer"; }

    bool Decode(const std::string& fullPath, AudioClip& clip) override {
        Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
        if (!chunk) return false;
        // The mixer converts a chunk to the output format on loading, so the device's format
        // applies here and not the file's. With 16-bit stereo at 44100 Hz a frame is 4 bytes, and
        // 176400 bytes give 1 second.
        const double frameBytes = (SDL_AUDIO_BITSIZE(m_format) / 8.0) * m_outputChannels;
        clip.length = (frameBytes > 0 && m_frequency > 0) ? chunk->alen / frameBytes / m_frequency : 0;
        // The pointer is stored untyped, so the deleter carries the knowledge that it must be
        // released as a chunk.
        clip.data = std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
        return true;
    }

    VoiceId Play(const AudioClip& clip, float volume, bool loop, VoiceId id) override {
        // The cast relies on the clip having been decoded by this backend; another backend's data
        // must not get here.
        auto* chunk = static_cast<Mix_Chunk*>(clip.data.get());
        if (!chunk) return 0;
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            log::Warning("audio", std::string("audio: no free channel for ") + clip.name);
            return 0;
        }
        Mix_Volume(channel, ToMixer(volume));
        // Taking over the slot also retires the id that held it before, which from now on finds no
        // channel.
        m_owner[channel] = id;
        return id;
    }

    void SetVolume(VoiceId voice, float volume) override {
        if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, ToMixer(volume));
    }
    void Stop(VoiceId voice) override {
        if (int channel = ChannelOf(voice); channel >= 0) {
            Mix_HaltChannel(channel);
            m_owner[channel] = 0;
        }
    }
    bool IsPlaying(VoiceId voice) const override { return ChannelOf(voice) >= 0; }
    void StopAll() override {
        Mix_HaltChannel(-1);
        std::fill(m_owner.begin(), m_owner.end(), 0);
    }

  private:
    // Rounds to the nearest mixer step instead of cutting off: 0.7 of 128 is 89.6, which becomes
    // 90.
    static int ToMixer(float volume) { return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f); }

    int ChannelOf(VoiceId voice) const {
        // Free slots hold 0, so without this test id 0 would match the first of them.
        if (voice == 0) return -1;
        for (int channel = 0; channel < kChannels; ++channel) {
            // A sound that ends by itself leaves its id in the slot, so ownership alone does not
            // prove that the voice still plays.
            if (m_owner[channel] == voice) return Mix_Playing(channel) ? channel : -1;
        }
        return -1;
    }

    bool m_open = false;           // the device is open and closed again by the destructor
    std::vector<VoiceId> m_owner;  // the voice each channel last started
    int m_frequency = 0;
    Uint16 m_format = 0;
    int m_outputChannels = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlMixerAudioBackend() {
    auto backend = std::make_unique<SdlMixerAudioBackend>();
    if (!backend->Start()) return nullptr;
    return backend;
}

}  // namespace engine
