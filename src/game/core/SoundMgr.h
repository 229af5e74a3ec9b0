#pragma once
// Background music and short sounds. Lives on the launch node; Init makes two sources on child
// nodes: "musicBg" (looping music) and "soundGo" (overlapping one-shots). A sound name is played at
// most once per playCD of game time, each name on its own clock, so a burst of the same sound in
// one frame plays once while different sounds never block each other. The music switch is read
// once in Init and sets both volumes; later only the settings window changes them.

#include <string>
#include <string_view>
#include <unordered_map>

#include "game/core/SaveKeys.h"
#include "game/core/SingletonMonoBehavior.h"

namespace engine {
class AudioSource;
}

class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
  public:
    static constexpr std::string_view kTypeName = "SoundMgr";
    static constexpr std::string_view MUSICSTATE = SaveKey::MusicState;

    engine::AudioSource* bgSource = nullptr;     // on the child "musicBg"; looping
    engine::AudioSource* soundSource = nullptr;  // on the child "soundGo"
    // Game time (seconds) each sound name was last asked for.
    std::unordered_map<std::string, double> playRecord;
    float playCD = 0.1f;  // seconds of game time

    // Reads "Music_State" (default on), makes the two sources (once) and sets both volumes to 1
    // when music is on, else 0.
    void Init();
    // Plays "Sound/" + name on the music source, replacing what played; nothing when missing.
    void PlayMusic(std::string_view name);
    // Plays "Sound/" + name once, unless the same name was asked for less than playCD ago. The time
    // is recorded even when the clip is missing.
    void PlaySound(std::string_view name);
    // Length of the current music clip in seconds (0 without one).
    float GetMusicLength() const;

    bool IsMusicOn() const { return m_IsMusicOn; }
    // Stores the switch in "Music_State"; volumes stay as they are.
    void SetIsMusicOn(bool on);
    // The source's volume: 0 when close, else vol.
    void SetMusicVol(float vol, bool close);
    void SetSoundVo(float vol, bool close);

  private:
    engine::AudioSource* MakeSource(std::string_view childName, bool loop);

    bool m_IsMusicOn = true;
};
