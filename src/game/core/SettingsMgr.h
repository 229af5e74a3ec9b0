#pragma once
// The settings pair "OpenMusic" / "OpenVirate" (default on). Nothing in the game reads them; the
// live switches are SoundMgr's and VibrateMgr's.

#include <string_view>

#include "game/core/SaveKeys.h"
#include "game/core/Singleton.h"

class SettingsMgr : public Singleton<SettingsMgr> {
  public:
    static constexpr std::string_view MUSIC_KEY = SaveKey::OpenMusic;
    static constexpr std::string_view VIRATE_KEY = SaveKey::OpenVirate;

    void Init() {}

    bool OpenMusic() const;
    void SetOpenMusic(bool open);
    bool OpenVirate() const;
    void SetOpenVirate(bool open);

  private:
    friend class Singleton<SettingsMgr>;
    SettingsMgr() = default;
};
