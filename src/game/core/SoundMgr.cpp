/*
 * Plays music and short sounds through two audio sources, with clips looked up by name in
 * LocalAssetMgr. Init has to run first: until then both source pointers are null, a play call that
 * found its clip logs a warning, and the volume setters do nothing. SetIsMusicOn saves the switch
 * without touching the sources, so an audible change also needs SetMusicVol or SetSoundVo.
 */
#include "game/core/SoundMgr.h"

#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/LocalSave.h"

void SoundMgr::Init() {
    m_IsMusicOn = LocalSave::GetBool(MUSICSTATE, true);
    bgSource = MakeSource("musicBg", true);
    soundSource = MakeSource("soundGo", false);
    const float volume = m_IsMusicOn ? 1.0f : 0.0f;
    bgSource->SetVolume(volume);
    soundSource->SetVolume(volume);
}

engine::AudioSource* SoundMgr::MakeSource(std::string_view childName, bool loop) {
    // An existing child and source are reused, so running Init again does not add a second pair.
    engine::Node* child = GetNode().FindChild(childName);
    if (!child) child = GetScene().CreateNode(std::string(childName), &GetNode());
    engine::AudioSource* source = child->GetComponent<engine::AudioSource>();
    if (!source) source = child->AddComponent<engine::AudioSource>();
    source->SetLoop(loop);
    return source;
}

void SoundMgr::PlayMusic(std::string_view name) {
    std::shared_ptr<const engine::AudioClip> clip = LocalAssetMgr::Instance().Load_Music(name);
    if (!clip) return;
    if (!bgSource) {
        engine::log::Warning("SoundMgr.PlayMusic before Init: " + std::string(name));
        return;
    }
    bgSource->SetClip(std::move(clip));
    bgSource->Play();
}

void SoundMgr::PlaySound(std::string_view name) {
    const double now = engine::GameClock().Time();
    // try_emplace stores the time for a new name and leaves a known name's time alone, so a first
    // request skips the cooldown test.
    auto [it, first] = playRecord.try_emplace(std::string(name), now);
    if (!first) {
        // A refused request leaves the stored time unchanged. With playCD at 0.1, requests at 0,
        // 0.06 and 0.12 s pass the first and third; refreshing it here would let steady requests
        // silence the sound.
        if (now - it->second < static_cast<double>(playCD)) return;
        it->second = now;
    }
    std::shared_ptr<const engine::AudioClip> clip = LocalAssetMgr::Instance().Load_Music(name);
    if (!clip) return;
    if (!soundSource) {
        engine::log::Warning("SoundMgr.PlaySound before Init: " + std::string(name));
        return;
    }
    soundSource->PlayOneShot(clip);
}

float SoundMgr::GetMusicLength() const {
    if (!bgSource || !bgSource->Clip()) return 0;
    return static_cast<float>(bgSource->Clip()->length);
}

void SoundMgr::SetIsMusicOn(bool on) {
    m_IsMusicOn = on;
    LocalSave::SetBool(MUSICSTATE, on);
}

void SoundMgr::SetMusicVol(float vol, bool close) {
    if (bgSource) bgSource->SetVolume(close ? 0.0f : vol);
}

void SoundMgr::SetSoundVo(float vol, bool close) {
    if (soundSource) soundSource->SetVolume(close ? 0.0f : vol);
}
