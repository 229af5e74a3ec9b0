#pragma once
// The game's settings: the file "settings.json" among the assets, read at start-up, holds values
// that can change without a rebuild (the support address the redemption windows show). A missing,
// malformed or wrong-typed value is logged and its built-in default is used.
// Also the saved pair "OpenMusic" / "OpenVirate" (default on); nothing in the game reads them; the
// live switches are SoundMgr's and VibrateMgr's.

#include <optional>
#include <string>
#include <string_view>

#include "game/core/SaveKeys.h"
#include "game/core/Singleton.h"

class SettingsMgr : public Singleton<SettingsMgr> {
  public:
    static constexpr std::string_view MUSIC_KEY = SaveKey::OpenMusic;
    static constexpr std::string_view VIRATE_KEY = SaveKey::OpenVirate;

    static constexpr std::string_view SETTINGS_FILE = "settings.json";
    static constexpr std::string_view DEFAULT_SUPPORT_EMAIL = "support@cellblock.example";

    // Reads the settings file.
    void Init();
    // Takes the settings from a JSON object text (`source` names it in log lines); a text that is
    // no JSON object leaves every default.
    void LoadSettings(std::string_view text, std::string_view source);

    // The contact address of the failed-redemption message (key "supportEmail"); reads the settings
    // file first when Init has not run.
    const std::string& SupportEmail();

    bool OpenMusic() const;
    void SetOpenMusic(bool open);
    bool OpenVirate() const;
    void SetOpenVirate(bool open);

  private:
    friend class Singleton<SettingsMgr>;
    SettingsMgr() = default;

    bool m_loaded = false;
    std::string m_supportEmail{DEFAULT_SUPPORT_EMAIL};
};
