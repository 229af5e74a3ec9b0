#pragma once
// The settings window: one switch for sound (music and effects together) and one for vibration.
// The states belong to the sound and vibration managers, which store them ("Music_State",
// "Virate_State"); the window shows them when it opens and flips them. Showing the sound state
// also applies it to both volumes.

#include <string_view>

#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
  public:
    static constexpr std::string_view kTypeName = "SettingWindow";

    static constexpr std::string_view MUSIC_ON = "btnMusic_on@2x";
    static constexpr std::string_view MUSIC_OFF = "btnMusic_off@2x";
    static constexpr std::string_view VIRATE_ON = "btnVirate_on@2x";
    static constexpr std::string_view VIRATE_OFF = "btnVirate_off@2x";

    engine::Button* btnClose = nullptr;         // "BgTitle/btnClose"
    engine::Button* btnMusicSwitch = nullptr;   // "btnMusicSwitch"
    engine::Text* txtMusic = nullptr;           // "btnMusicSwitch/Text (1)"
    engine::Image* imgMusic = nullptr;          // "btnMusicSwitch/imgMusic"
    engine::Button* btnVirateSwitch = nullptr;  // "btnVirateSwitch"
    engine::Text* txtVirate = nullptr;          // "btnVirateSwitch/Text (1)"
    engine::Image* imgVirate = nullptr;         // "btnVirateSwitch/imgMusic"

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void OnPreClose() override;

    void OnClickMusic();
    void OnClickVirate();
    // Shows the sound state and sets both volumes from it (1 on, 0 off).
    void ShowMusicState(bool on);
    void ShowVirateState(bool on);
};
